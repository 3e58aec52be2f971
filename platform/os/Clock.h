#pragma once
// The time of day and a steady counter, replaceable so that tests set the time.
#include <QDate>
#include <QDateTime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // Milliseconds from an arbitrary start; never goes back when the wall clock is changed.
    virtual qint64 monotonicMs() const = 0;

    // The installed clock, or the system clock when none is.
    static Clock& instance();
    // Installs clock (nullptr: the system clock again) and returns the one installed before.
    static Clock* setInstance(Clock* clock);
};

class SystemClock : public Clock {
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
};

} // namespace platform
