// The window's commands against a fake printer on 127.0.0.1.
#include "support/FakeNetPrinter.h"
#include "support/NotAFile.h"
#include "support/Watchdog.h"
#include "Messages.h"
#include "netravo/Form1.h"
#include "netravo/PrinterLink.h"
#include "netravo/TestPage.h"
#include "netravo/Form1Ui.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using netravo::PrinterLink;
using platform::DlgAnswer;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Each test runs against a fake printer listening on loopback, with the form's link pointed at its
// port and the logo folder at a fresh temporary directory.
class NetravoLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.listen());
        openForm();
    }

    // Builds a new form, replacing any earlier one, so a test whose window was closed can go on
    // with its next case.
    void openForm()
    {
        form = std::make_unique<Form1>();
        form->Netravo1->setPort(printer.port());
        form->setLogoFolder(logoDir.path());
        // Every command goes to the fake printer, never to the window's default address.
        form->ui->txtCurIP->setText(QStringLiteral("127.0.0.1"));
        // Only the check moves the stored address to loopback; the assertion stops the test before
        // a command could go elsewhere.
        form->checkCurIP();
        ASSERT_EQ(form->printerAddress(), QHostAddress(QHostAddress::LocalHost));
    }

    // Refuses to click unless the stored address is loopback, so no button here can reach a real
    // device.
    void click(const char* name)
    {
        auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(form->printerAddress().isLoopback());
        button->click();
    }

    // Clicks, then waits for the printer to see the command's connection end.
    QByteArray sent(const char* name)
    {
        // Connections are counted from 0, so the command's own is number before: after two earlier
        // commands it is connection 2, and only its bytes are returned. The link must already be
        // Closed when click returns, meaning the command connected, sent and closed within its
        // handler.
        const int before = printer.connectionCount();
        click(name);
        EXPECT_EQ(form->Netravo1->state(), PrinterLink::Closed) << name;
        EXPECT_TRUE(printer.waitForClientClose(before)) << name;
        EXPECT_EQ(printer.connectionCount(), before + 1) << name;
        return printer.bytes(before);
    }

    void writeLogo(const QString& name, const QByteArray& bytes)
    {
        QFile f(logoDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Members are destroyed in reverse order, so the form goes before the fake printer and the
    // dialogs it may still use.
    testsupport::ScriptedDialogs dialogs;
    FakeNetPrinter printer;
    QTemporaryDir logoDir;
    std::unique_ptr<Form1> form;
};

TEST_F(NetravoLink, EachButtonSendsItsBytesOnItsOwnConnection)
{
    struct Case {
        const char* button;
        const char* bytes;
    };
    const Case cases[] = {
        {"cmdCash", "1b70005050"},
        {"cmdCut", "1d564200"},
        {"Command1", "1f1b1f0909060688"},
        {"Command2", "1f1b1f0909060644"},
        {"Command3", "1f1b1fee110a"},
        {"Command4", "1f1b1f8004050644"},
        {"Command5", "1f1b1f8004050666"},
        {"Command7", "1b401b61011c7001000a1b40"},
        {"Command8", "1f1b1fff0a0a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(sent(c.button).toHex(), QByteArray(c.bytes));
    }
    // Nine buttons, nine connections: no command reuses another's link, and none shows a message.
    EXPECT_EQ(printer.connectionCount(), int(std::size(cases)));
    EXPECT_TRUE(dialogs.seen().isEmpty()) << dialogs.seen().join(u'|').toStdString();
}

TEST_F(NetravoLink, PrintSendsTheTestPageUnchanged)
{
    const QByteArray page = sent("cmdSend");
    // The page goes out as its Latin-1 bytes, 925 of them, with no line end added or dropped.
    EXPECT_EQ(page.size(), 925);
    EXPECT_TRUE(page.startsWith("\r\nPrinter Ethernet Interface Test:\r\n"));
    EXPECT_TRUE(page.endsWith("\r\n"));
    EXPECT_EQ(page, netravo::testPage().toLatin1());
}

TEST_F(NetravoLink, PrintBoxIsSentAsTurkishCodePageWithCrLf)
{
    form->ui->txtChar->setPlainText(QStringLiteral("Şeker ığ €\n中x"));
    // Each character becomes one byte of the Turkish code page, "\n" becomes 0d 0a, and 中, which
    // has no byte there, becomes 3f, a question mark.
    EXPECT_EQ(sent("cmdSend").toHex(' ').toStdString(),
              "de 65 6b 65 72 20 fd f0 20 80 0d 0a 3f 78");
}

TEST_F(NetravoLink, LanguageItemsSendTheirNumber)
{
    struct Case {
        int index;
        const char* typed; // text typed into the box instead of choosing
        const char* bytes;
    };
    // Items 0 to 3 put 11, 22, 33 and 44 into the fifth byte; no selection, or typed text that
    // matches no item, puts 00 there.
    const Case cases[] = {
        {0, nullptr, "1f1b1fee110a"}, {1, nullptr, "1f1b1fee220a"}, {2, nullptr, "1f1b1fee330a"},
        {3, nullptr, "1f1b1fee440a"}, {-1, nullptr, "1f1b1fee000a"}, {1, "Combo1", "1f1b1fee000a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        form->ui->comLanguage->setCurrentIndex(c.index);
        if (c.typed)
            form->ui->comLanguage->setEditText(QString::fromLatin1(c.typed));
        EXPECT_EQ(sent("Command3").toHex(), QByteArray(c.bytes));
    }
}

TEST_F(NetravoLink, CodePageNumberIsTheLeadingNumberRounded)
{
    struct Case {
        const char* text;
        const char* bytes; // null: refused without connecting
    };
    // The leading number is read, rounded half up and sent as one byte: " 7abc" gives 7, "2.5"
    // gives 3, "254.6" gives 255, no number gives 0. A value outside 0 to 255 after rounding, such
    // as "255.5" giving 256, or "-1", is refused.
    const Case cases[] = {
        {"10", "1f1b1fff0a0a"},   {"0", "1f1b1fff000a"},     {"255", "1f1b1fffff0a"},
        {" 7abc", "1f1b1fff070a"}, {"abc", "1f1b1fff000a"},  {"", "1f1b1fff000a"},
        {"2.5", "1f1b1fff030a"},  {"2.4", "1f1b1fff020a"},   {"254.6", "1f1b1fffff0a"},
        {"256", nullptr},         {"-1", nullptr},          {"255.5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form->ui->txtcodepage->setText(QString::fromLatin1(c.text));
        if (c.bytes) {
            EXPECT_EQ(sent("Command8").toHex(), QByteArray(c.bytes));
        } else {
            const int before = printer.connectionCount();
            expectMessage(dialogs, QStringLiteral("Transmit data failed!"));
            click("Command8");
            dialogs.verify();
            // With no bytes to compare, the refusal is checked by count; the wait gives a late
            // connection time to appear.
            QTest::qWait(50);
            EXPECT_EQ(printer.connectionCount(), before);
        }
    }
}

TEST_F(NetravoLink, ConnectTestReportsAndKeepsTheLinkOpenUntilTheNextCommand)
{
    expectMessage(dialogs, QStringLiteral("Connect printer succeed!"));
    click("cmdConnect");
    dialogs.verify();
    // Connect Test leaves connection 0 open and unused.
    EXPECT_EQ(form->Netravo1->state(), PrinterLink::Connected);
    ASSERT_TRUE(printer.waitForConnections(1));

    // The next command drops that link before it opens its own.
    EXPECT_EQ(sent("cmdCash").toHex(), "1b70005050");
    // The cash command first closes that link from the client side, then sends on connection 1.
    EXPECT_TRUE(printer.closedByClient(0));
    EXPECT_TRUE(printer.bytes(0).isEmpty());
}

TEST_F(NetravoLink, CommandAfterThePrinterDroppedTheLink)
{
    expectMessage(dialogs, QStringLiteral("Connect printer succeed!"));
    click("cmdConnect");
    ASSERT_TRUE(printer.waitForConnections(1));
    // dropAll closes the printer's side only; the link must notice on its own and move to Closing.
    printer.dropAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Netravo1->state() == PrinterLink::Closing; }, 5000));

    expectMessage(dialogs, QStringLiteral("Connect printer error"));
    expectMessage(dialogs, QStringLiteral("Transmit data failed!"));
    // On the half-closed link the command reports both messages without opening a new connection,
    // so the count stays 1.
    click("cmdCash");
    dialogs.verify();
    EXPECT_EQ(form->Netravo1->state(), PrinterLink::Closed);
    EXPECT_FALSE(form->Connected);
    EXPECT_EQ(printer.connectionCount(), 1);

    // The command after that connects afresh, and quietly.
    EXPECT_EQ(sent("cmdCash").toHex(), "1b70005050");
}

TEST_F(NetravoLink, NothingListeningFailsAfterTheFullWait)
{
    printer.stopListening();
    for (const char* button : {"cmdConnect", "cmdCut"}) {
        SCOPED_TRACE(button);
        expectMessage(dialogs, QStringLiteral("Connect printer failed!"));
        QElapsedTimer clock;
        clock.start();
        click(button);
        // The failure is expected only after about three seconds of waiting, for Connect Test and
        // a command alike.
        EXPECT_GE(clock.elapsed(), 2900);
        EXPECT_LT(clock.elapsed(), 6000);
        dialogs.verify();
        EXPECT_EQ(form->Netravo1->state(), PrinterLink::Closed);
        EXPECT_FALSE(form->Connected);
    }
    EXPECT_EQ(printer.connectionCount(), 0);
}

TEST_F(NetravoLink, OtherCommandsAreRefusedDuringAConnectWait)
{
    printer.stopListening();
    // One command, one failure; the refused clicks raise nothing.
    expectMessage(dialogs, QStringLiteral("Connect printer failed!"));
    bool sawDisabled = false;
    // The timer fires 200 ms into the connect wait, so the wait must run the event loop. Inside it
    // the form is busy, commands and Connect Test are disabled, END is not, and both clicks are
    // dropped without a message.
    QTimer::singleShot(200, form.get(), [&] {
        sawDisabled = form->isBusy() && !form->ui->cmdCut->isEnabled() &&
                      !form->ui->cmdConnect->isEnabled() && form->ui->cmdEnd->isEnabled();
        form->ui->cmdCut->click();
        form->ui->cmdCash->click();
    });
    click("cmdCash");
    EXPECT_TRUE(sawDisabled);
    dialogs.verify();
    // Once the wait has failed the buttons are usable again.
    EXPECT_TRUE(form->ui->cmdCut->isEnabled());
}

TEST_F(NetravoLink, EndDuringAWaitClosesTheWindowOnceTheWaitEnds)
{
    struct Case {
        const char* wait;
        const char* button;
        bool listening;
    };
    const Case cases[] = {{"logo wait", "Command6", true}, {"connect wait", "cmdCash", false}};
    writeLogo(QStringLiteral("P80NV.bin"), "logo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        if (!c.listening)
            printer.stopListening();
        form->show();
        QSignalSpy unloaded(form.get(), &Form1::unloaded);
        // END is pressed 200 ms into the wait; the command must return within 2 s with no message,
        // the link closed and the window hidden.
        QTimer::singleShot(200, form.get(), [&] { form->ui->cmdEnd->click(); });
        QElapsedTimer clock;
        clock.start();
        click(c.button);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(dialogs.seen().isEmpty()) << dialogs.seen().join(u'|').toStdString();
        EXPECT_EQ(form->Netravo1->state(), PrinterLink::Closed);
        // The signal may have fired before wait starts, so a count of 1 also passes.
        EXPECT_TRUE(unloaded.wait(1000) || unloaded.count() == 1);
        EXPECT_FALSE(form->isVisible());
        if (c.listening) {
            ASSERT_TRUE(printer.waitForClientClose(0));
            // END during the logo wait still lets the whole file reach the printer.
            EXPECT_EQ(printer.bytes(0), "logo");
        }
        openForm();
    }
}

TEST_F(NetravoLink, InvalidCurrentAddressRefusesEveryCommand)
{
    expectMessage(dialogs, QStringLiteral("The current IP address isn't correct."));
    form->ui->txtCurIP->setText(QStringLiteral("127.0.0"));
    form->checkCurIP();
    for (const char* button : {"cmdConnect", "cmdCash", "Command6"}) {
        SCOPED_TRACE(button);
        expectMessage(dialogs, QStringLiteral("Please input correct printer current IP address"));
        click(button);
        dialogs.verify();
    }
    QTest::qWait(50);
    EXPECT_EQ(printer.connectionCount(), 0);
}

TEST_F(NetravoLink, SetNewAddressSendsBothPartsThenMovesTheCurrentAddress)
{
    expectQuestion(dialogs,
        QStringLiteral("The printer IP address will be modified as 192.168.123.200\r\nAre you sure?"),
        DlgAnswer::Yes);
    // The bytes end with the four new address bytes, and afterwards the current-address box holds
    // the new address; commands would now go there, so the address is only read.
    EXPECT_EQ(sent("cmdSetIP").toHex(), "1f1b1f91004950c0a87bc8");
    dialogs.verify();
    EXPECT_EQ(form->ui->txtCurIP->text(), "192.168.123.200");
    // Only looked at: nothing may be sent there.
    EXPECT_EQ(form->printerAddress(), QHostAddress(QStringLiteral("192.168.123.200")));
}

TEST_F(NetravoLink, CommandsFollowTheAddressJustGiven)
{
    form->ui->txtSetIP->setText(QStringLiteral("127.000.000.001"));
    form->checkSetIP();
    expectQuestion(dialogs,
        QStringLiteral("The printer IP address will be modified as 127.000.000.001\r\nAre you sure?"),
        DlgAnswer::Yes);
    // The zero-padded text is kept in the question and the box, yet read as loopback, so the cut
    // that follows reaches the fake printer.
    EXPECT_EQ(sent("cmdSetIP").toHex(), "1f1b1f910049507f000001");
    EXPECT_EQ(form->ui->txtCurIP->text(), "127.000.000.001");
    EXPECT_EQ(sent("cmdCut").toHex(), "1d564200");
}

TEST_F(NetravoLink, SetNewIdentifierSendsBothParts)
{
    expectQuestion(dialogs,
        QStringLiteral("The printer Ethernet ID will be modified as 0-128-128-128-128-128\r\nAre you sure?"),
        DlgAnswer::Yes);
    // The question joins the fixed "0-" prefix with the box's text; the bytes end with all six
    // identifier bytes, byte 0 being 00.
    EXPECT_EQ(sent("cmdID").toHex(), "1f1b1f91004944008080808080");
    dialogs.verify();
}

TEST_F(NetravoLink, QuestionsAnsweredNoAndInvalidEntriesSendNothing)
{
    struct Case {
        const char* button;
        const char* box;      // a box to spoil first, or null; its check's message comes first
        const char* spoiled;
        const char* question; // answered No
        const char* message;  // the command's refusal
    };
    const Case cases[] = {
        {"cmdSetIP", nullptr, nullptr,
         "The printer IP address will be modified as 192.168.123.200\r\nAre you sure?", nullptr},
        {"cmdID", nullptr, nullptr,
         "The printer Ethernet ID will be modified as 0-128-128-128-128-128\r\nAre you sure?", nullptr},
        {"cmdSetIP", "txtSetIP", "The set new IP address isn't correct.", nullptr,
         "Please input correct set new IP address"},
        {"cmdID", "txtID", "The set new Ethernet ID isn't correct.", nullptr,
         "The set new Ethernet ID isn't correct."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A fresh form per case keeps one row's spoiled box out of the next; its port and address
        // are pointed at the fake printer.
        Form1 fresh;
        fresh.Netravo1->setPort(printer.port());
        fresh.ui->txtCurIP->setText(QStringLiteral("127.0.0.1"));
        fresh.checkCurIP();
        if (c.box) {
            expectMessage(dialogs, QString::fromUtf8(c.spoiled));
            auto* box = fresh.findChild<QLineEdit*>(QString::fromLatin1(c.box));
            // "1-2" fails both the address and the identifier check; the ternary runs the one
            // matching the box.
            box->setText(QStringLiteral("1-2"));
            c.box == QByteArray("txtID") ? fresh.checkID() : fresh.checkSetIP();
        }
        if (c.question)
            expectQuestion(dialogs, QString::fromUtf8(c.question), DlgAnswer::No);
        if (c.message)
            expectMessage(dialogs, QString::fromUtf8(c.message));
        fresh.findChild<QAbstractButton*>(QString::fromLatin1(c.button))->click();
        dialogs.verify();
        EXPECT_EQ(fresh.Netravo1->state(), PrinterLink::Closed);
    }
    QTest::qWait(50);
    // Neither a No answer nor a refused entry may open a connection in any of the four cases.
    EXPECT_EQ(printer.connectionCount(), 0);
}

TEST_F(NetravoLink, LogoFileIsSentUnchanged)
{
    QByteArray logo;
    // 200000 bytes of (i * 7) & 0xff behind a NUL, 0xff, 0x1a and CR LF, so any byte dropped,
    // added or translated shows.
    for (int i = 0; i < 200000; ++i)
        logo += char((i * 7) & 0xff);
    logo.prepend(QByteArray("\x00\xff\x1a\r\n", 5));
    writeLogo(QStringLiteral("P80NV.bin"), logo);
    expectMessage(dialogs, QStringLiteral("恭喜您！NV下载完成。"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(sent("Command6"), logo);
    EXPECT_GE(clock.elapsed(), 3000);
    dialogs.verify();
}

TEST_F(NetravoLink, LogoFileNameIsFoundWhateverItsCase)
{
    // The file on disk differs from P80NV.bin only in letter case.
    writeLogo(QStringLiteral("p80nv.BIN"), "\x1d\x2a");
    expectMessage(dialogs, QStringLiteral("恭喜您！NV下载完成。"));
    EXPECT_EQ(sent("Command6").toHex(), "1d2a");
    dialogs.verify();
}

// Only a logo file of its own, of a logo's size, is sent: whatever else stands under its name
// neither holds the window nor goes to the printer.
TEST_F(NetravoLink, MissingEmptyOrNoLogoFileOfItsOwnFailsAfterConnecting)
{
    // elsewhere.bin lies in the temporary folder's root, outside every case folder, as the target
    // of the last case's link.
    const QString elsewhere = logoDir.filePath(QStringLiteral("elsewhere.bin"));
    writeLogo(QStringLiteral("elsewhere.bin"), "someone's own file");
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make; // empty: no file at all
    };
    const auto notA = [](test::NotAFile kind) {
        return [kind](const QString& path) { return test::makeNotAFile(kind, path, 64 * 1024 * 1024, "\x1c\x71"); };
    };
    const Case cases[] = {
        {"missing", {}},
        {"empty", [](const QString& path) { QFile f(path); return f.open(QIODevice::WriteOnly); }},
        {"FIFO", notA(test::NotAFile::Fifo)},
        {"link to /dev/zero", notA(test::NotAFile::DevZero)},
        {"oversized", notA(test::NotAFile::Oversized)},
        {"folder", notA(test::NotAFile::Folder)},
        {"link to a file elsewhere", [&](const QString& path) { return QFile::link(elsewhere, path); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own numbered folder, so no file made for one case is found by the
        // next.
        const QString folder = logoDir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        form->setLogoFolder(folder);
        if (c.make)
            ASSERT_TRUE(c.make(QDir(folder).filePath(QStringLiteral("P80NV.bin"))));
        expectMessage(dialogs, QStringLiteral("Transmit data failed!"));
        {
            test::Watchdog dog(std::string("sending a logo that is a ") + c.name, 10000);
            // sent still requires one connection opened and closed, but it must carry no bytes.
            EXPECT_TRUE(sent("Command6").isEmpty());
        }
        dialogs.verify();
        EXPECT_FALSE(form->Connected);
    }
}

// A command started while the address box still has the focus (typed into, never left) goes
// to the address the box shows, or nowhere when the box shows none.
TEST_F(NetravoLink, CommandGoesToTheAddressTheBoxShows)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* box = form->ui->txtCurIP;
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->selectedText() == box->text(); }, 5000));
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace); // "127.0.0"
    ASSERT_TRUE(box->hasFocus());
    expectMessage(dialogs, QStringLiteral("Please input correct printer current IP address"));
    // The command must take the box's text as it stands, not the address checked earlier, and
    // refuse it.
    click("cmdCash");
    dialogs.verify();
    QTest::qWait(50);
    EXPECT_EQ(printer.connectionCount(), 0) << "nothing went to the address checked before";

    // Ctrl+A selects the whole text, so the typed address replaces it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("127.000.000.001"));
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(sent("cmdCut").toHex(), "1d564200");
    EXPECT_TRUE(dialogs.seen().size() == 1) << dialogs.seen().join(u'|').toStdString();
}

// The print box emptied: nothing to print, and no failure to report.
TEST_F(NetravoLink, EmptyPrintBoxSendsNothing)
{
    form->ui->txtChar->clear();
    // One connection is still opened and closed, as sent requires, but it carries no bytes.
    EXPECT_TRUE(sent("cmdSend").isEmpty());
    EXPECT_TRUE(dialogs.seen().isEmpty()) << dialogs.seen().join(u'|').toStdString();
    EXPECT_FALSE(form->Connected);
}

TEST_F(NetravoLink, ButtonWithoutHandlerDoesNothing)
{
    // Command9 has no handler, so neither a connection nor a message follows.
    click("Command9");
    QTest::qWait(50);
    EXPECT_EQ(printer.connectionCount(), 0);
    EXPECT_TRUE(dialogs.seen().isEmpty());
}

} // namespace
