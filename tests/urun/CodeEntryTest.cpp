/*
 * Drives product-code entry in the order window through table-driven cases. Each case types a code
 * and a quantity, then checks three things: whether exactly one line was appended to the order
 * grid, which notice the scripted dialogs saw, and what the code and quantity boxes hold
 * afterwards. Further tests check that new lines go after existing ones and feed the footer sum.
 * They also check that the scale prefix is read from the settings field at each entry, not when
 * the window opens. Other tests check the stock figures left in the window's StokDB1 query after a
 * lookup, and readScaleBarcode and ean13Valid called directly.
 */
#include "ProductFixture.h"

#include "kelvora/data/Products.h"

using namespace urun;

namespace {

using CodeEntryTest = ProductTest;

// One code-entry case. codeAfter defaults to empty, so only the cases that leave the code in the
// box for a correction (the refused quantities) need to set it.
struct Entry {
    const char* name;
    QString code;
    QString quantity;
    bool inQuantityBox;
    QString line;    // the appended line, "" when nothing is appended
    QString message; // a plain notice, "" when none
    QString codeAfter = {};
};

TEST_F(CodeEntryTest, LooksUpByAnyCodeAndAppendsOneLine)
{
    // The doubled quote is SQL escaping, so the stored Kod2 is O'Neil; the "a code that holds a
    // quote" case finds this card by that text.
    t.testDb().exec(QStringLiteral("INSERT INTO StokKart (Kod, Kod2, Aciklama, Birim, Kdv, Fiyat1) VALUES ('Q1', 'O''Neil', 'Tırnaklı', 'ADET', 8, 6);"));
    const QString badQuantity = QStringLiteral("Miktar bir sayı değil: \"%1\"");
    const QString badLabel = QStringLiteral("Tartı barkodu hatalı okundu (kontrol hanesi tutmuyor). Lütfen yeniden okutun.");
    // The amount field is price times quantity with a decimal comma: quantity 2,5 at price 12
    // gives 30. For the scale label 2712345012348 with prefix 27, the product is 2712345 and the
    // grams field is 01234, so the quantity is 1,234 KG whatever the quantity box says, and the
    // amount is 1,234 × 100 = 123,4.
    const Entry cases[] = {
        {"Kod", "K1", "1", false, "Köfte|1|PORS|7,5|7,5|8|K1|1||0", ""},
        {"Kod2", "8690000000011", "1", false, "Çay|1|ADET|5|5|8|C001|3||0", ""},
        {"Kod3", "ABC", "1", false, "Ürün X|1|ADET|1|1|8|X1|4||0", ""},
        {"Kod4", "KOD4", "1", false, "Dondurma|1|TOP|3|3|18|D1|6||0", ""},
        {"Kod5", "KOD5", "1", false, "Elma|1|ADET|4|4|1|E1|7||0", ""},
        {"Kod of one, Kod2 of another: the smaller Kod", "X1", "1", false, "Ürün A|1|ADET|2|2|8|A0|5||0", ""},
        {"no match", "YOK", "1", false, "", ""},
        {"a quote is only a character", "K1' OR '1'='1", "1", false, "", ""},
        {"a quote inside a code", "K1'", "1", false, "", ""},
        {"a code that holds a quote", "O'Neil", "1", false, "Tırnaklı|1|ADET|6|6|8|Q1|9||0", ""},
        {"empty entry", "", "1", false, "", ""},
        {"Enter in the quantity box", "K2", "1", true, "Ayran|1|ADET|12|12|18|K2|2||0", ""},
        {"number, asterisk, code: the code alone", "3*K2", "1", false, "Ayran|1|ADET|12|12|18|K2|2||0", ""},
        {"ends with the asterisk: an empty code", "K2*", "1", false, "Dondurma|1|TOP|3|3|18|D1|6||0", ""},
        {"quantity 2", "K2", "2", false, "Ayran|2|ADET|12|24|18|K2|2||0", ""},
        {"quantity 2,5", "K2", "2,5", false, "Ayran|2,5|ADET|12|30|18|K2|2||0", ""},
        {"quantity 0 counts as 1", "K2", "0", false, "Ayran|1|ADET|12|12|18|K2|2||0", ""},
        {"quantity 0,0005 counts as 1", "K2", "0,0005", false, "Ayran|1|ADET|12|12|18|K2|2||0", ""},
        {"quantity as text", "K2", "iki", false, "", badQuantity.arg(QStringLiteral("iki")), "K2"},
        {"quantity with a group separator", "K2", "1.000", false, "", badQuantity.arg(QStringLiteral("1.000")), "K2"},
        {"scale label: weight is the quantity", "2712345012348", "5", false,
         "Tartılı Peynir|1,234|KG|100|123,4|8|2712345|8||0", ""},
        {"scale label with a bad check digit", "2712345012341", "1", false, "", badLabel},
        {"scale prefix but not a label: an ordinary code", "2712345", "2", false,
         "Tartılı Peynir|2|KG|100|200|8|2712345|8||0", ""},
        {"scale label of no product", "2799999012344", "1", false, "", ""},
    };
    for (const Entry& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the grid before each case makes line(0) the case's own line and lets a missed
        // lookup show as a count of 0.
        grid().setRecordCount(0);
        // A notice is expected only for cases that name one; dialogs.verify() then checks what was
        // shown against that expectation.
        if (!c.message.isEmpty())
            dialogs.expectInform(c.message);
        enter(c.code, c.quantity, c.inQuantityBox);
        dialogs.verify();
        if (c.line.isEmpty()) {
            EXPECT_EQ(grid().recordCount(), 0);
        } else {
            ASSERT_EQ(grid().recordCount(), 1);
            EXPECT_EQ(line(0), c.line.toStdString());
        }
        // Most cases expect an empty code box, including codes with no match, so the box is
        // cleared whether or not a line was added.
        EXPECT_EQ(codeBox()->text().toStdString(), c.codeAfter.toStdString());
        EXPECT_EQ(quantityBox()->text(), c.quantity) << "the quantity box keeps its text";
    }
    // Errors gathered over all cases are checked once, after the loop.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CodeEntryTest, LinesAppendAtTheEnd)
{
    // The hand-made line has price and amount 0, so it adds nothing to the footer: 0 + 7,5 (K1) +
    // 12 (K2) = 19,5.
    grid().appendLine(QStringLiteral("El ile"), 1, QString(), 0, 0, 0, QString(), 0);
    enter(QStringLiteral("K1"));
    enter(QStringLiteral("K2"));
    ASSERT_EQ(grid().recordCount(), 3);
    EXPECT_EQ(grid().text(1, TOrderLineGrid::cxGrid1Kod), QStringLiteral("K1"));
    EXPECT_EQ(grid().text(2, TOrderLineGrid::cxGrid1Kod), QStringLiteral("K2"));
    EXPECT_EQ(grid().footerSum(), 19.5);
}

TEST_F(CodeEntryTest, ScalePrefixIsReadWhenTheCodeIsEntered)
{
    // Another prefix set in the settings window after the window opened.
    GenelTan1->ui->cxTextEdit3->setText(QStringLiteral("29"));
    // With prefix 29, this 27… code is no label, and no card has it as a code, so nothing is
    // added.
    enter(QStringLiteral("2712345012348"));
    EXPECT_EQ(grid().recordCount(), 0) << "27 is no scale prefix any more: an unknown code";
    t.testDb().exec(QStringLiteral("INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1) VALUES ('2912345', 'Sucuk', 'KG', 8, 400);"));
    // Prefix 29, product 2912345, grams 00500, so 0,5 KG × 400 = 200.
    enter(QStringLiteral("2912345005009"));
    ASSERT_EQ(grid().recordCount(), 1);
    EXPECT_EQ(line(0), "Sucuk|0,5|KG|400|200|8|2912345|9||0");
    // An empty prefix turns scale labels off.
    GenelTan1->ui->cxTextEdit3->clear();
    // The count stays 1: with no prefix the whole label is looked up as a product code, and no
    // card matches it.
    enter(QStringLiteral("2912345005009"));
    EXPECT_EQ(grid().recordCount(), 1);
}

TEST_F(CodeEntryTest, StockFigureOfTheLookUp)
{
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO StokKal (FisNo, Skodu, Giren, Cikan) VALUES (1, 'K2', 10, 0);
INSERT INTO StokKal (FisNo, Skodu, Giren, Cikan) VALUES (2, 'K2', 0, 3);
INSERT INTO StokKal (FisNo, Skodu, Giren, Cikan) VALUES (3, 'K2', NULL, 2);
INSERT INTO StokKal (FisNo, Skodu, Giren, Cikan) VALUES (4, 'K2', 1.5, NULL);
INSERT INTO StokKal (FisNo, Skodu, Giren, Cikan) VALUES (5, 'K1', 0, 7);
)"));
    struct Stock {
        QString code;
        double giren, cikan, miktar;
    };
    // Sums skip NULLs. K2 has Giren 10 + 0 + 1,5 = 11,5 and Cikan 3 + 2 = 5, so Miktar is 11,5 − 5
    // = 6,5. C001 has no movements yet still yields one record, with zeros.
    for (const Stock& s : {Stock{QStringLiteral("K2"), 11.5, 5, 6.5}, Stock{QStringLiteral("K1"), 0, 7, -7},
                           Stock{QStringLiteral("C001"), 0, 0, 0}}) {
        SCOPED_TRACE(s.code.toStdString());
        enter(s.code);
        platform::Query& q = w().StokDB1;
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.fieldByName(QStringLiteral("Kod")).asString(), s.code);
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Giren")).asFloat(), s.giren);
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Cikan")).asFloat(), s.cikan);
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Miktar")).asFloat(), s.miktar);
    }
}

TEST(ScaleBarcode, Layout)
{
    using kelvora::data::ScaleBarcode;
    using Kind = ScaleBarcode::Kind;
    struct Case {
        QString code, prefix;
        Kind kind;
        QString product;
        int grams;
    } cases[] = {
        {QStringLiteral("2712345012348"), QStringLiteral("27"), Kind::Valid, QStringLiteral("2712345"), 1234},
        {QStringLiteral("2700001999997"), QStringLiteral(" 27 "), Kind::Valid, QStringLiteral("2700001"), 99999},
        {QStringLiteral("2712345012341"), QStringLiteral("27"), Kind::BadCheckDigit, QStringLiteral("2712345"), 1234},
        {QStringLiteral("2712345012348"), QStringLiteral("28"), Kind::NotScale, {}, 0},
        {QStringLiteral("2712345012348"), QString(), Kind::NotScale, {}, 0},
        {QStringLiteral("271234501234"), QStringLiteral("27"), Kind::NotScale, {}, 0},
        {QStringLiteral("27123450123480"), QStringLiteral("27"), Kind::NotScale, {}, 0},
        {QStringLiteral("27A2345012348"), QStringLiteral("27"), Kind::NotScale, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " / " + c.prefix.toStdString());
        const ScaleBarcode r = kelvora::data::readScaleBarcode(c.code, c.prefix);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.productCode, c.product);
        EXPECT_EQ(r.grams, c.grams);
    }
    // Changing only the last digit of a valid EAN-13 must make it fail.
    EXPECT_TRUE(kelvora::data::ean13Valid(QStringLiteral("4006381333931")));
    EXPECT_FALSE(kelvora::data::ean13Valid(QStringLiteral("4006381333932")));
}

} // namespace
