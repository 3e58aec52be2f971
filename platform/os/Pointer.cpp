#include "platform/os/Pointer.h"
#include "platform/os/Seam.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {
Qt::CursorShape qtShape(Pointer::Shape s)
{
    switch (s) {
    case Pointer::Wait: return Qt::WaitCursor;
    case Pointer::SqlWait: return Qt::BusyCursor;
    case Pointer::Drag: return Qt::DragMoveCursor;
    case Pointer::Default: break;
    }
    return Qt::ArrowCursor;
}
} // namespace

Pointer& Pointer::instance()
{
    static ScreenPointer screen;
    return Seam<Pointer>::get(screen);
}

Pointer* Pointer::setInstance(Pointer* pointer)
{
    return Seam<Pointer>::install(pointer);
}

void ScreenPointer::set(Shape shape)
{
    shape_ = shape;
    // Qt keeps override cursors on a stack; hold at most one entry so that one Default always
    // ends whatever was set before.
    if (shape == Default) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(qtShape(shape)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(qtShape(shape)));
    }
}

QPoint ScreenPointer::pos() const
{
    return QCursor::pos();
}

} // namespace platform
