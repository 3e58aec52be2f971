#pragma once
// Text files that come from Turkish Windows machines are code page 1254; ours are UTF-8.
#include <QByteArray>
#include <QString>

namespace platform {

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped), else Windows-1254.
QString decodeUtf8Or1254(const QByteArray& bytes);

QString decodeWindows1254(const QByteArray& bytes);

// Characters that code page 1254 cannot hold become "?".
QByteArray encodeWindows1254(const QString& text);

} // namespace platform
