#pragma once
// Strict number parsing as a Turkish desktop does it: "," is the decimal separator, no group
// separators, blanks around the number allowed. Anything else raises ConversionError.
#include <QString>
#include <QVariant>
#include <optional>

namespace platform::parse {

std::optional<qint64> tryInt(const QString& text);
std::optional<double> tryFloat(const QString& text);

// Numbers as database drivers and grids hand them back, by variant type.
bool isWholeNumber(const QVariant& v);
bool isFloatingNumber(const QVariant& v);

qint64 toInt(const QString& text);   // raises ConversionError
double toFloat(const QString& text); // raises ConversionError

} // namespace platform::parse
