#pragma once
// Prepared pages in a file: the preview saves them and opens them again as they were laid
// out, without the design or the data. JSON, UTF-8; pictures as PNG inside it.
#include "platform/report/Prepared.h"

#include <QByteArray>
#include <QString>

namespace platform::report {

QByteArray writePrepared(const PreparedReport& report);

struct PreparedRead {
    bool ok = false;
    PreparedReport report;
    QString error; // why the content was refused
};
PreparedRead readPrepared(const QByteArray& content);

} // namespace platform::report
