/*
 * Converts between the ticked indexes of the group pick list and the stored decimal mask text:
 * maskText builds the text, maskBits reads it back, and maskNames and maskDisplay turn it into the
 * shown group names.
 */
#include "kelvora/data/GroupMask.h"

#include "platform/ui/AppError.h"

namespace kelvora::data {

QString maskText(const QList<int>& ticked)
{
    quint64 mask = 0;
    for (int i : ticked) {
        // Refusing out-of-range indexes here keeps the shift below from ever reaching 64 or more,
        // which is undefined for a 64-bit value.
        if (i < 0 || i >= MaxMaskGroups)
            throw platform::AppError(
                QStringLiteral("En fazla %1 grup seçilebilir.").arg(MaxMaskGroups));
        mask |= quint64(1) << i;
    }
    return QString::number(mask);
}

QList<int> maskBits(const QString& stored)
{
    const QString text = stored.trimmed();
    bool ok = false;
    quint64 mask = text.toULongLong(&ok, 10);
    if (!ok) {
        // A mask with bit 63 set, stored as a signed number (by the other engine or an older
        // program): the same 64 bits.
        const qint64 signedMask = text.toLongLong(&ok, 10);
        ok = ok && signedMask < 0;
        mask = static_cast<quint64>(signedMask);
    }
    QList<int> bits;
    if (!ok)
        return bits;
    for (int i = 0; i < MaxMaskGroups; ++i)
        if (mask & (quint64(1) << i))
            bits << i;
    return bits;
}

QStringList maskNames(const QString& stored, const QStringList& pickList)
{
    QStringList names;
    // Bits past the list's end, such as bit 5 with four groups listed, are skipped instead of
    // indexing out of range.
    for (int i : maskBits(stored))
        if (i < pickList.size())
            names << pickList.at(i);
    return names;
}

QString maskDisplay(const QStringList& names)
{
    return names.isEmpty() ? NoGroupText : names.join(GroupDelimiter);
}

} // namespace kelvora::data
