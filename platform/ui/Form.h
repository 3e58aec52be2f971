#pragma once
// The programs' windows. A Form is a top-level QWidget that can be shown modeless or modal
// (its own nested loop, so Esc does not close it as a QDialog would), runs onShow() when it
// goes from hidden to shown by the program, runs onClose() for every way of closing, and
// knows which of the program's Forms is active, ignoring message boxes, menus and pickers.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>
#include <typeinfo>

class QEventLoop;

namespace platform {

enum class ModalResult { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, Close };

// What closing does, chosen in onClose(): Hide (the default) or None (stay open).
enum class CloseAction { None, Hide };

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Shows the Form and returns when it closes. A Form already shown modeless is hidden and
    // shown again modal. Showing a Form modal while it is already modal raises AppError.
    ModalResult showModal();
    // Non-None ends the modal loop through close(); onClose() may refuse, which leaves the
    // result None and the Form open. The rest of the running handler still runs.
    void setModalResult(ModalResult result);
    ModalResult modalResult() const { return modalResult_; }
    bool isModalOpen() const { return loop_ != nullptr; }
    // Identifies the current (or last) modal run of this Form; each showModal() gets a new one.
    quint64 modalRun() const { return modalRun_; }
    // Ends the modal loop at once with Cancel, without asking onClose() (the tests' watchdog).
    void abortModal();

    bool showing() const { return isVisible(); }
    // The program's Form that is active now (message boxes and other windows do not count).
    static Form* activeForm();
    // The innermost Form that is modal now, or nullptr.
    static Form* topModalForm();

    // Test seam: a driver registered for a Form's class runs inside its modal loop (queued
    // from the loop itself), as a user would act on the window. The newest registration for a
    // class wins; the handle removes it.
    using ModalDriver = std::function<void(Form&)>;
    static int addModalDriver(std::type_index formClass, ModalDriver driver);
    static void removeModalDriver(int handle);
    // When set, showModal() with no driver for the Form's class calls this instead of
    // opening a loop nobody ends, and returns Cancel. Tests fail there; production sets none.
    static void setMissingDriverHandler(ModalDriver handler);

signals:
    void shown();
    void closed();
    // Between the program's Forms only: a message box, menu or picker over a Form leaves it
    // active. A Form that is hidden while active is deactivated.
    void activated();
    void deactivated();

protected:
    // Called when the program shows the Form (not for a window restored by the user).
    virtual void onShow() {}
    // Called for every close; set action to None to refuse.
    virtual void onClose(CloseAction& action) { Q_UNUSED(action); }
    virtual void onActivate() {}
    virtual void onDeactivate() {}

    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ActivationTracker;
    void attachForShow(Form* owner);
    void endLoop();

    QEventLoop* loop_ = nullptr;
    ModalResult modalResult_ = ModalResult::None;
    quint64 modalRun_ = 0;
    bool showingModal_ = false;
    // Set while this Form is a child window of a modal Form it was attached to.
    QPointer<QWidget> homeParent_;
    bool attached_ = false;
};

} // namespace platform
