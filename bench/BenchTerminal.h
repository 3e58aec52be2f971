#pragma once
// A started terminal on a hall of 500 tables, for the benchmarks, and the bare SQL the floor plan
// and the timer need, run straight on the connection for comparison.
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/Login.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlQuery>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <memory>
#include <typeindex>

namespace bench {

inline QString restaurant(int tables)
{
    QString sql = QStringLiteral("INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon'), (2, 'Teras');\n");
    for (int i = 1; i <= tables; ++i)
        sql += QStringLiteral("INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y, MasaResmi)"
                              " VALUES (%1, 'Masa %1', 'Salon', %2, %3, %4, '');\n")
                   .arg(i)
                   .arg(i % 3 == 0 ? i : 0)
                   .arg((i - 1) % 25 * 100)
                   .arg((i - 1) / 25 * 90);
    for (int i = 1; i <= 40; ++i)
        sql += QStringLiteral("INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('Teras %1', 'Teras', 0);\n").arg(i);
    return sql;
}

class Terminal {
public:
    explicit Terminal(int tables)
        : term(restaurant(tables))
    {
        QDir(term.dir()).mkpath(QStringLiteral("Images"));
        QImage img(48, 48, QImage::Format_RGB32);
        img.fill(Qt::darkYellow);
        img.save(term.dir() + QStringLiteral("/Images/Default.bmp"), "BMP");
        login = platform::Form::addModalDriver(std::type_index(typeid(TLogin1)), [](platform::Form& f) {
            test::logIn(static_cast<TLogin1&>(f));
        });
        term.startUp();
        Menu1->Timer1.fire(); // the first tick settles the panes
    }
    ~Terminal() { platform::Form::removeModalDriver(login); }

    test::TestTerminal term;
    int login = 0;
};

// Runs fn n times; the mean time of one run in nanoseconds.
template <class Fn>
double meanNs(int n, Fn&& fn)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        fn();
    return double(t.nsecsElapsed()) / n;
}

// One statement with bound values, every row read.
inline void bareQuery(platform::Database& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    q.exec();
    while (q.next())
        benchmark::DoNotOptimize(q.value(0));
}

// The same on the terminal's own connection.
inline void bareQuery(const QString& sql, const QVariantList& values = {})
{
    bareQuery(Menu1->ADOConnection1, sql, values);
}

// Keeps each benchmark's time per iteration, for ratios printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // "label / bare SQL: ratio", when both ran.
    void printRatio(const char* label, const char* mine, const char* bare) const
    {
        const auto m = times.find(mine);
        const auto b = times.find(bare);
        if (m != times.end() && b != times.end() && b->second > 0)
            std::printf("%s / bare SQL: %.2f\n", label, m->second / b->second);
    }
};

// beforeShutdown frees what the benchmarks built while the application still exists.
inline int runMain(int argc, char** argv, const std::function<void()>& beforeShutdown = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kelvora::initialiseApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (beforeShutdown)
        beforeShutdown();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
