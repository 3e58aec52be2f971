// A write transaction while another connection holds the write lock: it waits for the lock up
// to the busy wait, also when it reads before it writes, and past the wait it fails with the
// plain message and changes nothing.
#include "support/LockHolder.h"
#include "support/TestTerminal.h"

#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using platform::Query;

TEST(BusyWait, WriteTransactionWaitsForTheLockOrFailsPlainly)
{
    struct Case {
        const char* name;
        int holdMs;
        int busyTimeoutMs;
        bool commits;
    } cases[] = {
        {"lock shorter than the wait", 400, platform::Database::DefaultBusyTimeoutMs, true},
        {"lock longer than the wait", 1500, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDb t(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, N INTEGER);"
                                      "INSERT INTO T VALUES (1, 0);"),
                       test::TestDb::Schema::None);
        t.db().setBusyTimeout(c.busyTimeoutMs);
        test::LockHolder other(t.dir() + QStringLiteral("/") + t.fileName(), c.holdMs);
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            platform::Transaction tr(t.db());
            // A read before the write, as a save reads the card or the table first.
            Query read(t.db(), QStringLiteral("SELECT N FROM T WHERE Id=1"));
            read.open();
            Query write(t.db(), QStringLiteral("UPDATE T SET N=:n WHERE Id=1"));
            write.setParam(QStringLiteral("n"), read.field(0).asInteger() + 1);
            write.execSql();
            tr.commit();
        } catch (const platform::DbError& e) {
            error = e.message();
        }
        other.release();
        if (c.commits) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_GE(clock.elapsed(), c.holdMs - 100); // it waited for the other connection
            EXPECT_EQ(test::scalar(t.db(), QStringLiteral("SELECT N FROM T")).toInt(), 1);
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Veritabanı meşgul: DM_TEST.db başka bir terminalin")))
                << error.toStdString();
            EXPECT_TRUE(error.endsWith(QStringLiteral("(database is locked)"))) << error.toStdString();
            EXPECT_EQ(test::scalar(t.db(), QStringLiteral("SELECT N FROM T")).toInt(), 0);
            // The connection is usable again once the lock is gone.
            platform::Transaction again(t.db());
            Query(t.db(), QStringLiteral("UPDATE T SET N=5")).execSql();
            again.commit();
            EXPECT_EQ(test::scalar(t.db(), QStringLiteral("SELECT N FROM T")).toInt(), 5);
        }
    }
}
