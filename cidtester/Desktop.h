#pragma once
// What the tester does on the desktop beyond its windows: the tray icon with its balloons and
// the beep. Tests give the window a recording stand-in.
#include <QIcon>
#include <QString>

class QMenu;
class QSystemTrayIcon;

namespace cidtester {

class Desktop {
public:
    virtual ~Desktop() = default;
    // The icon stays in the tray while the program runs; its menu opens on the right button.
    virtual void showTrayIcon(const QIcon& icon, const QString& toolTip, QMenu* menu) = 0;
    // A balloon with the information icon at the tray icon.
    virtual void showBalloon(const QString& title, const QString& text, int timeoutMs) = 0;
    virtual void beep(int hertz, int ms) = 0;
};

class SystemDesktop : public Desktop {
public:
    ~SystemDesktop() override;
    void showTrayIcon(const QIcon& icon, const QString& toolTip, QMenu* menu) override;
    void showBalloon(const QString& title, const QString& text, int timeoutMs) override;
    // A tone on the default sound device, played beside the window so that it never holds
    // the window up; the desktop's bell where there is no sound device.
    void beep(int hertz, int ms) override;

private:
    QSystemTrayIcon* tray_ = nullptr;
};

} // namespace cidtester
