#pragma once
// The kitchen print queue (`Yazici`): a row names a document waiting for the spooler.
#include <QtGlobal>

namespace platform {
class Database;
}

namespace kelvora::data {

// queuedBy: a printer definition's Id, or one of the records::QueuedFrom… codes.
void queueForKitchen(platform::Database& db, qint64 docNo, qint64 queuedBy);

} // namespace kelvora::data
