#pragma once
// Stand-ins for the clock, the pointer and the launcher. Each installs itself while it lives and
// puts back what was installed before, so a test needs one line:
//     test::FakeClock clock(QDateTime({2024, 3, 1}, {12, 0}));
#include "platform/os/Clock.h"
#include "platform/os/Launcher.h"
#include "platform/os/Pointer.h"

#include <QList>
#include <QPoint>

namespace test {

class FakeClock : public platform::Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 1, 15), QTime(12, 0)));
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    QDateTime now() const override { return now_; }
    qint64 monotonicMs() const override { return ms_; }

    // Moves the time of day only; the steady counter does not follow a change of the clock.
    void set(const QDateTime& when) { now_ = when; }
    // Time passing: both move on.
    void advanceMs(qint64 ms);
    void advanceSecs(qint64 secs) { advanceMs(secs * 1000); }

private:
    QDateTime now_;
    qint64 ms_ = 1'000'000;
    platform::Clock* before_;
};

class FakePointer : public platform::Pointer {
public:
    FakePointer();
    ~FakePointer() override;
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    void set(Shape shape) override;
    Shape current() const override { return shape_; }
    // The next scripted position, else the resting one.
    QPoint pos() const override;

    void setPos(QPoint p) { rest_ = p; }
    // Positions that the next calls of pos() return, one each; then the last of them stays.
    void script(const QList<QPoint>& positions);
    // Every shape set, in order.
    const QList<Shape>& history() const { return history_; }

private:
    Shape shape_ = Default;
    QList<Shape> history_;
    mutable QList<QPoint> queue_;
    mutable QPoint rest_;
    platform::Pointer* before_;
};

class FakeLauncher : public platform::Launcher {
public:
    struct Call {
        QString program;
        QStringList arguments;
        Show show;
        bool operator==(const Call&) const = default;
    };

    FakeLauncher();
    ~FakeLauncher() override;
    FakeLauncher(const FakeLauncher&) = delete;
    FakeLauncher& operator=(const FakeLauncher&) = delete;

    bool start(const QString& program, const QStringList& arguments = {},
               Show show = Show::Normal) override;

    const QList<Call>& calls() const { return calls_; }
    // What start() answers from now on (true at first).
    void setResult(bool ok) { result_ = ok; }

private:
    QList<Call> calls_;
    bool result_ = true;
    platform::Launcher* before_;
};

} // namespace test
