// A print-manager terminal that dies in the middle of a pass, before any of its statements or
// right after a ticket came out: whatever it left, the next pass prints every line, a line
// counts as sent only once its ticket is out, and a ticket prints twice only when the terminal
// died after printing it and before marking it.
//
// The dying terminal is this test program run again as a child process, which ends itself
// (_exit) at the chosen point, as a crash or a power cut would end it.
#include "support/FakeReportPrinter.h"
#include "support/TestDb.h"
#include "support/TestTerminal.h"
#include "support/TicketDesign.h"
#include "kitchen/Tickets.h"

#include "kelvora/data/Spooler.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlDriver>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using kelvora::data::KitchenDefinition;
using kelvora::data::KitchenSpooler;
using kitchentest::ticketsOf;
using kitchentest::unitsPrinted;

namespace {

const char* const CrashDbVar = "KELVORA_SPOOLER_CRASH_DB";
const char* const CrashAtVar = "KELVORA_SPOOLER_CRASH_AT";
constexpr int Died = 86;
const QString PrintedFile = QStringLiteral("printed.txt");

// Two documents queued, each with a line for each of two printers and one line that no printer
// takes. Every line has a name of its own.
const QString kRows = QStringLiteral(
    "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, Unvan) VALUES (10, 'Adisyon', 'Acik', 'Masa 3'),"
    " (11, 'Adisyon', 'Acik', 'Masa 4');"
    "INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir) VALUES"
    " (10, 'Çorba', 'Çorbalar', 2, 0), (10, 'Çay', 'Sıcak İçecekler', 3, 1), (10, 'Tavla', 'Oyun', 1, 0),"
    " (11, 'Pilav', 'Çorbalar', 1, 0), (11, 'Su', 'Sıcak İçecekler', 2, 0), (11, 'Okey', 'Oyun', 1, 0);"
    "INSERT INTO Yazici (Yazdir, Yazici) VALUES (10, 1), (11, 1);");

const QVector<KitchenDefinition> kDefinitions{
    {1, QStringLiteral("Mutfak"), QStringLiteral("K1.frf"), {QStringLiteral("Çorbalar")}},
    {2, QStringLiteral("Bar"), QStringLiteral("K2.frf"), {QStringLiteral("Sıcak İçecekler")}},
};

void writeDesigns()
{
    for (const auto& d : kDefinitions)
        test::writeTicketDesign(d.design, d.name, QStringLiteral("[YaziciAdi] Mutfak_[frDBDataSet1.Irsaliye_id]"),
                                QStringLiteral("[Aciklama] [Miktar - Yazdir]"));
}

struct Line {
    QString grup;
    double miktar = 0;
    double yazdir = 0;
};

// Every line by its name.
QHash<QString, Line> lines(platform::Database& db)
{
    QHash<QString, Line> out;
    for (const QString& r : test::rows(db, QStringLiteral("SELECT Aciklama, Grup, Miktar, Yazdir FROM StokKal"))) {
        const QStringList f = r.split(u'|');
        out.insert(f[0], {f[1], f[2].toDouble(), f[3].toDouble()});
    }
    return out;
}

QList<QStringList> ticketsIn(const QString& file)
{
    QFile f(file);
    QList<QStringList> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty())
            out << QString::fromUtf8(l).split(u'\t');
    return out;
}

// Ends the process before the statement runs.
int dieAtStatement(unsigned type, void* countdown, void*, void* sql)
{
    const char* text = static_cast<const char*>(sql);
    if (type == SQLITE_TRACE_STMT && text && !(text[0] == '-' && text[1] == '-') && --*static_cast<int*>(countdown) == 0)
        _exit(Died);
    return 0;
}

} // namespace

// The terminal that dies: run by the test below in a process of its own, never on its own.
TEST(KitchenSpoolerCrash, DISABLED_APassThatDies)
{
    const QString connection = qEnvironmentVariable(CrashDbVar);
    ASSERT_FALSE(connection.isEmpty()) << "run by NoTicketIsLostWhereverTheTerminalDies";
    int countdown = qEnvironmentVariableIntValue(CrashAtVar);
    platform::Database db(connection);
    test::FakeReportPrinter printers({QStringLiteral("Mutfak"), QStringLiteral("Bar")}, QStringLiteral("Mutfak"));
    QFile out(PrintedFile);
    ASSERT_TRUE(out.open(QIODevice::Append));
    // A ticket is out once the printer took it; the terminal may die right after.
    printers.onPrint = [&](const test::FakeReportPrinter::Job& job) {
        out.write(job.texts().join(u'\t').toUtf8() + '\n');
        out.flush();
        if (--countdown == 0)
            _exit(Died);
    };
    const QVariant h = db.sql().driver()->handle();
    sqlite3_trace_v2(*static_cast<sqlite3* const*>(h.constData()), SQLITE_TRACE_STMT, &dieAtStatement, &countdown);
    platform::report::Report report;
    KitchenSpooler(db, report).pass(kDefinitions);
}

TEST(KitchenSpoolerCrash, NoTicketIsLostWhereverTheTerminalDies)
{
    int deaths = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE(QStringLiteral("dies at step %1").arg(at).toStdString());
        test::TestDb db(kRows);
        writeDesigns();
        const QHash<QString, Line> before = lines(db.db());

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CrashDbVar), db.connectionText());
        env.insert(QString::fromLatin1(CrashAtVar), QString::number(at));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(db.dir());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KitchenSpoolerCrash.DISABLED_APassThatDies"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAll().toStdString();
        if (child.exitCode() != Died) {
            // The pass ran through: every point of it has been tried.
            ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
            break;
        }
        ++deaths;

        // What the dead terminal left: a line marked sent has had its ticket.
        const QList<QStringList> dead = ticketsIn(db.dir() + u'/' + PrintedFile);
        const QHash<QString, double> byDead = unitsPrinted(dead);
        const QHash<QString, Line> left = lines(db.db());
        QStringList markedByDead;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const bool taken = it->grup != QStringLiteral("Oyun");
            if (left[it.key()].yazdir == it->yazdir)
                continue;
            markedByDead << it.key();
            if (taken)
                EXPECT_EQ(byDead.value(it.key()), it->miktar - it->yazdir) << it.key().toStdString() << " marked without its ticket";
        }

        // The next pass, on any print-manager terminal, once what the dead terminal claimed
        // has run out.
        db.exec(QStringLiteral("UPDATE Yazici SET Yazici=Yazici+%1 WHERE Yazici<0").arg(KitchenSpooler::ClaimLeaseSecs));
        test::FakeReportPrinter printers({QStringLiteral("Mutfak"), QStringLiteral("Bar")}, QStringLiteral("Mutfak"));
        platform::report::Report report;
        const auto pass = KitchenSpooler(db.db(), report).pass(kDefinitions);
        EXPECT_TRUE(pass.failures.isEmpty()) << pass.failures.join(u'\n').toStdString();

        QHash<QString, double> all = unitsPrinted(ticketsOf(printers));
        for (auto it = byDead.cbegin(); it != byDead.cend(); ++it)
            all[it.key()] += it.value();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const double unsent = it->miktar - it->yazdir;
            const bool taken = it->grup != QStringLiteral("Oyun");
            const bool printedTwice = byDead.contains(it.key()) && !markedByDead.contains(it.key());
            EXPECT_EQ(all.value(it.key()), !taken ? 0 : printedTwice ? 2 * unsent : unsent);
            EXPECT_EQ(lines(db.db())[it.key()].yazdir, it->miktar);
        }
        // Closed rows may stay until a pass finds something queued.
        EXPECT_TRUE(test::rows(db.db(), QStringLiteral("SELECT Id FROM Yazici WHERE Yazdir<>0")).isEmpty());
    }
    // Every statement of both documents and every ticket was a point to die at.
    EXPECT_GT(deaths, 20);
}
