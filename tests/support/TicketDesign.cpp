/*
 * Writes report design files for printing tests. writeTicketDesign builds a title band and a
 * master band, both holding one text object, and binds the master band to frDBDataSet2.
 * writeBandlessDesign writes a design with only the printer set. Both serialise through
 * writeDesign into a file relative to the working directory.
 */
#include "TicketDesign.h"

#include "platform/report/Design.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace test {

namespace {
void write(const QString& path, const platform::report::Design& d)
{
    QFile f(QDir::current().filePath(path));
    // ASSERT_TRUE returns only from write; the test is marked failed and the caller goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(platform::report::writeDesign(d));
}
} // namespace

void writeTicketDesign(const QString& path, const QString& printer, const QString& title,
                       const QString& line)
{
    namespace report = platform::report;
    auto band = [](report::BandKind kind, const QString& text) {
        report::Band b;
        b.kind = kind;
        report::ReportObject o;
        o.text = text;
        o.w = 180;
        b.objects << o;
        return b;
    };
    report::Design d;
    d.printer = printer;
    d.page.height = 0;
    d.bands << band(report::BandKind::Title, title) << band(report::BandKind::Master, line);
    // last() is the master band just appended; binding it to the dataset gives one line per row.
    d.bands.last().dataset = QStringLiteral("frDBDataSet2");
    write(path, d);
}

void writeBandlessDesign(const QString& path, const QString& printer)
{
    platform::report::Design d;
    d.printer = printer;
    write(path, d);
}

} // namespace test
