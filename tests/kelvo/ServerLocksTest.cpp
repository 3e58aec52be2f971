// What the terminal's checks hold on SQL Server, read off the embedded engine's statement log.
// There a plain SELECT releases its rows at once: a check made on it can be stale by the write
// that follows, unless the check holds its rows (WITH (UPDLOCK, HOLDLOCK)) or is folded into the
// write. The test programs also watch every write transaction for reads that hold nothing
// (support/LockAudit); these cases pin the checks each transaction must make.
#include "support/StatementCounter.h"
#include "support/TestDb.h"
#include "kelvora/data/Customers.h"
#include "kelvora/data/Definitions.h"
#include "kelvora/data/Documents.h"
#include "kelvora/data/Payment.h"
#include "kelvora/data/TableState.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"
#include "platform/db/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using platform::Query;
using platform::SqlDialect;

namespace {

const QString kRows = QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Bahçe');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum) VALUES (1, 'M1', 'Bahçe', 10), (2, 'M2', 'Bahçe', 11);
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES
  (10, 'Adisyon', 'Acik', '1', 'M1'), (11, 'Adisyon', 'Acik', '2', 'M2'), (12, 'Adisyon', 'Acik', NULL, NULL);
INSERT INTO StokKal (FisNo, Skodu, Aciklama, Miktar, Yazdir) VALUES
  (10, 'C1', 'Çorba', 1, 0), (11, 'C2', 'Çay', 2, 0), (11, 'C3', 'Pide', 1, 0), (12, 'C1', 'Çorba', 3, 0);
INSERT INTO CariKart (Id, Kod, Unvan) VALUES (1, '7', 'ALI BABA');
)");

// The statements of the first write transaction in a log, in their SQL Server form.
QStringList firstTransaction(const QStringList& log)
{
    QStringList out;
    bool in = false;
    for (const QString& s : log) {
        if (s.startsWith(QLatin1String("BEGIN IMMEDIATE"))) {
            in = true;
            continue;
        }
        if (in && (s.startsWith(QLatin1String("COMMIT")) || s.startsWith(QLatin1String("ROLLBACK"))))
            break;
        if (in)
            out << SqlDialect::serverFormOf(s).simplified();
    }
    return out;
}

bool heldRead(const QString& sql, const QString& table)
{
    return sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        && sql.contains(QStringLiteral("FROM %1 WITH (UPDLOCK, HOLDLOCK)").arg(table), Qt::CaseInsensitive);
}

} // namespace

// Each write transaction makes its checks on rows it holds: the checking read carries the lock
// (or the check is a write that holds the row), before the write it guards.
TEST(ServerLocks, EachWriteHoldsWhatItChecks)
{
    using Check = std::function<bool(const QString&)>;
    const auto holds = [](const char* table) { return Check([table](const QString& s) { return heldRead(s, QString::fromLatin1(table)); }); };
    const Check holdsDocument = [](const QString& s) {
        return s.startsWith(QLatin1String("UPDATE Stokisl SET Islem_Turu=Islem_Turu"));
    };
    // A write whose condition reads the table under the lock.
    const auto holdsIn = [](const char* write, const char* table) {
        return Check([=](const QString& s) {
            return s.startsWith(QString::fromLatin1(write), Qt::CaseInsensitive)
                && s.contains(QStringLiteral("FROM %1 WITH (UPDLOCK, HOLDLOCK)").arg(QLatin1String(table)));
        });
    };
    const auto writes = [](const char* start) {
        return Check([=](const QString& s) { return s.startsWith(QString::fromLatin1(start), Qt::CaseInsensitive); });
    };
    const auto inTransaction = [](platform::Database& db, const std::function<void()>& fn) {
        platform::Transaction t(db);
        fn();
        t.commit();
    };
    struct Case {
        const char* name;
        std::function<void(platform::Database&)> run;
        std::vector<Check> checks; // in the order they must come, each before the first change
    } cases[] = {
        {"merge: both bills, then the target's table",
         [](platform::Database& db) { kelvora::data::mergeBills(db, 11, 10, 1); },
         {holdsDocument, holdsDocument, holds("MasaTanim")}},
        {"table name unique",
         [&](platform::Database& db) { inTransaction(db, [&] { kelvora::data::tableNameTaken(db, "M9", {}); }); },
         {holds("MasaTanim")}},
        {"hall name unique",
         [&](platform::Database& db) { inTransaction(db, [&] { kelvora::data::hallNameTaken(db, "Teras", {}); }); },
         {holds("SalonTan")}},
        {"a table's hall still there",
         [&](platform::Database& db) { inTransaction(db, [&] { kelvora::data::hallExists(db, "Bahçe"); }); },
         {holds("SalonTan")}},
        {"a table to delete holds no bill",
         [&](platform::Database& db) { inTransaction(db, [&] { kelvora::data::tableBill(db, 1); }); },
         {holds("MasaTanim")}},
        {"a hall to delete: its name, its tables",
         [&](platform::Database& db) {
             inTransaction(db, [&] {
                 kelvora::data::storedHallName(db, 1);
                 kelvora::data::hallTableCount(db, "Bahçe");
             });
         },
         {holds("SalonTan"), holds("MasaTanim")}},
        {"customer code unique",
         [&](platform::Database& db) { inTransaction(db, [&] { kelvora::data::codeTaken(db, "8", std::nullopt); }); },
         {holds("CariKart")}},
        {"clean-up: the headers it removes",
         [](platform::Database& db) { kelvora::data::cleanUp(db, 0); },
         {holds("Stokisl")}},
        {"account payment: the amount shown, then the customer card",
         [](platform::Database& db) {
             kelvora::data::Payment p;
             p.mode = kelvora::data::PaymentMode::Account;
             p.docNo = 10;
             p.customerCode = QStringLiteral("7");
             ASSERT_EQ(kelvora::data::pay(db, p), kelvora::data::PayResult::Paid);
         },
         {holds("Stokisl"), holds("CariKart")}},
        {"clean-up: a table's paid bill, then the table",
         [](platform::Database& db) {
             Query(db, QStringLiteral("UPDATE Stokisl SET Islem_Turu='Perakende' WHERE Irsaliye_id=11")).execSql();
             kelvora::data::cleanUp(db, 0);
         },
         {holds("Stokisl"), holds("Stokisl"), holds("Stokisl"), writes("UPDATE MasaTanim SET Durum=0 Where Id=")}},
        {"delete a table's bill: the header, its lines, then the table",
         [](platform::Database& db) { kelvora::data::deleteTableBill(db, 10, 1); },
         {holdsDocument, writes("DELETE FROM StokKal"), writes("DELETE FROM Stokisl"), writes("UPDATE MasaTanim")}},
        {"customer delete: the movements it looks for",
         [&](platform::Database& db) { inTransaction(db, [&] { kelvora::data::deleteCustomer(db, 1, "7"); }); },
         {holdsIn("DELETE FROM CariKart", "CariIslem")}},
        {"title copy: the table named by the code, after each row",
         [](platform::Database& db) { kelvora::data::copyTitle(db, "1", "YENİ"); },
         {holdsIn("UPDATE Stokisl", "MasaTanim")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDb t(kRows);
        test::StatementCounter log(t.db());
        c.run(t.db());
        const QStringList tx = firstTransaction(log.statements());
        ASSERT_FALSE(tx.isEmpty());
        qsizetype at = 0;
        for (const Check& check : c.checks) {
            while (at < tx.size() && !check(tx[at]))
                ++at;
            ASSERT_LT(at, tx.size()) << "a check is missing or out of order:\n" << tx.join(u'\n').toStdString();
            ++at;
        }
    }
}

// The clean-up chooses its headers once: what it removes of the lines is what belongs to the
// headers it removes, never a second reading of the condition (a header saved in between kept
// its header and lost its lines).
TEST(ServerLocks, TheCleanUpChoosesItsHeadersOnce)
{
    test::TestDb t(kRows);
    test::StatementCounter log(t.db());
    const auto r = kelvora::data::cleanUp(t.db(), 0);
    EXPECT_EQ(r.abandoned, 1);
    for (const QString& s : firstTransaction(log.statements()))
        if (s.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive))
            EXPECT_FALSE(s.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) << s.toStdString();
    Query left(t.db(), QStringLiteral("SELECT (SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=12),"
                                      " (SELECT COUNT(*) FROM StokKal WHERE FisNo=12),"
                                      " (SELECT COUNT(*) FROM StokKal)"));
    left.open();
    EXPECT_EQ(left.field(0).asInteger(), 0);
    EXPECT_EQ(left.field(1).asInteger(), 0);
    EXPECT_EQ(left.field(2).asInteger(), 3);
}

// The merge ends with the source's header: only while it is still open. Should it have been
// paid since it was held (it cannot on either engine now), nothing of the merge stays.
TEST(ServerLocks, TheMergeRemovesOnlyAnOpenSource)
{
    test::TestDb t(kRows);
    test::StatementCounter log(t.db());
    ASSERT_EQ(kelvora::data::mergeBills(t.db(), 11, 10, 1), kelvora::data::MergeResult::Merged);
    const QStringList tx = firstTransaction(log.statements());
    const auto del = std::find_if(tx.cbegin(), tx.cend(), [](const QString& s) {
        return s.startsWith(QLatin1String("Delete FROM Stokisl"), Qt::CaseInsensitive);
    });
    ASSERT_NE(del, tx.cend());
    EXPECT_TRUE(del->contains(QLatin1String("Islem_Turu="))) << del->toStdString();

    // A source paid before the merge moves nothing.
    test::TestDb paid(kRows + QStringLiteral("UPDATE Stokisl SET Islem_Turu='Satış' WHERE Irsaliye_id=11;"));
    EXPECT_EQ(kelvora::data::mergeBills(paid.db(), 11, 10, 1), kelvora::data::MergeResult::SourceMissing);
    Query lines(paid.db(), QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=11"));
    lines.open();
    EXPECT_EQ(lines.field(0).asInteger(), 2);
}

// On a real SQL Server, when KELVORA_TEST_MSSQL holds the connection text of a scratch copy of
// the accounting database (the test adds its own rows there and removes them). Two terminals at
// once, each on its own connection: one merges a bill onto another table's while the other
// pays it. Exactly one of them wins, and no line is lost or counted twice.
TEST(ServerLocks, OnSqlServerAMergeAndAPaymentOfOneBillNeverBothWin)
{
    const QString text = qEnvironmentVariable("KELVORA_TEST_MSSQL");
    if (text.isEmpty())
        GTEST_SKIP() << "KELVORA_TEST_MSSQL not set";
    platform::Database db(text);
    ASSERT_EQ(db.engine(), platform::DbEngine::SqlServer);
    const QString tag = QStringLiteral("KLVTEST%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
    const auto insert = [&](const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> params) {
        Query q(db, sql);
        for (const auto& [k, v] : params)
            q.setParam(QString::fromLatin1(k), v);
        return q.execInsertReturningId().toLongLong();
    };
    const auto exec = [&](const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> params) {
        Query q(db, sql);
        for (const auto& [k, v] : params)
            q.setParam(QString::fromLatin1(k), v);
        return q.execSql();
    };
    const auto bill = [&](qint64 table) {
        const qint64 no = insert(QStringLiteral("INSERT INTO Stokisl (Islem_Turu,Tipi,CariKod,Unvan,Tarih,Toplam,Indirim)"
                                                " VALUES ('Adisyon','Acik',:k,:u,GETDATE(),10,0)"),
                                 {{"k", QString::number(table)}, {"u", tag}});
        exec(QStringLiteral("INSERT INTO StokKal (FisNo,Skodu,Aciklama,Miktar,BFiyat,BToplam,Yazdir) VALUES (:f,:s,'x',1,10,10,1)"),
             {{"f", no}, {"s", tag}});
        return no;
    };
    const qint64 table = insert(QStringLiteral("INSERT INTO MasaTanim (Masa,Salon,Durum) VALUES (:m,:s,0)"),
                                {{"m", tag}, {"s", tag}});
    const qint64 target = bill(table);
    exec(QStringLiteral("UPDATE MasaTanim SET Durum=:d WHERE Id=:i"), {{"d", target}, {"i", table}});

    int merged = 0, paid = 0;
    for (int round = 0; round < 10; ++round) {
        const qint64 source = bill(0);
        std::atomic<int> ready{0};
        kelvora::data::MergeResult m{};
        kelvora::data::PayResult p{};
        // Both connected, then both at once (a terminal that cannot connect holds the other up
        // for a few seconds only).
        const auto together = [&ready] {
            ++ready;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (ready < 2 && std::chrono::steady_clock::now() < until) {
            }
        };
        QString failed; // a terminal's error, shown to its user: no win, nothing changed
        std::mutex failing;
        const auto guarded = [&](const std::function<void()>& fn) {
            try {
                fn();
            } catch (const platform::AppError& e) {
                std::lock_guard g(failing);
                failed += e.message() + u'\n';
            }
        };
        std::thread merging([&] {
            guarded([&] {
                platform::Database own(text);
                together();
                m = kelvora::data::mergeBills(own, source, target, table);
            });
        });
        std::thread paying([&] {
            guarded([&] {
                platform::Database own(text);
                kelvora::data::Payment pay;
                pay.docNo = source;
                pay.date = QDate::currentDate();
                pay.due = 10;
                pay.ownerTitle = tag;
                together();
                p = kelvora::data::pay(own, pay);
            });
        });
        merging.join();
        paying.join();
        const bool mergeWon = m == kelvora::data::MergeResult::Merged;
        const bool payWon = p == kelvora::data::PayResult::Paid;
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        EXPECT_NE(mergeWon, payWon) << "round " << round;
        merged += mergeWon;
        paid += payWon;
        Query lines(db, QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE Skodu=:s"));
        lines.setParam(QStringLiteral("s"), tag);
        lines.open();
        EXPECT_EQ(lines.field(0).asInteger(), round + 2) << "round " << round;
    }
    EXPECT_EQ(merged + paid, 10);

    exec(QStringLiteral("DELETE FROM StokKal WHERE Skodu=:s"), {{"s", tag}});
    exec(QStringLiteral("DELETE FROM Stokisl WHERE Unvan=:s"), {{"s", tag}});
    exec(QStringLiteral("DELETE FROM Kasa WHERE Unvan=:s"), {{"s", tag}});
    exec(QStringLiteral("DELETE FROM MasaTanim WHERE Masa=:s"), {{"s", tag}});
}

// The clean-up's held reads seek the headers they remove through indexes that fit their whole
// condition: SQL Server then holds those headers and their range, not every open bill, while the
// clean-up runs (each time any terminal opens or closes its order window).
TEST(ServerLocks, TheCleanUpHoldsOnlyTheHeadersItRemoves)
{
    test::TestDb t(kRows);
    test::StatementCounter log(t.db());
    kelvora::data::cleanUp(t.db(), 0);
    QStringList plans;
    for (QString s : firstTransaction(log.statements())) {
        if (!heldRead(s, QStringLiteral("Stokisl")))
            continue;
        QSqlQuery plan(t.db().sql());
        ASSERT_TRUE(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.remove(QLatin1String(" WITH (UPDLOCK, HOLDLOCK)"))))
            << s.toStdString();
        while (plan.next())
            plans << plan.value(3).toString();
    }
    EXPECT_EQ(plans.size(), 2) << plans.join(u'\n').toStdString();
    for (const QString& p : plans)
        EXPECT_TRUE(p.startsWith(QLatin1String("SEARCH Stokisl USING COVERING INDEX IX_Stokisl_Tipi (Tipi=?)"))
                    || p.startsWith(QLatin1String("SEARCH Stokisl USING INDEX IX_Stokisl_Sahipsiz (Islem_Turu=? AND CariKod=?")))
            << p.toStdString();
}
