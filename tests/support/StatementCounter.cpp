/*
 * Records each statement that a SQLite connection behind a platform::Database starts, with its
 * bound values written into the text. Every trace event is passed to the lock audit first. Only
 * statement-start events are stored, so stepping through rows or closing a statement adds nothing.
 * The destructor hands the connection to watchConnection.
 */
#include "StatementCounter.h"

#include "LockAudit.h"
#include "platform/db/Database.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace test {

StatementCounter::StatementCounter(platform::Database& db)
{
    const QVariant h = db.sql().driver()->handle();
    // With any other driver handle_ stays null: nothing is recorded and the destructor does
    // nothing.
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
        handle_ = *static_cast<sqlite3* const*>(h.constData());
        // sqlite3_trace_v2 keeps one callback per connection, so trace passes every event on to
        // lockAuditTrace.
        sqlite3_trace_v2(static_cast<sqlite3*>(handle_), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_CLOSE,
                         &StatementCounter::trace, this);
    }
}

StatementCounter::~StatementCounter()
{
    if (handle_)
        watchConnection(handle_);
}

int StatementCounter::trace(unsigned type, void* self, void* stmt, void* sql)
{
    lockAuditTrace(type, nullptr, stmt, sql);
    if (type != SQLITE_TRACE_STMT)
        return 0;
    const char* text = static_cast<const char*>(sql);
    // Statements inside triggers come as "-- ..." comments, and the connection checks the
    // schema with a PRAGMA: neither is the program's own.
    if (!text || (text[0] == '-' && text[1] == '-') || qstrnicmp(text, "PRAGMA", 6) == 0)
        return 0;
    // The expanded text shows the bound values. When expansion returns null the raw text is
    // stored, and sqlite3_free accepts null.
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    static_cast<StatementCounter*>(self)->statements_ << QString::fromUtf8(expanded ? expanded : text);
    sqlite3_free(expanded);
    return 0;
}

int StatementCounter::count(const QString& firstWord) const
{
    int n = 0;
    // This is a prefix match: each true adds 1, so count("SELECT") counts every text that begins
    // with those letters.
    for (const QString& s : statements_)
        n += s.trimmed().startsWith(firstWord, Qt::CaseInsensitive);
    return n;
}

} // namespace test
