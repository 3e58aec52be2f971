// End to end through CUPS: a kitchen ticket printed by the spooler reaches a queue of a cupsd
// that the test starts on its own (private folder, port on 127.0.0.1, a queue that writes its
// jobs to a file). Skipped where no cupsd can be started here.
#include "support/QtPrinters.h"
#include "support/TestDb.h"

#include "kelvora/data/Spooler.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPrinter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Starts a throwaway cupsd from its own temporary folder. On success `started` is true and `port`
// is where it listens. On any failure `why` holds the reason, so callers check `started` before
// using the server.
class PrivateCupsd {
public:
    explicit PrivateCupsd(const QStringList& queues)
    {
        // The sbin folders are searched as well, since cupsd often lives outside an ordinary
        // user's PATH.
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
        if (cupsd.isEmpty()) {
            why = QStringLiteral("no cupsd on this machine (Debian package cups-daemon)");
            return;
        }
        if (!dir.isValid()) {
            why = QStringLiteral("no temporary folder");
            return;
        }
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) {
            why = QStringLiteral("no free port on 127.0.0.1");
            return;
        }
        port = probe.serverPort();
        probe.close();

        const QString root = dir.path();
        // mkpath creates missing parents too, so "bin/backend" also yields "bin".
        for (const char* sub : {"conf", "spool", "tmp", "state", "cache", "log", "out", "bin/backend"})
            QDir(root).mkpath(QLatin1String(sub));
        // A backend of its own that keeps each job as the file <queue>.prn; the scheduler's
        // helpers come from the installed CUPS.
        const QString serverBin = QFileInfo(cupsd).dir().absoluteFilePath(QStringLiteral("../lib/cups"));
        // cupsd.conf's ServerBin is root/bin, so the scheduler looks for its helper programs under
        // bin/daemon; this link lends it the installed ones.
        QFile::link(QDir(serverBin).absoluteFilePath(QStringLiteral("daemon")), root + QStringLiteral("/bin/daemon"));
        // Called without arguments, as during device discovery, the backend exits at once.
        // Otherwise the sixth argument is the job file, or stdin when it is absent. The job is
        // written to a .part file and then renamed, so the .prn file only ever appears complete.
        write(QStringLiteral("bin/backend/keep"),
              QStringLiteral("#!/bin/sh\n[ $# -eq 0 ] && exit 0\ncat \"${6:-/dev/stdin}\" > \"%1/out/$PRINTER.prn.part\" "
                             "&& mv \"%1/out/$PRINTER.prn.part\" \"%1/out/$PRINTER.prn\"\n")
                  .arg(root));
        // In Qt's permission flags 0x7755 gives owner and user read, write and execute, and group
        // and others read and execute, so the scheduler can run the script.
        QFile::setPermissions(root + QStringLiteral("/bin/backend/keep"), QFileDevice::Permissions(0x7755));
        // The scheduler writes the jobs with the rights of its own user.
        QFile::setPermissions(root + QStringLiteral("/out"), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(root + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
        // The root folder must be traversable by the scheduler's user to reach out, tmp and the
        // backend.
        QFile::setPermissions(root, QFileDevice::Permissions(0x7755));

        write(QStringLiteral("conf/cupsd.conf"),
              QStringLiteral("Listen 127.0.0.1:%1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                             "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n")
                  .arg(port));
        write(QStringLiteral("conf/cups-files.conf"),
              QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                             "StateDir %1/state\nCacheDir %1/cache\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nServerBin %1/bin\n")
                  .arg(root));
        // Each queue name becomes one printer. Its URI scheme "keep" selects the backend script
        // above, and $PRINTER holds the queue name, so "Mutfak" writes out/Mutfak.prn.
        QString printers;
        for (const QString& q : queues)
            printers += QStringLiteral("<Printer %1>\nInfo %1\nDeviceURI keep:/%1\nState Idle\nAccepting Yes\n"
                                       "Shared No\n</Printer>\n")
                            .arg(q);
        write(QStringLiteral("conf/printers.conf"), printers);

        process.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground as this QProcess's child, so the destructor can stop
        // it. -c and -s name the two generated configuration files.
        process.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                              QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
        if (!process.waitForStarted(5000)) {
            why = QStringLiteral("cupsd did not start: %1").arg(process.errorString());
            return;
        }
        // Readiness is tested by connecting, once per roughly 300 ms for up to 10 s. The loop
        // stops early if cupsd exits.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (s.waitForConnected(200)) {
                started = true;
                return;
            }
            QThread::msleep(100);
        }
        // When cupsd never answered, its merged console output and error log go into `why` for the
        // skip message.
        QFile log(root + QStringLiteral("/log/error_log"));
        log.open(QIODevice::ReadOnly);
        why = QStringLiteral("cupsd did not answer: %1 %2").arg(QString::fromLocal8Bit(process.readAll()),
                                                                 QString::fromLocal8Bit(log.readAll()));
    }

    // Asks cupsd to stop, waits 5 s, then kills it. This runs before the members are destroyed, so
    // the scheduler is gone before the temporary folder is removed.
    ~PrivateCupsd()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(2000);
        }
    }

    QString log() const
    {
        QFile f(dir.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    // Because of the backend's rename, this file exists only once a whole job has arrived.
    QString output(const QString& queue) const { return dir.path() + QStringLiteral("/out/") + queue + QStringLiteral(".prn"); }

    // Declared first, so the folder exists before the constructor body checks isValid.
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
    bool started = false;
    QString why;

private:
    // A file that cannot be opened is skipped silently; cupsd then fails to start and `why`
    // reports it.
    void write(const QString& name, const QString& text)
    {
        QFile f(dir.path() + u'/' + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
};

// Polls every 200 ms until the file holds any bytes, or `ms` runs out. On timeout the result is
// empty, since `last` is only ever set to an empty read.
QByteArray waitForJob(const QString& file, int ms)
{
    const QDeadlineTimer deadline(ms);
    QByteArray last;
    while (!deadline.hasExpired()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray now = f.readAll();
            // The backend puts the whole job there at once.
            if (!now.isEmpty())
                return now;
            last = now;
        }
        QThread::msleep(200);
    }
    return last;
}

} // namespace

TEST(CupsPrinting, AKitchenTicketReachesAPrivateCupsQueue)
{
    PrivateCupsd cups({QStringLiteral("Mutfak")});
    if (!cups.started)
        GTEST_SKIP() << "no private cupsd: " << cups.why.toStdString();
    // The CUPS client library takes its server from CUPS_SERVER, so printing from this process
    // goes to the private scheduler.
    qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(cups.port).toUtf8());

    // Document 42 holds one line marked for printing in group Çorbalar, and the Yazici row links
    // document 42 to printer 1.
    test::TestDb db(QStringLiteral(
        "INSERT INTO Stokisl (Irsaliye_id, Unvan, SaticiKodu) VALUES (42, 'Masa 5', '2');"
        "INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir, OzelAcik5) VALUES"
        " (42, 'Mercimek Çorbası', 'Çorbalar', 3, 1, 'az pişmiş');"
        "INSERT INTO Yazici (Yazdir, Yazici) VALUES (42, 1);"));
    // The form is copied into the working folder because the pass below names it without a path.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/Mutfak1.frf"), QStringLiteral("Mutfak1.frf")));

    platform::report::SystemReportPrinter system;
    // setInstance returns the printer in use before, and the scope guard puts it back even when an
    // assertion leaves the test early.
    platform::report::ReportPrinter* before = platform::report::ReportPrinter::setInstance(&system);
    const auto restore = qScopeGuard([&] { platform::report::ReportPrinter::setInstance(before); });
    // The system printer list must come from the private scheduler; on failure, the names it did
    // see are printed.
    ASSERT_TRUE(system.printerNames().contains(QStringLiteral("Mutfak"))) << system.printerNames().join(u',').toStdString();

    platform::report::Report report;
    kelvora::data::KitchenSpooler spooler(db.db(), report);
    // The entry's printer number 1 and group Çorbalar match the rows inserted above, so exactly
    // one ticket is expected.
    const auto pass = spooler.pass({{1, QStringLiteral("Mutfak"), QStringLiteral("Mutfak1.frf"), {QStringLiteral("Çorbalar")}}});
    ASSERT_TRUE(pass.failures.isEmpty()) << pass.failures.join(u'\n').toStdString();
    EXPECT_EQ(pass.tickets, 1);

    const QByteArray job = waitForJob(cups.output(QStringLiteral("Mutfak")), 20000);
    // The queue passes the job through unchanged, so a PDF header shows the spooler sent a PDF. On
    // failure, the size, the cupsd log and the files in out explain why.
    ASSERT_TRUE(job.startsWith("%PDF")) << "the queue received " << job.size() << " bytes\n"
                                         << cups.log().toStdString() << "\nout: "
                                         << QDir(cups.dir.path() + QStringLiteral("/out")).entryList(QDir::Files).join(u',').toStdString();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return; // the PDF arrived; its text is read where poppler-utils is installed
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), cups.output(QStringLiteral("Mutfak")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // "000042" is document 42 padded to six digits.
    for (const char* s : {"MUTFAK", "Masa 5", "Fiş No: 000042", "Mercimek Çorbası", "az pişmiş"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(s))) << s << " not in:\n" << words.toStdString();
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("\\b2\\s+Mercimek")))) << words.toStdString();
}
