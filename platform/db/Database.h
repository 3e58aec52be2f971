#pragma once
// One database connection, opened from the ADO-style connection text. Each Database owns its
// own Qt connection, so two objects on one file are two connections (two terminals).
#include "platform/db/ConnectionText.h"
#include "platform/db/SqlDialect.h"
#include "platform/os/HeldLocks.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlError;
class QSqlQuery;
struct sqlite3_stmt;

namespace platform {

class Database {
public:
    Database();
    explicit Database(const QString& connectionText); // opens at once; raises DbError
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Closes any open connection, then connects. Raises DbError when the connection fails;
    // a missing embedded file is such a failure, and no file is created. A server gets the
    // text's "Connect Timeout" (10 s when it has none) to answer, or loginTimeoutSecs if given.
    void open(const QString& connectionText, int loginTimeoutSecs = 0);
    void close();
    bool isOpen() const;

    const ConnectionText& connection() const { return conn_; }
    DbEngine engine() const { return dialect_.engine(); }
    const SqlDialect& dialect() const { return dialect_; }
    QString connectionName() const { return name_; }
    QSqlDatabase sql() const; // the Qt handle; raises DbError when not open

    // Runs a script of several statements (schema and seed files). Raises DbError.
    void execScript(const QString& script);

    // A write transaction. On the embedded engine it takes the write lock at once (BEGIN
    // IMMEDIATE), so that a lock held by another terminal is waited for up to the busy wait
    // instead of failing at the first write after a read.
    void beginTransaction();
    void commit();
    void rollback();

    // Embedded engine: how long a write waits for another connection's lock (5 s unless set).
    static constexpr int DefaultBusyTimeoutMs = 5000;
    void setBusyTimeout(int ms);

    // What a message names: the embedded file, or the server.
    QString location() const;
    // A driver error as the user reads it (see EngineMessage.h).
    QString errorText(const QSqlError& e) const;

private:
    friend class Statement;
    void configureSqlite();
    void execSqlite(const char* sql);
    void forgetStatementsIfSchemaChanged();
    void checkLocksHeld() const; // SQLite: raises DbError when the process lost the file's locks

    QString name_;
    ConnectionText conn_;
    SqlDialect dialect_;
    // Prepared statements by their text; released before the connection closes.
    QHash<QString, std::shared_ptr<QSqlQuery>> statements_;
    sqlite3_stmt* schemaVersion_ = nullptr; // SQLite: reads the schema's change counter
    int busyTimeoutMs_ = DefaultBusyTimeoutMs;
    int schemaSeen_ = -1;
    QString sqlitePath_;  // SQLite: the file, absolute
    QString heldKey_;     // SQLite: as registered with EngineFiles
    bool wal_ = false;    // SQLite in WAL mode: the -shm lock is held while open
    HeldLocks shmLocks_;  // SQLite in WAL mode: the engine's descriptor of -shm
};

// One run of a statement on a connection. The statement is prepared once per connection and
// text and kept: datasets re-open the same text many times a second (the main timer), and a
// prepare costs as much as a small query. A text that another run is still using gets a
// statement of its own. The end of the run resets the statement, which ends its read.
class Statement {
public:
    Statement(Database& db, const QString& sql); // raises DbError when it does not prepare
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs with these values for the "?" markers, in order. Raises DbError.
    void exec(const QList<QVariant>& values = {});
    QSqlQuery& query() { return *q_; }

private:
    Database& db_;
    QString sql_;
    std::shared_ptr<QSqlQuery> q_;
    bool failed_ = false;
};

// The driver's own text of an error, without the plain sentence that errorText() puts first.
QString sqlErrorText(const QSqlError& e);

// One logical write of several statements: rolled back unless commit() was reached.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

} // namespace platform
