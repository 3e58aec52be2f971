// The customer search over more customers than a screen holds: the first screen is read at once
// with the balances of its rows alone, the rest as the grid scrolls, in one order throughout.
#include "CariFixture.h"

#include "kelvora/data/Customers.h"
#include "kelvora/front/Tahsilat.h"
#include "ui_Tahsilat.h"

#include <QScrollBar>
#include <QSqlDriver>
#include <QTableView>
#include <sqlite3.h>

using namespace cari;
using kelvora::data::CustomerSearchPage;

namespace {

constexpr int Many = 130;

// Customer n (Id n) has the code "K<1000-n>", so that code order is not Id order; odd ones are
// "ALİ …", even ones "AYŞE …"; each has one movement of n TL.
const QString ManyCustomers = QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 130)
INSERT INTO CariKart (Id, Kod, Unvan, Telefon, Sehir)
  SELECT i, 'K' || (1000 - i), CASE WHEN i % 2 = 1 THEN 'ALİ MÜŞTERİ ' ELSE 'AYŞE MÜŞTERİ ' END || i,
         '0212555' || (1000 + i), 'İstanbul' FROM n;
INSERT INTO CariIslem (Tarih, CariKod, Unvan, IslemTuru, Borc, Durum)
  SELECT '2024-01-02T00:00:00.000', Kod, Unvan, 'Borç', Id, 'B' FROM CariKart;
)");

QString kodOf(int id) { return QStringLiteral("K%1").arg(1000 - id); }

QStringList kodsOf(const QList<int>& ids)
{
    QStringList k;
    for (const int id : ids)
        k << kodOf(id);
    return k;
}

QList<int> range(int from, int to, int step = 1)
{
    QList<int> ids;
    for (int i = from; i <= to; i += step)
        ids << i;
    return ids;
}

class SearchPagesTest : public CariTest {
protected:
    SearchPagesTest() : CariTest(ManyCustomers) {}

    void SetUp() override
    {
        CariTest::SetUp();
        CariBul1->show(); // as the payment window shows it
        QCoreApplication::processEvents();
    }

    static QTableView* grid() { return bul().DBGrid1; }
    static platform::Query& q() { return CariBul1->qCariBul1; }

    // Drags the grid's scroll bar to its end, as far as the rows read so far go.
    static void scrollToEnd()
    {
        QCoreApplication::processEvents();
        QScrollBar* bar = grid()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    static void scrollToTheLastRow()
    {
        for (int before = -1; before != q().recordCount();) {
            before = q().recordCount();
            scrollToEnd();
        }
    }

    // Records the customers whose movements a statement of the search's connection reads:
    // CariIslem becomes a view that names each movement it passes on.
    void watchMovementReads()
    {
        t.testDb().exec(QStringLiteral("ALTER TABLE CariIslem RENAME TO CariIslemKayit;"
                                       "CREATE VIEW CariIslem AS SELECT * FROM CariIslemKayit WHERE OKUNDU(CariKod);"));
        const QVariant h = Menu1->ADOConnection1.sql().driver()->handle();
        sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
        sqlite3_create_function_v2(db, "OKUNDU", 1, SQLITE_UTF8, &balancesRead,
            [](sqlite3_context* c, int, sqlite3_value** v) {
                auto* read = static_cast<std::set<QString>*>(sqlite3_user_data(c));
                read->insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v[0]))));
                sqlite3_result_int(c, 1);
            },
            nullptr, nullptr, nullptr);
    }

    std::set<QString> balancesRead;
};

TEST_F(SearchPagesTest, TheFirstScreenIsOnePageWithTheBalancesOfItsRowsAloneAndScrollingReadsOn)
{
    watchMovementReads();
    retype(bul().Edit2, QStringLiteral("*müşteri"));
    QCoreApplication::processEvents();

    // One page fills the grid (nothing more is read to fill the screen) ...
    ASSERT_GT(grid()->rowAt(grid()->viewport()->height() - 1), 0);
    EXPECT_LT(grid()->rowAt(grid()->viewport()->height() - 1), CustomerSearchPage - 1);
    EXPECT_EQ(codes(q()), kodsOf(range(1, CustomerSearchPage)));
    // ... and only its customers' movements were summed, not every customer's.
    const QStringList firstPage = kodsOf(range(1, CustomerSearchPage));
    EXPECT_EQ(balancesRead, (std::set<QString>(firstPage.begin(), firstPage.end())));
    EXPECT_EQ(CariBul1->DataSource1->index(CustomerSearchPage - 1, 5).data().toString(),
        QStringLiteral("%1,00 TL").arg(CustomerSearchPage));

    // The grid scrolled to its end reads the next page, in the same order.
    scrollToEnd();
    EXPECT_EQ(codes(q()), kodsOf(range(1, 2 * CustomerSearchPage)));
    EXPECT_EQ(int(balancesRead.size()), 2 * CustomerSearchPage);
    EXPECT_EQ(CariBul1->DataSource1->index(2 * CustomerSearchPage - 1, 5).data().toString(),
        QStringLiteral("%1,00 TL").arg(2 * CustomerSearchPage));

    // To the last customer, each once.
    scrollToTheLastRow();
    EXPECT_EQ(codes(q()), kodsOf(range(1, Many)));
    EXPECT_EQ(int(balancesRead.size()), Many);
}

TEST_F(SearchPagesTest, KeysReachRowsBeyondTheFirstPageAndEnterChoosesThem)
{
    CariBul1->Edit2Change(); // the empty box, as a caller runs it
    grid()->setFocus();
    const int target = CustomerSearchPage + 20; // row 61: customer 61
    for (int k = 0; k < target; ++k) {
        QTest::keyClick(grid(), Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(q().recNo(), target + 1);
    EXPECT_EQ(q().fieldByName(QStringLiteral("Kod")).asString(), kodOf(target + 1));
    EXPECT_LT(q().recordCount(), Many);

    // Ctrl+End goes to the last customer, not to the last one read.
    QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(q().recordCount(), Many);
    EXPECT_EQ(q().fieldByName(QStringLiteral("Kod")).asString(), kodOf(Many));
    EXPECT_EQ(grid()->currentIndex().row(), Many - 1);

    QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
    for (int k = 0; k < target; ++k)
        QTest::keyClick(grid(), Qt::Key_Down);
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_FALSE(CariBul1->isVisible());
    EXPECT_EQ(Tahsilat1->ui->cxTextEdit1->text(), kodOf(target + 1));
    EXPECT_EQ(Tahsilat1->ui->cxTextEdit6->text(), QStringLiteral("ALİ MÜŞTERİ %1").arg(target + 1));
}

TEST_F(SearchPagesTest, SecAndTheDoubleClickChooseARowReadOnScrolling)
{
    CariBul1->Edit2Change(); // the empty box, as a caller runs it
    scrollToTheLastRow();
    const int row = Many - 2;
    const QRect cell = grid()->visualRect(CariBul1->DataSource1->index(row, 1));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    click(bul().ToolButton8);
    EXPECT_EQ(Tahsilat1->ui->cxTextEdit1->text(), kodOf(row + 1));

    CariBul1->show();
    retype(bul().Edit2, QStringLiteral("ayşe"));
    scrollToEnd();
    ASSERT_GT(q().recordCount(), CustomerSearchPage);
    const QModelIndex laterRow = CariBul1->DataSource1->index(CustomerSearchPage + 1, 1);
    grid()->scrollTo(laterRow);
    const QRect later = grid()->visualRect(laterRow);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, later.center());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, later.center());
    EXPECT_FALSE(CariBul1->isVisible());
    EXPECT_EQ(Tahsilat1->ui->cxTextEdit1->text(), kodOf(2 * (CustomerSearchPage + 2)));
}

TEST_F(SearchPagesTest, ANewSearchAfterPagesWereReadListsItsOwnRowsOnly)
{
    CariBul1->Edit2Change(); // the empty box, as a caller runs it
    scrollToEnd();
    ASSERT_EQ(q().recordCount(), 2 * CustomerSearchPage);

    // The box changes while rows of the empty box are still to come.
    retype(bul().Edit2, QStringLiteral("ali"));
    QCoreApplication::processEvents();
    EXPECT_EQ(codes(q()), kodsOf(range(1, 2 * CustomerSearchPage - 1, 2)));
    scrollToTheLastRow();
    EXPECT_EQ(codes(q()), kodsOf(range(1, Many, 2)));

    // The code box, likewise.
    CariBul1->Edit2Change(); // the empty box, as a caller runs it
    retype(bul().Edit1, QStringLiteral("K9"));
    QTest::keyClick(bul().Edit1, Qt::Key_Return);
    scrollToTheLastRow();
    EXPECT_EQ(codes(q()), kodsOf(range(1, 100))); // K999 … K900
}

TEST_F(SearchPagesTest, CustomersAddedOrRemovedElsewhereBetweenPagesAreNeitherRepeatedNorSkipped)
{
    CariBul1->Edit2Change(); // the empty box, as a caller runs it
    ASSERT_EQ(q().recordCount(), CustomerSearchPage);
    // Another terminal removes a customer already shown and one still to come, and adds one.
    auto other = t.testDb().connect();
    other->execScript(QStringLiteral("DELETE FROM CariKart WHERE Id IN (3, 45);"
                                     "INSERT INTO CariKart (Id, Kod, Unvan) VALUES (131, 'YENI', 'ALİ YENİ');"));
    scrollToTheLastRow();
    QList<int> expected = range(1, Many);
    expected.removeAll(45);
    QStringList kods = kodsOf(expected);
    kods << QStringLiteral("YENI");
    EXPECT_EQ(codes(q()), kods);
}

TEST_F(SearchPagesTest, APageThatFailsToReadIsSaidOnceAndTheRowsReadStay)
{
    CariBul1->Edit2Change(); // the empty box, as a caller runs it
    t.testDb().exec(QStringLiteral("ALTER TABLE CariKart RENAME TO CariKartYok"));
    scrollToEnd();
    scrollToEnd();
    EXPECT_EQ(errors.size(), 1);
    errors.clear();
    EXPECT_EQ(codes(q()), kodsOf(range(1, CustomerSearchPage)));
    t.testDb().exec(QStringLiteral("ALTER TABLE CariKartYok RENAME TO CariKart"));
    retype(bul().Edit2, QStringLiteral("a"));
    scrollToTheLastRow();
    EXPECT_EQ(q().recordCount(), Many);
}

} // namespace
