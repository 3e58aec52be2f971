// The report object: loading design files (a missing or broken one changes nothing), the
// printer a design chooses, silent printing to the printer double, titles, and data from
// queries with their details.
#include "ReportFixture.h"

#include "support/FakeOs.h"
#include "support/FakeReportPrinter.h"
#include "support/TestDb.h"

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <functional>

using namespace reporttest;
using test::FakeReportPrinter;

namespace {

// The design is a single title band with one line of text, naming the printer only when one is
// given.
Design oneLine(const QString& words, const QString& printer = {})
{
    Design d = design({band(BandKind::Title, 10, {text(0, 0, 80, 5, words)})});
    d.printer = printer;
    return d;
}

// As a window does: each move of the master brings its lines (none when readable() says no).
void bringLines(platform::Query& master, platform::Query& detail, std::function<bool()> readable = {})
{
    // The lambda holds master and detail by reference, so both must outlive every move of master.
    QObject::connect(&master, &platform::Query::afterScroll, [&master, &detail, readable] {
        // The lines are closed first. When readable() refuses, the detail stays closed instead of
        // keeping the previous document's lines.
        detail.close();
        if (readable && !readable())
            return;
        // The parameter takes the Irsaliye_id of the master's current row, so only that document's
        // lines are opened.
        detail.setParam(QStringLiteral("pFisNo"), master.fieldByName(QStringLiteral("Irsaliye_id")).asInteger());
        detail.open();
    });
}

// Each document ("frSatisRap") with its lines ("frSatisDet").
Design documentsWithLines(double pageHeight = 100)
{
    // Master and detail are both 5 mm. The default 100 mm page, with 80 mm to print on, holds 16
    // of them.
    return design({band(BandKind::Master, 5, {text(0, 0, 80, 5, QStringLiteral("[Unvan]"))}, QStringLiteral("frSatisRap")),
                   band(BandKind::Detail, 5, {text(5, 0, 75, 5, QStringLiteral("[Aciklama]"))}, QStringLiteral("frSatisDet"))},
                  pageHeight);
}

void writeFile(const QString& name, const QByteArray& content)
{
    // The path is relative to the current directory, which LoadFromFile's relative names also
    // resolve against.
    QFile f(QDir::current().filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(ReportTest, DesignFilesRoundTripAndWriteStably)
{
    // This covers an expression, a line break and a non-ASCII letter in one text.
    ReportObject note = text(3.5, 1.25, 60, 4, QStringLiteral("Not: [L.OzelAcik5]\nikinci satır"));
    note.stretch = true;
    note.shrinkIfEmpty = true;
    note.font.bold = true;
    note.align = Qt::AlignRight;
    note.frame = QStringLiteral("LB");
    ReportObject shape;
    shape.kind = ObjectKind::Shape;
    shape.shape = ShapeKind::Ellipse;
    shape.fill = QColor(QStringLiteral("#ffcc00"));
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.symbology = QStringLiteral("ean13");
    code.data = QStringLiteral("[Kod]");
    code.showText = false;
    Band master = band(BandKind::Master, 12, {note, shape, code}, QStringLiteral("L"));
    master.columns = 3;
    master.columnGap = 2.5;
    Design d = design({band(BandKind::PageHeader, 8), master});
    d.name = QStringLiteral("Şablon \"1\"");
    d.printer = QStringLiteral("Mutfak");
    d.copies = 2;
    // Height 0, a roll page, has to round-trip as well.
    d.page.height = 0;

    // The design is written and read back: it must be equal with no warnings, and a second write
    // must give the same bytes.
    const QByteArray once = writeDesign(d);
    const DesignRead back = readDesign(once);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_TRUE(back.warnings.isEmpty());
    EXPECT_TRUE(back.design == d);
    EXPECT_EQ(writeDesign(back.design), once);
}

TEST(ReportTest, ABrokenDesignFileSaysWhyAndChangesNothing)
{
    const struct {
        const char* content;
        const char* why;
    } cases[] = {
        {"{\"format\": \"kelvora-report\",\n \"version\": 1,\n \"bands\": [ }", "satır 3"},
        {"\x01\x02 binary", "okunamadı"},
        {"{\"format\": \"başka\", \"version\": 1, \"bands\": []}", "rapor dizaynı değil"},
        {"{\"format\": \"kelvora-report\", \"version\": 2, \"bands\": []}", "sürümü 2"},
        {"{\"format\": \"kelvora-report\", \"version\": 1}", "\"bands\""},
        {"{\"format\": \"kelvora-report\", \"version\": 1, \"bands\": [{\"height\": 5}]}", "\"type\" eksik"},
        {"{\"format\": \"kelvora-report\", \"version\": 1, \"bands\": [{\"type\": \"master\", \"height\": \"on\"}]}",
         "\"height\" sayı"},
        {"{\"format\": \"kelvora-report\", \"version\": 1, \"bands\": [{\"type\": \"kenar\"}]}", "tanınmıyor"},
        {"{\"format\": \"kelvora-report\", \"version\": 1, \"page\": {\"width\": 50, \"marginLeft\": 30, "
         "\"marginRight\": 30}, \"bands\": []}", "Kenar boşlukları sayfadan geniş"},
        {"{\"format\": \"kelvora-report\", \"version\": 1, \"page\": {\"height\": 50, \"marginTop\": 30, "
         "\"marginBottom\": 20}, \"bands\": []}", "Kenar boşlukları sayfadan uzun"},
    };
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    FakeReportPrinter printers;
    platform::report::Report report;
    // A good design is loaded first. After every refused file, fileName() still names it, showing
    // the failure changed nothing.
    writeFile(QStringLiteral("İyi.frf"), writeDesign(oneLine(QStringLiteral("iyi"))));
    ASSERT_TRUE(report.LoadFromFile(QStringLiteral("İyi.frf")));
    for (const auto& c : cases) {
        writeFile(QStringLiteral("Bozuk.frf"), QByteArray(c.content));
        EXPECT_FALSE(report.LoadFromFile(QStringLiteral("Bozuk.frf"))) << c.content;
        EXPECT_TRUE(report.loadError().contains(QString::fromUtf8(c.why))) << report.loadError().toStdString();
        EXPECT_EQ(report.fileName(), QStringLiteral("İyi.frf"));
    }
    EXPECT_FALSE(report.LoadFromFile(QStringLiteral("Yok.frf")));
    EXPECT_TRUE(report.loadError().contains(QStringLiteral("bulunamadı")));
    // A file far larger than any design (a film picked by mistake) is not read at all.
    QFile big(QStringLiteral("Film.frf"));
    // The file is one byte past MaxDesignFileBytes and is refused before any reading of its
    // content.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(platform::report::MaxDesignFileBytes + 1));
    big.close();
    EXPECT_FALSE(report.LoadFromFile(QStringLiteral("Film.frf")));
    EXPECT_EQ(report.loadError(), QStringLiteral("Film.frf: Bu dosya bir rapor dizaynı değil (16 MB)"));
    // The design loaded first is the one that prints after all the failures.
    EXPECT_EQ(report.Print(), platform::report::PrintResult::Printed);
    EXPECT_TRUE(printers.jobs().at(0).contains(QStringLiteral("iyi")));

    // Unknown keys are kept out and named, the design still loads.
    const DesignRead extra = readDesign(
        "{\"format\": \"kelvora-report\", \"version\": 1, \"renk\": 1, \"bands\": []}");
    ASSERT_TRUE(extra.ok);
    EXPECT_EQ(extra.warnings.size(), 1);
}

TEST(ReportTest, ADesignDeepEnoughToExhaustTheStackPrintsHataOrIsRefused)
{
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    FakeReportPrinter printers;
    platform::report::Report report;
    // Some 30,000 terms of one operator, and as many of a mix, in a bill design of 60 KB.
    QString sum = QStringLiteral("1");
    QString mix = QStringLiteral("1");
    for (int i = 1; i < 30000; ++i) {
        sum += QStringLiteral("+1");
        mix += i % 2 ? QStringLiteral("*-ABS(1)") : QStringLiteral("-(2)");
    }
    Design d = design({band(BandKind::Title, 10, {text(0, 0, 80, 5, QStringLiteral("Toplam [%1]").arg(sum)),
                                                 text(0, 5, 80, 5, QStringLiteral("[%1]").arg(mix))})});
    writeFile(QStringLiteral("Adisyon.frf"), writeDesign(d));
    ASSERT_TRUE(report.LoadFromFile(QStringLiteral("Adisyon.frf")));
    // The design still prints. Each expression too long to evaluate shows "#HATA" and adds one
    // diagnostic, two in all.
    ASSERT_EQ(report.Print(), platform::report::PrintResult::Printed);
    EXPECT_EQ(printers.jobs().at(0).texts(), (QStringList{QStringLiteral("Toplam #HATA"), QStringLiteral("#HATA")}));
    ASSERT_EQ(report.prepared().diagnostics.size(), 2);
    EXPECT_TRUE(report.prepared().diagnostics[0].contains(QStringLiteral("ifade çok uzun")));

    // JSON nested past any design's depth is refused with its reason.
    writeFile(QStringLiteral("Derin.frf"), "{\"format\": \"kelvora-report\", \"version\": 1, \"not\": "
                  + QByteArray(100000, '[') + QByteArray(100000, ']') + ", \"bands\": []}");
    EXPECT_FALSE(report.LoadFromFile(QStringLiteral("Derin.frf")));
    EXPECT_TRUE(report.loadError().contains(QStringLiteral("okunamadı"))) << report.loadError().toStdString();
}

TEST(ReportTest, TheDesignChoosesItsPrinterWhenTheTerminalHasIt)
{
    const struct {
        QStringList printers;
        const char* byDefault;
        const char* before;   // the design loaded first names this printer
        const char* design;   // the design printed names this printer
        const char* expected; // "" = no printer at all
    } cases[] = {
        {{"Kasa", "Mutfak"}, "Kasa", "", "Mutfak", "Mutfak"},
        {{"Kasa", "Mutfak"}, "Kasa", "Mutfak", "Bar", "Mutfak"}, // missing: the current one stays
        {{"Kasa", "Mutfak"}, "Kasa", "Mutfak", "", "Kasa"},      // none named: the default
        {{"Kasa", "Mutfak"}, "", "", "", "Kasa"},                // no default: the first
        {{}, "", "", "Mutfak", ""},
    };
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    for (const auto& c : cases) {
        QStringList names;
        for (const QString& n : c.printers)
            names << n;
        FakeReportPrinter printers(names, QString::fromLatin1(c.byDefault));
        // A new report and printer double per case, so no case inherits an earlier printer.
        platform::report::Report report;
        // Loading a.frf first sets the current printer. Loading b.frf switches it only to a
        // printer the terminal has.
        writeFile(QStringLiteral("a.frf"), writeDesign(oneLine(QStringLiteral("a"), QString::fromLatin1(c.before))));
        writeFile(QStringLiteral("b.frf"), writeDesign(oneLine(QStringLiteral("b"), QString::fromLatin1(c.design))));
        ASSERT_TRUE(report.LoadFromFile(QStringLiteral("a.frf")));
        ASSERT_TRUE(report.LoadFromFile(QStringLiteral("b.frf")));
        report.setTitle(QStringLiteral("Mutfak_42"));
        const auto result = report.Print();
        // An empty expected name means no printer at all: NoPrinter, and no job recorded.
        if (*c.expected == 0) {
            EXPECT_EQ(result, platform::report::PrintResult::NoPrinter);
            EXPECT_TRUE(printers.jobs().isEmpty());
            continue;
        }
        ASSERT_EQ(result, platform::report::PrintResult::Printed) << c.design;
        ASSERT_EQ(printers.jobs().size(), 1);
        EXPECT_EQ(printers.jobs()[0].printer, QString::fromLatin1(c.expected)) << c.before << " / " << c.design;
        EXPECT_EQ(printers.jobs()[0].title, QStringLiteral("Mutfak_42"));
        // The job holds only b's text, so the second load replaced the first design.
        EXPECT_EQ(printers.jobs()[0].texts(), QStringList{QStringLiteral("b")});
    }
}

TEST(ReportTest, NothingToPrintAndARefusedJob)
{
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    FakeReportPrinter printers;
    platform::report::Report report;
    // No design has been set yet, so there is nothing to print.
    EXPECT_EQ(report.Print(), platform::report::PrintResult::NothingToPrint) << "an empty design";
    report.setDesign(oneLine(QStringLiteral("x")));
    // The double refuses the job, and its message comes back through printError().
    printers.setFailure(QStringLiteral("kağıt bitti"));
    EXPECT_EQ(report.Print(), platform::report::PrintResult::Failed);
    EXPECT_EQ(report.printError(), QStringLiteral("kağıt bitti"));
}

TEST(ReportTest, QueriesAndTheirDetailsAreReadWhenPrepared)
{
    // Document 1 has two lines and document 2 has one, so the order of texts shows each master
    // followed by its own lines.
    test::TestDb db(QStringLiteral(
        "INSERT INTO Stokisl (Irsaliye_id, Unvan, Toplam) VALUES (1, 'Masa 1', 15), (2, 'Masa 2', 7.5);"
        "INSERT INTO StokKal (FisNo, Aciklama, Grup) VALUES (1, 'Çay', 'İçecek'), (1, 'Tost', 'Mutfak'),"
        " (2, 'Su', 'İçecek');"));
    platform::Query master(db.db(), QStringLiteral("SELECT * FROM Stokisl ORDER BY Irsaliye_id"));
    platform::Query detail(db.db(), QStringLiteral("SELECT * FROM StokKal WHERE FisNo=:pFisNo ORDER BY Id"));
    // Connecting before master opens makes every move of master, including those the report makes,
    // reload the detail.
    bringLines(master, detail);
    master.open();
    // Master is left on its last row. After preparing, recNo() is 2 again, so the report restores
    // the row it found.
    master.last();

    platform::report::Report report;
    report.setDataset(QStringLiteral("frSatisRap"), &master);
    report.setDetail(QStringLiteral("frSatisDet"), QStringLiteral("frSatisRap"), &detail);
    // A 300 mm page holds all five 5 mm lines on one page.
    report.setDesign(documentsWithLines(300));
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.prepared().texts(0), (QStringList{"Masa 1", "Çay", "Tost", "Masa 2", "Su"}));
    EXPECT_EQ(master.recNo(), 2) << "the master is back on its row";

    // The rows are copied: a later change of the query does not change the pages.
    master.close();
    EXPECT_EQ(report.prepared().texts(0).size(), 5);
}

TEST(ReportTest, ALongRunFollowsItsQueriesAndStopsWhenTheirRowsAreReplaced)
{
    QString rows;
    // 120 documents with one line each give 240 bands. At 16 per page that is 15 pages, with the
    // last two texts on the last page.
    for (int i = 1; i <= 120; ++i)
        rows += QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Unvan) VALUES (%1, 'Masa %1');"
                               "INSERT INTO StokKal (FisNo, Aciklama) VALUES (%1, 'Çay %1');").arg(i);
    test::TestDb db(rows);
    FakeReportPrinter printers;
    test::FakeClock clock;
    platform::Query master(db.db(), QStringLiteral("SELECT * FROM Stokisl ORDER BY Irsaliye_id"));
    platform::Query detail(db.db(), QStringLiteral("SELECT * FROM StokKal WHERE FisNo=:pFisNo ORDER BY Id"));
    // -1 matches no row, so at first every document's lines can be read.
    int failAt = -1; // the lines of this document cannot be read
    // Each detail load advances the fake clock 5 ms, the time the preview's stepwise preparation
    // measures.
    bringLines(master, detail, [&] {
        clock.advanceMs(5);
        return master.recNo() != failAt;
    });
    master.open();
    // Master is put where moveTo(3) places it, the row recNo() reports as 4. After the run it is
    // back there.
    master.moveTo(3);
    platform::report::Report report;
    report.setDataset(QStringLiteral("frSatisRap"), &master);
    report.setDetail(QStringLiteral("frSatisDet"), QStringLiteral("frSatisRap"), &detail);
    report.setDesign(documentsWithLines());
    const auto preview = [] {
        platform::report::ReportPreview* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<platform::report::ReportPreview*>(w); p && p->isVisible())
                found = p;
        return found;
    };

    // Each document's lines as the master reaches it; the master back on its row at the end.
    report.ShowReport();
    platform::report::ReportPreview* p = preview();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->isPreparing());
    for (int i = 0; i < 100000 && p->isPreparing(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(master.recNo(), 4);
    ASSERT_EQ(p->pages().count(), 15);
    // The last page holds 16 texts, and mid(14) keeps the last two.
    EXPECT_EQ(p->report().texts(14).mid(14), (QStringList{"Masa 120", "Çay 120"}));
    p->close();

    // The owner opens its documents anew meanwhile: the rest would print other rows.
    report.ShowReport();
    p = preview();
    ASSERT_TRUE(p && p->isPreparing());
    // Master is reopened during preparation. The preview closes and the report leaves master on
    // the row its owner's open put it on.
    master.close();
    master.open();
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(master.recNo(), 1) << "left where its owner put it";

    // Lines that cannot be read stop it: no page shows another document's lines.
    failAt = 90;
    report.ShowReport();
    p = preview();
    ASSERT_TRUE(p && p->isPreparing());
    // The loop runs events until the preview disappears, bounded like the others.
    for (int i = 0; i < 100000 && preview(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(master.recNo(), 1);
}
