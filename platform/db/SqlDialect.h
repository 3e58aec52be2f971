#pragma once
// What differs between SQL Server and the embedded SQLite. Statements are written once in the
// subset both engines run and take the differing pieces from here.
#include "platform/db/ConnectionText.h"

#include <QString>
#include <QStringList>

namespace platform {

class SqlDialect {
public:
    explicit SqlDialect(DbEngine engine = DbEngine::Sqlite);

    DbEngine engine() const { return engine_; }

    // Row limits: "SELECT " + top(n) + "... ORDER BY x" + limit(n). One of them is always "".
    QString top(int n) const;
    QString limit(int n) const;
    // "SELECT <rest>" limited to n rows; rest is everything after SELECT, ORDER BY included.
    QString selectTop(int n, const QString& rest) const;

    // Table hint for a dirty read, put right after the table name ("" on SQLite).
    QString noLock() const;
    // Table hint that holds the rows read, and the range they lie in, until the transaction
    // ends. On SQLite, where a write transaction already holds the whole database, a comment
    // that names it: what a statement holds on SQL Server can be read off either engine's log.
    QString lockForUpdate() const;
    // The SQL Server form of a statement logged by the embedded engine: its hints restored, its
    // folded columns (foldedColumn, sameName) the plain columns whose collation folds there.
    static QString serverFormOf(const QString& embeddedSql);

    QString boolLiteral(bool b) const;

    // The statement(s) that insert and yield this connection's new identity. On SQL Server
    // one batch whose result is the identity; on SQLite the insert alone, then identityQuery().
    QString insertReturningId(const QString& insertSql) const;
    QString identityQuery() const; // "" when the batch already returns it

    // LIKE with an escape character; pattern text goes through escapeLike() and is bound.
    QString likeEscape() const;
    static QString escapeLike(const QString& text);

    // A search on a name that ignores case and tells no dotted from dotless i (I, ı, İ, i),
    // as someone typing on any keyboard expects: "<foldedColumn(c)> Like :p" + likeEscape(),
    // with :p bound to foldedPattern(escaped pattern). SQL Server folds case by the database's
    // (Turkish, case-insensitive) collation; SQLite through the registered TRFOLD function.
    QString foldedColumn(const QString& column) const;
    QString foldedPattern(const QString& escapedPattern) const;
    // The embedded engine's fold of a text (what TRFOLD returns).
    static QByteArray foldUtf8(const QByteArray& utf8);

    // Whether a name is taken: "<sameName(c, ":p")>" with :p bound to namePattern(name) holds
    // for the names the server's collation takes for this one (case and trailing blanks aside)
    // and, as in the searches, with dotted and dotless i as one letter. So both engines refuse
    // "Bahçe" beside "BAHÇE" and "Vip" beside "VIP".
    QString sameName(const QString& column, const QString& param) const;
    QString namePattern(const QString& name) const;
    // Whether a text column holds exactly the bound text (case and trailing blanks count): a
    // row's old value that a write is conditional on.
    QString sameTextExactly(const QString& column, const QString& param) const;

    // Rewrites the few constructs that SQLite cannot parse as written (outside literals).
    QString rewrite(const QString& sql) const;

private:
    DbEngine engine_;
};

namespace db {

// A statement with its ":name" markers replaced by "?", and the names in order of appearance
// (a name used twice appears twice). Markers inside literals, quoted names and comments stay.
struct ParsedSql {
    QString sql;
    QStringList names;
};
ParsedSql parseParams(const QString& sql);

} // namespace db
} // namespace platform
