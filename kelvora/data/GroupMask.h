#pragma once
// A kitchen printer definition's product groups (`YaziciTanim.GrupAdi`): the decimal text of an
// unsigned 64-bit mask whose bit n is item n of the group pick list (the groups in `Id` order).
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvora::data {

// Groups beyond the 64th cannot be ticked.
constexpr int MaxMaskGroups = 64;

// The stored text for the ticked item indexes; "0" when none. Indexes outside 0..63 are
// refused with an AppError.
QString maskText(const QList<int>& ticked);
// The ticked item indexes of a stored text, in order. A negative number is read as the signed
// form of the same 64 bits ("-1": all 64). Empty for "0", NULL, blank or a text that is no 64-bit
// number.
QList<int> maskBits(const QString& stored);
// The names of the ticked items that the pick list has; bits beyond the list are ignored.
QStringList maskNames(const QString& stored, const QStringList& pickList);
// What the grid shows and the spooler reads: the names joined by "','"; "Grup Seç" when none.
QString maskDisplay(const QStringList& names);

inline const QString GroupDelimiter = QStringLiteral("','");
inline const QString NoGroupText = QStringLiteral("Grup Seç");

} // namespace kelvora::data
