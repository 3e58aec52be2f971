/*
 * Turns a symbology name and data into a BarcodeSymbol through libzint. The name is looked up in a
 * fixed table and EAN lengths are checked before encoding. One encode then yields the printed text
 * and the first row of modules, and a vector render yields the bars as fractions of the symbol's
 * size. Each failure returns at once with ok false and an error text.
 */
#include "platform/report/Barcode.h"

#include <zint.h>

#include <memory>

namespace platform::report {

namespace {

struct Kind {
    const char* name;
    int symbology;
};

// Both EAN names map to one libzint symbology that chooses EAN-8 or EAN-13 by the length of the
// data, so encodeBarcode checks the length for each name. barcodeSymbologies lists the names in
// this order.
constexpr Kind kinds[] = {
    {"code128", BARCODE_CODE128}, {"ean13", BARCODE_EANX}, {"ean8", BARCODE_EANX},
    {"upca", BARCODE_UPCA}, {"code39", BARCODE_CODE39}, {"itf14", BARCODE_ITF14},
    {"qrcode", BARCODE_QRCODE},
};

} // namespace

QStringList barcodeSymbologies()
{
    QStringList out;
    for (const Kind& k : kinds)
        out << QString::fromLatin1(k.name);
    return out;
}

BarcodeSymbol encodeBarcode(const QString& symbology, const QString& data)
{
    BarcodeSymbol out;
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
        if (symbology.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            kind = &k;
    if (!kind) {
        out.error = QStringLiteral("bilinmeyen barkod türü %1").arg(symbology);
        return out;
    }
    if (data.isEmpty()) {
        out.error = QStringLiteral("barkod verisi boş");
        return out;
    }
    const QString name = QString::fromLatin1(kind->name);
    // EAN-8 and EAN-13 share a symbology that picks by length: keep each to its own.
    const int digits = data.size();
    // EAN-13 takes twelve characters without the check digit or thirteen with it; EAN-8 takes
    // seven or eight.
    if (name == u"ean13" && digits != 12 && digits != 13) {
        out.error = QStringLiteral("EAN-13 için 12 ya da 13 rakam gerekir: %1").arg(data);
        return out;
    }
    if (name == u"ean8" && digits != 7 && digits != 8) {
        out.error = QStringLiteral("EAN-8 için 7 ya da 8 rakam gerekir: %1").arg(data);
        return out;
    }

    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        out.error = QStringLiteral("barkod oluşturulamadı");
        return out;
    }
    s->symbology = kind->symbology;
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 1;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                   int(utf8.size()));
    if (rc >= ZINT_ERROR) {
        out.error = QStringLiteral("hatalı barkod %1: %2").arg(data, QString::fromLatin1(s->errtxt));
        return out;
    }
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    if (out.text.isEmpty())
        out.text = data;
    // Reads bit x of row 0 as bit x%8 of byte x/8: for x = 10 that is bit 2 of byte 1. A symbol
    // with no rows gives no modules.
    for (int x = 0; x < s->width && s->rows > 0; ++x)
        out.modules += ((s->encoded_data[0][x >> 3] >> (x & 7)) & 1) ? u'1' : u'0';

    // The bars alone: the text is drawn by the report in its own font.
    s->show_hrt = 0;
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector || s->vector->width <= 0
        || s->vector->height <= 0) {
        out.error = QStringLiteral("barkod çizilemedi: %1").arg(QString::fromLatin1(s->errtxt));
        return out;
    }
    const double w = s->vector->width, h = s->vector->height;
    // Each rectangle is divided by the vector's size: a bar at x 20, 2 wide, in a symbol 100 wide
    // becomes 0.2 and 0.02.
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        out.bars << QRectF(r->x / w, r->y / h, r->width / w, r->height / h);
    out.ok = true;
    return out;
}

} // namespace platform::report
