// One kitchen spooler pass over 100 queued documents (4 printer definitions, 10 lines each in
// 4 groups) printed to the printer double, with its statement count, next to the bare
// statements the pass needs run straight on the connection; and the longest of its steps (the
// window answers between two) next to the time a ticket takes on average.
#include "BenchTerminal.h"

#include "support/FakeReportPrinter.h"
#include "support/StatementCounter.h"
#include "support/TestDb.h"

#include "kelvora/data/Spooler.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QSqlQuery>

namespace {

// Documents are numbered 1 to 100. The number is each document's Irsaliye_id and also its Yazdir
// value in the Yazici queue, which requeue and bareDocument both rely on.
constexpr int Documents = 100;
constexpr int LinesPerDocument = 10;
const QStringList Groups{QStringLiteral("Çorbalar"), QStringLiteral("Ana Yemekler"), QStringLiteral("Tatlılar"),
                         QStringLiteral("İçecekler")};

// Seed SQL: each document header is an open 'Adisyon' named after its table number, with ten lines
// of quantity 2 and Yazdir 0, so nothing is printed yet.
QString rows()
{
    QString sql;
    for (int d = 1; d <= Documents; ++d) {
        sql += QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, Unvan, SaticiKodu) VALUES "
                              "(%1, 'Adisyon', 'Acik', 'Masa %1', '1');\n").arg(d);
        // Lines whose index is a multiple of 3 (0, 3, 6, 9) carry the note 'az tuzlu' in
        // OzelAcik5; the others have an empty note.
        for (int l = 0; l < LinesPerDocument; ++l)
            sql += QStringLiteral("INSERT INTO StokKal (FisNo, Aciklama, Grup, Miktar, Yazdir, OzelAcik5) VALUES "
                                  "(%1, 'Ürün %2', '%3', 2, 0, '%4');\n")
                       .arg(d).arg(l).arg(Groups[l % Groups.size()], l % 3 ? QString() : QStringLiteral("az tuzlu"));
    }
    return sql;
}

// Rebuilds the same queue: every line counter goes back to zero, Yazici is emptied, and one row
// per document is added with printer 1. It runs before the pass and again before the bare run,
// because each of them consumes the queue.
void requeue(platform::Database& db)
{
    QString sql = QStringLiteral("UPDATE StokKal SET Yazdir=0; DELETE FROM Yazici;");
    for (int d = 1; d <= Documents; ++d)
        sql += QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (%1, 1);").arg(d);
    db.execScript(sql);
}

// Builds one definition per group, numbered from 1. All of them use the report file Mutfak1.frf,
// which the benchmark copies into the working directory.
QVector<kelvora::data::KitchenDefinition> definitions()
{
    QVector<kelvora::data::KitchenDefinition> defs;
    for (int i = 0; i < Groups.size(); ++i)
        defs.push_back({i + 1, QStringLiteral("Yazıcı %1").arg(i + 1), QStringLiteral("Mutfak1.frf"), {Groups[i]}});
    return defs;
}

// What the pass does for one document, as plain statements: the claim and the reading in one
// transaction, the marking in another.
void bareDocument(platform::Database& db, int doc)
{
    // Every statement goes through bench::bareQuery so it carries the same per-statement cost.
    // Only the line ids are read with a local query, because their values are needed for the
    // marking.
    const auto run = [&](const QString& sql, const QVariantList& values) { bench::bareQuery(db, sql, values); };
    run(QStringLiteral("SELECT strftime('%Y-%m-%dT%H:%M:%f','now','localtime')"), {});
    db.beginTransaction();
    run(QStringLiteral("SELECT * FROM Stokisl Where Irsaliye_id=?"), {doc});
    run(QStringLiteral("SELECT Id,Yazici FROM Yazici Where Yazdir=?"), {doc});
    QSqlQuery ids(db.sql());
    ids.prepare(QStringLiteral("SELECT Id,Miktar,Yazdir,Skodu,Aciklama,Grup,OzelAcik5 FROM StokKal Where FisNo=? Order By Id"));
    ids.addBindValue(doc);
    ids.exec();
    QVariantList lines;
    // lines holds flattened (Id, Miktar) pairs. The marking loop below steps by two and sets each
    // line's Yazdir to its Miktar, which marks the whole quantity as printed.
    while (ids.next())
        lines << ids.value(0) << ids.value(1);
    for (const QString& g : Groups)
        run(QStringLiteral("SELECT * FROM StokKal Where FisNo=? AND Miktar>Yazdir AND Id<=? AND Grup IN (?) Order By Id"),
            {doc, 1 << 30, g});
    // Yazici = -1 marks the queue row as taken in the first transaction. The second transaction
    // matches on that -1 when it clears the row.
    run(QStringLiteral("UPDATE Yazici SET Yazici=? Where Yazdir=?"), {-1, doc});
    db.commit();
    db.beginTransaction();
    run(QStringLiteral("SELECT Irsaliye_id FROM Stokisl Where Irsaliye_id=?"), {doc});
    run(QStringLiteral("UPDATE Yazici SET Yazdir=0 Where Yazdir=? AND Yazici=?"), {doc, -1});
    for (int i = 0; i < lines.size(); i += 2)
        run(QStringLiteral("UPDATE StokKal Set Yazdir=? Where Id=?"), {lines[i + 1], lines[i]});
    db.commit();
}

void BM_SpoolerPass100Documents(benchmark::State& state)
{
    test::TestDb db(rows());
    // The definitions name the report as a bare file name, so it is looked up in the current
    // directory.
    QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/Mutfak1.frf"), QStringLiteral("Mutfak1.frf"));
    test::FakeReportPrinter printers({QStringLiteral("Mutfak")}, QStringLiteral("Mutfak"));
    platform::report::Report report;
    kelvora::data::KitchenSpooler spooler(db.db(), report);
    const auto defs = definitions();

    double pass = 0, bare = 0, longestStep = 0;
    int statements = 0, tickets = 0;
    for (auto _ : state) {
        // Requeueing, clearing the printed tickets and creating the statement counter stay outside
        // the timing. The counter is created anew in each iteration, before the pass.
        state.PauseTiming();
        requeue(db.db());
        printers.clear();
        test::StatementCounter count(db.db());
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        // In steps, as the window runs it between the events it handles; the longest step is
        // the longest the window does not answer.
        kelvora::data::KitchenSpooler::Run run(db.db(), report, spooler.queued(), defs);
        // The step timer restarts before each step. longestStep keeps the maximum over every step
        // of every iteration, not a mean.
        QElapsedTimer step;
        for (bool more = true; more;) {
            step.start();
            more = run.step();
            longestStep = qMax(longestStep, double(step.nsecsElapsed()));
        }
        const auto& result = run.result();
        // pass sums nanoseconds over all iterations and is divided by the iteration count at the
        // end.
        pass += double(clock.nsecsElapsed());
        state.PauseTiming();
        // statements and tickets are overwritten each iteration, so they report the last pass
        // only.
        statements = count.total();
        tickets = result.tickets;
        // Any failure reported by the pass stops the benchmark, with the first failure text as its
        // error.
        if (!result.failures.isEmpty())
            state.SkipWithError(result.failures.first().toUtf8().constData());

        // The bare run needs the queue the pass emptied. It is put back and read in Id order
        // before the clock restarts.
        requeue(db.db());
        QSqlQuery docs(db.db().sql());
        docs.exec(QStringLiteral("SELECT Yazdir FROM Yazici ORDER BY Id"));
        QList<int> queue;
        while (docs.next())
            queue << docs.value(0).toInt();
        clock.restart();
        // As in the pass, the queue is read first and the cleared rows (Yazdir=0) are deleted
        // last.
        bench::bareQuery(db.db(), QStringLiteral("Select * From Yazici Where Yazdir>0 Order By Id"));
        for (int doc : queue)
            bareDocument(db.db(), doc);
        bench::bareQuery(db.db(), QStringLiteral("DELETE FROM Yazici Where Yazdir=0"));
        bare += double(clock.nsecsElapsed());
        state.ResumeTiming();
    }
    // Uses at least 1, so the means stay defined when no iteration ran.
    const double n = double(qMax<qint64>(1, state.iterations()));
    state.counters["pass_ms"] = pass / n / 1e6;
    state.counters["bare_sql_ms"] = bare / n / 1e6;
    // Both sums cover the same iterations, so the count cancels; for example, 300 ms of pass
    // against 100 ms of bare SQL gives 3.
    state.counters["ratio"] = pass / qMax(1.0, bare);
    state.counters["statements"] = statements;
    state.counters["tickets"] = tickets;
    // The mean pass time is divided by the last pass's ticket count, taken as at least 1.
    state.counters["ticket_ms"] = pass / n / 1e6 / qMax(1, tickets);
    state.counters["longest_step_ms"] = longestStep / 1e6;
}
// Each iteration reprints all 100 documents, so the count is fixed at 5.
BENCHMARK(BM_SpoolerPass100Documents)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return bench::runMain(argc, argv); }
