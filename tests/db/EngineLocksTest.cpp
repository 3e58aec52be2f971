// The embedded file's POSIX locks go when any descriptor of the file in this process closes.
// Then another terminal closing its connection removes the WAL, and what this one saves after
// is seen by no one. Nothing in the process may open the file outside the engine.
#include "support/TestDb.h"
#include "platform/db/ConnectionProbe.h"
#include "platform/db/Query.h"
#include "platform/report/Design.h"
#include "platform/report/PreparedFile.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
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
QString otherTerminal(const test::TestDb& t, const QString& sql)
{
    QProcess p;
    p.setWorkingDirectory(t.dir());
    p.start(QStringLiteral("sqlite3"), {t.fileName(), sql});
    if (!p.waitForFinished(10000))
        return QStringLiteral("sqlite3 did not end");
    return (QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())).trimmed();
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
