#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/db/EngineMessage.h"
#include "platform/os/EngineFiles.h"
#include "platform/ui/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <random>
#include <sqlite3.h>
#include <thread>


namespace platform {

namespace {

std::atomic<int> nextId{1};

// T-SQL ISNULL(a,b): b when a is NULL, else a.
void sqlIsNull(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc == 2)
        sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// The name searches' fold (SqlDialect::foldedColumn).
void sqlTrFold(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray folded = SqlDialect::foldUtf8(QByteArray::fromRawData(text, sqlite3_value_bytes(argv[0])));
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("SQLite bağlantısı açılamadı"));
    return *static_cast<sqlite3* const*>(h.constData());
}

// The engine's own busy wait sleeps longer and longer between its tries (up to 100 ms), so with
// many terminals saving at once one of them can lose every try for the whole wait. Trying
// every millisecond or two, at random moments, gives each waiting terminal its fair turn.
int busyWait(void* timeoutMs, int tries)
{
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point since;
    thread_local std::minstd_rand jitter(std::random_device{}());
    if (tries == 0)
        since = Clock::now();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
    if (waited.count() >= *static_cast<const int*>(timeoutMs))
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter() % 1500));
    return 1;
}

// Beyond this many texts the statements not in use are let go (texts built at run time).
constexpr int kMaxStatements = 64;

} // namespace

QString sqlErrorText(const QSqlError& e)
{
    return rawErrorText(e);
}

namespace {

// The embedded engine opens any file and makes an empty one a database at its first write, so
// what is no SQLite database is refused before anything is written. Only the file's name is
// looked at here (no open: another connection of this process may hold the file's locks);
// its content is checked through the engine once it is open.
void checkEmbeddedFile(const QString& path, const QString& name)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(faultSentence(EngineFault::Missing, name));
    if (info.isDir())
        throw DbError(faultSentence(EngineFault::Folder, name));
    if (!info.isFile())
        throw DbError(faultSentence(EngineFault::NotADatabase, name));
}

} // namespace

Database::Database() : name_(QStringLiteral("kelvora-db-%1").arg(nextId++)) {}

Database::Database(const QString& connectionText) : Database() { open(connectionText); }

Database::~Database()
{
    close();
}

void Database::open(const QString& connectionText, int loginTimeoutSecs)
{
    close();
    conn_ = ConnectionText(connectionText);
    dialect_ = SqlDialect(conn_.engine());

    if (conn_.engine() == DbEngine::Sqlite) {
        if (conn_.catalog().isEmpty())
            throw DbError(QStringLiteral("Veritabanına bağlanılamadı: veritabanı adı yok"));
        const QString path = QDir::current().absoluteFilePath(conn_.sqliteFileName());
        checkEmbeddedFile(path, conn_.sqliteFileName());
        sqlitePath_ = path;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        // mode=rw: the file must exist; SQLite never creates it from here.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(DefaultBusyTimeoutMs));
        if (!db.open()) {
            const QString why = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw DbError(why);
        }
        try {
            configureSqlite();
        } catch (...) {
            db = QSqlDatabase();
            close();
            throw;
        }
        return;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DbError(QStringLiteral("Veritabanına bağlanılamadı: ODBC sürücüsü yok"));
    }
    db.setDatabaseName(conn_.odbcText());
    if (loginTimeoutSecs <= 0) {
        bool ok = false;
        loginTimeoutSecs = conn_.value(QStringLiteral("Connect Timeout")).toInt(&ok);
        if (!ok || loginTimeoutSecs <= 0)
            loginTimeoutSecs = 10;
    }
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeoutSecs));
    if (!db.open()) {
        // The driver's message names the server, never the password.
        const QSqlError e = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DbError(engineMessage(EngineFault::Unreachable, conn_.dataSource(), rawErrorText(e)));
    }
}

void Database::configureSqlite()
{
    QSqlDatabase db = sql();
    QSqlQuery q(db);
    // Its first read tells a database from any other file, before anything is written to it.
    if (!q.exec(QStringLiteral("PRAGMA page_count"))) {
        const QSqlError e = q.lastError();
        if (classifyEngineError(engine(), e.nativeErrorCode(), rawErrorText(e)) == EngineFault::NotADatabase)
            throw DbError(faultSentence(EngineFault::NotADatabase, location()));
        throw DbError(errorText(e));
    }
    if (!q.next() || q.value(0).toLongLong() <= 0)
        throw DbError(faultSentence(EngineFault::NotADatabase, location()));
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        throw DbError(errorText(q.lastError()));
    wal_ = q.next() && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    q.finish();
    // A committed payment survives a power loss only when each commit reaches the disk.
    if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        throw DbError(errorText(q.lastError()));
    q.finish();
    heldKey_ = EngineFiles::hold(sqlitePath_);
    if (wal_) {
        // The first read maps the -shm and takes its lock; the engine keeps it beside the real
        // file when the database is reached through a link.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            throw DbError(errorText(q.lastError()));
        q.finish();
        const QString real = QFileInfo(sqlitePath_).canonicalFilePath();
        shmLocks_.watch((real.isEmpty() ? sqlitePath_ : real) + QStringLiteral("-shm"));
    }

    sqlite3* handle = sqliteHandle(db);
    sqlite3_busy_handler(handle, &busyWait, &busyTimeoutMs_);
    if (!handle || sqlite3_create_function(handle, "ISNULL", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                       nullptr, &sqlIsNull, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("SQLite işlevi kaydedilemedi: ISNULL"));
    if (sqlite3_create_function(handle, "TRFOLD", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                &sqlTrFold, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("SQLite işlevi kaydedilemedi: TRFOLD"));
}

void Database::close()
{
    statements_.clear();
    if (!heldKey_.isEmpty())
        EngineFiles::release(heldKey_);
    heldKey_.clear();
    shmLocks_.reset();
    wal_ = false;
    sqlite3_finalize(schemaVersion_);
    schemaVersion_ = nullptr;
    schemaSeen_ = -1;
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase Database::sql() const
{
    if (!QSqlDatabase::contains(name_))
        throw DbError(QStringLiteral("Veritabanı bağlantısı yok"));
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen())
        throw DbError(QStringLiteral("Veritabanı bağlantısı yok"));
    return db;
}

void Database::execScript(const QString& script)
{
    QSqlDatabase db = sql();
    if (engine() == DbEngine::Sqlite) {
        // sqlite3_exec runs every statement of the text in turn, triggers included.
        sqlite3* handle = sqliteHandle(db);
        char* err = nullptr;
        const QByteArray utf8 = script.toUtf8();
        const int rc = sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            const QString why = QString::fromUtf8(err ? err : "?");
            sqlite3_free(err);
            throw DbError(engineMessage(classifyEngineError(engine(), QString::number(rc), why), location(), why));
        }
        return;
    }
    QSqlQuery q(db);
    if (!q.exec(script))
        throw DbError(errorText(q.lastError()));
}

void Database::execSqlite(const char* statement)
{
    sqlite3* handle = sqliteHandle(sql());
    const int rc = sqlite3_exec(handle, statement, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(handle));
        throw DbError(engineMessage(classifyEngineError(engine(), QString::number(rc), why), location(), why));
    }
}

void Database::beginTransaction()
{
    if (engine() == DbEngine::Sqlite) {
        checkLocksHeld();
        // The statement cache's schema check reads; done first, it stays out of the transaction.
        forgetStatementsIfSchemaChanged();
        execSqlite("BEGIN IMMEDIATE");
        return;
    }
    QSqlDatabase db = sql();
    if (!db.transaction())
        throw DbError(errorText(db.lastError()));
}

void Database::commit()
{
    if (engine() == DbEngine::Sqlite) {
        execSqlite("COMMIT");
        return;
    }
    QSqlDatabase db = sql();
    if (!db.commit())
        throw DbError(errorText(db.lastError()));
}

void Database::rollback()
{
    if (engine() == DbEngine::Sqlite) {
        execSqlite("ROLLBACK");
        return;
    }
    QSqlDatabase db = sql();
    if (!db.rollback())
        throw DbError(errorText(db.lastError()));
}

// Something in the process opened and closed the file outside the engine: the locks are gone,
// and another terminal closing may remove the WAL this connection writes into. Writing on would
// save what no other terminal ever sees. Where the kernel cannot tell, the write goes through.
void Database::checkLocksHeld() const
{
    if (!wal_ || shmLocks_.verdict() != HeldLocks::Verdict::Lost)
        return;
    throw DbError(QStringLiteral("%1 veritabanı dosyasının kilidi kayboldu; kayıt yapılmadı, çünkü "
                                 "diğer terminaller onu göremezdi. Programı kapatıp yeniden açın.")
                      .arg(location()));
}

void Database::setBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
}

QString Database::location() const
{
    return engine() == DbEngine::Sqlite ? conn_.sqliteFileName() : conn_.dataSource();
}

QString Database::errorText(const QSqlError& e) const
{
    return engineMessage(engine(), e, location());
}

// The embedded driver sizes a statement's row buffer when it prepares it; should the engine
// re-prepare it after a table change, more columns come back than that buffer holds. So kept
// statements go whenever the schema changed, on this connection or another.
void Database::forgetStatementsIfSchemaChanged()
{
    if (engine() != DbEngine::Sqlite)
        return;
    sqlite3* handle = sqliteHandle(sql());
    if (!schemaVersion_
        && sqlite3_prepare_v2(handle, "PRAGMA schema_version", -1, &schemaVersion_, nullptr) != SQLITE_OK)
        schemaVersion_ = nullptr;
    int version = -1;
    if (schemaVersion_ && sqlite3_step(schemaVersion_) == SQLITE_ROW)
        version = sqlite3_column_int(schemaVersion_, 0);
    if (schemaVersion_)
        sqlite3_reset(schemaVersion_);
    if (version < 0 || version != schemaSeen_) {
        statements_.clear();
        // Reading the version does not reload the connection's own copy of the schema, so a
        // statement prepared now would still be compiled against the old one and re-prepared
        // by the engine at its first step, with more columns than the driver made room for.
        // Reading a table makes the engine notice the change and reload.
        if (schemaSeen_ >= 0)
            sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    schemaSeen_ = version;
}

Statement::Statement(Database& db, const QString& sql) : db_(db), sql_(sql)
{
    db.forgetStatementsIfSchemaChanged();
    auto& kept = db.statements_;
    const auto it = kept.constFind(sql);
    if (it != kept.constEnd() && it->use_count() == 1) {
        q_ = *it;
        return;
    }
    auto q = std::make_shared<QSqlQuery>(db.sql());
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        throw DbError(db.errorText(q->lastError()));
    q_ = q;
    if (it != kept.constEnd())
        return; // the kept one is busy: this one is used once
    if (kept.size() >= kMaxStatements)
        kept.removeIf([](const auto& e) { return e.value().use_count() == 1; });
    kept.insert(sql, std::move(q));
}

Statement::~Statement()
{
    q_->finish();
    // A statement that failed may be broken (a table changed under it): prepare it afresh.
    if (failed_ && db_.statements_.value(sql_) == q_)
        db_.statements_.remove(sql_);
}

void Statement::exec(const QList<QVariant>& values)
{
    // A write of its own (a transaction checked its start already).
    if (db_.wal_) {
        sqlite3* handle = sqliteHandle(db_.sql());
        const QVariant h = q_->result()->handle();
        auto* stmt = h.isValid() ? *static_cast<sqlite3_stmt* const*>(h.constData()) : nullptr;
        if (stmt && !sqlite3_stmt_readonly(stmt) && sqlite3_get_autocommit(handle))
            db_.checkLocksHeld();
    }
    for (int i = 0; i < values.size(); ++i)
        q_->bindValue(i, db::toBindValue(values[i]));
    if (!q_->exec()) {
        failed_ = true;
        throw DbError(db_.errorText(q_->lastError()));
    }
}

Transaction::Transaction(Database& db) : db_(db) { db_.beginTransaction(); }

Transaction::~Transaction()
{
    if (!done_) {
        try {
            db_.rollback();
        } catch (const DbError&) {
            // the connection is gone; nothing was committed
        }
    }
}

void Transaction::commit()
{
    db_.commit();
    done_ = true;
}

} // namespace platform
