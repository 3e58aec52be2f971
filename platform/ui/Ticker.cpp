#include "platform/ui/Ticker.h"

#include "platform/ui/ErrorGuard.h"

namespace platform {

Ticker::Ticker(QObject* parent)
    : QObject(parent)
{
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &Ticker::timeout);
}

void Ticker::setInterval(int ms)
{
    timer_.setInterval(ms);
    if (enabled_)
        timer_.start(); // a new interval counts from now, as the timer is re-armed
}

void Ticker::setEnabled(bool on)
{
    enabled_ = on;
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void Ticker::timeout()
{
    // One queued tick at a time: a slow tick does not leave a backlog behind it.
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(this, &Ticker::dispatch, Qt::QueuedConnection);
}

void Ticker::dispatch()
{
    queued_ = false;
    if (enabled_)
        fire();
}

void Ticker::fire()
{
    guarded([this] { emit tick(); });
}

} // namespace platform
