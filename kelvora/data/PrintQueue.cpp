/*
 * Writes rows of the kitchen print queue and reads the claims that print managers put in them. A
 * claim is a negative count of seconds from ClaimEpoch on the server's clock. It counts as live
 * only within ClaimLeaseSecs on either side of now. A split bill takes on a live claim of the
 * document it came from, so it waits until that document's printing lets it go; otherwise it is
 * queued as from the main menu.
 */
#include "kelvora/data/PrintQueue.h"

#include "kelvora/data/Documents.h"
#include "kelvora/data/Records.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>

namespace kelvora::data {

namespace {
// A claim counts seconds from here, so that it fits the column's 32 bits.
const QDateTime ClaimEpoch(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
} // namespace

void queueForKitchen(platform::Database& db, qint64 docNo, qint64 queuedBy)
{
    platform::Query q(db, QStringLiteral("INSERT INTO Yazici (Yazdir,Yazici)VALUES (:pYazdir,:pYazici)"));
    q.setParam(QStringLiteral("pYazdir"), docNo);
    q.setParam(QStringLiteral("pYazici"), queuedBy);
    q.execSql();
}

qint64 claimClock(platform::Database& db) { return ClaimEpoch.secsTo(databaseNow(db)); }

bool liveClaim(const QVariant& yazici, qint64 now)
{
    // Values of zero or more are queue codes or printer Ids, never claims. With now 1000, -950 is
    // live (950 lies in 880..1120), while -850 has run out.
    const qint64 v = platform::Field::toInteger(yazici);
    // A claim further ahead than the lease was taken before the server's clock was set back.
    return v < 0 && -v > now - ClaimLeaseSecs && -v <= now + ClaimLeaseSecs;
}

void queueSplitForKitchen(platform::Database& db, qint64 docNo, qint64 from)
{
    platform::Query rows(db, QStringLiteral("SELECT Yazici FROM Yazici%1 Where Yazdir=:pYazdir").arg(db.dialect().lockForUpdate()));
    rows.setParam(QStringLiteral("pYazdir"), from);
    rows.open();
    qint64 queuedBy = records::QueuedFromMainMenu;
    qint64 now = 0;
    for (int r = 0; r < rows.recordCount(); ++r) {
        // Only negative values can be claims, so the server clock is read at most once, and only
        // when one appears.
        if (platform::Field::toInteger(rows.value(r, 0)) >= 0)
            continue;
        if (!now)
            now = claimClock(db);
        // If several rows hold live claims, the last one read is the one taken.
        if (liveClaim(rows.value(r, 0), now))
            queuedBy = platform::Field::toInteger(rows.value(r, 0));
    }
    queueForKitchen(db, docNo, queuedBy);
}

} // namespace kelvora::data
