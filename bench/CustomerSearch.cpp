// The customer search's name box, which searches on every keystroke, over 50,000 customers with
// 500,000 account movements: starts-with, contains and an emptied box, the first screen of rows
// in the grid next to the bare statement that reads that screen. Also the card's "Yeni Ekle",
// which lists every customer.
#include "BenchTerminal.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/CariBul.h"
#include "kelvora/backoffice/CariKart.h"
#include "kelvora/data/Customers.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "ui_CariBul.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr int Customers = 50000;
constexpr int Movements = 500000;

std::unique_ptr<test::TestTerminal> terminal;

// Customer i takes FirstNames[i % 10] and Surnames[i / 10 % 10], then its number. Customer 123
// takes first name 3 and surname 2, so names repeat while each title stays unique.
const std::array<const char*, 10> FirstNames{"ALI", "AYSE", "MEHMET", "FATMA", "VELI",
                                              "HASAN", "ZEYNEP", "MUSTAFA", "EMINE", "HUSEYIN"};
const std::array<const char*, 10> Surnames{"YILMAZ", "KAYA", "DEMIR", "SAHIN", "CELIK",
                                            "YILDIZ", "YILDIRIM", "OZTURK", "AYDIN", "OZDEMIR"};

void fill(platform::Database& db)
{
    // All 550,000 inserts share one transaction and are committed at the end.
    db.beginTransaction();
    QSqlQuery c(db.sql());
    c.prepare(QStringLiteral("INSERT INTO CariKart (Kod, Unvan, Telefon, Gsm, Sehir) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 1; i <= Customers; ++i) {
        c.addBindValue(QString::number(i));
        c.addBindValue(QStringLiteral("%1 %2 %3")
                           .arg(QLatin1String(FirstNames[i % 10]), QLatin1String(Surnames[i / 10 % 10]))
                           .arg(i));
        // The number is padded to seven digits: customer 42 gets Telefon 02120000042 and Gsm
        // 05320000042.
        c.addBindValue(QStringLiteral("0212%1").arg(i, 7, 10, QLatin1Char('0')));
        c.addBindValue(QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0')));
        c.addBindValue(QStringLiteral("İstanbul"));
        // qFatal ends the process on any failed insert, so no benchmark runs on a half-filled
        // table.
        if (!c.exec())
            qFatal("%s", qPrintable(c.lastError().text()));
    }
    QSqlQuery m(db.sql());
    m.prepare(QStringLiteral("INSERT INTO CariIslem (Tarih, CariKod, IslemTuru, Borc, Alacak, Durum) VALUES "
                             "('2024-01-01T00:00:00.000', ?, ?, ?, ?, ?)"));
    for (int k = 0; k < Movements; ++k) {
        const bool debit = k % 3 != 0;
        // Movement k goes to customer k % 50000 + 1, so each customer gets exactly 10 of the
        // 500,000 movements.
        m.addBindValue(QString::number(k % Customers + 1));
        m.addBindValue(debit ? QStringLiteral("Borç") : QStringLiteral("Tahsilat"));
        // Two of every three movements are debits with Borc between 10 and 99. The third is a
        // Tahsilat with Alacak between 5 and 44. The empty QVariant binds NULL on the other side.
        m.addBindValue(debit ? QVariant(10.0 + k % 90) : QVariant());
        m.addBindValue(debit ? QVariant() : QVariant(5.0 + k % 40));
        m.addBindValue(debit ? QStringLiteral("B") : QStringLiteral("A"));
        if (!m.exec())
            qFatal("%s", qPrintable(m.lastError().text()));
    }
    db.commit();
    // ANALYZE runs after the commit so SQLite's planner has statistics on the new rows before the
    // plans below are printed.
    QSqlQuery(db.sql()).exec(QStringLiteral("ANALYZE"));
}

struct Case {
    const char* typed;
    const char* name;
};
// Indexed by the benchmark argument 0 to 2. Code below treats a null pattern as no filter: no
// value is bound and the count gets no WHERE.
const std::array<Case, 3> Cases{{{"ali", "starts-with"}, {"*yilmaz 1", "contains"}, {"", "empty box"}}};

void openTerminal()
{
    if (terminal)
        return;
    terminal = std::make_unique<test::TestTerminal>();
    terminal->createForms();
    Menu1->ADOConnection1.open(terminal->testDb().connectionText());
    fill(Menu1->ADOConnection1);
    platform::Database& db = Menu1->ADOConnection1;
    // Each case's search statement is prefixed with EXPLAIN QUERY PLAN. The plan's detail text,
    // column 3 of SQLite's plan rows, goes to stderr once at setup.
    for (const Case& c : Cases) {
        const QString pattern = kelvora::data::titlePattern(QString::fromLatin1(c.typed));
        QSqlQuery plan(db.sql());
        plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ")
                     + db.dialect().rewrite(platform::db::parseParams(
                           kelvora::data::customerSearchSql(db.dialect(), kelvora::data::SearchBy::Title, pattern, false)).sql));
        // A value is bound only when there is a pattern, since only then does the statement carry
        // a placeholder.
        if (!pattern.isNull())
            plan.addBindValue(db.dialect().foldedPattern(pattern));
        plan.exec();
        while (plan.next())
            std::fprintf(stderr, "plan (%s): %s\n", c.name, qPrintable(plan.value(3).toString()));
    }
}

// The statement of the first screen alone: prepared once, the pattern bound, its rows read.
class BareSearch {
public:
    // Builds the window's search statement the same way, through customerSearchSql, parseParams
    // and the dialect's rewrite, and prepares it once.
    explicit BareSearch(const QString& pattern)
        : q_(Menu1->ADOConnection1.sql())
        , pattern_(pattern)
    {
        platform::Database& db = Menu1->ADOConnection1;
        q_.setForwardOnly(true);
        q_.prepare(db.dialect().rewrite(platform::db::parseParams(
            kelvora::data::customerSearchSql(db.dialect(), kelvora::data::SearchBy::Title, pattern, false)).sql));
        // The folded form is kept, so run() binds it each time without folding it again.
        if (!pattern_.isNull())
            pattern_ = db.dialect().foldedPattern(pattern_);
    }
    int run()
    {
        if (!pattern_.isNull())
            q_.bindValue(0, pattern_);
        if (!q_.exec())
            qFatal("%s", qPrintable(q_.lastError().text()));
        int rows = 0;
        const int cols = q_.record().count();
        while (q_.next()) {
            for (int c = 0; c < cols; ++c)
                benchmark::DoNotOptimize(q_.value(c));
            ++rows;
        }
        // finish() releases the result set, so the query holds nothing open while the window's own
        // search runs next.
        q_.finish();
        // The row count of the last round is compared with the window's recordCount after the
        // loop.
        return rows;
    }

private:
    QSqlQuery q_;
    QString pattern_;
};

// One keystroke in the name box of the window on screen: the search runs and the grid's rows are
// replaced by the first screen of the new ones. Taken in turns with the bare statement of that
// screen, so that both see the same machine.
void BM_NameSearchKeystroke(benchmark::State& state)
{
    openTerminal();
    const Case& c = Cases[state.range(0)];
    state.SetLabel(c.name);
    // Shown once and given an event pass, so layout is done before any keystroke is timed.
    if (!CariBul1->isVisible()) {
        CariBul1->show();
        QCoreApplication::processEvents();
    }
    QLineEdit* box = CariBul1->ui->Edit2;
    {
        // The blocker stops setText from firing the search. The search runs only through the
        // explicit Edit2Change call in the loop.
        const QSignalBlocker block(box);
        box->setText(QString::fromLatin1(c.typed));
    }
    const QString pattern = kelvora::data::titlePattern(box->text());
    BareSearch bare(pattern);
    qint64 bareNs = 0;
    qint64 windowNs = 0;
    int rows = 0;
    QElapsedTimer t;
    // The bare statement and the window alternate within each round, each with its own sum, so
    // both run under the same load. The ms counters are computed from these sums, not from the
    // library's own timing.
    for (auto _ : state) {
        t.start();
        rows = bare.run();
        bareNs += t.nsecsElapsed();
        t.start();
        CariBul1->Edit2Change();
        windowNs += t.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["ms"] = double(windowNs) / n / 1e6;
    state.counters["bare_ms"] = double(bareNs) / n / 1e6;
    // Window time divided by bare time over the same number of rounds.
    state.counters["ratio_to_bare"] = double(windowNs) / double(bareNs);
    state.counters["rows"] = CariBul1->qCariBul1.recordCount();
    // Both counts come from the last round. A mismatch means the window's first screen and the
    // bare statement differ.
    if (rows != CariBul1->qCariBul1.recordCount())
        state.SkipWithError("the window and the bare statement read different rows");
    // What the whole search would read: every matching customer.
    platform::Database& db = Menu1->ADOConnection1;
    QSqlQuery all(db.sql());
    // Counts every match, using the same folded column, LIKE escape and folded pattern as the
    // search; it is not timed.
    all.prepare(QStringLiteral("SELECT COUNT(*) FROM CariKart")
        + (pattern.isNull() ? QString()
                            : QStringLiteral(" WHERE %1 LIKE ?%2")
                                  .arg(db.dialect().foldedColumn(QStringLiteral("Unvan")), db.dialect().likeEscape())));
    if (!pattern.isNull())
        all.addBindValue(db.dialect().foldedPattern(pattern));
    if (all.exec() && all.next())
        state.counters["matches"] = all.value(0).toInt();
}

// "Yeni Ekle" on the card: every customer listed, the last one current, a new record appended.
void BM_CardNewCustomer(benchmark::State& state)
{
    openTerminal();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        CariKart1->ToolButton5Click();
        // Cancelling the appended record keeps the table unchanged, so every round lists the same
        // 50,000 customers.
        CariKart1->Table1.cancel();
    }
    // The timer covers the whole loop, so this is the mean per press, cancel included.
    state.counters["ms"] = double(t.nsecsElapsed()) / double(state.iterations()) / 1e6;
}

// DenseRange(0, 2) registers three runs, one for each entry of Cases.
BENCHMARK(BM_NameSearchKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardNewCustomer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The terminal is freed through beforeShutdown while the QApplication still exists.
    return bench::runMain(argc, argv, [] { terminal.reset(); });
}
