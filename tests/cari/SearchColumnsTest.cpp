// The search's columns at the window's own size, on a 1366 x 768 screen: what they usually hold
// shows whole, without a horizontal scroll bar.
#include "CariFixture.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

using namespace cari;

namespace {

// Long but usual contents: a six-digit code, a company title, phone numbers written with blanks,
// the longest city name and a six-digit balance owed to the customer; more customers than the
// grid shows, so that its vertical scroll bar takes its share of the width.
const QString Usual = QStringLiteral(R"(
INSERT INTO CariKart (Kod, Unvan, Telefon, Gsm, Sehir) VALUES
  ('100234', 'Çiçek Yapı Malzemeleri A.Ş.', '0216 330 66 77', '0544 666 77 88', 'Kahramanmaraş'),
  ('1001', 'Ali Vural', '02163301122', '05321112233', 'İstanbul');
INSERT INTO CariIslem (Tarih, CariKod, Unvan, IslemTuru, Borc, Alacak, Durum) VALUES
  ('2024-01-02T00:00:00.000', '100234', 'x', 'Tahsilat', NULL, 345678.9, 'A'),
  ('2024-01-02T00:00:00.000', '1001', 'x', 'Borç', 250, NULL, 'B');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)
INSERT INTO CariKart (Kod, Unvan, Telefon, Sehir) SELECT 2000 + i, 'Müşteri ' || i, '02163300000', 'Ankara' FROM n;
)");

class SearchColumnsTest : public CariTest {
protected:
    SearchColumnsTest() : CariTest(Usual) {}
};

TEST_F(SearchColumnsTest, UsualContentsShowWholeWithoutAHorizontalScrollBar)
{
    CariBul1->Edit2Change();
    CariBul1->show();
    QCoreApplication::processEvents();
    QTableView* grid = bul().DBGrid1;
    // KELVORA_SHOT_DIR=<folder> keeps the picture of the window, to look at.
    const QString picture = qEnvironmentVariable("KELVORA_SHOT_DIR");
    if (!picture.isEmpty())
        CariBul1->grab().save(picture + QStringLiteral("/CariBul.png"));

    EXPECT_EQ(CariBul1->size(), QSize(760, 460));
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    const int right = grid->viewport()->width();
    for (int c = 0; c < CariBul1->DataSource1->columnCount(); ++c) {
        SCOPED_TRACE(CariBul1->DataSource1->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c));
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c));
        EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), right);
    }
    EXPECT_EQ(CariBul1->DataSource1->index(0, 5).data().toString(), QStringLiteral("-345.678,90 TL"));
}

} // namespace
