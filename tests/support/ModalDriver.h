#pragma once
// Drives the programs' modal Forms in tests. A driver runs inside the Form's own modal loop,
// so timer ticks and other events arrive as they do for a user:
//   auto login = onModal<Login>([](Login& f) { QTest::mouseClick(f.okButton, Qt::LeftButton); });
// A watchdog closes a Form that its driver left open and fails the test. With drivers
// required (the test main does it), a modal Form with no driver fails the test at once.
#include "platform/ui/Form.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <functional>
#include <typeindex>

namespace testsupport {

constexpr int DefaultModalWatchdogMs = 2000;

// Makes showModal() without a registered driver fail the test instead of waiting forever.
void requireModalDrivers();

class ModalDriverScope {
public:
    ModalDriverScope(std::type_index formClass, platform::Form::ModalDriver driver, int watchdogMs);
    ~ModalDriverScope();
    ModalDriverScope(ModalDriverScope&& other) noexcept;
    ModalDriverScope(const ModalDriverScope&) = delete;
    ModalDriverScope& operator=(const ModalDriverScope&) = delete;
    ModalDriverScope& operator=(ModalDriverScope&&) = delete;

    // How many times the driver has started.
    int runs() const { return *runs_; }

private:
    int handle_ = 0;
    std::shared_ptr<int> runs_;
};

template <class T>
[[nodiscard]] ModalDriverScope onModal(std::function<void(T&)> fn,
                                       int watchdogMs = DefaultModalWatchdogMs)
{
    return ModalDriverScope(
        std::type_index(typeid(T)),
        [fn = std::move(fn)](platform::Form& f) { fn(static_cast<T&>(f)); }, watchdogMs);
}

// Accepts a lambda without naming std::function.
template <class T, class Fn>
    requires(!std::is_same_v<std::decay_t<Fn>, std::function<void(T&)>>)
[[nodiscard]] ModalDriverScope onModal(Fn&& fn, int watchdogMs = DefaultModalWatchdogMs)
{
    return onModal<T>(std::function<void(T&)>(std::forward<Fn>(fn)), watchdogMs);
}

// Runs the program's own loop, starting with `first`, until the program ends it; the exit
// code. A loop the program never ends is given up after giveUpMs. Neither call outlives the
// loop: an exit arriving later, when no loop runs, would end every modal loop of the tests
// after this one as soon as it starts.
inline int runProgramLoop(const std::function<void()>& first, int giveUpMs = 5000)
{
    QObject scope;
    QTimer::singleShot(0, &scope, first);
    QTimer::singleShot(giveUpMs, &scope, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec();
}

} // namespace testsupport
