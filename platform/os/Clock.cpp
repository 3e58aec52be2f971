/*
 * Supplies the system clock through Clock::instance, or the clock that setInstance installed in
 * its place.
 */
#include "platform/os/Clock.h"
#include "platform/os/Seam.h"

#include <QElapsedTimer>

namespace platform {

Clock& Clock::instance()
{
    static SystemClock system;
    return Seam<Clock>::get(system);
}

Clock* Clock::setInstance(Clock* clock)
{
    return Seam<Clock>::install(clock);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const
{
    // Started on the first call and shared by every SystemClock, so readings count from that first
    // call.
    static const QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return start.elapsed();
}

} // namespace platform
