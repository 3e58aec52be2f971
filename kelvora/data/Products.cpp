/*
 * Builds the product look-up statement from the shared select list and grouping, and reads EAN-13
 * scale labels. readScaleBarcode first checks the prefix, the length and that every character is a
 * digit. It then cuts the label into product code and grams. It uses ean13Valid to tell a
 * well-formed label from one whose check digit is wrong.
 */
#include "kelvora/data/Products.h"

#include "platform/db/SqlDialect.h"

namespace kelvora::data {

const QString ProductLookupSelect = QStringLiteral(
    "          StokKart.Id,StokKart.Kod,StokKart.Kod2,StokKart.Kod3,StokKart.Kod4,StokKart.Kod5,StokKart.Barkod,StokKart.Aciklama,StokKart.Birim,StokKart.Kdv,StokKart.OzelKod,StokKart.BarkodTipi,StokKart.Onay,StokKart.Birim2,StokKart.Birim3,StokKart.Carp2,StokKart.Carp3,StokKart.KdvKod,StokKart.Fiyat1,StokKart.Fiyat2,StokKart.Fiyat3, Sum(ISNULL(StokKal.Giren,0)) As Giren,Sum(ISNULL(StokKal.Cikan,0)) As Cikan,(Sum(ISNULL(StokKal.Giren,0))-Sum(ISNULL(StokKal.Cikan,0))) As Miktar  From StokKart  Left Join StokKal On StokKart.Kod=StokKal.Skodu");

const QString ProductLookupGroupBy = QStringLiteral(
    " Group By StokKart.Id,StokKart.Kod,StokKart.Kod2,StokKart.Kod3,StokKart.Kod4,StokKart.Kod5,StokKart.Barkod,StokKart.Aciklama,StokKart.Birim,StokKart.Kdv,StokKart.OzelKod,StokKart.BarkodTipi,StokKart.Onay,StokKart.Birim2,StokKart.Birim3,StokKart.Carp2,StokKart.Carp3,StokKart.KdvKod,StokKart.Fiyat1,StokKart.Fiyat1,StokKart.Fiyat2,StokKart.Fiyat3");

QString productLookupSql(const platform::SqlDialect& dialect)
{
    // The typed code is bound, never joined into the text: a quote in it is just a character.
    return QStringLiteral("select ") + dialect.top(1) + ProductLookupSelect
        + QStringLiteral(" Where Kod=:pKod OR Kod2=:pKod OR Kod3=:pKod OR Kod4=:pKod OR Kod5=:pKod ")
        + ProductLookupGroupBy + QStringLiteral(" ORDER BY Kod") + dialect.limit(1);
}

namespace {

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    // An empty string does not count as all digits.
    return !s.isEmpty();
}

} // namespace

bool ean13Valid(const QString& code)
{
    if (code.size() != 13 || !allDigits(code))
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (code[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    // The outer modulo turns a sum ending in 0 into check digit 0, not 10. For a sum of 3, (10 -
    // 3) % 10 = 7.
    return (10 - sum % 10) % 10 == code[12].unicode() - u'0';
}

ScaleBarcode readScaleBarcode(const QString& code, const QString& prefix)
{
    ScaleBarcode r;
    const QString p = prefix.trimmed();
    // On any failed test the result stays NotScale, with an empty productCode and 0 grams. Spaces
    // around the prefix are ignored.
    if (p.size() != 2 || code.size() != 13 || !code.startsWith(p) || !allDigits(code))
        return r;
    r.productCode = code.left(7);
    // Characters 8 to 12 hold the weight, so "01250" gives 1250 grams.
    r.grams = code.mid(7, 5).toInt();
    // A label with a wrong check digit still carries its code and weight; kind tells the caller
    // which case it is.
    r.kind = ean13Valid(code) ? ScaleBarcode::Kind::Valid : ScaleBarcode::Kind::BadCheckDigit;
    return r;
}

} // namespace kelvora::data
