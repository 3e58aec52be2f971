/*
 * Parses provider-style connection texts and opens databases from them. A data source that names
 * this machine ("." or "(local)", with or without an instance) selects the embedded engine, with a
 * file named after Initial Catalog plus ".db" in the working folder. Any other data source becomes
 * an ODBC text for FreeTDS, whose masked form never shows the password. The Database tests cover a
 * missing file, WAL mode, an unreachable server, an optional real SQL Server and a query built
 * before the connection opens.
 */
#include "support/TestDb.h"
#include "platform/db/ConnectionText.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::ConnectionText;
using platform::DbEngine;

namespace {

// The two texts the start-up builds, for a server and a password.
QString sqlAuth(const QString& server, const QString& pwd = QStringLiteral("vqz"))
{
    // %1 is the data source and %2 the password; the trailing space after the last ";" is part of
    // the text as built.
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Connect Timeout=10;"
                          "Initial Catalog=DM_01;Data Source=%1;User ID=sa;Password=%2; ")
        .arg(server, pwd);
}

QString windowsAuth(const QString& server)
{
    // Integrated security still carries a user and a password, and these show up in the ODBC text.
    return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                          "Connect Timeout=10;Initial Catalog=DM_01;Data Source=%1;User ID=KAFE\\ali;"
                          "Password=gizli; ")
        .arg(server);
}

struct MapCase {
    const char* name;
    QString text;
    DbEngine engine;
    // For the embedded engine, expected is the file name; for SQL Server it is the masked ODBC
    // text.
    QString expected; // file name for SQLite, ODBC text (password masked) for SQL Server
};

} // namespace

TEST(ConnectionText, MapsDataSourceToEngineAndOdbcText)
{
    // The password is always shown as *** in the masked text.
    const QString tail = QStringLiteral(";Database=DM_01;UID=sa;PWD=***;TDS_Version=7.4;ClientCharset=UTF-8");
    const QString winTail = QStringLiteral(";Database=DM_01;UID=KAFE\\ali;PWD=***;TDS_Version=7.4;ClientCharset=UTF-8");
    // With a bare host the port defaults to 1433, "host,port" splits at the comma, "host\instance"
    // gets no port, and "localhost" counts as a remote server rather than this machine.
    const MapCase cases[] = {
        {"default server", sqlAuth(QStringLiteral(".\\SQLEXPRESS")), DbEngine::Sqlite, QStringLiteral("DM_01.db")},
        {"dot", sqlAuth(QStringLiteral(".")), DbEngine::Sqlite, QStringLiteral("DM_01.db")},
        {"(local)", sqlAuth(QStringLiteral("(local)")), DbEngine::Sqlite, QStringLiteral("DM_01.db")},
        {"(LOCAL)\\named", sqlAuth(QStringLiteral("(LOCAL)\\KASA")), DbEngine::Sqlite, QStringLiteral("DM_01.db")},
        {"windows auth, default server", windowsAuth(QStringLiteral(".\\SQLEXPRESS")), DbEngine::Sqlite,
            QStringLiteral("DM_01.db")},
        {"remote host", sqlAuth(QStringLiteral("sunucu")), DbEngine::SqlServer,
            QStringLiteral("Driver=FreeTDS;Server=sunucu;Port=1433") + tail},
        {"host\\instance", sqlAuth(QStringLiteral("sunucu\\SQLEXPRESS")), DbEngine::SqlServer,
            QStringLiteral("Driver=FreeTDS;Server=sunucu\\SQLEXPRESS") + tail},
        {"host,port", sqlAuth(QStringLiteral("10.0.0.5,1500")), DbEngine::SqlServer,
            QStringLiteral("Driver=FreeTDS;Server=10.0.0.5;Port=1500") + tail},
        {"windows auth, remote", windowsAuth(QStringLiteral("sunucu\\DUNMAR")), DbEngine::SqlServer,
            QStringLiteral("Driver=FreeTDS;Server=sunucu\\DUNMAR") + winTail},
        {"localhost is a server", sqlAuth(QStringLiteral("localhost")), DbEngine::SqlServer,
            QStringLiteral("Driver=FreeTDS;Server=localhost;Port=1433") + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionText t(c.text);
        EXPECT_EQ(t.engine(), c.engine);
        if (c.engine == DbEngine::Sqlite)
            EXPECT_EQ(t.sqliteFileName(), c.expected);
        else
            EXPECT_EQ(t.odbcTextMasked(), c.expected);
        // This holds for both engines, with the passwords "vqz" and "gizli".
        EXPECT_FALSE(t.odbcTextMasked().contains(t.password()));
    }
}

TEST(ConnectionText, KeysAreCaseInsensitiveAndValuesKeepTheirText)
{
    // Keys match whatever their case. The space after "PASSWORD=" is not part of the value, and
    // "b=c " is an unknown key.
    const ConnectionText t(QStringLiteral("provider=SQLOLEDB.1;PASSWORD= a;b=c ;initial catalog=DM_ADMIN;"
                                          "data source=SRV;user id=sa"));
    EXPECT_EQ(t.catalog(), QStringLiteral("DM_ADMIN"));
    EXPECT_EQ(t.dataSource(), QStringLiteral("SRV"));
    EXPECT_EQ(t.user(), QStringLiteral("sa"));
    // An unquoted ";" ends the value, as the provider reads it.
    EXPECT_EQ(t.password(), QStringLiteral("a"));

    const ConnectionText q(QStringLiteral("Password=\"p;w}\";Initial Catalog=DM_1;Data Source=h;User ID=u"));
    EXPECT_EQ(q.password(), QStringLiteral("p;w}"));
    // In the ODBC text the value is wrapped in braces and each "}" inside it is doubled: p;w}
    // becomes {p;w}}}.
    EXPECT_TRUE(q.odbcText().contains(QStringLiteral("PWD={p;w}}}")));
    EXPECT_FALSE(q.odbcTextMasked().contains(QStringLiteral("p;w")));
}

TEST(Database, MissingEmbeddedFileFailsAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    // The working folder is switched to an empty temporary one because the embedded file is looked
    // up relative to it; it is restored at the end.
    QDir::setCurrent(dir.path());
    platform::Database db;
    EXPECT_THROW(db.open(sqlAuth(QStringLiteral(".\\SQLEXPRESS"))), platform::DbError);
    EXPECT_FALSE(db.isOpen());
    // The engine would otherwise create an empty database at the missing path, so the test checks
    // that the folder stays empty.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("DM_01.db"))));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QDir::setCurrent(old);
}

TEST(Database, OpensEmbeddedFileInWal)
{
    test::TestDb t(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Ad TEXT);"), test::TestDb::Schema::None);
    EXPECT_EQ(t.db().engine(), DbEngine::Sqlite);
    EXPECT_TRUE(t.db().isOpen());
    platform::Query q(t.db(), QStringLiteral("PRAGMA journal_mode"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("wal"));
}

TEST(Database, UnreachableServerFailsWithoutShowingThePassword)
{
    platform::Database db;
    try {
        // Nothing listens on port 1 of the loopback address, so the open fails. The error's
        // message must not contain the password that was passed.
        db.open(sqlAuth(QStringLiteral("127.0.0.1,1"), QStringLiteral("GizliParola42")));
        FAIL() << "connected to a closed port";
    } catch (const platform::DbError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("GizliParola42"))) << e.what();
    }
    EXPECT_FALSE(db.isOpen());
}

// Runs against a real SQL Server only when KELVORA_TEST_MSSQL holds its connection text.
TEST(Database, SqlServerIdentityAndParameters)
{
    const QString text = qEnvironmentVariable("KELVORA_TEST_MSSQL");
    // Without the variable the test is skipped, not failed.
    if (text.isEmpty())
        GTEST_SKIP() << "KELVORA_TEST_MSSQL not set";
    platform::Database db(text);
    ASSERT_EQ(db.engine(), DbEngine::SqlServer);
    // A #-prefixed table is temporary and belongs to this session, so nothing is left on the
    // server.
    platform::Query q(db, QStringLiteral("CREATE TABLE #k (Id int IDENTITY(1,1) PRIMARY KEY, Ad nvarchar(50))"));
    q.execSql();
    q.setSql(QStringLiteral("INSERT INTO #k (Ad) VALUES (:pAd)"));
    // The parameter is written ":pAd" in the SQL but set as "PAD", so parameter names must match
    // regardless of case.
    q.setParam(QStringLiteral("PAD"), QStringLiteral("Çığ köfte İşkembe"));
    // IDENTITY(1,1) gives the first row the id 1.
    EXPECT_EQ(q.execInsertReturningId().toLongLong(), 1);
    // The statement is built from the dialect's top, noLock and limit pieces, so it reads the same
    // row whichever of them render as empty text.
    q.setSql(QStringLiteral("SELECT ") + db.dialect().top(1) + QStringLiteral("Ad FROM #k") + db.dialect().noLock()
        + QStringLiteral(" WHERE ISNULL(Id,0)=:p") + db.dialect().limit(1));
    q.setParam(QStringLiteral("p"), 1);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Ad")).asString(), QStringLiteral("Çığ köfte İşkembe"));
}

// Windows set their texts at creation, before the start-up connects.
TEST(Database, QueryMadeBeforeConnectingRunsAfterwards)
{
    test::TestDb t(QStringLiteral("CREATE TABLE T (A INTEGER);"), test::TestDb::Schema::None);
    platform::Database later;
    // The query is bound to a Database that is not open yet.
    platform::Query q(later, QStringLiteral("SELECT ISNULL(NULL, :p) AS A"));
    q.setParam(QStringLiteral("p"), 7);
    // Opening before the connection throws a DbError, and the query stays usable afterwards.
    EXPECT_THROW(q.open(), platform::DbError);
    later.open(t.connectionText());
    q.open();
    // The same Query object, with its SQL and parameter kept, runs once the Database is open;
    // ISNULL(NULL, :p) yields 7 on the embedded engine.
    EXPECT_EQ(q.fieldByName(QStringLiteral("A")).asInteger(), 7);
}
