#pragma once
// How values travel to the database: one text form for dates, engine-neutral types for the rest.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform::db {

// Date-times are stored and bound as ISO text, so that text comparison orders them.
QString isoDateTime(const QDateTime& dt); // "yyyy-MM-ddTHH:mm:ss.zzz"
QString isoDate(const QDate& d);          // the day at 00:00:00.000, same form

// Reads the ISO form (also with a blank for "T", without milliseconds, or a date alone).
QDateTime parseIsoDateTime(const QString& text); // invalid when it is none of these

// A value as it is bound: float as double, Boolean as 1/0, dates as ISO text, an invalid
// QVariant as a NULL text (the one NULL every server converts to any column type).
QVariant toBindValue(const QVariant& v);

} // namespace platform::db
