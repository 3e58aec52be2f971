// The preview window as a user works it: pages, zoom, print without a dialog, CSV and JPEG.
#include "ReportFixture.h"

#include "support/FakeReportPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "platform/report/Render.h"
#include "platform/report/ReportPreview.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace reporttest;
using test::FakeReportPrinter;
using testsupport::ScriptedDialogs;

namespace {

PreparedReport threePages()
{
    DataTable rows = table({QStringLiteral("Ad")}, {});
    for (int i = 1; i <= 20; ++i)
        rows.rows.push_back({QStringLiteral("Satır %1").arg(i)});
    ReportInput in = input({named(QStringLiteral("L"), rows)});
    in.title = QStringLiteral("Günlük Satışlar");
    return layoutReport(design({band(BandKind::PageHeader, 10, {text(0, 0, 80, 5, QStringLiteral("Sayfa [Page]"))}),
                                band(BandKind::Master, 10, {text(0, 0, 80, 5, QStringLiteral("[Ad]"))}, QStringLiteral("L"))}),
                        in);
}

} // namespace

TEST(PreviewTest, PagesAndZoom)
{
    const PreparedReport r = threePages();
    ASSERT_EQ(r.pages.size(), 3);
    ReportPreview p(r, QStringLiteral("Kasa"), 1);
    p.show();
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Günlük Satışlar"));
    EXPECT_EQ(p.pageLabel->text(), QStringLiteral("Sayfa 1 / 3"));
    EXPECT_FALSE(p.btnPrior->isEnabled());
    QTest::mouseClick(p.btnNext, Qt::LeftButton);
    QTest::mouseClick(p.btnNext, Qt::LeftButton);
    EXPECT_EQ(p.pageLabel->text(), QStringLiteral("Sayfa 3 / 3"));
    EXPECT_FALSE(p.btnNext->isEnabled());
    QTest::mouseClick(p.btnFirst, Qt::LeftButton);
    EXPECT_EQ(p.page(), 0);

    const int before = p.pageView->pixmap().width();
    QTest::mouseClick(p.btnZoomIn, Qt::LeftButton);
    EXPECT_NEAR(p.pageView->pixmap().width(), before * 1.25, 2);
    QTest::mouseClick(p.btnZoomOut, Qt::LeftButton);
    QTest::mouseClick(p.btnZoomOut, Qt::LeftButton);
    EXPECT_LT(p.pageView->pixmap().width(), before);
}

TEST(PreviewTest, PrintGoesToTheReportsPrinterWithoutADialog)
{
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
    EXPECT_EQ(printers.jobs()[0].report.pages.size(), 3);

    dialogs.expectInform(QStringLiteral("Yazıcı bulunamadı!"));
    ReportPreview none(r, QString(), 1);
    none.show();
    QTest::mouseClick(none.btnPrint, Qt::LeftButton);
    dialogs.verify();
}

TEST(PreviewTest, CsvAndJpegAreWrittenWhereTheUserSays)
{
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    ScriptedDialogs dialogs;
    const PreparedReport r = threePages();
    ReportPreview p(r, QStringLiteral("Kasa"), 1);
    p.show();

    dialogs.expectPickFile(dir.dir() + QStringLiteral("/satis.csv"));
    QTest::mouseClick(p.btnCsv, Qt::LeftButton);
    QFile csv(dir.dir() + QStringLiteral("/satis.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), toCsv(r));

    dialogs.expectPickFile(dir.dir() + QStringLiteral("/satis.jpg"));
    QTest::mouseClick(p.btnJpeg, Qt::LeftButton);
    for (const char* f : {"/satis_01.jpg", "/satis_02.jpg", "/satis_03.jpg"})
        EXPECT_FALSE(QImage(dir.dir() + QLatin1String(f)).isNull()) << f;

    // Cancelled: nothing written. A folder that cannot be written: said so.
    dialogs.expectPickFile(std::nullopt);
    QTest::mouseClick(p.btnCsv, Qt::LeftButton);
    dialogs.expectPickFile(dir.dir() + QStringLiteral("/yok/satis.csv"));
    dialogs.expectInform(dir.dir() + QStringLiteral("/yok/satis.csv yazılamadı: No such file or directory"));
    QTest::mouseClick(p.btnCsv, Qt::LeftButton);
    dialogs.verify();
}
