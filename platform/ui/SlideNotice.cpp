/*
 * Shows a frameless notice that stays on top. popup() sizes it from the title and message lines
 * and places it at the bottom right of the primary screen's available area. It then animates its
 * position up from just below that area and starts the stay timer. dismiss(), reached from the
 * timer and from every click, stops both and hides it. The accessible name follows the title and
 * message.
 */
#include "platform/ui/SlideNotice.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>

namespace platform {

namespace {
QStringList linesOf(const QString& text)
{
    QString t = text;
    // CRLF is replaced first so that it makes one break, not two; a lone CR then becomes LF.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}
} // namespace

SlideNotice::SlideNotice(QWidget* parent)
    : QAbstractButton(parent)
    , slide_(new QPropertyAnimation(this, "pos", this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::X11BypassWindowManagerHint);
    // Together with NoFocus, this keeps keyboard focus and activation in the window the user is
    // working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    stay_.setSingleShot(true);
    connect(&stay_, &QTimer::timeout, this, &SlideNotice::dismiss);
    // A click, by mouse or by an accessibility client's press, hides it before any handler
    // connected later runs.
    connect(this, &QAbstractButton::clicked, this, &SlideNotice::dismiss);
}

void SlideNotice::setTitle(const QString& title)
{
    title_ = title;
    updateAccessibleName();
    update();
}

void SlideNotice::setMessageText(const QString& text)
{
    message_ = text;
    // The button's own text() is kept equal to the message as well.
    setText(text);
    updateAccessibleName();
    // A notice already shown is resized and placed again for the new text.
    if (isVisible())
        setGeometry(finalGeometry());
    update();
}

void SlideNotice::setTextColor(const QColor& c)
{
    color_ = c;
    update();
}

void SlideNotice::updateAccessibleName()
{
    // CR breaks in the message reach the accessible name as LF.
    setAccessibleName(title_ + u'\n' + linesOf(message_).join(u'\n'));
}

QSize SlideNotice::sizeHint() const
{
    const QFontMetrics fm(font());
    // The 24 pixels are the 12-pixel left and right margins used in paintEvent. The width is then
    // held between 220 and 520.
    int w = fm.horizontalAdvance(title_) + 24;
    const QStringList lines = linesOf(message_);
    for (const QString& l : lines)
        w = qMax(w, fm.horizontalAdvance(l) + 24);
    // Title bar, a gap, the lines and a margin.
    const int h = fm.height() + 8 + 10 + fm.height() * lines.size() + 14;
    return {qBound(220, w, 520), qMax(80, h)};
}

QRect SlideNotice::finalGeometry() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize s = sizeHint();
    // The notice sits 8 pixels in from the right and bottom edges of the area.
    return {area.right() - s.width() - 8, area.bottom() - s.height() - 8, s.width(), s.height()};
}

void SlideNotice::popup()
{
    // Stopping first lets a popup() while the notice is up restart the slide from below.
    slide_->stop();
    const QRect to = finalGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The slide starts on the first row under the available area.
    const int below = screen ? screen->availableGeometry().bottom() + 1 : to.bottom();
    resize(to.size());
    move(to.x(), below);
    show();
    raise();
    slide_->setDuration(animationMs_);
    slide_->setStartValue(QPoint(to.x(), below));
    slide_->setEndValue(to.topLeft());
    slide_->start();
    // The stay counts from the start of the slide. A stay of 0 or less keeps the notice up until
    // it is clicked or dismissed.
    if (stayMs_ > 0)
        stay_.start(animationMs_ + stayMs_);
}

void SlideNotice::dismiss()
{
    // The slide is stopped as well, or the animation would go on moving the hidden widget.
    slide_->stop();
    stay_.stop();
    hide();
}

void SlideNotice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xff));
    g.setColorAt(1, QColor(0xc8, 0xda, 0xf4));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x5a, 0x7e, 0xb8));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(color_);
    // The title band is fm.height()+8 high, as counted in sizeHint.
    p.fillRect(QRect(1, 1, width() - 2, fm.height() + 8), QColor(0xdc, 0xe8, 0xfa));
    p.drawText(QRect(10, 4, width() - 20, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    p.setFont(font());
    // The lines start below the title band plus the 10-pixel gap that sizeHint counts.
    int y = fm.height() + 18;
    for (const QString& l : linesOf(message_)) {
        p.drawText(QRect(12, y, width() - 24, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, l);
        y += fm.height();
    }
}

} // namespace platform
