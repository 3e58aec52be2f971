// What the user reads when the database file or the engine fails: a plain Turkish sentence that
// names the file and what to do, the engine's text after it.
#include "support/ModalDriver.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/Login.h"
#include "platform/db/EngineMessage.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"
#include "platform/ui/ErrorGuard.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Shared by the empty-file and text-file cases below, which both expect this sentence, so the
// message must not depend on which foreign bytes the file holds.
const QString kNotADatabase = QStringLiteral(
    "DM_X.db bir veritabanı dosyası değil (boş ya da başka türden bir dosya). Doğru dosyayı ya da yedeğini yerine koyun.");

// Creates or truncates the file and writes the bytes. ASSERT_TRUE in a void helper returns only
// from this helper, so a failed open skips the write while the calling case goes on and fails on
// its expected message.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A database file in a given state: the message the start-up shows when it connects.
TEST(EngineMessages, ConnectingNamesTheFileAndWhatToDo)
{
    // Each case has a trace label, a step that puts the directory into one state before the
    // connection, and the exact text the DbError must carry. The missing-file case has an empty
    // step, so DM_X.db is simply absent.
    struct Case {
        const char* name;
        std::function<void(const QString& dir)> prepare;
        QString shown;
    } cases[] = {
        {"missing file", [](const QString&) {},
         QStringLiteral("Veritabanı dosyası bulunamadı: DM_X.db. Dunmar.INI içindeki Sunucu ve Firma ayarlarını denetleyin.")},
        {"a folder of that name", [](const QString& dir) { QDir(dir).mkdir(QStringLiteral("DM_X.db")); },
         QStringLiteral("DM_X.db bir klasör, veritabanı dosyası değil. Klasörü kaldırın ya da Dunmar.INI içindeki Firma ayarını düzeltin.")},
        {"empty file", [](const QString& dir) { writeFile(dir + QStringLiteral("/DM_X.db"), {}); }, kNotADatabase},
        {"text file", [](const QString& dir) { writeFile(dir + QStringLiteral("/DM_X.db"), "Masa listesi\n"); }, kNotADatabase},
        {"damaged database",
         [](const QString& dir) {
             // The damaged file starts from the test database's own file, so its first 100 bytes
             // are a real header. The expected text is then the malformed-image sentence with the
             // engine's text in parentheses, not the not-a-database one.
             QFile good(dir + QStringLiteral("/DM_TEST.db"));
             ASSERT_TRUE(good.open(QIODevice::ReadOnly));
             QByteArray bytes = good.read(100); // the header, then nothing but junk
             // 64 * 1024 = 65536 'Z' bytes follow the header, so the engine finds no valid page
             // after it.
             bytes += QByteArray(64 * 1024, 'Z');
             writeFile(dir + QStringLiteral("/DM_X.db"), bytes);
         },
         QStringLiteral("DM_X.db veritabanı dosyası bozuk. Dosyanın yedeğini yerine koyun.\n(database disk image is malformed)")},
    };
    // A new TestDb is built for every case, and each prepare step works only in that object's
    // dir().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDb t;
        c.prepare(t.dir());
        // Snapshot of DM_X.db taken before connecting. When the file cannot be opened as a file,
        // as in the missing and folder cases, the snapshot is an empty array.
        const QByteArray before = [&] {
            QFile f(t.dir() + QStringLiteral("/DM_X.db"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The connection text is built the way the start-up builds it. The last argument, X, is
        // the part that appears as DM_X.db in every expected message.
        const QString text = TMenu1::buildConnectionText(QStringLiteral("SQL Server Yetkilendirmesi"), QStringLiteral("."),
                                                         QStringLiteral("sa"), QStringLiteral("vqz"), QStringLiteral("X"));
        QString shown;
        platform::Database db;
        // Both steps share one try, because a failure may surface at open or only at the first
        // query. Whichever throws first sets shown. If neither throws, shown stays empty and the
        // EXPECT below fails.
        try {
            db.open(text);
            platform::Query(db, QStringLiteral("SELECT * FROM MasaTanim")).open();
        } catch (const platform::DbError& e) {
            shown = e.message();
        }
        EXPECT_EQ(shown, c.shown);
        // The connection is closed before the file is read back, so nothing the engine still holds
        // can differ from what is on disk.
        db.close();
        // The file is left as it was: an empty one is never made a database.
        QFile after(t.dir() + QStringLiteral("/DM_X.db"));
        // The byte comparison is skipped when the path cannot be opened as a file, as with a
        // missing file or a folder. Every other case must leave the bytes exactly as snapshotted.
        if (after.open(QIODevice::ReadOnly))
            EXPECT_EQ(after.readAll(), before);
    }
}

// The start-up shows it, and names the settings file whose defaults it used.
TEST(EngineMessages, MissingSettingsFileIsNamedWhenItsDefaultsFail)
{
    test::TestTerminal term;
    // Without the settings file the start-up falls back to built-in server and company settings.
    // These point at DM_ADMIN.db, which the terminal's directory does not hold, so the connection
    // fails.
    QFile::remove(term.dir() + QStringLiteral("/Dunmar.INI"));
    QStringList shown;
    // setErrorSink returns the sink it replaces. That sink is put back right after startUp, so
    // later tests report errors as before.
    const auto sink = platform::setErrorSink([&](const QString& m) { shown << m; });
    // The login form is answered with Ok as soon as it shows modally, so startUp is not left
    // waiting for input.
    auto login = testsupport::onModal<TLogin1>([](TLogin1& f) { f.setModalResult(platform::ModalResult::Ok); });
    term.startUp();
    platform::setErrorSink(sink);
    // Exactly one entry is expected: the connection sentence and the note about the defaults,
    // joined by a newline into a single message rather than two boxes.
    EXPECT_EQ(shown, QStringList{QStringLiteral(
        "Veritabanı dosyası bulunamadı: DM_ADMIN.db. Dunmar.INI içindeki Sunucu ve Firma ayarlarını denetleyin.\n"
        "Dunmar.INI bulunamadı; varsayılan sunucu ayarları kullanıldı (Sunucu: .\\SQLEXPRESS, Firma: ADMIN).")});
}

// The engine's failures by code and text, as either engine reports them.
TEST(EngineMessages, EngineFailuresReadAsPlainSentences)
{
    using platform::DbEngine;
    // One sentence serves both locked-database codes below. The engine's own text is kept in
    // parentheses on the second line.
    const QString busy = QStringLiteral(
        "Veritabanı meşgul: DM_A.db başka bir terminalin ya da programın işlemi sürdüğü için yazılamadı. "
        "Birkaç saniye sonra yeniden deneyin.\n(database is locked)");
    // Code 1 appears twice with different texts. "integer overflow" gets a sentence and "no such
    // table" does not, so the native code alone cannot pick the message. The last row of each
    // engine shows that an unmatched failure comes back as the engine's bare text, with no
    // parenthesised copy.
    struct Case {
        DbEngine engine;
        const char* code;
        const char* text;
        QString shown;
    } cases[] = {
        {DbEngine::Sqlite, "5", "database is locked", busy},
        {DbEngine::Sqlite, "517", "database is locked", busy}, // SQLITE_BUSY_SNAPSHOT
        {DbEngine::Sqlite, "26", "file is not a database",
         QStringLiteral("DM_A.db bir veritabanı dosyası değil (boş ya da başka türden bir dosya). "
                        "Doğru dosyayı ya da yedeğini yerine koyun.\n(file is not a database)")},
        {DbEngine::Sqlite, "14", "unable to open database file",
         QStringLiteral("DM_A.db açılamadı. Dosyanın ve bulunduğu klasörün okuma ve yazma izinlerini denetleyin.\n"
                        "(unable to open database file)")},
        {DbEngine::Sqlite, "10", "disk I/O error",
         QStringLiteral("DM_A.db okunurken ya da yazılırken disk hatası oluştu; disk dolu olabilir. "
                        "Diskte yer açın, diski denetleyip yeniden deneyin.\n(disk I/O error)")},
        {DbEngine::Sqlite, "13", "database or disk is full",
         QStringLiteral("DM_A.db yazılamadı: disk dolu. Diskte yer açıp yeniden deneyin.\n(database or disk is full)")},
        {DbEngine::Sqlite, "8", "attempt to write a readonly database",
         QStringLiteral("DM_A.db salt okunur olduğu için yazılamadı. Dosyanın yazma iznini denetleyin.\n"
                        "(attempt to write a readonly database)")},
        {DbEngine::Sqlite, "1", "integer overflow",
         QStringLiteral("Sayı taşması: DM_A.db içindeki bir değer çok büyük. Hatalı kaydı düzeltin.\n(integer overflow)")},
        {DbEngine::Sqlite, "1", "no such table: Masa", QStringLiteral("no such table: Masa")},
        {DbEngine::Sqlite, "2067", "UNIQUE constraint failed: T.Id", QStringLiteral("UNIQUE constraint failed: T.Id")},
        {DbEngine::SqlServer, "8115", "Arithmetic overflow error converting expression to data type int.",
         QStringLiteral("Sayı taşması: DM_A.db içindeki bir değer çok büyük. Hatalı kaydı düzeltin.\n"
                        "(Arithmetic overflow error converting expression to data type int.)")},
        {DbEngine::SqlServer, "207", "Invalid column name 'X'.", QStringLiteral("Invalid column name 'X'.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Only the database text, the statement-error type and the native code are filled in, so
        // engineMessage must decide from these alone. The file name it puts in the sentence comes
        // from its third argument.
        const QSqlError e(QString(), QString::fromUtf8(c.text), QSqlError::StatementError, QString::fromLatin1(c.code));
        EXPECT_EQ(platform::engineMessage(c.engine, e, QStringLiteral("DM_A.db")), c.shown);
    }
}

// The same sentences come from the engine itself: a full disk and a sum beyond its range.
TEST(EngineMessages, RealEngineFailures)
{
    // 9223372036854775807 is the largest signed 64-bit integer. SUM over it and 1 cannot fit, so
    // the engine raises integer overflow instead of returning a value.
    test::TestDb t(QStringLiteral("CREATE TABLE T (N INTEGER, B BLOB);"
                                  "INSERT INTO T (N) VALUES (9223372036854775807), (1);"),
                   test::TestDb::Schema::None);
    QString overflow;
    try {
        platform::Query q(t.db(), QStringLiteral("SELECT SUM(N) FROM T"));
        q.open();
    } catch (const platform::DbError& e) {
        overflow = e.message();
    }
    // Only the start is compared, because the engine's own text follows the sentence.
    EXPECT_TRUE(overflow.startsWith(QStringLiteral("Sayı taşması: DM_TEST.db içindeki"))) << overflow.toStdString();

    QString full;
    try {
        // The file may not grow: as a full disk, for the engine.
        platform::Query(t.db(), QStringLiteral("PRAGMA max_page_count=4")).open();
        // The 100000-byte blob needs more pages than the cap set just above allows, so the insert
        // fails the way it would on a full disk.
        platform::Query q(t.db(), QStringLiteral("INSERT INTO T (B) VALUES (zeroblob(100000))"));
        q.execSql();
    } catch (const platform::DbError& e) {
        full = e.message();
    }
    EXPECT_TRUE(full.startsWith(QStringLiteral("DM_TEST.db yazılamadı: disk dolu."))) << full.toStdString();
}

} // namespace
