/*
 * Parses the decimal parts of an address or identifier text. partValue turns one part into a
 * number capped at 256. checkParts splits the text, requires every part to be a number, then
 * rejects any part whose value is 256 while writing each accepted byte into the caller's store.
 */
#include "netravo/EntryCheck.h"

#include <QList>

namespace netravo {

std::optional<int> partValue(QStringView part)
{
    if (part.isEmpty())
        return std::nullopt;
    for (QChar c : part)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    qsizetype i = 0;
    // Leading zeros are skipped but the last character is kept, so "000" reads as 0 and "0042" as
    // 42.
    while (i < part.size() - 1 && part[i] == u'0')
        ++i;
    const QStringView digits = part.mid(i);
    // Four or more significant digits is at least 1000, so it is capped at once.
    if (digits.size() > 3)
        return 256;
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value > 255 ? 256 : value;
}

bool checkParts(const QString& text, QChar sep, int count, int minLength, QByteArray* store,
                int storeOffset)
{
    if (text.size() < minLength)
        return false;
    const QList<QStringView> parts = QStringView(text).split(sep);
    if (parts.size() != count)
        return false;
    QList<int> values;
    for (QStringView p : parts) {
        const std::optional<int> v = partValue(p);
        if (!v)
            return false;
        values.append(*v);
    }
    for (int k = 0; k < count; ++k) {
        if (values[k] > 255)
            return false;
        if (store)
            (*store)[storeOffset + k] = char(values[k]);
    }
    return true;
}

} // namespace netravo
