// A bill of 100 lines: loading "Adisyon.frf", laying it out, and the whole print from the
// queries to the printer double, next to the bare queries it reads.
#include "BenchTerminal.h"

#include "support/FakeReportPrinter.h"
#include "support/TestDb.h"

#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QFile>

namespace {

// BM_PrepareBill100Lines fails when the first prepared page holds fewer texts than this.
constexpr int Lines = 100;

QString rows()
{
    // Header 1 carries fixed totals. Each of the 100 lines is quantity 1 at 15, so the lines add
    // up to the 1500 in Toplam.
    QString sql = QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, Unvan, SaticiKodu, AraToplam, "
                                 "Indirim, Kdv, Toplam) VALUES (1, 'Adisyon', 'Acik', 'Masa 1', '1', 1500, 0, 136.36, 1500);\n");
    for (int l = 0; l < Lines; ++l)
        sql += QStringLiteral("INSERT INTO StokKal (FisNo, Aciklama, Birim, Miktar, BFiyat, BToplam, Yazdir) VALUES "
                              "(1, 'Izgara köfte porsiyon %1', 'PORSİYON', 1, 15, 15, 1);\n").arg(l);
    return sql;
}

struct Bill {
    Bill()
        : db(rows())
    {
        // The design is copied into the working directory so LoadFromFile can open it by bare
        // name. QFile::copy does not overwrite, so a copy left from an earlier run stays in place.
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/Adisyon.frf"), QStringLiteral("Adisyon.frf"));
    }
    void query()
    {
        header.setSql(QStringLiteral("SELECT * FROM Stokisl Where Irsaliye_id=:pId"));
        header.setParam(QStringLiteral("pId"), 1);
        header.open();
        lines.setSql(QStringLiteral("SELECT * FROM StokKal Where FisNo=:pId Order By Id"));
        lines.setParam(QStringLiteral("pId"), 1);
        lines.open();
    }
    test::TestDb db;
    test::FakeReportPrinter printers{{QStringLiteral("Kasa")}, QStringLiteral("Kasa")};
    platform::Query header{db.db()};
    platform::Query lines{db.db()};
    platform::report::Report report;
};

void BM_LoadBillDesign(benchmark::State& state)
{
    Bill b;
    // Only the file load is timed; no datasets are set for this one.
    for (auto _ : state)
        benchmark::DoNotOptimize(b.report.LoadFromFile(QStringLiteral("Adisyon.frf")));
}
BENCHMARK(BM_LoadBillDesign)->Unit(benchmark::kMicrosecond);

void BM_PrepareBill100Lines(benchmark::State& state)
{
    Bill b;
    b.query();
    b.report.setDataset(QStringLiteral("frDBDataSet1"), &b.header);
    b.report.setDataset(QStringLiteral("frDBDataSet2"), &b.lines);
    b.report.LoadFromFile(QStringLiteral("Adisyon.frf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.report.PrepareReport());
    // Checked once after the loop, on the last prepared result.
    if (b.report.prepared().texts(0).size() < Lines)
        state.SkipWithError("lines missing");
}
BENCHMARK(BM_PrepareBill100Lines)->Unit(benchmark::kMillisecond);

void BM_PrintBill100Lines(benchmark::State& state)
{
    Bill b;
    // Twenty runs of the two queries alone are timed before the loop, then reported as bare_sql_ms
    // next to the whole print.
    const double bare = bench::meanNs(20, [&] { b.query(); });
    for (auto _ : state) {
        // Each round re-queries, rebinds both datasets and reloads the design before Print, so all
        // of that counts in the measured time.
        b.query();
        b.report.setDataset(QStringLiteral("frDBDataSet1"), &b.header);
        b.report.setDataset(QStringLiteral("frDBDataSet2"), &b.lines);
        b.report.LoadFromFile(QStringLiteral("Adisyon.frf"));
        benchmark::DoNotOptimize(b.report.Print());
    }
    state.counters["bare_sql_ms"] = bare / 1e6;
}
BENCHMARK(BM_PrintBill100Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runMain(argc, argv); }
