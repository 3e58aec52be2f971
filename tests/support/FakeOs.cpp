/*
 * Each fake installs itself in its member initializer and restores the previous instance on
 * destruction, so fakes nest only when they are destroyed in reverse order, as locals are.
 */
#include "FakeOs.h"

namespace test {

FakeClock::FakeClock(QDateTime start)
    : now_(std::move(start))
    , before_(platform::Clock::setInstance(this))
{
}

FakeClock::~FakeClock()
{
    platform::Clock::setInstance(before_);
}

void FakeClock::advanceMs(qint64 ms)
{
    now_ = now_.addMSecs(ms);
    // The steady counter moves by the same amount as the wall clock.
    ms_ += ms;
}

FakePointer::FakePointer()
    : before_(platform::Pointer::setInstance(this))
{
}

FakePointer::~FakePointer()
{
    platform::Pointer::setInstance(before_);
}

void FakePointer::set(Shape shape)
{
    shape_ = shape;
    // Appended on every call, repeats included.
    history_ += shape;
}

QPoint FakePointer::pos() const
{
    if (!queue_.isEmpty())
        rest_ = queue_.takeFirst();
    return rest_;
}

void FakePointer::script(const QList<QPoint>& positions)
{
    queue_ = positions;
}

FakeLauncher::FakeLauncher()
    : before_(platform::Launcher::setInstance(this))
{
}

FakeLauncher::~FakeLauncher()
{
    platform::Launcher::setInstance(before_);
}

bool FakeLauncher::start(const QString& program, const QStringList& arguments, Show show)
{
    calls_ += Call{program, arguments, show};
    return result_;
}

} // namespace test
