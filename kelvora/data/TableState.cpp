#include "kelvora/data/TableState.h"

#include "kelvora/data/Documents.h"
#include "kelvora/data/Records.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Parse.h"

namespace kelvora::data {

using platform::Query;

const QString TableCountsSql = QStringLiteral(
    "SELECT SUM(CASE WHEN Durum>0 THEN 1 ELSE 0 END) AS Say,"
    " SUM(CASE WHEN Durum=0 THEN 1 ELSE 0 END) AS Bos FROM MasaTanim");
// Weighting each state by its table's Id makes a bill moving between two tables visible. Every
// term is reduced first, so that no sum overflows on either engine, whatever a row holds (an int
// column sums as int on SQL Server; one state near the 64-bit limit overflows a plain SUM).
const QString HallSignatureSql = QStringLiteral(
    "SELECT COUNT(1) AS N, SUM(CAST(Id AS BIGINT) % 2147483647) AS SI,"
    " SUM(CAST(Durum AS BIGINT) % 2147483647) AS SD,"
    " SUM((CAST(Id AS BIGINT) % 1000003) * (CAST(Durum AS BIGINT) % 1000003)) AS SID,"
    " SUM(CASE WHEN Durum IS NULL THEN CAST(Id AS BIGINT) % 2147483647 ELSE 0 END) AS SN"
    " FROM MasaTanim WHERE Salon=:pSalon");
const QString HallTablesSql
    = QStringLiteral("Select * From MasaTanim Where Salon=:pSalon Order By Id");

namespace {

int run(platform::Database& db, const QString& sql,
        std::initializer_list<std::pair<const char*, QVariant>> params)
{
    Query q(db, sql);
    for (const auto& [name, value] : params)
        q.setParam(QString::fromLatin1(name), value);
    return q.execSql();
}

// Whether the table still holds the bill its button showed (the button may be a tick old).
bool tableHolds(platform::Database& db, qint64 tableId, qint64 bill)
{
    Query q(db, QStringLiteral("SELECT Id FROM MasaTanim%1 Where Id=:pId AND Durum=:pDurum")
                    .arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pId"), tableId);
    q.setParam(QStringLiteral("pDurum"), bill);
    q.open();
    return !q.isEmpty();
}

} // namespace

TableCounts countTables(platform::Database& db)
{
    Query q(db, TableCountsSql);
    q.open();
    return {q.fieldByName(QStringLiteral("Say")).asInteger(),
            q.fieldByName(QStringLiteral("Bos")).asInteger()};
}

HallSignature hallSignature(platform::Database& db, const QString& hall)
{
    Query q(db, HallSignatureSql);
    q.setParam(QStringLiteral("pSalon"), hall);
    q.open();
    HallSignature s;
    for (int i = 0; i < 5; ++i)
        s.parts[i] = q.field(i).asInteger();
    return s;
}

QString tableStateText(platform::Database& db, qint64 tableId)
{
    Query q(db, QStringLiteral("SELECT Durum FROM MasaTanim Where Id=:pId"));
    q.setParam(QStringLiteral("pId"), tableId);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("Durum")).asString();
}

bool setReserved(platform::Database& db, qint64 tableId, bool reserved)
{
    // Reserving takes a free table only; a bill opened there a moment ago stays. Cancelling
    // frees a reserved table only.
    const QString sql = reserved
        ? QStringLiteral("UPDATE MasaTanim Set Durum=:pDurum Where Id=:pId AND ISNULL(Durum,0)=0")
        : QStringLiteral("UPDATE MasaTanim Set Durum=:pDurum Where Id=:pId AND Durum=-1");
    return run(db, sql,
               {{"pDurum", reserved ? records::TableReserved : records::TableFree},
                {"pId", tableId}})
        > 0;
}

bool deleteTableBill(platform::Database& db, qint64 bill, qint64 tableId)
{
    platform::Transaction t(db);
    // The header first, as a payment, a save or a merge of the bill takes it: taken in another
    // order, two terminals would each hold what the other waits for. A bill paid meanwhile is kept.
    if (bill > 0) {
        switch (holdOpenDocument(db, bill)) {
        case OpenState::NotOpen:
            return false;
        case OpenState::Open:
            deleteDocument(db, bill);
            break;
        case OpenState::Gone:
            break;
        }
    }
    // The table is freed only from the state the user saw, which also decided whether there was
    // a bill to delete. A NULL state was drawn as free.
    const int freed = run(db,
                          QStringLiteral("UPDATE MasaTanim Set Durum=0 Where Id=:pId AND "
                                         "ISNULL(Durum,0)=:pDurum"),
                          {{"pId", tableId}, {"pDurum", bill}});
    if (freed == 0)
        return false;
    t.commit();
    return true;
}

std::optional<qint64> releaseBill(platform::Database& db, qint64 bill, qint64 tableId)
{
    Query q(db, QStringLiteral("Select CariKod From Stokisl%1 Where Irsaliye_id=:pId")
                    .arg(db.dialect().noLock()));
    q.setParam(QStringLiteral("pId"), bill);
    q.open();
    // An empty code (also: no such bill) is no number either.
    const qint64 sourceTable
        = platform::parse::toInt(q.fieldByName(QStringLiteral("CariKod")).asString().trimmed());
    platform::Transaction t(db);
    // Only the terminal that still sees the bill on its table starts the move; a second one
    // would otherwise put the same bill on a second table.
    if (run(db, QStringLiteral("UPDATE MasaTanim Set Durum=0 Where Id=:pId AND Durum=:pDurum"),
            {{"pId", tableId}, {"pDurum", bill}})
        == 0)
        return std::nullopt;
    moveTables(db, bill, records::TableFree);
    t.commit();
    return sourceTable;
}

MoveResult moveBill(platform::Database& db, qint64 bill, qint64 tableId, const QString& tableName)
{
    platform::Transaction t(db);
    // A bill paid or deleted while it had no table must not mark one.
    Query owner(db, QStringLiteral("UPDATE Stokisl Set CariKod=RTRIM(:pMasaId),Unvan=RTRIM(:pMasaAdi)"
                                   " Where Irsaliye_id=:pId AND Islem_Turu=:pTur"));
    owner.setParam(QStringLiteral("pMasaId"), QString::number(tableId));
    owner.setParam(QStringLiteral("pMasaAdi"), tableName);
    owner.setParam(QStringLiteral("pId"), bill);
    owner.setParam(QStringLiteral("pTur"), records::KindOpen);
    if (owner.execSql() == 0)
        return MoveResult::BillGone;
    // Only a table that is still free takes the bill: the button's state may be a tick old.
    Query occupy(db, QStringLiteral("UPDATE MasaTanim Set Durum=:pMasa Where Id=:pId"
                                    " AND ISNULL(Durum,0)=0"));
    occupy.setParam(QStringLiteral("pMasa"), bill);
    occupy.setParam(QStringLiteral("pId"), tableId);
    if (occupy.execSql() == 0)
        return MoveResult::TableTaken;
    t.commit();
    return MoveResult::Moved;
}

MergeResult mergeBills(platform::Database& db, qint64 source, qint64 target, qint64 tableId)
{
    if (source == target)
        return MergeResult::SameBill;
    if (target <= 0)
        return MergeResult::TargetNotOpen;
    platform::Transaction t(db);
    // Both documents are held before anything is checked, as every writer of a document's
    // lines holds it first (in one order, so that two merges cannot wait on each other): a
    // payment, a save or another merge of either waits until this one is done.
    OpenState held[2];
    const qint64 first = qMin(source, target);
    held[0] = holdOpenDocument(db, first);
    held[1] = holdOpenDocument(db, qMax(source, target));
    const OpenState targetState = held[first == target ? 0 : 1];
    const OpenState sourceState = held[first == source ? 0 : 1];
    // The table must still hold the target, and the target still be open, or the lines would
    // land on a paid or deleted document.
    if (targetState != OpenState::Open || !tableHolds(db, tableId, target))
        return MergeResult::TargetNotOpen;
    if (beingFilled(db, target))
        return MergeResult::TargetBeingFilled;
    if (sourceState != OpenState::Open)
        return MergeResult::SourceMissing;
    Query lines(db, QStringLiteral("UPDATE StokKal Set FisNo=:pIrs Where FisNo=:pId"));
    lines.setParam(QStringLiteral("pIrs"), target);
    lines.setParam(QStringLiteral("pId"), source);
    lines.execSql();
    Query header(db, QStringLiteral("Delete FROM Stokisl Where Irsaliye_id=:pId AND Islem_Turu=:pTur"));
    header.setParam(QStringLiteral("pId"), source);
    header.setParam(QStringLiteral("pTur"), records::KindOpen);
    if (header.execSql() == 0)
        return MergeResult::SourceMissing;
    t.commit();
    return MergeResult::Merged;
}

} // namespace kelvora::data
