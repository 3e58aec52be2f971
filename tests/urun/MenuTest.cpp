/*
 * Tests the order window's menu. Choosing a row in the group list filters the product list, and an
 * empty-text label appears when a list has no rows. Double-clicking a product opens the
 * add-product window, and openProduct drives it with a handler. That window's portion, price,
 * quantity and note become one appended grid line. Card changes only reach the menu after the
 * window is closed and newOrder reopens it.
 */
#include "ProductFixture.h"

#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QToolButton>

using namespace urun;

namespace {

using MenuTest = ProductTest;

TEST_F(MenuTest, ProductsFollowTheCurrentGroup)
{
    ASSERT_TRUE(w().isVisible());
    // Four groups, matching the footer count "4", with fixed row heights of 30 for groups and 50
    // for products.
    EXPECT_EQ(groups()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Menüler"));
    EXPECT_EQ(column(groups()), (QStringList{QStringLiteral("Izgara"), QStringLiteral("İçecek"), QStringLiteral("YEMEK"), QStringLiteral("TATLI")}));
    EXPECT_EQ(ui().cxGridDBTableView1Footer->text(), QStringLiteral("4"));
    EXPECT_EQ(groups()->rowHeight(0), 30);
    // Shown: every product, until a group is chosen.
    EXPECT_EQ(column(products()).size(), 8);
    EXPECT_EQ(products()->rowHeight(0), 50);
    EXPECT_TRUE(products()->horizontalHeader()->isHidden());

    // Row 2 is YEMEK. Its five products show prices with two decimals and a comma, and the
    // empty-text label stays hidden.
    clickRow(groups(), 2);
    EXPECT_EQ(column(products()), (QStringList{QStringLiteral("Ürün X"), QStringLiteral("Ürün A"), QStringLiteral("Dondurma"),
                                               QStringLiteral("Elma"), QStringLiteral("Tartılı Peynir")}));
    EXPECT_EQ(column(products(), 1), (QStringList{QStringLiteral("1,00"), QStringLiteral("2,00"), QStringLiteral("3,00"),
                                                  QStringLiteral("4,00"), QStringLiteral("100,00")}));
    EXPECT_FALSE(products()->findChild<QLabel*>(QStringLiteral("cxGrid2DBTableView1EmptyText"))->isVisible());

    clickRow(groups(), 1);
    EXPECT_EQ(column(products()), (QStringList{QStringLiteral("Ayran"), QStringLiteral("Çay")}));

    // Row 3 (TATLI) has no products, so the list is empty and its label shows.
    clickRow(groups(), 3);
    EXPECT_TRUE(column(products()).isEmpty());
    EXPECT_TRUE(products()->findChild<QLabel*>(QStringLiteral("cxGrid2DBTableView1EmptyText"))->isVisible());
    EXPECT_FALSE(products()->model()->flags(groups()->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(MenuTest, WithoutGroupsTheMenuSaysSo)
{
    w().close();
    // With no groups, the group list shows its empty text and a footer of 0, while the product
    // list still holds all eight products.
    t.testDb().exec(QStringLiteral("DELETE FROM Gruplar;"));
    w().newOrder();
    EXPECT_TRUE(column(groups()).isEmpty());
    auto* empty = groups()->findChild<QLabel*>(QStringLiteral("cxGridDBTableView1EmptyText"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("<Menu Yok>"));
    EXPECT_EQ(ui().cxGridDBTableView1Footer->text(), QStringLiteral("0"));
    EXPECT_EQ(column(products()).size(), 8) << "the products are still all there";
}

// Builds a small red 40×30 JPEG in memory to store as a card's picture, so the image box has
// something to show.
QByteArray jpeg()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

TEST_F(MenuTest, ProductWithoutPortionsAtTheCardPrice)
{
    openProduct(QStringLiteral("Ayran"), [&](TUrunEkle1& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Ürün Ekle"));
        EXPECT_FALSE(f.ui->cxGrid1->isVisible());
        EXPECT_EQ(f.ui->cxDBTextEdit1->text(), QStringLiteral("Ayran"));
        EXPECT_EQ(f.ui->cxDBTextEdit2->text(), QStringLiteral("İçecek"));
        EXPECT_EQ(f.ui->cxCurrencyEdit1->text(), QStringLiteral("12,00 TL"));
        EXPECT_EQ(f.ui->cxSpinEdit1->value(), 1);
        // One click on Up takes the quantity from 1 to 2, giving an amount of 2 × 12 = 24. A
        // product without portions gets a trailing space after its name, unlike a line made by
        // code entry.
        QTest::mouseClick(f.ui->cxSpinEdit1Up, Qt::LeftButton);
        QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
    });
    ASSERT_EQ(grid().recordCount(), 1);
    EXPECT_EQ(line(0), "Ayran |2|ADET|12|24|18|K2|2||0");
    // A confirmed add resets the quantity to 1 for the next opening.
    EXPECT_EQ(UrunEkle1->ui->cxSpinEdit1->value(), 1);
    EXPECT_FALSE(UrunEkle1->isVisible());
}

TEST_F(MenuTest, ProductWithPortions)
{
    t.testDb().exec(QStringLiteral("UPDATE StokKart SET Nots='Dana kıyma, közlenmiş biber' WHERE Kod='K1';"));
    platform::Query pic(t.db(), QStringLiteral("UPDATE StokKart SET Resim=:p WHERE Kod='K1'"));
    pic.setParam(QStringLiteral("p"), jpeg());
    pic.execSql();
    w().close(); // the menu is read when the window opens
    w().newOrder();

    // Without a click: the whole portion at the card's price.
    openProduct(QStringLiteral("Köfte"), [&](TUrunEkle1& f) {
        EXPECT_TRUE(f.ui->cxGrid1->isVisible());
        QAbstractItemModel* m = f.ui->cxGrid1DBTableView1->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Porsiyon"));
        EXPECT_EQ(column(f.ui->cxGrid1DBTableView1), (QStringList{QStringLiteral("Tam"), QStringLiteral("Yarım"), QStringLiteral("Duble")}));
        EXPECT_EQ(column(f.ui->cxGrid1DBTableView1, 1), (QStringList{QStringLiteral("7,50"), QStringLiteral("4,00"), QStringLiteral("11,00")}));
        EXPECT_EQ(f.ui->cxCurrencyEdit1->text(), QStringLiteral("7,50 TL"));
        EXPECT_EQ(f.ui->cxDBMemo1->toPlainText(), QStringLiteral("Dana kıyma, közlenmiş biber"));
        EXPECT_FALSE(f.ui->cxDBImage1->pixmap().isNull());
        QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
    });
    // A portion clicked, a note typed.
    openProduct(QStringLiteral("Köfte"), [&](TUrunEkle1& f) {
        EXPECT_EQ(f.ui->cxMemo1->toPlainText(), QString()) << "each opening starts without a note";
        // Row 2 is Duble; choosing it replaces the price with 11,00.
        clickRow(f.ui->cxGrid1DBTableView1, 2);
        EXPECT_EQ(f.ui->cxCurrencyEdit1->text(), QStringLiteral("11,00 TL"));
        f.ui->cxMemo1->setFocus();
        QTest::keyClicks(f.ui->cxMemo1, QStringLiteral("az pismis"));
        QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
    });
    // A portion clicked, then a price typed: the typed price counts. A long note is cut.
    openProduct(QStringLiteral("Köfte"), [&](TUrunEkle1& f) {
        clickRow(f.ui->cxGrid1DBTableView1, 1);
        // The typed 3,25 wins over Yarım's 4,00. With two Up clicks the quantity is 3, so the
        // amount is 9,75.
        retype(f.ui->cxCurrencyEdit1, QStringLiteral("3,25"));
        // The 300-character note is stored cut to 255 characters.
        f.ui->cxMemo1->setPlainText(QString(300, u'ş'));
        QTest::mouseClick(f.ui->cxSpinEdit1Up, Qt::LeftButton);
        QTest::mouseClick(f.ui->cxSpinEdit1Up, Qt::LeftButton);
        QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
    });
    // An emptied price box: a line priced 0.
    openProduct(QStringLiteral("Köfte"), [&](TUrunEkle1& f) {
        // An emptied price box gives a line priced 0 under the default Tam portion.
        retype(f.ui->cxCurrencyEdit1, QString());
        QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
    });
    ASSERT_EQ(grid().recordCount(), 4);
    EXPECT_EQ(line(0), "Köfte Tam|1|PORS|7,5|7,5|8|K1|1||0");
    EXPECT_EQ(line(1), "Köfte Duble|1|PORS|11|11|8|K1|1|az pismis|0");
    EXPECT_EQ(line(2), ("Köfte Yarım|3|PORS|3,25|9,75|8|K1|1|" + QString(255, u'ş') + "|0").toStdString());
    EXPECT_EQ(line(3), "Köfte Tam|1|PORS|0|0|8|K1|1||0");
    // The "Tam" row was never stored.
    EXPECT_EQ(count("SELECT count(*) FROM StokFiyat"), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(MenuTest, CancelAndCloseAddNothingAndKeepTheQuantity)
{
    openProduct(QStringLiteral("Ayran"), [&](TUrunEkle1& f) {
        QTest::mouseClick(f.ui->cxSpinEdit1Up, Qt::LeftButton);
        QTest::mouseClick(f.ui->cxSpinEdit1Up, Qt::LeftButton);
        // Cancel adds nothing but keeps the quantity at 3 for the next opening, unlike a confirm.
        QTest::mouseClick(f.ui->suiButton1, Qt::LeftButton); // Vazgeç
    });
    openProduct(QStringLiteral("Köfte"), [&](TUrunEkle1& f) {
        EXPECT_EQ(f.ui->cxSpinEdit1->value(), 3);
        QTest::mouseClick(f.ui->cxSpinEdit1Down, Qt::LeftButton);
        // The close button behaves like Cancel: nothing is added and the lowered quantity of 2
        // stays.
        QTest::mouseClick(f.RzPageControl1CloseButton, Qt::LeftButton);
    });
    EXPECT_EQ(grid().recordCount(), 0);
    EXPECT_EQ(UrunEkle1->ui->cxSpinEdit1->value(), 2);
    EXPECT_FALSE(UrunEkle1->isVisible());
}

} // namespace
