/*
 * Checks the SQL text SqlDialect builds for each engine and shows that the same constructs run on
 * the embedded SQLite database. Some tests compare the SqlServer dialect's strings directly.
 * Others open a TestDb built from kDdl, run Query objects assembled from dialect pieces and read
 * one column back through the column helper. The ISNULL rewrite and parameter parsing are tested
 * as plain text transforms over literals, quoted names and comments. LIKE escaping, the identity
 * of an insert, and name folding against exact comparison are checked against rows in fresh
 * databases.
 */
#include "support/TestDb.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <gtest/gtest.h>

using platform::DbEngine;
using platform::Query;
using platform::SqlDialect;

namespace {

// Two CariKod values hold the LIKE wildcards % and _, so an unescaped 'a%' or 'a_' would also
// match 'axb'. Alinan is NULL in rows 1 and 3, which makes SUM(Toplam-ISNULL(Alinan,0)) come to
// 10+15+30+39=94. Pos is 1 in two rows.
const QString kDdl = QStringLiteral(
    "CREATE TABLE Stokisl (Irsaliye_id INTEGER PRIMARY KEY AUTOINCREMENT, CariKod TEXT, Toplam REAL,"
    " Alinan REAL, Pos INTEGER);"
    "INSERT INTO Stokisl (CariKod, Toplam, Alinan, Pos) VALUES ('3', 10, NULL, 1), ('a%b', 20, 5, 0),"
    " ('a_b', 30, NULL, 1), ('axb', 40, 1, 0);");

// Starts at the first row and collects the named field as a string for each row up to eof; a
// result with no rows gives an empty list.
QStringList column(Query& q, const char* name)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(QString::fromLatin1(name)).asString();
    return out;
}

} // namespace

TEST(SqlDialect, SqlServerTexts)
{
    const SqlDialect d(DbEngine::SqlServer);
    // On SQL Server the row limit goes right after SELECT and the rest of the text is kept
    // verbatim.
    EXPECT_EQ(d.selectTop(1, QStringLiteral("* FROM Stokisl ORDER BY Irsaliye_id")),
        QStringLiteral("SELECT TOP 1 * FROM Stokisl ORDER BY Irsaliye_id"));
    EXPECT_EQ(d.noLock(), QStringLiteral(" WITH (NOLOCK)"));
    EXPECT_EQ(d.insertReturningId(QStringLiteral("INSERT INTO Kasa (A) VALUES (?);")),
        QStringLiteral("INSERT INTO Kasa (A) VALUES (?); SELECT CAST(SCOPE_IDENTITY() AS int)"));
    // A SET in a batch run unprepared would stay for the session: under NOCOUNT every later row
    // count reads -1, and each conditional write would take itself for refused.
    EXPECT_FALSE(d.insertReturningId(QStringLiteral("INSERT INTO Kasa (A) VALUES (?)")).contains(QLatin1String("SET ")));
    EXPECT_EQ(d.lockForUpdate(), QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"));
    // The SQLite dialect's lockForUpdate piece is mapped to the server hint in the place where it
    // was inserted, ahead of the WHERE.
    EXPECT_EQ(SqlDialect::serverFormOf(QStringLiteral("SELECT A FROM Stokisl") + SqlDialect(DbEngine::Sqlite).lockForUpdate()
                                       + QStringLiteral(" WHERE B=1")),
        QStringLiteral("SELECT A FROM Stokisl WITH (UPDLOCK, HOLDLOCK) WHERE B=1"));
    // Empty here, because the batch built by insertReturningId already reads SCOPE_IDENTITY.
    EXPECT_EQ(d.identityQuery(), QString());
    // On SQL Server ISNULL is native, so rewrite returns the text unchanged.
    EXPECT_EQ(d.rewrite(QStringLiteral("SELECT ISNULL(a,0)")), QStringLiteral("SELECT ISNULL(a,0)"));
}

// Each construct as it runs on the embedded engine.
TEST(SqlDialect, ConstructsRunOnSqlite)
{
    test::TestDb t(kDdl, test::TestDb::Schema::None);
    const SqlDialect& d = t.db().dialect();
    // The dialect comes from the opened database, so this check stops the test if that database is
    // not SQLite.
    ASSERT_EQ(d.engine(), DbEngine::Sqlite);
    // Expected values follow from kDdl: ids 4,3 when sorted descending; the lowest Toplam (10)
    // belongs to CariKod '3'; two rows have NULL Alinan and two have Pos=1.
    struct Case {
        const char* name;
        QString sql;
        const char* column;
        QStringList expected;
    } cases[] = {
        {"row limit after ORDER BY", d.selectTop(2, QStringLiteral("Irsaliye_id FROM Stokisl ORDER BY Irsaliye_id DESC")),
            "Irsaliye_id", {"4", "3"}},
        {"top + limit pieces", QStringLiteral("SELECT ") + d.top(1) + QStringLiteral("CariKod FROM Stokisl ORDER BY Toplam") + d.limit(1),
            "CariKod", {"3"}},
        {"no-lock hint", QStringLiteral("SELECT COUNT(*) AS N FROM Stokisl") + d.noLock() + QStringLiteral(" WHERE Pos=1"),
            "N", {"2"}},
        {"ISNULL function", QStringLiteral("SELECT SUM(Toplam-ISNULL(Alinan,0)) AS K FROM Stokisl"), "K", {"94"}},
        {"ISNULL with blank before the bracket, lower case", QStringLiteral("SELECT isnull (Alinan, -1) AS K FROM Stokisl ORDER BY Irsaliye_id"),
            "K", {"-1", "5", "-1", "1"}},
        {"ISNULL operator left alone", QStringLiteral("SELECT COUNT(*) AS N FROM Stokisl WHERE Alinan ISNULL"), "N", {"2"}},
        {"ISNULL inside a literal left alone", QStringLiteral("SELECT 'ISNULL(x)' AS S"), "S", {"ISNULL(x)"}},
        {"Boolean literal", QStringLiteral("SELECT COUNT(*) AS N FROM Stokisl WHERE Pos=") + d.boolLiteral(true), "N", {"2"}},
        {"alias without AS", QStringLiteral("SELECT COUNT(Irsaliye_id) Id FROM Stokisl"), "Id", {"4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own Query on the same connection.
        Query q(t.db(), c.sql);
        q.open();
        EXPECT_EQ(column(q, c.column), c.expected);
    }
}

// The embedded engine reads ISNULL as its own operator keyword; only the T-SQL function call
// may be turned into the registered function, nothing that merely looks like one.
TEST(SqlDialect, IsNullRewriteTouchesOnlyFunctionCalls)
{
    const SqlDialect d(DbEngine::Sqlite);
    // Only a bare ISNULL followed by optional whitespace and '(' is quoted. Longer identifiers, a
    // dbo.-qualified name, text in quotes (including doubled quotes), [..] or "..." names, and
    // both comment forms stay as they are.
    struct Case {
        const char* name;
        const char* sql;
        const char* expected;
    } cases[] = {
        {"call", "SELECT ISNULL(a,0)", "SELECT \"ISNULL\"(a,0)"},
        {"nested, any case", "SELECT isNull(IsNull(a,b),0)", "SELECT \"ISNULL\"(\"ISNULL\"(a,b),0)"},
        {"line break before the bracket", "SELECT ISNULL\n(a,0)", "SELECT \"ISNULL\"\n(a,0)"},
        {"operator", "WHERE a ISNULL AND b=1", "WHERE a ISNULL AND b=1"},
        {"longer names", "SELECT MYISNULL(a), ISNULL_2(a), ISNULLX (a)", "SELECT MYISNULL(a), ISNULL_2(a), ISNULLX (a)"},
        {"qualified name", "SELECT dbo.ISNULL(a,0)", "SELECT dbo.ISNULL(a,0)"},
        {"text", "SELECT 'ISNULL(a,0)', 'it''s ISNULL(' AS S", "SELECT 'ISNULL(a,0)', 'it''s ISNULL(' AS S"},
        {"quoted names", "SELECT [ISNULL(x)], \"ISNULL\"(a,0)", "SELECT [ISNULL(x)], \"ISNULL\"(a,0)"},
        {"line comment", "SELECT 1 -- ISNULL(a,0)\n, ISNULL(b,0)", "SELECT 1 -- ISNULL(a,0)\n, \"ISNULL\"(b,0)"},
        {"block comment", "SELECT /* ISNULL(a,0) */ ISNULL(b,0)", "SELECT /* ISNULL(a,0) */ \"ISNULL\"(b,0)"},
        {"after a text", "SELECT 'x'+ISNULL(b,'')", "SELECT 'x'+\"ISNULL\"(b,'')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.rewrite(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
    }
}

TEST(SqlDialect, LikePatternsAreEscapedAndBound)
{
    test::TestDb t(kDdl, test::TestDb::Schema::None);
    const SqlDialect& d = t.db().dialect();
    // The typed text is escaped and then '%' is appended, which makes it a prefix search. 'a%'
    // therefore matches only 'a%b', while 'a' matches all three rows that start with a.
    struct Case {
        const char* typed;
        QStringList expected;
    } cases[] = {{"a%", {"a%b"}}, {"a_", {"a_b"}}, {"a", {"a%b", "a_b", "axb"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // likeEscape follows the pattern parameter directly, so its clause belongs to this LIKE.
        Query q(t.db(), QStringLiteral("SELECT CariKod FROM Stokisl WHERE CariKod LIKE :p") + d.likeEscape()
                + QStringLiteral(" ORDER BY Irsaliye_id"));
        // Escaping comes before the '%' is appended, so the trailing wildcard stays active.
        q.setParam(QStringLiteral("p"), SqlDialect::escapeLike(QString::fromUtf8(c.typed)) + u'%');
        q.open();
        EXPECT_EQ(column(q, "CariKod"), c.expected);
    }
}

TEST(SqlDialect, IdentityOfTheInsertOnSqlite)
{
    test::TestDb t(kDdl, test::TestDb::Schema::None);
    Query q(t.db(), QStringLiteral("INSERT INTO Stokisl (CariKod) VALUES (:p);"));
    q.setParam(QStringLiteral("p"), QStringLiteral("5"));
    // kDdl already holds ids 1 to 4, so the AUTOINCREMENT id of this fifth row is 5. The trailing
    // semicolon in the text does not get in the way of reading it.
    EXPECT_EQ(q.execInsertReturningId().toLongLong(), 5);
}

TEST(SqlDialect, ParameterMarkersSkipLiteralsNamesAndComments)
{
    // Each :name outside quotes, brackets and comments becomes ? and its name is listed in order.
    // Underscores and digits belong to the name, and case is kept, so pX and px count as two
    // entries.
    const auto p = platform::db::parseParams(QStringLiteral(
        "SELECT ':a', \":b\", [:c] FROM T WHERE x=:pX AND y=:pY_2 /* :d */ AND z=:px -- :e"));
    EXPECT_EQ(p.names, (QStringList{"pX", "pY_2", "px"}));
    EXPECT_EQ(p.sql, QStringLiteral("SELECT ':a', \":b\", [:c] FROM T WHERE x=? AND y=? /* :d */ AND z=? -- :e"));
}

// Names are taken as the server compares them, on either engine; old values are compared
// exactly on either engine.
TEST(SqlDialect, NamesFoldAsTheServerAndOldValuesCompareExactly)
{
    // The Ad column compares with NOCASE. 'Kış ' is stored with a trailing space, which the
    // exact-comparison cases depend on.
    test::TestDb t(QStringLiteral("CREATE TABLE Ad (Id INTEGER PRIMARY KEY, Ad TEXT COLLATE NOCASE);"
                                  "INSERT INTO Ad (Ad) VALUES ('BAHÇE'), ('VIP'), ('Kış '), ('Salon');"),
                   test::TestDb::Schema::None);
    const SqlDialect& d = t.db().dialect();
    // Binds the value to :p, runs the condition and returns the count from the first column.
    const auto count = [&](const QString& condition, const QString& value) {
        Query q(t.db(), QStringLiteral("SELECT COUNT(*) FROM Ad WHERE ") + condition);
        q.setParam(QStringLiteral("p"), value);
        q.open();
        return q.field(0).asInteger();
    };
    const QString name = d.sameName(QStringLiteral("Ad"), QStringLiteral(":p"));
    // Case folds with either Turkish i, and trailing spaces are ignored but leading ones are not.
    // Typed % and _ are literal, and there is no prefix match, so 'Bahçeler' finds nothing.
    for (const auto& [typed, taken] : {std::pair{"Bahçe", 1}, {"vİp", 1}, {"Vıp", 1}, {"KIŞ", 1}, {"Salon  ", 1},
                                       {"Bahçeler", 0}, {"B%", 0}, {"Sal_n", 0}, {" Salon", 0}}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(count(name, d.namePattern(QString::fromUtf8(typed))), taken);
    }
    // The exact comparison counts case and trailing spaces: 'SALON' and 'Salon ' miss 'Salon', and
    // 'Kış' misses 'Kış '.
    const QString exact = d.sameTextExactly(QStringLiteral("Ad"), QStringLiteral(":p"));
    for (const auto& [stored, same] : {std::pair{"Salon", 1}, {"SALON", 0}, {"Salon ", 0}, {"Kış ", 1}, {"Kış", 0}}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(count(exact, QString::fromUtf8(stored)), same);
    }

    // The statement the embedded engine runs is the server's, its fold left to the collation
    // there; a pattern takes each i for all four.
    const SqlDialect server(DbEngine::SqlServer);
    // The SQLite condition maps to exactly the server's sameName text, while the quoted literal is
    // left untouched.
    EXPECT_EQ(SqlDialect::serverFormOf(QStringLiteral("SELECT 'TRFOLD(x)' FROM Ad WHERE ") + name),
              QStringLiteral("SELECT 'TRFOLD(x)' FROM Ad WHERE ") + server.sameName(QStringLiteral("Ad"), QStringLiteral(":p")));
    EXPECT_EQ(SqlDialect::serverFormOf(d.foldedColumn(QStringLiteral("CariKart.Unvan"))), QStringLiteral("CariKart.Unvan"));
    // Each i becomes a class of all four i letters, _ is escaped with a backslash, and the
    // trailing space is dropped.
    EXPECT_EQ(server.namePattern(QStringLiteral("Vip_ ")), QStringLiteral("V[iIıİ]p\\_"));
}
