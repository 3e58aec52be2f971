#pragma once
// Checks of the address and identifier boxes: dotted or dashed decimal parts, each 0..255.
#include <QByteArray>
#include <QString>
#include <optional>

namespace netravo {

// Value of one part. Empty or anything but the digits 0-9 is no number (nullopt). Leading zeros
// count for nothing ("007" is 7, never octal); any value above 255 comes back as 256, so that
// no length of digits can overflow.
std::optional<int> partValue(QStringView part);

// Checks `text` as `count` parts separated by `sep`, at least `minLength` characters long.
// All parts must be numbers before any value is judged; then, from the first part on, each
// part's value is written to store[storeOffset + k] as soon as it passes, so a later failing
// part leaves the earlier bytes replaced. `store` may be null.
bool checkParts(const QString& text, QChar sep, int count, int minLength,
                QByteArray* store = nullptr, int storeOffset = 0);

} // namespace netravo
