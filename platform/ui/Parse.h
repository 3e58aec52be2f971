#pragma once
// Strict number parsing as a Turkish desktop does it: "," is the decimal separator, no group
// separators, blanks around the number allowed. Anything else raises ConversionError.
#include <QString>
#include <optional>

namespace platform::parse {

std::optional<qint64> tryInt(const QString& text);
std::optional<double> tryFloat(const QString& text);

qint64 toInt(const QString& text);   // raises ConversionError
double toFloat(const QString& text); // raises ConversionError

} // namespace platform::parse
