// Numbers a waiter types or scans into a line, and what a line may hold: the same strict
// reading and the same bounds for quantities and prices wherever a line is made, and amounts
// that add up to what is stored.
#include "ProductFixture.h"

#include "kelvora/data/Money.h"

#include <QAbstractItemView>

#include <optional>

using namespace urun;

namespace {

using NumbersTest = ProductTest;

const QString QuantityRange = QStringLiteral("Miktar 0 ile 10.000 arasında olmalı.");
const QString PriceRange = QStringLiteral("Fiyat 0 ile 999.999.999,99 arasında olmalı.");
const QString AmountRange = QStringLiteral("Satır tutarı 0 ile 999.999.999,99 arasında olmalı.");
const QString VatRange = QStringLiteral("KDV oranı 0 ile 100 arasında olmalı.");

QString notQuantity(const QString& text) { return QStringLiteral("Miktar bir sayı değil: \"%1\"").arg(text); }
QString notPrice(const QString& text) { return QStringLiteral("Fiyat bir sayı değil: \"%1\"").arg(text); }

// What one typed text makes: a line, or a message and no line.
struct Outcome {
    QString line;
    QString message;
};

TEST_F(NumbersTest, TypedQuantitiesAndPrices)
{
    struct Case {
        QString text;
        Outcome asQuantity;             // in the code entry's quantity box, code K2 (12,00)
        std::optional<Outcome> asPrice; // in the add-product window's price box, Ayran; unset
                                        // where the box cannot take the text
    } const cases[] = {
        {"1e308", {{}, QuantityRange}, std::nullopt},
        {"99999999999999", {{}, QuantityRange}, Outcome{{}, PriceRange}},
        {"8694521000018", {{}, QuantityRange}, Outcome{{}, PriceRange}}, // a barcode in the box
        {"12.5", {{}, notQuantity("12.5")}, Outcome{{}, notPrice("12.5")}},
        {"1.000", {{}, notQuantity("1.000")}, Outcome{{}, notPrice("1.000")}},
        {"12,5", {"Ayran|12,5|ADET|12|150|18|K2|2||0", {}}, Outcome{"Ayran |1|ADET|12,5|12,5|18|K2|2||0", {}}},
        {"-3", {{}, QuantityRange}, Outcome{{}, PriceRange}},
        {"10000", {"Ayran|10000|ADET|12|120000|18|K2|2||0", {}}, Outcome{"Ayran |1|ADET|10000|10000|18|K2|2||0", {}}},
        {"10000,5", {{}, QuantityRange}, Outcome{"Ayran |1|ADET|10000,5|10000,5|18|K2|2||0", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        grid().setRecordCount(0);
        if (!c.asQuantity.message.isEmpty())
            dialogs.expectInform(c.asQuantity.message);
        enter(QStringLiteral("K2"), c.text);
        dialogs.verify();
        if (c.asQuantity.line.isEmpty()) {
            EXPECT_EQ(grid().recordCount(), 0);
            EXPECT_EQ(codeBox()->text(), QStringLiteral("K2")) << "the code stays for a corrected quantity";
        } else {
            ASSERT_EQ(grid().recordCount(), 1);
            EXPECT_EQ(line(0), c.asQuantity.line.toStdString());
        }

        if (!c.asPrice)
            continue;
        grid().setRecordCount(0);
        openProduct(QStringLiteral("Ayran"), [&](TUrunEkle1& f) {
            retype(f.ui->cxCurrencyEdit1, c.text);
            if (!c.asPrice->message.isEmpty())
                dialogs.expectInform(c.asPrice->message);
            QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
            dialogs.verify();
            // Refused: the window stays for a correction.
            EXPECT_EQ(f.isVisible(), !c.asPrice->message.isEmpty());
            if (f.isVisible())
                QTest::mouseClick(f.ui->suiButton1, Qt::LeftButton);
        });
        if (c.asPrice->line.isEmpty()) {
            EXPECT_EQ(grid().recordCount(), 0);
        } else {
            ASSERT_EQ(grid().recordCount(), 1);
            EXPECT_EQ(line(0), c.asPrice->line.toStdString());
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The price box shows a price as it reads it back: no group dots.
TEST_F(NumbersTest, PriceBoxReadsBackWhatItShows)
{
    t.testDb().exec(QStringLiteral("UPDATE StokKart SET Fiyat1=1234.5 WHERE Kod='K2';"));
    w().close(); // the menu is read when the window opens
    w().newOrder();
    openProduct(QStringLiteral("Ayran"), [&](TUrunEkle1& f) {
        EXPECT_EQ(f.ui->cxCurrencyEdit1->text(), QStringLiteral("1234,50 TL"));
        QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
    });
    ASSERT_EQ(grid().recordCount(), 1);
    EXPECT_EQ(line(0), "Ayran |1|ADET|1234,5|1234,5|18|K2|2||0");
}

// A product card whose price or VAT rate no line can hold adds nothing, by code or by menu.
TEST_F(NumbersTest, ProductsNoLineCanHold)
{
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('V1', 'Eksi KDV', 'ADET', -100, 10, 'TATLI');
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('V2', 'Büyük KDV', 'ADET', 150, 10, 'TATLI');
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('P1', 'Pahalı', 'ADET', 8, 1e12, 'TATLI');
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('P2', 'Yarım milyar', 'ADET', 8, 500000000, 'TATLI');
)"));
    w().close();
    w().newOrder();
    struct Case {
        QString code, name, quantity, message;
    } const cases[] = {
        {"V1", "Eksi KDV", "1", VatRange},
        {"V2", "Büyük KDV", "1", VatRange},
        {"P1", "Pahalı", "1", PriceRange},
        {"P2", "Yarım milyar", "2", AmountRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        dialogs.expectInform(c.message);
        enter(c.code, c.quantity);
        dialogs.verify();
        EXPECT_EQ(grid().recordCount(), 0);

        openProduct(c.name, [&](TUrunEkle1& f) {
            f.ui->cxSpinEdit1->setValue(c.quantity.toInt());
            dialogs.expectInform(c.message);
            QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
            dialogs.verify();
            QTest::mouseClick(f.ui->suiButton1, Qt::LeftButton);
        });
        EXPECT_EQ(grid().recordCount(), 0);
    }
    // Half a billion once is a line like any other.
    enter(QStringLiteral("P2"));
    EXPECT_EQ(grid().recordCount(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// What the grid itself takes, and what the save refuses to store: never an infinite amount.
TEST_F(NumbersTest, GridEditsAndTheSaveKeepLinesFinite)
{
    enter(QStringLiteral("K2"));
    ASSERT_EQ(grid().recordCount(), 1);
    QAbstractItemView* view = grid().table();
    const auto typeInto = [&](int column, const QString& text) {
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, column));
        view->edit(view->currentIndex());
        QWidget* editor = view->indexWidget(view->currentIndex());
        ASSERT_NE(editor, nullptr) << "no editor opened";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // A refusal is said once the editor has gone.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    struct Case {
        int column;
        QString text, message;
    } const cases[] = {
        {TOrderLineGrid::cxGrid1Miktar, "1e308", QuantityRange},
        {TOrderLineGrid::cxGrid1Miktar, "8694521000018", QuantityRange},
        {TOrderLineGrid::cxGrid1Fiyat, "-1", PriceRange},
        {TOrderLineGrid::cxGrid1Kdv, "-100", VatRange},
        {TOrderLineGrid::cxGrid1Tutar, "1e15", AmountRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dialogs.expectInform(c.message);
        typeInto(c.column, c.text);
        dialogs.verify();
        EXPECT_EQ(line(0), "Ayran|1|ADET|12|12|18|K2|2||0");
    }
    typeInto(TOrderLineGrid::cxGrid1Miktar, QStringLiteral("3"));
    EXPECT_EQ(grid().number(0, TOrderLineGrid::cxGrid1Miktar), 3);

    // However a value got into the grid, the save stores no line it cannot hold.
    grid().setValue(0, TOrderLineGrid::cxGrid1Miktar, 1e308);
    chooseOwner(QStringLiteral("C1"), QStringLiteral("Ali"));
    dialogs.expectInform(QStringLiteral("Satır 1: ") + QuantityRange);
    click(button("suiButton1"));
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM StokKal"), 0);
    EXPECT_TRUE(db("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1", w().currentDocNo()).isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// An EAN-13 scale label: prefix, product code, grams, check digit.
QString scaleLabel(const QString& product, int grams)
{
    const QString twelve = product + QStringLiteral("%1").arg(grams, 5, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve[i].digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// Weighed lines: each line's VAT part comes from its stored amount, and the footer shows the
// stored total, the sum of the stored amounts. These weights are ones where the VAT of the
// amount before rounding lands a cent away.
TEST_F(NumbersTest, WeighedLinesAddUpToWhatIsStored)
{
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1) VALUES ('2710001', 'Kaşar', 'KG', 8, 37.9);
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1) VALUES ('2710002', 'Zeytin', 'KG', 18, 37.9);
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1) VALUES ('2710003', 'Pastırma', 'KG', 20, 37.9);
INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1) VALUES ('2710004', 'Lokum', 'KG', 8, 49.5);
)"));
    struct Case {
        QString product;
        int grams;
        double bToplam, bkdvTop;
    } const cases[] = {
        {"2710001", 212, 8.03, 0.59},  // 8,0348: its VAT 0,5952 would be 0,60
        {"2710001", 878, 33.28, 2.47}, // 33,2762: 2,4649 would be 2,46
        {"2710002", 582, 22.06, 3.37}, // 22,0578: 3,3647 would be 3,36
        {"2710003", 767, 29.07, 4.85}, // 29,0693: 4,8449 would be 4,84
        {"2710004", 915, 45.29, 3.35}, // 45,2925: 3,3550 would be 3,36
    };
    for (const Case& c : cases)
        enter(scaleLabel(c.product, c.grams));
    ASSERT_EQ(grid().recordCount(), int(std::size(cases)));
    chooseOwner(QStringLiteral("C1"), QStringLiteral("Ali"));
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    const qint64 no = w().currentDocNo();
    platform::Query lines(t.db(), QStringLiteral("SELECT * FROM StokKal WHERE FisNo=:p ORDER BY Id"));
    lines.setParam(QStringLiteral("p"), no);
    lines.open();
    ASSERT_EQ(lines.recordCount(), int(std::size(cases)));
    double sum = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grams);
        EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("BToplam")).asFloat(), c.bToplam);
        EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("BkdvTop")).asFloat(), c.bkdvTop);
        sum += lines.fieldByName(QStringLiteral("BToplam")).asFloat();
        lines.next();
    }
    const double stored = db("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toDouble();
    EXPECT_DOUBLE_EQ(stored, 137.73);
    EXPECT_DOUBLE_EQ(kelvora::data::cents(sum), stored);
    EXPECT_DOUBLE_EQ(grid().footerSum(), stored);
    EXPECT_TRUE(SiparisForm1->findChild<QLabel*>(QStringLiteral("cxGrid1Footer"))->text().endsWith(QStringLiteral("137,73")));
}

} // namespace
