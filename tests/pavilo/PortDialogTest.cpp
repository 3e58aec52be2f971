// The port dialog: its list and preselection, Install without a port, configuring a port and
// creating one through a port monitor.
#include "PaviloFixture.h"
#include "platform/spooler/PortMonitorDialog.h"

#include <QHeaderView>
#include <QSlider>

namespace pavilotest {
namespace {

using platform::PortInfo2;

// Gives each name a PortInfo2 with "Local Port" in both remaining fields, the text the list's Type
// column shows.
QList<PortInfo2> localPorts(const QStringList& names)
{
    QList<PortInfo2> ports;
    for (const QString& n : names)
        ports += PortInfo2{n, "Local Port", "Local Port"};
    return ports;
}

// Reads column 0 of every row, top to bottom, so the result compares directly with the port list
// the emulated system was given.
QStringList listed(const pavilo::SelectPortDialog& d)
{
    QStringList names;
    for (int r = 0; r < d.ui->PortList->rowCount(); ++r)
        names += d.ui->PortList->item(r, 0)->text();
    return names;
}

// The cases show the rule: the first exact, case-sensitive match of "LPT1:", else "COM1:", else
// "FILE:". So "COM10:" does not count as COM1 (row 2 in the third case), "lpt1:" and "COM2:" are
// passed over, a second "LPT1:" loses to the first, and a list with none of the three, or no ports
// at all, gives -1.
TEST(PortPreselection, LptThenComThenFileByWholeName)
{
    struct Case {
        QStringList ports;
        int row;
    };
    const Case cases[] = {
        {{"LPT1:", "LPT2:", "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:", "FILE:"}, 0},
        {{"COM1:", "COM10:"}, 0},
        {{"COM10:", "COM12:", "COM1:"}, 2},
        {{"COM1:", "LPT1:"}, 1},
        {{"LPT10:", "FILE:"}, 1},
        {{"FILE:"}, 0},
        {{"lpt1:", "COM2:", "COM1:"}, 2},
        {{"IP_10.0.0.5", "COM2:", "LPT1:", "LPT1:"}, 2},
        {{"COM2:", "USB001"}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ports.join(' ').toStdString());
        EXPECT_EQ(pavilo::SelectPortDialog::preselectedRow(c.ports), c.row);
    }
}

TEST_F(PaviloTest, PortDialogListsTheSpoolersPorts)
{
    QStringList many;
    // 300 ports ahead of "LPT1:", so the list's limit of 256 rows cuts LPT1 off and nothing is
    // preselected.
    for (int i = 1; i <= 300; ++i)
        many += QStringLiteral("PORT%1:").arg(i);
    many += "LPT1:";
    struct Case {
        QStringList ports;
        bool enumFails;
        int rows;
        int selected;
    };
    const Case cases[] = {
        {{"COM1:", "LPT1:", "FILE:"}, false, 3, 1},
        {many, false, 256, -1},
        {{"COM1:"}, true, 0, -1},
        {{}, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        sys->setPorts(localPorts(c.ports));
        // A nonzero code makes EnumPorts fail, which leaves the list empty; 0 clears a fault set
        // for an earlier case.
        sys->setFault("EnumPorts", c.enumFails ? 5 : 0);
        pavilo::SelectPortDialog d;
        EXPECT_EQ(d.ui->PortList->rowCount(), c.rows);
        EXPECT_EQ(listed(d), c.ports.mid(0, c.rows));
        EXPECT_EQ(d.firstSelectedRow(), c.selected);
        if (c.rows)
            EXPECT_EQ(d.ui->PortList->item(0, 1)->text(), "Local Port");
        // The dialog writes one debug line per listed row, so this count tracks the rows, 256 in
        // the long case.
        EXPECT_EQ(journalCount("OutputDebugString"), c.rows);
        // A fresh system in a folder of its own, system0, system1 and so on, so the next case
        // starts with an empty journal and no fault.
        sys = std::make_unique<PrintSystem>(work.filePath(QStringLiteral("system%1").arg(&c - cases)));
        PrintSystem::setInstance(sys.get());
    }
}

TEST_F(PaviloTest, PortDialogShowsItsControls)
{
    runChain([](pavilo::SelectOsDialog& d) { click(d.ui->Button1009); },
             [](pavilo::DetailSettingDialog& d) {
                 // Next opens the port dialog and returns once the handler below has closed it
                 // with Cancel, so the following Exit ends the run.
                 click(d.ui->NextButton);
                 click(d.ui->ExitButton);
             },
             [](pavilo::SelectPortDialog& d) {
                 EXPECT_EQ(d.windowTitle(), "Select Port (x86/x64)");
                 EXPECT_EQ(d.ui->Line1->text(), "Specify Port ");
                 EXPECT_EQ(d.ui->Line3->text(),
                           "Specify the port that you are using.If you are connecting using TCP/IP or ");
                 EXPECT_EQ(d.ui->Line4->text(), "another port type not listed below,creat a new port.");
                 QHeaderView* header = d.ui->PortList->horizontalHeader();
                 EXPECT_EQ(d.ui->PortList->horizontalHeaderItem(0)->text(), "Port");
                 EXPECT_EQ(d.ui->PortList->horizontalHeaderItem(1)->text(), "Type");
                 EXPECT_EQ(header->sectionSize(0), 150);
                 EXPECT_EQ(header->sectionSize(1), 280);
                 EXPECT_EQ(d.ui->PortList->selectionMode(), QAbstractItemView::SingleSelection);
                 EXPECT_EQ(d.ui->ProgressBar->minimum(), 0);
                 EXPECT_EQ(d.ui->ProgressBar->maximum(), 100);
                 EXPECT_EQ(d.ui->ProgressBar->value(), 0);
                 EXPECT_FALSE(d.ui->Slider1007->isVisible());
                 EXPECT_EQ(d.focusWidget(), d.ui->PortList);
                 EXPECT_EQ(pavilo::CurrentPortDialog, &d);
                 // In the demo's port list row 0 is the preselected one.
                 EXPECT_EQ(d.firstSelectedRow(), 0);
                 click(d.ui->CancelButton);
             });
}

TEST_F(PaviloTest, InstallNeedsASelectedPort)
{
    // Queued in order: the two attempts with nothing selected, by button and by Return, each ask
    // once, then the install on row 7 completes.
    expectMessage("Please select a port.");
    expectMessage("Please select a port.");
    expectMessage("Completed!");
    install({}, [](pavilo::SelectPortDialog& d) {
        // The user takes the selection away.
        const QRect r = d.ui->PortList->visualItemRect(d.ui->PortList->item(0, 0));
        // Ctrl-click on the selected row clears the single selection.
        QTest::mouseClick(d.ui->PortList->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
        ASSERT_EQ(d.firstSelectedRow(), -1);
        click(d.ui->InstallButton);
        EXPECT_TRUE(d.isModalOpen());
        QTest::keyClick(d.ui->PortList, Qt::Key_Return);
        EXPECT_TRUE(d.isModalOpen());
        EXPECT_EQ(d.PortName, "");
        // After this handler returns, install() clicks Install again, now on row 7, which the
        // final check shows is FILE:.
        clickRow(d.ui->PortList, 7);
    });
    dialogs.verify();
    EXPECT_EQ(sys->printer("TX-K2(Cut) Series")->portName, "FILE:");
    // Only the successful install reaches the driver folder lookup, so the two refusals leave no
    // trace of it.
    EXPECT_EQ(journalCount("GetPrinterDriverDirectory"), 1);
}

TEST_F(PaviloTest, NoPortToChooseInstallsNothing)
{
    sys->setPorts({});
    expectMessage("Please select a port.");
    runChain([](pavilo::SelectOsDialog& d) { click(d.ui->Button1009); },
             [](pavilo::DetailSettingDialog& d) {
                 click(d.ui->NextButton);
                 click(d.ui->ExitButton);
             },
             [](pavilo::SelectPortDialog& d) {
                 click(d.ui->InstallButton);
                 // With no port Install only asks for one; Back then returns to the detail dialog,
                 // whose Exit ends the run.
                 click(d.ui->BackButton);
             });
    dialogs.verify();
    EXPECT_EQ(journalCount("CopyFile"), 0);
    EXPECT_TRUE(sys->printers().isEmpty());
}

TEST_F(PaviloTest, ConfigurePortOpensTheMonitorsDialogForTheSelectedPort)
{
    int configured = 0;
    auto monitor = onModal<platform::PortMonitorDialog>([&](platform::PortMonitorDialog& m) {
        ++configured;
        EXPECT_EQ(m.kind(), platform::PortMonitorDialog::Kind::Serial);
        m.BaudRate->setCurrentText("115200");
        click(m.OkButton);
    });
    runChain([](pavilo::SelectOsDialog& d) { click(d.ui->Button1009); },
             [](pavilo::DetailSettingDialog& d) {
                 click(d.ui->NextButton);
                 click(d.ui->ExitButton);
             },
             [&](pavilo::SelectPortDialog& d) {
                 // With no row selected, Configure opens nothing, which configured still being 0
                 // confirms.
                 d.ui->PortList->clearSelection();
                 click(d.ui->ConfigurePortButton);
                 EXPECT_EQ(configured, 0);
                 // Row 3 of the demo's list is COM1:, as the journal check below shows, and it
                 // opens the serial form of the monitor dialog.
                 clickRow(d.ui->PortList, 3);
                 click(d.ui->ConfigurePortButton);
                 EXPECT_EQ(d.firstSelectedRow(), 3);
                 // Configuring keeps the selection and does not move the progress bar.
                 EXPECT_EQ(d.ui->ProgressBar->value(), 0);
                 click(d.ui->CancelButton);
             });
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(journalCount("ConfigurePort(\"COM1:\") -> ok"), 1);
    EXPECT_EQ(sys->portSettings("COM1:").value("BaudRate").toInt(), 115200);
}

TEST_F(PaviloTest, CreatePortAddsThroughTheMonitorAndRefillsTheList)
{
    sys->setPorts(localPorts({"COM2:", "FILE:", "COM3:"}));
    int creates = 0;
    auto create = onModal<pavilo::CreatePortDialog>([&](pavilo::CreatePortDialog& c) {
        ++creates;
        EXPECT_EQ(c.windowTitle(), "Create Port");
        EXPECT_EQ(c.ui->MonitorList->horizontalHeaderItem(0)->text(), "Available Port Type");
        EXPECT_EQ(c.ui->MonitorList->horizontalHeader()->sectionSize(0), 340);
        ASSERT_EQ(c.ui->MonitorList->rowCount(), 2);
        EXPECT_EQ(c.ui->MonitorList->item(0, 0)->text(), "Local Port");
        EXPECT_EQ(c.ui->MonitorList->item(1, 0)->text(), "Standard TCP/IP Port");
        EXPECT_TRUE(c.ui->MonitorList->item(0, 0)->isSelected());
        // The first opening is closed by Escape without adding; the second adds LPT1: through the
        // monitor dialog, after which the create dialog stays open until Close.
        if (creates == 1) {
            // Closed without adding.
            QTest::keyClick(c.ui->MonitorList, Qt::Key_Escape);
            return;
        }
        click(c.ui->NewPortButton);
        EXPECT_TRUE(c.isModalOpen());
        click(c.ui->CloseButton);
    });
    auto monitor = onModal<platform::PortMonitorDialog>([](platform::PortMonitorDialog& m) {
        QTest::keyClicks(m.PortName, "LPT1:");
        click(m.OkButton);
    });
    QStringList afterClose, afterAdd;
    int selectedAfterClose = -2, selectedAfterAdd = -2;
    runChain([](pavilo::SelectOsDialog& d) { click(d.ui->Button1009); },
             [](pavilo::DetailSettingDialog& d) {
                 click(d.ui->NextButton);
                 click(d.ui->ExitButton);
             },
             [&](pavilo::SelectPortDialog& d) {
                 // With only COM2:, FILE: and COM3:, FILE: at row 1 is the preselected port.
                 EXPECT_EQ(d.firstSelectedRow(), 1);
                 clickRow(d.ui->PortList, 2);
                 // By keyboard: Tab leaves the list for the first button.
                 d.ui->PortList->setFocus();
                 QTest::keyClick(d.ui->PortList, Qt::Key_Tab);
                 ASSERT_EQ(d.focusWidget(), d.ui->CreatePortButton);
                 // Even after COM3: was chosen, closing the create dialog refills the list and
                 // preselects FILE: again, as selectedAfterClose being 1 shows.
                 QTest::keyClick(d.ui->CreatePortButton, Qt::Key_Return);
                 afterClose = listed(d);
                 selectedAfterClose = d.firstSelectedRow();
                 // This time LPT1: is added; the refill puts it last, at row 3, and preselection
                 // moves to it since LPT1: ranks above FILE:.
                 click(d.ui->CreatePortButton);
                 afterAdd = listed(d);
                 selectedAfterAdd = d.firstSelectedRow();
                 EXPECT_EQ(d.ui->PortList->columnCount(), 2);
                 click(d.ui->BackButton);
             });
    EXPECT_EQ(creates, 2);
    EXPECT_EQ(afterClose, QStringList({"COM2:", "FILE:", "COM3:"}));
    EXPECT_EQ(selectedAfterClose, 1);
    EXPECT_EQ(afterAdd, QStringList({"COM2:", "FILE:", "COM3:", "LPT1:"}));
    EXPECT_EQ(selectedAfterAdd, 3);
    // One EnumPorts when the dialog opens and one after each create dialog closes; EnumMonitors
    // once per create dialog.
    EXPECT_EQ(journalCount("EnumPorts"), 3);
    EXPECT_EQ(journalCount("EnumMonitors"), 2);
    EXPECT_EQ(journalCount("AddPort(\"Local Port\") -> ok, port \"LPT1:\""), 1);
}

} // namespace
} // namespace pavilotest
