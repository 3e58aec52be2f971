#pragma once
// The kitchen print queue (`Yazici`): a row names a document waiting for the spooler.
#include <QtGlobal>

namespace platform {
class Database;
}

namespace kelvora::data {

// How a document was queued; the spooler does not read it.
constexpr int QueuedByPrintButton = 1;
constexpr int QueuedByMainMenu = 0;

// queuedBy: a printer definition's Id, or one of the constants above.
void queueForKitchen(platform::Database& db, qint64 docNo, qint64 queuedBy);

} // namespace kelvora::data
