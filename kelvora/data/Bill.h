#pragma once
// The bill as the bill window and the personal bill window hold it: its lines, the arithmetic of
// amounts, totals, discount and one-unit moves, and the statements that open a bill, save it and
// save a split bill. Every amount follows the money rule of Money.h.
#include "kelvora/data/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace platform {
class Database;
class Query;
class SqlDialect;
}

namespace kelvora::data {

// Whole minutes from the start's time of day to now's time of day, across midnight (so a start
// of 23:30 and a now of 00:15 give 45); the dates and the seconds left over are dropped.
int elapsedMinutes(const QDateTime& start, const QDateTime& now);
// The quantity a line is charged at `now`: a line priced by the hour the whole minutes since its
// start, whatever it held before; any other line its own quantity. The bill window's opening and
// the order window both charge by this, the amount then following from lineAmount().
double chargedQuantity(const QString& birim, double quantity, const QDateTime& start, const QDateTime& now);

struct BillLine {
    // The grid's nine columns (Tutar is amount()).
    QString kod;
    QString aciklama;
    double miktar = 0; // minutes for a line priced by the hour
    QString birim;
    QString garson;
    QDateTime basla; // the line's Tarih: for a line priced by the hour, when the count started
    double fiyat = 0; // per hour for a line priced by the hour
    double kdv = 0;
    // Not shown: the quantity already sent to the kitchen, and what the order window wrote on
    // the line that the grid does not show, kept through a save.
    double yazdir = 0;
    QString barkod, depo, tipi, ozelAcik1, ozelAcik5, dovizTipi;
    QString grup1, grup2, grup3, grup4;

    bool hourly() const { return isHourlyUnit(birim); }
    // Tutar: lineAmount(birim, miktar, fiyat).
    double amount() const;
    double vat() const;
};

struct BillTotals {
    double subtotal = 0; // Σ amounts
    double vat = 0;      // Σ VAT parts
};
BillTotals billTotals(const QList<BillLine>& lines);
// What the guest owes: the subtotal less the discount, taken once.
double netAmount(double subtotal, double discount);
// Why a typed discount cannot be used (negative, or more than the subtotal); nothing when it can.
std::optional<QString> discountProblem(double discount, double subtotal);

// Takes one unit off the line at `row`, removing the line when nothing is left, and returns it
// as a line of its own. The sent quantity stays with the line as far as it can; the unit counts
// as sent only for what the line cannot keep. Nothing moves from a line below one unit. A line
// priced by the hour moves whole, with its minutes and its start.
std::optional<BillLine> takeOneUnit(QList<BillLine>& lines, int row);

// What the lines were when read, to tell a later change by another terminal. Lines priced by the
// hour count without their minutes, which every opening renews.
QByteArray linesFingerprint(const QList<BillLine>& lines);

// The statement that reads a document's lines in the order they were written.
extern const QString BillLinesSql; // :pFisNo

// What a save or a print reads of the stored bill to compare with what the window read: the open
// bill's header (:pId, :pTur) and its lines (:pFisNo). Both hold the rows they read until the
// transaction ends, so that no other terminal (the kitchen marking lines sent, a payment) writes
// between the comparison and the write; on SQLite the write transaction already holds them.
QString heldHeaderSql(const platform::SqlDialect& dialect);
QString storedLinesSql(const platform::SqlDialect& dialect);

// What a window showed of a bill, to tell a later change by another terminal: the header's
// owner, title, discount and document number, and the lines (linesFingerprint).
struct BillSeen {
    QByteArray header;
    QByteArray lines;
    bool operator==(const BillSeen&) const = default;
};

struct OpenedBill {
    bool found = false; // false: no open document of that number
    // Not empty: a stored line cannot be charged (an amount that is no number or out of bounds,
    // as another program may write it); names the line, as the user is told. Nothing was stored.
    QString problem;
    QList<BillLine> lines;
    BillSeen seen;
};
// Loads the open document into the header and line datasets and brings every line priced by the
// hour up to `now`, storing its minutes, amount and VAT part, in one transaction. Every line is
// checked by the money rule first; one that fails it stops the opening with nothing stored.
OpenedBill openBill(platform::Query& header, platform::Query& lines, qint64 docNo,
                    const QDateTime& now);

// Loads a document as it is stored (any kind) into the header and line datasets, without
// changing it. False when there is no such document.
bool loadDocument(platform::Query& header, platform::Query& lines, qint64 docNo);

struct BillSave {
    qint64 docNo = 0;
    QString cariKod;
    QString unvan;
    QString belgeNo;
    QDate tarih;            // the lines' day (a line priced by the hour keeps its start)
    double discount = 0;
    BillSeen seen; // what the window read
};
enum class SaveResult {
    Saved,
    Changed, // another terminal changed the header or the lines since they were read
    Closed,  // the document was paid or deleted meanwhile
};
// Stores the header and the lines of an open bill, unless another terminal changed its header's
// owner, title, discount or document number, or its lines, since they were read, or closed it.
// The caller holds the transaction and rolls it back on anything but Saved. On Saved, *stored
// is what is now stored, as a window would have read it.
SaveResult writeBill(platform::Database& db, const BillSave& bill, const QList<BillLine>& lines,
                     BillSeen* stored = nullptr);
// writeBill in a transaction of its own: on anything but Saved nothing has changed.
SaveResult saveBill(platform::Database& db, const BillSave& bill, const QList<BillLine>& lines,
                    BillSeen* stored = nullptr);

struct SplitHeader {
    QString cariKod;
    QString unvan;
    QString belgeNo;
    QDate tarih;
    QString garson; // the waiter of the split bill and of each of its lines
    QString aciklama;
    double discount = 0;
};
// Inserts the split bill (an open document that no table holds) with its lines and returns its
// number. When some of its units were never sent to the kitchen, it is queued for the kitchen
// as split off the bill `from` (queueSplitForKitchen). The caller holds the transaction.
qint64 insertSplit(platform::Database& db, const SplitHeader& split, const QList<BillLine>& lines,
                   qint64 from);

struct SplitResult {
    SaveResult result = SaveResult::Closed;
    qint64 splitNo = 0; // when saved
};
// The split bill and what is left of the bill it came from, together: on anything but Saved
// nothing has changed.
SplitResult saveSplit(platform::Database& db, const BillSave& bill, const QList<BillLine>& rest,
                      const SplitHeader& split, const QList<BillLine>& splitLines);

enum class TotalsResult {
    Stored,
    Refused, // the discount does not fit the subtotal of the lines as stored, or their sums are no numbers
    Changed, // another terminal changed the header since it was read
    Closed,  // the bill was paid or deleted meanwhile
};
// Writes the header totals of the lines as stored and of the discount, so that a print of the
// stored bill shows what the guest owes, unless the header is no longer as `seen` has it. The
// discount is checked against the stored lines in the same transaction; on anything but Stored
// nothing has changed, and on Refused *problem says why, as the user is told. On Stored,
// seen.header is the header as now stored.
TotalsResult storeBillTotals(platform::Database& db, qint64 docNo, double discount, BillSeen& seen,
                             QString* problem = nullptr);

} // namespace kelvora::data
