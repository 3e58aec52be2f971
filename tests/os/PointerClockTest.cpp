/*
 * Tests the Pointer and Clock abstractions together with their test fakes. Pointer::set replaces
 * the current shape rather than pushing onto a stack, which ScreenPointer shows by leaving a
 * single Qt override cursor. FakePointer logs every set call and hands out scripted positions.
 * FakePointer and FakeClock each make themselves instance() while they exist. FakeClock keeps a
 * wall time and a monotonic count, and only advancing moves both of them.
 */
#include "platform/os/Clock.h"
#include "platform/os/Pointer.h"

#include "support/FakeOs.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

using platform::Clock;
using platform::Pointer;

TEST(Pointer, ShapeIsAssignedNotStacked)
{
    platform::ScreenPointer screen;
    test::FakePointer fake;
    // The same sequence runs on the real pointer and on the fake, so both must keep one contract.
    for (Pointer* p : {static_cast<Pointer*>(&screen), static_cast<Pointer*>(&fake)}) {
        p->set(Pointer::Wait);
        p->set(Pointer::Wait);
        EXPECT_EQ(p->current(), Pointer::Wait);
        p->set(Pointer::Default);
        EXPECT_EQ(p->current(), Pointer::Default);
        p->set(Pointer::Drag);
        EXPECT_EQ(p->current(), Pointer::Drag);
        p->set(Pointer::SqlWait);
        EXPECT_EQ(p->current(), Pointer::SqlWait);
        // Ending on Default leaves no override cursor behind for later tests.
        p->set(Pointer::Default);
    }
    // The fake logs every call, including the repeated Wait that changed nothing.
    EXPECT_EQ(fake.history(), QList<Pointer::Shape>({Pointer::Wait, Pointer::Wait, Pointer::Default,
                                                     Pointer::Drag, Pointer::SqlWait, Pointer::Default}));
}

TEST(Pointer, ScreenPointerHoldsOneOverrideCursor)
{
    platform::ScreenPointer p;
    p.set(Pointer::Wait);
    p.set(Pointer::Drag);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    // One restore must empty the override stack; had set pushed each shape, the Wait cursor would
    // still remain.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "one entry, whatever was set before";

    p.set(Pointer::SqlWait);
    p.set(Pointer::SqlWait);
    p.set(Pointer::Default);
    // Default removes the override entirely instead of setting an arrow cursor, and repeated
    // SqlWait adds no second entry.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Pointer, FakeIsInstalledWhileItLivesAndPlaysScriptedPositions)
{
    Pointer* real = &Pointer::instance();
    {
        test::FakePointer fake;
        EXPECT_EQ(&Pointer::instance(), &fake);
        fake.setPos({5, 5});
        EXPECT_EQ(Pointer::instance().pos(), QPoint(5, 5));
        // Scripted positions are handed out one per pos() call, and once the list runs out the
        // last one repeats.
        fake.script({{10, 20}, {10, 20}, {30, 1}});
        EXPECT_EQ(Pointer::instance().pos(), QPoint(10, 20));
        EXPECT_EQ(Pointer::instance().pos(), QPoint(10, 20));
        EXPECT_EQ(Pointer::instance().pos(), QPoint(30, 1));
        EXPECT_EQ(Pointer::instance().pos(), QPoint(30, 1)) << "the last position stays";
    }
    EXPECT_EQ(&Pointer::instance(), real);
}

TEST(Clock, FakeClockIsSetAndAdvanced)
{
    Clock* real = &Clock::instance();
    {
        test::FakeClock clock(QDateTime(QDate(2024, 2, 28), QTime(23, 59, 30)));
        EXPECT_EQ(&Clock::instance(), &clock);
        const qint64 t0 = Clock::instance().monotonicMs();
        // Advancing 45 seconds from 23:59:30 passes midnight, so now() and today() both move to
        // the next day, and the monotonic count grows by 45 × 1000 = 45000 ms.
        clock.advanceSecs(45);
        EXPECT_EQ(Clock::instance().now(), QDateTime(QDate(2024, 2, 29), QTime(0, 0, 15)));
        EXPECT_EQ(Clock::instance().today(), QDate(2024, 2, 29));
        EXPECT_EQ(Clock::instance().monotonicMs() - t0, 45000);

        // set() moves the wall time backwards; the monotonic count must not follow it.
        clock.set(QDateTime(QDate(2023, 1, 1), QTime(8, 0)));
        EXPECT_EQ(Clock::instance().today(), QDate(2023, 1, 1));
        EXPECT_EQ(Clock::instance().monotonicMs() - t0, 45000) << "setting the clock is no time passing";
    }
    EXPECT_EQ(&Clock::instance(), real);
    // The real clock is checked against Qt's own time with two seconds of slack, and its monotonic
    // count must never go backwards.
    EXPECT_LE(qAbs(Clock::instance().now().secsTo(QDateTime::currentDateTime())), 2);
    const qint64 a = Clock::instance().monotonicMs();
    EXPECT_GE(Clock::instance().monotonicMs(), a);
}
