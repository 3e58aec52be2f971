#include "netravo/Module1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>

namespace netravo {

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait at its end even when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    if (ms >= 0)
        wake.start(ms);
    while (!done()) {
        if (ms >= 0 && clock.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Delay(double ms, const std::function<bool()>& stop)
{
    const int whole = int(std::ceil(std::max(0.0, ms)));
    WaitUntil([&] { return stop && stop(); }, whole);
}

} // namespace netravo
