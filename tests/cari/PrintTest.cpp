// The card's four prints over its list, printed from the preview to the printer double.
#include "CariFixture.h"
#include "support/FakeReportPrinter.h"

#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QFile>

using namespace cari;
namespace report = platform::report;

namespace {

// SetUp copies the four print designs into the terminal's folder. It then shows the card and
// presses Return on an empty code box, so that the card's list holds all nine customers.
class PrintTest : public CariTest {
protected:
    void SetUp() override
    {
        CariTest::SetUp();
        for (const char* f : {"CariList.frf", "Carietiket.frf", "CariKargo.frf", "CariKart.frf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/") + QLatin1String(f),
                                    t.dir() + u'/' + QLatin1String(f)));
        CariKart1->show();
        retype(kart().Edit1, QString());
        QTest::keyClick(kart().Edit1, Qt::Key_Return); // every customer
    }
    void TearDown() override
    {
        // Open previews are closed before the base teardown hides the windows and checks errors.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreview*>(w))
                w->close();
        CariTest::TearDown();
    }
    // Returns the first visible preview window, or nullptr if none is visible.
    static report::ReportPreview* preview()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<report::ReportPreview*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }

    test::FakeReportPrinter printers;
};

TEST_F(PrintTest, EachPrintCoversEveryCustomerOfTheList)
{
    const QStringList titles{"ALI BABA", "VELI ALIOGLU", "O'BRIEN LTD", "100% ET", "100 ET",
                             "çiçek pasajı", "A_B GIDA", "AXB GIDA", "MEHMET ALI"};
    // Each case pairs a card action with the number of pages it prints and texts beyond the nine
    // titles. The list and label prints fit on one page, while the cargo and card prints give one
    // page per customer. The balance 60,00 is customer 1's 100 − 40.
    const struct {
        QAction* TCariKart1::*item;
        const char* name;
        int pages;
        QStringList alsoShows;
    } cases[] = {
        {&TCariKart1::Liste1, "Liste", 1, {"CARİ LİSTESİ", "9 cari", "Toplam Bakiye: 60,00", "Sayfa 1/1"}},
        {&TCariKart1::Etiket1, "Etiket", 1, {"İstanbul", "Ali"}},
        {&TCariKart1::Kargo1, "Kargo", 9, {"ALICI", "İSTANBUL"}},
        {&TCariKart1::Kart1, "Kart", 9, {"CARİ KART", "Bakiye: 60,00", "Borç: 100,00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!CariKart1->isVisible()) { // the preview took the focus from the card
            CariKart1->show();
        }
        // Cleared so that each print must produce exactly one job.
        printers.clear();
        (CariKart1->*c.item)->trigger();
        report::ReportPreview* p = preview();
        ASSERT_NE(p, nullptr);
        QTest::mouseClick(p->btnPrint, Qt::LeftButton);
        ASSERT_EQ(printers.jobs().size(), 1);
        const auto& job = printers.jobs().first();
        EXPECT_EQ(job.title, QStringLiteral("Cari Listesi"));
        EXPECT_EQ(job.report.pages.size(), c.pages);
        EXPECT_TRUE(job.report.diagnostics.isEmpty()) << job.report.diagnostics.join(u'\n').toStdString();
        const QStringList texts = job.texts();
        for (const QString& s : titles + c.alsoShows)
            EXPECT_TRUE(texts.contains(s)) << s.toStdString();
        p->close();
    }
}

// The list is previewed once and closed first. Then the cargo design is removed, so triggering the
// cargo print must show only a message naming the missing file and open no preview.
TEST_F(PrintTest, AMissingDesignIsNamedAndNothingElseIsShown)
{
    CariKart1->Liste1->trigger();
    ASSERT_NE(preview(), nullptr);
    preview()->close();
    QCoreApplication::processEvents();
    CariKart1->show();
    QFile::remove(t.dir() + QStringLiteral("/CariKargo.frf"));
    dialogs.expectInform(QStringLiteral("Dizayn dosyası bulunamadı: CariKargo.frf"));
    CariKart1->Kargo1->trigger();
    dialogs.verify();
    EXPECT_EQ(preview(), nullptr);
}

} // namespace
