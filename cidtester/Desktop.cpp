/*
 * Implements Desktop on the real desktop. A Qt tray icon is created on first use and then reused,
 * and balloons are shown through it. A beep is a sine tone played through ALSA on a detached
 * thread; when that fails, the desktop bell is queued to the application's thread instead.
 */
#include "cidtester/Desktop.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>

#include <alsa/asoundlib.h>

#include <cmath>
#include <thread>
#include <vector>

namespace cidtester {

// The tray icon has no parent, so it is deleted here.
SystemDesktop::~SystemDesktop() { delete tray_; }

void SystemDesktop::showTrayIcon(const QIcon& icon, const QString& toolTip, QMenu* menu)
{
    // The icon is created once; later calls only replace its icon, tip and menu.
    if (!tray_) {
        tray_ = new QSystemTrayIcon;
        tray_->setObjectName(QStringLiteral("TrayIcon1"));
    }
    tray_->setIcon(icon);
    tray_->setToolTip(toolTip);
    tray_->setContextMenu(menu);
    tray_->show();
}

void SystemDesktop::showBalloon(const QString& title, const QString& text, int timeoutMs)
{
    // Does nothing before showTrayIcon or where the system has no tray.
    if (tray_ && QSystemTrayIcon::isSystemTrayAvailable())
        tray_->showMessage(title, text, QSystemTrayIcon::Information, timeoutMs);
}

namespace {

// Discards ALSA's error printouts.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool playTone(int hertz, int ms)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return false;
    constexpr unsigned Rate = 44100;
    // Mono, 16-bit, 44100 Hz, 50 ms latency. A 100 ms tone is 44100 × 100 / 1000 = 4410 samples at
    // amplitude 8000.
    bool ok = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, Rate, 1, 50000) == 0;
    if (ok) {
        std::vector<short> samples(static_cast<size_t>(Rate) * static_cast<size_t>(ms) / 1000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>(8000 * std::sin(2 * M_PI * hertz * static_cast<double>(i) / Rate));
        ok = snd_pcm_writei(pcm, samples.data(), samples.size()) >= 0;
        if (ok)
            snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
    return ok;
}

} // namespace

void SystemDesktop::beep(int hertz, int ms)
{
    // The static's initialiser installs the handler once, on the first beep.
    static const bool quiet = (snd_lib_error_set_handler(quietAlsa), true);
    Q_UNUSED(quiet);
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    std::thread([hertz, ms, app] {
        // app is checked so the bell is posted only while the application object still exists.
        if (!playTone(hertz, ms) && app)
            QMetaObject::invokeMethod(app, [] { QApplication::beep(); }, Qt::QueuedConnection);
    }).detach();
}

} // namespace cidtester
