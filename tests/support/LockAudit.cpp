#include "LockAudit.h"

#include "TestDb.h"
#include "platform/db/SqlDialect.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <sqlite3.h>

namespace test {

namespace {

std::mutex m;
QStringList findings;
std::array<std::atomic<int>, size_t(LockRule::IndexedLocks) + 1> rulesOff{};
thread_local int unwatched = 0;

// The accounting database's tables: other terminals share them. A test's own tables are not
// watched.
QSet<QString> shared;
// The accounting side's lists that the suite only reads: a write copies from them.
const QSet<QString> copiedFrom{QStringLiteral("stokkart"), QStringLiteral("stokfiyat"),
                               QStringLiteral("gruplar"), QStringLiteral("banka")};

const char* ruleName(LockRule r)
{
    switch (r) {
    case LockRule::HeldReads: return "a read in a write transaction without the update lock";
    case LockRule::SubqueryReads: return "a write reads another table without the update lock";
    case LockRule::ReadBeforeBegin: return "a write relies on what was read before its transaction";
    case LockRule::LockOrder: return "a transaction takes its locks out of order";
    case LockRule::IndexedLocks: return "a held read scans its table";
    }
    return "";
}

void note(LockRule rule, const QString& what)
{
    if (rulesOff[size_t(rule)] > 0)
        return;
    std::lock_guard g(m);
    findings << QStringLiteral("%1: %2").arg(QLatin1String(ruleName(rule)), what);
}

QString serverText(const QString& sql) { return platform::SqlDialect::serverFormOf(sql).simplified(); }

bool startsWith(const char* text, const char* word)
{
    while (*text == ' ' || *text == '\n' || *text == '\t')
        ++text;
    return qstrnicmp(text, word, int(qstrlen(word))) == 0;
}

struct Ref {
    QString table; // lower case
    bool held = false;
};

// Every table a statement names, in order, and whether the update lock follows it.
QList<Ref> refsOf(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("\\b(?:FROM|JOIN|UPDATE|INTO)\\s+([A-Za-z_][A-Za-z0-9_]*)(\\s*%1)?")
            .arg(QRegularExpression::escape(platform::SqlDialect(platform::DbEngine::Sqlite).lockForUpdate().trimmed())),
        QRegularExpression::CaseInsensitiveOption);
    QList<Ref> out;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const auto found = it.next();
        out.push_back({found.captured(1).toLower(), !found.captured(2).isEmpty()});
    }
    return out;
}

// ---- values

// What an amount is known by. Whole numbers (keys, states, counts, most quantities) and texts
// (codes, names, the program's own words) turn up everywhere; an amount with its cents says where
// it came from.
QString amountKey(double d)
{
    if (!std::isfinite(d) || d == std::floor(d))
        return {};
    return QString::number(d, 'g', 15);
}

struct Bound {
    QString key;
    bool condition = false;
};

// The values bound to a statement, read off its expanded text, each with whether it stands in the
// statement's condition (after a WHERE outside brackets) or among the values it writes.
QList<Bound> boundValues(const QString& sql, const QString& expanded, bool allCondition)
{
    QList<Bound> out;
    qsizetype i = 0, j = 0;
    int depth = 0;
    bool condition = allCondition;
    const qsizetype n = sql.size();
    while (i < n && j < expanded.size()) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype k = i + 1;
            while (k < n) {
                if (sql[k] == close && !(close != u']' && k + 1 < n && sql[k + 1] == close))
                    break;
                k += sql[k] == close ? 2 : 1; // a doubled quote stays inside
            }
            const qsizetype len = qMin(k + 1, n) - i;
            i += len;
            j += len;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype nl = sql.indexOf(u'\n', i);
            const qsizetype len = (nl < 0 ? n : nl) - i;
            i += len;
            j += len;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype len = (close < 0 ? n : close + 2) - i;
            i += len;
            j += len;
            continue;
        }
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && (c == u'W' || c == u'w') && (i == 0 || !sql[i - 1].isLetterOrNumber())
                 && QStringView(sql).mid(i, 5).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0
                 && (i + 5 >= n || !sql[i + 5].isLetterOrNumber()))
            condition = true;
        const bool marker = c == u'?'
            || ((c == u':' || c == u'@' || c == u'$') && i + 1 < n
                && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_'));
        if (!marker) {
            ++i;
            ++j;
            continue;
        }
        // The bound value as the expanded text writes it: a text is skipped over.
        ++i;
        while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_'))
            ++i;
        QString key;
        if (expanded[j] == u'\'') {
            ++j;
            while (j < expanded.size()) {
                if (expanded[j] == u'\'' && !(j + 1 < expanded.size() && expanded[j + 1] == u'\''))
                    break;
                j += expanded[j] == u'\'' ? 2 : 1;
            }
            ++j;
        } else {
            const qsizetype start = j;
            while (j < expanded.size() && (expanded[j].isLetterOrNumber() || expanded[j] == u'.'
                                           || expanded[j] == u'-' || expanded[j] == u'+' || expanded[j] == u'\''))
                ++j;
            bool ok = false;
            const double d = expanded.mid(start, j - start).toDouble(&ok);
            if (ok)
                key = amountKey(d);
        }
        if (!key.isEmpty())
            out.push_back({key, condition});
    }
    return out;
}

// ---- connections

struct Seen {
    QSet<QString> tables;
    quint64 serial = 0; // the transaction it was read in, or the last one before it
};

// An amount a write stores, or decides its rows by.
struct Use {
    QString amount;
    QSet<QString> from;        // the tables it was read from before the transaction
    QString target;
    bool decides = false;      // in the write's condition
    QString sql;
};

struct Tx {
    QStringList unheld;        // SELECTs of shared tables without the lock
    QSet<QString> held;        // shared tables read under the lock, or written to hold a row
    QStringList locked;        // shared tables in the order the transaction first holds them
    QStringList statements;    // its writes and held reads, for the messages
    QList<Use> uses;
};

struct Conn {
    bool inTx = false;
    quint64 serial = 0;
    Tx tx;
    QHash<QString, Seen> seen; // amounts read, by amountKey
};
thread_local QHash<sqlite3*, Conn> conns;
// The SELECTs whose rows are being read, with the shared tables they read.
thread_local QHash<sqlite3_stmt*, QSet<QString>> reading;

void lockIn(Tx& tx, const QString& table)
{
    if (shared.contains(table) && !tx.locked.contains(table))
        tx.locked << table;
}

void commit(Conn& c)
{
    Tx& tx = c.tx;
    for (const QString& read : tx.unheld)
        note(LockRule::HeldReads, serverText(read));
    for (const Use& u : tx.uses) {
        // Read again under the lock in the transaction, or what the write's own condition
        // compares its target with: the write is conditional on what was seen.
        if (u.from.intersects(tx.held) || (u.decides && u.from.contains(u.target)))
            continue;
        QStringList from(u.from.cbegin(), u.from.cend());
        from.sort();
        note(LockRule::ReadBeforeBegin,
             QStringLiteral("%1 %2 %3 was read from %4 before the transaction, which does not hold it:\n  %5")
                 .arg(u.amount, QLatin1String(u.decides ? "deciding" : "written to"), u.target,
                      from.join(QStringLiteral(", ")), u.sql));
    }
    const qsizetype header = tx.locked.indexOf(QStringLiteral("stokisl"));
    const qsizetype lines = tx.locked.indexOf(QStringLiteral("stokkal"));
    const qsizetype table = tx.locked.indexOf(QStringLiteral("masatanim"));
    if ((lines >= 0 && (header < 0 || header > lines)) || (table >= 0 && header > table))
        note(LockRule::LockOrder, QStringLiteral("holds %1 in this order:\n  %2")
                                      .arg(tx.locked.join(QStringLiteral(", ")),
                                           tx.statements.join(QStringLiteral("\n  "))));
    c.inTx = false;
    c.tx = {};
}

// ---- plans

std::mutex planMutex;
sqlite3* planner = nullptr;

void anyValue(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, argv[0]); }

sqlite3* plannerDb()
{
    if (planner)
        return planner;
    QFile schema(TestDb::schemaPath());
    if (!schema.open(QIODevice::ReadOnly) || sqlite3_open(":memory:", &planner) != SQLITE_OK)
        return nullptr;
    // Its own statements are the audit's, not the program's.
    sqlite3_trace_v2(planner, 0, nullptr, nullptr);
    sqlite3_exec(planner, schema.readAll().constData(), nullptr, nullptr, nullptr);
    sqlite3_create_function(planner, "ISNULL", 2, SQLITE_UTF8, nullptr, &anyValue, nullptr, nullptr);
    sqlite3_create_function(planner, "TRFOLD", 1, SQLITE_UTF8, nullptr, &anyValue, nullptr, nullptr);
    return planner;
}

// Whether the planner reads a held table by a scan rather than through an index, for the
// statement as SQL Server runs it (the hints aside) with the values it ran with.
void checkPlan(const QString& expanded, const QList<Ref>& refs)
{
    QSet<QString> held;
    for (const Ref& r : refs)
        if (r.held && shared.contains(r.table))
            held.insert(r.table);
    if (held.isEmpty())
        return;
    const QString server = platform::SqlDialect::serverFormOf(expanded);
    const QString asPlanned = QString(server).remove(QLatin1String(" WITH (UPDLOCK, HOLDLOCK)"));
    std::lock_guard g(planMutex);
    sqlite3* db = plannerDb();
    if (!db)
        return;
    sqlite3_stmt* st = nullptr;
    const QByteArray text = "EXPLAIN QUERY PLAN " + asPlanned.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return;
    }
    QStringList scans;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        if (!detail.startsWith(QLatin1String("SCAN ")))
            continue;
        const QString table = detail.section(u' ', 1, 1).toLower();
        if (held.contains(table))
            scans << detail;
    }
    sqlite3_finalize(st);
    if (!scans.isEmpty())
        note(LockRule::IndexedLocks, QStringLiteral("%1\n  (%2)").arg(server.simplified(), scans.join(QStringLiteral("; "))));
}

// ---- the trace

// "UPDATE T SET c=c WHERE ...": a write that changes nothing and holds the row until the commit.
bool holdsByWriting(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*UPDATE\\s+\\w+\\s+SET\\s+(\\w+)\\s*=\\s*(\\w+)\\s+WHERE\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const auto found = re.match(sql);
    return found.hasMatch() && found.captured(1).compare(found.captured(2), Qt::CaseInsensitive) == 0;
}

void onStatement(sqlite3_stmt* stmt, const char* text)
{
    sqlite3* db = sqlite3_db_handle(stmt);
    Conn& c = conns[db];
    reading.remove(stmt);
    if (startsWith(text, "BEGIN")) {
        c.inTx = true;
        c.tx = {};
        ++c.serial;
        return;
    }
    if (startsWith(text, "COMMIT") || startsWith(text, "END")) {
        if (c.inTx)
            commit(c);
        return;
    }
    if (startsWith(text, "ROLLBACK")) {
        c.inTx = false;
        c.tx = {};
        return;
    }
    const QString sql = QString::fromUtf8(text);
    QList<Ref> refs = refsOf(sql);
    QString expanded;
    const auto expand = [&] {
        if (expanded.isNull()) {
            char* e = sqlite3_expanded_sql(stmt);
            expanded = e ? QString::fromUtf8(e) : sql;
            sqlite3_free(e);
        }
        return expanded;
    };
    const bool anyHeld = std::any_of(refs.cbegin(), refs.cend(), [](const Ref& r) { return r.held; });
    if (anyHeld)
        checkPlan(expand(), refs);

    if (startsWith(text, "SELECT") || startsWith(text, "WITH")) {
        QSet<QString> tables;
        for (const Ref& r : refs) {
            if (!shared.contains(r.table) || copiedFrom.contains(r.table))
                continue;
            tables.insert(r.table);
            if (!c.inTx)
                continue;
            if (r.held) {
                c.tx.held.insert(r.table);
                lockIn(c.tx, r.table);
            } else if (!c.tx.unheld.contains(sql)) {
                c.tx.unheld << sql;
            }
        }
        if (c.inTx && anyHeld)
            c.tx.statements << serverText(sql);
        if (!tables.isEmpty())
            reading.insert(stmt, tables);
        return;
    }
    const bool insert = startsWith(text, "INSERT");
    const bool remove = startsWith(text, "DELETE");
    if (refs.isEmpty() || !(insert || remove || startsWith(text, "UPDATE")))
        return;
    // A write: its first table is its target, any other it reads.
    const Ref target = refs.takeFirst();
    for (const Ref& r : refs)
        if (!r.held && shared.contains(r.table) && !copiedFrom.contains(r.table) && r.table != target.table) {
            note(LockRule::SubqueryReads, serverText(sql));
            break;
        }
    if (!c.inTx || !shared.contains(target.table))
        return;
    // The write takes its rows as it finds them, then what its condition reads for each.
    lockIn(c.tx, target.table);
    for (const Ref& r : refs)
        if (r.held) {
            c.tx.held.insert(r.table);
            lockIn(c.tx, r.table);
        }
    if (holdsByWriting(sql))
        c.tx.held.insert(target.table);
    c.tx.statements << serverText(sql);
    for (const Bound& b : boundValues(sql, expand(), remove)) {
        const auto it = c.seen.constFind(b.key);
        if (it != c.seen.cend() && it->serial < c.serial)
            c.tx.uses.push_back({b.key, it->tables, target.table, b.condition && !insert, serverText(sql)});
    }
}

void onRow(sqlite3_stmt* stmt)
{
    const auto it = reading.constFind(stmt);
    if (it == reading.cend())
        return;
    Conn& c = conns[sqlite3_db_handle(stmt)];
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
        // The column's value is the reader's: only a copy of it is looked at.
        sqlite3_value* v = sqlite3_value_dup(sqlite3_column_value(stmt, i));
        if (!v)
            continue;
        const QString key = sqlite3_value_type(v) == SQLITE_FLOAT ? amountKey(sqlite3_value_double(v)) : QString();
        sqlite3_value_free(v);
        if (key.isEmpty())
            continue;
        Seen& s = c.seen[key];
        if (s.serial != c.serial)
            s = {};
        s.serial = c.serial;
        s.tables.unite(*it);
    }
    if (c.seen.size() > 100000)
        c.seen.clear();
}

} // namespace

int lockAuditTrace(unsigned type, void*, void* p, void* x)
{
    if (unwatched > 0)
        return 0;
    if (type == SQLITE_TRACE_CLOSE) {
        conns.remove(static_cast<sqlite3*>(p));
        return 0;
    }
    if (type == SQLITE_TRACE_ROW) {
        onRow(static_cast<sqlite3_stmt*>(p));
        return 0;
    }
    if (type != SQLITE_TRACE_STMT)
        return 0;
    const char* text = static_cast<const char*>(x);
    // Statements inside triggers come as "-- ..." comments; the connection checks its schema with
    // a PRAGMA.
    if (!text || (text[0] == '-' && text[1] == '-') || startsWith(text, "PRAGMA"))
        return 0;
    onStatement(static_cast<sqlite3_stmt*>(p), text);
    return 0;
}

void watchConnection(void* handle)
{
    sqlite3_trace_v2(static_cast<sqlite3*>(handle), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_CLOSE,
                     &lockAuditTrace, nullptr);
}

namespace {

int watch(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    watchConnection(db);
    return SQLITE_OK;
}

} // namespace

void installLockAudit()
{
    QFile schema(TestDb::schemaPath());
    if (schema.open(QIODevice::ReadOnly)) {
        static const QRegularExpression table(QStringLiteral("CREATE TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (auto it = table.globalMatch(QString::fromUtf8(schema.readAll())); it.hasNext();)
            shared.insert(it.next().captured(1).toLower());
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
}

QStringList takeLockFindings()
{
    std::lock_guard g(m);
    return std::exchange(findings, {});
}

LockRuleOff::LockRuleOff(LockRule rule) : rule_(rule) { ++rulesOff[size_t(rule)]; }
LockRuleOff::~LockRuleOff() { --rulesOff[size_t(rule_)]; }

Unwatched::Unwatched() { ++unwatched; }
Unwatched::~Unwatched() { --unwatched; }

} // namespace test
