/*
 * Reads an ADO-style connection text once, in the constructor, into key and value pairs, which
 * every lookup then scans without regard to case. The Data Source value is split in several ways:
 * its host before "\" chooses the engine, and its host, instance and port, cut at "," and "\", go
 * into the FreeTDS driver text that odbc builds with each value quoted.
 */
#include "platform/db/ConnectionText.h"

namespace platform {

namespace {

// ADO reads "key=value" pairs split by ";"; a value may be quoted with ' or " to hold a ";",
// or, as ODBC texts do, enclosed in braces with "}" doubled inside.
QList<QPair<QString, QString>> parsePairs(const QString& text)
{
    QList<QPair<QString, QString>> out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(u'=', i);
        const int semi = text.indexOf(u';', i);
        // A piece without "=" before its ";", such as "foo" in "foo;Data Source=x", is skipped
        // whole.
        if (eq < 0 || (semi >= 0 && semi < eq)) { // a piece without "=" carries nothing
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        // Only blanks are skipped before a value; a quoted value keeps the blanks inside its
        // marks.
        while (j < n && text[j] == u' ')
            ++j;
        QString val;
        if (j < n && (text[j] == u'{' || text[j] == u'"' || text[j] == u'\'')) {
            // Up to the closing brace or quote; doubled, it stands for itself.
            const QChar close = text[j] == u'{' ? QChar(u'}') : text[j];
            int k = j + 1;
            while (k < n) {
                if (text[k] == close) {
                    if (k + 1 < n && text[k + 1] == close) {
                        val += close;
                        k += 2;
                        continue;
                    }
                    break;
                }
                val += text[k++];
            }
            // Whatever follows the closing mark up to ";" is dropped: "{a}}b}x;" gives "a}b". An
            // unclosed value runs to the end of the text.
            const int end = text.indexOf(u';', k);
            i = end < 0 ? n : end + 1;
        } else {
            const int end = text.indexOf(u';', j);
            val = text.mid(j, (end < 0 ? n : end) - j).trimmed();
            i = end < 0 ? n : end + 1;
        }
        // A pair with an empty key, as in "=x", is left out.
        if (!key.isEmpty())
            out.append({key, val});
    }
    return out;
}

QString odbcValue(const QString& v) { return ConnectionText::quote(v); }

} // namespace

QString ConnectionText::quote(const QString& v)
{
    // For example "a;b" becomes "{a;b}", " x" becomes "{ x}" and "p}q" becomes "{p}}q}", each of
    // which parsePairs reads back unchanged.
    const bool plain = !v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && !v.contains(u'=')
        && !v.startsWith(u'"') && !v.startsWith(u'\'') && v == v.trimmed();
    if (plain)
        return v;
    QString e = v;
    e.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + e + u'}';
}

ConnectionText::ConnectionText(const QString& text)
    : text_(text), pairs_(parsePairs(text))
{
}

QString ConnectionText::value(const QString& key) const
{
    for (const auto& p : pairs_)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

bool ConnectionText::has(const QString& key) const
{
    for (const auto& p : pairs_)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ConnectionText::integratedSecurity() const
{
    const QString v = value(QStringLiteral("Integrated Security"));
    // Any other value, a missing key included, reads as false.
    return v.compare(QStringLiteral("SSPI"), Qt::CaseInsensitive) == 0
        || v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
        || v.compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0;
}

DbEngine ConnectionText::engine() const
{
    // The local server, with or without an instance name, is the embedded database. An empty
    // Data Source also means the local server to the OLE DB provider.
    QString host = dataSource().trimmed();
    const int slash = host.indexOf(u'\\');
    if (slash >= 0)
        host = host.left(slash);
    host = host.trimmed();
    // For example ".\SQLEXPRESS" and "(local)" give SQLite; "db1" gives SQL Server.
    if (host.isEmpty() || host == u"." || host.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0)
        return DbEngine::Sqlite;
    return DbEngine::SqlServer;
}

QString ConnectionText::sqliteFileName() const
{
    return catalog() + QStringLiteral(".db");
}

QString ConnectionText::serverHost() const
{
    QString ds = dataSource().trimmed();
    const int comma = ds.indexOf(u',');
    // For example "tcp:db1\SALES,1500" is cut to "tcp:db1\SALES", then "tcp:db1", then "db1".
    if (comma >= 0)
        ds = ds.left(comma);
    const int slash = ds.indexOf(u'\\');
    if (slash >= 0)
        ds = ds.left(slash);
    ds = ds.trimmed();
    // "tcp:host" is the provider's protocol prefix; FreeTDS speaks TCP anyway.
    if (ds.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        ds = ds.mid(4);
    return ds;
}

QString ConnectionText::serverInstance() const
{
    QString ds = dataSource().trimmed();
    const int comma = ds.indexOf(u',');
    if (comma >= 0)
        ds = ds.left(comma);
    const int slash = ds.indexOf(u'\\');
    // For "db1\SALES,1500" this is "SALES"; without "\" it is empty.
    return slash < 0 ? QString() : ds.mid(slash + 1).trimmed();
}

int ConnectionText::serverPort() const
{
    const QString ds = dataSource().trimmed();
    const int comma = ds.indexOf(u',');
    if (comma >= 0) {
        bool ok = false;
        const int p = ds.mid(comma + 1).trimmed().toInt(&ok);
        if (ok && p > 0)
            return p;
    }
    // For example "db1,1500" gives 1500, "db1\SALES" gives 0, and "db1" or "db1,abc" gives 1433.
    return serverInstance().isEmpty() ? 1433 : 0;
}

QString ConnectionText::odbc(bool withPassword) const
{
    QStringList parts;
    parts << QStringLiteral("Driver=FreeTDS");
    // FreeTDS finds a named instance itself through the browser service, from "host\instance".
    const QString instance = serverInstance();
    const int port = serverPort();
    // Only an instance without a port goes into Server as "host\instance"; "db1\SALES,1500" gives
    // "Server=db1;Port=1500" and the instance is not sent.
    if (!instance.isEmpty() && port == 0)
        parts << QStringLiteral("Server=") + odbcValue(serverHost() + u'\\' + instance);
    else
        parts << QStringLiteral("Server=") + odbcValue(serverHost()) << QStringLiteral("Port=%1").arg(port);
    parts << QStringLiteral("Database=") + odbcValue(catalog());
    parts << QStringLiteral("UID=") + odbcValue(user());
    // A ";" in a password is braced by quote, so it cannot split the driver text; the masked form
    // writes "***" in its place.
    parts << QStringLiteral("PWD=") + (withPassword ? odbcValue(password()) : QStringLiteral("***"));
    parts << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    return parts.join(u';');
}

QString ConnectionText::odbcText() const { return odbc(true); }
QString ConnectionText::odbcTextMasked() const { return odbc(false); }

} // namespace platform
