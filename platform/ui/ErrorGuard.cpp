/*
 * Sends every reported error either to the installed sink or, when none is set, to
 * Dialogs::instance().showError(). reportError() keeps a count of reports still in progress, and
 * errorDisplayShowing() reads that count. currentExceptionMessage() rethrows the exception in
 * flight to pick its message. Application::notify() catches whatever an event handler let through
 * and reports it in the same way.
 */
#include "platform/ui/ErrorGuard.h"

#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"

namespace platform {

namespace {

ErrorSink& sinkSlot()
{
    static ErrorSink sink;
    return sink;
}

int showingErrors = 0;

} // namespace

ErrorSink setErrorSink(ErrorSink sink)
{
    ErrorSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

bool errorDisplayShowing()
{
    return showingErrors > 0;
}

void reportError(const QString& message)
{
    // A counter rather than a flag: an error reported from inside an error box's own loop nests,
    // and the count stays above zero until the outermost report returns.
    ++showingErrors;
    struct Done {
        ~Done() { --showingErrors; }
    } done;
    try {
        if (sinkSlot())
            sinkSlot()(message);
        else
            Dialogs::instance().showError(message);
    } catch (...) {
        // The display itself failed; there is nowhere left to show it.
    }
}

QString currentExceptionMessage()
{
    try {
        // Rethrowing needs an exception in flight, so callers must be inside a catch block; with
        // none in flight, `throw;` calls std::terminate.
        throw;
    } catch (const AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportError(currentExceptionMessage());
        return false;
    }
}

} // namespace platform
