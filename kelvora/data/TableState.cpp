#include "kelvora/data/TableState.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Parse.h"

namespace kelvora::data {

using platform::Query;

TableCounts countTables(platform::Database& db)
{
    Query q(db,
        QStringLiteral("SELECT SUM(CASE WHEN Durum>0 THEN 1 ELSE 0 END) AS Say,"
                       " SUM(CASE WHEN Durum=0 THEN 1 ELSE 0 END) AS Bos FROM MasaTanim"));
    q.open();
    return {q.fieldByName(QStringLiteral("Say")).asInteger(),
            q.fieldByName(QStringLiteral("Bos")).asInteger()};
}

HallSignature hallSignature(platform::Database& db, const QString& hall)
{
    // Weighting each state by its table's Id makes a bill moving between two tables visible.
    Query q(db,
        QStringLiteral("SELECT COUNT(1) AS N, SUM(Id) AS SI, SUM(Durum) AS SD,"
                       " SUM(CAST(Id AS BIGINT)*Durum) AS SID,"
                       " SUM(CASE WHEN Durum IS NULL THEN Id ELSE 0 END) AS SN"
                       " FROM MasaTanim WHERE Salon=:pSalon"));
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
    q.setParam(QStringLiteral("pDurum"), reserved ? -1 : 0);
    q.setParam(QStringLiteral("pMasa"), table);
    q.setParam(QStringLiteral("pSalon"), hall);
    q.execSql();
}

bool deleteTableBill(platform::Database& db, qint64 bill, const QString& table)
{
    platform::Transaction t(db);
    if (bill > 0) {
        Query held(db, QStringLiteral("SELECT Id FROM MasaTanim Where Masa=:pMasa AND Durum=:pId"));
        held.setParam(QStringLiteral("pMasa"), table);
        held.setParam(QStringLiteral("pId"), bill);
        held.open();
        if (held.isEmpty())
            return false;
    }
    Query lines(db, QStringLiteral("Delete From StokKal Where FisNo = :pId"));
    lines.setParam(QStringLiteral("pId"), bill);
    lines.execSql();
    Query header(db, QStringLiteral("Delete From Stokisl Where Irsaliye_id = :pId"));
    header.setParam(QStringLiteral("pId"), bill);
    header.execSql();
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
    Query free(db, QStringLiteral("UPDATE MasaTanim Set Durum=0 Where Durum=:pId"));
    free.setParam(QStringLiteral("pId"), bill);
    free.execSql();
    return sourceTable;
}

bool moveBill(platform::Database& db, qint64 bill, const QString& table)
{
    platform::Transaction t(db);
    Query id(db, QStringLiteral("SELECT Id FROM MasaTanim Where Masa=:pMasa"));
    id.setParam(QStringLiteral("pMasa"), table);
    id.open();
    if (id.isEmpty())
        return false;
    const qint64 tableId = id.fieldByName(QStringLiteral("Id")).asInteger();
    // Only a table that is still free takes the bill: the button's state may be a tick old.
    Query occupy(db, QStringLiteral("UPDATE MasaTanim Set Durum=:pMasa Where Masa=:pId"
                                    " AND (Durum=0 OR Durum IS NULL)"));
    occupy.setParam(QStringLiteral("pMasa"), bill);
    occupy.setParam(QStringLiteral("pId"), table);
    if (occupy.execSql() == 0)
        return false;
    Query owner(db, QStringLiteral("UPDATE Stokisl Set CariKod=RTRIM(:pMasaId),Unvan=RTRIM(:pMasaAdi)"
                                   " Where Irsaliye_id=:pId"));
    owner.setParam(QStringLiteral("pMasaId"), QString::number(tableId));
    owner.setParam(QStringLiteral("pMasaAdi"), table);
    owner.setParam(QStringLiteral("pId"), bill);
    owner.execSql();
    t.commit();
    return true;
}

MergeResult mergeBills(platform::Database& db, qint64 source, qint64 target)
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
        q.setParam(QStringLiteral("pTur"), QStringLiteral("Adisyon"));
        q.open();
        return !q.isEmpty();
    };
    if (!openHeader(target))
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
