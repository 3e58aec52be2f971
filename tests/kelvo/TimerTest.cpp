// The three-second tick: counts, change detection between terminals, the idle lock.
#include "support/Columns.h"
#include "KelvoFixture.h"

#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/data/TableState.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/Tahsilat.h"
#include "support/FakeReportPrinter.h"
#include "support/TicketDesign.h"
#include "ui_AdisyonForm.h"
#include "ui_GenelTan.h"
#include "ui_Tahsilat.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <limits>

using namespace kelvotest;

TEST(KelvoTimer, CountsOpenAndFreeTablesOfAllHalls)
{
    Terminal t;
    t.startUp();
    t.tick();
    // Reserved M2 counts in neither; T1 of the other hall counts.
    EXPECT_EQ(t.pane("RzStatusPane5"), QStringLiteral("Açık Masa: (2)"));
    EXPECT_EQ(t.pane("RzStatusPane7"), QStringLiteral("Boş Masa: (2)"));
}

TEST(KelvoTimer, QuietTickLeavesTheButtons)
{
    Terminal t;
    t.startUp();
    t.tick();
    // QPointer turns null once its button is deleted, so a tick that quietly rebuilt the plan
    // would show up below as a null pointer.
    QVector<QPointer<kelvora::TableButton>> before = Menu1->tableButtons();
    for (int i = 0; i < 5; ++i)
        t.tick();
    // deleteLater only takes effect when DeferredDelete events are handled, so they are flushed
    // here; otherwise a rebuilt button would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& b : before)
        EXPECT_FALSE(b.isNull());
    // Same buttons in the same order, so no button was swapped for a fresh one either.
    EXPECT_EQ(Menu1->tableButtons(), before);
}

TEST(KelvoTimer, AnotherTerminalsChangeShowsWithinOneTick)
{
    using kelvora::data::moveBill;
    using kelvora::data::releaseBill;
    // Each case changes the database from a second connection and lists the hints of M1..M4 after
    // one more tick. In the baseline M2 shows -1 and M3 and M4 show bills 7 and 8.
    struct Case {
        const char* name;
        std::function<void(platform::Database&)> change;
        QStringList hints; // M1..M4 after the tick
    } cases[] = {
        {"reserve", [](platform::Database& db) { kelvora::data::setReserved(db, 1, true); },
         {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("7"), QStringLiteral("8")}},
        {"open a bill",
         [](platform::Database& db) {
             // An open header with id 9 first, so that M1's Durum has a bill to point at.
             db.execScript(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi) VALUES (9, 'Adisyon', 'Acik');"));
             platform::Query q(db, QStringLiteral("UPDATE MasaTanim SET Durum=:pId Where Masa=:pMasa "));
             q.setParam(QStringLiteral("pId"), 9);
             q.setParam(QStringLiteral("pMasa"), QStringLiteral("M1"));
             q.execSql();
         },
         {QStringLiteral("9"), QStringLiteral("-1"), QStringLiteral("7"), QStringLiteral("8")}},
        // The sum of the states stays the same: only the table changes.
        {"move a bill",
         [](platform::Database& db) {
             // The expected hints show M3 going from 7 to 0 and M1 from 0 to 7.
             releaseBill(db, 7, 3);
             moveBill(db, 7, 1, QStringLiteral("M1"));
         },
         {QStringLiteral("7"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("8")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh terminal for each case, so no change leaks into the next one.
        Terminal t;
        t.startUp();
        // This tick sets the state the other terminal's change is compared against.
        t.tick();
        // Another connection to the same database plays the other terminal.
        auto other = t.term.testDb().connect();
        c.change(*other);
        // Only one tick after the change: the plan must show it on this very tick.
        t.tick();
        QStringList hints;
        for (const char* m : {"M1", "M2", "M3", "M4"})
            hints << t.hint(QString::fromLatin1(m));
        EXPECT_EQ(hints, c.hints);
    }
}

TEST(KelvoTimer, IdleLock)
{
    // 100 + 100 = 200. The 'keeps the sum' case moves along points with this same sum.
    const QPoint still(100, 100);
    struct Case {
        const char* name;
        int ekranSure; // -1: key missing
        QList<QPoint> moves; // cursor position of each tick; the last one stays
        // How many ticks the case runs.
        int ticks;
        QList<int> lockAt; // 1-based ticks on which the login shows
    } cases[] = {
        {"missing setting never locks", -1, {still}, 250, {}},
        {"zero never locks", 0, {still}, 250, {}},
        {"one minute after the last move", 1, {still}, 40, {22}},
        {"moves keep it open", 1, {still, {10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}, {60, 60}, {70, 70}, {80, 80}, {90, 90}, {100, 100}}, 40, {32}},
        {"a move that keeps the sum counts as still", 1, {still, {101, 99}, {102, 98}, {103, 97}}, 25, {22}},
        {"five minutes", 5, {still}, 110, {102}},
    };
    // Worked numbers: one minute is 20 ticks. The login shows 21 ticks after the last tick on
    // which the position changed: 1 + 21 = 22 when still from the start, 11 + 21 = 32 after the
    // moves, and 1 + 101 = 102 for five minutes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        if (c.ekranSure >= 0)
            t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), QString::number(c.ekranSure));
        t.startUp();
        // Start-up may show the login itself, so only logins after this point count.
        const int startLogins = t.logins;
        QList<int> locks;
        for (int i = 1; i <= c.ticks; ++i) {
            // value() with a default keeps the last listed position for every later tick.
            t.pointer.setPos(c.moves.value(i - 1, c.moves.last()));
            const int before = t.logins;
            t.tick();
            if (t.logins != before)
                locks << i;
        }
        EXPECT_EQ(locks, c.lockAt);
        // Catches a tick that showed the login more than once, which the list above would record
        // only once.
        EXPECT_EQ(t.logins - startLogins, c.lockAt.size());
        // With a missing or zero setting, pane 9 stays -1 throughout.
        if (c.ekranSure <= 0)
            EXPECT_EQ(t.pane("RzStatusPane9"), QStringLiteral("-1"));
    }
}

TEST(KelvoTimer, LocksAgainOnlyAfterMovingAndStandingStillAgain)
{
    Terminal t;
    t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), QStringLiteral("1"));
    t.startUp();
    const int start = t.logins;
    // 60 ticks is far past the 22 that lock; a cursor still standing after the lock must not lock
    // again.
    for (int i = 0; i < 60; ++i)
        t.tick();
    EXPECT_EQ(t.logins - start, 1);
    EXPECT_EQ(t.pane("RzStatusPane8"), QStringLiteral("-"));
    t.pointer.setPos({5, 5});
    t.tick();
    // Pane 8 turns from - to + on the first tick after a move.
    EXPECT_EQ(t.pane("RzStatusPane8"), QStringLiteral("+"));
    EXPECT_EQ(t.pane("RzStatusPane9"), QStringLiteral("-1"));
    // 21 ticks after the move, which is again enough to lock.
    for (int i = 0; i < 21; ++i)
        t.tick();
    EXPECT_EQ(t.logins - start, 2);
}

TEST(KelvoTimer, NoLockWhileTheLoginShows)
{
    Terminal t;
    t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), QStringLiteral("1"));
    t.startUp();
    const int start = t.logins;
    // With the login already showing, 30 ticks would otherwise lock at tick 22.
    Login1->show();
    for (int i = 0; i < 30; ++i)
        t.tick();
    // Hidden before the check so it does not stay up for later tests.
    Login1->hide();
    EXPECT_EQ(t.logins, start);
}

TEST(KelvoTimer, TicksGoOnInsideTheLock)
{
    Terminal t;
    t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), QStringLiteral("1"));
    t.startUp();
    auto other = t.term.testDb().connect();
    QString seenInside;
    int nestedLogins = -1;
    // Runs while the login shows: the nested ticks must still refresh the plan but must not stack
    // a second login.
    t.onLogin = [&](TLogin1&) {
        kelvora::data::setReserved(*other, 1, true);
        const int before = t.logins;
        t.tick();
        t.tick();
        nestedLogins = t.logins - before;
        seenInside = t.hint(QStringLiteral("M1"));
    };
    // 22 ticks reach the lock, as worked out in IdleLock.
    for (int i = 0; i < 22; ++i)
        t.tick();
    EXPECT_EQ(seenInside, QStringLiteral("-1"));
    EXPECT_EQ(nestedLogins, 0);
    // Reserving table 1 inside the lock drops the free tables from 2 to 1.
    EXPECT_EQ(t.pane("RzStatusPane7"), QStringLiteral("Boş Masa: (1)"));
}

TEST(KelvoTimer, MouseOverTheHallResetsTheIdleCounter)
{
    Terminal t;
    t.startUp();
    // A few ticks first, so the counter is above zero before the move.
    for (int i = 0; i < 5; ++i)
        t.tick();
    QWidget* sheet = Menu1->findChild<QWidget*>(QStringLiteral("TabSheet1"));
    // A mouse move over the hall's sheet, with its local point mapped to global coordinates.
    QMouseEvent move(QEvent::MouseMove, QPointF(401, 300), sheet->mapToGlobal(QPointF(401, 300)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &move);
    EXPECT_EQ(Menu1->idleCounter(), 0);
}

// Twenty ticks a minute of any setting stay within an int: a limit that no terminal reaches,
// never a wrapped one.
TEST(KelvoTimer, IdleLimitOfAHugeSettingStaysInRange)
{
    // 20 ticks a minute: 107374182 × 20 = 2147483640 still fits. 200000000 × 20 would pass
    // INT_MAX, so the limit clamps to it, and a large negative setting clamps to INT_MIN.
    struct Case {
        int minutes;
        int limit;
    } const cases[] = {
        {5, 100},
        {107374182, 2147483640},
        {200000000, std::numeric_limits<int>::max()},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-200000000, std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMenu1::idleLimitFor(c.minutes), c.limit) << c.minutes;

    Terminal t;
    t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), QStringLiteral("200000000"));
    t.startUp();
    EXPECT_EQ(Menu1->idleLimit(), std::numeric_limits<int>::max());
    const int logins = t.logins;
    // 30 ticks with a limit of INT_MAX: no lock.
    for (int i = 0; i < 30; ++i)
        t.tick();
    EXPECT_EQ(t.logins, logins) << "no lock";
}

// The counts follow the plan: whatever rebuilds it shows them as they stand then, without
// waiting for the next tick.
TEST(KelvoTimer, CountsFollowEveryRebuild)
{
    struct Case {
        const char* name;
        std::function<void(Terminal&)> act;
        QString open, free;
    } cases[] = {
        {"payment from the bill window",
         [](Terminal& t) {
             // Registers a handler run when the payment window opens modally; it clicks RzBitBtn4
             // there, and runs() counts how often it fired.
             auto pay = testsupport::onModal<TTahsilat1>([](TTahsilat1& w) {
                 QTest::mouseClick(w.ui->RzBitBtn4, Qt::LeftButton);
             });
             // Item 1 of M3's menu opens the bill window, as the next line asserts.
             t.menu(QStringLiteral("M3"), 1);
             ASSERT_TRUE(AdisyonForm1->isVisible());
             // This button brings up the payment window caught by the handler above.
             QTest::mouseClick(AdisyonForm1->ui->RzToolButton3, Qt::LeftButton);
             EXPECT_EQ(pay.runs(), 1);
             EXPECT_EQ(t.state(QStringLiteral("M3")), 0);
         },
         QStringLiteral("Açık Masa: (1)"), QStringLiteral("Boş Masa: (3)")},
        {"reservation",
         [](Terminal& t) {
             // Queues the question and its answer; verify() below fails if it was not asked.
             t.dialogs.expectConfirm(QStringLiteral("Masa Rezerve edilecek?"), DlgAnswer::Yes);
             t.menu(QStringLiteral("M1"), 2);
         },
         QStringLiteral("Açık Masa: (2)"), QStringLiteral("Boş Masa: (1)")},
        {"bill deleted",
         [](Terminal& t) {
             t.dialogs.expectConfirm(QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"), DlgAnswer::Yes);
             t.menu(QStringLiteral("M4"), 3);
         },
         QStringLiteral("Açık Masa: (1)"), QStringLiteral("Boş Masa: (3)")},
        {"another hall's tab, after another terminal freed a table",
         [](Terminal& t) {
             auto other = t.term.testDb().connect();
             // Frees the reserved M2 behind this terminal's back; only the tab switch that follows
             // may show it.
             other->execScript(QStringLiteral("UPDATE MasaTanim SET Durum=0 WHERE Masa='M2';"));
             t.hallTab(1);
         },
         QStringLiteral("Açık Masa: (2)"), QStringLiteral("Boş Masa: (3)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        t.startUp();
        // Shown by the first build already.
        EXPECT_EQ(t.pane("RzStatusPane5"), QStringLiteral("Açık Masa: (2)"));
        EXPECT_EQ(t.pane("RzStatusPane7"), QStringLiteral("Boş Masa: (2)"));
        // One tick before the action, so any count change after it comes from the rebuild and not
        // from a tick.
        t.tick();
        c.act(t);
        t.dialogs.verify();
        EXPECT_EQ(t.pane("RzStatusPane5"), c.open);
        EXPECT_EQ(t.pane("RzStatusPane7"), c.free);
        // The picture is named from the case name's first 12 characters with spaces turned to
        // dashes, e.g. "payment-from".
        test::picture(Menu1, QString::fromLatin1(c.name).left(12).replace(u' ', u'-'));
    }
}

// A slow kitchen printer: while a pass prints its tickets the timer ticks on between them, so a
// change made meanwhile shows on the plan, and in the counts, before the pass is over; the
// idle counter goes on counting, and no second pass starts.
TEST(KelvoTimer, ThePlanKeepsUpWhileTicketsPrint)
{
    // Two kitchen printers for the drinks: each of bills 7 and 8 makes two tickets.
    Terminal t(kRestaurant + QStringLiteral(
        "INSERT INTO Gruplar (Id, Grup) VALUES (1, 'İçecek');"
        "UPDATE StokKal SET Grup='İçecek', Yazdir=0;"
        "INSERT INTO YaziciTanim (Id, YaziciAdi, DizaynAdi, GrupAdi) VALUES (1, 'Bar', 'Fis.frf', '1'), (2, 'Ocak', 'Fis.frf', '1');"
        "INSERT INTO Yazici (Yazdir, Yazici) VALUES (7, 1), (8, 1);"));
    // The ticket design for printer Mutfak, which the fake printer below offers and also uses as
    // its default.
    test::writeTicketDesign(t.term.dir() + QStringLiteral("/Fis.frf"), QStringLiteral("Mutfak"),
                            QStringLiteral("[frDBDataSet1.Unvan]"), QStringLiteral("[Aciklama]"));
    test::FakeReportPrinter printers({QStringLiteral("Mutfak")}, QStringLiteral("Mutfak"));
    t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), QStringLiteral("1"));
    t.startUp();
    // The pass below relies on this option being on after start-up.
    ASSERT_TRUE(GenelTan1->ui->cxCheckBox1->isChecked());

    auto other = t.term.testDb().connect();
    struct Seen {
        QString m1, free;
        int idle;
    };
    QList<Seen> seen; // at each ticket, as it prints
    // Called for each ticket as it prints. It records what the plan shows, reserves table 1 at the
    // first ticket, and sleeps 60 ms so the 10 ms timer can fire before the next ticket.
    printers.onPrint = [&](const test::FakeReportPrinter::Job&) {
        seen << Seen{t.hint(QStringLiteral("M1")), t.pane("RzStatusPane7"), Menu1->idleCounter()};
        if (seen.size() == 1)
            kelvora::data::setReserved(*other, 1, true);
        QThread::msleep(60);
    };
    Menu1->Timer1.setInterval(10);
    // Fires the tick that starts the printing pass.
    Menu1->Timer1.fire();
    QElapsedTimer waited;
    waited.start();
    // Handles events, so ticks run, until the pass ends or 20 s pass.
    while (Menu1->spoolerRunning() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // A day's interval, so no further tick fires after the wait.
    Menu1->Timer1.setInterval(24 * 3600 * 1000);
    ASSERT_FALSE(Menu1->spoolerRunning());

    // Two bills times two kitchen printers gives four tickets.
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(printers.jobs().size(), 4);
    EXPECT_EQ(seen.first().m1, QStringLiteral("0"));
    EXPECT_EQ(seen.first().free, QStringLiteral("Boş Masa: (2)"));
    // Drawn while the last ticket printed.
    EXPECT_EQ(seen.last().m1, QStringLiteral("-1"));
    EXPECT_EQ(seen.last().free, QStringLiteral("Boş Masa: (1)"));
    EXPECT_GT(seen.last().idle, seen.first().idle);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Yazici")).toInt(), 0);
    // Every line was marked sent: Yazdir has caught up with Miktar.
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE Yazdir<Miktar")).toInt(), 0);
}
