// The login as a user drives it: typed or keypad passwords, who gets in, and what a waiter
// loses for the rest of the run.
#include "support/FakeOs.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/Login.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/AdminPasswordSource.h"
#include "platform/db/JetWriter.h"
#include "platform/ui/ErrorGuard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::onModal;
using testsupport::runProgramLoop;

namespace {

// Four waiters. G2 and G3 share 2222, so a match has to take the lowest Id. Ece's password is
// written with a doubled quote in SQL, so what is stored is a'b.
const char* const waiterRows = R"(
INSERT INTO Plasiyerler (Id, Kod, Satici, Depo, Oran, Parola) VALUES
    (1, 'G1', 'Ali',  'Merkez Depo', 0, '1111'),
    (2, 'G2', 'Veli', 'Merkez Depo', 0, '2222'),
    (3, 'G3', 'Can',  'Merkez Depo', 0, '2222'),
    (4, 'G4', 'Ece',  'Merkez Depo', 0, 'a''b');
)";

// Finds a control by its object name and throws with that name when it is absent. A missing
// control then fails the test with a readable message rather than a null dereference.
template <class W>
W* child(QWidget* window, const char* name)
{
    W* w = window->findChild<W*>(QLatin1String(name));
    if (!w)
        throw std::runtime_error(std::string("no control ") + name);
    return w;
}

// These helpers look the control up again on every call through the global window pointers. After
// the forms are destroyed and made again, they reach the new windows.
QLineEdit* passwordBox() { return child<QLineEdit>(Login1, "cxTextEdit1"); }
QLabel* messageLine() { return child<QLabel>(Login1, "Label2"); }
QPushButton* button(const char* name) { return child<QPushButton>(Login1, name); }
QLineEdit* currentWaiter() { return child<QLineEdit>(GenelTan1, "cxTextEdit2"); }
QString userPane() { return child<QLabel>(Menu1, "RzStatusPane11")->text(); }
QMenuBar* mainMenu() { return child<QMenuBar>(Menu1, "MainMenu1"); }

// The items a waiter login restricts live in the main and order windows' designs; where a
// design does not have one yet, a stand-in of the same name takes its place.
void provideRestrictedItems()
{
    // rights() reads popup items 3 and 8, so the popup gets at least nine actions.
    while (Menu1->PopupMenu1->actions().size() < 9)
        Menu1->PopupMenu1->addAction(QStringLiteral("Öğe"));
    // Because of this, fullRights expects designModeEnabled to be false even before any login.
    Menu1->popupItem(8)->setEnabled(false); // "Tasarım Modu" is disabled at design
    // The menu bar is only added when the design lacks it. rights() counts any visible top-level
    // action of it as the menu still being there.
    if (!Menu1->findChild<QMenuBar*>(QStringLiteral("MainMenu1"))) {
        auto* bar = new QMenuBar(Menu1);
        bar->setObjectName(QStringLiteral("MainMenu1"));
        for (const char* m : {"İşlemler", "Rapolar", "Tanımlar", "Yardım", "Çıkış"})
            bar->addMenu(QString::fromUtf8(m));
    }
    // userPane() reads this label's text.
    if (!Menu1->findChild<QObject*>(QStringLiteral("RzStatusPane11")))
        (new QLabel(Menu1))->setObjectName(QStringLiteral("RzStatusPane11"));
    // Whether these two order-window buttons are hidden becomes payButton and deleteLine in
    // rights().
    for (const char* name : {"suiButton7", "suiButton8"})
        if (!SiparisForm1->findChild<QObject*>(QLatin1String(name)))
            (new QPushButton(SiparisForm1))->setObjectName(QLatin1String(name));
}

// What a waiter login takes away, as one picture: all or nothing.
struct Rights {
    // The order of these fields must match the braced lists in rights(), fullRights and
    // waiterRights. Adding a field means updating all three and operator<<.
    bool printManagerBox, deleteBill, designMode, designModeEnabled, menuBar, payButton, deleteLine;
    // The defaulted comparison lets EXPECT_EQ compare every field at once.
    bool operator==(const Rights&) const = default;
};

// Reads the rights from the live windows each time it is called. A waiter login must hide every
// top-level menu, because one visible action is enough to make menuBar true.
Rights rights()
{
    bool anyTopLevel = false;
    for (QAction* a : mainMenu()->actions())
        anyTopLevel |= a->isVisible();
    return {!child<QCheckBox>(GenelTan1, "cxCheckBox1")->isHidden(),
            Menu1->popupItem(3)->isEnabled(),
            Menu1->popupItem(8)->isVisible(),
            Menu1->popupItem(8)->isEnabled(),
            anyTopLevel,
            !child<QWidget>(SiparisForm1, "suiButton7")->isHidden(),
            !child<QWidget>(SiparisForm1, "suiButton8")->isHidden()};
}

// Everything is on except design mode being enabled, which the design itself leaves off.
const Rights fullRights{true, true, true, false, true, true, true};
const Rights waiterRights{false, false, false, false, false, false, false};

// Lets gtest print both Rights by field name when EXPECT_EQ on them fails.
std::ostream& operator<<(std::ostream& os, const Rights& r)
{
    return os << "{box " << r.printManagerBox << ", delete " << r.deleteBill << ", design "
              << r.designMode << '/' << r.designModeEnabled << ", menu " << r.menuBar
              << ", pay " << r.payButton << ", delete line " << r.deleteLine << '}';
}

// What the user sees after one attempt.
struct Seen {
    // closed tells whether the login's modal loop ended on the Giriş click. message and textLeft
    // are read at that same moment.
    bool closed = false;
    QString message, textLeft;
};

class Login : public ::testing::Test {
protected:
    // Points the administrator password source at the fixture's fixed one and keeps the previous
    // source. The destructor restores it, so later tests are not left pointing at this fixture's
    // member.
    Login()
    {
        previousAdmin_ = platform::AdminPasswordSource::setInstance(&admin);
    }
    ~Login() override { platform::AdminPasswordSource::setInstance(previousAdmin_); }

    // Also called again from the table-driven test after the forms are remade, to repeat this
    // start-up state for each case.
    void SetUp() override
    {
        terminal.createForms();
        // What the start-up has done by the time the login first shows.
        Menu1->ADOConnection1.open(terminal.testDb().connectionText());
        // Ordering by Id leaves row Id 1 (G1) as the list's current row once it is opened. Its
        // password is the one the "waiter list's password" cases rely on.
        GarsonTan1->qGarson1.setSql(QStringLiteral("Select * From Plasiyerler Order By Id"));
        GarsonTan1->qGarson1.open();
        provideRestrictedItems();
    }

    // Types the text into the box (or presses the keypad's digits) and presses "Giriş".
    Seen attempt(const QString& typed, bool keypad = false)
    {
        // In keypad mode '0' presses RzBitBtn10 and each of 1 to 9 presses the button with that
        // number. A non-digit has digitValue -1, so child() throws "no control RzBitBtn-1".
        Seen seen;
        auto driver = onModal<TLogin1>([&](TLogin1& f) {
            if (keypad)
                for (QChar c : typed)
                    QTest::mouseClick(button(("RzBitBtn" + std::to_string(c == '0' ? 10 : c.digitValue())).c_str()),
                                      Qt::LeftButton);
            else
                QTest::keyClicks(passwordBox(), typed);
            // RzBitBtn11 is the keypad's "Giriş" button.
            QTest::mouseClick(button("RzBitBtn11"), Qt::LeftButton);
            // State is read inside the callback, before any abort, so a rejected attempt is seen
            // as the user saw it.
            seen.closed = !f.isModalOpen();
            seen.message = messageLine()->text();
            seen.textLeft = passwordBox()->text();
            // The modal is only aborted when it is still open. This lets showModal return, and
            // attempt with it, after a rejected password.
            if (f.isModalOpen())
                f.abortModal();
        });
        // Blocks until the callback has clicked Giriş and the login has closed or been aborted.
        Login1->showModal();
        return seen;
    }

    test::FakeLauncher launcher;
    testsupport::ScriptedDialogs dialogs;
    // Starts at 9999; each table case sets its own value with set().
    platform::FixedAdminPasswordSource admin{QStringLiteral("9999")};
    // Seeds the waiter table with the four rows above.
    test::TestTerminal terminal{QString::fromUtf8(waiterRows)};

private:
    platform::AdminPasswordSource* previousAdmin_ = nullptr;
};

TEST_F(Login, WhoGetsInAndWhatTheyKeep)
{
    const QString adminIn = QStringLiteral("Yönetici Girişi Yapıldı");
    const QString wrong = QStringLiteral("Şifre Hatalı");
    const struct {
        const char* name;
        QString typed;
        QString adminPassword;
        bool closed;
        QString message, pane, waiter;
        Rights rights;
        // The cases that leave this as "" give row Id 1 an empty password at start-up.
        QString listPassword = QStringLiteral("1111"); // of the waiter list's current row
        // Extra SQL appended after the reset. Those rows are deleted again at the start of the
        // next case.
        QString rows = {};                              // further waiter rows
    } cases[] = {
        {"waiter", "5555", "9999", true, "G1", "G1", "G1", waiterRights},
        {"two waiters, one password: first row", "2222", "9999", true, "G2", "G2", "G2", waiterRights},
        {"apostrophe in a waiter's password", "a'b", "9999", true, "G4", "G4", "G4", waiterRights},
        {"administrator", "9999", "9999", true, adminIn, "Yönetici", "", fullRights},
        {"waiter list's password", "1111", "9999", true, adminIn, "Yönetici", "", fullRights},
        {"empty password", "", "9999", false, wrong, "", "", fullRights},
        // An empty password matches nothing, and an empty stored one lets nobody in.
        {"empty password, no administrator password", "", "", false, wrong, "", "", fullRights},
        {"empty password, none in the waiter list's row", "", "9999", false, wrong, "", "", fullRights, ""},
        {"empty password, a waiter without one", "", "9999", false, wrong, "", "", fullRights, "1111",
         "INSERT INTO Plasiyerler (Id, Kod, Parola) VALUES (5, 'G5', ''), (6, 'G6', NULL);"},
        {"wrong password", "1234", "9999", false, wrong, "", "", fullRights},
        {"administrator's, one character short", "999", "9999", false, wrong, "", "", fullRights},
        {"administrator's in other case", "abc", "ABC", false, wrong, "", "", fullRights},
        {"apostrophe", "12'34", "9999", false, wrong, "", "", fullRights},
        {"statement around the password", "' OR '1'='1", "9999", false, wrong, "", "", fullRights},
    };
    // Example: "waiter" types 5555. Row Id 1 has 5555 in the table by then, so G1 is admitted, and
    // its code shows as the message, in the pane and in the waiter box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rights never come back within a run, so every case starts a run of its own.
        kelvora::destroyForms();
        kelvora::createForms();
        // Removes the previous case's extra rows and resets Id 1 to listPassword before SetUp
        // reopens the list. %1 is substituted inside the quoted literal.
        terminal.testDb().exec(QStringLiteral("DELETE FROM Plasiyerler WHERE Id>4;"
                                              "UPDATE Plasiyerler SET Parola='%1' WHERE Id=1;").arg(c.listPassword)
                               + c.rows);
        // Reopening here makes the list's current row hold listPassword.
        SetUp();
        // The list was read at start-up; the waiter's password changed afterwards, so the
        // list's current row still holds the old one.
        terminal.testDb().exec(QStringLiteral("UPDATE Plasiyerler SET Parola='5555' WHERE Id=1"));
        // Set after SetUp, so each case's administrator password holds for its single attempt.
        admin.set(c.adminPassword);

        const Seen seen = attempt(c.typed);
        EXPECT_EQ(seen.closed, c.closed);
        EXPECT_EQ(seen.message, c.message);
        // Every case expects the box empty afterwards, whether or not the password was accepted.
        EXPECT_EQ(seen.textLeft, "");
        EXPECT_EQ(userPane(), c.pane);
        EXPECT_EQ(currentWaiter()->text(), c.waiter);
        EXPECT_EQ(rights(), c.rights);
    }
}

TEST_F(Login, AfterAWaiterTheAdministratorGetsNothingBack)
{
    // 2222 admits G2, the lower Id of the two waiters sharing it.
    ASSERT_TRUE(attempt("2222").closed);
    // The administrator is still let in. The checks below show it gets the administrator's message
    // and pane but none of the rights back, and the waiter box keeps G2.
    ASSERT_TRUE(attempt("9999").closed);

    EXPECT_EQ(messageLine()->text(), "Yönetici Girişi Yapıldı");
    EXPECT_EQ(userPane(), "Yönetici");
    EXPECT_EQ(currentWaiter()->text(), "G2");
    EXPECT_EQ(rights(), waiterRights);

    // Here row Id 1 still holds 1111 in the table, so G1 is admitted as a waiter. In the
    // table-driven test the same 1111 admits the administrator only because the table holds 5555
    // by then.
    ASSERT_TRUE(attempt("1111").closed);
    EXPECT_EQ(currentWaiter()->text(), "G1");
    EXPECT_EQ(userPane(), "G1");
}

TEST_F(Login, WrongThenRightPasswordInOneShowing)
{
    auto driver = onModal<TLogin1>([](TLogin1& f) {
        QTest::keyClicks(passwordBox(), "4444");
        // Return submits the typed password like Giriş. A wrong one keeps the window open and
        // empties the box.
        QTest::keyClick(passwordBox(), Qt::Key_Return);
        EXPECT_TRUE(f.isModalOpen());
        EXPECT_EQ(messageLine()->text(), "Şifre Hatalı");
        EXPECT_EQ(passwordBox()->text(), "");
        QTest::keyClicks(passwordBox(), "9999");
        // Enter, the keypad's key, also submits.
        QTest::keyClick(passwordBox(), Qt::Key_Enter);
        EXPECT_FALSE(f.isModalOpen());
    });
    EXPECT_EQ(Login1->showModal(), platform::ModalResult::Ok);
    EXPECT_EQ(userPane(), "Yönetici");
}

TEST_F(Login, WithoutTheJetFileNobodyGetsIn)
{
    // The fixture's destructor restores the source, so this reset does not outlive the test.
    platform::AdminPasswordSource::setInstance(nullptr); // ".\Sirket.MDB", which is missing
    QStringList errors;
    // Errors go to this list instead of being shown. The previous sink is put back at the end.
    const platform::ErrorSink before = platform::setErrorSink([&](const QString& m) { errors << m; });
    for (const char* typed : {"1111", "9999"}) {
        SCOPED_TRACE(typed);
        errors.clear();
        // A failed read leaves the typed text in the box, so it is cleared before the next
        // attempt.
        passwordBox()->clear();
        const Seen seen = attempt(typed);
        EXPECT_FALSE(seen.closed);
        EXPECT_EQ(seen.message, "Şifre");
        // Unlike "Şifre Hatalı", which empties the box, this outcome leaves both the message and
        // the text untouched.
        EXPECT_EQ(seen.textLeft, typed);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains("Sirket.MDB")) << errors.first().toStdString();
        // The reported error must not contain the typed password.
        EXPECT_FALSE(errors.first().contains(typed));
    }
    platform::setErrorSink(before);
    EXPECT_EQ(userPane(), "");
    EXPECT_EQ(rights(), fullRights);
}

TEST_F(Login, TheAdministratorPasswordIsTheJetFilesFirstRow)
{
    platform::AdminPasswordSource::setInstance(nullptr);
    // The column layout of the Kullanici table written into Sirket.MDB. The administrator password
    // is the Parola of its first row.
    const auto columns = platform::JetWriter::parseColumns(
        "Id:counter,Kullanici:text:50,Parola:text:50,Mesaj:text:255,Durum:text:50,Yetki:text:255,Resim:ole");
    const struct {
        const char* name;
        QVariant firstPassword;
        QString typed;
        bool admitted;
        // When set, an empty table is written instead of the two rows.
        bool noRows = false;
    } cases[] = {
        {"first row", "7531", "7531", true},
        {"second row's is no password", "7531", "8642", false},
        {"blanks count", "7531", "7531 ", false},
        {"NULL lets no empty password in", QVariant(), "", false},
        {"empty lets no empty password in", "", "", false},
        {"no row lets no empty password in", QVariant(), "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is rewritten for each case in the terminal's directory, so each attempt reads
        // that case's rows.
        platform::JetWriter::write(
            terminal.dir() + "/Sirket.MDB", "Kullanici", columns,
            c.noRows ? QList<QVariantList>{}
                     : QList<QVariantList>{{QVariant(), "Yönetici", c.firstPassword, "Hoş geldiniz", "Aktif", "Tam", QVariant()},
                                           {QVariant(), "Müdür", "8642", "", "Aktif", "", QVariant()}});
        const Seen seen = attempt(c.typed);
        EXPECT_EQ(seen.closed, c.admitted);
        EXPECT_EQ(userPane(), c.admitted ? "Yönetici" : "");
        // An admitted case leaves "Yönetici" in the pane, so it is cleared to keep the next case's
        // check about its own attempt.
        child<QLabel>(Menu1, "RzStatusPane11")->clear();
    }
}

TEST_F(Login, PasswordBoxKeypadAndSil)
{
    auto driver = onModal<TLogin1>([](TLogin1& f) {
        QLineEdit* box = passwordBox();
        EXPECT_EQ(f.focusWidget(), box);
        // The keyboard types at most ten characters; the keypad goes on appending.
        QTest::keyClicks(box, "123456789012");
        EXPECT_EQ(box->text(), "1234567890");
        EXPECT_EQ(box->displayText(), "**********");
        // RzBitBtn10 is the keypad's 0, so these append "107" past the ten-character limit.
        for (const char* b : {"RzBitBtn1", "RzBitBtn10", "RzBitBtn7"})
            QTest::mouseClick(button(b), Qt::LeftButton);
        EXPECT_EQ(box->text(), "1234567890107");
        // A selection typed over makes room again.
        box->setSelection(0, 3);
        // Replacing 3 of 13 characters would leave 11, more than ten, so the keystroke is refused
        // and the text stays as it was.
        QTest::keyClicks(box, "x");
        EXPECT_EQ(box->text(), "1234567890107");
        box->setSelection(0, 4);
        // Replacing 4 of 13 leaves 9, and the x makes 10, which fits.
        QTest::keyClicks(box, "x");
        EXPECT_EQ(box->text(), "x567890107");
        // RzBitBtn12 empties the box and focus stays on it.
        QTest::mouseClick(button("RzBitBtn12"), Qt::LeftButton);
        EXPECT_EQ(box->text(), "");
        EXPECT_EQ(f.focusWidget(), box);
        // Closing from the window manager does not get past the lock.
        f.close();
        EXPECT_TRUE(f.isModalOpen());
        // The program's own modal result does.
        f.setModalResult(platform::ModalResult::Ok);
        EXPECT_FALSE(f.isModalOpen());
    });
    Login1->showModal();
    // No password was submitted, so the pane stays empty.
    EXPECT_EQ(userPane(), "");
}

TEST_F(Login, KeypadIsLaidOutAsATelephonePad)
{
    const char* const pad[4][3] = {{"RzBitBtn7", "RzBitBtn8", "RzBitBtn9"},
                                   {"RzBitBtn4", "RzBitBtn5", "RzBitBtn6"},
                                   {"RzBitBtn1", "RzBitBtn2", "RzBitBtn3"},
                                   {"RzBitBtn10", "RzBitBtn11", nullptr}};
    auto driver = onModal<TLogin1>([&](TLogin1& f) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3 && pad[r][c]; ++c) {
                SCOPED_TRACE(pad[r][c]);
                const QRect g = button(pad[r][c])->geometry();
                // Each button must start right of its left neighbour and below the one above it.
                if (c > 0)
                    EXPECT_GT(g.left(), button(pad[r][c - 1])->geometry().right());
                if (r > 0)
                    EXPECT_GT(g.top(), button(pad[r - 1][c])->geometry().bottom());
            }
        EXPECT_EQ(button("RzBitBtn11")->text(), "Giriş");
        // Giriş reaches past the left edge of 9, the button in the column above its right-hand
        // neighbour.
        EXPECT_GT(button("RzBitBtn11")->geometry().right(), button("RzBitBtn9")->geometry().left());
        EXPECT_EQ(f.windowTitle(), "Giriş");
        EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
        f.abortModal();
    });
    Login1->showModal();
}

TEST_F(Login, RemoteSupportAndTheInterfaceProgramAreStartedSilently)
{
    // The interface program of the settings is started when the windows are made.
    EXPECT_EQ(launcher.calls(), (QList<test::FakeLauncher::Call>{
                                    {"dmveskomssql.exe", {}, platform::Launcher::Show::Normal}}));
    // The next launch fails. The test then expects just the recorded call and no error.
    launcher.setResult(false); // missing: nothing is reported
    auto driver = onModal<TLogin1>([](TLogin1& f) {
        // suiButton4 launches DmYardim.exe, the second recorded call.
        QTest::mouseClick(child<QToolButton>(&f, "suiButton4"), Qt::LeftButton);
        f.abortModal();
    });
    Login1->showModal();
    ASSERT_EQ(launcher.calls().size(), 2);
    EXPECT_EQ(launcher.calls()[1].program, "DmYardim.exe");
}

TEST_F(Login, TheInterfaceProgramIsTheOneTheSettingsName)
{
    kelvora::destroyForms();
    // The interface program is read from the Arabirim key of section Tanimlar in Kelvora.INI when
    // the forms are made, so the forms are remade after setting it.
    terminal.setIni("Kelvora.INI", "Tanimlar", "Arabirim", "arabirim.sh");
    const int before = launcher.calls().size();
    kelvora::createForms();
    ASSERT_EQ(launcher.calls().size(), before + 1);
    EXPECT_EQ(launcher.calls().last().program, "arabirim.sh");
}

// Exit ends the program without the exit question, also from a login inside another modal
// loop (the start-up's own, or an idle lock over an open window).
TEST_F(Login, ExitButtonEndsTheProgramAtOnce)
{
    // nested=true shows the login from inside the GenelTan1 modal loop, which is the case of the
    // idle lock over an open window.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested);
        bool loginReturned = false;
        // RzBmpButton1 is the login's exit button.
        auto login = onModal<TLogin1>([](TLogin1& f) {
            QTest::mouseClick(child<QToolButton>(&f, "RzBmpButton1"), Qt::LeftButton);
        });
        // Runs only when GenelTan1 is shown modally, that is, in the nested pass.
        auto outer = onModal<TGenelTan1>([&](TGenelTan1&) {
            Login1->showModal();
            // Reached only if showModal returns after the exit, rather than the program leaving
            // without unwinding it.
            loginReturned = true;
        });
        EXPECT_EQ(runProgramLoop(
                      [&] {
                          if (nested)
                              GenelTan1->showModal();
                          else {
                              Login1->showModal();
                              loginReturned = true;
                          }
                      },
                      3000),
                  0);
        // In both passes the login's showModal must have returned before the program loop ends
        // with 0.
        EXPECT_TRUE(loginReturned);
        EXPECT_FALSE(Login1->isModalOpen());
        EXPECT_FALSE(GenelTan1->isModalOpen());
        EXPECT_EQ(userPane(), "");
    }
}

// The idle lock's exit button over an order window with a new, unsaved bill: the bill goes
// before the program does, so its table is not left taken.
TEST_F(Login, ExitButtonDiscardsTheUnsavedBill)
{
    // Table M1 with Durum 0 before the bill.
    terminal.testDb().exec(QStringLiteral("INSERT INTO MasaTanim (Id, Masa, Salon, Durum) VALUES (1, 'M1', 'Salon', 0);"));
    // Opening a new bill for M1 gives it a document number above zero.
    ASSERT_TRUE(SiparisForm1->newTableBill(QStringLiteral("M1")));
    const qint64 bill = SiparisForm1->currentDocNo();
    ASSERT_GT(bill, 0);
    auto login = onModal<TLogin1>([](TLogin1& f) {
        QTest::mouseClick(child<QToolButton>(&f, "RzBmpButton1"), Qt::LeftButton);
    });
    EXPECT_EQ(runProgramLoop([] { Login1->showModal(); }), 0);
    // After the exit, no Stokisl rows remain and M1's Durum is back to 0.
    EXPECT_EQ(test::scalar(terminal.db(), QStringLiteral("SELECT COUNT(*) FROM Stokisl")).toInt(), 0);
    EXPECT_EQ(test::scalar(terminal.db(), QStringLiteral("SELECT Durum FROM MasaTanim WHERE Id=1")).toInt(), 0);
    SiparisForm1->hide();
}

} // namespace

// The exit button of the login that the start-up shows ends the program there: no question,
// and the start-up's own wait for the login ends with it.
TEST(LoginAtStartUp, ExitButtonEndsTheProgram)
{
    // Has no fixture, so it makes its own doubles and a terminal without the waiter rows.
    testsupport::ScriptedDialogs dialogs;
    test::FakeLauncher launcher;
    test::TestTerminal terminal;
    auto login = onModal<TLogin1>([](TLogin1& f) {
        QTest::mouseClick(child<QToolButton>(&f, "RzBmpButton1"), Qt::LeftButton);
    });
    // startUp shows the login itself. The program loop must end with 0 and the login must have run
    // exactly once.
    EXPECT_EQ(runProgramLoop([&] { terminal.startUp(); }), 0);
    EXPECT_EQ(login.runs(), 1);
    EXPECT_FALSE(Login1->isModalOpen());
    EXPECT_EQ(userPane(), "");
}
