#pragma once
// Watches every embedded connection of the test program for what would not hold on SQL Server,
// where a plain SELECT releases its rows at once and a check made on it can be stale by the write
// it decides. Read off the embedded engine's statements (their SQL Server form comes from
// SqlDialect::serverFormOf), these rules are checked:
// - HeldReads: every SELECT inside BEGIN IMMEDIATE ... COMMIT from a shared table carries the
//   update lock (SqlDialect::lockForUpdate), whether the transaction then changes that table or
//   decides on it. The accounting side's product and bank lists, which the suite never writes,
//   are copied from, not decided on.
// - SubqueryReads: a table that an UPDATE, DELETE or INSERT reads in its own condition or
//   subquery is held the same way (in a transaction or not).
// - ReadBeforeBegin: an amount a write transaction stores or decides by, that was read before the
//   transaction began (a list on screen, a read just before BEGIN), is read again inside it from
//   a table it holds (under the lock, or by a write that changes nothing), or is compared by the
//   write's own condition with the row it writes: a write conditional on what was seen. Amounts
//   with cents only: whole numbers and texts turn up everywhere and say nothing of their source.
// - LockOrder: a document's lines change only in a transaction that holds its header first, and
//   a table's state only after the header: two transactions then never wait on each other.
// - IndexedLocks: a held read seeks its rows through an index: without one SQL Server holds the
//   whole table (the range it scanned) until the commit. Asked of the embedded engine's planner
//   over the same indexes, on the statement as SQL Server runs it, with the values it ran with.
#include <QStringList>

namespace test {

enum class LockRule { HeldReads, SubqueryReads, ReadBeforeBegin, LockOrder, IndexedLocks };

// Called once by the test main: every connection opened afterwards is watched.
void installLockAudit();
// What broke a rule since the last call, each with the rule and the statement(s) in their SQL
// Server form.
QStringList takeLockFindings();

// While it lives, a rule is not checked: for a test that pins a fault some other change mends.
class LockRuleOff {
public:
    explicit LockRuleOff(LockRule rule);
    ~LockRuleOff();
    LockRuleOff(const LockRuleOff&) = delete;
    LockRuleOff& operator=(const LockRuleOff&) = delete;

private:
    LockRule rule_;
};

// While it lives, this thread's statements are a test's fixture, not the program's: unwatched.
class Unwatched {
public:
    Unwatched();
    ~Unwatched();
    Unwatched(const Unwatched&) = delete;
    Unwatched& operator=(const Unwatched&) = delete;
};

// For another tracer of a connection (one connection has one tracer): it passes every event on,
// and gives the connection back to the audit when it is done.
int lockAuditTrace(unsigned type, void* context, void* stmt, void* sql);
void watchConnection(void* sqlite3Handle);

} // namespace test
