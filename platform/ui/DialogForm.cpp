#include "platform/ui/DialogForm.h"

#include "platform/ui/ErrorGuard.h"

#include <QKeyEvent>
#include <QPushButton>

namespace platform {

void DialogForm::giveOkCommand()
{
    guarded([this] { okCommand(); });
}

void DialogForm::giveCancelCommand()
{
    guarded([this] { cancelCommand(); });
}

void DialogForm::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->isEnabled())
            button->click();
        else
            giveOkCommand();
        return;
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        giveCancelCommand();
        return;
    }
    Form::keyPressEvent(event);
}

void DialogForm::onClose(CloseAction& action)
{
    // The close box: the window's own result was not set, so it is the cancel command, which
    // may end the window with a result of its own choosing.
    if (modalResult() != ModalResult::None)
        return;
    cancelCommand();
    if (modalResult() == ModalResult::None)
        action = CloseAction::None;
}

} // namespace platform
