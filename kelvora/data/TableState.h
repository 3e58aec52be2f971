#pragma once
// The statements that change a table's state and the documents behind it, and the small reads
// the floor plan and the timer need. Every value is bound; writes of several statements run in
// one transaction.
#include <QString>

#include <array>

namespace platform {
class Database;
}

namespace kelvora::data {

// The statements of the timer and the floor plan (also run bare by the benchmarks).
extern const QString TableCountsSql;   // no parameters
extern const QString HallSignatureSql; // :pSalon
extern const QString HallTablesSql;    // :pSalon; every column, in Id order

// Open and free tables over all halls; reserved tables count in neither.
struct TableCounts {
    qint64 open = 0;
    qint64 free = 0;
    bool operator==(const TableCounts&) const = default;
};
TableCounts countTables(platform::Database& db);

// Changes whenever any table of the hall changes state, is added or removed, including a bill
// moving from one table to another (which leaves the plain sum of states equal).
struct HallSignature {
    std::array<qint64, 5> parts{};
    bool operator==(const HallSignature&) const = default;
};
HallSignature hallSignature(platform::Database& db, const QString& hall);

// The state of a table as stored now, as text ("" when NULL or when there is no such table).
QString tableStateText(platform::Database& db, const QString& table, const QString& hall);

// Reserve (true) or free (false) a table of a hall.
void setReserved(platform::Database& db, const QString& table, const QString& hall, bool reserved);

// Deletes a bill's lines and header and frees the table by name, together. A state of 0 or
// less deletes nothing and frees the table. False, with nothing changed, when the table no
// longer holds that bill (it was moved or paid since the button was drawn).
bool deleteTableBill(platform::Database& db, qint64 bill, const QString& table);

// Start of a move or merge: the bill's owner code as a table number (ConversionError when it is
// not a number, before anything changes), then every table pointing at the bill is freed.
qint64 releaseBill(platform::Database& db, qint64 bill);

// End of a move: the bill goes onto the free table, and its owner becomes that table (its Id and
// name). False, with nothing changed, when the table is no longer free.
bool moveBill(platform::Database& db, qint64 bill, const QString& table);

enum class MergeResult { Merged, SameBill, TargetNotOpen, SourceMissing };
// Puts the source bill's lines under the target bill of the chosen table and deletes the source
// header, together. Refused, with nothing changed, onto the bill itself, when the table no longer
// holds an open target bill (reserved, freed, paid), or when the source bill no longer exists.
MergeResult mergeBills(platform::Database& db, qint64 source, qint64 target, const QString& table);

} // namespace kelvora::data
