#pragma once
// The statements that change a table's state and the documents behind it, and the small reads
// the floor plan and the timer need. Every value is bound; writes of several statements run in
// one transaction.
#include <QString>

#include <array>
#include <optional>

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

// Tables are addressed by their Id: two tables may carry one name.

// The state of a table as stored now, as text ("" when NULL or when there is no such table).
QString tableStateText(platform::Database& db, qint64 tableId);

// Reserves a table that is still free (true), or frees one that is still reserved (false).
// False, with nothing changed, when the table's state changed meanwhile.
bool setReserved(platform::Database& db, qint64 tableId, bool reserved);

// Deletes a bill's lines and header and frees its table, together: the header held first, then
// the lines, then the table. For a state of 0 or less (as drawn: `bill`) nothing is deleted and the
// table is freed. False, with nothing changed, when the bill is no longer open (paid) or the
// table no longer holds what was drawn (the bill was moved, or another terminal opened a bill on
// the free or reserved table).
bool deleteTableBill(platform::Database& db, qint64 bill, qint64 tableId);

// Start of a move or merge: the bill's owner code as a table number (ConversionError when it is
// not a number, before anything changes), then the table and every other table pointing at the
// bill are freed. Nothing, with nothing changed, when the table no longer holds the bill
// (another terminal moved, merged, deleted or paid it).
std::optional<qint64> releaseBill(platform::Database& db, qint64 bill, qint64 tableId);

enum class MoveResult { Moved, TableTaken, BillGone };
// End of a move: the bill goes onto the free table, and its owner becomes that table (its Id and
// name). Refused, with nothing changed, when the table is no longer free, or when the bill is no
// longer open (paid or deleted on another terminal while it waited for its table).
MoveResult moveBill(platform::Database& db, qint64 bill, qint64 tableId, const QString& tableName);

enum class MergeResult { Merged, SameBill, TargetNotOpen, TargetBeingFilled, SourceMissing };
// Puts the source bill's lines under the target bill of the chosen table and deletes the source
// header, together. Refused, with nothing changed, onto the bill itself, when the table no longer
// holds an open target bill (reserved, freed, paid), onto a new bill a terminal is filling (its
// save would replace the lines merged in), or when the source bill no longer exists.
MergeResult mergeBills(platform::Database& db, qint64 source, qint64 target, qint64 tableId);

} // namespace kelvora::data
