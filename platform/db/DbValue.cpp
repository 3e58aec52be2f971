/*
 * Converts dates to and from the ISO text form the database stores, and maps Qt variant types that
 * engines handle unevenly onto a few common ones before binding.
 */
#include "platform/db/DbValue.h"

namespace platform::db {

QString isoDateTime(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString isoDate(const QDate& d)
{
    // A date alone is widened to midnight so that it compares as text against full date-times.
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000");
}

QDateTime parseIsoDateTime(const QString& text)
{
    QString t = text.trimmed();
    // A blank at index 10, between date and time, becomes T so the same formats accept both
    // separators.
    if (t.size() > 10 && t[10] == u' ')
        t[10] = u'T';
    // Longest form first, and the first that parses wins; a date with no time fails all three and
    // falls through to the date-only read at start of day.
    static const char* forms[] = {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"};
    for (const char* f : forms) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d.startOfDay();
    return {};
}

QVariant toBindValue(const QVariant& v)
{
    // An invalid value binds as a null string.
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    switch (v.typeId()) {
    case QMetaType::Float:
        // A null input stays null but takes the widened type, so the driver sees a typed NULL.
        return v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(double(v.toFloat()));
    case QMetaType::Bool:
        return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(isoDate(v.toDate()));
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(isoDateTime(v.toDateTime()));
    case QMetaType::QTime:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toInt());
    case QMetaType::Long:
    case QMetaType::ULong:
        return v.isNull() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(v.toLongLong());
    default:
        return v;
    }
}

} // namespace platform::db
