// The embedded file's POSIX locks go when any descriptor of the file in this process closes.
// Then another terminal closing its connection removes the WAL, and what this one saves after
// is seen by no one. Nothing in the process may open the file outside the engine.
#include "support/TestDb.h"
#include "platform/db/ConnectionProbe.h"
#include "platform/db/Query.h"
#include "platform/os/EngineFiles.h"
#include "platform/os/HeldLocks.h"
#include "platform/report/Design.h"
#include "platform/report/PreparedFile.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

using platform::Query;

namespace {

// Locks this process holds on a file, as /proc/locks lists them.
int locksHeld(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    const QByteArray key = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(qulonglong(st.st_ino));
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> w = line.simplified().split(' ');
        if (w.size() >= 6 && w[4] == QByteArray::number(qint64(::getpid())) && w[5] == key)
            ++n;
    }
    return n;
}

// How many locks the engine keeps varies with what it is doing; that it keeps some on both
// files is what tells another terminal that this one is still there.
struct Locks {
    int file, shm;
    bool held() const { return file > 0 && shm > 0; }
};

Locks locksOf(const test::TestDb& t)
{
    const QString p = t.dir() + u'/' + t.fileName();
    return {locksHeld(p), locksHeld(p + QStringLiteral("-shm"))};
}

// Another terminal (another process) that opens the file, reads and closes: the last one out
// removes the WAL when it can take the file's lock.
QString otherTerminal(const QString& dir, const QString& file, const QString& sql)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("sqlite3"), {file, sql});
    if (!p.waitForFinished(10000))
        return QStringLiteral("sqlite3 did not end");
    return (QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())).trimmed();
}

QString otherTerminal(const test::TestDb& t, const QString& sql)
{
    return otherTerminal(t.dir(), t.fileName(), sql);
}

void saveRow(platform::Database& db, const QString& name)
{
    Query q(db, QStringLiteral("INSERT INTO SalonTan (SalonAdi) VALUES (:p)"));
    q.setParam(QStringLiteral("p"), name);
    q.execSql();
}

// Runs fn while a watcher drives the file dialog that fn opens: it lets the dialog show the
// folder (until the locks go, or long enough for the dialog to look at every file), then
// either cancels it or picks `pick`.
template <class Fn>
void withDialog(const test::TestDb& t, const QString& pick, Fn fn, QString* message = nullptr)
{
    QElapsedTimer shown;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (message)
                *message = box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click(); // replace the file? yes
            else
                box->accept();
            return;
        }
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (!shown.isValid())
            shown.start();
        if (shown.elapsed() < 1500 && locksOf(t).held())
            return;
        if (pick.isEmpty()) {
            d->reject();
        } else {
            // Typed into the name box, as a user does.
            if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(pick);
            // Outside this tick: a box the dialog asks (replace the file?) runs its own loop,
            // and a timer does not fire again inside its own handler.
            QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->accept(); });
        }
    });
    watcher.start();
    fn();
    watcher.stop();
}

struct PickerCase {
    const char* road;
    platform::FilePicker picker;
};

} // namespace

TEST(EngineLocks, PickersInTheWorkingFolderKeepThem)
{
    const PickerCase cases[] = {
        {"design choice", {QStringLiteral("Dizayn Seç"), QStringLiteral("Dizayn (*.frf);;Tümü (*)"), {}, {}, false}},
        {"table picture", {QStringLiteral("Resim"), QStringLiteral("Resimler (*.bmp *.jpg);;Tümü (*)"), {}, {}, false}},
        {"saved report", {QStringLiteral("Aç"), QStringLiteral("Rapor (*.rpr)"), {}, {}, false}},
        {"export", {QStringLiteral("Kaydet"), QStringLiteral("CSV (*.csv);;Tümü (*)"), {}, {}, true}},
        {"designer save", {QStringLiteral("Farklı Kaydet"), QStringLiteral("Dizayn (*.frf)"), {}, {}, true}},
    };
    platform::QtDialogs real;
    platform::Dialogs* previous = platform::Dialogs::setInstance(&real);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        test::TestDb t;
        saveRow(t.db(), QStringLiteral("Önce"));
        ASSERT_TRUE(locksOf(t).held());
        QFile(t.dir() + QStringLiteral("/Adisyon.frf")).open(QIODevice::WriteOnly);

        platform::FilePicker picker = c.picker;
        picker.initialDir = t.dir();
        bool picked = true;
        withDialog(t, {}, [&] { picked = platform::Dialogs::instance().pickFile(picker); });
        EXPECT_FALSE(picked);
        EXPECT_TRUE(locksOf(t).held());

        otherTerminal(t, QStringLiteral("SELECT count(*) FROM SalonTan;"));
        saveRow(t.db(), QStringLiteral("Sonra"));
        EXPECT_EQ(otherTerminal(t, QStringLiteral("SELECT count(*) FROM SalonTan WHERE SalonAdi='Sonra';")),
            QStringLiteral("1"));
    }
    platform::Dialogs::setInstance(previous);
}

// Chosen in a picker, or named by a setting or a row, the database file is never read as a
// design, a saved report or a picture.
TEST(EngineLocks, TheDatabaseFileIsNoOtherFile)
{
    test::TestDb t;
    const QString dbPath = t.dir() + u'/' + t.fileName();
    ASSERT_TRUE(locksOf(t).held());

    platform::QtDialogs real;
    platform::Dialogs* previous = platform::Dialogs::setInstance(&real);
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        platform::FilePicker picker{QStringLiteral("Aç"), QStringLiteral("Tümü (*)"), t.dir(), {}, save};
        QString said;
        bool picked = true;
        withDialog(t, t.fileName(), [&] { picked = platform::Dialogs::instance().pickFile(picker); }, &said);
        EXPECT_FALSE(picked);
        EXPECT_TRUE(said.contains(t.fileName())) << said.toStdString();
        EXPECT_TRUE(picker.fileName.isEmpty());
    }
    platform::Dialogs::setInstance(previous);

    for (const QString& path : {dbPath, dbPath + QStringLiteral("-wal"), dbPath + QStringLiteral("-shm")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(platform::report::readDesignFile(path).ok);
        EXPECT_FALSE(platform::report::readPagesFile(path).ok);
    }
    EXPECT_TRUE(locksOf(t).held());
}

// The connection probe opens its own connection while the terminal's is open.
TEST(EngineLocks, AProbeBesideTheOpenConnectionKeepsThem)
{
    test::TestDb t;
    saveRow(t.db(), QStringLiteral("Önce"));
    ASSERT_TRUE(locksOf(t).held());
    platform::ConnectionProbe probe;
    bool ok = false;
    QObject::connect(&probe, &platform::ConnectionProbe::finished, [&](bool r, const QString&) { ok = r; });
    probe.run(t.connectionText());
    EXPECT_TRUE(ok);
    { platform::Database second(t.connectionText()); }
    EXPECT_TRUE(locksOf(t).held());

    otherTerminal(t, QStringLiteral("SELECT 1;"));
    saveRow(t.db(), QStringLiteral("Sonra"));
    EXPECT_EQ(otherTerminal(t, QStringLiteral("SELECT count(*) FROM SalonTan WHERE SalonAdi='Sonra';")),
        QStringLiteral("1"));
}

// Should the locks go all the same, a write is refused with a plain message, never reported
// as saved: a single statement and a transaction alike.
TEST(EngineLocks, AWriteAfterTheLocksWentIsRefused)
{
    test::TestDb t;
    saveRow(t.db(), QStringLiteral("Önce"));
    const int fd = ::open(QFile::encodeName(t.fileName() + QStringLiteral("-shm")).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(locksOf(t).shm, 0);

    try {
        saveRow(t.db(), QStringLiteral("Kayıp"));
        ADD_FAILURE() << "a write without the locks went through";
    } catch (const platform::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("kilidi kayboldu"))) << e.message().toStdString();
    }
    EXPECT_THROW(platform::Transaction tx(t.db()), platform::DbError);
    // Reading still works.
    Query read(t.db(), QStringLiteral("SELECT count(*) FROM SalonTan"));
    read.open();
    EXPECT_EQ(read.field(0).asInteger(), 1);
}

// What is no database is refused without a byte written to it, and without the engine making
// it one.
TEST(EngineLocks, WhatIsNoDatabaseIsRefusedUntouched)
{
    struct Case {
        const char* name;
        QByteArray content; // written as DM_X.db; "<dir>" makes a folder, "<fifo>" a FIFO
        const char* says;
    };
    const Case cases[] = {
        {"empty file", "", "bir veritabanı dosyası değil"},
        {"text", "[MSSQL]\r\nSunucu=.\r\n", "bir veritabanı dosyası değil"},
        {"long garbage", QByteArray(8192, 'x'), "bir veritabanı dosyası değil"},
        {"folder", "<dir>", "klasör"},
        {"fifo", "<fifo>", "bir veritabanı dosyası değil"},
    };
    test::TestDb t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = t.dir() + QStringLiteral("/DM_X.db");
        if (c.content == "<dir>")
            QDir(t.dir()).mkdir(QStringLiteral("DM_X.db"));
        else if (c.content == "<fifo>")
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const QString text = QString(t.connectionText()).replace(QStringLiteral("DM_TEST"), QStringLiteral("DM_X"));
        try {
            platform::Database db(text);
            ADD_FAILURE() << "opened";
        } catch (const platform::DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says), Qt::CaseInsensitive))
                << e.message().toStdString();
        }
        const QFileInfo after(path);
        if (after.isFile()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content);
        }
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        if (after.isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

TEST(EngineLocks, EveryCommitReachesTheDisk)
{
    test::TestDb t;
    Query q(t.db(), QStringLiteral("PRAGMA synchronous"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2); // FULL
}

namespace {

// A database file of its own in `folder`, opened as the terminal opens it (relative to the
// working folder), the working folder being `folder` meanwhile.
class FolderDb {
public:
    FolderDb(const QString& folder, const QString& file = QStringLiteral("DM_FS.db"))
        : folder_(folder), file_(file), oldCwd_(QDir::currentPath())
    {
        if (!QFileInfo::exists(folder + u'/' + file)) {
            QFile schema(test::TestDb::schemaPath());
            schema.open(QIODevice::ReadOnly);
            test::createDatabaseFile(folder + u'/' + file, QString::fromUtf8(schema.readAll()));
        }
        QDir::setCurrent(folder);
        db_ = std::make_unique<platform::Database>(
            QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=%1;Data Source=.\\SQLEXPRESS;User ID=sa;")
                .arg(QFileInfo(file).completeBaseName()));
    }
    ~FolderDb()
    {
        db_.reset();
        QDir::setCurrent(oldCwd_);
    }
    platform::Database& db() { return *db_; }
    QString other(const QString& sql) const { return otherTerminal(folder_, file_, sql); }
    void movedTo(const QString& folder) { folder_ = folder; }

private:
    QString folder_, file_, oldCwd_;
    std::unique_ptr<platform::Database> db_;
};

// Saves, seen by another terminal; then the locks dropped from inside the process (the -shm,
// wherever the engine keeps it, opened and closed), after which a save is refused.
void savesAndIsGuarded(FolderDb& f, const QString& shmPath)
{
    saveRow(f.db(), QStringLiteral("Önce"));
    EXPECT_EQ(f.other(QStringLiteral("SELECT count(*) FROM SalonTan WHERE SalonAdi='Önce';")), QStringLiteral("1"));
    {
        platform::Transaction tx(f.db());
        saveRow(f.db(), QStringLiteral("İçinde"));
        tx.commit();
    }
    EXPECT_EQ(f.other(QStringLiteral("SELECT count(*) FROM SalonTan WHERE SalonAdi='İçinde';")), QStringLiteral("1"));

    const int fd = ::open(QFile::encodeName(shmPath).constData(), O_RDONLY);
    ASSERT_GE(fd, 0) << shmPath.toStdString();
    ::close(fd);
    try {
        saveRow(f.db(), QStringLiteral("Kayıp"));
        ADD_FAILURE() << "a write without the locks went through";
    } catch (const platform::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("kilidi kayboldu"))) << e.message().toStdString();
    }
}

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Mounts made for one test, taken down again in reverse order.
class Mounts {
public:
    ~Mounts()
    {
        for (auto it = points_.crbegin(); it != points_.crend(); ++it)
            run(QStringLiteral("umount"), {QStringLiteral("-l"), *it});
    }
    bool mount(const QStringList& args, const QString& point)
    {
        QDir().mkpath(point);
        if (!run(QStringLiteral("mount"), args + QStringList{point}))
            return false;
        points_ << point;
        return true;
    }

private:
    QStringList points_;
};

} // namespace

// The kernel's listing of a descriptor's locks decides; no device or process number in it is
// compared with anything (btrfs gives 00:29 there and 00:2a in stat(), a PID namespace that
// shares /proc another pid than getpid()).
TEST(HeldLocks, TheDecisionComesFromTheDescriptorsOwnListing)
{
    using V = platform::HeldLocks::Verdict;
    const struct {
        const char* what;
        const char* fdinfo;
        V verdict;
    } cases[] = {
        {"btrfs device", "pos:\t0\nflags:\t0102002\nmnt_id:\t41\nino:\t259\n"
                         "lock:\t1: POSIX  ADVISORY  READ 4242 00:29:259 128 128\n", V::Held},
        {"host pid", "pos:\t0\nflags:\t0102002\nmnt_id:\t27\nino:\t77\n"
                     "lock:\t1: POSIX  ADVISORY  READ 981234 fe:00:77 128 128\n"
                     "lock:\t2: POSIX  ADVISORY  WRITE 981234 fe:00:77 120 122\n", V::Held},
        {"no lock left", "pos:\t0\nflags:\t0102002\nmnt_id:\t27\nino:\t77\n", V::Lost},
        {"only waiting", "pos:\t0\nflags:\t0102002\nmnt_id:\t27\nino:\t77\n"
                         "lock:\t1: -> POSIX  ADVISORY  WRITE 4242 fe:00:77 128 128\n", V::Lost},
        {"another kind", "pos:\t0\nflags:\t0102002\nmnt_id:\t27\nino:\t77\n"
                         "lock:\t1: FLOCK  ADVISORY  WRITE 4242 fe:00:77 0 EOF\n", V::Lost},
        {"nothing read", "", V::Unknown},
        {"not a listing", "Permission denied\n", V::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::HeldLocks::fromFdinfo(c.fdinfo), c.verdict) << c.what;
}

TEST(EngineLocks, SavesInTheWorkingFolderAndStaysGuarded)
{
    QTemporaryDir dir;
    FolderDb f(dir.path());
    savesAndIsGuarded(f, dir.filePath(QStringLiteral("DM_FS.db-shm")));
}

// The engine keeps the -shm beside the real file; the guard and the readers' refusal follow
// the link.
TEST(EngineLocks, ADatabaseReachedThroughALinkSavesAndIsGuarded)
{
    test::TestDb t;
    ASSERT_TRUE(QDir(t.dir()).mkdir(QStringLiteral("data")));
    QFile schema(test::TestDb::schemaPath());
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    test::createDatabaseFile(t.dir() + QStringLiteral("/data/DM_LINK.db"), QString::fromUtf8(schema.readAll()));
    ASSERT_TRUE(QFile::link(QStringLiteral("data/DM_LINK.db"), t.dir() + QStringLiteral("/DM_LINK.db")));

    FolderDb f(t.dir(), QStringLiteral("DM_LINK.db"));
    const QString real = t.dir() + QStringLiteral("/data/DM_LINK.db");
    for (const QString& name : {QStringLiteral("DM_LINK.db"), real, real + QStringLiteral("-shm"), real + QStringLiteral("-wal")})
        EXPECT_TRUE(platform::EngineFiles::isHeld(name)) << name.toStdString();
    savesAndIsGuarded(f, real + QStringLiteral("-shm"));
}

// Renamed under the running terminal, the working folder still holds the open database: saves
// go on, and its files are refused under their new names.
TEST(EngineLocks, AWorkingFolderRenamedMeanwhileKeepsBoth)
{
    QTemporaryDir parent;
    const QString before = parent.filePath(QStringLiteral("once")), after = parent.filePath(QStringLiteral("now"));
    ASSERT_TRUE(QDir().mkpath(before));
    FolderDb f(before);
    saveRow(f.db(), QStringLiteral("Başta"));
    ASSERT_TRUE(QDir().rename(before, after));
    for (const char* name : {"/DM_FS.db", "/DM_FS.db-shm", "/DM_FS.db-wal"})
        EXPECT_TRUE(platform::EngineFiles::isHeld(after + QLatin1String(name))) << name;
    EXPECT_FALSE(platform::report::readDesignFile(after + QStringLiteral("/DM_FS.db")).ok);
    f.movedTo(after);
    savesAndIsGuarded(f, after + QStringLiteral("/DM_FS.db-shm"));
}

// Other processes' locks (a busy machine: 5,000 of them) cost a save nothing.
TEST(EngineLocks, TheCheckCostsTheSameWhateverOthersLock)
{
    constexpr int foreign = 5000;
    QTemporaryDir dir;
    const QByteArray lockFile = QFile::encodeName(dir.filePath(QStringLiteral("others")));
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT, 0600);
        for (int i = 0; i < foreign && fd >= 0; ++i) {
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = 2 * i; // apart, so that each is a lock of its own
            fl.l_len = 1;
            ::fcntl(fd, F_SETLK, &fl);
        }
        ::close(done[1]); // so that the test's close ends the read below
        char c = 'r';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    QFile listing(QStringLiteral("/proc/locks"));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    EXPECT_GE(listing.readAll().count('\n'), foreign);

    test::TestDb t;
    saveRow(t.db(), QStringLiteral("Önce"));
    constexpr int rounds = 300;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i)
        platform::Transaction tx(t.db()); // begun (checked) and rolled back
    const double perCheckUs = double(clock.nsecsElapsed()) / rounds / 1000.0;
    saveRow(t.db(), QStringLiteral("Sonra"));

    ::close(done[1]);
    ::waitpid(child, nullptr, 0);
    ::close(done[0]);
    ::close(ready[0]);
    ::close(ready[1]);
    // Reading the whole listing took 8 to 30 ms a check; the descriptor's own, microseconds (the
    // bound leaves room for a machine busy with other tests).
    EXPECT_LT(perCheckUs, 3000.0) << perCheckUs << " µs a transaction's start";
    std::cout << "[ info ] " << perCheckUs << " us a checked transaction start beside " << foreign
              << " foreign locks\n";
}

// Where the machine allows it (root, the tools), a save on the filesystems a restaurant's
// machine may have: btrfs (its top level and a subvolume), an overlay whose layers are two
// filesystems, tmpfs.
TEST(EngineLocks, SavesOnOtherFilesystemsAndStaysGuarded)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    QTemporaryDir scratch;
    const QString s = scratch.path();
    Mounts mounts;
    struct Case {
        const char* name;
        std::function<QString()> prepare; // the folder to work in, or empty when not possible here
    };
    const Case cases[] = {
        {"btrfs", [&]() -> QString {
             if (!run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("128M"), s + QStringLiteral("/btrfs.img")})
                 || !run(QStringLiteral("mkfs.btrfs"), {QStringLiteral("-q"), s + QStringLiteral("/btrfs.img")})
                 || !mounts.mount({QStringLiteral("-o"), QStringLiteral("loop"), s + QStringLiteral("/btrfs.img")}, s + QStringLiteral("/btrfs")))
                 return {};
             return s + QStringLiteral("/btrfs");
         }},
        {"btrfs subvolume", [&]() -> QString {
             if (!QFileInfo::exists(s + QStringLiteral("/btrfs/DM_FS.db"))
                 || !run(QStringLiteral("btrfs"), {QStringLiteral("subvolume"), QStringLiteral("create"), s + QStringLiteral("/btrfs/sub")}))
                 return {};
             return s + QStringLiteral("/btrfs/sub");
         }},
        {"overlay of two filesystems", [&]() -> QString {
             if (!mounts.mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs")}, s + QStringLiteral("/lower")))
                 return {};
             // The database comes from the read-only layer, as on a kiosk's image.
             QFile schema(test::TestDb::schemaPath());
             schema.open(QIODevice::ReadOnly);
             test::createDatabaseFile(s + QStringLiteral("/lower/DM_FS.db"), QString::fromUtf8(schema.readAll()));
             QDir().mkpath(s + QStringLiteral("/upper"));
             QDir().mkpath(s + QStringLiteral("/work"));
             if (!mounts.mount({QStringLiteral("-t"), QStringLiteral("overlay"), QStringLiteral("overlay"), QStringLiteral("-o"),
                                   QStringLiteral("lowerdir=%1/lower,upperdir=%1/upper,workdir=%1/work").arg(s)},
                     s + QStringLiteral("/merged")))
                 return {};
             return s + QStringLiteral("/merged");
         }},
        {"tmpfs", [&]() -> QString {
             if (!mounts.mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs")}, s + QStringLiteral("/tmpfs")))
                 return {};
             return s + QStringLiteral("/tmpfs");
         }},
    };
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.prepare();
        if (folder.isEmpty()) {
            std::cout << "[ info ] " << c.name << ": not possible on this machine\n";
            continue;
        }
        ++tried;
        FolderDb f(folder);
        savesAndIsGuarded(f, folder + QStringLiteral("/DM_FS.db-shm"));
    }
    if (tried == 0)
        GTEST_SKIP() << "no other filesystem could be mounted here";
}

// In a container that shares the host's /proc, the process is 1 to itself and another number
// in every listing of /proc: the saves of the tests above, run there.
TEST(EngineLocks, SavesInAPidNamespaceSharingTheHostsProc)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        GTEST_SKIP() << "a PID namespace needs root and unshare";
    if (::getpid() == 1)
        GTEST_SKIP() << "already inside one";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("unshare"), {QStringLiteral("--pid"), QStringLiteral("--fork"), QCoreApplication::applicationFilePath(),
                                          QStringLiteral("--gtest_filter=EngineLocks.SavesInTheWorkingFolder*:EngineLocks.ADatabaseReachedThroughALink*")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << out.toStdString();
}
