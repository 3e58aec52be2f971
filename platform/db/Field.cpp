/*
 * Field reads and writes one column of its Query's current row by index. Every value goes through
 * the Query, and reads pass through the static converters toText, toInteger, toFloat, toBool and
 * toDateTime, which grids can also call on loose values. The display format is kept by the Query
 * under the field's name. displayText sends a formatted value through one process-wide formatter
 * hook.
 */
#include "platform/db/Field.h"
#include "platform/db/DbValue.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Parse.h"

#include <cmath>

namespace platform {

namespace {
// The function-local static gives one hook shared by every Field, empty until setFormatterHook
// stores one.
Field::FormatterHook& hookRef()
{
    static Field::FormatterHook hook;
    return hook;
}
} // namespace

QString Field::name() const { return q_->fieldName(index_); }
QVariant Field::value() const { return q_->fieldValue(index_); }
bool Field::isNull() const { return value().isNull(); }

QString Field::asString() const { return toText(value()); }
qint64 Field::asInteger() const { return toInteger(value()); }
double Field::asFloat() const { return toFloat(value()); }
bool Field::asBool() const { return toBool(value()); }
QDateTime Field::asDateTime() const { return toDateTime(value()); }

void Field::setValue(const QVariant& v) { q_->setFieldValue(index_, v); }
void Field::clear() { q_->setFieldValue(index_, QVariant()); }

QString Field::displayFormat() const { return q_->displayFormat(name()); }
void Field::setDisplayFormat(const QString& format) { q_->setDisplayFormat(name(), format); }
QString Field::displayText() const { return display(value(), displayFormat()); }

void Field::setFormatterHook(FormatterHook hook) { hookRef() = std::move(hook); }
const Field::FormatterHook& Field::formatterHook() { return hookRef(); }

// Falls back to toText when the format is empty or no hook has been set, so a hook is only ever
// called with a non-empty format.
QString Field::display(const QVariant& v, const QString& format)
{
    if (!format.isEmpty() && hookRef())
        return hookRef()(v, format);
    return toText(v);
}

QString Field::toText(const QVariant& v)
{
    // NULL and invalid values both read as empty text; the readers below map the same pair to 0,
    // 0.0, false and an invalid date-time.
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Up to 15 significant digits with a decimal comma: 2.5 gives "2,5" and 1.0/3 gives
        // "0,333333333333333".
        QString s = QString::number(d, 'g', 15);
        s.replace(u'.', u',');
        return s;
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight is shown without a time, the same way a QDate value is
        // shown.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

qint64 Field::toInteger(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    // The parse helpers decide what counts as a number; floating values are rounded, so 2.5 gives
    // 3, and anything else is read through its text.
    if (parse::isWholeNumber(v))
        return v.toLongLong();
    if (parse::isFloatingNumber(v))
        return qRound64(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return parse::toInt(toText(v));
}

double Field::toFloat(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0.0;
    if (parse::isWholeNumber(v) || parse::isFloatingNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    return parse::toFloat(toText(v));
}

bool Field::toBool(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    // Any non-zero number is true, 0.5 included.
    if (parse::isWholeNumber(v) || parse::isFloatingNumber(v))
        return v.toDouble() != 0.0;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    default: {
        const QString t = toText(v).trimmed();
        if (t.isEmpty())
            return false;
        // Only the first letter counts after trimming, so " yes" and "Evet" are true and "nope" is
        // false; text starting with neither group falls back to an integer, where "2" is true and
        // "0" false.
        const QChar c = t[0].toUpper();
        if (c == u'T' || c == u'Y' || c == u'E') // True, Yes, Evet
            return true;
        if (c == u'F' || c == u'N' || c == u'H') // False, No, Hayır
            return false;
        if (const auto n = parse::tryInt(t))
            return *n != 0;
        throw ConversionError(QStringLiteral("'%1' geçerli bir mantıksal değer değil").arg(t));
    }
    }
}

QDateTime Field::toDateTime(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    default: {
        const QString t = toText(v).trimmed();
        QDateTime dt = db::parseIsoDateTime(t);
        // ISO text is tried first; otherwise the day-first formats are tried in turn and the first
        // that parses the whole text wins, so text with seconds, with minutes only or with no time
        // all parse.
        if (!dt.isValid()) {
            for (const char* f : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
                dt = QDateTime::fromString(t, QString::fromLatin1(f));
                if (dt.isValid())
                    break;
            }
        }
        if (!dt.isValid())
            throw ConversionError(QStringLiteral("'%1' geçerli bir tarih değil").arg(t));
        return dt;
    }
    }
}

} // namespace platform
