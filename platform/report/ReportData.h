#pragma once
// Rows a report prints. The engine runs no SQL: the owner's queries are copied into tables
// when the report is prepared, so a preview stays as it was when the data changes.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace platform {
class Query;
}

namespace platform::report {

struct DataTable {
    QStringList fields;
    QVector<QVector<QVariant>> rows;

    int rowCount() const { return rows.size(); }
    // Without regard to case; -1 when unknown.
    int fieldIndex(const QString& name) const;
    QVariant value(int row, int field) const;

    // Every buffered row of an open query, its computed fields too; empty when it is closed.
    // keep: which columns to take, by name (all without it).
    static DataTable fromQuery(const platform::Query& query,
                               const std::function<bool(const QString&)>& keep = {});
};

} // namespace platform::report
