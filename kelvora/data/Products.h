#pragma once
// Products of the menu and the code look-up of the order window: statements, and the reading of
// scale barcodes.
#include <QString>

namespace platform {
class SqlDialect;
}

namespace kelvora::data {

// Menu groups and products; ordered by Id so that both engines list them alike.
inline const QString MenuGroupsSql = QStringLiteral("SELECT * FROM Gruplar Order By Id");
inline const QString AllProductsSql = QStringLiteral("SELECT * FROM StokKart Order By Id");
inline const QString GroupProductsSql = QStringLiteral("SELECT * FROM StokKart Where OzelKod=:pGrup Order By Id");
inline const QString PortionsSql = QStringLiteral("SELECT * FROM StokFiyat Where StokKod=:pKod Order By Id");

// The look-up's select list (card columns and the stock figures Giren, Cikan and Miktar over
// every document line of the product's Kod) and its grouping.
extern const QString ProductLookupSelect;
extern const QString ProductLookupGroupBy;

// One product whose Kod, Kod2, Kod3, Kod4 or Kod5 equals :pKod; the smallest Kod when several do.
QString productLookupSql(const platform::SqlDialect& dialect);

// A scale label: an EAN-13 of the scale prefix (2 digits), the product code (5 digits), the
// weight in grams (5 digits) and the check digit. The product is found by the prefix and the
// product code, so a scale product's Kod is those 7 digits.
struct ScaleBarcode {
    enum class Kind { NotScale, Valid, BadCheckDigit };
    Kind kind = Kind::NotScale;
    QString productCode; // prefix + product code
    int grams = 0;

    double kilograms() const { return grams / 1000.0; }
};

// Any entry that is not 13 digits beginning with the prefix is an ordinary code. An empty
// prefix, or one that is not two characters, turns scale labels off.
ScaleBarcode readScaleBarcode(const QString& code, const QString& prefix);

// The EAN-13 check: 13 digits whose last one matches the first twelve.
bool ean13Valid(const QString& code);

} // namespace kelvora::data
