#pragma once
// A Form that behaves as a Windows dialog box: Enter presses the focused push button, or gives
// the OK command when no push button has the focus; Escape and the close box give the cancel
// command. By default the OK command ends the window with Ok and the cancel command with
// Cancel; a dialog overrides either.
#include "platform/ui/Form.h"

namespace platform {

class DialogForm : public Form {
    Q_OBJECT
public:
    using Form::Form;

    // The commands as the keys and the close box give them; public so that tests and owners
    // can give them as the system would.
    void giveOkCommand();
    void giveCancelCommand();

protected:
    virtual void okCommand() { setModalResult(ModalResult::Ok); }
    virtual void cancelCommand() { setModalResult(ModalResult::Cancel); }

    void keyPressEvent(QKeyEvent* event) override;
    void onClose(CloseAction& action) override;
};

} // namespace platform
