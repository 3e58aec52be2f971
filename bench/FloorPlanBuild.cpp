// Building the floor plan of a hall of 500 tables (offscreen), next to the bare SQL it needs.
#include "BenchTerminal.h"

namespace {

void BM_FloorPlanBuild(benchmark::State& state)
{
    bench::Terminal t(500);
    const double bare = bench::meanNs(50, [] {
        bench::bareQuery(QStringLiteral("Select * From MasaTanim Where Salon=? Order By Id"), {QStringLiteral("Salon")});
        bench::bareQuery(QStringLiteral(
            "SELECT COUNT(1) AS N, SUM(Id) AS SI, SUM(Durum) AS SD, SUM(CAST(Id AS BIGINT)*Durum) AS SID,"
            " SUM(CASE WHEN Durum IS NULL THEN Id ELSE 0 END) AS SN FROM MasaTanim WHERE Salon=?"),
            {QStringLiteral("Salon")});
    });
    double total = 0;
    qint64 builds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Menu1->MasaOku();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        total += double(clock.nsecsElapsed());
        ++builds;
    }
    const double build = total / double(qMax<qint64>(1, builds));
    state.counters["build_ms"] = build / 1e6;
    state.counters["bare_sql_ms"] = bare / 1e6;
    state.counters["ratio"] = build / bare;
    state.counters["buttons"] = double(Menu1->tableButtons().size());
}
BENCHMARK(BM_FloorPlanBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runMain(argc, argv); }
