// The chain of dialogs: what each button, key and close box leads to, the detail dialog's
// defaults on every pass, the About box, and the USB driver installer.
#include "PaviloFixture.h"

#include <QComboBox>
#include <QMenu>
#include <QRadioButton>

namespace pavilotest {
namespace {

using OsAction = std::function<void(pavilo::SelectOsDialog&)>;
using DetailAction = std::function<void(pavilo::DetailSettingDialog&)>;
using PortAction = std::function<void(pavilo::SelectPortDialog&)>;

template <class D>
std::function<void(D&)> key(Qt::Key k)
{
    // Presses k on the widget holding focus, or on the dialog itself when nothing has focus, as a
    // user's key press would.
    return [k](D& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, k); };
}

template <class D>
std::function<void(D&)> closeBox()
{
    // close() sends the same close event as the window's close box.
    return [](D& d) { d.close(); };
}

// A driver that records the dialog's showing and acts on it with the next action of the list.
template <class D>
std::function<void(D&)> playing(const char* name, const QList<std::function<void(D&)>>& actions,
                                QStringList& seen)
{
    // The index is shared through a pointer because the returned function may be copied, and every
    // copy must advance the same position.
    auto next = std::make_shared<int>(0);
    // actions and seen are captured by reference, so both must outlive every showing of the
    // dialog.
    return [name, next, &actions, &seen](D& d) {
        seen += QString::fromLatin1(name);
        if (*next < actions.size()) {
            actions.at((*next)++)(d);
        } else {
            // A showing beyond the list fails the test, and abortModal then ends the dialog
            // because no action is left to close it.
            ADD_FAILURE() << name << " shown once more than expected";
            d.abortModal();
        }
    };
}

// One path through the dialogs: the action for each showing of each dialog, the names expected in
// seen, and whether a printer and the port LPT1: must result.
struct ChainCase {
    const char* name;
    QList<OsAction> os;          // one per showing, in order
    QList<DetailAction> detail;
    QList<PortAction> port;
    const char* seen;            // the dialogs shown, in order
    bool installed;
};

TEST_F(PaviloTest, EachCommandLeadsWhereItShould)
{
    // Button1009 is the Install Printer Driver button that opens the detail dialog; Button1010
    // ends the chain, as the "system: Exit" row expects.
    const OsAction next = [](pavilo::SelectOsDialog& d) { click(d.ui->Button1009); };
    const OsAction exit = [](pavilo::SelectOsDialog& d) { click(d.ui->Button1010); };
    const DetailAction toPorts = [](pavilo::DetailSettingDialog& d) { click(d.ui->NextButton); };
    const DetailAction exitDetail = [](pavilo::DetailSettingDialog& d) { click(d.ui->ExitButton); };
    // Next, and once the port dialog has ended without installing, Exit.
    const DetailAction portsThenExit = [](pavilo::DetailSettingDialog& d) {
        click(d.ui->NextButton);
        EXPECT_TRUE(d.isModalOpen());
        click(d.ui->ExitButton);
    };
    // Two Next clicks show the port dialog twice, and the second showing checks that nothing
    // carried over from the first.
    const DetailAction portsTwiceThenExit = [](pavilo::DetailSettingDialog& d) {
        click(d.ui->NextButton);
        click(d.ui->NextButton);
        click(d.ui->ExitButton);
    };
    // Each row's seen holds one name per showing; e.g. "os detail os" means Back reopened the
    // system dialog, which then used its second action, exit.
    const ChainCase cases[] = {
        {"system: Exit", {exit}, {}, {}, "os", false},
        {"system: Escape", {key<pavilo::SelectOsDialog>(Qt::Key_Escape)}, {}, {}, "os", false},
        {"system: close box", {closeBox<pavilo::SelectOsDialog>()}, {}, {}, "os", false},
        {"system: Enter on the focused Install Printer Driver",
         {key<pavilo::SelectOsDialog>(Qt::Key_Return)}, {exitDetail}, {}, "os detail", false},
        {"system: OK command from a radio button",
         {[](pavilo::SelectOsDialog& d) {
             // Focus is moved to radio 1003 first, so Return is pressed on a radio button rather
             // than on the focused Next button.
             d.radio(1003)->setFocus();
             QTest::keyClick(d.radio(1003), Qt::Key_Return);
         }},
         {exitDetail}, {}, "os detail", false},
        {"detail: Back returns to the system dialog", {next, exit},
         {[](pavilo::DetailSettingDialog& d) { click(d.ui->BackButton); }}, {}, "os detail os", false},
        {"detail: Escape ends the program", {next}, {key<pavilo::DetailSettingDialog>(Qt::Key_Escape)},
         {}, "os detail", false},
        {"detail: close box ends the program", {next}, {closeBox<pavilo::DetailSettingDialog>()}, {},
         "os detail", false},
        {"detail: OK command from the model list ends the program", {next},
         {key<pavilo::DetailSettingDialog>(Qt::Key_Return)}, {}, "os detail", false},
        {"detail: the system menu's Close ends the program", {next},
         {[](pavilo::DetailSettingDialog& d) { d.OnSysCommand(pavilo::DetailSettingDialog::SC_CLOSE); }},
         {}, "os detail", false},
        {"port: Back stays in the detail dialog", {next}, {portsThenExit},
         {[](pavilo::SelectPortDialog& d) { click(d.ui->BackButton); }}, "os detail port", false},
        {"port: Cancel", {next}, {portsThenExit},
         {[](pavilo::SelectPortDialog& d) { click(d.ui->CancelButton); }}, "os detail port", false},
        {"port: Escape", {next}, {portsThenExit}, {key<pavilo::SelectPortDialog>(Qt::Key_Escape)},
         "os detail port", false},
        {"port: close box", {next}, {portsThenExit}, {closeBox<pavilo::SelectPortDialog>()},
         "os detail port", false},
        {"port: a second Next opens a fresh port dialog", {next}, {portsTwiceThenExit},
         {key<pavilo::SelectPortDialog>(Qt::Key_Escape),
          [](pavilo::SelectPortDialog& d) {
              // A fresh dialog has no port name and an empty progress bar, even though the first
              // was ended with Escape.
              EXPECT_TRUE(d.PortName.isEmpty());
              EXPECT_EQ(d.ui->ProgressBar->value(), 0);
              click(d.ui->CancelButton);
          }},
         "os detail port port", false},
        {"port: Install", {next}, {toPorts},
         {[](pavilo::SelectPortDialog& d) { click(d.ui->InstallButton); }}, "os detail port", true},
        {"port: Enter with no button focused installs on the selected port", {next}, {toPorts},
         {key<pavilo::SelectPortDialog>(Qt::Key_Return)}, "os detail port", true},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own PrintSystem in a folder named by the row's index (&c - cases), so
        // a printer installed by one row cannot affect the next.
        sys = std::make_unique<PrintSystem>(work.filePath(QStringLiteral("system-%1").arg(&c - cases)));
        PrintSystem::setInstance(sys.get());
        // Flag 1 takes the 64-bit branch, the same flag that selects the x64 installer in the USB
        // test.
        sys->setWow64(1);
        // The sleeper ignores its argument, so the installation's wait costs no time.
        sys->setSleeper([](int) {});
        // Only the two installing rows expect the completion message, which dialogs.verify() then
        // checks was shown.
        if (c.installed)
            expectMessage("Completed!");
        QStringList seen;
        runChain(playing("os", c.os, seen), playing("detail", c.detail, seen),
                 playing("port", c.port, seen));
        EXPECT_EQ(seen.join(' ').toStdString(), c.seen);
        EXPECT_EQ(sys->printer("TX-K2(Cut) Series").has_value(), c.installed);
        // ChosenPort is a global set by the port dialog; the rows that do not install must find it
        // empty.
        EXPECT_EQ(pavilo::ChosenPort, c.installed ? "LPT1:" : "");
        dialogs.verify();
    }
}

TEST_F(PaviloTest, DetailDialogStartsFromItsDefaultsOnEveryPass)
{
    int passes = 0;
    // Next is clicked twice and Exit on the third showing, so the detail dialog runs exactly
    // twice, each time left through Back.
    runChain(
        [&](pavilo::SelectOsDialog& d) { click(passes < 2 ? d.ui->Button1009 : d.ui->Button1010); },
        [&](pavilo::DetailSettingDialog& d) {
            ++passes;
            // These checks run on both passes, so the first pass's changes (row 2, box unticked)
            // must not carry into the second.
            EXPECT_EQ(d.windowTitle(), "Detail Setting (x86/x64)");
            EXPECT_EQ(d.ui->ModelList->count(), 19);
            // Row 1 is selected by default; one Down moves to row 2 and renames the printer after
            // that row's model.
            EXPECT_EQ(d.ui->ModelList->currentIndex(), 1);
            EXPECT_TRUE(d.ui->DefaultPrinter->isChecked());
            EXPECT_EQ(d.ui->PrinterName->text(), pavilo::InitialPrinterName());
            EXPECT_TRUE(d.ui->PrinterName->isReadOnly());
            EXPECT_FALSE(d.ui->SerialGroup->isVisible());
            EXPECT_EQ(d.ui->SerialPort->currentText(), "LPT1");
            // CurrentDetailDialog points at the open dialog while it runs and is null once the
            // chain has ended.
            EXPECT_EQ(pavilo::CurrentDetailDialog, &d);
            // The user picks a model with the keyboard and unticks the box.
            d.ui->ModelList->setFocus();
            QTest::keyClick(d.ui->ModelList, Qt::Key_Down);
            EXPECT_EQ(d.ui->ModelList->currentIndex(), 2);
            EXPECT_EQ(d.ui->PrinterName->text(), "TX-K3(No Cut) Series");
            tick(d.ui->DefaultPrinter);
            EXPECT_FALSE(d.ui->DefaultPrinter->isChecked());
            click(d.ui->BackButton);
        });
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(pavilo::CurrentDetailDialog.isNull());
}

TEST_F(PaviloTest, AboutBoxOpensFromTheStandInSystemMenu)
{
    int abouts = 0;
    // onModal answers every About box shown; the first is closed with OK and the second with
    // Escape, so both ways out are covered.
    auto about = onModal<pavilo::AboutDialog>([&](pavilo::AboutDialog& d) {
        ++abouts;
        EXPECT_EQ(d.windowTitle(), "关于 PAVI");
        EXPECT_EQ(d.ui->VersionLabel->text(), "PAVI 4.0 版");
        EXPECT_FALSE(d.ui->IconLabel->pixmap().isNull());
        if (abouts == 1)
            click(d.ui->OkButton);
        else
            QTest::keyClick(&d, Qt::Key_Escape);
    });
    runChain([](pavilo::SelectOsDialog& d) { click(d.ui->Button1009); },
             [&](pavilo::DetailSettingDialog& d) {
                 // The system menu holds three actions, with a separator before the About item.
                 const QList<QAction*> items = d.SystemMenu->actions();
                 ASSERT_EQ(items.size(), 3);
                 EXPECT_TRUE(items.at(1)->isSeparator());
                 EXPECT_EQ(items.at(2)->text(), "关于 PAVI(&A)...");
                 items.at(2)->trigger();
                 EXPECT_TRUE(d.isModalOpen());
                 // Any command whose low four bits differ is the same command.
                 d.OnSysCommand(pavilo::DetailSettingDialog::IDM_ABOUTBOX | 0x3);
                 EXPECT_TRUE(d.isModalOpen());
                 click(d.ui->ExitButton);
             });
    EXPECT_EQ(abouts, 2);
}

TEST_F(PaviloTest, UsbDriverButtonStartsTheInstallerForTheSystemEveryTime)
{
    const QString cwd = QDir::currentPath();
    struct Case {
        int flag;
        const char* file;
    };
    // Flag 1 selects the x64 installer and flag 0 the x86 one, both expected under the current
    // folder.
    for (const Case& c : {Case{1, "USB Driver/x64/dpinstx64.exe"}, Case{0, "USB Driver/x86/dpinstx86.exe"}}) {
        SCOPED_TRACE(c.flag);
        sys->setWow64(c.flag);
        const int before = launcher.calls().size();
        runChain([](pavilo::SelectOsDialog& d) {
            click(d.ui->Button1022);
            // Two clicks must give two launches, so the button starts the installer every time,
            // not only once.
            click(d.ui->Button1022);
            EXPECT_TRUE(d.isModalOpen());
            click(d.ui->Button1010);
        });
        // Counting from before keeps the check valid while the launcher's record still holds the
        // calls of earlier passes.
        ASSERT_EQ(launcher.calls().size(), before + 2);
        EXPECT_EQ(launcher.calls().at(before).program, cwd + "/" + c.file);
        EXPECT_EQ(launcher.calls().at(before + 1).program, cwd + "/" + c.file);
    }
    // A missing installer is not reported; the hidden button starts its own.
    launcher.setResult(false);
    runChain([](pavilo::SelectOsDialog& d) {
        click(d.ui->Button1022);
        d.OnButton5();
        click(d.ui->Button1010);
    });
    // The last recorded call is OnButton5's, since it ran after the Button1022 click; an empty
    // dialogs.seen() confirms that neither failed start showed a message.
    EXPECT_EQ(launcher.calls().last().program, cwd + "/USBdriver/x86/dpinst.exe");
    EXPECT_EQ(dialogs.seen(), QStringList());
}

TEST_F(PaviloTest, FirstDialogShowsItsControls)
{
    runChain([](pavilo::SelectOsDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Select OS (x86/x64)");
        EXPECT_EQ(d.ui->OsGroup->title(), "Select OS");
        // Six radio buttons are visible and three are hidden, along with Button1008 and
        // Button1023.
        for (int id : {1003, 1004, 1011, 1020, 1005, 1006})
            EXPECT_TRUE(d.radio(id)->isVisible()) << id;
        for (int id : {1000, 1001, 1002})
            EXPECT_FALSE(d.radio(id)->isVisible()) << id;
        EXPECT_FALSE(d.ui->Button1008->isVisible());
        EXPECT_FALSE(d.ui->Button1008->isEnabled());
        EXPECT_FALSE(d.ui->Button1023->isVisible());
        EXPECT_EQ(d.ui->Button1009->text(), "Install Printer Driver (&N) >");
        EXPECT_EQ(d.ui->SuitableLabel->text(), pavilo::SuitableLine);
        // Focus starts on Button1009, which is why Return in the "Enter on the focused Install
        // Printer Driver" row opens the detail dialog.
        EXPECT_EQ(d.focusWidget(), d.ui->Button1009);
        click(d.ui->Button1010);
    });
}

} // namespace
} // namespace pavilotest
