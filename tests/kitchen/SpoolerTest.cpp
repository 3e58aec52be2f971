// The kitchen spooler over a database file: which printer gets which lines, what counts as
// sent, failures that keep a document queued, and two print-manager terminals at once.
#include "support/FakeReportPrinter.h"
#include "support/QtPrinters.h"
#include "support/StatementCounter.h"
#include "support/TestDb.h"
#include "support/TestTerminal.h"
#include "support/TicketDesign.h"
#include "kitchen/Tickets.h"

#include "kelvora/data/Bill.h"
#include "kelvora/data/Documents.h"
#include "kelvora/data/Spooler.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/AppError.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/report/Design.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>

using kelvora::data::KitchenDefinition;
using kelvora::data::KitchenSpooler;
using kelvora::data::SpoolOutcome;
using test::FakeReportPrinter;
namespace report = platform::report;

namespace {

KitchenDefinition def(const char* name, const char* design, QStringList groups, qint64 id = 1)
{
    return {id, QString::fromUtf8(name), QString::fromUtf8(design), std::move(groups)};
}

// Lines and queue rows as a test names them.
struct Kitchen {
    explicit Kitchen(const QString& rows)
        : db(rows)
    {
        // Each line as "name quantity-to-make".
        for (const auto& [file, printer] : {std::pair{"K1.frf", "Mutfak"}, std::pair{"K2.frf", "Bar"}})
            test::writeTicketDesign(QString::fromLatin1(file), QString::fromLatin1(printer),
                                    QStringLiteral("[YaziciAdi] [frDBDataSet1.Unvan] Mutfak_[frDBDataSet1.Irsaliye_id]"),
                                    QStringLiteral("[Aciklama] [Miktar - Yazdir]"));
    }
    // "Aciklama Miktar/Yazdir" of every line of a document, in order.
    QStringList lines(int doc)
    {
        platform::Query q(db.db(), QStringLiteral("SELECT Aciklama, Miktar, Yazdir FROM StokKal WHERE FisNo=:d ORDER BY Id"));
        q.setParam(QStringLiteral("d"), doc);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << QStringLiteral("%1 %2/%3").arg(q.field(0).asString(), q.field(1).asString(), q.field(2).asString());
        return out;
    }
    // The queue: "document" per row still waiting, "0" per closed row.
    QStringList queue()
    {
        platform::Query q(db.db(), QStringLiteral("SELECT Yazdir FROM Yazici ORDER BY Id"));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
    QStringList jobs()
    {
        QStringList out;
        for (const auto& j : printers.jobs())
            out << QStringLiteral("%1 %2: %3").arg(j.printer, j.title, j.texts().join(QStringLiteral(" | ")));
        return out;
    }

    test::TestDb db;
    FakeReportPrinter printers{{QStringLiteral("Mutfak"), QStringLiteral("Bar"), QStringLiteral("Kasa")},
                               QStringLiteral("Kasa")};
    report::Report report;
};

const QString kDocument = QStringLiteral(
    "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, Unvan) VALUES (10, 'Adisyon', 'Acik', 'Masa 3');"
    "INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir) VALUES"
    " (10, 'Çorba', 'Çorbalar', 2, 0), (10, 'Çay', 'Sıcak İçecekler', 3, 1), (10, 'Tavla', 'Oyun', 1, 0);"
    "INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1);");

} // namespace

TEST(KitchenSpooler, RoutesUnsentLinesToEachDefinitionAndMarksTheDocumentSent)
{
    const struct {
        const char* name;
        QString extraRows;
        QVector<KitchenDefinition> definitions;
        QStringList jobs;
        QStringList lines; // document 10 afterwards
    } cases[] = {
        {"one definition", {}, {def("Mutfak", "K1.frf", {"Çorbalar"})},
         {"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Çorba 2"},
         {"Çorba 2/2", "Çay 3/3", "Tavla 1/1"}},
        {"a group in two definitions", {},
         {def("Mutfak", "K1.frf", {"Çorbalar", "Sıcak İçecekler"}), def("Bar", "K2.frf", {"Sıcak İçecekler"}, 2)},
         {"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Çorba 2 | Çay 2", "Bar Mutfak_10: Bar Masa 3 Mutfak_10 | Çay 2"},
         {"Çorba 2/2", "Çay 3/3", "Tavla 1/1"}},
        {"no definition", {}, {}, {}, {"Çorba 2/2", "Çay 3/3", "Tavla 1/1"}},
        {"no group ticked", {}, {def("Mutfak", "K1.frf", {})}, {}, {"Çorba 2/2", "Çay 3/3", "Tavla 1/1"}},
        {"an apostrophe in a group name",
         QStringLiteral("INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir) VALUES (10, 'Börek', 'Anne''nin', 1, 0);"),
         {def("Mutfak", "K1.frf", {"Anne'nin", "x') OR ('1'='1"})},
         {"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Börek 1"},
         {"Çorba 2/2", "Çay 3/3", "Tavla 1/1", "Börek 1/1"}},
        {"a lowered quantity",
         QStringLiteral("UPDATE StokKal SET Miktar=1, Yazdir=3 WHERE Aciklama='Çorba';"
                        "UPDATE StokKal SET Yazdir=Miktar WHERE Aciklama<>'Çorba';"),
         {def("Mutfak", "K1.frf", {"Çorbalar", "Sıcak İçecekler"})}, {},
         {"Çorba 1/1", "Çay 3/3", "Tavla 1/1"}},
        {"queued twice", QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 0);"),
         {def("Bar", "K2.frf", {"Sıcak İçecekler"})}, {"Bar Mutfak_10: Bar Masa 3 Mutfak_10 | Çay 2"},
         {"Çorba 2/2", "Çay 3/3", "Tavla 1/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k(kDocument + c.extraRows);
        KitchenSpooler spooler(k.db.db(), k.report);
        const auto pass = spooler.pass(c.definitions);
        EXPECT_TRUE(pass.failures.isEmpty()) << pass.failures.join(u'\n').toStdString();
        EXPECT_EQ(k.jobs(), c.jobs);
        EXPECT_EQ(k.lines(10), c.lines);
        EXPECT_TRUE(k.queue().isEmpty()) << "handled rows are deleted";
    }
}

TEST(KitchenSpooler, WhatCannotPrintStaysQueuedAndUnsent)
{
    const QStringList unsent{"Çorba 2/0", "Çay 3/1", "Tavla 1/0"};
    const struct {
        const char* name;
        QVector<KitchenDefinition> definitions;
        std::function<void(Kitchen&)> arrange;
        const char* says;
    } cases[] = {
        {"a missing design",
         {def("Bar", "K2.frf", {"Sıcak İçecekler"}), def("Mutfak", "Yok.frf", {"Çorbalar"})}, {}, "Yok.frf"},
        {"no printer at all", {def("Mutfak", "K1.frf", {"Çorbalar"})},
         [](Kitchen& k) { k.printers.setPrinters({}, {}); }, "Yazıcı yok"},
        {"the printer refuses", {def("Mutfak", "K1.frf", {"Çorbalar"})},
         [](Kitchen& k) { k.printers.setFailure(QStringLiteral("kağıt bitti")); }, "kağıt bitti"},
        {"a design that prints nothing", {def("Mutfak", "Bos.frf", {"Çorbalar"})},
         [](Kitchen&) { test::writeBandlessDesign(QStringLiteral("Bos.frf"), QStringLiteral("Mutfak")); },
         "Mutfak (Bos.frf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k(kDocument + QStringLiteral(
            "INSERT INTO Stokisl (Irsaliye_id, Unvan) VALUES (11, 'Masa 4');"
            "INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir) VALUES (11, 'Su', 'Oyun', 1, 0);"
            "INSERT INTO Yazici (Yazdir, Yazici) VALUES (11, 1);"));
        if (c.arrange)
            c.arrange(k);
        KitchenSpooler spooler(k.db.db(), k.report);
        const auto pass = spooler.pass(c.definitions);
        ASSERT_EQ(pass.failures.size(), 1);
        EXPECT_TRUE(pass.failures[0].contains(QString::fromUtf8(c.says))) << pass.failures[0].toStdString();
        EXPECT_TRUE(k.jobs().isEmpty()) << "nothing of the document printed: " << k.jobs().join(u'\n').toStdString();
        EXPECT_EQ(k.lines(10), unsent);
        // The next document is not held up by it.
        EXPECT_EQ(k.lines(11), QStringList{QStringLiteral("Su 1/1")});
        EXPECT_EQ(k.queue(), QStringList{QStringLiteral("10")});
    }
}

TEST(KitchenSpooler, TwoPrintManagersPrintEachDocumentOnce)
{
    Kitchen k(kDocument + QStringLiteral(
        "INSERT INTO Stokisl (Irsaliye_id, Unvan) VALUES (11, 'Masa 4');"
        "INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir) VALUES (11, 'Pilav', 'Çorbalar', 1, 0);"
        "INSERT INTO Yazici (Yazdir, Yazici) VALUES (11, 1), (10, 0);"));
    const QVector<KitchenDefinition> defs{def("Mutfak", "K1.frf", {"Çorbalar", "Sıcak İçecekler"})};
    auto other = k.db.connect();
    report::Report otherReport;
    KitchenSpooler a(k.db.db(), k.report);
    KitchenSpooler b(*other, otherReport);

    // B read the queue a moment before A printed it all: B's rows are taken.
    const auto seenByB = b.queued();
    ASSERT_EQ(seenByB.size(), 3);
    EXPECT_EQ(a.pass(defs).tickets, 2);
    for (const auto& row : seenByB) {
        QString error;
        EXPECT_EQ(b.handle(row, defs, error), SpoolOutcome::Taken) << row.docNo;
    }

    // B's pass while A is printing: A holds the document until it has marked it.
    k.db.exec(QStringLiteral("UPDATE StokKal SET Miktar=Miktar+1; INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1);"));
    k.printers.clear();
    other->execScript(QStringLiteral("PRAGMA busy_timeout=50;"));
    KitchenSpooler::Pass duringA;
    k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
        k.printers.onPrint = nullptr;
        duringA = b.pass(defs);
    };
    EXPECT_EQ(a.pass(defs).tickets, 1);
    EXPECT_EQ(duringA.tickets, 0);
    EXPECT_EQ(b.pass(defs).documents, 0) << "nothing left for B afterwards";
    EXPECT_EQ(k.jobs(), QStringList{"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Çorba 1 | Çay 1"});
}

// While one print manager prints a document, the others leave it alone, also when it is queued
// again meanwhile; once the claim of a terminal that died has run out, any of them takes it.
TEST(KitchenSpooler, ADocumentBeingPrintedIsLeftToItsPrintManager)
{
    Kitchen k(kDocument);
    const QVector<KitchenDefinition> defs{def("Mutfak", "K1.frf", {"Çorbalar"})};
    auto other = k.db.connect();
    report::Report otherReport;
    KitchenSpooler a(k.db.db(), k.report);
    KitchenSpooler b(*other, otherReport);

    KitchenSpooler::Pass duringA;
    k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
        k.printers.onPrint = nullptr;
        other->execScript(QStringLiteral("INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir) VALUES (10, 'Pide', 'Çorbalar', 1, 0);"
                                         "INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1);"));
        duringA = b.pass(defs);
    };
    EXPECT_EQ(a.pass(defs).tickets, 1);
    EXPECT_EQ(duringA.tickets, 0);
    EXPECT_TRUE(duringA.failures.isEmpty()) << duringA.failures.join(u'\n').toStdString();
    EXPECT_EQ(b.pass(defs).tickets, 1);
    EXPECT_EQ(k.jobs(), (QStringList{"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Çorba 2",
                                     "Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Pide 1"}));

    // A claim left by a terminal that died before marking.
    k.db.exec(QStringLiteral("UPDATE StokKal SET Miktar=Miktar+1 WHERE Aciklama='Çorba';"
                             "INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1);"));
    const auto stamp = [&](int age) {
        k.db.exec(QStringLiteral("UPDATE Yazici SET Yazici=-(CAST(strftime('%s','now') AS INTEGER)-1577836800-%1)"
                                 " WHERE Yazdir=10").arg(age));
    };
    stamp(KitchenSpooler::ClaimLeaseSecs - 10);
    EXPECT_EQ(b.pass(defs).documents, 0) << "claimed a moment ago";
    stamp(KitchenSpooler::ClaimLeaseSecs + 10);
    EXPECT_EQ(b.pass(defs).tickets, 1);
    EXPECT_EQ(k.jobs().last(), "Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Çorba 1");
    EXPECT_EQ(k.lines(10), (QStringList{"Çorba 3/3", "Çay 3/3", "Tavla 1/1", "Pide 1/1"}));
    EXPECT_TRUE(k.queue().isEmpty());
}

// The server's clock set back after a print manager died holding a claim: a claim further ahead
// than the lease runs out at once instead of when the clock catches up with it.
TEST(KitchenSpooler, AClaimFromTheFutureRunsOutBeyondTheLease)
{
    const struct {
        const char* name;
        int aheadSecs;
        int tickets;
    } cases[] = {
        {"a little ahead", KitchenSpooler::ClaimLeaseSecs - 10, 0},
        {"ahead by more than the lease", KitchenSpooler::ClaimLeaseSecs + 10, 1},
        {"hours ahead", 3 * 3600, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k(kDocument);
        k.db.exec(QStringLiteral("UPDATE Yazici SET Yazici=-(CAST(strftime('%s','now') AS INTEGER)-1577836800+%1)"
                                 " WHERE Yazdir=10").arg(c.aheadSecs));
        KitchenSpooler spooler(k.db.db(), k.report);
        EXPECT_EQ(spooler.pass({def("Mutfak", "K1.frf", {"Çorbalar"})}).tickets, c.tickets);
        EXPECT_EQ(k.lines(10).first(), c.tickets ? "Çorba 2/2" : "Çorba 2/0");
    }
}

TEST(KitchenSpooler, ALineSavedWhilePrintingStaysUnsentForTheNextTicket)
{
    Kitchen k(kDocument);
    const QVector<KitchenDefinition> defs{def("Mutfak", "K1.frf", {"Çorbalar"})};
    KitchenSpooler spooler(k.db.db(), k.report);
    // A line that got in between the reading and the marking.
    k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
        k.printers.onPrint = nullptr;
        k.db.exec(QStringLiteral("INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir) VALUES (10, 'Pide', 'Çorbalar', 1, 0);"));
    };
    spooler.pass(defs);
    EXPECT_EQ(k.lines(10), (QStringList{"Çorba 2/2", "Çay 3/3", "Tavla 1/1", "Pide 1/0"}));
    // Another terminal saving meanwhile is not held up by the printer, and its line too waits
    // for the next ticket.
    auto other = k.db.connect();
    other->execScript(QStringLiteral("PRAGMA busy_timeout=50;"));
    k.db.exec(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1);"));
    bool refused = false;
    k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
        k.printers.onPrint = nullptr;
        try {
            other->execScript(QStringLiteral("INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir) VALUES (10, 'Lahmacun', 'Çorbalar', 1, 0);"));
        } catch (const platform::DbError&) {
            refused = true;
        }
    };
    spooler.pass(defs);
    EXPECT_FALSE(refused);
    EXPECT_EQ(k.jobs().last(), "Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Pide 1");
    EXPECT_EQ(k.lines(10), (QStringList{"Çorba 2/2", "Çay 3/3", "Tavla 1/1", "Pide 1/1", "Lahmacun 1/0"}));
}

// The printer holds no lock while it prints: a terminal that saves an order meanwhile does not
// wait for it, even when it takes 10 s.
TEST(KitchenSpooler, ASlowPrinterKeepsNoTerminalWaiting)
{
    Kitchen k(kDocument + QStringLiteral(
        "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, Unvan) VALUES (20, 'Adisyon', 'Acik', 'Masa 9');"));
    std::mutex m;
    std::condition_variable cv;
    bool printing = false;
    bool saved = false;
    // The printer takes 10 s, or until the other terminal has saved.
    k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
        std::unique_lock lock(m);
        printing = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return saved; });
    };
    QString saveError;
    qint64 saveMs = -1;
    std::thread terminal([&] {
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return printing; });
        }
        QElapsedTimer clock;
        clock.start();
        try {
            // "Kaydet" of another table's order, on its own connection.
            auto db = k.db.connect();
            platform::Transaction t(*db);
            EXPECT_EQ(kelvora::data::holdOpenDocument(*db, 20), kelvora::data::OpenState::Open);
            kelvora::data::OrderLine l;
            l.aciklama = QStringLiteral("Köfte");
            l.miktar = 1;
            l.fiyat = l.tutar = 120;
            kelvora::data::rewriteOrderLines(*db, {20, QStringLiteral("9"), QStringLiteral("Masa 9")}, {l},
                                             QDateTime::currentDateTime());
            t.commit();
        } catch (...) {
            saveError = platform::currentExceptionMessage();
        }
        saveMs = clock.elapsed();
        std::lock_guard lock(m);
        saved = true;
        cv.notify_all();
    });
    KitchenSpooler spooler(k.db.db(), k.report);
    const auto pass = spooler.pass({def("Mutfak", "K1.frf", {"Çorbalar"})});
    terminal.join();
    EXPECT_EQ(saveError, QString());
    EXPECT_LT(saveMs, 2000) << "the save waited for the printer";
    EXPECT_EQ(pass.tickets, 1);
    EXPECT_EQ(k.lines(10), (QStringList{"Çorba 2/2", "Çay 3/3", "Tavla 1/1"}));
    EXPECT_EQ(k.lines(20), QStringList{"Köfte 1/0"});
}

// Every read the spooler checks before it writes holds its rows on SQL Server, and each of its
// transactions takes the document's header first, as every writer of a document's lines does.
TEST(KitchenSpooler, TheCheckingReadsHoldTheHeaderFirst)
{
    const kelvora::data::SpoolerReads server(platform::SqlDialect(platform::DbEngine::SqlServer));
    const struct {
        const char* name;
        QString sql;
        const char* table;
    } reads[] = {
        {"claiming: the header", server.header, "Stokisl"},
        {"claiming: the queue rows", server.queueRows, "Yazici"},
        {"claiming: another document's rows under the claim", server.claimInUse, "Yazici"},
        {"claiming: the lines", server.lines, "StokKal"},
        {"marking: the header", server.holdHeader, "Stokisl"},
        {"marking: the bills split off meanwhile", server.splits, "Yazici"},
        {"marking: the lines saved meanwhile", server.newLines, "StokKal"},
    };
    for (const auto& r : reads)
        EXPECT_TRUE(r.sql.contains(QStringLiteral("FROM %1 WITH (UPDLOCK, HOLDLOCK) Where").arg(QString::fromLatin1(r.table))))
            << r.name << ": " << r.sql.toStdString();

    Kitchen k(kDocument);
    KitchenSpooler spooler(k.db.db(), k.report);
    test::StatementCounter statements(k.db.db());
    ASSERT_EQ(spooler.pass({def("Mutfak", "K1.frf", {"Çorbalar"})}).tickets, 1);
    const QStringList& run = statements.statements();
    QStringList firsts;
    for (qsizetype i = 0; i + 1 < run.size(); ++i)
        if (run[i] == QStringLiteral("BEGIN IMMEDIATE"))
            firsts << platform::SqlDialect::serverFormOf(run[i + 1]);
    EXPECT_EQ(firsts, (QStringList{"SELECT * FROM Stokisl WITH (UPDLOCK, HOLDLOCK) Where Irsaliye_id=10",
                                   "SELECT Irsaliye_id FROM Stokisl WITH (UPDLOCK, HOLDLOCK) Where Irsaliye_id=10"}));
}

// An order saved while its tickets print: the save read the lines before the spooler marked
// them and writes them again. What went to the kitchen stays sent; only the new line is
// printed when the order is sent again.
TEST(KitchenSpooler, AnOrderSavedWhileItPrintsKeepsWhatWentToTheKitchen)
{
    Kitchen k(QStringLiteral(
        "INSERT INTO StokKart (Id, Kod, Aciklama, OzelKod) VALUES (1, 'C1', 'Çorba', 'Çorbalar'),"
        " (2, 'C2', 'Çay', 'Sıcak İçecekler'), (3, 'P1', 'Pide', 'Çorbalar');"
        "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (10, 'Adisyon', 'Acik', '3', 'Masa 3');"
        "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Grup, OzelAcik5, Miktar, Yazdir) VALUES"
        " (10, 'C1', 'Çorba', 'Çorbalar', 'acısız', 2, 0), (10, 'C2', 'Çay', 'Sıcak İçecekler', '', 3, 1),"
        " (10, 'C1', 'Çorba', 'Çorbalar', '', 1, 0);"
        "INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1);"));
    const QVector<KitchenDefinition> defs{def("Mutfak", "K1.frf", {"Çorbalar"}), def("Bar", "K2.frf", {"Sıcak İçecekler"}, 2)};
    auto other = k.db.connect();
    k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
        k.printers.onPrint = nullptr;
        // The order window's "Kaydet": the lines as it holds them, each at its place at the
        // last save, and a new one.
        const auto line = [](const char* kod, const char* text, double miktar, double yazdir, int savedRow,
                             const char* note = "") {
            kelvora::data::OrderLine l;
            l.kod = QString::fromLatin1(kod);
            l.aciklama = QString::fromUtf8(text);
            l.detay = QString::fromUtf8(note);
            l.miktar = miktar;
            l.yazdir = yazdir;
            l.savedRow = savedRow;
            return l;
        };
        platform::Transaction t(*other);
        ASSERT_EQ(kelvora::data::holdOpenDocument(*other, 10), kelvora::data::OpenState::Open);
        kelvora::data::rewriteOrderLines(*other, {10, QStringLiteral("3"), QStringLiteral("Masa 3")},
                                         {line("C1", "Çorba", 2, 0, 0, "acısız"), line("C2", "Çay", 4, 1, 1),
                                          line("C1", "Çorba", 1, 0, 2), line("P1", "Pide", 1, 0, -1)},
                                         QDateTime::currentDateTime());
        t.commit();
    };
    KitchenSpooler spooler(k.db.db(), k.report);
    EXPECT_EQ(spooler.pass(defs).tickets, 2);
    EXPECT_EQ(k.lines(10), (QStringList{"Çorba 2/2", "Çay 4/3", "Çorba 1/1", "Pide 1/0"}));

    k.db.exec(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1);"));
    k.printers.clear();
    EXPECT_EQ(spooler.pass(defs).tickets, 2);
    EXPECT_EQ(k.jobs(), (QStringList{"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Pide 1",
                                     "Bar Mutfak_10: Bar Masa 3 Mutfak_10 | Çay 1"}));
}

TEST(KitchenSpooler, AnEmptyQueueRunsOnlyTheQueueQuery)
{
    Kitchen k{QString()};
    KitchenSpooler spooler(k.db.db(), k.report);
    test::StatementCounter statements(k.db.db());
    const auto pass = spooler.pass({def("Mutfak", "K1.frf", {"Çorbalar"})});
    EXPECT_EQ(statements.statements(), QStringList{"Select * From Yazici Where Yazdir>0 Order By Id"});
    EXPECT_EQ(pass.documents, 0);
    EXPECT_TRUE(k.jobs().isEmpty());
}

TEST(KitchenSpooler, ARefusingPrinterHoldsBackOnlyItsOwnTicket)
{
    const struct {
        const char* name;
        std::function<void(Kitchen&)> refuse;
        std::function<void(Kitchen&)> mend;
        const char* says;
    } cases[] = {
        {"the printer refuses",
         [](Kitchen& k) { k.printers.setFailure(QStringLiteral("kağıt bitti"), QStringLiteral("Bar")); },
         [](Kitchen& k) { k.printers.setFailure(QString()); }, "Bar (kağıt bitti)"},
        {"its design prints nothing",
         [](Kitchen&) { test::writeBandlessDesign(QStringLiteral("K2.frf"), QStringLiteral("Bar")); },
         [](Kitchen&) {
             test::writeTicketDesign(QStringLiteral("K2.frf"), QStringLiteral("Bar"),
                                     QStringLiteral("[YaziciAdi] [frDBDataSet1.Unvan] Mutfak_[frDBDataSet1.Irsaliye_id]"),
                                     QStringLiteral("[Aciklama] [Miktar - Yazdir]"));
         },
         "Bar (K2.frf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k(kDocument);
        const QVector<KitchenDefinition> defs{def("Mutfak", "K1.frf", {"Çorbalar"}),
                                              def("Bar", "K2.frf", {"Sıcak İçecekler"}, 2)};
        KitchenSpooler spooler(k.db.db(), k.report);
        c.refuse(k);
        for (int i = 0; i < 2; ++i) {
            const auto pass = spooler.pass(defs);
            ASSERT_EQ(pass.failures.size(), 1);
            EXPECT_TRUE(pass.failures[0].contains(QString::fromUtf8(c.says))) << pass.failures[0].toStdString();
        }
        EXPECT_EQ(k.jobs(), QStringList{"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Çorba 2"}) << "not again at every pass";
        EXPECT_EQ(k.lines(10), (QStringList{"Çorba 2/2", "Çay 3/1", "Tavla 1/1"}));
        EXPECT_EQ(k.queue(), QStringList{"10"});

        c.mend(k);
        EXPECT_TRUE(spooler.pass(defs).failures.isEmpty());
        EXPECT_EQ(k.jobs(), (QStringList{"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Çorba 2",
                                         "Bar Mutfak_10: Bar Masa 3 Mutfak_10 | Çay 2"}));
        EXPECT_EQ(k.lines(10), (QStringList{"Çorba 2/2", "Çay 3/3", "Tavla 1/1"}));
        EXPECT_TRUE(k.queue().isEmpty());
    }
}

// A line whose group two printers take goes out once, on the one that works, and is not printed
// there again at every pass while the other refuses.
TEST(KitchenSpooler, ALineOfASharedGroupPrintsOnceWhileTheOtherPrinterRefuses)
{
    Kitchen k(kDocument);
    const QVector<KitchenDefinition> defs{def("Mutfak", "K1.frf", {"Çorbalar", "Sıcak İçecekler"}),
                                          def("Bar", "K2.frf", {"Sıcak İçecekler"}, 2)};
    KitchenSpooler spooler(k.db.db(), k.report);
    k.printers.setFailure(QStringLiteral("kağıt bitti"), QStringLiteral("Bar"));
    for (int i = 0; i < 2; ++i)
        spooler.pass(defs);
    EXPECT_EQ(k.jobs(), QStringList{"Mutfak Mutfak_10: Mutfak Masa 3 Mutfak_10 | Çorba 2 | Çay 2"});
    EXPECT_EQ(k.lines(10), (QStringList{"Çorba 2/2", "Çay 3/3", "Tavla 1/1"}));
    EXPECT_TRUE(k.queue().isEmpty());
}

namespace {

// Table 3 with teas (one of them sent before) and soups, and products to split them by.
const QString kSplittable = QStringLiteral(
    "INSERT INTO StokKart (Id, Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES"
    " (1, 'CAY', 'Çay', 'ADET', 8, 5, 'Sıcak İçecekler'), (2, 'CRB', 'Çorba', 'ADET', 8, 40, 'Çorbalar');"
    "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (10, 'Adisyon', 'Acik', '3', 'Masa 3');"
    "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Birim, Grup, Miktar, BFiyat, BToplam, Bkdv, Yazdir) VALUES"
    " (10, 'CAY', 'Çay', 'ADET', 'Sıcak İçecekler', 3, 5, 15, 8, 1),"
    " (10, 'CRB', 'Çorba', 'ADET', 'Çorbalar', 2, 40, 80, 8, 0);"
    "INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1);");

const QVector<KitchenDefinition> kSplitDefinitions{def("Mutfak", "K1.frf", {"Çorbalar"}),
                                                   def("Bar", "K2.frf", {"Sıcak İçecekler"}, 2)};

// The personal bill window's "Kaydet" on another terminal: one tea and one soup go to a guest's
// split bill. Returns the split bill's number.
qint64 splitOffOneTeaAndOneSoup(platform::Database& db)
{
    using namespace kelvora::data;
    platform::Query header(db), lines(db);
    const OpenedBill bill = openBill(header, lines, 10, QDateTime::currentDateTime());
    QList<BillLine> rest = bill.lines;
    const QList<BillLine> moved{*takeOneUnit(rest, 0), *takeOneUnit(rest, 1)};
    BillSave save;
    save.docNo = 10;
    save.cariKod = QStringLiteral("3");
    save.unvan = QStringLiteral("Masa 3");
    save.tarih = QDate::currentDate();
    save.seen = bill.seen;
    const SplitResult r = saveSplit(db, save, rest, {save.cariKod, save.unvan, {}, save.tarih, {}, {}, 0}, moved);
    EXPECT_EQ(r.result, SaveResult::Saved);
    return r.splitNo;
}

} // namespace

// A guest's units split off a bill while its tickets print: the split bill waits until the
// print manager printing the bill has marked it, and its units keep what the kitchen got of
// them. What did not print is printed later, once, from whichever bill holds it.
TEST(KitchenSpooler, UnitsSplitOffWhileTheirTicketsPrintGoToTheKitchenOnce)
{
    const struct {
        const char* name;
        const char* refusing; // the printer that refuses its ticket, "*" for every one
        QStringList bill;      // the table's bill after the pass
        QStringList split;     // the split bill after the pass
    } cases[] = {
        {"both tickets print", "", {"Çay 2/2", "Çorba 1/1"}, {"Çay 1/1", "Çorba 1/1"}},
        {"the bar refuses", "Bar", {"Çay 2/1", "Çorba 1/1"}, {"Çay 1/0", "Çorba 1/1"}},
        {"every printer refuses", "*", {"Çay 2/1", "Çorba 1/0"}, {"Çay 1/0", "Çorba 1/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kitchen k(kSplittable);
        auto waiter = k.db.connect();
        auto otherManager = k.db.connect();
        report::Report otherReport;
        KitchenSpooler spooler(k.db.db(), k.report);
        KitchenSpooler other(*otherManager, otherReport);
        if (*c.refusing)
            k.printers.setFailure(QStringLiteral("kağıt bitti"), c.refusing == QStringLiteral("*") ? QString() : c.refusing);

        qint64 split = 0;
        KitchenSpooler::Pass duringPrint;
        k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
            k.printers.onPrint = nullptr;
            split = splitOffOneTeaAndOneSoup(*waiter);
            // Another print manager's pass meanwhile leaves the split bill to this one.
            duringPrint = other.pass(kSplitDefinitions);
        };
        spooler.pass(kSplitDefinitions);
        ASSERT_GT(split, 10);
        EXPECT_EQ(duringPrint.tickets, 0);
        EXPECT_EQ(k.lines(10), c.bill);
        EXPECT_EQ(k.lines(int(split)), c.split);

        k.printers.setFailure(QString());
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(other.pass(kSplitDefinitions).failures.isEmpty());
        const QHash<QString, double> got = kitchentest::unitsPrinted(kitchentest::ticketsOf(k.printers));
        EXPECT_EQ(got.value(QStringLiteral("Çay")), 2) << k.jobs().join(u'\n').toStdString();
        EXPECT_EQ(got.value(QStringLiteral("Çorba")), 2) << k.jobs().join(u'\n').toStdString();
        EXPECT_EQ(k.lines(10), (QStringList{"Çay 2/2", "Çorba 1/1"}));
        EXPECT_EQ(k.lines(int(split)), (QStringList{"Çay 1/1", "Çorba 1/1"}));
        EXPECT_TRUE(k.queue().isEmpty());
    }
}

// Two print managers claim two bills in the same second; a split of the first made while the
// second prints is left to the first.
TEST(KitchenSpooler, ASplitBillWaitsForThePrintManagerOfItsOwnBill)
{
    Kitchen k(kSplittable + QStringLiteral(
        "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (11, 'Adisyon', 'Acik', '4', 'Masa 4');"
        "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Grup, Miktar, Yazdir) VALUES (11, 'CRB', 'Çorba', 'Çorbalar', 1, 0);"
        "INSERT INTO Yazici (Yazdir, Yazici) VALUES (11, 1);"));
    auto waiter = k.db.connect();
    auto secondDb = k.db.connect();
    auto thirdDb = k.db.connect();
    report::Report secondReport, thirdReport;
    KitchenSpooler first(k.db.db(), k.report);
    KitchenSpooler second(*secondDb, secondReport);
    KitchenSpooler third(*thirdDb, thirdReport);

    const auto rows = first.queued();
    ASSERT_EQ(rows.size(), 2);
    // Both claims fall in one second of the server's clock.
    while (QDateTime::currentMSecsSinceEpoch() % 1000 > 300)
        QThread::msleep(10);
    qint64 split = 0;
    KitchenSpooler::Pass thirdMeanwhile;
    k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
        // The first prints bill 10; the second takes bill 11 meanwhile, and while that prints,
        // a guest's units are split off bill 10 and the third print manager runs a pass.
        k.printers.onPrint = [&](const FakeReportPrinter::Job&) {
            k.printers.onPrint = nullptr;
            split = splitOffOneTeaAndOneSoup(*waiter);
        };
        QString error;
        EXPECT_EQ(second.handle(rows[1], kSplitDefinitions, error), SpoolOutcome::Printed) << error.toStdString();
        thirdMeanwhile = third.pass(kSplitDefinitions);
    };
    QString error;
    EXPECT_EQ(first.handle(rows[0], kSplitDefinitions, error), SpoolOutcome::Printed) << error.toStdString();
    ASSERT_GT(split, 11);
    EXPECT_EQ(thirdMeanwhile.tickets, 0) << k.jobs().join(u'\n').toStdString();
    EXPECT_EQ(third.pass(kSplitDefinitions).tickets, 0);
    EXPECT_EQ(k.lines(int(split)), (QStringList{"Çay 1/1", "Çorba 1/1"}));
    EXPECT_TRUE(k.queue().isEmpty());
}
