#pragma once
// Counts the statements an embedded database connection runs while it lives (each statement
// once, however many rows it steps through; the connection's own PRAGMA checks left out).
//     test::StatementCounter count(db);
//     ... work ...
//     EXPECT_EQ(count.total(), 1);
#include <QString>
#include <QStringList>

namespace platform {
class Database;
}

namespace test {

class StatementCounter {
public:
    explicit StatementCounter(platform::Database& db);
    ~StatementCounter();
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    int total() const { return int(statements_.size()); }
    // The statements' texts in order (transaction control included).
    const QStringList& statements() const { return statements_; }
    // Those whose text starts with a word ("SELECT", "UPDATE", ...), without regard to case.
    int count(const QString& firstWord) const;
    void reset() { statements_.clear(); }

private:
    static int trace(unsigned type, void* self, void* stmt, void* sql);
    void* handle_ = nullptr;
    QStringList statements_;
};

} // namespace test
