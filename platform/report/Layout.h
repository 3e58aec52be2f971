#pragma once
// Lays a design out with its data into pages. Pure: no database, no printer, no window.
#include "platform/report/Design.h"
#include "platform/report/Prepared.h"
#include "platform/report/ReportData.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QVector>

namespace platform::report {

struct ReportInput {
    struct Table {
        QString name;
        DataTable rows;
        QString master;                 // a detail: its master dataset
        QVector<DataTable> perMasterRow; // a detail: its rows for each master row
    };
    QVector<Table> tables;
    QVariantMap variables;              // the caller's, by name (matched without regard to case)
    QString title;
    QDateTime now;                      // Now, Date and Time print this one moment
    bool printIfEmpty = true;

    const Table* table(const QString& name) const;
};

PreparedReport layoutReport(const Design& design, const ReportInput& input);

// An object as an item before its content: its place, colours and pen, its kind, and for a
// text its font and alignment. The layout and the designer's canvas fill in the rest.
PreparedItem itemOf(const ReportObject& object);

// The lines a text takes in a width (mm) with a font, as the layout breaks them, and the
// height of one line (mm). Every output draws these lines, so breaks never differ.
// The font a text object is drawn in: scaled by points, without hinting, so that its widths
// grow with the resolution and line breaks hold on every device.
QFont reportFont(const FontSpec& font);

QStringList breakText(const QString& text, const FontSpec& font, double widthMm, bool wrap);
double lineHeightMm(const FontSpec& font);

} // namespace platform::report
