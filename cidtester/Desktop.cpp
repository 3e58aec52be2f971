#include "cidtester/Desktop.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace cidtester {

SystemDesktop::~SystemDesktop() { delete tray_; }

void SystemDesktop::showTrayIcon(const QIcon& icon, const QString& toolTip, QMenu* menu)
{
    if (!tray_)
        tray_ = new QSystemTrayIcon;
    tray_->setIcon(icon);
    tray_->setToolTip(toolTip);
    tray_->setContextMenu(menu);
    tray_->show();
}

void SystemDesktop::showBalloon(const QString& title, const QString& text, int timeoutMs)
{
    if (tray_ && QSystemTrayIcon::isSystemTrayAvailable())
        tray_->showMessage(title, text, QSystemTrayIcon::Information, timeoutMs);
}

void SystemDesktop::beep(int, int) { QApplication::beep(); }

} // namespace cidtester
