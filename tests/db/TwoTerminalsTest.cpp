/*
 * Two connections opened from one TestDb stand in for two terminals on one file. The tests check
 * three things. The identity returned for an insert, whether from execInsertReturningId or from a
 * dataset append and post, is the inserting connection's own row even when the other connection or
 * a trigger adds rows in between. Committed rows are visible to both connections. A Transaction
 * destroyed without commit rolls back everything it wrote.
 */
#include "support/TestDb.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <gtest/gtest.h>

using platform::Query;

// Two terminals on one database file: two connections of one process.
TEST(TwoConnections, SeeEachOthersRowsAndReadTheirOwnIdentity)
{
    test::TestDb t(QStringLiteral("CREATE TABLE Kasa (Id INTEGER PRIMARY KEY AUTOINCREMENT, Aciklama TEXT);"),
        test::TestDb::Schema::None);
    auto a = t.connect();
    auto b = t.connect();
    // Distinct names show that these are two separate connections, not one shared connection.
    ASSERT_NE(a->connectionName(), b->connectionName());

    // A inserts, then B inserts before A reads its identity back.
    Query qa(*a, QStringLiteral("INSERT INTO Kasa (Aciklama) VALUES (:p)"));
    qa.setParam(QStringLiteral("p"), QStringLiteral("A1"));
    const qint64 idA = qa.execInsertReturningId().toLongLong();
    Query qb(*b, QStringLiteral("INSERT INTO Kasa (Aciklama) VALUES (:p)"));
    qb.setParam(QStringLiteral("p"), QStringLiteral("B1"));
    const qint64 idB = qb.execInsertReturningId().toLongLong();
    // The table starts empty, so the ids follow the order of the inserts: 1 then 2.
    EXPECT_EQ(idA, 1);
    EXPECT_EQ(idB, 2);

    // The dataset post of A after B's insert still gets A's own row.
    Query da(*a, QStringLiteral("SELECT * FROM Kasa WHERE Id<0"));
    // The table and key column let post write the row and fill Id back in. The Id<0 filter opens
    // an empty dataset that still has the table's columns.
    da.setUpdateTable(QStringLiteral("Kasa"), QStringLiteral("Id"));
    da.open();
    da.append();
    da.fieldByName(QStringLiteral("Aciklama")).setValue(QStringLiteral("A2"));
    Query rawB(*b, QStringLiteral("INSERT INTO Kasa (Aciklama) VALUES ('B2')"));
    rawB.execSql();
    // B's raw insert took id 3 between append and post, so A2 is stored as 4.
    da.post();
    const qint64 idA2 = da.fieldByName(QStringLiteral("Id")).asInteger();

    // Each sees the other's committed rows.
    for (platform::Database* db : {a.get(), b.get()}) {
        Query all(*db, QStringLiteral("SELECT Id, Aciklama FROM Kasa ORDER BY Id"));
        all.open();
        QStringList rows;
        for (; !all.eof(); all.next())
            rows << all.fieldByName(QStringLiteral("Id")).asString() + u'=' + all.fieldByName(QStringLiteral("Aciklama")).asString();
        EXPECT_EQ(rows, (QStringList{"1=A1", "2=B1", "3=B2", "4=A2"}));
    }
    EXPECT_EQ(idA2, 4);
}

TEST(TwoConnections, TransactionIsAllOrNothing)
{
    test::TestDb t(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Ad TEXT NOT NULL);"),
        test::TestDb::Schema::None);
    auto other = t.connect();
    {
        platform::Transaction tr(t.db());
        Query(t.db(), QStringLiteral("INSERT INTO T (Ad) VALUES ('bir')")).execSql();
        Query bad(t.db(), QStringLiteral("INSERT INTO T (Ad) VALUES (:p)")); // NULL: refused
        EXPECT_THROW(bad.execSql(), platform::DbError);
    } // no commit: rolled back
    // Counted from the other connection: 0 shows that the earlier successful insert was undone
    // along with the failed one.
    Query n(*other, QStringLiteral("SELECT COUNT(*) FROM T"));
    n.open();
    EXPECT_EQ(n.field(0).asInteger(), 0);

    {
        platform::Transaction tr(t.db());
        Query(t.db(), QStringLiteral("INSERT INTO T (Ad) VALUES ('iki')")).execSql();
        tr.commit();
    }
    // Reruns the same statement to pick up the row committed since.
    n.requery();
    EXPECT_EQ(n.field(0).asInteger(), 1);
}

// A row added meanwhile by a trigger (on SQL Server: by another session) is not this insert's.
TEST(TwoConnections, IdentityIsThisInsertsNotTheTablesLast)
{
    // Each insert of 'asıl' fires a trigger that inserts 'kopya' afterwards. The raw insert
    // therefore gets 1 while the trigger takes 2, and the dataset post gets 3 while the trigger
    // takes 4.
    test::TestDb t(QStringLiteral(
        "CREATE TABLE Kasa (Id INTEGER PRIMARY KEY AUTOINCREMENT, Aciklama TEXT);"
        "CREATE TRIGGER kopya AFTER INSERT ON Kasa WHEN NEW.Aciklama='asıl'"
        " BEGIN INSERT INTO Kasa (Aciklama) VALUES ('kopya'); END;"), test::TestDb::Schema::None);
    Query raw(t.db(), QStringLiteral("INSERT INTO Kasa (Aciklama) VALUES (:p)"));
    raw.setParam(QStringLiteral("p"), QStringLiteral("asıl"));
    EXPECT_EQ(raw.execInsertReturningId().toLongLong(), 1);

    Query ds(t.db(), QStringLiteral("SELECT * FROM Kasa WHERE Id<0"));
    ds.setUpdateTable(QStringLiteral("Kasa"), QStringLiteral("Id"));
    ds.open();
    ds.append();
    ds.fieldByName(QStringLiteral("Aciklama")).setValue(QStringLiteral("asıl"));
    ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id")).asInteger(), 3);
}
