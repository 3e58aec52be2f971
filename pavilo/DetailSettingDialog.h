#pragma once
// The second dialog: the printer model and whether the new printer becomes the default one.
// The installation itself is its operation, run from the port dialog's Install.
#include "pavilo/ModelTable.h"
#include "platform/ui/DialogForm.h"

class QMenu;

namespace pavilo {

namespace Ui {
class DetailSettingDialog;
}

class DetailSettingDialog : public platform::DialogForm {
    Q_OBJECT
public:
    // System commands: the About item's identifier, and closing.
    static constexpr int IDM_ABOUTBOX = 0x0010;
    static constexpr int SC_CLOSE = 0xF060;

    explicit DetailSettingDialog(QWidget* parent = nullptr);
    ~DetailSettingDialog() override;

    Ui::DetailSettingDialog* ui;
    // Linux windows have no system menu; this menu stands in for it and opens on the dialog's
    // context menu. Its actions carry their system command as data.
    QMenu* SystemMenu;

    void OnSysCommand(int id);
    void OnModelChange(int row);
    void OnNext();
    void OnBack();

    // Copies the selected model's driver files, registers the driver, creates the printer on
    // the port of CurrentPortDialog and, when asked, makes it the default printer, showing the
    // progress on the port dialog. A failed step is reported and ends the installation; true
    // when the files, the driver and the printer are all in place.
    bool InstallDriver(Environment env);
    bool InstallDriverX86() { return InstallDriver(Environment::X86); }
    bool InstallDriverX64() { return InstallDriver(Environment::X64); }

protected:
    // Escape, the close box and Exit end this dialog with OK, which ends the program.
    void cancelCommand() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace pavilo
