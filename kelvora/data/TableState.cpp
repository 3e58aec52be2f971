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

// Whether the table still holds the bill its button showed (the button may be a tick old).
bool tableHolds(platform::Database& db, const QString& table, qint64 bill)
{
    Query q(db, QStringLiteral("SELECT Id FROM MasaTanim Where Masa=:pMasa AND Durum=:pId"));
    q.setParam(QStringLiteral("pMasa"), table);
    q.setParam(QStringLiteral("pId"), bill);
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

QString tableStateText(platform::Database& db, const QString& table, const QString& hall)
{
    Query q(db, QStringLiteral("SELECT Durum FROM MasaTanim Where Masa=:pMasa AND Salon=:pSalon "));
    q.setParam(QStringLiteral("pMasa"), table);
    q.setParam(QStringLiteral("pSalon"), hall);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("Durum")).asString();
}

void setReserved(platform::Database& db, const QString& table, const QString& hall, bool reserved)
{
    Query q(db, QStringLiteral("UPDATE MasaTanim Set Durum=:pDurum Where Masa=:pMasa AND Salon=:pSalon"));
    q.setParam(QStringLiteral("pDurum"), reserved ? records::TableReserved : records::TableFree);
    q.setParam(QStringLiteral("pMasa"), table);
    q.setParam(QStringLiteral("pSalon"), hall);
    q.execSql();
}

bool deleteTableBill(platform::Database& db, qint64 bill, const QString& table)
{
    platform::Transaction t(db);
    if (bill > 0 && !tableHolds(db, table, bill))
        return false;
    deleteDocument(db, bill);
    Query free(db, QStringLiteral("UPDATE MasaTanim Set Durum=0 Where Masa=:pId"));
    free.setParam(QStringLiteral("pId"), table);
    free.execSql();
    t.commit();
    return true;
}

qint64 releaseBill(platform::Database& db, qint64 bill)
{
    Query q(db, QStringLiteral("Select CariKod From Stokisl%1 Where Irsaliye_id=:pId")
                    .arg(db.dialect().noLock()));
    q.setParam(QStringLiteral("pId"), bill);
    q.open();
    // An empty code (also: no such bill) is no number either.
    const qint64 sourceTable
        = platform::parse::toInt(q.fieldByName(QStringLiteral("CariKod")).asString().trimmed());
    moveTables(db, bill, records::TableFree);
    return sourceTable;
}

bool moveBill(platform::Database& db, qint64 bill, const QString& table)
{
    platform::Transaction t(db);
    const std::optional<qint64> tableId = tableIdByName(db, table);
    if (!tableId)
        return false;
    // Only a table that is still free takes the bill: the button's state may be a tick old.
    Query occupy(db, QStringLiteral("UPDATE MasaTanim Set Durum=:pMasa Where Masa=:pId"
                                    " AND (Durum=0 OR Durum IS NULL)"));
    occupy.setParam(QStringLiteral("pMasa"), bill);
    occupy.setParam(QStringLiteral("pId"), table);
    if (occupy.execSql() == 0)
        return false;
    Query owner(db, QStringLiteral("UPDATE Stokisl Set CariKod=RTRIM(:pMasaId),Unvan=RTRIM(:pMasaAdi)"
                                   " Where Irsaliye_id=:pId"));
    owner.setParam(QStringLiteral("pMasaId"), QString::number(*tableId));
    owner.setParam(QStringLiteral("pMasaAdi"), table);
    owner.setParam(QStringLiteral("pId"), bill);
    owner.execSql();
    t.commit();
    return true;
}

MergeResult mergeBills(platform::Database& db, qint64 source, qint64 target, const QString& table)
{
    if (source == target)
        return MergeResult::SameBill;
    if (target <= 0)
        return MergeResult::TargetNotOpen;
    platform::Transaction t(db);
    auto openHeader = [&db](qint64 bill) {
        Query q(db, QStringLiteral("SELECT Irsaliye_id FROM Stokisl Where Irsaliye_id=:pId"
                                   " AND Islem_Turu=:pTur"));
        q.setParam(QStringLiteral("pId"), bill);
        q.setParam(QStringLiteral("pTur"), records::KindOpen);
        q.open();
        return !q.isEmpty();
    };
    // The table must still hold the target, and the target still be open, or the lines would
    // land on a paid or deleted document.
    if (!tableHolds(db, table, target) || !openHeader(target))
        return MergeResult::TargetNotOpen;
    if (!openHeader(source))
        return MergeResult::SourceMissing;
    Query lines(db, QStringLiteral("UPDATE StokKal Set FisNo=:pIrs Where FisNo=:pId"));
    lines.setParam(QStringLiteral("pIrs"), target);
    lines.setParam(QStringLiteral("pId"), source);
    lines.execSql();
    Query header(db, QStringLiteral("Delete FROM Stokisl Where Irsaliye_id=:pId"));
    header.setParam(QStringLiteral("pId"), source);
    header.execSql();
    t.commit();
    return MergeResult::Merged;
}

} // namespace kelvora::data
