// Terminals saving at once on one embedded database file: N processes (2, 8, 32), each opening a
// bill on its own table, saving it with lines twice, paying it and freeing the table, for a fixed
// number of rounds, polling the floor plan as the timer does between its saves. Reports the
// saves per second over all terminals and the saves that failed because the database was busy,
// which must stay at zero: every write transaction takes the write lock first and waits for it.
#include "support/TestDb.h"

#include "kelvora/data/Documents.h"
#include "kelvora/data/TableState.h"
#include "platform/db/Database.h"
#include "platform/db/EngineMessage.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 20;
const char* const TerminalFlag = "--soak-terminal";

struct Tally {
    qint64 saves = 0;
    qint64 busy = 0;
    qint64 other = 0;
};

QString rows(int terminals)
{
    QString sql = QStringLiteral(
        "INSERT INTO SalonTan (SalonAdi) VALUES ('Salon');\n"
        "INSERT INTO Plasiyerler (Kod, Satici) VALUES ('G1', 'Ayşe');\n"
        "INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod, IslemTipi) VALUES ('K1', 'Köfte', 'PORS', 8, 7.5, 'Izgara', 'Mamul');\n"
        "INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod, IslemTipi) VALUES ('K2', 'Ayran', 'ADET', 18, 12, 'İçecek', 'Mamul');\n");
    for (int i = 1; i <= terminals; ++i)
        sql += QStringLiteral("INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('Masa %1', 'Salon', 0);\n").arg(i);
    return sql;
}

// One write of the terminal; a busy database is counted apart from any other failure.
template <class Fn>
bool attempt(Tally& t, const QString& where, Fn&& fn)
{
    try {
        fn();
        return true;
    } catch (const platform::DbError& e) {
        if (e.message().startsWith(platform::faultSentence(platform::EngineFault::Busy, where)))
            ++t.busy;
        else
            ++t.other;
        return false;
    }
}

// One terminal: a process of its own, as terminals are.
int runTerminal(const QString& dir, const QString& connection, int index, int rounds)
{
    QDir::setCurrent(dir);
    while (!QFile::exists(QStringLiteral("go"))) // all terminals start together
        QThread::msleep(2);
    Tally t;
    const QString table = QStringLiteral("Masa %1").arg(index);
    try {
        platform::Database db(connection);
        const QString where = db.location();
        for (int r = 0; r < rounds; ++r) {
            qint64 bill = 0;
            // The new bill: its header, and the table taken, together.
            if (!attempt(t, where, [&] {
                    platform::Transaction tr(db);
                    platform::Query h(db, QStringLiteral("INSERT INTO Stokisl (Islem_Turu, Tipi, Tarih, SaticiKodu, Depo)"
                                                         " VALUES ('Adisyon', 'Acik', :pTarih, 'G1', 'Merkez Depo')"));
                    h.setParam(QStringLiteral("pTarih"), QDateTime::currentDateTime());
                    bill = h.execInsertReturningId().toLongLong();
                    if (!kelvora::data::claimTable(db, index, bill)) // tables are numbered as the terminals
                        throw platform::DbError(QStringLiteral("masa dolu"));
                    tr.commit();
                }))
                continue;
            // Two saves of the order, the second with a line more.
            for (int save = 1; save <= 2; ++save) {
                kelvora::data::countTables(db); // the timer's polls between the saves
                kelvora::data::hallSignature(db, QStringLiteral("Salon"));
                if (attempt(t, where, [&] {
                        QList<kelvora::data::OrderLine> lines;
                        for (int l = 0; l < 4 + save; ++l) {
                            kelvora::data::OrderLine line;
                            line.aciklama = l % 2 ? QStringLiteral("Köfte") : QStringLiteral("Ayran");
                            line.kod = l % 2 ? QStringLiteral("K1") : QStringLiteral("K2");
                            line.miktar = 1 + l % 3;
                            line.fiyat = l % 2 ? 7.5 : 12;
                            line.tutar = line.miktar * line.fiyat;
                            line.kdv = l % 2 ? 8 : 18;
                            lines << line;
                        }
                        kelvora::data::LineHeader header;
                        header.fisNo = bill;
                        header.cariKod = QString::number(index);
                        header.unvan = table;
                        header.islem = QStringLiteral("Adisyon");
                        header.plasiyer = QStringLiteral("G1");
                        platform::Transaction tr(db);
                        const double total = kelvora::data::rewriteOrderLines(db, header, lines, QDateTime::currentDateTime());
                        platform::Query h(db, QStringLiteral("UPDATE Stokisl SET CariKod=:pKod, Unvan=:pUnvan,"
                                                             " AraToplam=:pTop, Toplam=:pTop WHERE Irsaliye_id=:pId"));
                        h.setParam(QStringLiteral("pKod"), header.cariKod);
                        h.setParam(QStringLiteral("pUnvan"), table);
                        h.setParam(QStringLiteral("pTop"), total);
                        h.setParam(QStringLiteral("pId"), bill);
                        h.execSql();
                        tr.commit();
                    }))
                    ++t.saves;
            }
            // Paid: the document closed and the table free again.
            attempt(t, where, [&] {
                platform::Transaction tr(db);
                platform::Query p(db, QStringLiteral("UPDATE Stokisl SET Islem_Turu='Perakende', Tipi='P' WHERE Irsaliye_id=:pId"));
                p.setParam(QStringLiteral("pId"), bill);
                p.execSql();
                kelvora::data::moveTables(db, bill, 0);
                tr.commit();
            });
        }
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "terminal %d: %s\n", index, e.what());
        ++t.other;
    }
    std::printf("%lld %lld %lld\n", t.saves, t.busy, t.other);
    return 0;
}

void BM_Soak(benchmark::State& state)
{
    const int terminals = int(state.range(0));
    Tally sum;
    double seconds = 0;
    for (auto _ : state) {
        test::TestDb db(rows(terminals));
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 1; i <= terminals; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(TerminalFlag), db.dir(), db.connectionText(), QString::number(i),
                      QString::number(Rounds)});
            p->waitForStarted();
            procs.push_back(std::move(p));
        }
        QThread::msleep(200); // every process up and waiting
        QElapsedTimer clock;
        clock.start();
        QFile(db.dir() + QStringLiteral("/go")).open(QIODevice::WriteOnly);
        for (auto& p : procs) {
            p->waitForFinished(-1);
            const QList<QByteArray> f = p->readAllStandardOutput().simplified().split(' ');
            if (f.size() == 3) {
                sum.saves += f[0].toLongLong();
                sum.busy += f[1].toLongLong();
                sum.other += f[2].toLongLong();
            } else {
                ++sum.other;
            }
        }
        seconds += clock.nsecsElapsed() / 1e9;
    }
    state.counters["saves_per_s"] = double(sum.saves) / seconds;
    state.counters["saves"] = double(sum.saves);
    state.counters["busy_failures"] = double(sum.busy);
    state.counters["other_failures"] = double(sum.other);
}
BENCHMARK(BM_Soak)->Arg(2)->Arg(8)->Arg(32)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && qstrcmp(argv[1], TerminalFlag) == 0) {
        QCoreApplication app(argc, argv);
        return runTerminal(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]), atoi(argv[4]), atoi(argv[5]));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
