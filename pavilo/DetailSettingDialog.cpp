/*
 * Runs the model step: the model list is filled from ModelTable and starts on its second entry,
 * picking a model copies its name into Printer Name, and Next opens the port dialog, whose outcome
 * decides whether this dialog ends. Back ends it with Cancel; Next after a port dialog that was
 * not cancelled, Exit and Escape all end it with OK. A right-click menu stands in for the system
 * menu, and the constructor records the dialog in CurrentDetailDialog.
 */
#include "pavilo/DetailSettingDialog.h"

#include "pavilo/AboutDialog.h"
#include "pavilo/Pavilo.h"
#include "pavilo/SelectPortDialog.h"
#include "platform/ui/ErrorGuard.h"
#include "ui_DetailSettingDialog.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace pavilo {

namespace {

const QString kAboutItem = QStringLiteral("关于 PAVI(&A)...");
const QString kCompleted = QStringLiteral("Completed!");

} // namespace

DetailSettingDialog::DetailSettingDialog(QWidget* parent)
    : platform::DialogForm(parent), ui(new Ui::DetailSettingDialog), SystemMenu(new QMenu(this))
{
    ui->setupUi(this);
    applyTemplate(this, 364, 239);

    // The system menu's own item, then a separator and the About item.
    QAction* close = SystemMenu->addAction(QStringLiteral("&Close"));
    // OnSysCommand reads this number back from the triggered action.
    close->setData(SC_CLOSE);
    if (!kAboutItem.isEmpty()) {
        SystemMenu->addSeparator();
        QAction* about = SystemMenu->addAction(kAboutItem);
        about->setData(IDM_ABOUTBOX);
    }
    platform::connectGuarded(SystemMenu, &QMenu::triggered, this,
                             [this](QAction* a) { OnSysCommand(a->data().toInt()); });

    ui->ModelList->clear();
    for (const Model& m : ModelTable())
        ui->ModelList->addItem(m.displayName);
    // Index 1 is the model InitialPrinterName returns, so the list and the Printer Name box agree
    // at start.
    ui->ModelList->setCurrentIndex(1);
    ui->DefaultPrinter->setChecked(true);
    ui->PrinterName->setText(InitialPrinterName());

    // The serial-port group stays hidden; its port stays on LPT1.
    ui->SerialPort->addItems({"LPT1", "COM1", "COM2", "COM3", "COM4"});
    ui->BaudRate->addItems({"9600", "19200", "38400", "57600", "115200"});
    ui->DataBits->addItems({"8", "7"});
    ui->StopBits->addItems({"1", "2"});
    ui->Parity->addItems({"None", "Odd", "Even"});
    ui->FlowControl->addItems({"Hardware", "Xon/Xoff", "None"});

    // Connected after the first selection, so that it does not count as the user's choice.
    platform::connectGuarded(ui->ModelList, &QComboBox::activated, this,
                             &DetailSettingDialog::OnModelChange);
    platform::connectGuarded(ui->BackButton, &QPushButton::clicked, this, &DetailSettingDialog::OnBack);
    platform::connectGuarded(ui->NextButton, &QPushButton::clicked, this, &DetailSettingDialog::OnNext);
    platform::connectGuarded(ui->ExitButton, &QPushButton::clicked, this,
                             [this] { giveCancelCommand(); });

    CurrentDetailDialog = this;
    ui->ModelList->setFocus();
}

DetailSettingDialog::~DetailSettingDialog()
{
    delete ui;
}

void DetailSettingDialog::cancelCommand()
{
    // InstallerApp returns to the system dialog only on Cancel, so reporting OK here makes closing
    // end the chain.
    setModalResult(platform::ModalResult::Ok);
}

void DetailSettingDialog::contextMenuEvent(QContextMenuEvent* event)
{
    SystemMenu->popup(event->globalPos());
}

void DetailSettingDialog::OnSysCommand(int id)
{
    // The low four bits are masked off before comparing, so 0xF061 still counts as SC_CLOSE and
    // 0x0010 through 0x001F all count as About.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        // The About box runs modally on the stack and is gone when it returns.
        AboutDialog about(this);
        about.showModal();
    } else if ((id & 0xFFF0) == SC_CLOSE) {
        close();
    }
}

void DetailSettingDialog::OnModelChange(int row)
{
    // Guards against -1 from an empty list and against rows beyond the table.
    if (row < 0 || row >= ModelTable().size())
        return;
    ui->PrinterName->setText(ModelTable().at(row).displayName);
}

void DetailSettingDialog::OnBack()
{
    // Cancel sends InstallerApp back to the system dialog, which detects the system again.
    setModalResult(platform::ModalResult::Cancel);
}

void DetailSettingDialog::OnNext()
{
    SelectPortDialog port(this);
    // CurrentPortDialog points at a stack object; the QPointer turns empty once that dialog is
    // destroyed at the end of this method.
    CurrentPortDialog = &port;
    // A cancelled port dialog leaves this dialog open for another try.
    if (port.showModal() == platform::ModalResult::Cancel)
        return;
    ChosenPort = port.PortName;
    // Only a finished installation is announced.
    if (port.installed() && OsType >= 3 && OsType <= 9)
        messageBox(kCompleted);
    // OK ends the dialog chain, and with it the run.
    setModalResult(platform::ModalResult::Ok);
}

} // namespace pavilo
