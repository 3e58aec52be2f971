/*
 * Lists the spooler's port monitors in a one-column table and, on New Port, asks the print system
 * to add a port through the selected monitor. The list is filled once, in the constructor; when
 * the monitors cannot be read the user is told (at most once per run) and the list stays empty.
 * Close ends the dialog as a cancel.
 */
#include "pavilo/CreatePortDialog.h"

#include "pavilo/Pavilo.h"
#include "platform/spooler/PrintSystem.h"
#include "platform/ui/ErrorGuard.h"
#include "ui_CreatePortDialog.h"


namespace pavilo {

CreatePortDialog::CreatePortDialog(QWidget* parent)
    : platform::DialogForm(parent), ui(new Ui::CreatePortDialog)
{
    ui->setupUi(this);
    applyTemplate(this, 254, 133);
    platform::PrintSystem& system = platform::PrintSystem::instance();
    const std::optional<QStringList> monitors = system.enumMonitors();
    if (!monitors)
        sayIfStateUnreadable();

    QTableWidget* list = ui->MonitorList;
    setListStyles(list);
    list->setColumnWidth(0, 340);
    if (monitors)
        for (const QString& name : *monitors) {
            // Empty monitor names get no row.
            if (name.isEmpty())
                continue;
            const int row = list->rowCount();
            list->insertRow(row);
            list->setItem(row, 0, new QTableWidgetItem(name));
            // Each listed name also goes to the debug output, ended by a newline.
            system.outputDebugString(name + u'\n');
        }
    // The first monitor starts selected so New Port works without a click; an empty list selects
    // nothing.
    if (list->rowCount() > 0)
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);

    platform::connectGuarded(ui->NewPortButton, &QPushButton::clicked, this, &CreatePortDialog::OnNewPort);
    platform::connectGuarded(ui->CloseButton, &QPushButton::clicked, this,
                             [this] { giveCancelCommand(); });
    list->setFocus();
}

CreatePortDialog::~CreatePortDialog()
{
    delete ui;
}

void CreatePortDialog::OnNewPort()
{
    const int row = firstSelectedRow(ui->MonitorList);
    // With no selected row, New Port does nothing.
    if (row < 0)
        return;
    platform::PrintSystem::instance().addPort(this, ui->MonitorList->item(row, 0)->text());
}

} // namespace pavilo
