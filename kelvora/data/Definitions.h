#pragma once
// The checks and statements behind the definition windows' writes of halls and tables. Tables
// are addressed by name across all halls, and tables name their hall, so these names must stay
// unique and a hall's tables follow its name.
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {
class Database;
}

namespace kelvora::data {

// Whether a table other than exceptId (NULL for a new table) has this name, in any hall. Names
// are compared as the server compares them, on either engine (SqlDialect::sameName).
bool tableNameTaken(platform::Database& db, const QString& name, const QVariant& exceptId);
// Whether a hall other than exceptId (NULL for a new hall) has this name, compared likewise.
bool hallNameTaken(platform::Database& db, const QString& name, const QVariant& exceptId);
// Whether a hall of this name is stored now.
bool hallExists(platform::Database& db, const QString& name);
// How many tables a hall has.
qint64 hallTableCount(platform::Database& db, const QString& hall);
// A hall's name as stored now; nothing when the hall is gone.
std::optional<QString> storedHallName(platform::Database& db, const QVariant& hallId);
// The open bill a table holds as stored now (its state when above 0), else 0.
qint64 tableBill(platform::Database& db, const QVariant& tableId);
// Moves the tables of hall `from` into hall `to`; the number of tables moved.
int moveHallTables(platform::Database& db, const QString& from, const QString& to);

} // namespace kelvora::data
