#pragma once
// Prepared pages in a file: the preview saves them and opens them again as they were laid
// out, without the design or the data. JSON, UTF-8; pictures as PNG inside it.
#include "platform/report/Prepared.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform::report {

class Pages;

QByteArray writePrepared(const PreparedReport& report);

struct PreparedRead {
    bool ok = false;
    PreparedReport report;
    QString error; // why the content was refused
};
PreparedRead readPrepared(const QByteArray& content);

// Files: one larger than MaxPreparedFileBytes is not read, so none that large is written.
constexpr qint64 MaxPreparedFileBytes = 256 * 1024 * 1024;
bool writePreparedFile(const Pages& pages, const QString& path, QString& error,
                       qint64 maxBytes = MaxPreparedFileBytes);
struct PagesRead {
    bool ok = false;
    std::shared_ptr<Pages> pages;
    QString error;
};
// Read a page at a time into compact pages.
PagesRead readPagesFile(const QString& path);

} // namespace platform::report
