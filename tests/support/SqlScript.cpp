/*
 * Splits SQL script text into statements and runs them one at a time through Qt SQL, so that a
 * test database can be built from the schema file and, when asked, the demo rows. splitSqlScript
 * walks the text once. It copies quoted literals, bracketed names and comments whole, so their
 * semicolons pass through, and it cuts at each remaining semicolon; hasCode then drops pieces that
 * hold nothing to run. runSqlScript executes the pieces in order and throws at the first failure,
 * and loadSchema runs both files in one transaction that it rolls back on that throw.
 */
#include "SqlScript.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace testsupport {

namespace {

// True when the text holds something besides blanks and comments.
bool hasCode(const QString& s)
{
    // A "--" comment is skipped up to its newline, and the loop's ++i then steps past that
    // newline.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isSpace())
            continue;
        if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
            while (i < s.size() && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 1;
            continue;
        }
        return true;
    }
    return false;
}

} // namespace

QStringList splitSqlScript(const QString& script)
{
    QStringList out;
    QString cur;
    const qsizetype n = script.size();
    auto flush = [&] {
        if (hasCode(cur))
            out << cur.trimmed();
        cur.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        // For 'a;b' the whole literal, semicolon included, goes into cur without splitting; with
        // no closing mark the rest of the script is taken as part of the literal.
        if (c == u'\'' || c == u'"' || c == u'[') {
            // A quote inside a literal is written twice, which reads as
            // leaving and entering the literal again: same result.
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = script.indexOf(close, i + 1);
            if (j < 0)
                j = n - 1;
            cur += script.mid(i, j - i + 1);
            i = j;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            qsizetype j = script.indexOf(u'\n', i);
            if (j < 0)
                j = n - 1;
            cur += script.mid(i, j - i + 1);
            i = j;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            qsizetype j = script.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            cur += script.mid(i, j - i + 1);
            i = j;
        } else if (c == u';') {
            // The semicolon itself is not kept: each statement comes out without its terminator.
            flush();
        } else {
            cur += c;
        }
    }
    // This takes the last statement when the script does not end with a semicolon.
    flush();
    return out;
}

void runSqlScript(QSqlDatabase db, const QString& script)
{
    const QStringList statements = splitSqlScript(script);
    for (const QString& s : statements) {
        QSqlQuery q(db);
        // Statements that ran before the failure are not undone here; loadSchema's rollback undoes
        // them.
        if (!q.exec(s))
            throw std::runtime_error(
                QStringLiteral("SQL script failed: %1\nin: %2")
                    .arg(q.lastError().text(), s.left(300))
                    .toStdString());
    }
}

QString readSourceFile(const QString& path)
{
    // A relative path is taken against the source tree fixed at build time, not against the
    // working directory.
    const QString full = QDir::isAbsolutePath(path)
        ? path
        : QDir(QStringLiteral(KELVORA_SOURCE_DIR)).filePath(path);
    QFile f(full);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + full).toStdString());
    return QString::fromUtf8(f.readAll());
}

void loadSchema(QSqlDatabase db, bool withDemo)
{
    // One transaction: a file database otherwise syncs after every statement.
    db.transaction();
    try {
        runSqlScript(db, readSourceFile(QStringLiteral("db/sqlite/schema.sql")));
        if (withDemo)
            runSqlScript(db, readSourceFile(QStringLiteral("db/demo.sql")));
    } catch (...) {
        // This undoes the statements of both files before the exception goes on to the caller.
        db.rollback();
        throw;
    }
    db.commit();
}

} // namespace testsupport
