#pragma once
// A timer whose ticks go on inside a modal loop that a tick opened. QTimer does not fire again
// while its own handler runs a nested loop, so each timeout only queues the tick and the tick
// runs from the event queue, where nested loops reach it too. Every tick runs guarded: an
// error is shown, skips the rest of that tick, and the next tick runs.
#include <QObject>
#include <QTimer>

namespace platform {

class Ticker : public QObject {
    Q_OBJECT
public:
    explicit Ticker(QObject* parent = nullptr);

    int interval() const { return timer_.interval(); }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }

    // Runs one tick now, as the timer would (tests).
    void fire();

signals:
    void tick();

private:
    void timeout();
    void dispatch();

    QTimer timer_;
    bool enabled_ = false;
    bool queued_ = false;
};

} // namespace platform
