#pragma once
// One database connection, opened from the ADO-style connection text. Each Database owns its
// own Qt connection, so two objects on one file are two connections (two terminals).
#include "platform/db/ConnectionText.h"
#include "platform/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

namespace platform {

class Database {
public:
    Database();
    explicit Database(const QString& connectionText); // opens at once; raises DbError
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Closes any open connection, then connects. Raises DbError when the connection fails;
    // a missing embedded file is such a failure, and no file is created.
    void open(const QString& connectionText);
    void close();
    bool isOpen() const;

    const ConnectionText& connection() const { return conn_; }
    DbEngine engine() const { return dialect_.engine(); }
    const SqlDialect& dialect() const { return dialect_; }
    QString connectionName() const { return name_; }
    QSqlDatabase sql() const; // the Qt handle; raises DbError when not open

    // Runs a script of several statements (schema and seed files). Raises DbError.
    void execScript(const QString& script);

    void beginTransaction();
    void commit();
    void rollback();

private:
    void configureSqlite();

    QString name_;
    ConnectionText conn_;
    SqlDialect dialect_;
};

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
