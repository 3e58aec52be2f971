#pragma once
// Documents (bill and order headers with their lines) and the table states that point at them:
// the statements that the order window, the bill window and the payment share.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {
class Database;
class Query;
}

namespace kelvora::data {

inline const QString WaitersSql = QStringLiteral("SELECT * FROM Plasiyerler Order By Id  ");

// Opens the dataset on every open document (bill or order not yet paid): the order window's
// header dataset.
void openOpenDocuments(platform::Query& q);

// A document's lines as stored: how many, and the newest identity among them. Writers of lines
// insert new rows (identities are never used twice) or move rows between documents, so another
// writer's change shows here; marking lines sent does not.
struct LinesStamp {
    qint64 count = 0;
    qint64 newest = 0;
    bool operator==(const LinesStamp&) const = default;
};
LinesStamp linesStamp(platform::Database& db, qint64 docNo);

// The same for the open-order list, each document with the stamp of its lines as read, so that
// what is done to a listed document is decided on what the list showed.
void openOpenDocumentList(platform::Query& q);
// The stamp of the list's current document, as the list read it.
LinesStamp listedLinesStamp(const platform::Query& q);

// A header stays without owner until its first save, so a terminal filling one cannot be told
// from one that was abandoned by its owner columns. While a window fills a header it keeps the
// database's time in `OzelAcik10`, a column nothing else in the suite or the accounting side
// reads, and renews it every HeartbeatSecs; the clean-up spares ownerless headers whose mark is
// younger than FillingMarginSecs, so a header is spared only while its terminal is alive. The
// first save clears the mark again.
inline const QString FillingMarkColumn = QStringLiteral("OzelAcik10");
constexpr int HeartbeatSecs = 60;
constexpr int FillingMarginSecs = 2 * 60;

// The database server's clock, so that terminals with skewed clocks agree on ages.
QDateTime databaseNow(platform::Database& db);
// The mark's text form; ordered as text.
QString fillingMark(const QDateTime& when);

// The table's Id by name, or nothing.
std::optional<qint64> tableIdByName(platform::Database& db, const QString& masa);

// Marks the table (by its Id: names may repeat) with the new bill when it is still free or
// reserved. False when another terminal got there first (the table then holds another bill) or
// the table is gone.
bool claimTable(platform::Database& db, qint64 tableId, qint64 docNo);

// Every table that points at `from` points at `to` afterwards (0 frees them).
int moveTables(platform::Database& db, qint64 from, qint64 to);

// All lines of a document. The caller holds the transaction.
void deleteLines(platform::Database& db, qint64 docNo);
// Lines first, then the header. The caller holds the transaction.
void deleteDocument(platform::Database& db, qint64 docNo);
// Deletes the document and points every table that held it at `tablesTo` (0 frees them), in
// one transaction.
void removeDocument(platform::Database& db, qint64 docNo, qint64 tablesTo = 0);

// Why an open document was or was not removed.
enum class RemoveResult {
    Removed,
    Gone,        // no such document (any more): nothing to remove
    NotOpen,     // paid meanwhile: kept
    BeingFilled, // a new header another terminal is filling now: kept
    LinesChanged, // its lines are no longer those the user saw (a merge, another save): kept
};
// Removes the document as removeDocument does, but only while it is still an open bill or
// order, with spareFilling not while another terminal fills it (no owner, a fresh mark), and
// with `seen` only while its lines are still those the user saw. Anything but Removed changes
// nothing.
RemoveResult removeOpenDocument(platform::Database& db, qint64 docNo, qint64 tablesTo = 0,
                                bool spareFilling = false,
                                const std::optional<LinesStamp>& seen = std::nullopt);
// The same within the caller's transaction (which it rolls back on anything but Removed).
RemoveResult removeOpenDocumentHeld(platform::Database& db, qint64 docNo, qint64 tablesTo,
                                    bool spareFilling,
                                    const std::optional<LinesStamp>& seen = std::nullopt);

// Whether the document is a new header that a terminal is filling now (see FillingMarkColumn).
bool beingFilled(platform::Database& db, qint64 docNo);

// Whether a document is still an open bill or order.
enum class OpenState { Open, Gone, NotOpen };
// Within the caller's write transaction: whether the document is still open. An open one's
// header stays held for the transaction, so that another terminal's payment or delete waits for
// the commit instead of landing between the check and the write.
OpenState holdOpenDocument(platform::Database& db, qint64 docNo);

// The discount stored on the document's header; 0 when it has none.
double storedDiscount(platform::Database& db, qint64 docNo);

// Removes the header when it still has no owner in the database (never saved), and frees the
// tables pointing at it. False when it was saved meanwhile or is gone.
bool discardUnsavedHeader(platform::Database& db, qint64 docNo);

// Renews the filling mark of an unsaved header.
void touchUnsavedHeader(platform::Database& db, qint64 docNo, const QDateTime& dbNow);

struct CleanUpResult {
    int discarded = 0;  // headers of kind "-1"
    int abandoned = 0;  // ownerless headers past the margin
    int freedTables = 0;
};
// Any terminal's clean-up: headers to be discarded and abandoned ownerless headers (those being
// filled elsewhere are spared), each with its lines; tables whose document is no longer an open
// bill or order. One transaction.
CleanUpResult cleanUp(platform::Database& db, int marginSecs = FillingMarginSecs);

// One line as the order window holds it.
struct OrderLine {
    QString aciklama;
    double miktar = 0;
    QString birim;
    double fiyat = 0;
    double tutar = 0;
    double kdv = 0;
    QString kod;
    qint64 sid = 0;
    QString detay;
    double yazdir = 0;
    // A line priced by the hour: the start it was stored with, when the window loaded it.
    QVariant start;
    // The line's place among the document's lines at the window's last save; -1 for a line
    // not saved since.
    int savedRow = -1;
};

// The header values every line carries.
struct LineHeader {
    qint64 fisNo = 0;
    QVariant cariKod;
    QVariant unvan;
    QVariant depo;
    QVariant islem;
    QVariant plasiyer;
    QVariant belgeNo;
};

// Deletes the document's lines and inserts the given ones, one statement per line plus one
// card look-up per distinct product code. A line saved before keeps the quantity the kitchen was
// sent since and, priced by the hour, its start. A line's stored amount is quantity times price to the
// cent, its VAT part comes from that stored amount; the returned document total is the sum of
// the lines' `Tutar`, each to the cent, as the grid's footer shows it. A line priced by the hour
// is charged its minutes from its start to `now` (chargedQuantity), whatever it held. `written`,
// when given, receives the lines as stored, each with its start. The caller holds the
// transaction.
double rewriteOrderLines(platform::Database& db, const LineHeader& header,
                        const QList<OrderLine>& lines, const QDateTime& now,
                        QList<OrderLine>* written = nullptr);

} // namespace kelvora::data
