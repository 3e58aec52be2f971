#include "platform/db/SqlDialect.h"

#include <QRegularExpression>

namespace platform {

namespace {

struct DialectRow {
    const char* top;          // %1 = n
    const char* limit;        // %1 = n
    const char* noLock;
    const char* trueLit;
    const char* falseLit;
    const char* insertTail;   // after the insert, same batch
    const char* identity;     // separate statement on the same connection
};

// SQL Server reads SCOPE_IDENTITY() in the insert's own batch: in a later batch it is NULL, and
// IDENT_CURRENT/@@IDENTITY can see another session's or a trigger's identity.
// No SET in the batch: a setting made by a batch run unprepared stays for the session, and
// under NOCOUNT every later row count reads -1. The row count the insert yields is skipped.
constexpr DialectRow kSqlServer{"TOP %1 ", "", " WITH (NOLOCK)", "1", "0",
    "; SELECT CAST(SCOPE_IDENTITY() AS int)", ""};
constexpr DialectRow kSqlite{"", " LIMIT %1", "", "1", "0", "", "SELECT last_insert_rowid()"};

const DialectRow& row(DbEngine e) { return e == DbEngine::SqlServer ? kSqlServer : kSqlite; }

bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Walks SQL text and calls onCode for every stretch outside literals, quoted names and comments.
template <typename Code, typename Other>
void scan(const QString& s, Code onCode, Other onOther)
{
    const int n = s.size();
    int i = 0;
    int start = 0;
    auto flushCode = [&](int end) {
        if (end > start)
            onCode(start, end);
    };
    while (i < n) {
        const QChar c = s[i];
        int end = -1;
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            int k = i + 1;
            while (k < n) {
                if (s[k] == close) {
                    if (k + 1 < n && s[k + 1] == close) { // doubled: stays inside
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            end = qMin(k + 1, n);
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            const int nl = s.indexOf(u'\n', i);
            end = nl < 0 ? n : nl;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int close = s.indexOf(QStringLiteral("*/"), i + 2);
            end = close < 0 ? n : close + 2;
        }
        if (end < 0) {
            ++i;
            continue;
        }
        flushCode(i);
        onOther(i, end);
        i = end;
        start = end;
    }
    flushCode(n);
}

} // namespace

SqlDialect::SqlDialect(DbEngine engine) : engine_(engine) {}

QString SqlDialect::top(int n) const
{
    const QString f = QString::fromLatin1(row(engine_).top);
    return f.isEmpty() ? f : f.arg(n);
}

QString SqlDialect::limit(int n) const
{
    const QString f = QString::fromLatin1(row(engine_).limit);
    return f.isEmpty() ? f : f.arg(n);
}

QString SqlDialect::selectTop(int n, const QString& rest) const
{
    return QStringLiteral("SELECT ") + top(n) + rest + limit(n);
}

QString SqlDialect::noLock() const { return QString::fromLatin1(row(engine_).noLock); }

namespace {
const QLatin1String kServerLock(" WITH (UPDLOCK, HOLDLOCK)");
const QLatin1String kEmbeddedLock(" /* UPDLOCK, HOLDLOCK */");
} // namespace

QString SqlDialect::lockForUpdate() const
{
    return engine_ == DbEngine::SqlServer ? QString(kServerLock) : QString(kEmbeddedLock);
}

QString SqlDialect::serverFormOf(const QString& embeddedSql)
{
    // The two forms the embedded engine folds a column in (sameName, foldedColumn); the
    // server's collation folds the column itself.
    static const QRegularExpression folded(
        QStringLiteral("RTRIM\\(TRFOLD\\(([A-Za-z_][A-Za-z0-9_.]*)\\)\\)|TRFOLD\\(([A-Za-z_][A-Za-z0-9_.]*)\\)"));
    const QString held = QString(embeddedSql).replace(kEmbeddedLock, kServerLock);
    QString out;
    out.reserve(held.size());
    scan(held,
        [&](int b, int e) { out += held.mid(b, e - b).replace(folded, QStringLiteral("\\1\\2")); },
        [&](int b, int e) { out += QStringView(held).mid(b, e - b); });
    return out;
}

QString SqlDialect::boolLiteral(bool b) const
{
    return QString::fromLatin1(b ? row(engine_).trueLit : row(engine_).falseLit);
}

QString SqlDialect::insertReturningId(const QString& insertSql) const
{
    QString body = insertSql.trimmed();
    while (body.endsWith(u';'))
        body = body.chopped(1).trimmed();
    return body + QString::fromLatin1(row(engine_).insertTail);
}

QString SqlDialect::identityQuery() const { return QString::fromLatin1(row(engine_).identity); }

QString SqlDialect::likeEscape() const { return QStringLiteral(" ESCAPE '\\'"); }

QString SqlDialect::escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // "[" is a wildcard set on SQL Server only; escaping it is harmless on SQLite.
        if (c == u'\\' || c == u'%' || c == u'_' || c == u'[')
            out += u'\\';
        out += c;
    }
    return out;
}

namespace {

bool anyI(QChar c)
{
    return c == u'i' || c == u'I' || c == QChar(0x131) || c == QChar(0x130);
}

} // namespace

QString SqlDialect::foldedColumn(const QString& column) const
{
    return engine_ == DbEngine::SqlServer ? column : QStringLiteral("TRFOLD(%1)").arg(column);
}

QString SqlDialect::foldedPattern(const QString& escapedPattern) const
{
    if (engine_ == DbEngine::Sqlite)
        return QString::fromUtf8(foldUtf8(escapedPattern.toUtf8()));
    // The collation folds case; a set takes each i for all four.
    QString out;
    out.reserve(escapedPattern.size() + 8);
    for (qsizetype k = 0; k < escapedPattern.size(); ++k) {
        const QChar c = escapedPattern[k];
        if (c == u'\\' && k + 1 < escapedPattern.size()) {
            out += c;
            out += escapedPattern[++k];
        } else if (anyI(c)) {
            out += QStringLiteral("[iI\u0131\u0130]");
        } else {
            out += c;
        }
    }
    return out;
}

QString SqlDialect::sameName(const QString& column, const QString& param) const
{
    // The server's LIKE passes over trailing blanks of the column; its collation folds case.
    return (engine_ == DbEngine::SqlServer ? column : QStringLiteral("RTRIM(TRFOLD(%1))").arg(column))
        + QStringLiteral(" Like ") + param + likeEscape();
}

QString SqlDialect::namePattern(const QString& name) const
{
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == u' ')
        --end;
    return foldedPattern(escapeLike(name.left(end)));
}

QString SqlDialect::sameTextExactly(const QString& column, const QString& param) const
{
    if (engine_ == DbEngine::Sqlite)
        return QStringLiteral("%1=%2 COLLATE BINARY").arg(column, param);
    // "=" there follows the collation and pads trailing blanks: a binary collation on both texts,
    // each closed by a character that no blank pads.
    return QStringLiteral("(CAST(%1 AS NVARCHAR(MAX))+N'.') COLLATE Latin1_General_BIN2="
                          "(CAST(%2 AS NVARCHAR(MAX))+N'.')")
        .arg(column, param);
}

QByteArray SqlDialect::foldUtf8(const QByteArray& in)
{
    // Byte by byte, as it runs on every row of a search: ASCII and the Turkish capitals to
    // lower case, every i to a plain i; anything else stays.
    QByteArray out;
    out.reserve(in.size());
    const auto* s = reinterpret_cast<const unsigned char*>(in.constData());
    const qsizetype n = in.size();
    for (qsizetype k = 0; k < n; ++k) {
        const unsigned char c = s[k];
        if (c >= 'A' && c <= 'Z') {
            out += char(c + 32);
        } else if (c < 0x80 || k + 1 >= n) {
            out += char(c);
        } else {
            const unsigned char d = s[k + 1];
            if (c == 0xC4 && (d == 0xB0 || d == 0xB1)) { // İ ı
                out += 'i';
                ++k;
            } else if (c == 0xC4 && d == 0x9E) { // Ğ
                out += "\xC4\x9F";
                ++k;
            } else if (c == 0xC5 && d == 0x9E) { // Ş
                out += "\xC5\x9F";
                ++k;
            } else if (c == 0xC3 && d >= 0x80 && d <= 0x9E && d != 0x97) { // À..Þ but ×
                out += char(c);
                out += char(d + 0x20);
                ++k;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

QString SqlDialect::rewrite(const QString& sql) const
{
    if (engine_ != DbEngine::Sqlite)
        return sql;
    // ISNULL is a postfix operator keyword in SQLite, so "ISNULL(a,b)" fails to parse even with
    // the function registered; quoting the name makes it the registered function.
    QString out;
    out.reserve(sql.size() + 8);
    scan(sql,
        [&](int b, int e) {
            int i = b;
            while (i < e) {
                if (sql[i].isLetter() || sql[i] == u'_') {
                    int k = i;
                    while (k < e && identChar(sql[k]))
                        ++k;
                    const QStringView word = QStringView(sql).mid(i, k - i);
                    int p = k;
                    while (p < e && sql[p].isSpace())
                        ++p;
                    const bool prevDot = i > 0 && sql[i - 1] == u'.';
                    if (!prevDot && p < e && sql[p] == u'('
                        && word.compare(QLatin1String("ISNULL"), Qt::CaseInsensitive) == 0)
                        out += QStringLiteral("\"ISNULL\"");
                    else
                        out += word;
                    i = k;
                } else
                    out += sql[i++];
            }
        },
        [&](int b, int e) { out += QStringView(sql).mid(b, e - b); });
    return out;
}

namespace db {

ParsedSql parseParams(const QString& sql)
{
    ParsedSql r;
    r.sql.reserve(sql.size());
    scan(sql,
        [&](int b, int e) {
            int i = b;
            while (i < e) {
                const QChar c = sql[i];
                if (c == u':' && i + 1 < e && (sql[i + 1].isLetter() || sql[i + 1] == u'_')
                    && !(i > 0 && (sql[i - 1] == u':' || identChar(sql[i - 1])))) {
                    int k = i + 1;
                    while (k < e && identChar(sql[k]))
                        ++k;
                    r.names << sql.mid(i + 1, k - i - 1);
                    r.sql += u'?';
                    i = k;
                } else {
                    r.sql += c;
                    ++i;
                }
            }
        },
        [&](int b, int e) { r.sql += QStringView(sql).mid(b, e - b); });
    return r;
}

} // namespace db
} // namespace platform
