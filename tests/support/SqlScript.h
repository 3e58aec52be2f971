#pragma once
// Runs SQL script files (db/sqlite/schema.sql, db/demo.sql, fixtures) through
// Qt SQL, one statement at a time, as the SQLite driver takes only one.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace testsupport {

// Splits a script at the semicolons that end statements. Semicolons inside
// '...' and "..." literals, [bracketed] names, -- line comments and /* */
// comments do not split. Comments are kept with their statement; pieces that
// hold nothing but blanks and comments are dropped.
QStringList splitSqlScript(const QString& script);

// Executes each statement of the script on db. Throws std::runtime_error
// naming the failing statement and the driver's message.
void runSqlScript(QSqlDatabase db, const QString& script);

// Reads a UTF-8 file; a path relative to the source tree (e.g.
// "db/sqlite/schema.sql") is taken from there. Throws when unreadable.
QString readSourceFile(const QString& path);

// The schema, and the demo rows when withDemo, on db.
void loadSchema(QSqlDatabase db, bool withDemo = false);

} // namespace testsupport
