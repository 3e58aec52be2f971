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
    // Wakes the wait at its end even when nothing else happens; re-armed, since a timer may
    // fire a little early and the wait must not then sleep on with nothing to wake it.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (ms >= 0) {
            const qint64 left = ms - clock.elapsed();
            if (left <= 0)
                return false;
            if (!wake.isActive())
                wake.start(int(left));
        }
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
