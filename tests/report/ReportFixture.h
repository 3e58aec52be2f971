#pragma once
// Small designs and data built in code for the engine's tests.
#include "support/QtPrinters.h"

#include "platform/report/Design.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportData.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <gtest/gtest.h>

namespace reporttest {

using namespace platform::report;

// An object of a kind at its place in its band.
inline ReportObject object(ObjectKind kind, double x, double y, double w, double h)
{
    ReportObject o;
    o.kind = kind;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    return o;
}

inline ReportObject text(double x, double y, double w, double h, const QString& t, const QString& name = {})
{
    ReportObject o = object(ObjectKind::Text, x, y, w, h);
    o.text = t;
    o.name = name;
    o.padding = 0;
    return o;
}

inline ReportObject checkBox(double x, double y, double side, const QString& value)
{
    ReportObject o = object(ObjectKind::CheckBox, x, y, side, side);
    o.value = value;
    return o;
}

inline ReportObject barcode(double x, double y, double w, double h, const QString& data)
{
    ReportObject o = object(ObjectKind::Barcode, x, y, w, h);
    o.data = data;
    return o;
}

// A picture from a field (an expression naming it).
inline ReportObject pictureOf(const QString& field)
{
    ReportObject o;
    o.kind = ObjectKind::Picture;
    o.field = field;
    return o;
}

// A plain picture's bytes as a field holds them.
inline QByteArray pngOf(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

inline Band band(BandKind kind, double height, QVector<ReportObject> objects = {}, const QString& dataset = {})
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    b.dataset = dataset;
    return b;
}

// A page of 100 x 100 mm with 10 mm margins (80 x 80 mm to print on).
inline Design design(QVector<Band> bands, double pageHeight = 100)
{
    Design d;
    d.page.width = 100;
    d.page.height = pageHeight;
    d.page.marginLeft = d.page.marginTop = d.page.marginRight = d.page.marginBottom = 10;
    d.bands = std::move(bands);
    return d;
}

inline DataTable table(QStringList fields, QVector<QVector<QVariant>> rows)
{
    DataTable t;
    t.fields = std::move(fields);
    t.rows = std::move(rows);
    return t;
}

inline ReportInput input(QVector<ReportInput::Table> tables = {})
{
    ReportInput in;
    in.tables = std::move(tables);
    in.now = QDateTime(QDate(2024, 3, 1), QTime(14, 30));
    in.title = QStringLiteral("Deneme");
    return in;
}

inline ReportInput::Table named(const QString& name, DataTable rows)
{
    ReportInput::Table t;
    t.name = name;
    t.rows = std::move(rows);
    return t;
}

// The texts of a page with where they stand: "text@x,y" in whole millimetres.
inline QStringList placed(const PreparedReport& r, int page)
{
    QStringList out;
    for (const PreparedItem& it : r.pages.at(page).items)
        if (it.kind == PreparedItem::Kind::Text)
            out << QStringLiteral("%1@%2,%3").arg(it.text).arg(qRound(it.rect.x())).arg(qRound(it.rect.y()));
    return out;
}

inline const PreparedItem* find(const PreparedReport& r, const QString& text, int* page = nullptr)
{
    for (int p = 0; p < r.pages.size(); ++p)
        for (const PreparedItem& it : r.pages[p].items)
            if (it.text == text) {
                if (page)
                    *page = p;
                return &it;
            }
    return nullptr;
}

} // namespace reporttest
