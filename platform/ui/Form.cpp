/*
 * Runs a Form's modal loop, attaches modeless Forms under the innermost modal Form, and tracks
 * which Form is active. showModal() pushes the Form on the modal stack and runs a nested
 * QEventLoop until endLoop() clears loop_. hideEvent() calls endLoop() for any hide the program
 * makes, so an accepted close, a hide and abortModal() all end the run. ActivationTracker is
 * created on first use and follows the focus window, calling onActivate()/onDeactivate() only for
 * visible Forms. Test drivers are looked up by the Form's exact dynamic class and queued into the
 * loop.
 */
#include "platform/ui/Form.h"

#include "platform/ui/AppError.h"
#include "platform/ui/ErrorGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace platform {

namespace {

// QPointer entries turn null when a Form is destroyed; topModalForm() skips them, and showModal()
// erases them while removing itself.
std::vector<QPointer<Form>>& modalStack()
{
    static std::vector<QPointer<Form>> stack;
    return stack;
}

struct DriverEntry {
    int handle;
    std::type_index type;
    Form::ModalDriver fn;
};

// Kept in registration order; showModal() searches from the back, so the newest driver for a class
// wins.
std::vector<DriverEntry>& drivers()
{
    static std::vector<DriverEntry> list;
    return list;
}

Form::ModalDriver& missingDriverHandler()
{
    static Form::ModalDriver handler;
    return handler;
}

// Shared by all Forms, so every modal run of any Form gets a distinct id; a driver queued for an
// earlier run can recognise it no longer applies.
quint64 g_modalRuns = 0;

} // namespace

// Follows the focus window and keeps the active Form. Windows that are not Forms (message
// boxes, menus, pickers, popups) and focus leaving the program change nothing, so a Form's
// own message box does not deactivate it.
class ActivationTracker : public QObject {
public:
    static ActivationTracker* instance()
    {
        // The tracker is a child of qApp; the QPointer lets a later application get a new tracker.
        // Without an application this returns nullptr, which callers check.
        static QPointer<ActivationTracker> tracker;
        if (!tracker && qApp) {
            tracker = new ActivationTracker(qApp);
            connect(qApp, &QGuiApplication::focusWindowChanged, tracker,
                    &ActivationTracker::focusWindowChanged);
        }
        return tracker;
    }

    Form* current() const { return current_; }

    void formHidden(Form* f)
    {
        if (current_ == f)
            setCurrent(nullptr);
    }

    // Only clears the pointer: the Form is in its destructor, so calling onDeactivate() or
    // emitting from it is skipped.
    void formGone(Form* f)
    {
        if (current_ == f)
            current_ = nullptr;
    }

private:
    using QObject::QObject;

    void focusWindowChanged(QWindow* window)
    {
        if (!window)
            return;
        // Maps the focused QWindow to its top-level widget. A top-level widget that is not a Form,
        // such as a message box, matches and returns without change, so the Form behind it stays
        // active.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) {
                if (auto* f = qobject_cast<Form*>(w); f && f->isVisible())
                    setCurrent(f);
                return;
            }
    }

    void setCurrent(Form* f)
    {
        if (current_ == f)
            return;
        // Handlers may delete Forms or activate another one. old is held in a QPointer for this
        // reason, and the check current_ == f skips f's activation when onDeactivate() already
        // switched the current Form.
        QPointer<Form> old = current_;
        current_ = f;
        if (old) {
            guarded([&] { old->onDeactivate(); });
            if (old)
                emit old->deactivated();
        }
        if (f && current_ == f) {
            QPointer<Form> guard(f);
            guarded([&] { f->onActivate(); });
            if (guard)
                emit f->activated();
        }
    }

    QPointer<Form> current_;
};

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    ActivationTracker::instance();
}

Form::~Form()
{
    // Forms attached to this one while it was modal go back to their own parent instead of
    // being destroyed with it.
    for (QObject* o : children())
        if (auto* f = qobject_cast<Form*>(o); f && f->attached_) {
            f->attached_ = false;
            f->setParent(f->homeParent_, f->windowFlags() | Qt::Window);
        }
    if (loop_)
        loop_->exit(0);
    if (auto* t = ActivationTracker::instance())
        t->formGone(this);
}

Form* Form::activeForm()
{
    auto* t = ActivationTracker::instance();
    return t ? t->current() : nullptr;
}

// Searched from the innermost entry outward; entries whose loop has already ended are skipped.
Form* Form::topModalForm()
{
    auto& stack = modalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it && (*it)->isModalOpen())
            return *it;
    return nullptr;
}

int Form::addModalDriver(std::type_index formClass, ModalDriver driver)
{
    static int next = 0;
    drivers().push_back({++next, formClass, std::move(driver)});
    return next;
}

void Form::removeModalDriver(int handle)
{
    auto& list = drivers();
    std::erase_if(list, [handle](const DriverEntry& e) { return e.handle == handle; });
}

void Form::setMissingDriverHandler(ModalDriver handler)
{
    missingDriverHandler() = std::move(handler);
}

void Form::attachForShow(Form* owner)
{
    // Never under itself or under one of its own child windows.
    if (owner && (owner == this || isAncestorOf(owner)))
        owner = nullptr;
    // homeParent_ is recorded only on the first attach, so moving from one modal owner to another
    // still returns the Form to its original parent; keeping Qt::Window makes it a separate window
    // rather than an embedded child.
    if (owner) {
        if (!attached_) {
            homeParent_ = parentWidget();
            attached_ = true;
        }
        if (parentWidget() != owner)
            setParent(owner, windowFlags() | Qt::Window);
    } else if (attached_) {
        attached_ = false;
        setParent(homeParent_, windowFlags() | Qt::Window);
    }
}

void Form::setVisible(bool visible)
{
    // Worked out before QWidget::setVisible() changes isVisible().
    const bool appearing = visible && !isVisible();
    // Qt blocks a parentless window while a modal one is up, so a Form shown modeless then
    // becomes a child window of the innermost modal Form and stays usable.
    if (appearing && !showingModal_)
        attachForShow(topModalForm());
    QWidget::setVisible(visible);
    if (appearing && isVisible()) {
        activateWindow();
    }
}

ModalResult Form::showModal()
{
    if (loop_)
        throw AppError(QStringLiteral("Pencere zaten modal olarak açık"));

    const ModalDriver* driver = nullptr;
    // typeid on *this gives the dynamic class. A driver matches only that exact class; a driver
    // registered for a base class does not match.
    const std::type_index type(typeid(*this));
    for (auto it = drivers().rbegin(); it != drivers().rend(); ++it)
        if (it->type == type) {
            driver = &it->fn;
            break;
        }
    // The missing-driver handler is used only when no driver matched; with neither, the loop runs
    // normally.
    if (!driver && missingDriverHandler()) {
        missingDriverHandler()(*this);
        return ModalResult::Cancel;
    }

    // Hiding first means show() below is a fresh program show that runs onShow(). hideEvent()
    // finds loop_ null at this point, so it ends nothing.
    if (isVisible())
        hide();
    // A modal Form is never attached: it goes back to its home parent.
    attachForShow(nullptr);
    modalResult_ = ModalResult::None;
    const quint64 run = ++g_modalRuns;
    modalRun_ = run;

    QEventLoop loop;
    loop_ = &loop;
    modalStack().push_back(this);
    setWindowModality(Qt::ApplicationModal);
    // Set only around show(), so setVisible() does not attach this Form under the previous modal
    // Form.
    showingModal_ = true;
    show();
    showingModal_ = false;

    // loop_ can already be null here: onShow() may close or hide the Form during show(), which
    // ends the run before exec() and skips the loop.
    if (driver && loop_) {
        ModalDriver fn = *driver; // the registration may go away while the loop runs
        // Queued with a zero timeout, so the driver runs once exec() is dispatching events. The
        // run check drops it if that run has ended or a new run has started.
        QTimer::singleShot(0, this, [this, run, fn] {
            if (loop_ && modalRun_ == run)
                guarded([&] { fn(*this); });
        });
    }
    if (loop_)
        loop.exec(QEventLoop::DialogExec);

    // Ended by QCoreApplication::exit() rather than by closing.
    if (loop_) {
        loop_ = nullptr;
        if (modalResult_ == ModalResult::None)
            modalResult_ = ModalResult::Cancel;
    }
    // Removes this Form and any destroyed entries; other live modal Forms stay in order.
    std::erase_if(modalStack(), [this](const QPointer<Form>& f) { return !f || f == this; });
    if (isVisible())
        hide();
    setWindowModality(Qt::NonModal);
    return modalResult_;
}

void Form::setModalResult(ModalResult result)
{
    modalResult_ = result;
    if (result != ModalResult::None && loop_) {
        // close() goes through closeEvent(). An accepted close hides the Form, and hideEvent()
        // calls endLoop(). A refused close returns false, and the result goes back to None.
        // Outside a modal run the result is only stored.
        if (!QWidget::close())
            modalResult_ = ModalResult::None;
    }
}

void Form::abortModal()
{
    if (!loop_)
        return;
    if (modalResult_ == ModalResult::None)
        modalResult_ = ModalResult::Cancel;
    // Hiding without close() skips onClose(). hideEvent() then ends the loop; the explicit
    // endLoop() covers a Form that was already hidden.
    if (isVisible())
        hide();
    endLoop();
}

void Form::endLoop()
{
    if (!loop_)
        return;
    if (modalResult_ == ModalResult::None)
        modalResult_ = ModalResult::Cancel;
    QEventLoop* loop = loop_;
    // Cleared before exit(), so isModalOpen() is already false and showModal() sees a normal end
    // after exec() returns.
    loop_ = nullptr;
    loop->exit(0);
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window restored by the user is shown spontaneously; only the program's show counts.
    if (event->spontaneous())
        return;
    QPointer<Form> guard(this);
    guarded([&] { onShow(); });
    if (guard)
        emit shown();
}

void Form::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide from the window system neither deactivates the Form nor ends its modal run.
    if (event->spontaneous())
        return;
    if (auto* t = ActivationTracker::instance())
        t->formHidden(this);
    endLoop();
}

void Form::closeEvent(QCloseEvent* event)
{
    CloseAction action = CloseAction::Hide;
    // A handler that throws counts as a refusal, so the Form stays open. On accept, closed() is
    // emitted before QWidget hides the window.
    if (!guarded([&] { onClose(action); }))
        action = CloseAction::None;
    if (action == CloseAction::None) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

} // namespace platform
