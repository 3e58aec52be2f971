#pragma once
// A notice that slides up at the bottom right of the screen, stays for a while and hides when
// clicked (then clicked() follows). It takes no focus from the window the user works in.
// Accessible as a button: its name is the visible text, its action a press.
#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QTimer>

class QPropertyAnimation;

namespace platform {

class SlideNotice : public QAbstractButton {
    Q_OBJECT
public:
    explicit SlideNotice(QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    // Lines are broken at CR or LF.
    QString messageText() const { return message_; }
    void setMessageText(const QString& text);
    void setTextColor(const QColor& c);
    // Milliseconds to slide in, and to stay before it slides away by itself.
    void setAnimationTime(int ms) { animationMs_ = ms; }
    int animationTime() const { return animationMs_; }
    void setStayTime(int ms) { stayMs_ = ms; }
    int stayTime() const { return stayMs_; }

    // Shows it (again, from below, when it is up already).
    void popup();
    // Hides it at once; no click follows.
    void dismiss();
    bool isUp() const { return isVisible(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    QRect finalGeometry() const;
    void updateAccessibleName();

    QString title_;
    QString message_;
    QColor color_ = Qt::darkBlue;
    int animationMs_ = 400;
    int stayMs_ = 5000;
    QTimer stay_;
    QPropertyAnimation* slide_;
};

} // namespace platform
