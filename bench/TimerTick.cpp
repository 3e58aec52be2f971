// One tick of the main timer on a hall of 500 tables, next to the bare SQL a tick needs.
#include "BenchTerminal.h"

#include "kelvora/data/TableState.h"
#include "kelvora/front/TableButton.h"

#include <QPointer>

namespace {

double bareTickNs()
{
    return bench::meanNs(300, [] {
        bench::bareQuery(kelvora::data::TableCountsSql);
        bench::bareQuery(kelvora::data::HallSignatureSql, {QStringLiteral("Salon")});
    });
}

// A tick that sees no change: the queries only, no widget touched.
void BM_TimerTickQuiet(benchmark::State& state)
{
    bench::Terminal t(500);
    QPointer<kelvora::TableButton> first = Menu1->tableButtons().value(0);
    const double bare = bareTickNs();
    QElapsedTimer clock;
    qint64 ticks = 0;
    clock.start();
    for (auto _ : state) {
        Menu1->Timer1.fire();
        ++ticks;
    }
    const double tick = double(clock.nsecsElapsed()) / double(qMax<qint64>(1, ticks));
    state.counters["tick_us"] = tick / 1000;
    state.counters["bare_sql_us"] = bare / 1000;
    state.counters["ratio"] = tick / bare;
    // 1 when the buttons of the first build are still the ones on screen.
    state.counters["buttons_kept"] = first && Menu1->tableButtons().value(0) == first ? 1 : 0;
}
BENCHMARK(BM_TimerTickQuiet)->Unit(benchmark::kMicrosecond);

// A tick after another terminal changed a table: the queries and the rebuild of the hall, which
// takes the signature the tick read.
void BM_TimerTickWithChange(benchmark::State& state)
{
    bench::Terminal t(500);
    auto other = t.term.testDb().connect();
    const double bare = bench::meanNs(50, [] {
        bench::bareQuery(kelvora::data::TableCountsSql);
        bench::bareQuery(kelvora::data::HallSignatureSql, {QStringLiteral("Salon")});
        bench::bareQuery(kelvora::data::HallTablesSql, {QStringLiteral("Salon")});
    });
    bool reserved = false;
    double total = 0;
    qint64 ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reserved = !reserved;
        kelvora::data::setReserved(*other, 1, reserved);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        Menu1->Timer1.fire();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        total += double(clock.nsecsElapsed());
        ++ticks;
    }
    const double tick = total / double(qMax<qint64>(1, ticks));
    state.counters["tick_us"] = tick / 1000;
    state.counters["bare_sql_us"] = bare / 1000;
    state.counters["ratio"] = tick / bare;
}
BENCHMARK(BM_TimerTickWithChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runMain(argc, argv); }
