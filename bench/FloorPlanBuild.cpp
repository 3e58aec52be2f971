// Building the floor plan of a hall of 500 tables (offscreen), next to the bare SQL it needs.
#include "BenchTerminal.h"

#include "kelvora/data/TableState.h"

namespace {

void BM_FloorPlanBuild(benchmark::State& state)
{
    // The 500 tables are made once, before any timing, so each round times only the rebuild.
    bench::Terminal t(500);
    // The bare cost is the mean of 50 runs of the two queries for hall "Salon". It is taken before
    // the loop, so it never overlaps the build timing.
    const double bare = bench::meanNs(50, [] {
        bench::bareQuery(kelvora::data::HallSignatureSql, {QStringLiteral("Salon")});
        bench::bareQuery(kelvora::data::HallTablesSql, {QStringLiteral("Salon")});
    });
    double total = 0;
    qint64 builds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Menu1->MasaOku();
        // Objects queued with deleteLater are destroyed here, inside the timed span, so each round
        // pays for clearing the previous plan and old objects don't pile up across rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        total += double(clock.nsecsElapsed());
        ++builds;
    }
    // qMax keeps the divisor at least 1 when the loop ran no rounds.
    const double build = total / double(qMax<qint64>(1, builds));
    state.counters["build_ms"] = build / 1e6;
    state.counters["bare_sql_ms"] = bare / 1e6;
    // For example, a 20 ms build over 2 ms of bare SQL gives 10.
    state.counters["ratio"] = build / bare;
    state.counters["buttons"] = double(Menu1->tableButtons().size());
}
BENCHMARK(BM_FloorPlanBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runMain(argc, argv); }
