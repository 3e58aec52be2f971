#pragma once
// No exception may cross Qt's event loop. Every handler runs through guarded(): an error stops
// the handler, its message goes to the error sink (the error display unless a program plugs
// in its own), and the program runs on.
#include <QApplication>
#include <QObject>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

using ErrorSink = std::function<void(const QString& message)>;

// Replaces the sink; an empty one restores the default (Dialogs::instance().showError).
// Returns the previous sink (empty when it was the default).
ErrorSink setErrorSink(ErrorSink sink);

// Sends a message to the sink. A sink that throws is ignored.
void reportError(const QString& message);
// True while a message is being shown (the error box's own loop runs timers and ticks).
bool errorDisplayShowing();

// The message of the exception in flight: AppError's message, what() of a standard
// exception, empty for anything else.
QString currentExceptionMessage();

// Runs fn; true when it ran to the end, false when it threw (the message was reported).
template <class Fn>
bool guarded(Fn&& fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        reportError(currentExceptionMessage());
        return false;
    }
}

namespace detail {

template <class Receiver, class Fn, class... Args>
void invokeHandler(Receiver* receiver, Fn& fn, Args&&... args)
{
    if constexpr (std::is_member_function_pointer_v<Fn>)
        (receiver->*fn)(std::forward<Args>(args)...);
    else
        fn(std::forward<Args>(args)...);
}

template <class Receiver, class Fn, class... Args>
concept Handles = (std::is_member_function_pointer_v<Fn> && std::invocable<Fn&, Receiver*, Args...>)
    || (!std::is_member_function_pointer_v<Fn> && std::invocable<Fn&, Args...>);

} // namespace detail

// connect() whose handler runs guarded. fn is a member function of receiver or any callable;
// like connect(), it may take fewer arguments than the signal gives.
template <class Sender, class Signal, class Receiver, class Fn>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Receiver* receiver,
                                       Fn fn, Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [receiver, fn]<class... Args>(Args&&... args) mutable
            requires detail::Handles<Receiver, Fn, Args...>
        {
            guarded([&] { detail::invokeHandler(receiver, fn, std::forward<Args>(args)...); });
        },
        type);
}

// The programs' application object: the error guard's backstop for any exception that an
// event handler let through, and no quitting when the last window closes (windows are hidden
// rather than closed; the programs end through QCoreApplication::exit(0)).
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
