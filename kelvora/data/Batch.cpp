/*
 * Prepares a statement once and binds its named markers by position. The constructor parses the
 * markers, rewrites the text for the database's dialect and records every position of each name.
 * set writes a value into all of a parameter's positions, and exec runs the statement with the
 * values as they stand.
 */
#include "kelvora/data/Batch.h"

#include "platform/db/SqlDialect.h"
#include "platform/ui/AppError.h"

namespace kelvora::data {

namespace {

platform::db::ParsedSql parsed(platform::Database& db, const QString& sql)
{
    platform::db::ParsedSql p = platform::db::parseParams(sql);
    p.sql = db.dialect().rewrite(p.sql);
    return p;
}

} // namespace

Batch::Batch(platform::Database& db, const QString& sql)
    : Batch(db, parsed(db, sql))
{
}

Batch::Batch(platform::Database& db, const platform::db::ParsedSql& p)
    : statement_(db, p.sql)
{
    // A name used twice, as in ":a + :a", gives one parameter a with positions 0 and 1.
    for (int i = 0; i < p.names.size(); ++i) {
        auto it = params_.find(p.names[i]);
        if (it == params_.end()) {
            it = params_.insert(p.names[i], markers_.size());
            markers_.append(QList<int>());
        }
        markers_[*it].append(i);
    }
    values_.resize(p.names.size());
}

int Batch::param(const QString& name) const
{
    const auto it = params_.constFind(name);
    if (it == params_.cend())
        throw platform::DbError(QStringLiteral("Parametre bulunamadı: %1").arg(name));
    return *it;
}

void Batch::set(int param, const QVariant& value)
{
    for (int i : markers_.at(param))
        values_[i] = value;
}

void Batch::exec() { statement_.exec(values_); }

} // namespace kelvora::data
