/*
 * Tests Ticker, whose tick signal is emitted by its timer at the set interval between start and
 * stop, or at once by fire(). An exception in a tick handler is shown once as an error and skips
 * the handlers after it for that tick only. Ticks also keep arriving inside a modal form that a
 * tick opened. enabled() reports whether the timer is running.
 */
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Form.h"
#include "platform/ui/Ticker.h"

#include <QTest>
#include "support/QtPrinters.h"
#include <gtest/gtest.h>

using namespace platform;
using testsupport::onModal;
using testsupport::ScriptedDialogs;

namespace {

// Its own class, so the driver below matches only this form.
class LockScreen : public Form {};

// The idle lock: the first tick opens a modal login; the ticks that follow must still run
// while it is open, and none of them opens a second one.
TEST(Ticker, TicksGoOnInsideAModalFormThatATickOpened)
{
    ScriptedDialogs noPrompts;
    LockScreen login;
    Ticker ticker;
    ticker.setInterval(20);
    int ticks = 0, ticksInside = 0, logins = 0;
    // Ticks that arrive while the login is open are only counted. That stops a second showModal on
    // a form whose loop is open, which would throw.
    QObject::connect(&ticker, &Ticker::tick, [&] {
        ++ticks;
        if (login.isModalOpen()) {
            ++ticksInside;
            return;
        }
        // The logins count keeps ticks after the login closes from opening it again.
        if (logins == 0) {
            ++logins;
            login.showModal();
        }
    });
    // Holding the form open for 150 ms at a 20 ms interval leaves room for the three or more
    // inside ticks checked below.
    auto driver = onModal<LockScreen>([](LockScreen& f) {
        QTest::qWait(150);
        f.close();
    });
    ticker.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return logins == 1 && !login.isModalOpen(); }, 2000));
    ticker.stop();
    EXPECT_GE(ticksInside, 3);
    EXPECT_EQ(driver.runs(), 1);
}

TEST(Ticker, AnErrorSkipsTheRestOfThatTickOnly)
{
    ScriptedDialogs d;
    d.expectError("Bağlantı koptu");
    Ticker ticker;
    int calls = 0, laterHandler = 0;
    // This handler is connected first. Its throw on the first fire keeps the later handler from
    // running for that tick only.
    QObject::connect(&ticker, &Ticker::tick, [&] {
        if (++calls == 1)
            throw DbError("Bağlantı koptu");
    });
    QObject::connect(&ticker, &Ticker::tick, [&] { ++laterHandler; });
    ticker.fire();
    EXPECT_EQ(laterHandler, 0);
    ticker.fire();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(laterHandler, 1);
}

TEST(Ticker, TicksFromTheTimerThroughAnErrorAndUntilStopped)
{
    ScriptedDialogs d;
    d.expectError("ilk tur");
    Ticker ticker;
    ticker.setInterval(10);
    int ticks = 0;
    QObject::connect(&ticker, &Ticker::tick, [&] {
        if (++ticks == 1)
            throw AppError("ilk tur");
    });
    // Nothing ticks before start(), and enabled() reflects that.
    EXPECT_FALSE(ticker.enabled());
    ticker.start();
    EXPECT_TRUE(ticker.enabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    ticker.stop();
    const int stoppedAt = ticks;
    // 60 ms is six intervals; no tick may arrive after stop().
    QTest::qWait(60);
    EXPECT_EQ(ticks, stoppedAt);
}

} // namespace
