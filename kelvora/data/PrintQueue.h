#pragma once
// The kitchen print queue (`Yazici`): a row names a document waiting for the spooler.
#include <QtGlobal>

class QVariant;

namespace platform {
class Database;
}

namespace kelvora::data {

// queuedBy: a printer definition's Id, or one of the records::QueuedFrom… codes.
void queueForKitchen(platform::Database& db, qint64 docNo, qint64 queuedBy);

// While a print manager prints a document, its claim stands in the rows' `Yazici` (Spooler.h):
// the server's time when it was taken, in seconds since 2020, negative. A claim keeps other
// terminals off the document for ClaimLeaseSecs, longer than any terminal takes to print one
// document's tickets.
constexpr int ClaimLeaseSecs = 2 * 60;
// The server's time as a claim counts it.
qint64 claimClock(platform::Database& db);
// Whether a row's `Yazici` is a claim under which a terminal may still be printing.
bool liveClaim(const QVariant& yazici, qint64 now);

// Queues a bill split off the document `from` when some of its units were never sent. While
// from's tickets print, it waits under their claim: the print manager printing them hands the
// moved units what the kitchen got of them, then lets the split bill go. Within the caller's
// transaction, with from's header held.
void queueSplitForKitchen(platform::Database& db, qint64 docNo, qint64 from);

} // namespace kelvora::data
