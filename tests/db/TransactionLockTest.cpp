/*
 * Connection a opens a transaction, reads, and then writes while a second thread inserts through
 * its own Database on the same file. Errors from both sides are caught into strings and checked
 * after the join. The final order '7,8' shows that the other writer waited for a's commit.
 */
#include "support/TestDb.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::Query;

// A transaction that reads and then writes, while another terminal writes in between: the other
// waits for it rather than making it fail.
TEST(TransactionLock, AReadThenWriteTransactionIsNotBrokenByAnotherTerminalsWrite)
{
    test::TestDb t(QStringLiteral("CREATE TABLE Kod (Id INTEGER PRIMARY KEY AUTOINCREMENT, K TEXT);"),
        test::TestDb::Schema::None);
    const QString connection = t.connectionText();
    auto a = t.connect();

    // Set once the thread's connection is open. The main thread polls for it and then sleeps 100
    // ms so that the other insert is already waiting.
    std::atomic<bool> otherStarted{false};
    QString otherError;
    QString ownError;
    std::thread other;
    try {
        platform::Transaction tr(*a);
        Query read(*a, QStringLiteral("SELECT COUNT(*) AS N FROM Kod WHERE K='7'"));
        read.open();
        EXPECT_EQ(read.fieldByName(QStringLiteral("N")).asInteger(), 0);
        // Another terminal writes now.
        other = std::thread([&] {
            try {
                platform::Database b(connection);
                otherStarted = true;
                Query(b, QStringLiteral("INSERT INTO Kod (K) VALUES ('8')")).execSql();
            } catch (const platform::AppError& e) {
                otherError = e.message();
            }
        });
        while (!otherStarted)
            QThread::msleep(5);
        QThread::msleep(100);
        Query(*a, QStringLiteral("INSERT INTO Kod (K) VALUES ('7')")).execSql();
        tr.commit();
    } catch (const platform::AppError& e) {
        ownError = e.message();
    }
    // The join comes after the try block, so the thread is joined even if a's transaction threw; a
    // std::thread that is still joinable terminates the program when it is destroyed.
    if (other.joinable())
        other.join();
    EXPECT_TRUE(ownError.isEmpty()) << ownError.toStdString();
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    // Sorting by Id in the subquery makes group_concat list the values in insert order.
    Query all(*a, QStringLiteral("SELECT group_concat(K) AS A FROM (SELECT K FROM Kod ORDER BY Id)"));
    all.open();
    EXPECT_EQ(all.fieldByName(QStringLiteral("A")).asString(), QStringLiteral("7,8"));
}
