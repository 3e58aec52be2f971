#pragma once
// A temporary working folder holding DM_<firm>.db, made from db/sqlite/schema.sql (when the
// test asks for it and the file exists) plus the test's own SQL; the working directory is the
// folder until the TestDb goes away.
#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace test {

// Makes a database file at path from the script, closed again when it returns.
void createDatabaseFile(const QString& path, const QString& script);

class TestDb {
public:
    enum class Schema { Full, None };

    // sql: the test's own statements (tables when Schema::None, rows otherwise).
    explicit TestDb(const QString& sql = {}, Schema schema = Schema::Full,
        const QString& firm = QStringLiteral("TEST"));
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    platform::Database& db() { return *db_; }
    // Another connection to the same file: a second terminal.
    std::unique_ptr<platform::Database> connect() const;

    QString dir() const { return dir_.path(); }
    QString fileName() const { return QStringLiteral("DM_%1.db").arg(firm_); }
    // The text the start-up would build for the local default server.
    QString connectionText() const;

    // The test's own rows: a fixture, not watched as the program's statements are.
    void exec(const QString& sql);

    static QString schemaPath();

private:
    QTemporaryDir dir_;
    QString oldCwd_;
    QString firm_;
    std::unique_ptr<platform::Database> db_;
};

} // namespace test
