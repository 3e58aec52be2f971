#pragma once
// The third dialog: the spooler's ports, a new port through a port monitor, the selected
// port's configuration, and Install, which runs the installation on the selected port.
#include "platform/ui/DialogForm.h"

#include <QString>

namespace pavilo {

namespace Ui {
class SelectPortDialog;
}

class SelectPortDialog : public platform::DialogForm {
    Q_OBJECT
public:
    // The list shows at most this many ports.
    static constexpr int MaxPorts = 256;

    explicit SelectPortDialog(QWidget* parent = nullptr);
    ~SelectPortDialog() override;

    Ui::SelectPortDialog* ui;
    // The port Install chose; empty until then.
    QString PortName;

    // Fills the list from the spooler and preselects the likely port.
    void FillPortList();
    void OnCreatePort();
    void OnConfigurePort();
    void OnInstall();

    // The first selected row, or -1.
    int firstSelectedRow() const;
    // Whether Install ran and the installation succeeded.
    bool installed() const { return installed_; }
    // The progress bar, shown at once (the installation does not let events through).
    void setProgress(int value);

    // The preselected row of a port list: LPT1, else COM1, else FILE; -1 for none.
    static int preselectedRow(const QStringList& portNames);

protected:
    // Enter with no button focused installs, as the dialog's default action.
    void okCommand() override;

private:
    bool installed_ = false;
};

} // namespace pavilo
