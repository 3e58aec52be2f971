// The test programs' watch over what would not hold on SQL Server (support/LockAudit): each rule
// names the faulty form of a small write and lets its sound form pass.
#include "support/LockAudit.h"
#include "support/StatementCounter.h"
#include "support/TestDb.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <gtest/gtest.h>

#include <functional>

using platform::Query;

namespace {

// The rows every test here starts from, passed to test::TestDb: one SalonTan and one MasaTanim
// row, the Stokisl row with Irsaliye_id 10 and Toplam 12.5, one StokKal line under FisNo 10 and a
// CariKart with Kod '7'. The statements in the cases name exactly these keys.
const QString kRows = QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Bahçe');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum) VALUES (1, 'M1', 'Bahçe', 10);
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, Toplam) VALUES (10, 'Adisyon', 'Acik', '1', 'M1', 12.5);
INSERT INTO StokKal (FisNo, Skodu, Aciklama, Miktar, BToplam) VALUES (10, 'C1', 'Çorba', 1, 12.5);
INSERT INTO CariKart (Id, Kod, Unvan) VALUES (1, '7', 'ALI BABA');
)");

// :pTutar is the amount the fixture's bill shows, bound as the program binds amounts.
void run(platform::Database& db, const QString& sql)
{
    // The only value bound is 12.5, the same as the Stokisl row's Toplam, so the Kasa insert
    // writes the amount that was read. The finding "12.5 written to kasa" quotes that number.
    Query q(db, sql);
    if (sql.contains(QLatin1String(":pTutar")))
        q.setParam(QStringLiteral("pTutar"), 12.5);
    // Open or execute is chosen only by a leading SELECT, ignoring case. A statement that starts
    // any other way goes to execSql.
    if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        q.open();
    else
        q.execSql();
}

// The statements, those between BEGIN and COMMIT in one transaction.
void script(platform::Database& db, const QStringList& before, const QStringList& inside)
{
    // These run on the bare connection before any transaction. That makes their reads the "read
    // before its transaction" the rules look for.
    for (const QString& s : before)
        run(db, s);
    // Only the statements in inside run under this transaction. The second test relies on a
    // Transaction left without commit storing nothing.
    platform::Transaction t(db);
    for (const QString& s : inside)
        run(db, s);
    t.commit();
}

} // namespace

TEST(LockAudit, EachRuleNamesTheFaultAndPassesTheSoundForm)
{
    // The dialect's update-lock text. Each held case splices it between the table name and WHERE,
    // so the same read is made under the lock.
    const QString held = platform::SqlDialect().lockForUpdate();
    struct Case {
        const char* name;
        QStringList before;   // on the connection, before the transaction
        QStringList inside;   // in one write transaction
        const char* finding;  // the start of what is found; nullptr: nothing
    } const cases[] = {
        {"another table read unheld decides a delete", {},
         {"SELECT COUNT(*) FROM CariIslem WHERE CariKod='7'", "DELETE FROM CariKart WHERE Id=1"},
         "a read in a write transaction without the update lock"},
        {"... held", {},
         {"SELECT COUNT(*) FROM CariIslem" + held + " WHERE CariKod='7'", "DELETE FROM CariKart WHERE Id=1"}, nullptr},
        {"a product copied into a line decides nothing", {},
         {"SELECT Aciklama FROM StokKart WHERE Kod='C1'", "DELETE FROM Kasa WHERE Id=99"}, nullptr},

        {"a delete's subquery reads another table unheld", {},
         {"DELETE FROM CariKart WHERE Id=1 AND NOT EXISTS (SELECT 1 FROM CariIslem WHERE CariKod='7')"},
         "a write reads another table without the update lock"},
        {"... outside a transaction too",
         {"DELETE FROM CariKart WHERE Id=1 AND NOT EXISTS (SELECT 1 FROM CariIslem WHERE CariKod='7')"}, {},
         "a write reads another table without the update lock"},
        {"... held", {},
         {"DELETE FROM CariKart WHERE Id=1 AND NOT EXISTS (SELECT 1 FROM CariIslem" + held + " WHERE CariKod='7')"},
         nullptr},

        {"an amount read before the transaction is booked",
         {"SELECT Toplam FROM Stokisl WHERE Irsaliye_id=10"},
         {"UPDATE Stokisl SET Islem_Turu='Perakende' WHERE Irsaliye_id=10",
          "INSERT INTO Kasa (Aciklama, Gelir) VALUES ('10', :pTutar)"},
         "a write relies on what was read before its transaction: 12.5 written to kasa"},
        {"... read again under the header's lock",
         {"SELECT Toplam FROM Stokisl WHERE Irsaliye_id=10"},
         {"SELECT Toplam FROM Stokisl" + held + " WHERE Irsaliye_id=10",
          "INSERT INTO Kasa (Aciklama, Gelir) VALUES ('10', :pTutar)"},
         nullptr},
        {"... the header held by a write that changes nothing",
         {"SELECT Toplam FROM Stokisl WHERE Irsaliye_id=10"},
         {"UPDATE Stokisl SET Islem_Turu=Islem_Turu WHERE Irsaliye_id=10",
          "INSERT INTO Kasa (Aciklama, Gelir) VALUES ('10', :pTutar)"},
         nullptr},
        {"... a write conditional on the amount seen",
         {"SELECT Toplam FROM Stokisl WHERE Irsaliye_id=10"},
         {"UPDATE Stokisl SET Islem_Turu='Perakende' WHERE Irsaliye_id=10 AND Toplam=:pTutar"}, nullptr},

        {"the table, then the lines, then the header", {},
         {"UPDATE MasaTanim SET Durum=0 WHERE Id=1", "DELETE FROM StokKal WHERE FisNo=10",
          "DELETE FROM Stokisl WHERE Irsaliye_id=10"},
         "a transaction takes its locks out of order: holds masatanim, stokkal, stokisl"},
        {"the lines without the header", {}, {"DELETE FROM StokKal WHERE FisNo=10"},
         "a transaction takes its locks out of order: holds stokkal"},
        {"the header, then the lines, then the table", {},
         {"UPDATE Stokisl SET Islem_Turu=Islem_Turu WHERE Irsaliye_id=10", "DELETE FROM StokKal WHERE FisNo=10",
          "DELETE FROM Stokisl WHERE Irsaliye_id=10", "UPDATE MasaTanim SET Durum=0 WHERE Id=1"},
         nullptr},

        {"a held read without an index", {},
         {"SELECT Irsaliye_id FROM Stokisl" + held + " WHERE Aciklama='x'",
          "DELETE FROM Stokisl WHERE Irsaliye_id=10"},
         "a held read scans its table"},
        {"... through its key", {},
         {"SELECT Irsaliye_id FROM Stokisl" + held + " WHERE Irsaliye_id=10",
          "DELETE FROM Stokisl WHERE Irsaliye_id=10"},
         nullptr},
    };
    // Every case builds its own database from kRows. A delete in one case therefore never changes
    // what the next one reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDb t(kRows);
        script(t.db(), c.before, c.inside);
        // Taking the findings also clears them. The third test needs this, since it expects one
        // finding after each of two identical scripts.
        const QStringList found = test::takeLockFindings();
        // A null finding marks the sound form: any finding at all fails, and all of them are
        // printed.
        if (!c.finding) {
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
            continue;
        }
        // A faulty form must give exactly one finding. Only its start is compared, so in the
        // out-of-order case the listed tables (masatanim, stokkal, stokisl) are part of what is
        // checked.
        ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
        EXPECT_TRUE(found[0].startsWith(QString::fromUtf8(c.finding))) << found[0].toStdString();
    }
}

// A rolled-back transaction stored nothing; a rule switched off for a test is not checked.
TEST(LockAudit, ARollbackOrARuleSwitchedOffFindsNothing)
{
    // One database serves both halves. Findings are read only at the end, so neither half may
    // leave one.
    test::TestDb t(kRows);
    {
        // The unheld read before a delete would be reported if this transaction were committed.
        // The block ends without commit.
        platform::Transaction tr(t.db());
        run(t.db(), QStringLiteral("SELECT COUNT(*) FROM CariIslem WHERE CariKod='7'"));
        run(t.db(), QStringLiteral("DELETE FROM CariKart WHERE Id=1"));
    }
    {
        // Only HeldReads is off, and only until the end of this block. The statements are the same
        // as those of the first faulty case.
        const test::LockRuleOff off(test::LockRule::HeldReads);
        script(t.db(), {}, {QStringLiteral("SELECT COUNT(*) FROM CariIslem WHERE CariKod='7'"),
                            QStringLiteral("DELETE FROM CariKart WHERE Id=1")});
    }
    EXPECT_TRUE(test::takeLockFindings().isEmpty());
}

// A statement log kept by a test does not blind the watch, during it or after it.
TEST(LockAudit, AStatementLogLeavesTheConnectionWatched)
{
    // The unheld read then delete gives one finding each time it runs. With a StatementCounter
    // attached it must give one, and again one after the counter is gone.
    test::TestDb t(kRows);
    const QStringList unheld{QStringLiteral("SELECT COUNT(*) FROM CariIslem WHERE CariKod='7'"),
                             QStringLiteral("DELETE FROM CariKart WHERE Id=1")};
    {
        test::StatementCounter log(t.db());
        script(t.db(), {}, unheld);
        EXPECT_EQ(log.count(QStringLiteral("DELETE")), 1);
        EXPECT_EQ(test::takeLockFindings().size(), 1);
    }
    script(t.db(), {}, unheld);
    EXPECT_EQ(test::takeLockFindings().size(), 1);
}
