// Bar codes: check digits against published examples, Code 128's check symbol and code sets,
// refused data, and a bar code in a report.
#include "ReportFixture.h"

#include "platform/report/Barcode.h"
#include "platform/report/Expression.h"

using namespace reporttest;

// Each case gives data with or without its check digit, the full text the symbol must print, and
// its module count: 95 for EAN-13 and UPC-A, 67 for EAN-8. The third case shows that data already
// carrying the right check digit comes back unchanged.
TEST(BarcodeTest, CheckDigitsOfPublishedExamples)
{
    const struct {
        const char* symbology;
        const char* data;
        const char* text;
        int modules;
    } cases[] = {
        {"ean13", "400638133393", "4006381333931", 95},
        {"ean13", "590123412345", "5901234123457", 95},
        {"ean13", "4006381333931", "4006381333931", 95}, // a right check digit is taken
        {"upca", "03600029145", "036000291452", 95},
        {"ean8", "9638507", "96385074", 67},
    };
    for (const auto& c : cases) {
        const BarcodeSymbol s = encodeBarcode(QString::fromLatin1(c.symbology), QString::fromLatin1(c.data));
        ASSERT_TRUE(s.ok) << c.data << ": " << s.error.toStdString();
        EXPECT_EQ(s.text, QString::fromLatin1(c.text)) << c.data;
        EXPECT_EQ(s.modules.size(), c.modules) << c.data;
        EXPECT_FALSE(s.bars.isEmpty());
        // Every bar is expected inside the unit square, so whoever draws the symbol scales the
        // bars to the object's size. The 1e-9 slack lets rounding at the edges pass.
        for (const QRectF& b : s.bars)
            EXPECT_TRUE(QRectF(0, 0, 1, 1).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(b)) << c.data;
    }
}

TEST(BarcodeTest, Code128CheckSymbolAndCodeSets)
{
    const QString startB = QStringLiteral("11010010000");
    const QString startC = QStringLiteral("11010011100");
    const QString stop = QStringLiteral("1100011101011");
    // "PJJ123C": 104 + 1x48 + 2x42 + 3x42 + 4x17 + 5x18 + 6x19 + 7x35 = 879, 879 mod 103 = 55,
    // the value of "W" in code set B.
    const BarcodeSymbol pjj = encodeBarcode(QStringLiteral("code128"), QStringLiteral("PJJ123C"));
    const BarcodeSymbol w = encodeBarcode(QStringLiteral("code128"), QStringLiteral("W"));
    ASSERT_TRUE(pjj.ok && w.ok);
    // A start symbol, seven data symbols and the check symbol take 11 modules each, and the stop
    // takes 13: 11 × 9 + 13 = 112.
    EXPECT_EQ(pjj.modules.size(), 11 * (1 + 7 + 1) + 13);
    EXPECT_TRUE(pjj.modules.startsWith(startB));
    EXPECT_TRUE(pjj.modules.endsWith(stop));
    // The check symbol is the 11 modules just before the 13-module stop. "W" alone puts its own
    // symbol right after the 11-module start, at offset 11, so equal patterns show the check
    // symbol is W.
    EXPECT_EQ(pjj.modules.mid(pjj.modules.size() - 13 - 11, 11), w.modules.mid(11, 11));
    // Digits go in pairs in code set C.
    const BarcodeSymbol digits = encodeBarcode(QStringLiteral("code128"), QStringLiteral("123456"));
    ASSERT_TRUE(digits.ok);
    EXPECT_TRUE(digits.modules.startsWith(startC));
    // The six digits go as three pairs in code set C, giving 11 × (start + 3 + check) + 13 = 68
    // modules. The same digits one by one in code set B would take 11 × 8 + 13 = 101.
    EXPECT_EQ(digits.modules.size(), 11 * (1 + 3 + 1) + 13);
}

TEST(BarcodeTest, RefusedDataIsAnErrorNotACrash)
{
    // The cases are a letter in EAN-13 data, a wrong check digit (the first test shows the right
    // one is 1), data too short for EAN-13, data too long for EAN-8, empty Code 128 data and a
    // symbology name the encoder does not take. Each must come back with ok false and an error
    // text.
    for (const auto& [symbology, data] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ean13", "40063813339A"}, {"ean13", "4006381333932"}, {"ean13", "123"},
             {"ean8", "12345678901"}, {"code128", ""}, {"qr-yok", "1"}}) {
        const BarcodeSymbol s = encodeBarcode(QString::fromLatin1(symbology), QString::fromUtf8(data));
        EXPECT_FALSE(s.ok) << symbology << " " << data;
        EXPECT_FALSE(s.error.isEmpty());
    }
}

TEST(BarcodeTest, InAReportItsDataComesFromTheRowAndBadDataShowsHata)
{
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.symbology = QStringLiteral("ean13");
    // The data is a template, so each row's Kod value becomes that row's bar code data.
    code.data = QStringLiteral("[Kod]");
    code.w = 40;
    code.h = 15;
    const PreparedReport r = layoutReport(design({band(BandKind::Master, 20, {code}, QStringLiteral("U"))}),
        input({named(QStringLiteral("U"), table({QStringLiteral("Kod")}, {{QStringLiteral("400638133393")},
                                                                         {QStringLiteral("kırık")}}))}));
    ASSERT_EQ(r.pages.size(), 1);
    // There is one item per row. The first row is a bar code with its check digit 1 added. "kırık"
    // cannot be EAN-13 data, so the second row prints ErrorText in its place and adds the one
    // diagnostic.
    ASSERT_EQ(r.pages[0].items.size(), 2);
    EXPECT_EQ(r.pages[0].items[0].kind, PreparedItem::Kind::Barcode);
    EXPECT_EQ(r.pages[0].items[0].barText, QStringLiteral("4006381333931"));
    EXPECT_EQ(r.pages[0].items[1].text, ErrorText);
    EXPECT_EQ(r.diagnostics.size(), 1);
}
