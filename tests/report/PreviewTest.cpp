// The preview window as a user works it: pages, zoom, print without a dialog, find, saving and
// opening the pages, page setup, CSV and JPEG.
#include "ReportFixture.h"

#include "support/FakeOs.h"
#include "support/FakeReportPrinter.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "platform/report/PageSetupDialog.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace reporttest;
using test::FakeReportPrinter;
using testsupport::ScriptedDialogs;

namespace {

// The design's 100 mm page with 10 mm margins leaves 80 mm, and the 10 mm page header leaves room
// for seven 10 mm rows, so the 20 rows give 7 + 7 + 6, the three pages the tests assert. Row 20
// lands on the third page.
PreparedReport threePages()
{
    // The table starts with no rows. Its single field "Ad" is what the master band's "[Ad]" reads.
    DataTable rows = table({QStringLiteral("Ad")}, {});
    for (int i = 1; i <= 20; ++i)
        rows.rows.push_back({QStringLiteral("Satır %1").arg(i)});
    ReportInput in = input({named(QStringLiteral("L"), rows)});
    // The preview shows this title as its window title, and the printer double records it as the
    // job title.
    in.title = QStringLiteral("Günlük Satışlar");
    // The page header carries "[Page]", so each page begins with its own number. The master band
    // repeats once per row of "L".
    return layoutReport(design({band(BandKind::PageHeader, 10, {text(0, 0, 80, 5, QStringLiteral("Sayfa [Page]"))}),
                                band(BandKind::Master, 10, {text(0, 0, 80, 5, QStringLiteral("[Ad]"))}, QStringLiteral("L"))}),
                        in);
}

// A report of documents with a line each whose reading takes 5 ms of the clock (reads counts
// them), with the page and the page count at the foot of every page.
struct LongReport {
    // Each document row becomes a master band, "Fiş n", followed by the detail band its callback
    // returns. Each band is 5 mm, and the 5 mm footer leaves 75 mm, or 15 bands, per page. So 300
    // documents give 600 bands and 40 pages.
    explicit LongReport(int documents)
    {
        DataTable docs = table({QStringLiteral("No")}, {});
        for (int i = 1; i <= documents; ++i)
            docs.rows.push_back({i});
        report.setDataset(QStringLiteral("M"), docs);
        // The callback captures this, so a LongReport has to stay where it was built. A copy or
        // move would leave its report counting into and advancing the original's clock.
        report.setDetail(QStringLiteral("K"), QStringLiteral("M"), [this](int row) {
            ++reads;
            // Only these reads move the fake clock, so the time a preparation spends is 5 ms per
            // document read.
            clock.advanceMs(5);
            // The row index starts at zero, so the first document reads "Satır 1".
            return table({QStringLiteral("Ad")}, {{QStringLiteral("Satır %1").arg(row + 1)}});
        });
        // The footer's "[TotalPages]" is known only once every page is laid out. The long-run test
        // checks it on the first and the last page.
        report.setDesign(design({band(BandKind::Master, 5, {text(0, 0, 80, 5, QStringLiteral("Fiş [No]"))}, QStringLiteral("M")),
                                 band(BandKind::Detail, 5, {text(5, 0, 75, 5, QStringLiteral("[Ad]"))}, QStringLiteral("K")),
                                 band(BandKind::PageFooter, 5, {text(0, 0, 80, 5, QStringLiteral("Sayfa [Page] / [TotalPages]"))})}));
    }
    // All members are built before the constructor body runs, even though they are declared after
    // it. So the dialogs, printers and clock exist before the report is set up.
    test::TestDb dir{QString(), test::TestDb::Schema::None};
    ScriptedDialogs dialogs;
    // This is one printer, "Kasa", which is also the default. The long-run test prints to it once
    // preparation ends.
    FakeReportPrinter printers{{QStringLiteral("Kasa")}, QStringLiteral("Kasa")};
    test::FakeClock clock;
    // Reads are counted per callback call. Tests compare this count before and after events and
    // reset it between runs.
    int reads = 0;
    platform::report::Report report;
};

// The preview on the screen, if any.
ReportPreview* shownPreview()
{
    // The loop keeps the last visible preview among the top-level widgets. A closed or hidden one
    // is skipped, so after İptal or close() this returns nullptr.
    ReportPreview* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
            found = p;
    return found;
}

} // namespace

TEST(PreviewTest, PagesAndZoom)
{
    const PreparedReport r = threePages();
    ASSERT_EQ(r.pages.size(), 3);
    // The preview gets the printer "Kasa" and one copy. Neither matters to paging or zoom.
    ReportPreview p(r, QStringLiteral("Kasa"), 1);
    p.show();
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Günlük Satışlar"));
    EXPECT_EQ(p.pageLabel->text(), QStringLiteral("Sayfa 1 / 3"));
    // On the first page, Prior is disabled. Two Next clicks then reach the last page, where Next
    // is disabled.
    EXPECT_FALSE(p.btnPrior->isEnabled());
    QTest::mouseClick(p.btnNext, Qt::LeftButton);
    QTest::mouseClick(p.btnNext, Qt::LeftButton);
    EXPECT_EQ(p.pageLabel->text(), QStringLiteral("Sayfa 3 / 3"));
    EXPECT_FALSE(p.btnNext->isEnabled());
    QTest::mouseClick(p.btnFirst, Qt::LeftButton);
    // page() is zero-based, while the label counts from 1.
    EXPECT_EQ(p.page(), 0);

    // This is the pixmap width at the starting zoom, the baseline for both zoom checks.
    const int before = p.pageView->pixmap().width();
    QTest::mouseClick(p.btnZoomIn, Qt::LeftButton);
    // One zoom-in step scales the rendering by 1.25. The 2-pixel tolerance absorbs rounding of the
    // page to whole pixels.
    EXPECT_NEAR(p.pageView->pixmap().width(), before * 1.25, 2);
    QTest::mouseClick(p.btnZoomOut, Qt::LeftButton);
    // Two steps out from the enlarged size have to end below the starting width, so zooming out
    // goes past the original size.
    QTest::mouseClick(p.btnZoomOut, Qt::LeftButton);
    EXPECT_LT(p.pageView->pixmap().width(), before);
}

TEST(PreviewTest, PrintGoesToTheReportsPrinterWithoutADialog)
{
    // Kasa is the system default, but the preview is given "Ofis". The job has to follow the
    // preview's printer, not the default.
    FakeReportPrinter printers({QStringLiteral("Kasa"), QStringLiteral("Ofis")}, QStringLiteral("Kasa"));
    ScriptedDialogs dialogs;
    const PreparedReport r = threePages();
    {
        ReportPreview p(r, QStringLiteral("Ofis"), 2);
        p.show();
        QTest::mouseClick(p.btnPrint, Qt::LeftButton);
    }
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].printer, QStringLiteral("Ofis"));
    EXPECT_EQ(printers.jobs()[0].title, QStringLiteral("Günlük Satışlar"));
    EXPECT_EQ(printers.jobs()[0].copies, 2);
    // The job carries the whole prepared report, all three pages, not only the page being shown.
    EXPECT_EQ(printers.jobs()[0].report.pages.size(), 3);

    // The message is scripted before the click. verify() then fails if it was not shown, or if
    // anything else was.
    dialogs.expectInform(QStringLiteral("Yazıcı bulunamadı!"));
    // An empty printer name stands for a terminal with no printer, so Print only informs.
    ReportPreview none(r, QString(), 1);
    none.show();
    QTest::mouseClick(none.btnPrint, Qt::LeftButton);
    dialogs.verify();
}

TEST(PreviewTest, CsvAndJpegAreWrittenWhereTheUserSays)
{
    // The TestDb supplies the folder, dir.dir(), that the scripted file dialogs answer with.
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    ScriptedDialogs dialogs;
    const PreparedReport r = threePages();
    ReportPreview p(r, QStringLiteral("Kasa"), 1);
    p.show();

    dialogs.expectPickFile(dir.dir() + QStringLiteral("/satis.csv"));
    QTest::mouseClick(p.btnCsv, Qt::LeftButton);
    QFile csv(dir.dir() + QStringLiteral("/satis.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file holds exactly what toCsv gives for the same report, byte for byte.
    EXPECT_EQ(csv.readAll(), toCsv(r));

    // One JPEG is written per page, named after the chosen file with a two-digit page number:
    // satis.jpg gives satis_01.jpg to satis_03.jpg.
    dialogs.expectPickFile(dir.dir() + QStringLiteral("/satis.jpg"));
    QTest::mouseClick(p.btnJpeg, Qt::LeftButton);
    // QImage is null when the file is missing or cannot be decoded, so each page's file must exist
    // and be a picture.
    for (const char* f : {"/satis_01.jpg", "/satis_02.jpg", "/satis_03.jpg"})
        EXPECT_FALSE(QImage(dir.dir() + QLatin1String(f)).isNull()) << f;

    // Cancelled: nothing written. A folder that cannot be written: said so.
    dialogs.expectPickFile(std::nullopt);
    // No inform is scripted for the cancel, so any message here would make verify() fail.
    QTest::mouseClick(p.btnCsv, Qt::LeftButton);
    // The folder "yok" does not exist. The message names the path and the system's error text.
    dialogs.expectPickFile(dir.dir() + QStringLiteral("/yok/satis.csv"));
    dialogs.expectInform(dir.dir() + QStringLiteral("/yok/satis.csv yazılamadı: No such file or directory"));
    QTest::mouseClick(p.btnCsv, Qt::LeftButton);
    dialogs.verify();
}

TEST(PreviewTest, FindGoesFromPlaceToPlaceOverThePages)
{
    ScriptedDialogs dialogs;
    ReportPreview p(threePages(), QStringLiteral("Kasa"), 1);
    p.show();
    // The lambda returns the text of the marked item on the page now shown, so each check sees
    // where the search stopped.
    auto found = [&] { return p.report().pages[p.page()].items[p.foundItem()].text; };
    // Turkish capitals match their small letters ("I" is "ı").
    QTest::keyClicks(p.edFind, QStringLiteral("SATIR 2"));
    QTest::keyClick(p.edFind, Qt::Key_Return);
    EXPECT_EQ(p.page(), 0);
    // "SATIR 2" also matches "Satır 20", but the first match in page order is row 2 on the first
    // page.
    EXPECT_EQ(found(), QStringLiteral("Satır 2"));
    // The place found is marked on the page.
    const PreparedItem& item = p.report().pages[0].items[p.foundItem()];
    const QImage shown = p.pageView->pixmap().toImage();
    // This scale turns millimetres into pixels: the pixmap width over the page width. For example,
    // a 100 mm page shown 400 px wide gives k = 4.
    const double k = shown.width() / p.report().pages[0].size.width();
    // The sample point is 3 px inside the right edge of the 80 mm box, at its middle height. That
    // is far past the short text, so it reads the mark, not glyph ink.
    const QColor mark = shown.pixelColor(int(item.rect.right() * k) - 3, int(item.rect.center().y() * k));
    // The mark is warm. A high red and a blue below 180 tell it apart from white paper, whose blue
    // is 255.
    EXPECT_GT(mark.red(), 200);
    EXPECT_LT(mark.blue(), 180);

    // The button searches on from the current match. Rows 3 to 19 do not contain "satır 2", so the
    // next match is row 20 on the third page.
    QTest::mouseClick(p.btnFind, Qt::LeftButton);
    EXPECT_EQ(p.page(), 2);
    EXPECT_EQ(found(), QStringLiteral("Satır 20"));
    // From the last match, the search wraps around to the first page.
    QTest::keyClick(p.edFind, Qt::Key_Return);
    EXPECT_EQ(p.page(), 0) << "round to the start";
    EXPECT_EQ(found(), QStringLiteral("Satır 2"));

    // keyClicks appends to the field, so the old text is cleared first.
    p.edFind->clear();
    QTest::keyClicks(p.edFind, QStringLiteral("Çorba"));
    dialogs.expectInform(QStringLiteral("\"Çorba\" bulunamadı."));
    QTest::keyClick(p.edFind, Qt::Key_Return);
    dialogs.verify();
    // With nothing found, the mark is gone: foundItem() is -1.
    EXPECT_EQ(p.foundItem(), -1);
}

TEST(PreviewTest, SavedPagesOpenAgainAsTheyWere)
{
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    ScriptedDialogs dialogs;
    FakeReportPrinter printers({QStringLiteral("Kasa")}, QStringLiteral("Kasa"));
    const PreparedReport r = threePages();
    const QString file = dir.dir() + QStringLiteral("/satis.rpr");
    {
        ReportPreview p(r, QStringLiteral("Kasa"), 1);
        p.show();
        dialogs.expectPickFile(file);
        QTest::mouseClick(p.btnSave, Qt::LeftButton);
    }
    // An empty report gives no pages, and the label says so.
    ReportPreview other(PreparedReport(), QStringLiteral("Kasa"), 1);
    other.show();
    EXPECT_EQ(other.pageLabel->text(), QStringLiteral("Sayfa yok"));
    dialogs.expectPickFile(file);
    QTest::mouseClick(other.btnOpen, Qt::LeftButton);
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Günlük Satışlar"));
    EXPECT_EQ(other.pageLabel->text(), QStringLiteral("Sayfa 1 / 3"));
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(other.report().texts(page), r.texts(page));
    // The pages read back print like the originals: one job with all three pages.
    QTest::mouseClick(other.btnPrint, Qt::LeftButton);
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].report.pages.size(), 3);

    // Not a saved report, one too large to be read, or cancelled: the pages stay.
    QFile junk(dir.dir() + QStringLiteral("/bozuk.rpr"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file has the right format key and nothing else, and it is refused like any other
    // non-report file.
    junk.write("{\"format\": \"kelvora-report\"}");
    junk.close();
    dialogs.expectPickFile(junk.fileName());
    dialogs.expectInform(junk.fileName() + QStringLiteral(": Bu dosya kaydedilmiş bir rapor değil"));
    QTest::mouseClick(other.btnOpen, Qt::LeftButton);
    QFile huge(dir.dir() + QStringLiteral("/film.rpr"));
    // resize makes the file one byte past MaxPreparedFileBytes without writing any content. The
    // message is the same as for the junk file.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(platform::report::MaxPreparedFileBytes + 1));
    huge.close();
    dialogs.expectPickFile(huge.fileName());
    dialogs.expectInform(huge.fileName() + QStringLiteral(": Bu dosya kaydedilmiş bir rapor değil"));
    QTest::mouseClick(other.btnOpen, Qt::LeftButton);
    dialogs.expectPickFile(std::nullopt);
    QTest::mouseClick(other.btnOpen, Qt::LeftButton);
    dialogs.verify();
    // After two refusals and a cancel, the pages opened earlier are still there.
    EXPECT_EQ(other.report().pages.size(), 3);
}

TEST(PreviewTest, ALongRollSavedOpensAgain)
{
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    ScriptedDialogs dialogs;
    // A roll page as long as its 21,000 rows: 105 m.
    DataTable rows = table({QStringLiteral("Ad")}, {});
    for (int i = 1; i <= 21000; ++i)
        rows.rows.push_back({QStringLiteral("Satır %1").arg(i)});
    // Page height 0 makes a roll whose one page grows with its rows. 21,000 rows of 5 mm are
    // 105,000 mm, plus margins.
    const PreparedReport r = layoutReport(
        design({band(BandKind::Master, 5, {text(0, 0, 80, 5, QStringLiteral("[Ad]"))}, QStringLiteral("L"))}, 0),
        input({named(QStringLiteral("L"), rows)}));
    ASSERT_EQ(r.pages.size(), 1);
    ASSERT_GT(r.pages[0].size.height(), 105000);
    const QString file = dir.dir() + QStringLiteral("/rulo.rpr");
    {
        // The preview is never shown, and saving still works.
        ReportPreview p(r, QStringLiteral("Kasa"), 1);
        dialogs.expectPickFile(file);
        QTest::mouseClick(p.btnSave, Qt::LeftButton);
    }
    ReportPreview other(PreparedReport(), QStringLiteral("Kasa"), 1);
    dialogs.expectPickFile(file);
    QTest::mouseClick(other.btnOpen, Qt::LeftButton);
    dialogs.verify();
    ASSERT_EQ(other.report().pages.size(), 1);
    EXPECT_EQ(other.report().pages[0].size, r.pages[0].size);
    EXPECT_EQ(other.report().texts(0), r.texts(0));
    // The last row's rectangle lies over 100 m down the page. Its equality shows that positions
    // that far out survive saving and opening.
    EXPECT_EQ(other.report().pages[0].items.last().rect, r.pages[0].items.last().rect);

    // Its end shows as soon as it is scrolled to: the view draws what is on screen.
    other.resize(800, 600);
    other.show();
    auto* scroll = other.findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Only the viewport is grabbed: what is on screen at the bottom of the roll.
    const QImage end = scroll->viewport()->grab().toImage();
    int ink = 0;
    // The loop counts dark pixels, with gray below 100. More than 100 of them means text was drawn
    // there, not a blank area.
    for (int y = 0; y < end.height(); ++y)
        for (int x = 0; x < end.width(); ++x)
            ink += qGray(end.pixel(x, y)) < 100;
    EXPECT_GT(ink, 100);
}

TEST(PreviewTest, ALongReportShowsWhileItIsLaidOutAndCanBeCancelled)
{
    // 300 documents whose lines take 5 ms each to read: a second and a half in all.
    LongReport f(300);
    bool answered = false;
    // A zero-time single shot fires only when events are processed. So answered being true after
    // ShowReport means events ran while the report was prepared.
    QTimer::singleShot(0, [&] { answered = true; });
    f.report.ShowReport();

    // The preview is there with the pages of the first moments; the terminal went on meanwhile.
    ReportPreview* p = shownPreview();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(p->isPreparing());
    // 50 to 100 reads is 250 to 500 ms of the fake clock. This bounds the work done before
    // ShowReport returns.
    EXPECT_GE(f.reads, 50);
    EXPECT_LT(f.reads, 100);
    ASSERT_GT(p->pages().count(), 0);
    EXPECT_TRUE(p->progressLabel->isVisible());
    // The label shows how many pages are laid out so far.
    EXPECT_EQ(p->progressLabel->text(), QStringLiteral("Hazırlanıyor: %1 sayfa").arg(p->pages().count()));
    EXPECT_TRUE(p->btnCancel->isVisible());
    // Printing, exporting, saving and finding are all disabled until every page exists.
    for (QToolButton* b : {p->btnPrint, p->btnCsv, p->btnJpeg, p->btnSave, p->btnFind})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(p->report().texts(0).first(), QStringLiteral("Fiş 1"));
    // It goes on between events, and İptal stops it.
    const int before = f.reads;
    // Each pass of events lays out more documents.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(f.reads, before);
    // İptal closes the preview and stops the reads: no read follows it however many events run.
    QTest::mouseClick(p->btnCancel, Qt::LeftButton);
    EXPECT_EQ(shownPreview(), nullptr);
    const int stopped = f.reads;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(f.reads, stopped);

    // Left to run, it ends with every page and their count, and everything can be done with it.
    f.reads = 0;
    f.report.ShowReport();
    p = shownPreview();
    ASSERT_NE(p, nullptr);
    // The bound of 100,000 passes only keeps a run that never ends from hanging the test.
    for (int i = 0; i < 100000 && p->isPreparing(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(f.reads, 300);
    ASSERT_EQ(p->pages().count(), 40);
    EXPECT_EQ(p->pageLabel->text(), QStringLiteral("Sayfa 1 / 40"));
    EXPECT_FALSE(p->progressLabel->isVisible());
    EXPECT_FALSE(p->btnCancel->isVisible());
    EXPECT_TRUE(p->btnPrint->isEnabled());
    // The first page's footer already shows 40. Pages laid out before the count was known carry
    // the final total.
    EXPECT_EQ(p->report().texts(0).last(), QStringLiteral("Sayfa 1 / 40"));
    EXPECT_EQ(p->report().texts(39).last(), QStringLiteral("Sayfa 40 / 40"));
    QTest::mouseClick(p->btnPrint, Qt::LeftButton);
    ASSERT_EQ(f.printers.jobs().size(), 1);
    EXPECT_EQ(f.printers.jobs()[0].report.pages.size(), 40);
    p->close();
}

TEST(PreviewTest, PageSetupLaysTheSameRowsOutAgainWhereTheOwnerOffersIt)
{
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    ScriptedDialogs dialogs;
    FakeReportPrinter printers({QStringLiteral("Kasa")}, QStringLiteral("Kasa"));
    DataTable rows = table({QStringLiteral("Ad")}, {});
    for (int i = 1; i <= 20; ++i)
        rows.rows.push_back({QStringLiteral("Satır %1").arg(i)});
    platform::report::Report report;
    report.setDataset(QStringLiteral("L"), rows);
    report.setDesign(design({band(BandKind::PageHeader, 10, {text(0, 0, 80, 5, QStringLiteral("Sayfa [Page]"))}),
                             band(BandKind::Master, 10, {text(0, 0, 80, 5, QStringLiteral("[Ad]"))}, QStringLiteral("L"))}));
    // The lambda finds the visible preview the same way shownPreview() does.
    auto shown = [] {
        ReportPreview* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
                found = p;
        return found;
    };

    report.ShowReport();
    ReportPreview* plain = shown();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->btnPageSetup->isVisible()) << "only where the owner offers it";
    // Closing the plain preview hides it, so the next lookup finds only the new one.
    plain->close();

    report.setPreviewPageSetup(true);
    report.ShowReport();
    ReportPreview* p = shown();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->btnPageSetup->isVisible());
    EXPECT_EQ(p->report().pages.size(), 3);
    // The pages come from the rows as they were prepared, whatever the report holds now.
    report.setDataset(QStringLiteral("L"), DataTable());

    // Each step scripts the user's moves in the modal dialog, then gives the page size and page
    // count expected afterwards.
    const struct {
        const char* name;
        std::function<void(PageSetupDialog&)> user;
        QSizeF page;
        int pages;
    } steps[] = {
        {"margins that leave no room, then A4",
         [&](PageSetupDialog& d) {
             // The design's 100 x 100 mm page matches no named paper, so the combo shows "Özel".
             EXPECT_EQ(d.cbPaper->currentText(), QStringLiteral("Özel"));
             // 60 mm + 40 mm equals the 100 mm width and leaves nothing to print on. OK is refused
             // and the dialog stays open.
             d.edLeft->setValue(60);
             d.edRight->setValue(40);
             dialogs.expectInform(QStringLiteral("Kenar boşlukları sayfadan geniş olamaz"));
             QTest::mouseClick(d.btnOk, Qt::LeftButton);
             EXPECT_TRUE(d.isVisible());
             // On A4, 297 mm less 20 mm of margins and the 10 mm header leaves room for 26 rows,
             // so all 20 fit on one page.
             d.cbPaper->setCurrentText(QStringLiteral("A4"));
             QTest::mouseClick(d.btnOk, Qt::LeftButton);
         },
         QSizeF(210, 297), 1},
        {"landscape", [](PageSetupDialog& d) {
             // Landscape swaps the sides, giving 297 mm wide. 210 mm high holds 18 rows, so the 20
             // rows need two pages.
             d.rbLandscape->click();
             EXPECT_DOUBLE_EQ(d.edWidth->value(), 297);
             QTest::mouseClick(d.btnOk, Qt::LeftButton);
         },
         QSizeF(297, 210), 2},
        {"cancelled", [](PageSetupDialog& d) {
             // A new paper is picked, but Cancel discards it, and the landscape pages stay.
             d.cbPaper->setCurrentText(QStringLiteral("Rulo 80 mm"));
             QTest::mouseClick(d.btnCancel, Qt::LeftButton);
         },
         QSizeF(297, 210), 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // The driver runs the step on the next PageSetupDialog shown modally and counts its runs.
        auto driver = testsupport::onModal<PageSetupDialog>(s.user);
        QTest::mouseClick(p->btnPageSetup, Qt::LeftButton);
        EXPECT_EQ(driver.runs(), 1);
        dialogs.verify();
        ASSERT_EQ(p->report().pages.size(), s.pages);
        EXPECT_EQ(p->report().pages[0].size, s.page);
        EXPECT_EQ(p->pageLabel->text(), QStringLiteral("Sayfa 1 / %1").arg(s.pages));
    }
    // Row 20 on the second page is the 19th or 20th of 18 per page. The emptied dataset had none.
    EXPECT_TRUE(p->report().texts(1).contains(QStringLiteral("Satır 20")));
    QTest::mouseClick(p->btnPrint, Qt::LeftButton);
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].report.pages[0].size, QSizeF(297, 210));
    p->close();
}

// While a long report is laid out the window keeps its size and no button moves, so a click
// aimed at one lands on it; the counts growing by a digit (9 to 10, 99 to 100 pages) and the
// progress going away at the end move nothing either.
TEST(PreviewTest, TheButtonsStayWhereTheyAreWhilePagesArrive)
{
    // 1000 documents give 2000 bands. At 15 per page that is 134 pages, so the count crosses 10
    // and 100 while the run goes on.
    LongReport f(1000);
    f.report.ShowReport();
    ReportPreview* p = shownPreview();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->isPreparing());
    // Starting below ten pages makes the label's count grow from one digit to three.
    ASSERT_LT(p->pages().count(), 10);

    // The window's size and every button's place in it.
    const auto places = [p] {
        QStringList out{QStringLiteral("window %1x%2").arg(p->width()).arg(p->height())};
        for (QToolButton* b : p->findChildren<QToolButton*>())
            if (b->isVisible())
                out << QStringLiteral("%1 %2,%3 %4").arg(b->objectName()).arg(b->mapTo(p, QPoint(0, 0)).x())
                           .arg(b->mapTo(p, QPoint(0, 0)).y()).arg(b->width());
        return out;
    };
    const QStringList first = places();
    QStringList moved;
    for (int i = 0; i < 100000 && p->isPreparing(); ++i) {
        QCoreApplication::processEvents();
        // Places are compared only while preparing, and the first differing set is kept. The end
        // of the run is checked on its own below.
        if (p->isPreparing() && places() != first && moved.isEmpty())
            moved = places();
    }
    ASSERT_GT(p->pages().count(), 100);
    EXPECT_EQ(moved, QStringList()) << "first: " << first.join(u';').toStdString();
    // Done: İptal goes, nothing else moves.
    QStringList stay = first;
    // removeIf returns how many entries it took out. Exactly one, İptal, hides when the run ends,
    // since places() lists only visible buttons.
    EXPECT_EQ(stay.removeIf([](const QString& s) { return s.startsWith(QLatin1String("btnCancel ")); }), 1);
    EXPECT_EQ(places(), stay);
    p->close();
}
