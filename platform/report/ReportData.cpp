/*
 * Holds the table lookups that report layout reads cells through, the copy of an open query's
 * buffered rows into a DataTable, and the text and bar code contents of one prepared page.
 */
#include "platform/report/ReportData.h"

#include "platform/db/Query.h"
#include "platform/report/Prepared.h"

namespace platform::report {

int DataTable::fieldIndex(const QString& name) const
{
    // The first field whose name matches wins, so two columns that differ only in case always
    // resolve to the lower index.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataTable::value(int row, int field) const
{
    // Any row or field out of range, including a row shorter than the field list, gives an invalid
    // QVariant instead of failing.
    if (row < 0 || row >= rows.size() || field < 0 || field >= rows[row].size())
        return QVariant();
    return rows[row][field];
}

DataTable DataTable::fromQuery(const platform::Query& query, const std::function<bool(const QString&)>& keep)
{
    DataTable t;
    if (!query.isActive())
        return t;
    // The kept columns' query indices, in query order; row cells are later read through this map,
    // so a table's field positions differ from the query's when keep drops some.
    QVector<int> columns;
    for (int f = 0; f < query.fieldCount(); ++f)
        if (!keep || keep(query.fieldName(f))) {
            columns << f;
            t.fields << query.fieldName(f);
        }
    const int n = columns.size();
    // Every buffered record is copied, computed fields included; the copy stays as it is when the
    // query later moves or re-queries.
    t.rows.reserve(query.recordCount());
    for (int r = 0; r < query.recordCount(); ++r) {
        QVector<QVariant> row(n);
        for (int f = 0; f < n; ++f)
            row[f] = query.value(r, columns[f]);
        t.rows << row;
    }
    return t;
}

QStringList PreparedReport::texts(int page) const
{
    QStringList out;
    // An out-of-range page gives an empty list.
    if (page < 0 || page >= pages.size())
        return out;
    for (const PreparedItem& it : pages[page].items)
        if (it.kind == PreparedItem::Kind::Text || it.kind == PreparedItem::Kind::Barcode)
            out << it.text;
    return out;
}

} // namespace platform::report
