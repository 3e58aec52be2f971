#pragma once
// The spooler's port monitors; "New Port..." lets the selected one add a port.
#include "platform/ui/DialogForm.h"

namespace pavilo {

namespace Ui {
class CreatePortDialog;
}

class CreatePortDialog : public platform::DialogForm {
    Q_OBJECT
public:
    explicit CreatePortDialog(QWidget* parent = nullptr);
    ~CreatePortDialog() override;

    Ui::CreatePortDialog* ui;

    void OnNewPort();
};

} // namespace pavilo
