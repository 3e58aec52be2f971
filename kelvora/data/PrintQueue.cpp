#include "kelvora/data/PrintQueue.h"

#include "platform/db/Query.h"

namespace kelvora::data {

void queueForKitchen(platform::Database& db, qint64 docNo, qint64 queuedBy)
{
    platform::Query q(db, QStringLiteral("INSERT INTO Yazici (Yazdir,Yazici)VALUES (:pYazdir,:pYazici)"));
    q.setParam(QStringLiteral("pYazdir"), docNo);
    q.setParam(QStringLiteral("pYazici"), queuedBy);
    q.execSql();
}

} // namespace kelvora::data
