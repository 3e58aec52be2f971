// Statements stay prepared per connection and text; reusing one must never show stale values,
// hold a read open, or outlive its connection.
#include "support/TestDb.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using platform::Query;

namespace {

const QString kMasa = QStringLiteral(
    "CREATE TABLE Masa (Id INTEGER PRIMARY KEY AUTOINCREMENT, Ad TEXT, Durum INTEGER);"
    "INSERT INTO Masa (Ad, Durum) VALUES ('M1', 0), ('M2', 5), ('M3', 0);");

const QString kByState = QStringLiteral("SELECT Ad FROM Masa WHERE Durum=:pDurum ORDER BY Id");

QStringList names(Query& q)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(QStringLiteral("Ad")).asString();
    return out;
}

QStringList open(platform::Database& db, const QVariant& durum)
{
    Query q(db, kByState);
    if (durum.isValid())
        q.setParam(QStringLiteral("pDurum"), durum);
    q.open();
    return names(q);
}

} // namespace

TEST(Statement, ReopeningTheSameTextBindsTheNewValues)
{
    test::TestDb t(kMasa, test::TestDb::Schema::None);
    EXPECT_EQ(open(t.db(), 0), (QStringList{"M1", "M3"}));
    EXPECT_EQ(open(t.db(), 5), QStringList{"M2"});
    // A parameter left unset this time is NULL, not the last run's value.
    EXPECT_EQ(open(t.db(), QVariant()), QStringList{});

    // Two datasets of one text, both open, each with its own rows.
    Query a(t.db(), kByState), b(t.db(), kByState);
    a.setParam(QStringLiteral("pDurum"), 0);
    b.setParam(QStringLiteral("pDurum"), 5);
    a.open();
    b.open();
    EXPECT_EQ(names(a), (QStringList{"M1", "M3"}));
    EXPECT_EQ(names(b), QStringList{"M2"});
}

TEST(Statement, AKeptStatementHoldsNoReadOpen)
{
    test::TestDb t(kMasa, test::TestDb::Schema::None);
    // Stop reading after the first row: the statement is reset all the same.
    {
        platform::Statement st(t.db(), QStringLiteral("SELECT Ad FROM Masa"));
        st.exec();
        ASSERT_TRUE(st.query().next());
    }
    auto other = t.connect();
    other->execScript(QStringLiteral("UPDATE Masa SET Durum=7 WHERE Ad='M1'"));
    // Another connection's write is seen by the same kept statement, and the file checkpoints.
    EXPECT_EQ(open(t.db(), 7), QStringList{"M1"});
    Query cp(*other, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    cp.open();
    EXPECT_EQ(cp.field(0).asInteger(), 0) << "checkpoint blocked";
}

TEST(Statement, TableChangesAndFailuresArePreparedAfresh)
{
    test::TestDb t(kMasa, test::TestDb::Schema::None);
    Query all(t.db(), QStringLiteral("SELECT * FROM Masa"));
    all.open();
    EXPECT_EQ(all.fieldCount(), 3);
    all.close();
    t.exec(QStringLiteral("ALTER TABLE Masa ADD COLUMN Salon TEXT"));
    all.open();
    EXPECT_EQ(all.fieldCount(), 4);
    all.close();
    // Changed by another terminal.
    t.connect()->execScript(QStringLiteral("ALTER TABLE Masa ADD COLUMN Kat INTEGER"));
    all.open();
    EXPECT_EQ(all.fieldCount(), 5);
    all.close();

    t.exec(QStringLiteral("DROP TABLE Masa"));
    EXPECT_THROW(all.open(), platform::DbError);
    t.exec(QStringLiteral("CREATE TABLE Masa (Id INTEGER PRIMARY KEY, Ad TEXT); INSERT INTO Masa VALUES (1, 'Yeni');"));
    all.open();
    EXPECT_EQ(names(all), QStringList{"Yeni"});
}

TEST(Statement, ReconnectingLetsGoOfTheKeptStatements)
{
    test::TestDb t(kMasa, test::TestDb::Schema::None);
    EXPECT_EQ(open(t.db(), 5), QStringList{"M2"});
    t.db().close();
    EXPECT_THROW(open(t.db(), 5), platform::DbError);
    t.db().open(t.connectionText());
    EXPECT_EQ(open(t.db(), 5), QStringList{"M2"});
}
