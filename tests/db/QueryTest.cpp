/*
 * Runs platform::Query against a database that test::TestDb builds from kUrun alone: binding of
 * named parameters, the stored form of values, navigation over buffered rows, paged reading, field
 * conversions and editing through an update table. Each test gets a fresh QueryTest fixture, so
 * Urun always starts with Çay, Kahve and Su as Ids 1 to 3. The editing tests follow one order:
 * setSql, then setUpdateTable with table and key, open, then edit, append or insert, and post or
 * cancel. adOf reads the stored name through a second Query, so a check never sees q's own buffer.
 */
#include "support/TestDb.h"
#include "platform/db/DbValue.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::Query;

namespace {

// The three rows get Ids 1, 2 and 3. Su leaves Adet and Kod NULL. Kod '001' is text with leading
// zeros, and Durum falls back to 0 when an insert leaves it out.
const QString kUrun = QStringLiteral(
    "CREATE TABLE Urun (Id INTEGER PRIMARY KEY AUTOINCREMENT, Ad TEXT, Fiyat REAL, Adet INTEGER,"
    " Kod TEXT, Tarih TEXT, Durum INTEGER DEFAULT 0);"
    "INSERT INTO Urun (Ad, Fiyat, Adet, Kod) VALUES ('Çay', 5.5, 10, '001'), ('Kahve', 20, 3, 'K2'),"
    " ('Su', 2.25, NULL, NULL);");

struct QueryTest : ::testing::Test {
    // With Schema::None, the Urun table comes from kUrun's own CREATE TABLE.
    test::TestDb t{kUrun, test::TestDb::Schema::None};
    // One Query on the fixture's connection, which each test points at new text with setSql.
    Query q{t.db()};

    // Returns "<yok>" when no row has the Id, which is how the insert test shows a delete reached
    // the table.
    QString adOf(qint64 id)
    {
        Query r(t.db(), QStringLiteral("SELECT Ad FROM Urun WHERE Id=:pId"));
        r.setParam(QStringLiteral("pId"), id);
        r.open();
        return r.isEmpty() ? QStringLiteral("<yok>") : r.fieldByName(QStringLiteral("Ad")).asString();
    }
};

} // namespace

TEST_F(QueryTest, ParametersMatchWithoutCaseAndUnknownNamesFail)
{
    // ':pYok' sits inside quotes and :pYorum after --, so neither counts as a parameter and only
    // pFisNO is listed. Binding "pFisNo" still matches it, and Id 2 is Kahve.
    q.setSql(QStringLiteral("SELECT Ad FROM Urun WHERE Id=:pFisNO AND Ad<>':pYok' -- :pYorum\n"));
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("pFisNO")});
    q.setParam(QStringLiteral("pFisNo"), 2);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ad")).asString(), QStringLiteral("Kahve"));
    // A name absent from the parameters throws DbError, even when it appears inside a literal or a
    // comment.
    EXPECT_THROW(q.setParam(QStringLiteral("pYok"), 1), platform::DbError);
    EXPECT_THROW(q.setParam(QStringLiteral("pYorum"), 1), platform::DbError);
}

TEST_F(QueryTest, RepeatedParameterBindsEveryUse)
{
    // :pMin and :PMIN are one parameter, bound once with 10. Adet>=10 matches Çay (10) and
    // Fiyat>=10 matches Kahve (20). Su, with NULL Adet and 2.25, matches neither, so N is 2.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM Urun WHERE Adet>=:pMin OR Fiyat>=:PMIN"));
    q.setParam(QStringLiteral("pmin"), 10);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 2);
}

TEST_F(QueryTest, UnsetAndTypedNullParametersAreNull)
{
    // pA is never set, pB is a typed null and pC an invalid QVariant; all three reach the
    // statement as NULL. A NULL field then reads as an empty string and as 0.
    q.setSql(QStringLiteral("SELECT :pA IS NULL AS A, :pB IS NULL AS B, :pC AS C"));
    q.setParamNull(QStringLiteral("pB"), QMetaType::fromType<int>());
    q.setParam(QStringLiteral("pC"), QVariant());
    q.open();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("A")).asBool());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("B")).asBool());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("C")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("C")).asString(), QString());
    EXPECT_EQ(q.fieldByName(QStringLiteral("C")).asInteger(), 0);
}

TEST_F(QueryTest, BoundValuesTakeTheirStoredForm)
{
    // Stored form per bound type: dates as ISO text, Boolean as 1/0, float as double.
    const QDateTime dt(QDate(2024, 3, 9), QTime(14, 5, 6, 78));
    // typeofResult is what typeof reports for the stored value. text is what asString reads back,
    // with a comma before the decimals, as in "2,5". A date alone is stored with a midnight time.
    struct Case {
        const char* name;
        QVariant bound;
        QString typeofResult;
        QString text;
    } cases[] = {
        {"date-time", dt, "text", "2024-03-09T14:05:06.078"},
        {"date", QDate(2024, 3, 9), "text", "2024-03-09T00:00:00.000"},
        {"bool", true, "integer", "1"},
        {"float", QVariant(2.5f), "real", "2,5"},
        {"int", 7, "integer", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same :p appears twice and takes one binding, so the type and the value come from one
        // bound value.
        q.setSql(QStringLiteral("SELECT typeof(:p) AS T, :p AS V"));
        q.setParam(QStringLiteral("p"), c.bound);
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("T")).asString(), c.typeofResult);
        EXPECT_EQ(q.fieldByName(QStringLiteral("V")).asString(), c.text);
    }
    // isoDateTime gives the very text the binding stored. Reading that text back as a date-time
    // keeps the 78 milliseconds.
    EXPECT_EQ(platform::db::isoDateTime(dt), QStringLiteral("2024-03-09T14:05:06.078"));
    q.setSql(QStringLiteral("SELECT :p AS V"));
    q.setParam(QStringLiteral("p"), dt);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("V")).asDateTime(), dt);
}

TEST_F(QueryTest, OpenBuffersRowsAndNavigates)
{
    q.setSql(QStringLiteral("SELECT * FROM Urun ORDER BY Id"));
    // Before open there is no result to be active on.
    EXPECT_FALSE(q.isActive());
    q.open();
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(q.recordCount(), 3);
    // Right after open the first row is current, so bof holds but eof does not.
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    QStringList seen;
    for (q.first(); !q.eof(); q.next())
        seen << q.fieldByName(QStringLiteral("Ad")).asString();
    EXPECT_EQ(seen, (QStringList{"Çay", "Kahve", "Su"}));
    EXPECT_EQ(q.recNo(), 3); // eof leaves the last row current
    q.prior();
    EXPECT_EQ(q.recNo(), 2);
    // last moves to Su and also sets eof. first, by contrast, left eof false.
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Su"));

    q.close();
    q.setSql(QStringLiteral("SELECT * FROM Urun WHERE Id<0"));
    q.open();
    EXPECT_TRUE(q.isEmpty());
    // With no rows, both eof and bof hold and recNo is 0.
    EXPECT_TRUE(q.eof() && q.bof());
    EXPECT_EQ(q.recNo(), 0);
    // A look-up that found no row reads as empty.
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QString());
    // An unknown name throws even here, while a known column on an empty result reads as empty.
    EXPECT_THROW(q.fieldByName(QStringLiteral("Yok")), platform::DbError);
}

// Pages of two rows over five, read after the last Id read.
struct PagedQueryTest : QueryTest {
    // Adds Ayran (Id 4) and Soda (Id 5). The first page, with pMin 2, is Kahve and Su. Later pages
    // come from the paging text, whose Id>:pSonra takes the last Id read so each page starts after
    // the one before.
    void SetUp() override
    {
        t.db().execScript(QStringLiteral("INSERT INTO Urun (Ad) VALUES ('Ayran'), ('Soda');"));
        q.setSql(QStringLiteral("SELECT Id, Ad FROM Urun WHERE Id>=:pMin ORDER BY Id LIMIT 2"));
        q.setPaging({QStringLiteral("SELECT Id, Ad FROM Urun WHERE Id>=:pMin AND Id>:pSonra ORDER BY Id LIMIT 2"),
            QStringLiteral("Id"), QStringLiteral("pSonra"), 2});
        q.setParam(QStringLiteral("pMin"), 2);
        q.open();
    }
    // Lists column 1, Ad, of every row buffered so far without moving the current row. Pages not
    // yet fetched are absent.
    QStringList ads()
    {
        QStringList a;
        for (int r = 0; r < q.recordCount(); ++r)
            a << q.value(r, 1).toString();
        return a;
    }
};

TEST_F(PagedQueryTest, MovingPastTheRowsReadReadsOnWithTheValuesTheListWasOpenedWith)
{
    // Only the first page is buffered.
    EXPECT_EQ(ads(), (QStringList{"Kahve", "Su"}));
    EXPECT_TRUE(q.canFetchMore());
    // A value set after opening belongs to the next opening, not to this list's pages.
    q.setParam(QStringLiteral("pMin"), 1);
    // Counts each page appended to the buffer.
    QSignalSpy appended(&q, &Query::rowsAboutToBeAppended);
    QStringList seen;
    // Moving past Su fetches Ayran and Soda with pSonra 3 and pMin still 2. The next fetch returns
    // nothing and ends the reading.
    for (q.first(); !q.eof(); q.next())
        seen << q.fieldByName(QStringLiteral("Ad")).asString();
    EXPECT_EQ(seen, (QStringList{"Kahve", "Su", "Ayran", "Soda"}));
    EXPECT_EQ(q.recNo(), 4);
    EXPECT_FALSE(q.canFetchMore());
    ASSERT_EQ(appended.count(), 1); // the empty page after it ends the reading
    // The two appended rows, Ayran and Soda, take the zero-based positions 2 and 3, which are the
    // signal's arguments.
    EXPECT_EQ(appended[0], (QList<QVariant>{2, 3}));

    // Reopens from the first page, now Çay and Kahve.
    q.requery(); // with pMin 1 now
    // Reaching zero-based row 2 fetches one more page, Su and Ayran (pSonra 2), and leaves Su
    // current.
    q.moveTo(2);
    EXPECT_EQ(ads(), (QStringList{"Çay", "Kahve", "Su", "Ayran"}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Su"));
    // last fetches Soda and reads on to the end, so Soda is row 5.
    q.last();
    EXPECT_EQ(ads(), (QStringList{"Çay", "Kahve", "Su", "Ayran", "Soda"}));
    EXPECT_EQ(q.recNo(), 5);
}

TEST_F(PagedQueryTest, ANewTextReadsEveryRowAgain)
{
    // A new text drops the paging: all five rows are read at once and nothing is left to fetch.
    q.setSql(QStringLiteral("SELECT Id, Ad FROM Urun ORDER BY Id"));
    q.open();
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_FALSE(q.canFetchMore());
    // The paging text names :pX rather than the pSonra it is given, and setPaging refuses it.
    EXPECT_THROW(q.setPaging({QStringLiteral("SELECT Id FROM Urun WHERE Id>:pX"), QStringLiteral("Id"),
                     QStringLiteral("pSonra"), 2}),
        platform::DbError);
}

TEST_F(QueryTest, FieldReads)
{
    // Row 1 is Çay: Fiyat 5.5, Adet 10, Kod '001'. The literal columns test text that looks like a
    // boolean, a zero-padded number and a comma decimal.
    q.setSql(QStringLiteral("SELECT Id, Ad, Fiyat, Adet, Kod, 'True' AS B1, 0 AS B0, '000123' AS Z,"
                            " '12,5' AS Virgul FROM Urun ORDER BY Id"));
    q.open();
    // Looks the field up again on each call, so after next it reads the new current row.
    auto f = [&](const char* n) { return q.fieldByName(QString::fromLatin1(n)); };
    EXPECT_EQ(f("Adet").asString(), QStringLiteral("10"));
    EXPECT_EQ(f("Fiyat").asString(), QStringLiteral("5,5"));
    EXPECT_DOUBLE_EQ(f("Fiyat").asFloat(), 5.5);
    // The text '001' converts to 1, and '000123' below to 123.
    EXPECT_EQ(f("Kod").asInteger(), 1);
    EXPECT_EQ(f("Z").asInteger(), 123);
    EXPECT_DOUBLE_EQ(f("Virgul").asFloat(), 12.5);
    EXPECT_TRUE(f("B1").asBool());
    EXPECT_FALSE(f("B0").asBool());
    // Text that is not a whole number, such as 'Çay' or '12,5', throws ConversionError rather than
    // reading as 0.
    EXPECT_THROW(f("Ad").asInteger(), platform::ConversionError);
    EXPECT_THROW(f("Virgul").asInteger(), platform::ConversionError);
    EXPECT_THROW(f("Ad").asFloat(), platform::ConversionError);
    q.next();
    EXPECT_THROW(f("Kod").asInteger(), platform::ConversionError); // "K2"
    q.next();
    // Row 3, Su: NULL fields read as empty, 0, 0.0 and false instead of throwing.
    EXPECT_EQ(f("Adet").asString(), QString());
    EXPECT_EQ(f("Adet").asInteger(), 0);
    EXPECT_EQ(f("Kod").asFloat(), 0.0);
    EXPECT_FALSE(f("Kod").asBool());
}

TEST_F(QueryTest, TurkishTextRoundTrip)
{
    // Ç, ı, İ and ş must survive both the insert and the comparison in the WHERE below.
    const QString text = QStringLiteral("Çığ köfte İşkembe");
    q.setSql(QStringLiteral("INSERT INTO Urun (Ad) VALUES (:pAd)"));
    q.setParam(QStringLiteral("pAd"), text);
    const qint64 id = q.execInsertReturningId().toLongLong();
    EXPECT_EQ(adOf(id), text);
    q.setSql(QStringLiteral("SELECT Id FROM Urun WHERE Ad=:pAd"));
    q.setParam(QStringLiteral("pAd"), text);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Id")).asInteger(), id);
}

TEST_F(QueryTest, ExecSqlReturnsRowsAffected)
{
    // Fiyat>3.0 matches Çay (5.5) and Kahve (20) but not Su (2.25), so 2 rows change.
    q.setSql(QStringLiteral("UPDATE Urun SET Durum=1 WHERE Fiyat>:p"));
    q.setParam(QStringLiteral("p"), 3.0);
    EXPECT_EQ(q.execSql(), 2);
    q.setSql(QStringLiteral("DELETE FROM Urun WHERE Id=:p"));
    q.setParam(QStringLiteral("p"), 99);
    // An Id that matches nothing affects 0 rows without throwing.
    EXPECT_EQ(q.execSql(), 0);
}

TEST_F(QueryTest, EditPostUpdatesChangedFieldsByKey)
{
    q.setSql(QStringLiteral("SELECT * FROM Urun ORDER BY Id"));
    q.setUpdateTable(QStringLiteral("Urun"), QStringLiteral("Id"));
    q.open();
    q.next();
    // Outside Edit, setting a field throws NotEditingError.
    EXPECT_THROW(q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("x")), platform::NotEditingError);
    q.edit();
    EXPECT_EQ(q.state(), Query::State::Edit);
    q.fieldByName(QStringLiteral("Ad")).setAsString(QStringLiteral("Türk Kahvesi"));
    // Writes the changed field to the row keyed by Id 2. Row 1 is checked to show nothing else
    // changed.
    q.post();
    EXPECT_EQ(q.state(), Query::State::Browse);
    EXPECT_EQ(adOf(2), QStringLiteral("Türk Kahvesi"));
    EXPECT_EQ(adOf(1), QStringLiteral("Çay"));

    q.edit();
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("geri alınacak"));
    // cancel restores the buffered value, and the table was never written.
    q.cancel();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Türk Kahvesi"));
    EXPECT_EQ(adOf(2), QStringLiteral("Türk Kahvesi"));
}

TEST_F(QueryTest, PostFailsWhenAnotherConnectionDeletedTheRow)
{
    q.setSql(QStringLiteral("SELECT * FROM Urun WHERE Id=2"));
    q.setUpdateTable(QStringLiteral("Urun"), QStringLiteral("Id"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("Adet")).setAsInteger(4);

    // A second connection removes row 2 under the open edit.
    auto other = t.connect();
    Query del(*other, QStringLiteral("DELETE FROM Urun WHERE Id=2"));
    ASSERT_EQ(del.execSql(), 1);

    // The post finds no row with key 2 and throws, staying in Edit so the change is not lost.
    // deleteRecord fails the same way.
    EXPECT_THROW(q.post(), platform::DbError);
    EXPECT_EQ(q.state(), Query::State::Edit); // the row stays in editing
    EXPECT_THROW(q.deleteRecord(), platform::DbError);
}

TEST_F(QueryTest, InsertPostStoresSetFieldsAndReadsIdentityBack)
{
    q.setSql(QStringLiteral("SELECT * FROM Urun ORDER BY Id"));
    q.setUpdateTable(QStringLiteral("Urun"), QStringLiteral("Id"));
    q.open();
    q.append();
    EXPECT_EQ(q.state(), Query::State::Insert);
    // The appended row counts before it is posted.
    EXPECT_EQ(q.recordCount(), 4);
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("Ayran"));
    q.fieldByName(QStringLiteral("Fiyat")).setAsFloat(7.0);
    // Only Ad and Fiyat were set, so Durum takes the table default and Adet stays NULL. The new
    // Id, 4, is read back into the buffer.
    q.post();
    const qint64 id = q.fieldByName(QStringLiteral("Id")).asInteger();
    EXPECT_EQ(id, 4);
    EXPECT_EQ(adOf(id), QStringLiteral("Ayran"));

    Query chk(t.db(), QStringLiteral("SELECT Durum, Adet FROM Urun WHERE Id=4"));
    chk.open();
    EXPECT_EQ(chk.fieldByName(QStringLiteral("Durum")).asInteger(), 0); // default kept
    EXPECT_TRUE(chk.fieldByName(QStringLiteral("Adet")).isNull());

    // Edited again after the post, by the identity just read.
    q.edit();
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("Ayran büyük"));
    q.post();
    EXPECT_EQ(adOf(id), QStringLiteral("Ayran büyük"));

    // Removes the row from the table and from the buffer, leaving 3.
    q.deleteRecord();
    EXPECT_EQ(adOf(id), QStringLiteral("<yok>"));
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(QueryTest, UnpostedInsertRowIsVisibleUntilRequery)
{
    // A list with an extra first entry that is never stored.
    q.setSql(QStringLiteral("SELECT Ad, Fiyat FROM Urun ORDER BY Id"));
    q.open();
    // insert places the row at the current position, before Çay, so it becomes row 1.
    q.insert();
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("Tam"));
    q.fieldByName(QStringLiteral("Fiyat")).setValue(9.0);
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Tam"));

    // Moving away and back keeps it: there is no table to store it in.
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Çay"));
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Tam"));

    // Reading the rows again drops the row that was never stored.
    q.requery();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Çay"));
}

TEST_F(QueryTest, CancelDropsAnInsertedRow)
{
    q.setSql(QStringLiteral("SELECT * FROM Urun ORDER BY Id"));
    q.setUpdateTable(QStringLiteral("Urun"), QStringLiteral("Id"));
    q.open();
    q.next();
    // Inserts before the current row, Kahve, so the new row is row 2.
    q.insert();
    EXPECT_EQ(q.recNo(), 2);
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("iptal"));
    // Removes the buffered row and returns to Kahve. The count from the table confirms nothing was
    // stored.
    q.cancel();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Kahve"));
    Query n(t.db(), QStringLiteral("SELECT COUNT(*) FROM Urun"));
    n.open();
    EXPECT_EQ(n.field(0).asInteger(), 3);
}

TEST_F(QueryTest, SettingSqlDiscardsPendingEdit)
{
    q.setSql(QStringLiteral("SELECT * FROM Urun WHERE Id=1"));
    q.setUpdateTable(QStringLiteral("Urun"), QStringLiteral("Id"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("kaydedilmedi"));
    // New text discards the pending edit unposted and closes the query.
    q.setSql(QStringLiteral("SELECT * FROM Urun WHERE Id=1"));
    EXPECT_EQ(q.state(), Query::State::Inactive);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Çay"));
    EXPECT_EQ(adOf(1), QStringLiteral("Çay"));
    // After reopening, the query browses, so a set without edit still throws.
    EXPECT_THROW(q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("x")), platform::NotEditingError);
}

TEST_F(QueryTest, LeavingAnEditedRowPostsIt)
{
    q.setSql(QStringLiteral("SELECT * FROM Urun ORDER BY Id"));
    q.setUpdateTable(QStringLiteral("Urun"), QStringLiteral("Id"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("Adet")).setAsInteger(11);
    // Moving off a row being edited posts it first.
    q.next();
    EXPECT_EQ(q.state(), Query::State::Browse);
    Query chk(t.db(), QStringLiteral("SELECT Adet FROM Urun WHERE Id=1"));
    chk.open();
    EXPECT_EQ(chk.field(0).asInteger(), 11);
}

TEST_F(QueryTest, Events)
{
    q.setSql(QStringLiteral("SELECT * FROM Urun ORDER BY Id"));
    q.setUpdateTable(QStringLiteral("Urun"), QStringLiteral("Id"));
    QSignalSpy scroll(&q, &Query::afterScroll);
    QSignalSpy opened(&q, &Query::afterOpen);
    QSignalSpy inserted(&q, &Query::afterInsert);
    QSignalSpy edited(&q, &Query::afterEdit);
    QSignalSpy posted(&q, &Query::afterPost);
    QSignalSpy cancelled(&q, &Query::afterCancel);
    QStringList seenOnScroll;
    QObject::connect(&q, &Query::afterScroll, &q,
        [&] { seenOnScroll << q.fieldByName(QStringLiteral("Ad")).asString(); });

    q.open();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(seenOnScroll, QStringList{QStringLiteral("Çay")}); // on open, at the first row
    q.next();
    q.next();
    q.next(); // already on the last row: no move, no event
    // Three scrolls: one on open and two moves. The third next did not move.
    EXPECT_EQ(scroll.count(), 3);
    q.edit();
    EXPECT_EQ(edited.count(), 1);
    q.fieldByName(QStringLiteral("Adet")).setAsInteger(1);
    q.post();
    EXPECT_EQ(posted.count(), 1);
    q.append();
    EXPECT_EQ(inserted.count(), 1);
    q.cancel();
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(QueryTest, CalcFieldsAreFilledPerRow)
{
    // The calc field is declared before open, and the callback fills it for each row.
    q.addCalcField(QStringLiteral("Tutar"));
    q.setCalcFields([](Query& r) {
        r.fieldByName(QStringLiteral("Tutar"))
            .setValue(r.fieldByName(QStringLiteral("Fiyat")).asFloat() * r.fieldByName(QStringLiteral("Adet")).asFloat());
    });
    q.setSql(QStringLiteral("SELECT * FROM Urun ORDER BY Id"));
    q.setUpdateTable(QStringLiteral("Urun"), QStringLiteral("Id"));
    q.open();
    // Tutar is Fiyat times Adet: 5.5 × 10 = 55, then 20 × 3 = 60.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Tutar")).asFloat(), 55.0);
    q.next();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Tutar")).asFloat(), 60.0);
    q.edit();
    q.fieldByName(QStringLiteral("Adet")).setAsInteger(4);
    // Changing Adet while editing recomputes at once: 20 × 4 = 80.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Tutar")).asFloat(), 80.0);
    q.post(); // the computed field is not a column of the table
    EXPECT_EQ(q.state(), Query::State::Browse);
}

TEST_F(QueryTest, DisplayTextGoesThroughTheFormatterHook)
{
    q.setSql(QStringLiteral("SELECT Id, Ad FROM Urun ORDER BY Id"));
    // The lower-case "id" still matches the Id column.
    q.setDisplayFormat(QStringLiteral("id"), QStringLiteral("000000"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Id")).displayText(), QStringLiteral("1")); // no hook: plain
    // The hook is set on Field, not on q, so it is cleared at the end to keep it from later tests.
    platform::Field::setFormatterHook([](const QVariant& v, const QString& fmt) {
        // The "000000" format pads to six digits, so 1 shows as "000001". Any other format shows
        // the plain text.
        return fmt == QStringLiteral("000000") ? QStringLiteral("%1").arg(v.toLongLong(), 6, 10, QChar(u'0')) : v.toString();
    });
    EXPECT_EQ(q.fieldByName(QStringLiteral("Id")).displayText(), QStringLiteral("000001"));
    // Ad has no format, so it shows as its text.
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).displayText(), QStringLiteral("Çay")); // no format
    platform::Field::setFormatterHook({});
}
