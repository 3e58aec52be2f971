#include "TestDb.h"
#include "LockAudit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <stdexcept>

namespace test {

void createDatabaseFile(const QString& path, const QString& script)
{
    // The test's fixture, not the program's statements.
    const Unwatched fixture;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        throw std::runtime_error("cannot create test database");
    }
    char* err = nullptr;
    // A throw-away file: no waiting for the disk after each statement of the schema. WAL, as the
    // terminal keeps it, writes the file's header: an empty file is no database to the terminal.
    const QByteArray utf8 = "PRAGMA synchronous=OFF;\nPRAGMA journal_mode=WAL;\n" + script.toUtf8();
    const int rc = sqlite3_exec(h, utf8.constData(), nullptr, nullptr, &err);
    const std::string why = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(h);
    if (rc != SQLITE_OK)
        throw std::runtime_error("test database script failed: " + why);
}

QString TestDb::schemaPath() { return QStringLiteral(KELVORA_SOURCE_DIR "/db/sqlite/schema.sql"); }

TestDb::TestDb(const QString& sql, Schema schema, const QString& firm)
    : oldCwd_(QDir::currentPath()), firm_(firm)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    QString script;
    if (schema == Schema::Full) {
        QFile f(schemaPath());
        if (f.open(QIODevice::ReadOnly))
            script = QString::fromUtf8(f.readAll()) + u'\n';
    }
    script += sql;
    createDatabaseFile(dir_.filePath(fileName()), script);
    QDir::setCurrent(dir_.path());
    db_ = std::make_unique<platform::Database>(connectionText());
}

TestDb::~TestDb()
{
    db_.reset();
    // What would not hold on SQL Server between terminals.
    const QStringList found = takeLockFindings();
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    QDir::setCurrent(oldCwd_);
}

void TestDb::exec(const QString& sql)
{
    const Unwatched fixture;
    db_->execScript(sql);
}

QString TestDb::connectionText() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Connect Timeout=10;"
                          "Initial Catalog=DM_%1;Data Source=.\\SQLEXPRESS;User ID=sa;Password=vqz; ")
        .arg(firm_);
}

std::unique_ptr<platform::Database> TestDb::connect() const
{
    return std::make_unique<platform::Database>(connectionText());
}

} // namespace test
