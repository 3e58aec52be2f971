#include "kelvora/data/Definitions.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

namespace kelvora::data {

using platform::Query;

namespace {

// table and column come from this file, never from a user. Each check runs in the write's
// transaction and holds what it read (and the range of the name it looked for) until the write
// is committed: two terminals cannot both find a name free, or a table without a bill.
qint64 heldCount(platform::Database& db, const char* table, const QString& condition,
                 std::initializer_list<std::pair<const char*, QVariant>> params)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM %1%2 WHERE %3")
                    .arg(QLatin1String(table), db.dialect().lockForUpdate(), condition));
    for (const auto& [name, value] : params)
        q.setParam(QString::fromLatin1(name), value);
    q.open();
    return q.field(0).asInteger();
}

// A name is taken as the server compares names, on either engine: "Bahçe" is "BAHÇE".
bool nameTaken(platform::Database& db, const char* table, const char* column, const QString& name,
               const QVariant& exceptId)
{
    const platform::SqlDialect& d = db.dialect();
    // A new row has no Id yet: every row counts (identities start at 1).
    return heldCount(db, table,
                     d.sameName(QLatin1String(column), QStringLiteral(":pAd")) + QStringLiteral(" AND Id<>:pId"),
                     {{"pAd", d.namePattern(name)},
                      {"pId", exceptId.isNull() ? QVariant(qint64(0)) : exceptId}})
        > 0;
}

} // namespace

bool tableNameTaken(platform::Database& db, const QString& name, const QVariant& exceptId)
{
    return nameTaken(db, "MasaTanim", "Masa", name, exceptId);
}

bool hallNameTaken(platform::Database& db, const QString& name, const QVariant& exceptId)
{
    return nameTaken(db, "SalonTan", "SalonAdi", name, exceptId);
}

bool hallExists(platform::Database& db, const QString& name)
{
    // As the floor plan finds a table's hall by its name.
    return heldCount(db, "SalonTan", QStringLiteral("SalonAdi=:pAd"), {{"pAd", name}}) > 0;
}

qint64 hallTableCount(platform::Database& db, const QString& hall)
{
    return heldCount(db, "MasaTanim", QStringLiteral("Salon=:pSalon"), {{"pSalon", hall}});
}

std::optional<QString> storedHallName(platform::Database& db, const QVariant& hallId)
{
    Query q(db, QStringLiteral("SELECT SalonAdi FROM SalonTan%1 WHERE Id=:pId").arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pId"), hallId);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).asString();
}

qint64 tableBill(platform::Database& db, const QVariant& tableId)
{
    Query q(db, QStringLiteral("SELECT Durum FROM MasaTanim%1 WHERE Id=:pId").arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pId"), tableId);
    q.open();
    const qint64 state = q.isEmpty() ? 0 : q.field(0).asInteger();
    return state > 0 ? state : 0;
}

int moveHallTables(platform::Database& db, const QString& from, const QString& to)
{
    Query q(db, QStringLiteral("UPDATE MasaTanim SET Salon=:pYeni WHERE Salon=:pEski"));
    q.setParam(QStringLiteral("pYeni"), to);
    q.setParam(QStringLiteral("pEski"), from);
    return q.execSql();
}

} // namespace kelvora::data
