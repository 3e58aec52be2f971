#include "platform/os/Clock.h"

#include <QElapsedTimer>

namespace platform {

namespace {
Clock* installed = nullptr;
}

Clock& Clock::instance()
{
    static SystemClock system;
    return installed ? *installed : system;
}

Clock* Clock::setInstance(Clock* clock)
{
    Clock* before = installed;
    installed = clock;
    return before;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const
{
    static const QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return start.elapsed();
}

} // namespace platform
