#include "LockAudit.h"

#include "TestDb.h"
#include "platform/db/SqlDialect.h"

#include <QFile>

#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>
#include <sqlite3.h>

namespace test {

namespace {

std::mutex m;
QStringList unheld;
// The accounting database's tables: other terminals share them. A test's own tables are not
// watched.
QSet<QString> shared;

struct Open {
    QStringList reads;          // SELECTs, as the embedded engine ran them
    QSet<QString> written;      // tables the transaction changes
};
thread_local QHash<sqlite3*, Open> open;

bool startsWith(const char* text, const char* word)
{
    while (*text == ' ' || *text == '\n' || *text == '\t')
        ++text;
    return qstrnicmp(text, word, int(qstrlen(word))) == 0;
}

QSet<QString> tablesAfter(const QString& sql, const QRegularExpression& re)
{
    QSet<QString> out;
    for (auto it = re.globalMatch(sql); it.hasNext();)
        out.insert(it.next().captured(1).toLower());
    return out;
}

// Checked at the commit: a read of a table the transaction then changes is a check made for
// the write, and must hold what it read until the commit.
void close(sqlite3* db)
{
    const auto it = open.find(db);
    if (it == open.end())
        return;
    static const QRegularExpression from(QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& read : it->reads) {
        const QString server = platform::SqlDialect::serverFormOf(read);
        if (server.contains(QLatin1String("UPDLOCK")))
            continue;
        if (tablesAfter(read, from).intersects(it->written & shared)) {
            std::lock_guard g(m);
            unheld << server.simplified();
        }
    }
    open.erase(it);
}

int trace(unsigned type, void*, void* stmt, void* sql)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    const char* text = static_cast<const char*>(sql);
    if (!text || (text[0] == '-' && text[1] == '-'))
        return 0;
    sqlite3* db = sqlite3_db_handle(static_cast<sqlite3_stmt*>(stmt));
    if (startsWith(text, "BEGIN IMMEDIATE")) {
        open.insert(db, {});
        return 0;
    }
    if (startsWith(text, "COMMIT") || startsWith(text, "END")) {
        close(db);
        return 0;
    }
    if (startsWith(text, "ROLLBACK")) {
        open.remove(db);
        return 0;
    }
    const auto it = open.find(db);
    if (it == open.end())
        return 0;
    if (startsWith(text, "SELECT")) {
        it->reads << QString::fromUtf8(text);
        return 0;
    }
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:UPDATE|INSERT\\s+INTO|DELETE\\s+FROM)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    it->written.unite(tablesAfter(QString::fromUtf8(text), target));
    return 0;
}

int watch(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &trace, nullptr);
    return SQLITE_OK;
}

} // namespace

void installLockAudit()
{
    QFile schema(TestDb::schemaPath());
    if (schema.open(QIODevice::ReadOnly)) {
        static const QRegularExpression table(QStringLiteral("CREATE TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
        shared = tablesAfter(QString::fromUtf8(schema.readAll()), table);
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
}

QStringList takeUnheldReads()
{
    std::lock_guard g(m);
    return std::exchange(unheld, {});
}

} // namespace test
