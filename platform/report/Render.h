#pragma once
// One renderer for every output: preview, printer and image draw prepared pages through here.
#include "platform/report/Prepared.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;

namespace platform::report {

class Pages;

// Draws a page with its top-left corner at the painter's origin; dotsPerMm: device pixels per
// millimetre. The painter's device decides the font resolution (its logical dpi).
void paintPage(QPainter& painter, const PreparedPage& page, double dotsPerMm);
// Only the items that reach into a part of the page (mm), for a view that shows that part.
void paintPage(QPainter& painter, const PreparedPage& page, double dotsPerMm, const QRectF& partMm);

// The page as a white image at dpi; a page that would take more than MaxImagePixels there is
// drawn at the resolution that fits.
constexpr double MaxImagePixels = 64e6;
QImage renderPage(const PreparedPage& page, double dpi);

// CSV with ";": one record per printing of a band that holds texts, bar codes or check boxes,
// cells left to right; headers and footers printed again on later pages are left out. UTF-8
// with a byte-order mark, CRLF line ends; a cell with ";", '"', a line break or blanks at its
// ends is quoted, '"' doubled.
QByteArray toCsv(const PreparedReport& report);
QByteArray toCsv(const Pages& pages);

// One JPEG per page: "x.jpg" for one page, "x_01.jpg", "x_02.jpg", ... for more (the number
// as wide as the page count). False with error set when a file could not be written.
bool writeJpeg(const PreparedReport& report, const QString& path, QString& error,
               QStringList* written = nullptr, int dpi = 150, int quality = 90);
bool writeJpeg(const Pages& pages, const QString& path, QString& error, QStringList* written = nullptr,
               int dpi = 150, int quality = 90);

} // namespace platform::report
