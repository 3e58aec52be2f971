#pragma once
// A report laid out into pages: positioned items in millimetres, ready for any output
// (preview, printer, image, CSV). Every output draws from this, so they all agree.
#include "platform/report/Design.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace platform::report {

struct PreparedItem {
    enum class Kind { Text, Line, Rectangle, RoundedRectangle, Ellipse, Picture, Barcode, CheckBox };
    Kind kind = Kind::Text;
    QRectF rect;                  // mm on the page
    QLineF line;                  // Line: mm on the page

    QString text;                 // Text: as evaluated; Barcode: its data; CheckBox: "X" or ""
    QStringList lines;            // Text: broken into the lines drawn
    double lineHeight = 0;        // Text: mm per line
    FontSpec font;
    QColor color = Qt::black;
    QColor fill;
    Qt::Alignment align = Qt::AlignLeft;
    VAlign valign = VAlign::Top;
    double padding = 0;
    QString frame;

    double penWidth = 0.3;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor penColor = Qt::black;
    double radius = 0;

    QImage image;                 // Picture
    PictureScale scale = PictureScale::Fit;

    QVector<QRectF> bars;         // Barcode: bars as fractions of its symbol area
    QString barText;              // Barcode: the human-readable line under the bars ("" when none)
    bool checked = false;         // CheckBox
    bool cross = false;

    QString band;                 // the band's name (its kind when unnamed)
    QString object;               // the object's name
    int bandInstance = 0;         // which printing of a band it came from, counted over the report
    bool repeated = false;        // a header or footer printed again on a later page
};

struct PreparedPage {
    QSizeF size;                  // mm
    QVector<PreparedItem> items;
};

struct PreparedReport {
    QString title;
    QVector<PreparedPage> pages;
    QStringList diagnostics;      // expressions that failed, missing pictures, clipped bands

    bool isEmpty() const { return pages.isEmpty(); }
    // Every text of a page in drawing order (tests and find).
    QStringList texts(int page) const;
};

} // namespace platform::report
