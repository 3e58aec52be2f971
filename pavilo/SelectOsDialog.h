#pragma once
// The first dialog: the detected Windows version (shown, never read), the USB virtual serial
// port driver installer, and the way on to the model.
#include "platform/ui/DialogForm.h"

class QRadioButton;

namespace pavilo {

namespace Ui {
class SelectOsDialog;
}

class SelectOsDialog : public platform::DialogForm {
    Q_OBJECT
public:
    explicit SelectOsDialog(QWidget* parent = nullptr);
    ~SelectOsDialog() override;

    Ui::SelectOsDialog* ui;

    // The radio button of a control id (1000 to 1020), or nullptr.
    QRadioButton* radio(int id) const;
    // The id of the checked radio button; 0 when none is.
    int checkedRadioId() const;

    // "Install USB Virtual Serial Port Driver" and the hidden "Button5".
    void OnUsbDriver();
    void OnButton5();

protected:
    // Detection runs every time the dialog is shown.
    void onShow() override;
};

} // namespace pavilo
