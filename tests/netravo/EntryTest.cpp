// The address and identifier boxes: their checks, stored bytes, flags, messages and focus.
#include "Messages.h"
#include "netravo/EntryCheck.h"
#include "netravo/Form1Ui.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// partValue is expected to accept only ASCII decimal digits, with any number of leading zeros, and
// to give nullopt for an empty part, a sign, a space on either side, an exponent or a non-ASCII
// digit.
TEST(PartValue, DecimalOnlyWithoutOverflow)
{
    struct Case {
        const char* part;
        std::optional<int> value;
    };
    // Every value above 255 comes back as 256, whatever its length, so "99999" and a twenty-digit
    // part read as too large without overflowing an int, while "0000000000255" still gives 255.
    const Case cases[] = {
        {"0", 0},          {"7", 7},           {"007", 7},       {"010", 10},
        {"255", 255},      {"256", 256},       {"99999", 256},   {"0000000000255", 255},
        {"99999999999999999999", 256},         {"", std::nullopt}, {"+5", std::nullopt},
        {"-1", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"x", std::nullopt},
        {"1e2", std::nullopt}, {"٣", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(netravo::partValue(QString::fromUtf8(c.part)), c.value);
    }
}

// One row of the box table: the box's object name, the text put into it, and what its check must
// leave behind.
struct EntryCase {
    const char* box;
    const char* text;
    bool valid;           // the flag afterwards
    const char* stored;   // the box's bytes afterwards (hex)
    const char* message;  // null: none
};

// GoogleTest uses this to name a row in failure output as its box and text.
void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.box << " \"" << c.text << "\"";
}

class Entry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entry, CheckSetsFlagBytesAndMessage)
{
    const EntryCase& c = GetParam();
    // The dialogs exist before the form, and any expected message is scripted before the check
    // runs.
    testsupport::ScriptedDialogs dialogs;
    if (c.message)
        expectMessage(dialogs, QString::fromUtf8(c.message));
    Form1 form;
    const QString box = QString::fromLatin1(c.box);
    form.findChild<QLineEdit*>(box)->setText(QString::fromUtf8(c.text));
    QByteArray stored;
    bool valid = false;
    // Any name other than the two address boxes is taken as txtID.
    if (box == "txtCurIP") {
        form.checkCurIP();
        valid = form.CurIpValid;
        stored = form.CurIp;
    } else if (box == "txtSetIP") {
        form.checkSetIP();
        valid = form.NewIpValid;
        stored = form.NewIp;
    } else {
        form.checkID();
        valid = form.IdValid;
        stored = form.NewId;
    }
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(stored.toHex().toStdString(), c.stored);
    dialogs.verify();
}

const char* kBadCur = "The current IP address isn't correct.";
const char* kBadNew = "The set new IP address isn't correct.";
const char* kBadId = "The set new Ethernet ID isn't correct.";

INSTANTIATE_TEST_SUITE_P(
    Boxes, Entry,
    ::testing::Values(
        // current address: its bytes change only when all of it passes
        EntryCase{"txtCurIP", "1.2.3.4", true, "01020304", nullptr},
        EntryCase{"txtCurIP", "010.0.0.1", true, "0a000001", nullptr},
        EntryCase{"txtCurIP", "1.2.3", false, "c0a87b64", kBadCur},
        EntryCase{"txtCurIP", "10.0.0.256", false, "c0a87b64", kBadCur},
        EntryCase{"txtCurIP", "", true, "c0a87b64", "Please input printer current IP address!"},
        // new address: each part is kept as soon as it passes
        EntryCase{"txtSetIP", "1.2.3.4", true, "01020304", nullptr},
        EntryCase{"txtSetIP", "01.002.3.4", true, "01020304", nullptr},
        EntryCase{"txtSetIP", "1.2.3.000000004", true, "01020304", nullptr},
        EntryCase{"txtSetIP", "1.2.3", false, "c0a87bc8", kBadNew},
        EntryCase{"txtSetIP", "1.2.34", false, "c0a87bc8", kBadNew},
        EntryCase{"txtSetIP", "1.2.3.4.5", false, "c0a87bc8", kBadNew},
        EntryCase{"txtSetIP", "1..23.4", false, "c0a87bc8", kBadNew},
        EntryCase{"txtSetIP", "1.2.3.+4", false, "c0a87bc8", kBadNew},
        EntryCase{"txtSetIP", "1.2. 3.4", false, "c0a87bc8", kBadNew},
        EntryCase{"txtSetIP", "10.0.0.256", false, "0a0000c8", kBadNew},
        EntryCase{"txtSetIP", "10.20.30.999", false, "0a141ec8", kBadNew},
        EntryCase{"txtSetIP", "1.1.1.99999", false, "010101c8", kBadNew},
        EntryCase{"txtSetIP", "300.1.1.1", false, "c0a87bc8", kBadNew},
        EntryCase{"txtSetIP", "", true, "c0a87bc8", "Please input printer set new IP address!"},
        // identifier: parts go to bytes 1 to 5, byte 0 stays 0
        EntryCase{"txtID", "1-2-3-4-5", true, "000102030405", nullptr},
        EntryCase{"txtID", "255-0-00-010-9", true, "00ff00000a09", nullptr},
        EntryCase{"txtID", "1-2-3-4", false, "008080808080", kBadId},
        EntryCase{"txtID", "1-2-3-4-x", false, "008080808080", kBadId},
        EntryCase{"txtID", "1-2-3-4-5-6", false, "008080808080", kBadId},
        EntryCase{"txtID", "1-2-3-4-256", false, "000102030480", kBadId},
        EntryCase{"txtID", "1.2-3-4-5", false, "008080808080", kBadId},
        EntryCase{"txtID", "", true, "008080808080", "Please input printer set new Ethernet ID!"}));

TEST(EntryFlags, EmptyBoxKeepsTheFlagOfTheLastCheck)
{
    testsupport::ScriptedDialogs dialogs;
    expectMessage(dialogs, QStringLiteral("The set new IP address isn't correct."));
    expectMessage(dialogs, QStringLiteral("Please input printer set new IP address!"));
    Form1 form;
    form.ui->txtSetIP->setText(QStringLiteral("1.2.3"));
    form.checkSetIP();
    form.ui->txtSetIP->clear();
    form.checkSetIP();
    EXPECT_FALSE(form.NewIpValid);
    form.ui->txtSetIP->setText(QStringLiteral("9.8.7.6"));
    form.checkSetIP();
    EXPECT_TRUE(form.NewIpValid);
    EXPECT_EQ(form.NewIp.toHex(), "09080706");
}

// "010" must read as ten and "011" as eleven, never as octal 8 and 9.
TEST(EntryAddress, LeadingZerosAreDecimalNeverOctal)
{
    testsupport::ScriptedDialogs dialogs;
    Form1 form;
    form.ui->txtCurIP->setText(QStringLiteral("010.0.0.011"));
    form.checkCurIP();
    // Only computed: nothing connects here.
    EXPECT_EQ(form.printerAddress(), QHostAddress(QStringLiteral("10.0.0.11")));
}

// Each test starts with the form shown and active, so focus moves, clicks and keys reach it as
// they would from a user.
class EntryFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Also true for an empty box, where both texts are empty.
    static bool allSelected(QLineEdit* box) { return box->selectedText() == box->text(); }

    // Members are built in order, so the dialogs exist before the form and outlive it.
    testsupport::ScriptedDialogs dialogs;
    Form1 form;
};

TEST_F(EntryFocus, StartsOnConnectTest)
{
    EXPECT_EQ(QApplication::focusWidget(), form.ui->cmdConnect);
}

// qWaitFor keeps the event loop running for up to 5000 ms, so a selection made after the focus
// change is handled is still seen.
TEST_F(EntryFocus, EnteringABoxSelectsAllItsText)
{
    QLineEdit* boxes[] = {form.ui->txtCurIP, form.ui->txtSetIP, form.ui->txtID};
    for (QLineEdit* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        // by the program
        form.ui->cmdConnect->setFocus();
        // Deselecting first makes the check pass only if entering the box selects again.
        box->deselect();
        box->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return allSelected(box); }, 5000));
        // by the mouse, in the middle of the text
        form.ui->cmdConnect->setFocus();
        box->deselect();
        // A click in the middle would place the cursor there; the whole text must be selected
        // instead, starting at 0.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return allSelected(box); }, 5000));
        EXPECT_EQ(box->selectionStart(), 0);
    }
    // by the Tab key
    form.ui->cmdConnect->setFocus();
    QTest::keyClick(form.ui->cmdConnect, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.ui->txtCurIP; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return allSelected(form.ui->txtCurIP); }, 5000));
    EXPECT_TRUE(dialogs.seen().isEmpty());
}

// No check is called directly: moving the focus from txtSetIP to txtID must run it.
TEST_F(EntryFocus, LeavingABoxChecksIt)
{
    expectMessage(dialogs, QStringLiteral("The set new IP address isn't correct."));
    form.ui->txtSetIP->setFocus();
    form.ui->txtSetIP->setText(QStringLiteral("10.20.30.999"));
    form.ui->txtID->setFocus();
    dialogs.verify();
    EXPECT_FALSE(form.NewIpValid);
    // A failed check leaves the focus where the user moved it.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), form.ui->txtID);
}

TEST_F(EntryFocus, LeavingAnEmptyBoxSendsTheFocusBackWithoutCheckingTheNextBox)
{
    // Both empty: the way back must not set off the second box's check, nor a ping-pong.
    expectMessage(dialogs, QStringLiteral("Please input printer set new IP address!"));
    form.ui->txtID->clear();
    form.ui->txtSetIP->setFocus();
    form.ui->txtSetIP->clear();
    form.ui->txtID->setFocus();
    // The focus must return to txtSetIP; both flags staying true and no second message show txtID
    // was never checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.ui->txtSetIP; }, 5000));
    QTest::qWait(50);
    dialogs.verify();
    EXPECT_TRUE(form.NewIpValid);
    EXPECT_TRUE(form.IdValid);
}

TEST_F(EntryFocus, ClickingAButtonChecksTheBoxBeforeTheCommandRuns)
{
    expectMessage(dialogs, QStringLiteral("The set new IP address isn't correct."));
    // The second message is the command's own refusal, seen because the check on leaving the box
    // has already cleared the flag.
    expectMessage(dialogs, QStringLiteral("Please input correct set new IP address"));
    form.ui->txtSetIP->setFocus();
    form.ui->txtSetIP->setText(QStringLiteral("1.2.3"));
    // Mouse press moves the focus; the click then finds the flag already false.
    QTest::mouseClick(form.ui->cmdSetIP, Qt::LeftButton);
    dialogs.verify();
}

} // namespace
