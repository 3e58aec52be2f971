/*
 * Tests Form's modal and modeless behaviour. showModal runs a nested loop until setModalResult,
 * close, hide or the window system's close box ends it. onModal<T> registers a driver callback for
 * class T that runs inside that loop. A watchdog closes forms left open, and showModal fails the
 * test at once when no driver is registered. Also covered are the onShow and onClose hooks, the
 * way modeless forms shown during a modal one attach to it, and activation, which is tracked only
 * among Forms. Probe counts clicks, shows and closes for the checks.
 */
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include "support/QtPrinters.h"
#include <gtest/gtest.h>

using namespace platform;
using testsupport::onModal;
using testsupport::ScriptedDialogs;

namespace {

// A window with one button, counting what happens to it.
class Probe : public Form {
public:
    // Clicks are counted through the button, so the tests can tell whether a click got past Qt's
    // modal blocking.
    Probe()
    {
        button = new QPushButton("Tamam", this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        resize(200, 100);
    }
    QPushButton* button;
    int clicks = 0, shows = 0, closes = 0;
    bool refuseClose = false;

protected:
    void onShow() override { ++shows; }
    // Setting the action to None refuses the close, which keeps a modal loop running.
    void onClose(CloseAction& action) override
    {
        ++closes;
        if (refuseClose)
            action = CloseAction::None;
    }
};

// A distinct class, so a driver registered for Other does not match a Probe.
class Other : public Probe {};

// The click is sent to the QWindow at the widget's centre in window coordinates. This makes it
// pass through Qt's input blocking as a real click would; a click sent straight to the widget
// would skip that blocking.
void clickThroughWindow(QWidget* w)
{
    QWindow* win = w->window()->windowHandle();
    const QPoint at = w->mapTo(w->window(), w->rect().center());
    QTest::mouseClick(win, Qt::LeftButton, {}, at);
}

// Waits up to 1 s and reports whether f became the active Form.
bool waitForActive(Form* f)
{
    return QTest::qWaitFor([f] { return Form::activeForm() == f; }, 1000);
}

TEST(Form, ShowModalReturnsTheResultItsDriverSet)
{
    struct Case {
        const char* name;
        std::function<void(Probe&)> act;
        ModalResult want;
    };
    // Every way of ending the loop other than setModalResult yields Cancel, and modalResult()
    // keeps that value after the loop.
    const Case cases[] = {
        {"result Ok", [](Probe& f) { f.setModalResult(ModalResult::Ok); }, ModalResult::Ok},
        {"result Yes", [](Probe& f) { f.setModalResult(ModalResult::Yes); }, ModalResult::Yes},
        {"close()", [](Probe& f) { f.close(); }, ModalResult::Cancel},
        {"hide()", [](Probe& f) { f.hide(); }, ModalResult::Cancel},
        {"close box", [](Probe& f) { f.windowHandle()->close(); },
         ModalResult::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe f;
        auto driver = onModal<Probe>(c.act);
        EXPECT_EQ(f.showModal(), c.want);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.isModalOpen());
        EXPECT_EQ(f.modalResult(), c.want);
        // The driver runs once for each showModal.
        EXPECT_EQ(driver.runs(), 1);
        EXPECT_EQ(f.shows, 1);
    }
}

TEST(Form, TheHandlerThatEndsTheModalLoopRunsToItsEnd)
{
    Probe f;
    bool stillInLoop = false, restRan = false;
    auto driver = onModal<Probe>([&](Probe& p) {
        p.setModalResult(ModalResult::Ok);
        // setModalResult takes the window down at once, so no modal widget is active. The handler
        // still runs to its end before showModal returns.
        stillInLoop = QApplication::activeModalWidget() == nullptr; // the window is gone
        restRan = true;
    });
    EXPECT_EQ(f.showModal(), ModalResult::Ok);
    EXPECT_TRUE(restRan);
    EXPECT_TRUE(stillInLoop);
}

TEST(Form, OnCloseCanRefuseToEndTheModalLoop)
{
    Probe f;
    f.refuseClose = true;
    ModalResult afterRefusal = ModalResult::Ok;
    bool openAfterRefusal = false;
    auto driver = onModal<Probe>([&](Probe& p) {
        // onClose refuses the close, so modalResult drops back to None and the window stays open
        // (closes = 1). After the flag is cleared, the second call ends the loop (closes = 2).
        p.setModalResult(ModalResult::Ok);
        afterRefusal = p.modalResult();
        openAfterRefusal = p.isVisible() && p.isModalOpen();
        p.refuseClose = false;
        p.setModalResult(ModalResult::Ok);
    });
    EXPECT_EQ(f.showModal(), ModalResult::Ok);
    EXPECT_EQ(afterRefusal, ModalResult::None);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(f.closes, 2);
}

TEST(Form, EscapeDoesNotCloseAModalForm)
{
    Probe f;
    bool openAfterEsc = false;
    auto driver = onModal<Probe>([&](Probe& p) {
        // Escape is sent both to the focused button and to the form itself, and neither closes it.
        QTest::keyClick(p.button, Qt::Key_Escape);
        QTest::keyClick(&p, Qt::Key_Escape);
        openAfterEsc = p.isVisible() && p.isModalOpen();
        p.close();
    });
    f.showModal();
    EXPECT_TRUE(openAfterEsc);
}

TEST(Form, ShowModalOfAModelessFormShowsItModal)
{
    Probe f;
    // The form is already visible and modeless when showModal runs on it.
    f.show();
    bool modal = false;
    auto driver = onModal<Probe>([&](Probe& p) {
        modal = QApplication::activeModalWidget() == &p;
        p.close();
    });
    f.showModal();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(f.isVisible());
}

TEST(Form, ShowModalWhileModalRaisesAnError)
{
    Probe f;
    bool raised = false;
    // A nested showModal on a form whose loop is already open throws AppError.
    auto driver = onModal<Probe>([&](Probe& p) {
        try {
            p.showModal();
        } catch (const AppError&) {
            raised = true;
        }
        p.close();
    });
    f.showModal();
    EXPECT_TRUE(raised);
}

TEST(Form, WatchdogClosesAFormItsDriverLeftOpenAndFailsTheTest)
{
    // This is static because the statement inside EXPECT_NONFATAL_FAILURE may not use local
    // variables.
    static ModalResult result;
    EXPECT_NONFATAL_FAILURE(
        {
            Probe f;
            auto driver = onModal<Probe>([](Probe&) {}, 100);
            result = f.showModal();
        },
        "Modal window still open after 100 ms");
    EXPECT_EQ(result, ModalResult::Cancel);
}

TEST(Form, ShowModalWithNoDriverFailsAtOnce)
{
    static bool everShown;
    static ModalResult result;
    EXPECT_NONFATAL_FAILURE(
        {
            Probe f;
            f.setWindowTitle("Giriş");
            QObject::connect(&f, &Form::shown, [] { everShown = true; });
            // A driver for another class does not count.
            auto driver = onModal<Other>([](Other& o) { o.close(); });
            result = f.showModal();
        },
        "no driver");
    EXPECT_FALSE(everShown);
    EXPECT_EQ(result, ModalResult::Cancel);
}

TEST(Form, TheNewestDriverForAClassWinsUntilItGoes)
{
    Probe f;
    // Drivers for a class stack: the newest one answers, and when it is destroyed the earlier one
    // answers again.
    auto first = onModal<Probe>([](Probe& p) { p.setModalResult(ModalResult::Yes); });
    {
        auto second = onModal<Probe>([](Probe& p) { p.setModalResult(ModalResult::No); });
        EXPECT_EQ(f.showModal(), ModalResult::No);
    }
    EXPECT_EQ(f.showModal(), ModalResult::Yes);
}

TEST(Form, AModelessFormShownOverAModalOneTakesInput)
{
    // Shown modeless during the modal loop, search is reparented to the modal form so that Qt does
    // not block it. The plain stranger window stays blocked.
    Probe search;                 // shown modeless from inside the modal one
    QWidget stranger;             // a plain window: Qt blocks it, which proves the click test
    stranger.resize(100, 50);
    auto* strangerButton = new QPushButton("x", &stranger);
    int strangerClicks = 0;
    QObject::connect(strangerButton, &QPushButton::clicked, [&] { ++strangerClicks; });
    Probe payment;
    Form* searchParent = nullptr;

    auto driver = onModal<Probe>([&](Probe& p) {
        search.show();
        stranger.show();
        // On failure, QVERIFY returns from this void lambda, so the rest of the driver is skipped.
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        searchParent = qobject_cast<Form*>(search.parentWidget());
        QVERIFY(QTest::qWaitForWindowExposed(&stranger));
        // Clicks through the window system, where Qt drops input to blocked windows.
        clickThroughWindow(search.button);
        clickThroughWindow(strangerButton);
        // It writes into the modal window, which goes on.
        p.setWindowTitle("Tahsilat: " + QString::number(search.clicks));
        p.close();
    });
    payment.showModal();
    EXPECT_EQ(searchParent, &payment);
    EXPECT_EQ(search.clicks, 1);
    EXPECT_EQ(strangerClicks, 0);
    EXPECT_EQ(payment.windowTitle(), "Tahsilat: 1");

    // Once no modal Form is open it is a top-level window again.
    search.hide();
    // With no modal Form open, showing it again detaches it.
    search.show();
    EXPECT_EQ(search.parentWidget(), nullptr);
    EXPECT_TRUE(search.isVisible());
}

TEST(Form, AnAttachedFormOutlivesTheModalFormThatHeldIt)
{
    // This is on the heap because, while attached, it is a child of payment. When payment is
    // destroyed, it is detached again instead of being deleted with it.
    auto* search = new Probe;
    {
        Probe payment;
        auto driver = onModal<Probe>([&](Probe& p) {
            if (&p == &payment) {
                search->show();
                p.close();
            }
        });
        payment.showModal();
        EXPECT_EQ(search->parentWidget(), &payment);
    }
    EXPECT_EQ(search->parentWidget(), nullptr);
    delete search; // destroyed once, by its owner
}

// onShow counts only shows the program asks for. Showing an already visible form, or the platform
// restoring it from minimised, does not count.
TEST(Form, OnShowRunsOnlyWhenTheProgramShowsTheForm)
{
    Probe f;
    f.show();
    f.show(); // already visible: no second show
    EXPECT_EQ(f.shows, 1);
    f.hide();
    f.show();
    EXPECT_EQ(f.shows, 2);

    // The platform restoring the window (minimise, restore) shows it spontaneously.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.showMinimized();
    f.showNormal();
    EXPECT_EQ(f.shows, 2);
}

// close() runs onClose even when the form was never shown.
TEST(Form, CloseRunsOnCloseEvenWhenHidden)
{
    Probe f;
    f.close();
    EXPECT_EQ(f.closes, 1);
    f.show();
    f.close();
    EXPECT_EQ(f.closes, 2);
    EXPECT_FALSE(f.isVisible());
}

TEST(Form, ActivationFollowsTheProgramsFormsOnly)
{
    // Nothing is scripted, so any prompt raised while activation changes fails the test.
    ScriptedDialogs noPrompts;
    Probe card, search;
    QSignalSpy cardOn(&card, &Form::activated), cardOff(&card, &Form::deactivated);
    QSignalSpy searchOn(&search, &Form::activated);

    card.show();
    ASSERT_TRUE(waitForActive(&card));
    EXPECT_EQ(cardOn.count(), 1);

    // Another window that is not a Form, such as a message box, leaves the card active.
    QWidget box;
    // A window that is not a Form takes the focus here without changing activeForm() or emitting
    // deactivated.
    box.setWindowFlag(Qt::Dialog);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }, 1000));
    EXPECT_EQ(Form::activeForm(), &card);
    EXPECT_EQ(cardOff.count(), 0);
    box.hide();

    // Another Form taking the focus deactivates it.
    search.show();
    ASSERT_TRUE(waitForActive(&search));
    EXPECT_EQ(cardOff.count(), 1);
    EXPECT_EQ(searchOn.count(), 1);

    // Coming back activates it again.
    card.activateWindow();
    ASSERT_TRUE(waitForActive(&card));
    EXPECT_EQ(cardOn.count(), 2);

    // Hiding the active Form deactivates it.
    card.hide();
    // Hiding emits deactivated at once; the check does not wait for the event loop.
    EXPECT_EQ(cardOff.count(), 2);
    EXPECT_NE(Form::activeForm(), &card);
}

} // namespace
