// A dataset's own writes made conditional: the changed columns must still hold what the row was
// read with, and a write hook may refuse a write or add statements to it.
#include "support/TestDb.h"
#include "support/TestTerminal.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <gtest/gtest.h>

using platform::Query;

namespace {

// Two rows, the second with NULL Depo and Oran for the NULL cases; Log is where the write hook's
// extra statement lands.
const QString kTable = QStringLiteral(R"(
CREATE TABLE W (Id INTEGER PRIMARY KEY AUTOINCREMENT, Ad TEXT, Depo TEXT, Oran REAL);
INSERT INTO W (Ad, Depo, Oran) VALUES ('Ayşe', 'Merkez', 2.5), ('Ali', NULL, NULL);
CREATE TABLE Log (Id INTEGER PRIMARY KEY AUTOINCREMENT, Ne TEXT);
)");

QString row(platform::Database& db, int id)
{
    Query q(db, QStringLiteral("SELECT Ad, Depo, Oran FROM W WHERE Id=:id"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    if (q.isEmpty())
        return QStringLiteral("<none>");
    // NULL columns read as empty text, so the second row first reads as "Ali||".
    return q.field(0).asString() + u'|' + q.field(1).asString() + u'|' + q.field(2).asString();
}

void exec(platform::Database& db, const QString& sql) { Query(db, sql).execSql(); }

} // namespace

TEST(WriteChecks, AChangeMadeMeanwhileIsNotOverwritten)
{
    // Each case: the other terminal changes the table after this dataset has read it, then this
    // dataset edits one column; refused says whether the post must fail.
    struct Case {
        const char* name;
        const char* other;   // the other terminal's statement, after this one read the rows
        int row;             // 0-based row this terminal edits
        const char* field;
        QVariant value;
        bool refused;
        const char* stored;  // the row afterwards
    } cases[] = {
        {"same column", "UPDATE W SET Ad='Ayşe Nur' WHERE Id=1", 0, "Ad", QStringLiteral("Ayşe Kaya"), true,
         "Ayşe Nur|Merkez|2,5"},
        {"another column", "UPDATE W SET Depo='Bar' WHERE Id=1", 0, "Ad", QStringLiteral("Ayşe Kaya"), false,
         "Ayşe Kaya|Bar|2,5"},
        {"a number", "UPDATE W SET Oran=3 WHERE Id=1", 0, "Oran", 4.0, true, "Ayşe|Merkez|3"},
        {"a number unchanged", "UPDATE W SET Ad='X' WHERE Id=2", 0, "Oran", 4.0, false, "Ayşe|Merkez|4"},
        {"NULL read", "UPDATE W SET Depo='Bar' WHERE Id=2", 1, "Depo", QStringLiteral("Salon"), true, "Ali|Bar|"},
        {"NULL still NULL", "UPDATE W SET Ad='Veli' WHERE Id=2", 1, "Depo", QStringLiteral("Salon"), false,
         "Veli|Salon|"},
        {"row deleted", "DELETE FROM W WHERE Id=1", 0, "Ad", QStringLiteral("Ayşe Kaya"), true, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database per case, so no case sees an earlier case's writes.
        test::TestDb t(kTable, test::TestDb::Schema::None);
        // A second connection plays the other terminal.
        auto other = t.connect();
        Query q(t.db(), QStringLiteral("SELECT * FROM W ORDER BY Id"));
        q.setUpdateTable(QStringLiteral("W"), QStringLiteral("Id"));
        q.setUpdateChecksOldValues(true);
        // Opened before the other statement runs, so the old values are the ones read here. For
        // example, in "another column" the other terminal sets Depo to 'Bar', but only Ad was
        // changed here, so the write passes and stores "Ayşe Kaya|Bar|2,5".
        q.open();
        exec(*other, QString::fromUtf8(c.other));
        q.moveTo(c.row);
        q.edit();
        q.fieldByName(QString::fromLatin1(c.field)).setValue(c.value);
        if (c.refused) {
            // A refused post throws DbError and leaves the row in editing.
            EXPECT_THROW(q.post(), platform::DbError);
            EXPECT_TRUE(q.isEditing());
        } else {
            EXPECT_NO_THROW(q.post());
        }
        // Ids are 1-based in insert order while cases count rows from 0; row 0 is Id 1.
        EXPECT_EQ(row(t.db(), c.row + 1), QString::fromUtf8(c.stored));
    }

    // Without the checks the last writer wins, as before.
    test::TestDb t(kTable, test::TestDb::Schema::None);
    Query q(t.db(), QStringLiteral("SELECT * FROM W ORDER BY Id"));
    q.setUpdateTable(QStringLiteral("W"), QStringLiteral("Id"));
    q.open();
    exec(*t.connect(), QStringLiteral("UPDATE W SET Ad='Ayşe Nur' WHERE Id=1"));
    // Right after open the current row is the first, so Id 1 is edited.
    q.edit();
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("Ayşe Kaya"));
    q.post();
    // The other terminal's 'Ayşe Nur' is gone, overwritten by this post.
    EXPECT_EQ(row(t.db(), 1), QStringLiteral("Ayşe Kaya|Merkez|2,5"));
}

TEST(WriteChecks, TheHookRefusesOrAddsToEachWrite)
{
    test::TestDb t(kTable, test::TestDb::Schema::None);
    Query q(t.db(), QStringLiteral("SELECT * FROM W ORDER BY Id"));
    q.setUpdateTable(QStringLiteral("W"), QStringLiteral("Id"));
    QStringList seen;
    // The hook gets the dataset, the kind of write and a callback that does the write; the write
    // happens only if the hook calls it.
    q.setWriteHook([&](Query& w, Query::WriteKind kind, const std::function<void()>& write) {
        const QString ad = w.fieldByName(QStringLiteral("Ad")).asString();
        const QString old = w.oldValue(w.fieldIndex(QStringLiteral("Ad"))).toString();
        // Records the kind, the value as read and the value to be written. The expected log at the
        // end shows kind 0 for an edit, 1 for an append and 2 for a delete.
        seen << QString::number(int(kind)) + u' ' + old + u'>' + ad;
        // Throwing before write() leaves the database untouched.
        if (ad.isEmpty())
            throw platform::AppError(QStringLiteral("Ad boş olamaz"));
        // The write and the Log insert commit together in one transaction.
        platform::Transaction tr(w.database());
        write();
        Query log(w.database(), QStringLiteral("INSERT INTO Log (Ne) VALUES (:ne)"));
        log.setParam(QStringLiteral("ne"), ad);
        log.execSql();
        tr.commit();
    });
    q.open();

    // Refused: nothing written, the row stays in editing with what was typed.
    q.edit();
    // An empty Ad trips the hook's refusal.
    q.fieldByName(QStringLiteral("Ad")).setValue(QString());
    EXPECT_THROW(q.post(), platform::AppError);
    EXPECT_TRUE(q.isEditing());
    EXPECT_EQ(row(t.db(), 1), QStringLiteral("Ayşe|Merkez|2,5"));

    // Accepted: the write and the hook's own statement together.
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("Ayşe Kaya"));
    q.post();
    q.append();
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("Can"));
    // An appended row has no old value, so it is recorded as "1 >Can".
    q.post();
    // A delete sees the row as stored, its pending changes dropped.
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("Ad")).setValue(QStringLiteral("Başka"));
    // The pending "Başka" is dropped, so the hook sees "Ayşe Kaya" as both old and current and
    // logs it a second time.
    q.deleteRecord();
    EXPECT_EQ(row(t.db(), 1), QStringLiteral("<none>"));
    EXPECT_EQ(test::scalar(t.db(), QStringLiteral("SELECT group_concat(Ne, ',') FROM Log")).toString(),
              QStringLiteral("Ayşe Kaya,Can,Ayşe Kaya"));
    EXPECT_EQ(seen, QStringList({"0 Ayşe>", "0 Ayşe>Ayşe Kaya", "1 >Can", "2 Ayşe Kaya>Ayşe Kaya"}));
}
