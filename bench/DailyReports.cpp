// The two daily reports over one year of documents (about 150.000 headers and 1,5 million
// lines): "Rapor" prepared for a day, a month and the year, next to the bare statements it
// needs, with the process's peak memory while it runs; and how soon the preview of a month
// shows its first page.
#include "BenchTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GunlukHesap.h"
#include "kelvora/backoffice/GunlukRap.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/report/Pages.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

const QDate FirstDay(2024, 1, 1);
constexpr int Days = 366;
constexpr int DocsPerDay = 410;          // 150.060 documents
// rnd.bounded(MaxLines - MinLines + 1) is bounded(11), giving 0..10, so a document has 5 to 15
// lines.
constexpr int MinLines = 5, MaxLines = 15; // 10 a document on average
const QDate ReportDay(2024, 6, 14);

std::unique_ptr<test::TestTerminal> terminal;
// Counts every line fillYear inserts, across all days.
qint64 lineCount = 0;

void fillYear(platform::Database& db)
{
    QSqlQuery doc(db.sql());
    doc.prepare(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id,Islem_Turu,Tipi,CariKod,Unvan,Tarih,SaticiKodu,"
                               "Depo,Kdv_Onay,AraToplam,Indirim,Kdv,Toplam,Alinan) VALUES (?,?,?,?,?,?,?,?,1,?,?,?,?,?)"));
    QSqlQuery line(db.sql());
    line.prepare(QStringLiteral("INSERT INTO StokKal (FisNo,IslemTuru,Islem,CariKod,CariUnvan,Sid,Skodu,Aciklama,Birim,"
                                "Miktar,BFiyat,BToplam,Bkdv,BkdvTop,Grup,Tarih,Plasiyer,Giren,Cikan,Yazdir)"
                                " VALUES (?,'Çıkış','Adisyon',?,?,?,?,?,'ADET',?,?,?,8,?,?,?,?,0,?,?)"));
    static const char* groups[] = {"Çorbalar", "Izgara", "Pide", "Salata", "Tatlı", "Sıcak İçecek", "Soğuk İçecek", "Kahvaltı"};
    // A fixed seed makes every run build the same year of documents.
    QRandomGenerator rnd(42);
    db.beginTransaction();
    qint64 id = 0;
    for (int d = 0; d < Days; ++d) {
        const QString day = platform::db::isoDate(FirstDay.addDays(d));
        for (int i = 0; i < DocsPerDay; ++i) {
            ++id;
            const int roll = rnd.bounded(100);
            // Roll 0 gives İade, roll 1 Değişim, and 2..99 Perakende. Tipi is drawn from the same
            // roll: below 55 P, 55..84 PP, 85..99 PC.
            const QString kind = roll < 1 ? QStringLiteral("İade") : roll < 2 ? QStringLiteral("Değişim") : QStringLiteral("Perakende");
            const QString tipi = roll < 55 ? QStringLiteral("P") : roll < 85 ? QStringLiteral("PP") : QStringLiteral("PC");
            // Waiters 1..10 match the ten Plasiyerler codes seeded in openTerminal.
            const QString waiter = QString::number(1 + rnd.bounded(10));
            const int lines = MinLines + rnd.bounded(MaxLines - MinLines + 1);
            double total = 0;
            for (int l = 0; l < lines; ++l) {
                const int product = rnd.bounded(200);
                const double qty = 1 + rnd.bounded(3);
                // Price is 10 + (product % 40) * 2.5: product 39 costs 107.5, and product 40 wraps
                // back to 10.
                const double price = 10 + product % 40 * 2.5;
                const double amount = qty * price;
                total += amount;
                // The binds follow the ? marks. qty is bound three times, for Miktar, Cikan and
                // Yazdir.
                line.addBindValue(id);
                line.addBindValue(QString::number(id % 40 + 1));
                line.addBindValue(QStringLiteral("Masa %1").arg(id % 40 + 1));
                line.addBindValue(product + 1);
                line.addBindValue(QStringLiteral("U%1").arg(product + 1, 3, 10, QLatin1Char('0')));
                line.addBindValue(QStringLiteral("Ürün %1").arg(product + 1));
                line.addBindValue(qty);
                line.addBindValue(price);
                line.addBindValue(amount);
                // VAT contained in a gross amount at 8 percent: an amount of 108 gives 108 - 100 =
                // 8.
                line.addBindValue(amount - amount / 1.08);
                line.addBindValue(QString::fromUtf8(groups[product % 8]));
                line.addBindValue(day);
                line.addBindValue(waiter);
                line.addBindValue(qty);
                line.addBindValue(qty);
                line.exec();
                ++lineCount;
            }
            // The header is inserted after its lines because its totals are the sum of their
            // amounts.
            doc.addBindValue(id);
            doc.addBindValue(kind);
            doc.addBindValue(tipi);
            doc.addBindValue(QString::number(id % 40 + 1));
            doc.addBindValue(QStringLiteral("Masa %1").arg(id % 40 + 1));
            doc.addBindValue(day);
            doc.addBindValue(waiter);
            doc.addBindValue(QStringLiteral("Merkez Depo"));
            doc.addBindValue(total);
            // One document in ten, those whose roll ends in 0, gets an Indirim of 5.
            doc.addBindValue(roll % 10 == 0 ? 5.0 : 0.0);
            doc.addBindValue(total - total / 1.08);
            doc.addBindValue(total);
            // Only PP documents get Alinan, 70 percent of the total. The rest bind a typed null,
            // which SumsSql reads through ISNULL(Alinan,0).
            doc.addBindValue(tipi == QLatin1String("PP") ? QVariant(total * 0.7) : QVariant(QMetaType::fromType<double>()));
            doc.exec();
        }
    }
    db.commit();
}

// The process's resident memory now and at its peak since the last reset (MB).
double statusMb(const char* key)
{
    // Reads the first line of /proc/self/status that starts with the key. Its kB value divided by
    // 1024 gives MB, and 0 is returned when no line matches.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) / 1024;
    return 0;
}

// From here on the peak counts what runs next: freed memory goes back to the system and the
// kernel's high-water mark starts again at the present size.
void resetPeak()
{
    // Returns free heap memory to the system first, so the reset peak starts from the smaller
    // size.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void openTerminal()
{
    if (terminal)
        return;
    // Waiter codes 1 to 10, the values fillYear binds as SaticiKodu and Plasiyer.
    terminal = std::make_unique<test::TestTerminal>(QStringLiteral(
        "INSERT INTO Plasiyerler (Kod) VALUES ('1'),('2'),('3'),('4'),('5'),('6'),('7'),('8'),('9'),('10');"));
    terminal->createForms();
    Menu1->ADOConnection1.open(terminal->testDb().connectionText());
    fillYear(terminal->db());
    // Statistics for the planner over the year's rows, gathered once before any report runs.
    terminal->db().execScript(QStringLiteral("ANALYZE;"));
    // Both report designs are copied into the terminal's directory.
    for (const char* f : {"HesapRap.frf", "SatisRap.frf"})
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/") + QLatin1String(f),
                    terminal->dir() + u'/' + QLatin1String(f));
}

// The period of a benchmark: 1 one day, 30 the month of that day, 366 the whole year.
std::pair<QDateTime, QDateTime> period(const benchmark::State& state)
{
    // For a 30-day month with ReportDay on the 14th, from is addDays(1 - 14), the 1st, and to is
    // addDays(30 - 14), the 30th. The default runs from FirstDay through FirstDay + 365, so 366
    // days.
    switch (state.range(0)) {
    case 1:
        return {QDateTime(ReportDay, QTime(0, 0)), QDateTime(ReportDay, QTime(23, 59, 59))};
    case 30:
        return {QDateTime(ReportDay.addDays(1 - ReportDay.day()), QTime(0, 0)),
                QDateTime(ReportDay.addDays(ReportDay.daysInMonth() - ReportDay.day()), QTime(23, 59, 59))};
    default:
        return {QDateTime(FirstDay, QTime(0, 0)), QDateTime(FirstDay.addDays(Days - 1), QTime(23, 59, 59))};
    }
}

// Sets the window's two date boxes to the benchmark's period before its report is prepared.
void setBoxes(QWidget* window, const benchmark::State& state)
{
    const auto [from, to] = period(state);
    window->findChild<QDateTimeEdit*>(QStringLiteral("cxDateEdit1"))->setDateTime(from);
    window->findChild<QDateTimeEdit*>(QStringLiteral("cxDateEdit2"))->setDateTime(to);
}

// The same period in the textual form bound to Tarih>=? and Tarih<=?.
QVariantList periodValues(const benchmark::State& state)
{
    const auto [from, to] = period(state);
    return {platform::db::isoDateTime(from), platform::db::isoDateTime(to)};
}

// Runs a statement with bound values and reads every column of every row; the rows read.
qint64 bare(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    // qFatal ends the process when a statement fails, so no timing is taken on an error.
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    qint64 rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

template <class Fn>
double timed(benchmark::State& state, Fn&& fn)
{
    QElapsedTimer t;
    t.start();
    qint64 runs = 0;
    for (auto _ : state) {
        fn();
        ++runs;
    }
    // Mean milliseconds per run. qMax keeps the divisor at least 1 when the loop did not run.
    return double(t.nsecsElapsed()) / double(qMax<qint64>(1, runs)) / 1e6;
}

// ---- Daily accounts

const QString SumsSql = QStringLiteral(
    "SELECT"
    " SUM(CASE WHEN Islem_Turu='Perakende' AND Tipi IN ('P','PP') THEN Toplam-ISNULL(Alinan,0) ELSE 0 END),"
    " SUM(CASE WHEN Islem_Turu='Perakende' AND Tipi='PP' THEN Alinan ELSE 0 END),"
    " SUM(CASE WHEN Islem_Turu='Perakende' AND Tipi='PC' THEN Toplam ELSE 0 END),"
    " SUM(CASE WHEN Islem_Turu='İade' THEN Toplam ELSE 0 END),"
    " SUM(CASE WHEN Islem_Turu='Perakende' AND Tipi IN ('P','PP') THEN Indirim ELSE 0 END),"
    " SUM(CASE WHEN Islem_Turu='Değişim' THEN Toplam ELSE 0 END)"
    " FROM Stokisl Where Tarih>=? AND Tarih<=?");

void BM_AccountsRapor(benchmark::State& state)
{
    openTerminal();
    GunlukHesap1->show();
    setBoxes(GunlukHesap1, state);
    const double ms = timed(state, [] { GunlukHesap1->prepareReport(); });
    QSqlQuery q(Menu1->ADOConnection1.sql());
    // SumsSql goes through the dialect's rewrite before prepare.
    q.prepare(Menu1->ADOConnection1.dialect().rewrite(SumsSql));
    QElapsedTimer t;
    t.start();
    // Five runs after the report's loop; bareMs is their mean.
    for (int i = 0; i < 5; ++i)
        bare(q, periodValues(state));
    const double bareMs = double(t.nsecsElapsed()) / 5 / 1e6;
    // The six statements one by one, as separate sums would run them.
    QStringList six;
    // Each condition of SumsSql becomes a SUM(Toplam) statement of its own.
    for (const char* cond : {"Islem_Turu='Perakende' AND Tipi IN ('P','PP')", "Islem_Turu='Perakende' AND Tipi='PP'",
                             "Islem_Turu='Perakende' AND Tipi='PC'", "Islem_Turu='İade'",
                             "Islem_Turu='Perakende' AND Tipi IN ('P','PP')", "Islem_Turu='Değişim'"})
        six << QStringLiteral("SELECT SUM(Toplam) FROM Stokisl Where Tarih>=? AND Tarih<=? AND ") + QString::fromUtf8(cond);
    // All six are timed together once, so six_statements_ms is their total, not a mean.
    t.restart();
    for (const QString& s : six) {
        QSqlQuery one(Menu1->ADOConnection1.sql());
        one.prepare(s);
        bare(one, periodValues(state));
    }
    state.counters["rapor_ms"] = ms;
    state.counters["bare_sql_ms"] = bareMs;
    state.counters["six_statements_ms"] = double(t.nsecsElapsed()) / 1e6;
    state.counters["ratio"] = ms / bareMs;
}
// Runs for one day and for the whole year.
BENCHMARK(BM_AccountsRapor)->Arg(1)->Arg(366)->ArgName("days")->Unit(benchmark::kMillisecond);

// ---- Daily sales

void BM_SalesRapor(benchmark::State& state)
{
    // Every document of the year is some 31.000 pages: run only when asked.
    if (state.range(0) == Days && state.range(1) == 0 && qEnvironmentVariableIsEmpty("KELVORA_BENCH_FULL_YEAR")) {
        // Returns before openTerminal, so the skipped case builds nothing.
        state.SkipWithError("set KELVORA_BENCH_FULL_YEAR=1 (the year's 31.000 pages take a while)");
        return;
    }
    openTerminal();
    GunlukSatis1->show();
    setBoxes(GunlukSatis1, state);
    // An empty kind makes the bound pattern '%', which matches every Islem_Turu. İade makes it
    // 'İade%'.
    const QString kind = state.range(1) == 0 ? QString() : QStringLiteral("İade");
    GunlukSatis1->findChild<QComboBox*>(QStringLiteral("cxComboBox1"))->setCurrentText(kind);

    // The bare statements: the documents, then the lines of each.
    QSqlQuery docs(Menu1->ADOConnection1.sql());
    docs.prepare(QStringLiteral("Select * FROM Stokisl Where Tarih>=? AND Tarih<=? AND Islem_Turu LIKE ? ESCAPE '\\'"
                                " Order By Tarih,Irsaliye_id"));
    QSqlQuery lines(Menu1->ADOConnection1.sql());
    lines.prepare(QStringLiteral("SELECT * From StokKal Where FisNo=? Order By Id"));
    qint64 documents = 0, lineRows = 0;
    const auto bareRun = [&] {
        QVariantList ids;
        QVariantList v = periodValues(state);
        v << kind + u'%';
        for (int i = 0; i < v.size(); ++i)
            docs.bindValue(i, v[i]);
        docs.exec();
        const int columns = docs.record().count();
        while (docs.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(docs.value(c));
            // ids keeps column 0 of each document, which the lines statement then binds as FisNo.
            ids << docs.value(0);
        }
        // Reset each call, so the counter holds the last run's total rather than a sum across
        // rounds.
        lineRows = 0;
        for (const QVariant& id : ids)
            lineRows += bare(lines, {id});
        documents = ids.size();
    };

    // The report and its bare statements taken in turns, the best of each: the machine's other
    // work weighs on neither alone.
    const int rounds = state.range(0) == 1 ? 7 : state.range(0) == 30 || state.range(1) != 0 ? 3 : 1;
    // The high-water mark is reset just before the loop, so the peak reflects what the loop itself
    // uses.
    resetPeak();
    const double before = statusMb("VmRSS:");
    // ms and bareMs keep the best of the rounds; starting at 1e300 lets the first round set them.
    double ms = 1e300, bareMs = 1e300, peak = 0;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            GunlukSatis1->prepareReport();
            ms = qMin(ms, double(t.nsecsElapsed()) / 1e6);
            // Read right after the first report only, before any bare run can raise the high-water
            // mark.
            if (r == 0)
                peak = statusMb("VmHWM:");
            t.restart();
            bareRun();
            bareMs = qMin(bareMs, double(t.nsecsElapsed()) / 1e6);
        }
    }
    // Pages of the last prepared report.
    const auto pages = GunlukSatis1->frReport1.pages();
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_before_mb"] = before;
    state.counters["kept_in_memory_mb"] = double(pages->memoryBytes()) / 1048576;
    // qMax avoids a division by zero on a report with no items.
    state.counters["bytes_per_item"] = double(pages->encodedBytes()) / double(qMax<qint64>(1, pages->itemCount()));

    // All lines of the period in one statement, for comparison.
    QSqlQuery all(Menu1->ADOConnection1.sql());
    all.prepare(QStringLiteral("SELECT StokKal.* FROM StokKal JOIN Stokisl ON StokKal.FisNo=Stokisl.Irsaliye_id"
                               " Where Stokisl.Tarih>=? AND Stokisl.Tarih<=? AND Stokisl.Islem_Turu LIKE ? ESCAPE '\\'"
                               " Order By StokKal.FisNo,StokKal.Id"));
    QElapsedTimer t;
    t.start();
    // All lines of the period in one joined statement, timed once, against the per-document
    // statements of bareRun.
    bare(all, periodValues(state) << kind + u'%');
    state.counters["rapor_ms"] = ms;
    state.counters["bare_sql_ms"] = bareMs;
    state.counters["one_join_ms"] = double(t.nsecsElapsed()) / 1e6;
    state.counters["ratio"] = ms / bareMs;
    state.counters["documents"] = double(documents);
    state.counters["lines"] = double(lineRows);
    state.counters["pages"] = pages->count();
}
// Every kind for a day, a month and the year; the year's returns ("İade").
BENCHMARK(BM_SalesRapor)->Args({1, 0})->Args({30, 0})->Args({Days, 0})->Args({Days, 1})->ArgNames({"days", "returns"})->Unit(benchmark::kMillisecond)->Iterations(1);

// "Rapor" of a month as the user presses it: the time until the preview shows its first page.
void BM_SalesPreviewFirstPage(benchmark::State& state)
{
    openTerminal();
    GunlukSatis1->show();
    setBoxes(GunlukSatis1, state);
    GunlukSatis1->findChild<QComboBox*>(QStringLiteral("cxComboBox1"))->setCurrentText(QString());
    // Finds the first visible top-level ReportPreview, or returns null.
    auto preview = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<platform::report::ReportPreview*>(w); p && p->isVisible())
                return p;
        return static_cast<platform::report::ReportPreview*>(nullptr);
    };
    double firstPageMs = 0, allMs = 0;
    int pagesAtFirst = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        GunlukSatis1->RzDialogButtons1ClickOk();
        platform::report::ReportPreview* p = preview();
        if (!p) {
            state.SkipWithError("no preview");
            return;
        }
        // grab() paints the page view into a pixmap now, so the first-page time includes drawing
        // it.
        const QPixmap page = p->pageView->grab(); // the first page as it is on screen
        benchmark::DoNotOptimize(page);
        firstPageMs = double(t.nsecsElapsed()) / 1e6;
        // How many pages were ready when the first one showed.
        pagesAtFirst = p->pages().count();
        // Events are processed in slices of up to 50 ms until the preview stops preparing pages.
        while (p->isPreparing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        allMs = double(t.nsecsElapsed()) / 1e6;
        state.counters["pages"] = p->pages().count();
        // Closed and given an event pass, so the next round finds no visible preview left over.
        p->close();
        QCoreApplication::processEvents();
    }
    state.counters["first_page_ms"] = firstPageMs;
    state.counters["pages_at_first_page"] = pagesAtFirst;
    state.counters["all_pages_ms"] = allMs;
}
BENCHMARK(BM_SalesPreviewFirstPage)->Arg(30)->ArgName("days")->Unit(benchmark::kMillisecond)->Iterations(1);

// What the two indexes the reports lean on are worth: a day's sums, and the lines of one
// document, with and without them.
void BM_DayWithoutIndexes(benchmark::State& state)
{
    openTerminal();
    platform::Database& db = Menu1->ADOConnection1;
    QSqlQuery sums(db.sql());
    sums.prepare(db.dialect().rewrite(SumsSql));
    QSqlQuery lines(db.sql());
    lines.prepare(QStringLiteral("SELECT * From StokKal Where FisNo=? Order By Id"));
    const QVariantList day = {platform::db::isoDateTime(QDateTime(ReportDay, QTime(0, 0))),
                              platform::db::isoDateTime(QDateTime(ReportDay, QTime(23, 59, 59)))};
    const auto measure = [&](const char* sumsName, const char* linesName) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 5; ++i)
            bare(sums, day);
        state.counters[sumsName] = double(t.nsecsElapsed()) / 5 / 1e6;
        t.restart();
        // Five documents from the middle of the year, ids 70000 to 70004.
        for (int i = 0; i < 5; ++i)
            bare(lines, {70000 + i});
        state.counters[linesName] = double(t.nsecsElapsed()) / 5 / 1e6;
    };
    for (auto _ : state) {
        measure("day_sums_ms", "document_lines_ms");
        // Both statements are prepared again after the drop, so their plans are made without the
        // indexes.
        db.execScript(QStringLiteral("DROP INDEX IX_Stokisl_Tarih; DROP INDEX IX_StokKal_FisNo;"));
        sums.prepare(db.dialect().rewrite(SumsSql));
        lines.prepare(QStringLiteral("SELECT * From StokKal Where FisNo=? Order By Id"));
        measure("day_sums_no_index_ms", "document_lines_no_index_ms");
        // The indexes are rebuilt, so benchmarks that run afterwards see them again. Iterations(1)
        // keeps the drop and rebuild to a single pass.
        db.execScript(QStringLiteral("CREATE INDEX IX_Stokisl_Tarih ON Stokisl (Tarih);"
                                     "CREATE INDEX IX_StokKal_FisNo ON StokKal (FisNo);"));
    }
}
BENCHMARK(BM_DayWithoutIndexes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The terminal is freed through beforeShutdown while the QApplication still exists.
    return bench::runMain(argc, argv, [] { terminal.reset(); });
}
