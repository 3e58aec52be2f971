/*
 * The About box, a DialogForm whose designer controls sit behind ui, which the destructor deletes.
 */
#pragma once
// The About box.
#include "platform/ui/DialogForm.h"

namespace pavilo {

namespace Ui {
class AboutDialog;
}

class AboutDialog : public platform::DialogForm {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    Ui::AboutDialog* ui;
};

} // namespace pavilo
