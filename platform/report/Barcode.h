#pragma once
// Bar codes through libzint: the bars of a symbol and its human-readable text.
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace platform::report {

struct BarcodeSymbol {
    bool ok = false;
    QString error;
    QVector<QRectF> bars;   // fractions (0..1) of the symbol's width and height
    QString text;           // human-readable text, check digits included ("4006381333931")
    QString modules;        // first row of modules as "1"/"0" (linear codes)
};

// symbology: "code128", "ean13", "ean8", "upca", "code39", "itf14", "qrcode" (case-insensitive).
BarcodeSymbol encodeBarcode(const QString& symbology, const QString& data);
QStringList barcodeSymbologies();

} // namespace platform::report
