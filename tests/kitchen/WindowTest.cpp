// The main window's printing as a user meets it: kitchen tickets from the timer, the bill from
// the table menu, the "Yazdır" and "Dizaynlar" commands of the main menu.
#include "kelvo/KelvoFixture.h"
#include "support/FakeReportPrinter.h"
#include "support/TicketDesign.h"

#include "kelvora/backoffice/GenelTan.h"
#include "platform/report/Design.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "ui_GenelTan.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>

using namespace kelvotest;
using test::FakeReportPrinter;
namespace report = platform::report;

namespace {

// The restaurant with product groups on its lines, one kitchen printer for drinks and the
// designs a restaurant keeps in its folder.
const QString kRows = kRestaurant + QStringLiteral(
    "INSERT INTO Gruplar (Id, Grup) VALUES (1, 'İçecek'), (2, 'Yemek');"
    "UPDATE StokKal SET Grup='İçecek', Yazdir=0;"
    "INSERT INTO YaziciTanim (Id, YaziciAdi, DizaynAdi, GrupAdi) VALUES (1, 'Bar', 'Bar1.frf', '1');");

// A design that prints its own file name and the table, then one line per line.
void writeDesign(const QString& dir, const QString& file, const QString& printer, const QString& line)
{
    // The title line is the file name followed by the table's field, so a printed ticket opens
    // with a line such as "Bar1.frf M3", as the tests below expect.
    test::writeTicketDesign(dir + u'/' + file, printer, QStringLiteral("%1 [frDBDataSet1.Unvan]").arg(file), line);
}

// A terminal seeded with kRows that also holds the two designs and a fake printer set. The designs
// are written in the constructor, before any test calls startUp, so they are in the folder when
// the window first looks for them.
struct PrintingTerminal : Terminal {
    PrintingTerminal()
        : Terminal(kRows)
    {
        // [Miktar - Yazdir] prints only the quantity not yet sent, so document 7 reads "Çay 2 | Su
        // 1".
        writeDesign(term.dir(), QStringLiteral("Bar1.frf"), QStringLiteral("Bar"), QStringLiteral("[Aciklama] [Miktar - Yazdir]"));
        // The bill design prints on "Kasa". The tests expect a trailing blank after each name, so
        // [BToplam] renders empty for these rows.
        writeDesign(term.dir(), QStringLiteral("Adisyon.frf"), QStringLiteral("Kasa"), QStringLiteral("[Aciklama] [BToplam]"));
    }
    // As "Adisyon Aç" leaves the main window: the bill loaded into qStokFis.
    void openBill(int doc)
    {
        // The document number is an int, so it goes into the SQL without quoting.
        Menu1->qStokFis.setSql(QStringLiteral("SELECT * FROM Stokisl WHERE Irsaliye_id=%1").arg(doc));
        Menu1->qStokFis.open();
    }
    // Flattens each job to "printer title: text | text", for example "Bar Mutfak_7: Bar1.frf M3 |
    // Çay 2 | Su 1", so a whole print run can be compared as one list.
    QStringList jobs()
    {
        QStringList out;
        for (const auto& j : printers.jobs())
            out << QStringLiteral("%1 %2: %3").arg(j.printer, j.title, j.texts().join(QStringLiteral(" | ")));
        return out;
    }
    // Every visible top-level window except the main one, as "objectName:title". A leftover
    // designer or preview shows up here.
    QStringList shownWindows()
    {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<TMenu1*>(w))
                out << w->objectName() + u':' + w->windowTitle();
        return out;
    }

    // Two printers, with "Kasa" as the default. The member is built before the constructor body
    // runs, so it exists before startUp.
    FakeReportPrinter printers{{QStringLiteral("Bar"), QStringLiteral("Kasa")}, QStringLiteral("Kasa")};
};

} // namespace

TEST(KitchenWindow, ThePrintingCommandsAreReachedByTheirNames)
{
    PrintingTerminal t;
    t.startUp();
    const struct {
        const char* name;
        const char* menu;
        const char* caption;
    } items[] = {
        {"AdisyonFii1", "Dizaynlar", "Adisyon Fişi"},
        {"MutfakFii1", "Dizaynlar", "Mutfak Fişi"},
        {"Se1", "Dizaynlar", "Seç"},
        {"AdisyonFii2", "Yazdır", "Adisyon Fişi"},
        {"MutfakFii2", "Yazdır", "Mutfak Fişi"},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.name);
        // findChild searches all of Menu1's descendants, so the name alone finds the action.
        const auto* action = Menu1->findChild<QAction*>(QString::fromLatin1(i.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(i.caption));
        // The direct parent must be the menu itself, so the caption check ties each action to the
        // menu it is shown in.
        const auto* menu = qobject_cast<QMenu*>(action->parent());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf8(i.menu));
    }
}

TEST(KitchenWindow, ThePrintManagersTimerPrintsTicketsAndRunsOn)
{
    PrintingTerminal t;
    t.startUp();
    // startUp must leave this terminal marked as print manager, or the queue below is never read.
    ASSERT_TRUE(GenelTan1->ui->cxCheckBox1->isChecked());
    // Queues document 7 for printer definition 1 ("Bar").
    t.db().execScript(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (7, 1);"));
    t.tick();
    EXPECT_EQ(t.jobs(), QStringList{"Bar Mutfak_7: Bar1.frf M3 | Çay 2 | Su 1"});
    EXPECT_TRUE(Menu1->Timer1.enabled());
    // A printed queue row is deleted.
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Yazici")).toInt(), 0);

    // A terminal that is no print manager leaves the queue alone.
    GenelTan1->ui->cxCheckBox1->setChecked(false);
    t.db().execScript(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (8, 1);"));
    t.tick();
    // Document 8 stays unprinted: the count is still the one job from document 7.
    EXPECT_EQ(t.printers.jobs().size(), 1);
}

// A pass over several documents prints one ticket at a time: what the user does meanwhile is
// handled between two tickets, and a tick meanwhile starts no second pass.
TEST(KitchenWindow, TheWindowAnswersBetweenTwoTickets)
{
    PrintingTerminal t;
    // A second printer, for the water: document 7 makes two tickets, document 8 one.
    t.db().execScript(QStringLiteral(
        "UPDATE StokKal SET Grup='Yemek' WHERE Aciklama='Su';"
        "INSERT INTO YaziciTanim (Id, YaziciAdi, DizaynAdi, GrupAdi) VALUES (2, 'Mutfak', 'Bar1.frf', '2');"
        "INSERT INTO Yazici (Yazdir, Yazici) VALUES (7, 1), (8, 1);"));
    // The queue rows are inserted before startUp, so the first fire already finds both documents.
    t.startUp();
    QStringList happened;
    // Called for each job as it prints. value(1) is the first line after the title, or empty if
    // the ticket has none.
    t.printers.onPrint = [&](const FakeReportPrinter::Job& job) {
        happened << job.texts().value(1);
        EXPECT_TRUE(Menu1->Timer1.enabled());
        // A click on the window, say, while the ticket prints.
        QMetaObject::invokeMethod(qApp, [&] { happened << QStringLiteral("answered"); }, Qt::QueuedConnection);
    };
    Menu1->Timer1.fire();
    EXPECT_TRUE(t.printers.jobs().isEmpty()) << "the tick itself prints no ticket";
    // Pumps events until the pass ends. Firing again on each round checks that a running pass
    // ignores further ticks.
    while (Menu1->spoolerRunning()) {
        QCoreApplication::processEvents();
        Menu1->Timer1.fire(); // no second pass while this one prints
    }
    // Water now belongs to 'Yemek', so document 7 yields Çay on Bar and Su on Mutfak, and document
    // 8 yields Kahve. Each "answered" falls right after its own ticket.
    EXPECT_EQ(happened, (QStringList{"Çay 2", "answered", "Su 1", "answered", "Kahve 1", "answered"}));
    EXPECT_EQ(t.printers.jobs().size(), 3);
    EXPECT_TRUE(Menu1->Timer1.enabled());
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Yazici")).toInt(), 0);
}

TEST(KitchenWindow, AProblemShowsInTheStatusBarOnceAndTheTicketWaits)
{
    const struct {
        const char* name;
        std::function<void(const QString& design)> spoil;
        const char* says;
    } cases[] = {
        {"a missing design", [](const QString& design) { QFile::remove(design); }, "Bar1.frf"},
        {"a design that prints nothing",
         [](const QString& design) { test::writeBandlessDesign(design, QStringLiteral("Bar")); }, "Bar (Bar1.frf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintingTerminal t;
        t.startUp();
        // The design is spoiled after startUp, so only printing meets the problem.
        c.spoil(t.term.dir() + QStringLiteral("/Bar1.frf"));
        t.db().execScript(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (7, 1);"));
        // Snapshot of document 7's lines, to prove that a failed pass leaves them unchanged.
        const QStringList unsent = test::rows(t.db(), QStringLiteral("SELECT Aciklama, Miktar, Yazdir FROM StokKal WHERE FisNo=7"));
        // Three ticks: each time, the status pane names the problem and the timer keeps running.
        for (int i = 0; i < 3; ++i) {
            t.tick(); // no message box: the scripted dialogs would fail the test
            EXPECT_TRUE(t.pane("spoolerPane").contains(QString::fromUtf8(c.says))) << t.pane("spoolerPane").toStdString();
            EXPECT_TRUE(Menu1->Timer1.enabled());
        }
        EXPECT_TRUE(t.printers.jobs().isEmpty());
        // The queue row stays, so the ticket is retried on the next tick.
        EXPECT_EQ(t.value(QStringLiteral("SELECT Yazdir FROM Yazici")).toInt(), 7);
        EXPECT_EQ(test::rows(t.db(), QStringLiteral("SELECT Aciklama, Miktar, Yazdir FROM StokKal WHERE FisNo=7")), unsent);

        // The design now prints names only, so the ticket that waited comes out as "Çay | Su" and
        // the pane clears.
        writeDesign(t.term.dir(), QStringLiteral("Bar1.frf"), QStringLiteral("Bar"), QStringLiteral("[Aciklama]"));
        t.tick();
        EXPECT_EQ(t.jobs(), QStringList{"Bar Mutfak_7: Bar1.frf M3 | Çay | Su"});
        EXPECT_EQ(t.pane("spoolerPane"), QString());
    }
}

TEST(KitchenWindow, MainMenuQueuesTheLoadedBillForTheKitchen)
{
    PrintingTerminal t;
    t.startUp();
    // With no bill loaded, the command only informs the user and queues nothing.
    t.dialogs.expectInform(QStringLiteral("Önce bir adisyon açınız!"));
    Menu1->MutfakFii2->trigger();
    t.dialogs.verify();
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Yazici")).toInt(), 0);

    t.openBill(8);
    Menu1->MutfakFii2->trigger();
    // The loaded bill is queued as document 8 with Yazici 0.
    EXPECT_EQ(t.value(QStringLiteral("SELECT Yazdir || '/' || Yazici FROM Yazici")).toString(), QStringLiteral("8/0"));
}

TEST(KitchenWindow, TheTableMenuPrintsTheBillOfThatTable)
{
    {
        PrintingTerminal t;
        t.startUp();
        // Table A's bill was opened last; the menu of table B prints B's bill.
        t.openBill(7);
        // Item 4 of table M4's menu prints M4's bill (document with Kahve), not the bill opened
        // for M3.
        t.menu(QStringLiteral("M4"), 4);
        EXPECT_EQ(t.jobs(), QStringList{"Kasa MutfakYazdir: Adisyon.frf M4 | Kahve "});
    }
    // Before any bill was opened, and after the table was paid meanwhile.
    PrintingTerminal fresh;
    fresh.startUp();
    // Printing from the table menu works even when no bill was ever loaded.
    fresh.menu(QStringLiteral("M3"), 4);
    EXPECT_EQ(fresh.printers.jobs().size(), 1);
    // The menu is opened while the table is still occupied. The table is marked paid before an
    // item is chosen, so the choice must check the table again.
    fresh.rightPress(QStringLiteral("M3"));
    fresh.db().execScript(QStringLiteral("UPDATE MasaTanim SET Durum=0 WHERE Masa='M3';"));
    fresh.dialogs.expectInform(QStringLiteral("Masada açık adisyon yok!"));
    fresh.choose(4);
    fresh.dialogs.verify();
    EXPECT_EQ(fresh.printers.jobs().size(), 1);
}

TEST(KitchenWindow, ABillPrintsOnlyInItsOwnDesignAndSaysWhenItCannot)
{
    const struct {
        const char* name;
        std::function<void(PrintingTerminal&)> arrange;
        const char* message;
    } cases[] = {
        {"no Adisyon.frf, after a kitchen ticket",
         [](PrintingTerminal& t) {
             QFile::remove(t.term.dir() + QStringLiteral("/Adisyon.frf"));
             t.db().execScript(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (8, 1);"));
             // Printing a kitchen ticket first shows that a bill still needs its own Adisyon.frf.
             // clear() then drops that ticket so the empty check below concerns only the bill.
             t.tick();
             t.printers.clear();
         },
         "Dizayn dosyası bulunamadı: Adisyon.frf"},
        {"no printer", [](PrintingTerminal& t) { t.printers.setPrinters({}, {}); },
         "Yazıcı bulunamadı, adisyon yazdırılamadı!"},
        {"the printer refuses", [](PrintingTerminal& t) { t.printers.setFailure(QStringLiteral("Kasa yazıcısı kapalı")); },
         "Kasa yazıcısı kapalı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintingTerminal t;
        t.startUp();
        c.arrange(t);
        t.dialogs.expectInform(QString::fromUtf8(c.message));
        // Called directly, so each case meets the bill printing path without any menu in between.
        Menu1->printBill(7);
        t.dialogs.verify();
        EXPECT_TRUE(t.printers.jobs().isEmpty());
    }
}

TEST(KitchenWindow, TheBillCommandShowsThePreparedBill)
{
    PrintingTerminal t;
    t.startUp();
    t.openBill(7);
    Menu1->AdisyonFii2->trigger();
    report::ReportPreview* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreview*>(w); p && p->isVisible())
            preview = p;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->report().texts(0), (QStringList{"Adisyon.frf M3", "Çay ", "Su "}));
    // Showing the preview prints nothing; only its print button sends the bill to "Kasa".
    EXPECT_TRUE(t.printers.jobs().isEmpty());
    QTest::mouseClick(preview->btnPrint, Qt::LeftButton);
    EXPECT_EQ(t.jobs(), QStringList{"Kasa MutfakYazdir: Adisyon.frf M3 | Çay  | Su "});
    QTest::mouseClick(preview->btnClose, Qt::LeftButton);
}

TEST(KitchenWindow, ChoosingADesignFile)
{
    const struct {
        const char* name;
        // Each pick answers one trigger of "Seç". A name is resolved inside the terminal's folder.
        QVector<std::optional<QString>> picks; // the picker's answers in turn; unset: cancelled
        int designers;
    } cases[] = {
        {"cancelled", {std::nullopt}, 0},
        {"cancelled after an earlier pick", {QStringLiteral("Bar1.frf"), std::nullopt}, 1},
        {"the pattern *.frf", {QStringLiteral("*.frf")}, 0},
        {"the pattern *.*", {QStringLiteral("*.*")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintingTerminal t;
        t.startUp();
        int runs = 0;
        QString opened;
        // Stands in for the modal designer: it counts each opening, records the file and closes it
        // at once, so the test does not block.
        auto designer = testsupport::onModal<report::ReportDesigner>([&](report::ReportDesigner& d) {
            ++runs;
            opened = d.fileName();
            d.close();
        });
        for (const auto& pick : c.picks) {
            t.dialogs.expectPickFile(pick ? std::optional<QString>(t.term.dir() + u'/' + *pick) : std::nullopt);
            // Cancelling, or answering with a wildcard pattern instead of a file, expects the "no
            // file chosen" notice and opens no designer.
            if (!pick || pick->startsWith(u'*'))
                t.dialogs.expectInform(QStringLiteral("Dosya Seçilmedi!"));
            Menu1->Se1->trigger();
        }
        t.dialogs.verify();
        // Only a real file opens the designer, so the cancel after "Bar1.frf" still counts one
        // run.
        EXPECT_EQ(runs, c.designers);
        if (runs)
            EXPECT_TRUE(opened.endsWith(QStringLiteral("Bar1.frf")));
    }
}

TEST(KitchenWindow, AfterTheDesignerTicketsAndBillsStillPrintWithoutAWindow)
{
    PrintingTerminal t;
    t.startUp();
    QString seen;
    auto designer = testsupport::onModal<report::ReportDesigner>([&](report::ReportDesigner& d) {
        seen = d.windowTitle();
        d.close();
    });
    Menu1->AdisyonFii1->trigger();
    Menu1->MutfakFii1->trigger();
    // The kitchen design command opens Mutfak1.frf; seen holds the title of the last designer
    // opened.
    EXPECT_EQ(seen, QStringLiteral("Rapor Dizaynı - Mutfak1.frf"));

    t.db().execScript(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (7, 1);"));
    t.tick();
    t.menu(QStringLiteral("M4"), 4);
    // Lets deferred work finish, so any window left behind by the designers or the prints would be
    // visible.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.jobs(), (QStringList{"Bar Mutfak_7: Bar1.frf M3 | Çay 2 | Su 1", "Kasa Mutfak_7: Adisyon.frf M4 | Kahve "}));
    // Printing after the designers must not leave a designer or preview on screen.
    EXPECT_TRUE(t.shownWindows().isEmpty()) << t.shownWindows().join(u'\n').toStdString();
}

TEST(KitchenWindow, TheTimerRunsAgainAfterAPassThatFailed)
{
    PrintingTerminal t;
    t.startUp();
    // The tickets print; the floor plan rebuilt after them fails on the database.
    t.db().execScript(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (7, 1);"));
    t.printers.onPrint = [&](const FakeReportPrinter::Job&) {
        // Renaming the table during the print makes the floor-plan rebuild after the tickets fail.
        Menu1->ADOConnection1.execScript(QStringLiteral("ALTER TABLE MasaTanim RENAME TO MasaTanimEski;"));
    };
    t.dialogs.expectError(QStringLiteral("no such table: MasaTanim"));
    t.tick();
    t.dialogs.verify();
    EXPECT_EQ(t.printers.jobs().size(), 1);
    // After the database error, the ticket still counts as printed and the timer is running again.
    EXPECT_TRUE(Menu1->Timer1.enabled());
}
