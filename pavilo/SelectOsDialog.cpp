/*
 * Shows a dialog whose radio buttons are set from the OS detection each time it appears, with OK
 * and Cancel buttons and two buttons that launch a driver installer found under the print system's
 * current directory. Radio buttons are looked up by object name, so radio() and checkedRadioId()
 * work only while the form names them "Radio<id>". Both installer launches go through
 * PrintSystem::shellExecute.
 */
#include "pavilo/SelectOsDialog.h"

#include "pavilo/OsDetect.h"
#include "pavilo/Pavilo.h"
#include "platform/spooler/PrintSystem.h"
#include "platform/ui/ErrorGuard.h"
#include "ui_SelectOsDialog.h"

#include <QRadioButton>

namespace pavilo {

SelectOsDialog::SelectOsDialog(QWidget* parent)
    : platform::DialogForm(parent), ui(new Ui::SelectOsDialog)
{
    ui->setupUi(this);
    applyTemplate(this, 251, 190);
    using platform::connectGuarded;
    connectGuarded(ui->Button1009, &QPushButton::clicked, this, [this] { giveOkCommand(); });
    connectGuarded(ui->Button1010, &QPushButton::clicked, this, [this] { giveCancelCommand(); });
    connectGuarded(ui->Button1022, &QPushButton::clicked, this, &SelectOsDialog::OnUsbDriver);
    connectGuarded(ui->Button1023, &QPushButton::clicked, this, &SelectOsDialog::OnButton5);
}

SelectOsDialog::~SelectOsDialog()
{
    delete ui;
}

QRadioButton* SelectOsDialog::radio(int id) const
{
    // For example, id 1003 looks up the child named "Radio1003"; the result is nullptr when no
    // child has that name.
    return findChild<QRadioButton*>(QStringLiteral("Radio%1").arg(id));
}

int SelectOsDialog::checkedRadioId() const
{
    // The ids are tried in this order, so if more than one button were checked, the earliest id in
    // the list would be returned.
    for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1011, 1020})
        if (radio(id)->isChecked())
            return id;
    return 0;
}

void SelectOsDialog::onShow()
{
    DetectOsType();
    // When radio() finds no button for the detected type, nothing is changed and any earlier check
    // stays.
    if (QRadioButton* r = radio(radioIdFor(OsType)))
        r->setChecked(true);
    // With OK focused, Enter or Space triggers giveOkCommand.
    ui->Button1009->setFocus();
}

void SelectOsDialog::OnUsbDriver()
{
    platform::PrintSystem& system = platform::PrintSystem::instance();
    QString file = system.getCurrentDirectory() + u'\\';
    // For example, a current directory "C:\App" on a 64-bit check gives "C:\App\USB
    // Driver\x64\dpinstx64.exe".
    file += IsWow64() ? QStringLiteral("USB Driver\\x64\\dpinstx64.exe")
                      : QStringLiteral("USB Driver\\x86\\dpinstx86.exe");
    // Not waited for, and a missing installer is not reported.
    system.shellExecute(QStringLiteral("open"), file);
}

void SelectOsDialog::OnButton5()
{
    platform::PrintSystem& system = platform::PrintSystem::instance();
    system.shellExecute(QStringLiteral("open"),
                        system.getCurrentDirectory() + QStringLiteral("\\USBdriver\\x86\\dpinst.exe"));
}

} // namespace pavilo
