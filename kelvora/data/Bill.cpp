/*
 * Reads, checks and stores open bills (headers in Stokisl, lines in StokKal) and the totals taken
 * from their lines. openBill reads a held bill, charges its hourly lines by the minutes since
 * their start, writes those minutes back, and records fingerprints of the header and lines as
 * seen. saveBill and saveSplit compare those fingerprints with what is stored before they replace
 * the lines, so a change made on another terminal is reported rather than overwritten. insertSplit
 * makes a new open document from lines taken off a bill. storeBillTotals recomputes a bill's
 * totals from its stored lines under the same header check.
 */
#include "kelvora/data/Bill.h"

#include "kelvora/data/Batch.h"
#include "kelvora/data/Documents.h"
#include "kelvora/data/Money.h"
#include "kelvora/data/PrintQueue.h"
#include "kelvora/data/Records.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Formatter.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace kelvora::data {

using platform::Database;
using platform::Field;
using platform::Query;

// Unheld, for reading a document of any kind; the held texts below add the dialect's row-lock
// clause so the rows stay held until the transaction ends.
const QString BillLinesSql = QStringLiteral("SELECT * FROM StokKal Where FisNo=:pFisNo Order By Id");

namespace {
QString heldLinesSql(const platform::SqlDialect& dialect)
{
    return QStringLiteral("SELECT * FROM StokKal%1 Where FisNo=:pFisNo Order By Id").arg(dialect.lockForUpdate());
}
} // namespace

// Only the columns that Header compares, for a document of the kind given in pTur, held.
QString heldHeaderSql(const platform::SqlDialect& dialect)
{
    return QStringLiteral("SELECT CariKod,Unvan,Indirim,BelgeNo FROM Stokisl%1"
                          " Where Irsaliye_id=:pId AND Islem_Turu=:pTur")
        .arg(dialect.lockForUpdate());
}

QString storedLinesSql(const platform::SqlDialect& dialect)
{
    // The columns the comparison with what was opened needs, in the order they were written.
    return QStringLiteral("SELECT Skodu,Aciklama,Miktar,Birim,Plasiyer,BFiyat,Bkdv,Yazdir,OzelAcik5 FROM StokKal%1"
                          " Where FisNo=:pFisNo Order By Id")
        .arg(dialect.lockForUpdate());
}

namespace {

// Milliseconds in a day, used to wrap a time-of-day difference past midnight.
constexpr qint64 DayMs = 24LL * 3600 * 1000;


// Every column the order window writes, so that a save here loses none of them.
const QString LineInsertSql = QStringLiteral(
    "INSERT INTO StokKal (FisNo,IslemTuru,CariKod,CariUnvan,Sid,Skodu,Barkod,Aciklama,Birim,Miktar,Bkdv,Bisk,Bisk2,Bisk3,Bisk4,BiskTop1,BiskTop2,BiskTop3,BiskTop4,BkdvTop,BFiyat,BToplam,DovizFiyat,DovizTipi,DovizToplam,Grup,Grup1,Grup2,Grup3,Grup4,Depo,Tipi,Tarih,Islem,Plasiyer,Carp2,Carp3,BelgeNo,Giren,Cikan,OzelAcik1,OzelAcik2,OzelAcik3,OzelAcik4,OzelAcik5,Yazdir)"
    " VALUES (:pFisNo,RTRIM(:pIslemTuru),RTRIM(:pCariKod),RTRIM(:pUnvan),:pSid,RTRIM(:pSKodu),RTRIM(:pBarkod),RTRIM(:pAcik),RTRIM(:pBirim),:pMik,:pBkdv,0,0,0,0,0,0,0,0,:pKdvTop,:pFiyat,:pToplam,0,RTRIM(:pDovizTipi),0,RTRIM(:pGrup),RTRIM(:pGrup1),RTRIM(:pGrup2),RTRIM(:pGrup3),RTRIM(:pGrup4),RTRIM(:pDepo),RTRIM(:pTipi),:pTarih,RTRIM(:pIsl),RTRIM(:pPlasiyer),NULL,NULL,RTRIM(:pBelgeNo),0,:pCikan,RTRIM(:pOzelAcik1),'','','',RTRIM(:pOzelAcik5),:pYazdir)");

// The header of a split-off document; insertSplit gets its number back from the insert.
const QString SplitHeaderInsertSql = QStringLiteral(
    "INSERT INTO Stokisl (Cislemno,Fatura_No,Islem_Turu,CariKod,Unvan,Tarih,BelgeNo,AraToplam,Matrah,Kdv,Toplam,Indirim,Aciklama,Yazi_ile,SaticiKodu,Kdv_Onay,Tipi)"
    " VALUES (:pCislem,:pFatNo,:pIslem,RTRIM(:pCariKod),RTRIM(:pUnvan),:pTarih,RTRIM(:pBelgeNo),:pAraTop,:pMatrah,:pKdv,:pToplam,:pIndirim,:pAciklama,:pYazi,RTRIM(:pSatKod),:pKdvOnay,:pTipi)");

const QString SplitAmountInWords = QStringLiteral("Sıfır TL Sıfır Krş");

// Column positions of a line row, looked up once per read (-1: not in the result).
struct LineColumns {
    // A column missing from the result stays -1 and readLine reads it as an empty value, so one
    // reader serves every query; storedLinesSql, for one, has no Tarih, Barkod or group columns.
    explicit LineColumns(const Query& q)
    {
        const auto at = [&](const char* n) { return q.fieldIndex(QString::fromLatin1(n)); };
        kod = at("Skodu");
        aciklama = at("Aciklama");
        miktar = at("Miktar");
        birim = at("Birim");
        garson = at("Plasiyer");
        tarih = at("Tarih");
        fiyat = at("BFiyat");
        kdv = at("Bkdv");
        yazdir = at("Yazdir");
        barkod = at("Barkod");
        depo = at("Depo");
        tipi = at("Tipi");
        ozelAcik1 = at("OzelAcik1");
        ozelAcik5 = at("OzelAcik5");
        dovizTipi = at("DovizTipi");
        grup1 = at("Grup1");
        grup2 = at("Grup2");
        grup3 = at("Grup3");
        grup4 = at("Grup4");
    }
    int kod, aciklama, miktar, birim, garson, tarih, fiyat, kdv, yazdir;
    int barkod, depo, tipi, ozelAcik1, ozelAcik5, dovizTipi, grup1, grup2, grup3, grup4;
    // The lines of one save share their time: each text is read once.
    mutable QHash<QString, QDateTime> times;
};

BillLine readLine(const Query& q, int row, const LineColumns& c)
{
    const auto v = [&](int i) { return i < 0 ? QVariant() : q.value(row, i); };
    const auto text = [&](int i) { return Field::toText(v(i)); };
    BillLine l;
    // The grid shows its texts trimmed.
    l.kod = text(c.kod).trimmed();
    l.aciklama = text(c.aciklama).trimmed();
    l.miktar = Field::toFloat(v(c.miktar));
    l.birim = text(c.birim).trimmed();
    l.garson = text(c.garson).trimmed();
    const QVariant tarih = v(c.tarih);
    // Only string values go through the cache; date values from the driver are converted directly.
    if (tarih.typeId() == QMetaType::QString) {
        const QString key = tarih.toString();
        auto t = c.times.constFind(key);
        if (t == c.times.cend())
            t = c.times.insert(key, Field::toDateTime(tarih));
        l.basla = *t;
    } else {
        l.basla = Field::toDateTime(tarih);
    }
    l.fiyat = Field::toFloat(v(c.fiyat));
    l.kdv = Field::toFloat(v(c.kdv));
    l.yazdir = Field::toFloat(v(c.yazdir));
    // Barkod and the columns below keep their stored spaces; the insert trims them itself with
    // RTRIM.
    l.barkod = text(c.barkod);
    l.depo = text(c.depo);
    l.tipi = text(c.tipi);
    l.ozelAcik1 = text(c.ozelAcik1);
    l.ozelAcik5 = text(c.ozelAcik5);
    l.dovizTipi = text(c.dovizTipi);
    l.grup1 = text(c.grup1);
    l.grup2 = text(c.grup2);
    l.grup3 = text(c.grup3);
    l.grup4 = text(c.grup4);
    // The stored unit decides: trimming must not make " SAAT " a line priced by the hour.
    if (l.hourly() && !isHourlyUnit(text(c.birim)))
        l.birim = text(c.birim);
    return l;
}

// The header columns a window shows and a save writes.
struct Header {
    QVariant cariKod, unvan, discount, belgeNo;

    // Columns absent from the query stay invalid; both the heldHeaderSql read and openBill's
    // SELECT * read carry all four columns, so the same row gives the same fingerprint either way.
    explicit Header(const Query& q)
    {
        const auto v = [&q](const char* name) {
            const int i = q.fieldIndex(QString::fromLatin1(name));
            return i < 0 ? QVariant() : q.fieldValue(i);
        };
        cariKod = v("CariKod");
        unvan = v("Unvan");
        discount = v("Indirim");
        belgeNo = v("BelgeNo");
    }
    // Built from what a save is about to write, so the fingerprint after a save comes from the
    // values written, not from a read back.
    explicit Header(const BillSave& b) : cariKod(b.cariKod), unvan(b.unvan), discount(b.discount), belgeNo(b.belgeNo) {}

    // As the window shows them: the texts trimmed, the discount to the cent.
    QByteArray fingerprint() const
    {
        QByteArray s;
        // The 0x1f separator ends each text, so "ab" then "c" and "a" then "bc" give different
        // bytes.
        for (const QVariant& t : {cariKod, unvan, belgeNo}) {
            s += Field::toText(t).trimmed().toUtf8();
            s += '\x1f';
        }
        // Rounded to the cent first, so a discount of 12.001 and one of 12.0 give the same bytes.
        const double d = cents(Field::toFloat(discount)) + 0.0; // -0 and 0 alike
        s.append(reinterpret_cast<const char*>(&d), sizeof d);
        return s;
    }
};

// The open bill's header as stored, held against other terminals' writes until the transaction
// ends; nothing when the bill is no longer open.
std::optional<Header> heldHeader(Database& db, qint64 docNo)
{
    Query q(db, heldHeaderSql(db.dialect()));
    q.setParam(QStringLiteral("pId"), docNo);
    q.setParam(QStringLiteral("pTur"), records::KindOpen);
    q.open();
    // No row of the open kind with this id; the callers report the bill as closed.
    if (q.isEmpty())
        return std::nullopt;
    return Header(q);
}

// Reads every row of an already open query, looking the columns up once.
QList<BillLine> readLines(const Query& q)
{
    const LineColumns c(q);
    QList<BillLine> lines;
    lines.reserve(q.recordCount());
    for (int r = 0; r < q.recordCount(); ++r)
        lines << readLine(q, r, c);
    return lines;
}

// What insertLines writes the same on every line: the document the lines belong to and the header
// texts copied into each of them.
struct LineOwner {
    qint64 fisNo = 0;
    QString cariKod;
    QString unvan;
    QString belgeNo;
    QDate tarih; // the lines' day (a line priced by the hour keeps its start)
    std::optional<QString> plasiyer; // every line's waiter; unset: each line's own
};

// A stock card's Id and OzelKod, written as each line's Sid and Grup; they stay 0 and empty for a
// code that has no card.
struct Card {
    qint64 id = 0;
    QString grup;
};

// Inserts the lines, one statement each, with one card look-up per distinct code.
void insertLines(Database& db, const LineOwner& o, const QList<BillLine>& lines)
{
    // No lines: neither statement is prepared.
    if (lines.isEmpty())
        return;
    Query card(db, QStringLiteral("SELECT Id,OzelKod FROM StokKart Where Kod=:pKod"));
    Batch ins(db, LineInsertSql);
    const auto set = [&ins](const char* name, const QVariant& value) {
        ins.set(QString::fromLatin1(name), value);
    };
    set("pFisNo", o.fisNo);
    set("pIslemTuru", records::LineIssue);
    set("pCariKod", o.cariKod);
    set("pUnvan", o.unvan);
    set("pIsl", records::KindOpen);
    set("pBelgeNo", o.belgeNo);
    // Midnight of the document's day, for lines with no valid start.
    const QDateTime day(o.tarih, QTime(0, 0));

    // The per-line parameters, looked up once.
    enum { Sid, SKodu, Barkod, Acik, Birim, Mik, Cikan, Bkdv, KdvTop, Fiyat, Toplam, DovizTipi, Grup,
           Grup1, Grup2, Grup3, Grup4, Depo, Tipi, Tarih, Plasiyer, OzelAcik1, OzelAcik5, Yazdir, Count };
    // Must stay in the order of the enum above, which indexes both arrays.
    static const char* const names[Count] = {"pSid", "pSKodu", "pBarkod", "pAcik", "pBirim", "pMik",
        "pCikan", "pBkdv", "pKdvTop", "pFiyat", "pToplam", "pDovizTipi", "pGrup", "pGrup1", "pGrup2",
        "pGrup3", "pGrup4", "pDepo", "pTipi", "pTarih", "pPlasiyer", "pOzelAcik1", "pOzelAcik5", "pYazdir"};
    // param throws DbError here for a name missing from LineInsertSql, before any line is written.
    int at[Count];
    for (int i = 0; i < Count; ++i)
        at[i] = ins.param(QString::fromLatin1(names[i]));

    QHash<QString, Card> cards;
    for (const BillLine& l : lines) {
        // One card lookup per distinct code: a bill with twelve lines of the same product opens
        // the card query once.
        auto it = cards.constFind(l.kod);
        if (it == cards.cend()) {
            card.setParam(QStringLiteral("pKod"), l.kod);
            card.open();
            Card c;
            // An unknown code still inserts, with Sid 0 and an empty Grup.
            if (!card.isEmpty()) {
                c.id = card.field(0).asInteger();
                c.grup = card.field(1).asString();
            }
            card.close();
            it = cards.insert(l.kod, c);
        }
        const double amount = l.amount();
        // Every per-line parameter is set again on each pass, so nothing carries over from the
        // previous line, while the document values set above stay for all lines.
        ins.set(at[Sid], it->id);
        ins.set(at[SKodu], l.kod);
        ins.set(at[Barkod], l.barkod);
        ins.set(at[Acik], l.aciklama);
        ins.set(at[Birim], l.birim);
        ins.set(at[Mik], l.miktar);
        ins.set(at[Cikan], l.miktar);
        ins.set(at[Bkdv], l.kdv);
        ins.set(at[KdvTop], lineVat(amount, l.kdv));
        ins.set(at[Fiyat], l.fiyat);
        ins.set(at[Toplam], amount);
        ins.set(at[DovizTipi], l.dovizTipi.trimmed().isEmpty() ? records::LineCurrency : l.dovizTipi);
        ins.set(at[Grup], it->grup);
        ins.set(at[Grup1], l.grup1);
        ins.set(at[Grup2], l.grup2);
        ins.set(at[Grup3], l.grup3);
        ins.set(at[Grup4], l.grup4);
        ins.set(at[Depo], l.depo);
        ins.set(at[Tipi], l.tipi);
        // A line priced by the hour keeps its start, from which the next opening counts; any
        // other line the document's day at the time it was taken.
        ins.set(at[Tarih], !l.basla.isValid() ? day : l.hourly() ? l.basla : QDateTime(o.tarih, l.basla.time()));
        // A split gives one waiter to all its lines; a bill save, with plasiyer unset, keeps each
        // line's own waiter.
        ins.set(at[Plasiyer], o.plasiyer ? *o.plasiyer : l.garson);
        ins.set(at[OzelAcik1], l.ozelAcik1);
        ins.set(at[OzelAcik5], l.ozelAcik5.left(255));
        ins.set(at[Yazdir], l.yazdir);
        ins.exec();
    }
}

} // namespace

int elapsedMinutes(const QDateTime& start, const QDateTime& now)
{
    // The start to the second; the time of day alone, the date being ignored.
    const qint64 from = qint64(start.time().msecsSinceStartOfDay()) / 1000 * 1000;
    const qint64 to = now.time().msecsSinceStartOfDay();
    // Wrapped into one day. For a start of 23:50:30 (85 830 000 ms) and a now of 00:10:00 (600 000
    // ms), the difference is -85 230 000; adding a day gives 1 170 000 ms, which is 19 minutes.
    const qint64 elapsed = ((to - from) % DayMs + DayMs) % DayMs;
    // Whole minutes, rounded down; a bill open longer than a day counts only the part past the
    // last full day.
    return int(elapsed / 60000);
}

double chargedQuantity(const QString& birim, double quantity, const QDateTime& start, const QDateTime& now)
{
    // Hourly units charge the elapsed minutes as the quantity; any other unit keeps its stored
    // quantity.
    return isHourlyUnit(birim) ? elapsedMinutes(start, now) : quantity;
}

double BillLine::amount() const { return lineAmount(birim, miktar, fiyat); }

double BillLine::vat() const { return lineVat(amount(), kdv); }

BillTotals billTotals(const QList<BillLine>& lines)
{
    BillTotals t;
    for (const BillLine& l : lines) {
        const double a = l.amount();
        t.subtotal += a;
        t.vat += lineVat(a, l.kdv);
    }
    // Rounded to the cent once, after summing, not line by line.
    t.subtotal = cents(t.subtotal);
    t.vat = cents(t.vat);
    return t;
}

double netAmount(double subtotal, double discount) { return cents(subtotal - discount); }

std::optional<QString> discountProblem(double discount, double subtotal)
{
    // Each comparison is made to the cent; a discount equal to the subtotal passes and leaves a
    // net of zero.
    if (!std::isfinite(discount))
        return QStringLiteral("İndirim bir sayı olmalı!");
    if (cents(discount) < 0)
        return QStringLiteral("İndirim eksi olamaz!");
    if (cents(discount) > cents(subtotal))
        return QStringLiteral("İndirim alt toplamdan büyük olamaz!");
    return std::nullopt;
}

std::optional<BillLine> takeOneUnit(QList<BillLine>& lines, int row)
{
    if (row < 0 || row >= lines.size())
        return std::nullopt;
    // The next opening counts a line priced by the hour from its start again, whatever minutes
    // were taken off it: a minute moved on its own would be charged twice. It moves whole.
    if (lines[row].hourly())
        return lines.takeAt(row);
    // A line of less than one unit, such as 0.5, cannot give a whole unit, so nothing moves.
    if (lines[row].miktar < 1)
        return std::nullopt;
    BillLine& from = lines[row];
    BillLine unit = from;
    unit.miktar = 1;
    from.miktar -= 1;
    // What was sent stays with the line as far as its new quantity holds it.
    const double kept = std::clamp(from.yazdir, 0.0, from.miktar);
    unit.yazdir = std::max(0.0, from.yazdir - kept);
    from.yazdir = kept;
    // A line whose quantity reaches exactly zero is removed; one left at, say, 0.5 stays.
    if (from.miktar == 0)
        lines.removeAt(row);
    return unit;
}

QByteArray linesFingerprint(const QList<BillLine>& lines)
{
    QByteArray s;
    s.reserve(lines.size() * 80);
    const auto text = [&s](const QString& t) {
        s += t.trimmed().toUtf8();
        s += '\x1f';
    };
    const auto number = [&s](double v) {
        v += 0.0; // -0 and 0 alike
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    for (const BillLine& l : lines) {
        text(l.kod);
        text(l.aciklama);
        text(l.birim);
        text(l.garson);
        text(l.ozelAcik5);
        // An hourly line's quantity is its minutes, which change as time passes; the mark keeps
        // passing minutes alone from making the bill look changed.
        if (l.hourly())
            s += '*';
        else
            number(l.miktar);
        number(l.fiyat);
        number(l.kdv);
        number(l.yazdir);
        // The 0x1e separator ends each line, so moving a field from one line to the next changes
        // the bytes.
        s += '\x1e';
    }
    return s;
}

OpenedBill openBill(Query& header, Query& lines, qint64 docNo, const QDateTime& now)
{
    Database& db = header.database();
    OpenedBill r;
    // The transaction spans the held header read through the minute write-back; without an open
    // header the function returns with found false, nothing read and nothing committed.
    platform::Transaction t(db);
    // Held from the read: the minutes written below are counted on the lines as read.
    header.setSql(QStringLiteral("SELECT * FROM Stokisl%1 Where Irsaliye_id=:pId AND Islem_Turu=:pTur")
                      .arg(db.dialect().lockForUpdate()));
    header.setParam(QStringLiteral("pId"), docNo);
    header.setParam(QStringLiteral("pTur"), records::KindOpen);
    header.open();
    if (header.isEmpty())
        return r;

    lines.setSql(heldLinesSql(db.dialect()));
    lines.setParam(QStringLiteral("pFisNo"), docNo);
    lines.open();
    // Set so that the edits below write back to StokKal by Id.
    lines.setUpdateTable(QStringLiteral("StokKal"), QStringLiteral("Id"));
    const LineColumns c(lines);
    r.found = true;
    r.lines.reserve(lines.recordCount());
    for (int row = 0; row < lines.recordCount(); ++row) {
        BillLine l = readLine(lines, row, c);
        // An hourly line's quantity becomes the minutes since its start; a line started at 20:15
        // and opened at 21:00 gets 45.
        l.miktar = chargedQuantity(l.birim, l.miktar, l.basla, now);
        // Another program may have written the line: amounts that are no numbers would be
        // stored and charged. Nothing is written before every line is known to be sound.
        if (const QString problem = lineProblem(l.birim, l.miktar, l.fiyat, l.kdv); !problem.isEmpty()) {
            r.problem = QStringLiteral("Bu adisyon açılamıyor: %1. satır (%2): %3")
                            .arg(row + 1)
                            .arg((l.kod + u' ' + l.aciklama).trimmed(), problem);
            // No partial list: the caller gets the problem and no lines.
            r.lines.clear();
            return r;
        }
        r.lines << l;
    }
    const int iMiktar = lines.fieldIndex(QStringLiteral("Miktar"));
    const int iToplam = lines.fieldIndex(QStringLiteral("BToplam"));
    const int iKdvTop = lines.fieldIndex(QStringLiteral("BkdvTop"));
    // Only hourly lines are written back, each at its own row: r.lines holds one entry per row in
    // read order, so the row numbers match.
    for (int row = 0; row < r.lines.size(); ++row) {
        const BillLine& l = r.lines[row];
        if (!l.hourly())
            continue;
        const double amount = hourlyAmount(l.miktar, l.fiyat);
        lines.moveTo(row);
        lines.edit();
        lines.setFieldValue(iMiktar, l.miktar);
        lines.setFieldValue(iToplam, amount);
        lines.setFieldValue(iKdvTop, lineVat(amount, l.kdv));
        lines.post();
    }
    // Back on the first row after the edits.
    lines.first();
    t.commit();
    // Taken after the commit from the lines as charged; saveBill and storeBillTotals compare
    // against these.
    r.seen = {Header(header).fingerprint(), linesFingerprint(r.lines)};
    return r;
}

// Reads a document of any kind by id without holding it; returns true when the header exists, and
// the lines are read either way.
bool loadDocument(Query& header, Query& lines, qint64 docNo)
{
    header.setSql(QStringLiteral("SELECT * FROM Stokisl Where Irsaliye_id=:pId"));
    header.setParam(QStringLiteral("pId"), docNo);
    header.open();
    lines.setSql(BillLinesSql);
    lines.setParam(QStringLiteral("pFisNo"), docNo);
    lines.open();
    return !header.isEmpty();
}

SaveResult writeBill(Database& db, const BillSave& bill, const QList<BillLine>& lines,
                     BillSeen* stored)
{
    // The header first, held against a payment, a deletion or a change on another terminal.
    const std::optional<Header> headerNow = heldHeader(db, bill.docNo);
    if (!headerNow)
        return SaveResult::Closed;
    // A change made elsewhere to CariKod, Unvan, BelgeNo or the discount since the bill was opened
    // stops the save before anything is written.
    if (headerNow->fingerprint() != bill.seen.header)
        return SaveResult::Changed;

    // Totals come from the lines being saved, not from the stored ones.
    const BillTotals totals = billTotals(lines);
    Query header(db, QStringLiteral(
        "UPDATE Stokisl SET CariKod=RTRIM(:pCariKod),Unvan=RTRIM(:pUnvan),AraToplam=:pAraTop,"
        "Indirim=:pIndirim,Kdv=:pKdv,Toplam=:pToplam,BelgeNo=RTRIM(:pBelgeNo)"
        " Where Irsaliye_id=:pId AND Islem_Turu=:pTur"));
    header.setParam(QStringLiteral("pCariKod"), bill.cariKod);
    header.setParam(QStringLiteral("pUnvan"), bill.unvan);
    header.setParam(QStringLiteral("pAraTop"), totals.subtotal);
    header.setParam(QStringLiteral("pIndirim"), cents(bill.discount));
    header.setParam(QStringLiteral("pKdv"), totals.vat);
    header.setParam(QStringLiteral("pToplam"), netAmount(totals.subtotal, bill.discount));
    header.setParam(QStringLiteral("pBelgeNo"), bill.belgeNo);
    header.setParam(QStringLiteral("pId"), bill.docNo);
    header.setParam(QStringLiteral("pTur"), records::KindOpen);
    // An update that touches no row is reported as Closed.
    if (header.execSql() == 0)
        return SaveResult::Closed;

    // A Changed here comes after the header update; saveBill and saveSplit commit only on Saved,
    // so that update is not committed.
    Query storedLines(db, storedLinesSql(db.dialect()));
    storedLines.setParam(QStringLiteral("pFisNo"), bill.docNo);
    storedLines.open();
    if (linesFingerprint(readLines(storedLines)) != bill.seen.lines)
        return SaveResult::Changed;
    storedLines.close();

    // The stored lines go through deleteLines, then the list is inserted in its order.
    deleteLines(db, bill.docNo);
    insertLines(db, {bill.docNo, bill.cariKod, bill.unvan, bill.belgeNo, bill.tarih, std::nullopt}, lines);
    // The fingerprints of what was written, for the next save's comparison.
    if (stored)
        *stored = {Header(bill).fingerprint(), linesFingerprint(lines)};
    return SaveResult::Saved;
}

SaveResult saveBill(Database& db, const BillSave& bill, const QList<BillLine>& lines,
                    BillSeen* stored)
{
    platform::Transaction t(db);
    // Written to a local first, so the caller's seen state changes only once the commit has
    // returned.
    BillSeen saved;
    const SaveResult r = writeBill(db, bill, lines, &saved);
    if (r != SaveResult::Saved)
        return r;
    t.commit();
    if (stored)
        *stored = saved;
    return r;
}

SplitResult saveSplit(Database& db, const BillSave& bill, const QList<BillLine>& rest,
                      const SplitHeader& split, const QList<BillLine>& splitLines)
{
    platform::Transaction t(db);
    SplitResult r;
    // The rest of the bill is saved first under the same checks; the split is inserted only if
    // that save succeeded, and both go in one commit.
    r.result = writeBill(db, bill, rest);
    if (r.result != SaveResult::Saved)
        return r;
    const qint64 no = insertSplit(db, split, splitLines, bill.docNo);
    t.commit();
    r.splitNo = no;
    return r;
}

qint64 insertSplit(Database& db, const SplitHeader& split, const QList<BillLine>& lines, qint64 from)
{
    const BillTotals totals = billTotals(lines);
    const double net = netAmount(totals.subtotal, split.discount);
    Query h(db, SplitHeaderInsertSql);
    h.setParam(QStringLiteral("pCislem"), 0);
    h.setParam(QStringLiteral("pFatNo"), 0);
    h.setParam(QStringLiteral("pIslem"), records::KindOpen);
    h.setParam(QStringLiteral("pCariKod"), split.cariKod);
    h.setParam(QStringLiteral("pUnvan"), split.unvan);
    h.setParam(QStringLiteral("pTarih"), split.tarih);
    h.setParam(QStringLiteral("pBelgeNo"), split.belgeNo);
    h.setParam(QStringLiteral("pAraTop"), totals.subtotal);
    h.setParam(QStringLiteral("pMatrah"), net);
    h.setParam(QStringLiteral("pKdv"), totals.vat);
    // The total is what the guest owes, the discount taken once, whatever a box showed.
    h.setParam(QStringLiteral("pToplam"), net);
    h.setParam(QStringLiteral("pIndirim"), cents(split.discount));
    h.setParam(QStringLiteral("pAciklama"), split.aciklama);
    h.setParam(QStringLiteral("pYazi"), SplitAmountInWords);
    h.setParam(QStringLiteral("pSatKod"), split.garson);
    h.setParam(QStringLiteral("pKdvOnay"), true);
    h.setParam(QStringLiteral("pTipi"), records::TypeOrder);
    // The new document's number comes back from the insert and numbers its lines, each of which
    // takes the split's waiter.
    const qint64 no = h.execInsertReturningId().toLongLong();

    insertLines(db, {no, split.cariKod, split.unvan, split.belgeNo, split.tarih, split.garson}, lines);
    // Units moved before the kitchen got them would otherwise never reach it.
    if (std::any_of(lines.cbegin(), lines.cend(), [](const BillLine& l) { return l.yazdir < l.miktar; }))
        queueSplitForKitchen(db, no, from);
    return no;
}

TotalsResult storeBillTotals(Database& db, qint64 docNo, double discount, BillSeen& seen,
                             QString* problem)
{
    platform::Transaction t(db);
    std::optional<Header> header = heldHeader(db, docNo);
    if (!header)
        return TotalsResult::Closed;
    if (header->fingerprint() != seen.header)
        return TotalsResult::Changed;
    // The lines stay as summed until the header holds their totals.
    Query sums(db, QStringLiteral("SELECT SUM(BToplam),SUM(BkdvTop) FROM StokKal%1 Where FisNo=:pFisNo")
                       .arg(db.dialect().lockForUpdate()));
    sums.setParam(QStringLiteral("pFisNo"), docNo);
    sums.open();
    const double subtotal = cents(sums.field(0).asFloat());
    const double vat = cents(sums.field(1).asFloat());
    // NaN or infinite sums refuse the store with a message, as openBill refuses such lines.
    if (!std::isfinite(subtotal) || !std::isfinite(vat)) {
        if (problem)
            *problem = QStringLiteral("Adisyonun kayıtlı satırlarında sayı olmayan bir tutar var; yazdırılmadı.");
        return TotalsResult::Refused;
    }
    // What a box showed may be older than what is stored (another terminal took a line off).
    if (const auto refused = discountProblem(discount, subtotal)) {
        if (problem)
            *problem = QStringLiteral("%1 Kayıtlı adisyonun alt toplamı: %2 TL.")
                           .arg(*refused, platform::Formatter::number(subtotal, platform::Formatter::AmountFormat));
        return TotalsResult::Refused;
    }
    Query up(db, QStringLiteral("UPDATE Stokisl SET AraToplam=:pAraTop,Indirim=:pIndirim,Kdv=:pKdv,"
                                "Toplam=:pToplam Where Irsaliye_id=:pId AND Islem_Turu=:pTur"));
    up.setParam(QStringLiteral("pAraTop"), subtotal);
    up.setParam(QStringLiteral("pIndirim"), cents(discount));
    up.setParam(QStringLiteral("pKdv"), vat);
    up.setParam(QStringLiteral("pToplam"), netAmount(subtotal, discount));
    up.setParam(QStringLiteral("pId"), docNo);
    up.setParam(QStringLiteral("pTur"), records::KindOpen);
    if (up.execSql() == 0)
        return TotalsResult::Closed;
    t.commit();
    // The seen header moves on to the stored discount, so the next save from this window is not
    // taken as a change made elsewhere.
    header->discount = cents(discount);
    seen.header = header->fingerprint();
    return TotalsResult::Stored;
}

} // namespace kelvora::data
