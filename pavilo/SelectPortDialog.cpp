/*
 * Lists the spooler's ports in a two-column table of name and description, preselects LPT1, then
 * COM1, then FILE, and lets the user create a port, configure the selected one, or install on it.
 * Install stores the chosen name in PortName, asks the current detail dialog, if any, to install
 * the x64 or x86 driver, keeps the outcome for installed(), and then closes the dialog with Ok.
 * Creating a port opens CreatePortDialog modally and then rebuilds the list from the spooler.
 * Enter reaches the same Install path through okCommand.
 */
#include "pavilo/SelectPortDialog.h"

#include "pavilo/CreatePortDialog.h"
#include "pavilo/DetailSettingDialog.h"
#include "pavilo/OsDetect.h"
#include "pavilo/Pavilo.h"
#include "platform/spooler/PrintSystem.h"
#include "platform/ui/ErrorGuard.h"
#include "ui_SelectPortDialog.h"


namespace pavilo {

namespace {

const QString kSelectPort = QStringLiteral("Please select a port.");

} // namespace

SelectPortDialog::SelectPortDialog(QWidget* parent)
    : platform::DialogForm(parent), ui(new Ui::SelectPortDialog)
{
    ui->setupUi(this);
    applyTemplate(this, 320, 214);
    QTableWidget* list = ui->PortList;
    setListStyles(list);
    list->setColumnWidth(0, 150);
    list->setColumnWidth(1, 280);

    using platform::connectGuarded;
    connectGuarded(ui->CreatePortButton, &QPushButton::clicked, this, &SelectPortDialog::OnCreatePort);
    connectGuarded(ui->ConfigurePortButton, &QPushButton::clicked, this,
                   &SelectPortDialog::OnConfigurePort);
    connectGuarded(ui->InstallButton, &QPushButton::clicked, this, &SelectPortDialog::OnInstall);
    connectGuarded(ui->BackButton, &QPushButton::clicked, this, [this] { giveCancelCommand(); });
    connectGuarded(ui->CancelButton, &QPushButton::clicked, this, [this] { giveCancelCommand(); });

    // The spooler is read here, once at construction; afterwards only creating a port refills the
    // list.
    FillPortList();
    ui->ProgressBar->setRange(0, 100);
    ui->ProgressBar->setValue(0);
    list->setFocus();
}

SelectPortDialog::~SelectPortDialog()
{
    delete ui;
}

int SelectPortDialog::preselectedRow(const QStringList& portNames)
{
    // The whole name before the colon counts, so COM10: is not COM1:, and the first port of a
    // kind is the one taken; any row may be, the first one included.
    int lpt1 = -1;
    int com1 = -1;
    int file = -1;
    for (int i = 0; i < portNames.size(); ++i) {
        // A name with no colon is compared whole, so "LPT1" matches as well as "LPT1:".
        const QString name = portNames.at(i).section(u':', 0, 0);
        if (name == u"LPT1" && lpt1 < 0)
            lpt1 = i;
        else if (name == u"COM1" && com1 < 0)
            com1 = i;
        else if (name == u"FILE" && file < 0)
            file = i;
    }
    // The kinds are ranked, not ordered by position: {"COM1:", "FILE:", "LPT1:"} gives 2, because
    // LPT1 outranks the earlier COM1.
    if (lpt1 >= 0)
        return lpt1;
    if (com1 >= 0)
        return com1;
    return file;
}

void SelectPortDialog::FillPortList()
{
    QTableWidget* list = ui->PortList;
    list->setRowCount(0);
    platform::PrintSystem& system = platform::PrintSystem::instance();
    const std::optional<QList<platform::PortInfo2>> ports = system.enumPorts();
    // When the port list cannot be read, the table stays empty and nothing is preselected.
    if (!ports) {
        sayIfStateUnreadable();
        return;
    }
    QStringList names;
    // Ports past MaxPorts are skipped, and names holds only the listed rows, so the preselection
    // can only land on a visible row.
    for (int i = 0; i < ports->size() && i < MaxPorts; ++i) {
        const platform::PortInfo2& port = ports->at(i);
        list->insertRow(i);
        list->setItem(i, 0, new QTableWidgetItem(port.name));
        list->setItem(i, 1, new QTableWidgetItem(port.description));
        system.outputDebugString(port.name + u'\n');
        names += port.name;
    }
    // Selected, without becoming the current (focused) row.
    list->clearSelection();
    const int row = preselectedRow(names);
    // A result of -1 leaves no row selected.
    if (row >= 0)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int SelectPortDialog::firstSelectedRow() const
{
    return pavilo::firstSelectedRow(ui->PortList);
}

void SelectPortDialog::setProgress(int value)
{
    ui->ProgressBar->setValue(value);
    // repaint() draws immediately instead of scheduling an update through the event loop.
    ui->ProgressBar->repaint();
}

void SelectPortDialog::OnCreatePort()
{
    {
        // The inner scope destroys the create dialog before the list is rebuilt.
        CreatePortDialog create(this);
        create.showModal();
    }
    // The list is rebuilt so that a port added through the port monitor appears.
    ui->PortList->setRowCount(0);
    setListStyles(ui->PortList);
    FillPortList();
}

void SelectPortDialog::OnConfigurePort()
{
    const int row = firstSelectedRow();
    if (row < 0)
        return;
    // With no row selected, nothing is configured.
    platform::PrintSystem::instance().configurePort(this, ui->PortList->item(row, 0)->text());
}

void SelectPortDialog::OnInstall()
{
    const int row = firstSelectedRow();
    // An installation needs a port: without one the printer could not be created.
    if (row < 0) {
        messageBox(kSelectPort);
        ui->PortList->setFocus();
        return;
    }
    PortName = ui->PortList->item(row, 0)->text();
    const bool x64 = IsWow64();
    // Reset first so a result from an earlier Install is not carried over; it stays false when no
    // detail dialog is current.
    installed_ = false;
    if (DetailSettingDialog* detail = CurrentDetailDialog.data())
        installed_ = x64 ? detail->InstallDriverX64() : detail->InstallDriverX86();
    // The dialog closes with Ok even when the installation failed, so callers must check
    // installed().
    setModalResult(platform::ModalResult::Ok);
}

void SelectPortDialog::okCommand()
{
    OnInstall();
}

} // namespace pavilo
