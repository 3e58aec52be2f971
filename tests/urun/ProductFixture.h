#pragma once
// The order window with a menu: four groups (the last without products), products reached by
// each of their five codes, a scale product and one with two portions.
#include "siparis/OrderFixture.h"
#include "support/ModalDriver.h"

#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/front/UrunEkle.h"
#include "ui_GenelTan.h"
#include "ui_SiparisUnit2.h"
#include "ui_UrunEkle.h"

#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>

namespace urun {

// Ids: K1 1, K2 2 (from the order fixture), C001 3, X1 4, A0 5, D1 6, E1 7, 2712345 8.
inline const QString ProductRows = QStringLiteral(R"(
INSERT INTO Gruplar (Grup) VALUES ('Izgara'), ('İçecek'), ('YEMEK'), ('TATLI');
INSERT INTO StokKart (Kod, Kod2, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('C001', '8690000000011', 'Çay', 'ADET', 8, 5, 'İçecek');
INSERT INTO StokKart (Kod, Kod3, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('X1', 'ABC', 'Ürün X', 'ADET', 8, 1, 'YEMEK');
INSERT INTO StokKart (Kod, Kod2, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('A0', 'X1', 'Ürün A', 'ADET', 8, 2, 'YEMEK');
INSERT INTO StokKart (Kod, Kod4, Kod5, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('D1', 'KOD4', '', 'Dondurma', 'TOP', 18, 3, 'YEMEK');
INSERT INTO StokKart (Kod, Kod5, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('E1', 'KOD5', 'Elma', 'ADET', 1, 4, 'YEMEK');
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('2712345', 'Tartılı Peynir', 'KG', 8, 100, 'YEMEK');
INSERT INTO StokFiyat (StokKod, Aciklama, Fiyat) VALUES ('K1', 'Yarım', 4), ('K1', 'Duble', 11);
)");

class ProductTest : public siparis::OrderTest {
protected:
    explicit ProductTest(const QString& extraRows = {}) : OrderTest(ProductRows + extraRows) {}

    void SetUp() override
    {
        OrderTest::SetUp();
        w().newOrder();
    }

    Ui::TSiparisForm1& ui() { return *SiparisForm1->ui; }
    QLineEdit* codeBox() { return ui().cxTextEdit1; }
    QLineEdit* quantityBox() { return ui().cxTextEdit2; }
    QTableView* groups() { return ui().cxGridDBTableView1; }
    QTableView* products() { return ui().cxGrid2DBTableView1; }

    // Types into the code box (and the quantity box) and presses Enter in one of them.
    void enter(const QString& code, const QString& quantity = QStringLiteral("1"), bool inQuantityBox = false)
    {
        retype(quantityBox(), quantity);
        retype(codeBox(), code);
        QLineEdit* box = inQuantityBox ? quantityBox() : codeBox();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    static QStringList column(QTableView* view, int col = 0)
    {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, col).data().toString();
        return out;
    }

    static void clickRow(QTableView* view, int row)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        QCoreApplication::processEvents();
    }

    static void doubleClickRow(QTableView* view, int row)
    {
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    // Double-clicks the named product of the menu; the add-product window is driven by fn.
    void openProduct(const QString& aciklama, std::function<void(TUrunEkle1&)> fn)
    {
        const int row = column(products()).indexOf(aciklama);
        ASSERT_GE(row, 0) << aciklama.toStdString();
        auto driver = testsupport::onModal<TUrunEkle1>(fn);
        doubleClickRow(products(), row);
        ASSERT_EQ(driver.runs(), 1) << "the add-product window did not open";
    }

    // One grid line as "Açıklama|Miktar|Birim|Fiyat|Tutar|Kdv|Kod|SId|Detay|Yazdir".
    std::string line(int row)
    {
        QStringList parts;
        for (int c = 0; c < TOrderLineGrid::ColumnCount; ++c)
            parts << platform::Field::toText(grid().value(row, c));
        return parts.join(u'|').toStdString();
    }
};

} // namespace urun
