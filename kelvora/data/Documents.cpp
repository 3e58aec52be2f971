/*
 * Reads and writes the terminal's bills: their headers in Stokisl, their lines in StokKal, and the
 * tables in MasaTanim, whose Durum holds the number of the bill open on them. The writers take the
 * rows they test under the dialect's row lock, or by writing them, inside a Transaction, so a
 * header is held before its lines are deleted and its tables moved. A header being filled on
 * another terminal is recognised by its filling mark, which touchUnsavedHeader renews and which is
 * compared with a cutoff taken from the server's clock. cleanUp drops discarded and abandoned
 * headers and frees tables whose bill is no longer open. rewriteOrderLines replaces a bill's lines
 * and keeps what the stored lines had recorded.
 */
#include "kelvora/data/Documents.h"

#include "kelvora/data/Batch.h"
#include "kelvora/data/Bill.h"
#include "kelvora/data/Money.h"
#include "kelvora/data/Records.h"

#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/AppError.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>


namespace kelvora::data {

using platform::Database;
using platform::Query;

namespace {

// Returns the number of rows the statement changed. Several callers compare it with 0 to learn
// whether the condition in the WHERE clause held.
int exec(Database& db, const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> params)
{
    Query q(db, sql);
    for (const auto& [name, value] : params)
        q.setParam(QString::fromLatin1(name), value);
    return q.execSql();
}

// The server trims every text value on the right. Giren is always '0', and Cikan receives the
// line's quantity through pGirCik.
const QString LineInsertSql = QStringLiteral(
    "Insert INTO StokKal (FisNo,IslemTuru,CariKod,CariUnvan,Sid,Skodu,Barkod,Aciklama,Birim,Miktar,Bkdv,Bisk,Bisk2,Bisk3,Bisk4,BiskTop1,BiskTop2,BiskTop3,BiskTop4,BkdvTop,BFiyat,BToplam,DovizFiyat,DovizTipi,DovizToplam,Grup,Grup1,Grup2,Grup3,Grup4,Depo,Tipi,Tarih,Islem,Plasiyer,Carp2,Carp3,BelgeNo,Giren,Cikan,OzelAcik1,OzelAcik2,OzelAcik3,OzelAcik4,OzelAcik5,Yazdir) "
    "Values(:pFisNo,:pIslemTuru,RTRIM(:pCariKod),RTRIM(:pCariUnvan),:pSId,RTRIM(:pSKodu),RTRIM(:pBarkod),RTRIM(:pAciklama),RTRIM(:pBirim),:pMiktar,:pBkdv,:pBisk,:pBisk2,:pBisk3,:pBisk4,:pBiskTop1,:pBiskTop2,:pBiskTop3,:pBiskTop4,:pBkdvTop,:pBFiyat,:pBToplam,:pDovizFiyat,RTRIM(:pDovizTipi),:pDovizToplam,RTRIM(:pGrup),RTRIM(:pGrup1),RTRIM(:pGrup2),RTRIM(:pGrup3),RTRIM(:pGrup4),RTRIM(:pDepo),RTRIM(:pTipi),:pTarih,RTRIM(:pIslem),RTRIM(:pPlasiyer),:pCarp2,:pCarp3,RTRIM(:pBelgeNo),'0',:pGirCik,RTRIM(:pOzelAcik1),RTRIM(:pOzelAcik2),RTRIM(:pOzelAcik3),RTRIM(:pOzelAcik4),RTRIM(:pOzelAcik5),:pYazdir)");

// Empty text, never NULL: a text the grid or a card lacks is stored as "".
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Values from a StokKart row that are copied onto every line with that product code. When no card
// has the code, found stays false, id stays 0, and the line is written with empty texts.
struct Card {
    bool found = false;
    qint64 id = 0;
    QString barkod, grup, grup1, grup2, grup3, grup4, tipi, ozelAcik1;
};

// A header some terminal is filling now: no owner yet, and a mark renewed within the margin.
const QString BeingFilledCondition
    = QStringLiteral("CariKod IS NULL AND Unvan IS NULL AND %1 IS NOT NULL AND %1>=:pCutoff")
          .arg(FillingMarkColumn);

// A header whose filling mark is at or after this cutoff counts as being filled. The cutoff is
// taken from the server's clock, so terminals whose own clocks differ still agree on it.
QString fillingCutoff(Database& db)
{
    return fillingMark(databaseNow(db).addSecs(-FillingMarginSecs));
}

// Reads the header under the row lock, as the other checks in this file do, so inside a
// transaction the answer holds until the commit.
OpenState openState(Database& db, qint64 docNo)
{
    Query q(db, QStringLiteral("SELECT Islem_Turu FROM Stokisl%1 Where Irsaliye_id=:pId").arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pId"), docNo);
    q.open();
    if (q.isEmpty())
        return OpenState::Gone;
    return q.fieldByName(QStringLiteral("Islem_Turu")).asString() == records::KindOpen
        ? OpenState::Open
        : OpenState::NotOpen;
}

} // namespace

// Asks the server for its local time on either engine. The driver may return a QDateTime directly;
// otherwise the ISO text is parsed. An unreadable answer throws DbError instead of returning an
// invalid time, because every filling cutoff and mark is built from this value.
QDateTime databaseNow(Database& db)
{
    const QString sql = db.engine() == platform::DbEngine::Sqlite
        ? QStringLiteral("SELECT strftime('%Y-%m-%dT%H:%M:%f','now','localtime')")
        : QStringLiteral("SELECT CONVERT(varchar(23), GETDATE(), 126)");
    QSqlQuery q(db.sql());
    if (!q.exec(sql) || !q.next())
        throw platform::DbError(db.errorText(q.lastError()));
    const QVariant v = q.value(0);
    const QDateTime t = v.typeId() == QMetaType::QDateTime
        ? v.toDateTime()
        : platform::db::parseIsoDateTime(v.toString());
    if (!t.isValid())
        throw platform::DbError(QStringLiteral("Sunucu saati okunamadı: %1").arg(v.toString()));
    return t;
}

QString fillingMark(const QDateTime& when) { return platform::db::isoDateTime(when); }

// Matches the exact stored name and reads the row under the row lock. Nothing is returned when no
// table has that name.
std::optional<qint64> tableIdByName(Database& db, const QString& masa)
{
    Query q(db, QStringLiteral("SELECT * FROM  MasaTanim%1 Where Masa=:pMasa ").arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pMasa"), masa);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.fieldByName(QStringLiteral("Id")).asInteger();
}

void openOpenDocuments(Query& q)
{
    // By number, so the newest is last on every engine.
    q.setSql(QStringLiteral("SELECT * FROM Stokisl Where Islem_Turu=:pTur Order By Irsaliye_id"));
    q.setParam(QStringLiteral("pTur"), records::KindOpen);
    q.open();
}

namespace {
// Aliases of the two subqueries in openOpenDocumentList, which listedLinesStamp reads back.
const QString ListedLineCount = QStringLiteral("SatirSayisi");
const QString ListedNewestLine = QStringLiteral("SonSatirId");
} // namespace

// Each open header comes with the count and the largest Id of its lines. A later removal can pass
// that stamp as seen, to check that the lines have not changed since the list was read.
void openOpenDocumentList(Query& q)
{
    q.setSql(QStringLiteral("SELECT Stokisl.*,"
                            " (SELECT COUNT(*) FROM StokKal Where StokKal.FisNo=Stokisl.Irsaliye_id) AS %1,"
                            " (SELECT MAX(Id) FROM StokKal Where StokKal.FisNo=Stokisl.Irsaliye_id) AS %2"
                            " FROM Stokisl Where Islem_Turu=:pTur Order By Irsaliye_id")
                 .arg(ListedLineCount, ListedNewestLine));
    q.setParam(QStringLiteral("pTur"), records::KindOpen);
    q.open();
}

// Reads the current row of a query opened by openOpenDocumentList; on any other query the two
// aliased columns are missing.
LinesStamp listedLinesStamp(const Query& q)
{
    return {platform::Field::toInteger(q.fieldValue(q.fieldIndex(ListedLineCount))),
            platform::Field::toInteger(q.fieldValue(q.fieldIndex(ListedNewestLine)))};
}

// The test on Durum is part of the UPDATE itself, so when two terminals claim the same table only
// one of them changes the row. False means the table already holds a bill or does not exist.
bool claimTable(Database& db, qint64 tableId, qint64 docNo)
{
    // Free (0) or reserved (-1): a reserved table's guests get their bill from the table menu.
    return exec(db,
               QStringLiteral("UPDATE MasaTanim SET Durum=:pIdYeni Where Id=:pId "
                              "AND (Durum IS NULL OR Durum<=0)"),
               {{"pIdYeni", docNo}, {"pId", tableId}})
        > 0;
}

// Points every table that holds bill from at bill to instead. It frees tables when to is
// records::TableFree and carries them over to another bill otherwise. Returns the number of tables
// changed.
int moveTables(Database& db, qint64 from, qint64 to)
{
    return exec(db, QStringLiteral("UPDATE MasaTanim SET Durum=:pIdYeni Where Durum=:pId"),
                {{"pIdYeni", to}, {"pId", from}});
}

void deleteLines(Database& db, qint64 docNo)
{
    exec(db, QStringLiteral("DELETE FROM StokKal Where FisNo=:pId"), {{"pId", docNo}});
}

// Deletes the lines first and the header second. Callers that need both to go together,
// removeDocument and cleanUp, run it inside a transaction.
void deleteDocument(Database& db, qint64 docNo)
{
    deleteLines(db, docNo);
    exec(db, QStringLiteral("DELETE FROM Stokisl Where Irsaliye_id=:pId"), {{"pId", docNo}});
}

void removeDocument(Database& db, qint64 docNo, qint64 tablesTo)
{
    platform::Transaction t(db);
    deleteDocument(db, docNo);
    moveTables(db, docNo, tablesTo);
    t.commit();
}

// Commits only on Removed. For every other result the Transaction is left without a commit.
RemoveResult removeOpenDocument(Database& db, qint64 docNo, qint64 tablesTo, bool spareFilling,
                                const std::optional<LinesStamp>& seen)
{
    platform::Transaction t(db);
    const RemoveResult r = removeOpenDocumentHeld(db, docNo, tablesTo, spareFilling, seen);
    if (r == RemoveResult::Removed)
        t.commit();
    return r;
}

// Runs in the caller's transaction. The conditional DELETE both checks and removes: only a header
// that is still open is deleted, and with spareFilling only one that is not being filled. When
// nothing was deleted, openState tells whether the header is gone, is no longer open, or was held
// back.
RemoveResult removeOpenDocumentHeld(Database& db, qint64 docNo, qint64 tablesTo, bool spareFilling,
                                    const std::optional<LinesStamp>& seen)
{
    QString sql = QStringLiteral("DELETE FROM Stokisl Where Irsaliye_id=:pId AND Islem_Turu=:pTur");
    QString cutoff;
    // For example, if the margin were 60 s and the server time 12:00:30, the cutoff would be
    // 11:59:30, and a header without owner marked at 11:59:45 would be spared.
    if (spareFilling) {
        cutoff = fillingCutoff(db);
        sql += QStringLiteral(" AND NOT (") + BeingFilledCondition + u')';
    }
    Query del(db, sql);
    del.setParam(QStringLiteral("pId"), docNo);
    del.setParam(QStringLiteral("pTur"), records::KindOpen);
    if (spareFilling)
        del.setParam(QStringLiteral("pCutoff"), cutoff);
    if (del.execSql() == 0) {
        switch (openState(db, docNo)) {
        case OpenState::Gone:
            return RemoveResult::Gone;
        case OpenState::NotOpen:
            return RemoveResult::NotOpen;
        case OpenState::Open:
            break;
        }
        // Still open after the conditional delete, so the filling condition is what kept it.
        return RemoveResult::BeingFilled;
    }
    // The header is held from its deletion on: lines merged or saved onto it meanwhile (already
    // sent to the kitchen, never billed) would go with it.
    if (seen && linesStamp(db, docNo) != *seen)
        return RemoveResult::LinesChanged;
    // The lines are deleted only after the header, and then every table on this bill moves to
    // tablesTo.
    deleteLines(db, docNo);
    moveTables(db, docNo, tablesTo);
    return RemoveResult::Removed;
}

// Applies the same condition that spareFilling excludes, under the row lock and with a cutoff from
// the server's clock. The result is false when the header is gone or is not being filled.
bool beingFilled(Database& db, qint64 docNo)
{
    Query q(db, QStringLiteral("SELECT Irsaliye_id FROM Stokisl%1 Where Irsaliye_id=:pId AND ").arg(db.dialect().lockForUpdate())
                    + BeingFilledCondition);
    q.setParam(QStringLiteral("pId"), docNo);
    q.setParam(QStringLiteral("pCutoff"), fillingCutoff(db));
    q.open();
    return !q.isEmpty();
}

OpenState holdOpenDocument(Database& db, qint64 docNo)
{
    // Writing the row holds it until the commit on every engine; a plain read would not.
    if (exec(db,
             QStringLiteral("UPDATE Stokisl SET Islem_Turu=Islem_Turu Where Irsaliye_id=:pId AND "
                            "Islem_Turu=:pTur"),
             {{"pId", docNo}, {"pTur", records::KindOpen}})
        > 0)
        return OpenState::Open;
    // No open row matched, so openState tells whether the header is gone or now has another kind.
    return openState(db, docNo);
}

// A header that is gone gives a discount of 0.
double storedDiscount(Database& db, qint64 docNo)
{
    Query q(db, QStringLiteral("SELECT Indirim FROM Stokisl%1 Where Irsaliye_id=:pId").arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pId"), docNo);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asFloat();
}

// Deletes the header only while it is still open and has neither a customer code nor a title. Only
// in that case are its lines deleted and its tables freed. The transaction commits either way, and
// the result tells whether anything was deleted.
bool discardUnsavedHeader(Database& db, qint64 docNo)
{
    platform::Transaction t(db);
    const int n = exec(db,
                       QStringLiteral("DELETE FROM Stokisl Where Irsaliye_id=:pId AND "
                                      "Islem_Turu=:pTur AND CariKod IS NULL AND Unvan IS NULL"),
                       {{"pId", docNo}, {"pTur", records::KindOpen}});
    if (n > 0) {
        deleteLines(db, docNo);
        moveTables(db, docNo, records::TableFree);
    }
    t.commit();
    return n > 0;
}

// Stamps the time the caller passes as the filling mark. Once the header has a code or a title,
// the update matches no row, so the mark stops being renewed.
void touchUnsavedHeader(Database& db, qint64 docNo, const QDateTime& dbNow)
{
    exec(db,
         QStringLiteral("UPDATE Stokisl SET %1=:pMark Where Irsaliye_id=:pId AND "
                        "CariKod IS NULL AND Unvan IS NULL")
             .arg(FillingMarkColumn),
         {{"pMark", fillingMark(dbNow)}, {"pId", docNo}});
}

CleanUpResult cleanUp(Database& db, int marginSecs)
{
    // A header with no owner whose mark is missing or older than the cutoff is abandoned. For
    // example, with a margin of 600 at server time 12:00, a header marked at 11:49 is dropped and
    // one marked at 11:51 is kept.
    const QString cutoff = fillingMark(databaseNow(db).addSecs(-marginSecs));
    // Every header of the discard type is removed, whatever its kind.
    const QString discarded = QStringLiteral("Tipi=:pTipi");
    const QString abandoned = QStringLiteral("Islem_Turu=:pTur AND CariKod IS NULL AND Unvan IS "
                                             "NULL AND (%1 IS NULL OR %1<:pCutoff)")
                                  .arg(FillingMarkColumn);
    // Tables pointing at a bill that is no longer open (paid, or deleted by a program that left
    // its table behind): only a choice of what to look at again, each under its header's lock.
    QList<std::pair<qint64, qint64>> stale;
    {
        Query q(db, QStringLiteral("SELECT Id,Durum FROM MasaTanim Where Durum>0 AND NOT EXISTS "
                                   "(SELECT Irsaliye_id FROM Stokisl Where Stokisl.Irsaliye_id=MasaTanim.Durum "
                                   "AND Stokisl.Islem_Turu=:pTur)"));
        q.setParam(QStringLiteral("pTur"), records::KindOpen);
        q.open();
        for (int row = 0; row < q.recordCount(); ++row)
            stale.push_back({platform::Field::toInteger(q.value(row, 0)), platform::Field::toInteger(q.value(row, 1))});
    }
    CleanUpResult r;
    platform::Transaction t(db);
    // The headers are chosen once, and held until the commit: a header saved meanwhile on another
    // terminal is either not chosen or waits, and one that goes goes with its lines (lines left
    // behind would count in the stock) and frees its tables.
    const auto removeWithLines = [&](const QString& condition,
                                     std::initializer_list<std::pair<const char*, QVariant>> params) {
        // The ids are collected and the select is closed before any delete. Each header then goes
        // with its lines, its tables are freed, and freedTables adds up the tables from both
        // passes.
        Query chosen(db, QStringLiteral("SELECT Irsaliye_id FROM Stokisl%1 Where %2")
                             .arg(db.dialect().lockForUpdate(), condition));
        for (const auto& [name, value] : params)
            chosen.setParam(QString::fromLatin1(name), value);
        chosen.open();
        QList<qint64> ids;
        for (int row = 0; row < chosen.recordCount(); ++row)
            ids << platform::Field::toInteger(chosen.value(row, 0));
        chosen.close();
        for (const qint64 id : ids) {
            deleteDocument(db, id);
            r.freedTables += moveTables(db, id, records::TableFree);
        }
        return int(ids.size());
    };
    // Discarded headers go first, so a header that is both discarded and abandoned is already gone
    // by the second pass and is counted only once.
    r.discarded = removeWithLines(discarded, {{"pTipi", records::TypeDiscard}});
    r.abandoned = removeWithLines(abandoned, {{"pTur", records::KindOpen}, {"pCutoff", cutoff}});
    // A table points at an open bill or at nothing. The bill's header is held before its table
    // is freed, as every writer of both takes them: a bill opened or paid meanwhile decides.
    for (const auto& [table, bill] : stale) {
        // The table is skipped when its bill is open again. openState locks the header before the
        // table is touched.
        if (openState(db, bill) == OpenState::Open)
            continue;
        // Durum=:pDurum leaves the table alone if it was given another bill after the list was
        // read.
        r.freedTables += exec(db, QStringLiteral("UPDATE MasaTanim SET Durum=0 Where Id=:pId AND Durum=:pDurum"),
                              {{"pId", table}, {"pDurum", bill}});
    }
    t.commit();
    return r;
}

LinesStamp linesStamp(Database& db, qint64 docNo)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS N, MAX(Id) AS M FROM StokKal%1 Where FisNo=:pId")
                    .arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pId"), docNo);
    q.open();
    return {q.fieldByName(QStringLiteral("N")).asInteger(), q.fieldByName(QStringLiteral("M")).asInteger()};
}

// Replaces every line of h.fisNo with lines, in the given order, and returns the sum of each
// line's tutar rounded to cents. When written is given, it receives each line as it was stored,
// with hourly quantities and starts filled in.
double rewriteOrderLines(Database& db, const LineHeader& h, const QList<OrderLine>& lines,
                        const QDateTime& now, QList<OrderLine>* written)
{
    // The lines as this window last wrote them (the caller has checked that nobody else wrote
    // since): a line written again keeps what happened to it meanwhile, the quantity the kitchen
    // was sent and, priced by the hour, its start.
    struct Stored {
        double yazdir = 0;
        QVariant tarih;
    };
    QList<Stored> stored;
    {
        // The rows are read in Id order. A line's savedRow indexes this list, and a negative or
        // out-of-range index marks the line as new.
        Query q(db, QStringLiteral("SELECT Yazdir,Tarih FROM StokKal%1 Where FisNo=:pFisNo Order By Id")
                        .arg(db.dialect().lockForUpdate()));
        q.setParam(QStringLiteral("pFisNo"), h.fisNo);
        q.open();
        for (int r = 0; r < q.recordCount(); ++r)
            stored.push_back({platform::Field::toFloat(q.value(r, 0)), q.value(r, 1)});
    }
    // All old lines are deleted before any insert. An empty list leaves the document with no lines
    // and returns 0.
    deleteLines(db, h.fisNo);
    if (lines.isEmpty())
        return 0;

    // Each product card is read once per code and kept in cards for the following lines.
    Query card(db, QStringLiteral("SELECT * FROM StokKart Where Kod=:pKod"));
    Batch insert(db, LineInsertSql);
    QHash<QString, Card> cards;

    // Values that are the same for every line.
    insert.set(QStringLiteral("pFisNo"), h.fisNo);
    insert.set(QStringLiteral("pIslemTuru"), records::LineIssue);
    insert.set(QStringLiteral("pCariKod"), h.cariKod);
    insert.set(QStringLiteral("pCariUnvan"), h.unvan);
    for (const char* zero : {"pBisk", "pBisk2", "pBisk3", "pBisk4", "pBiskTop1", "pBiskTop2",
                             "pBiskTop3", "pBiskTop4", "pDovizFiyat", "pDovizToplam"})
        insert.set(QString::fromLatin1(zero), 0.0);
    insert.set(QStringLiteral("pDovizTipi"), records::LineCurrency);
    insert.set(QStringLiteral("pDepo"), h.depo);
    insert.set(QStringLiteral("pIslem"), h.islem);
    insert.set(QStringLiteral("pPlasiyer"), h.plasiyer);
    // Carp2 and Carp3 are stored as NULL, typed as double.
    insert.set(QStringLiteral("pCarp2"), QVariant(QMetaType::fromType<double>()));
    insert.set(QStringLiteral("pCarp3"), QVariant(QMetaType::fromType<double>()));
    insert.set(QStringLiteral("pBelgeNo"), h.belgeNo);
    for (const char* empty : {"pOzelAcik2", "pOzelAcik3", "pOzelAcik4"})
        insert.set(QString::fromLatin1(empty), text(QString()));

    double total = 0;
    for (OrderLine l : lines) {
        const Stored* was = l.savedRow >= 0 && l.savedRow < stored.size() ? &stored[l.savedRow] : nullptr;
        QVariant start = now;
        // The start is taken, in this order, from the line itself, from the stored row's Tarih, or
        // from now. A line started at 12:00 and rewritten at 13:30 is charged by chargedQuantity
        // for the time from 12:00 to 13:30.
        if (isHourlyUnit(l.birim)) {
            if (!l.start.isNull())
                start = l.start;
            else if (was && !was->tarih.isNull())
                start = was->tarih;
            // Charged by the clock, as the bill window charges it at this moment.
            l.miktar = chargedQuantity(l.birim, l.miktar, platform::Field::toDateTime(start), now);
            l.tutar = lineAmount(l.birim, l.miktar, l.fiyat);
            l.start = start;
        }
        // amount is stored as BToplam and gives the VAT column, while the returned total adds the
        // line's tutar.
        const double amount = lineAmount(l.birim, l.miktar, l.fiyat);
        total += cents(l.tutar);

        auto it = cards.find(l.kod);
        if (it == cards.end()) {
            Card c;
            card.setParam(QStringLiteral("pKod"), text(l.kod));
            card.open();
            if (!card.isEmpty()) {
                const auto col = [&](const char* name) {
                    return platform::Field::toText(card.fieldByName(QString::fromLatin1(name)).value());
                };
                c.found = true;
                c.id = card.fieldByName(QStringLiteral("Id")).asInteger();
                c.barkod = col("Barkod");
                c.grup = col("OzelKod");
                c.grup1 = col("OzelKod2");
                c.grup2 = col("OzelKod3");
                c.grup3 = col("OzelKod4");
                c.grup4 = col("OzelKod5");
                // IslemTipi is trimmed here; the other card texts are trimmed on the right only by
                // the statement.
                c.tipi = col("IslemTipi").trimmed();
                c.ozelAcik1 = col("OzelAcik1");
            }
            card.close();
            it = cards.insert(l.kod, c);
        }
        const Card& c = *it;

        insert.set(QStringLiteral("pSId"), c.id);
        insert.set(QStringLiteral("pSKodu"), text(l.kod));
        insert.set(QStringLiteral("pBarkod"), text(c.barkod));
        insert.set(QStringLiteral("pAciklama"), text(l.aciklama));
        insert.set(QStringLiteral("pBirim"), text(l.birim));
        insert.set(QStringLiteral("pMiktar"), l.miktar);
        insert.set(QStringLiteral("pBkdv"), l.kdv);
        insert.set(QStringLiteral("pBkdvTop"), lineVat(amount, l.kdv));
        insert.set(QStringLiteral("pBFiyat"), l.fiyat);
        insert.set(QStringLiteral("pBToplam"), amount);
        insert.set(QStringLiteral("pGrup"), text(c.grup));
        insert.set(QStringLiteral("pGrup1"), text(c.grup1));
        insert.set(QStringLiteral("pGrup2"), text(c.grup2));
        insert.set(QStringLiteral("pGrup3"), text(c.grup3));
        insert.set(QStringLiteral("pGrup4"), text(c.grup4));
        insert.set(QStringLiteral("pTipi"), text(c.tipi));
        insert.set(QStringLiteral("pGirCik"), l.miktar);
        insert.set(QStringLiteral("pOzelAcik1"), text(c.ozelAcik1));
        insert.set(QStringLiteral("pOzelAcik5"), text(l.detay.left(255)));
        // Yazdir never goes down: a rewritten line keeps the larger of the window's value and the
        // stored one. For example, 1 in the window and 3 stored gives 3.
        insert.set(QStringLiteral("pYazdir"), was ? std::max(l.yazdir, was->yazdir) : l.yazdir);
        // Tarih is now for ordinary lines and the start for hourly ones, which the next rewrite
        // reads back through stored.
        insert.set(QStringLiteral("pTarih"), start);
        insert.exec();
        if (written)
            *written << l;
    }
    return cents(total);
}

} // namespace kelvora::data
