/*
 * Parses integers and decimal numbers by the Turkish rules, and sorts variants into whole and
 * floating numbers by their type id. The try functions return an empty optional on any refusal.
 * toInt and toFloat wrap them and throw ConversionError, whose message quotes the text as it was
 * given, blanks included.
 */
#include "platform/ui/Parse.h"
#include "platform/ui/AppError.h"

#include <cmath>

namespace platform::parse {

std::optional<qint64> tryInt(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    if (t[0] == u'+' || t[0] == u'-')
        i = 1;
    if (i == t.size())
        return std::nullopt;
    // The unicode check refuses digits of other scripts that isDigit accepts, so every character
    // after the sign is an ASCII digit.
    for (int k = i; k < t.size(); ++k)
        if (!t[k].isDigit() || t[k].unicode() > 127)
            return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    // toLongLong still fails past the qint64 range; for example "9223372036854775808" gives
    // nullopt.
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> tryFloat(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only digits, one decimal comma, a leading sign and an exponent; "." is a group separator
    // in Turkish and is refused so that "1.000" is never read as a thousand.
    QString c;
    c.reserve(t.size());
    int i = 0;
    if (t[0] == u'+' || t[0] == u'-')
        c += t[i++];
    bool digits = false, comma = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.unicode() >= '0' && ch.unicode() <= '9') {
            digits = true;
            c += ch;
        } else if (ch == u',' && !comma) {
            comma = true;
            c += u'.';
        } else
            break;
    }
    // A sign or comma with no digit, such as "+" or ",", is refused here.
    if (!digits)
        return std::nullopt;
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E')
            return std::nullopt;
        c += u'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            c += t[i++];
        // "1e" or "1e+" has no exponent digits and is refused.
        if (i == t.size())
            return std::nullopt;
        for (; i < t.size(); ++i) {
            if (t[i].unicode() < '0' || t[i].unicode() > '9')
                return std::nullopt;
            c += t[i];
        }
    }
    bool ok = false;
    const double v = c.toDouble(&ok);
    // Values out of range such as "1e999" come back not ok or infinite, and are refused either
    // way.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isWholeNumber(const QVariant& v)
{
    // Only the stored type counts, so a QString holding "12" is neither a whole nor a floating
    // number.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloatingNumber(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

qint64 toInt(const QString& text)
{
    if (auto v = tryInt(text))
        return *v;
    throw ConversionError(QStringLiteral("'%1' geçerli bir tamsayı değil").arg(text));
}

double toFloat(const QString& text)
{
    if (auto v = tryFloat(text))
        return *v;
    throw ConversionError(QStringLiteral("'%1' geçerli bir kayan noktalı sayı değil").arg(text));
}

} // namespace platform::parse
