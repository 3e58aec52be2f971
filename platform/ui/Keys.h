#pragma once
// Keys that the windows answer alike.
#include <QEvent>
#include <QKeyEvent>

namespace platform {

// A press of Enter, on the main keyboard or on the keypad.
inline bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace platform
