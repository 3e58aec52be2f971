/*
 * Draws and drives one floor-plan table button. It paints a fixed-size bevel with a black frame,
 * the fitted picture centred in the area above the caption, and the caption elided on the right in
 * a colour picked from the state text. Every mouse press is first reported through mouseDown. A
 * left press with Shift starts a drag that moves the button inside its parent until release and
 * never clicks. Right and middle presses are accepted and swallowed, so they never click either.
 */
#include "kelvora/front/TableButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace kelvora {

namespace {

QFont captionFont()
{
    QFont f = QApplication::font();
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

// The caption strip is the bold 10-point font's line height plus 2 pixels. Both pictureArea and
// paintEvent subtract it, so the picture and the caption never overlap.
int captionHeight() { return QFontMetrics(captionFont()).height() + 2; }

// Where the picture goes: above the caption.
QRect pictureArea() { return QRect(0, 0, TableButton::Width, TableButton::Height).adjusted(3, 3, -3, -3 - captionHeight()); }

} // namespace

// Scales only when a side is too big, keeping the aspect ratio. For example, if the area were
// 88x55, a 200x100 picture scales by min(0.44, 0.55) to 88x44.
QPixmap TableButton::fitPicture(const QPixmap& picture)
{
    const QSize area = pictureArea().size();
    if (picture.width() <= area.width() && picture.height() <= area.height())
        return picture;
    return picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

TableButton::TableButton(const QString& caption, const QString& state, const QPixmap& picture,
                         QWidget* parent)
    : QAbstractButton(parent), caption_(caption), state_(state), picture_(fitPicture(picture))
{
    // No setText(): an "&" in a table name is shown as written, never as a mnemonic.
    setAccessibleName(caption);
    setToolTip(state);
    setFixedSize(Width, Height);
    setFont(captionFont());
    setFocusPolicy(Qt::NoFocus);
}

QColor TableButton::captionColour() const
{
    bool ok = false;
    // The order of the tests matters: "-1" gets green before the positive check. Any positive
    // number gets red. Empty text, non-numbers, zero and other negatives get blue.
    const qint64 s = state_.trimmed().toLongLong(&ok); // bill numbers may pass 32 bits
    if (state_ == QLatin1String("-1"))
        return Qt::darkGreen;
    if (ok && s > 0)
        return Qt::red;
    return Qt::blue;
}

void TableButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    // The bevel is drawn sunken while the button is held down, raised otherwise.
    opt.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect pic = pictureArea();
    // Half the unused width and height go on each side, so a smaller picture sits in the middle of
    // the area.
    p.drawPixmap(pic.x() + (pic.width() - picture_.width()) / 2,
                 pic.y() + (pic.height() - picture_.height()) / 2, picture_);
    p.setPen(captionColour());
    const int textH = captionHeight();
    // The caption box is inset 2 pixels from the sides and the bottom edge.
    const QRect text(2, height() - textH - 2, width() - 4, textH);
    p.drawText(text, Qt::AlignCenter, fontMetrics().elidedText(caption_, Qt::ElideRight, text.width()));
}

void TableButton::mousePressEvent(QMouseEvent* e)
{
    // The signal is emitted before any handling, so listeners also see right-button and Shift
    // presses.
    emit mouseDown(e->button(), e->modifiers());
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier)) {
        // The new place is not kept: the next build puts the button back.
        dragging_ = true;
        // The press point inside the button is kept, so the button does not jump under the cursor
        // while moving.
        dragOffset_ = e->position().toPoint();
        raise();
        e->accept();
        return;
    }
    // Only plain left presses reach the base class, which is what arms a click.
    if (e->button() == Qt::LeftButton)
        QAbstractButton::mousePressEvent(e);
    else
        e->accept();
}

void TableButton::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_) {
        QAbstractButton::mouseMoveEvent(e);
        return;
    }
    // Clamped so the whole button stays inside the parent. The qMax(0, …) keeps the upper bound
    // valid when the parent is smaller than the button, pinning it at 0.
    QPoint to = mapToParent(e->position().toPoint()) - dragOffset_;
    if (parentWidget()) {
        const QRect area = parentWidget()->rect();
        to.setX(qBound(0, to.x(), qMax(0, area.width() - width())));
        to.setY(qBound(0, to.y(), qMax(0, area.height() - height())));
    }
    move(to);
}

void TableButton::mouseReleaseEvent(QMouseEvent* e)
{
    // A drag's release skips the base class, so the button emits no click.
    if (dragging_) {
        dragging_ = false;
        e->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

} // namespace kelvora
