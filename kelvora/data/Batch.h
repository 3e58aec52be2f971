#pragma once
// A statement prepared once and run for many rows (the lines of a document), its ":name" markers
// bound by name as written in the statement. Saves the per-run work of a dataset (parsing the
// text, looking parameters up without regard to case) where hundreds of rows go in at once.
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace kelvora::data {

class Batch {
public:
    Batch(platform::Database& db, const QString& sql);

    // A parameter by name; unknown names raise DbError.
    int param(const QString& name) const;
    // A value stays until it is set again.
    void set(int param, const QVariant& value);
    void set(const QString& name, const QVariant& value) { set(param(name), value); }
    void exec();

private:
    Batch(platform::Database& db, const platform::db::ParsedSql& parsed);

    platform::Statement statement_;
    QHash<QString, int> params_;  // by name
    QList<QList<int>> markers_;   // marker positions of each parameter
    QList<QVariant> values_;
};

} // namespace kelvora::data
