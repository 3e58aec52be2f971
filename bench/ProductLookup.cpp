// The code look-up of the order window (Enter in the code box) on a catalogue of 10,000
// products with 100,000 document lines, next to the bare statement it needs.
#include "BenchTerminal.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/data/Products.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "ui_SiparisUnit2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Products = 10000;
constexpr int Lines = 100000;

// Created by the first benchmark that calls openTerminal and shared by all three, then dropped by
// the cleanup passed to runMain.
std::unique_ptr<test::TestTerminal> terminal;

// The code a scanner or a waiter would enter for product i, by each of its five codes in turn.
QString codeFor(int n)
{
    // 7919 is prime and shares no factor with 10000, so 10000 consecutive n reach every product
    // once. For example, n = 0 gives i = 1 and "U00001", and n = 1 gives i = 7920 and
    // "8690000007920". Each form matches one of the five codes that fill writes for that product.
    const int i = n * 7919 % Products + 1; // spread over the catalogue
    switch (n % 5) {
    case 0: return QStringLiteral("U%1").arg(i, 5, 10, QLatin1Char('0'));
    case 1: return QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0'));
    case 2: return QStringLiteral("K3-%1").arg(i);
    case 3: return QStringLiteral("K4-%1").arg(i);
    default: return QStringLiteral("K5-%1").arg(i);
    }
}

void fill(platform::Database& db)
{
    // All 110,000 inserts share one transaction and commit once at the end.
    db.beginTransaction();
    QSqlQuery p(db.sql());
    p.prepare(QStringLiteral("INSERT INTO StokKart (Kod, Kod2, Kod3, Kod4, Kod5, Aciklama, Birim, Kdv, Fiyat1, OzelKod) "
                             "VALUES (?, ?, ?, ?, ?, ?, 'ADET', 8, ?, ?)"));
    for (int i = 1; i <= Products; ++i) {
        p.addBindValue(QStringLiteral("U%1").arg(i, 5, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("K3-%1").arg(i));
        p.addBindValue(QStringLiteral("K4-%1").arg(i));
        p.addBindValue(QStringLiteral("K5-%1").arg(i));
        p.addBindValue(QStringLiteral("Ürün %1").arg(i));
        p.addBindValue(1.0 + i % 50);
        p.addBindValue(QStringLiteral("Grup %1").arg(i % 20));
        // Any failed insert ends the whole run, since the benchmarks assume the full catalogue.
        if (!p.exec())
            qFatal("%s", qPrintable(p.lastError().text()));
    }
    QSqlQuery l(db.sql());
    l.prepare(QStringLiteral("INSERT INTO StokKal (FisNo, Skodu, Aciklama, Miktar, Giren, Cikan, BFiyat, BToplam) VALUES (?, ?, 'Satır', ?, ?, ?, 5, 5)"));
    for (int k = 0; k < Lines; ++k) {
        // Each product gets ten lines (k % 10000), and each FisNo holds 20 consecutive lines,
        // which gives 5000 documents. Every tenth line is incoming (Giren 10 to 12, Cikan 0) and
        // the rest are outgoing (Cikan 1 to 3). For example, k = 10 is product 11 in document 1
        // with Giren 11.
        const int i = k % Products + 1;
        const bool in = k % 10 == 0;
        l.addBindValue(k / 20 + 1);
        l.addBindValue(QStringLiteral("U%1").arg(i, 5, 10, QLatin1Char('0')));
        l.addBindValue(1.0 + k % 3);
        l.addBindValue(in ? 10.0 + k % 3 : 0.0);
        l.addBindValue(in ? 0.0 : 1.0 + k % 3);
        if (!l.exec())
            qFatal("%s", qPrintable(l.lastError().text()));
    }
    db.commit();
    // ANALYZE refreshes the engine's statistics, so the planner and the printed plan see the
    // filled tables.
    QSqlQuery(db.sql()).exec(QStringLiteral("ANALYZE"));
}

void openTerminal()
{
    // Only the first benchmark to run pays for the setup; the others reuse the same terminal and
    // data.
    if (terminal)
        return;
    terminal = std::make_unique<test::TestTerminal>(QStringLiteral("INSERT INTO Plasiyerler (Kod, Satici) VALUES ('G1', 'Ayşe');"));
    terminal->createForms();
    Menu1->ADOConnection1.open(terminal->testDb().connectionText());
    // fill needs the connection opened on the line above. The order is started only once the data
    // is in place.
    fill(Menu1->ADOConnection1);
    SiparisForm1->newOrder();

    // How the engine answers the look-up, for the record.
    QSqlQuery plan(Menu1->ADOConnection1.sql());
    // parseParams turns the look-up into positional form and rewrite adapts it to the dialect, the
    // same path BareLookup uses. The statement takes five bound values.
    const QString sql = platform::db::parseParams(kelvora::data::productLookupSql(Menu1->ADOConnection1.dialect())).sql;
    plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + Menu1->ADOConnection1.dialect().rewrite(sql));
    for (int i = 0; i < 5; ++i)
        plan.addBindValue(QStringLiteral("U00001"));
    plan.exec();
    while (plan.next())
        std::fprintf(stderr, "plan: %s\n", qPrintable(plan.value(3).toString()));
}

// The bare statement: prepared once, the code bound five times, the row read.
class BareLookup {
public:
    // The statement is forward-only and prepared once. run binds the same code at positions 0 to
    // 4, reads every row and then calls finish.
    BareLookup()
        : q_(Menu1->ADOConnection1.sql())
    {
        platform::Database& db = Menu1->ADOConnection1;
        q_.setForwardOnly(true);
        q_.prepare(db.dialect().rewrite(platform::db::parseParams(kelvora::data::productLookupSql(db.dialect())).sql));
    }
    void run(const QString& code)
    {
        for (int i = 0; i < 5; ++i)
            q_.bindValue(i, code);
        if (!q_.exec())
            qFatal("%s", qPrintable(q_.lastError().text()));
        while (q_.next())
            benchmark::DoNotOptimize(q_.value(0));
        // finish releases the active result, so the next run can re-execute the same prepared
        // statement.
        q_.finish();
    }

private:
    QSqlQuery q_;
};

// These are set by the two bare benchmarks and read by BM_CodeEntry. If a bare benchmark has not
// run they stay 0, and its ratio counter is left out.
double bareNs = 0;
double bareEachNs = 0;

void BM_BareLookup(benchmark::State& state)
{
    openTerminal();
    BareLookup bare;
    int n = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        bare.run(codeFor(n++));
    // The timer covers the whole loop, codeFor included, and the total is divided by the iteration
    // count.
    bareNs = double(t.nsecsElapsed()) / double(state.iterations());
    state.counters["us"] = bareNs / 1000.0;
}

// The same, prepared anew for every code, as a dataset that is re-opened does.
void BM_BareLookupPrepareEach(benchmark::State& state)
{
    openTerminal();
    int n = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // A new BareLookup each round means a fresh prepare each round.
        BareLookup bare;
        bare.run(codeFor(n++));
    }
    bareEachNs = double(t.nsecsElapsed()) / double(state.iterations());
    state.counters["us"] = bareEachNs / 1000.0;
}

void BM_CodeEntry(benchmark::State& state)
{
    openTerminal();
    TSiparisForm1& w = *SiparisForm1;
    QLineEdit* box = w.ui->cxTextEdit1;
    int n = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // A different code each round spreads the look-ups over the catalogue instead of repeating
        // one key.
        box->setText(codeFor(n++));
        w.BarkodGir();
        if (w.cxGrid1TableView1->recordCount() >= 50)
            w.cxGrid1TableView1->setRecordCount(0); // an order's worth, then a fresh one
    }
    const double ns = double(t.nsecsElapsed()) / double(state.iterations());
    state.counters["us"] = ns / 1000.0;
    if (bareNs > 0)
        state.counters["ratio_to_bare"] = ns / bareNs;
    if (bareEachNs > 0)
        state.counters["ratio_to_bare_prepare_each"] = ns / bareEachNs;
}

// BM_CodeEntry is registered last, so in a default run both bare times are known when its ratios
// are computed.
BENCHMARK(BM_BareLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLookupPrepareEach)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeEntry)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The callback destroys the shared terminal.
    return bench::runMain(argc, argv, [] { terminal.reset(); });
}
