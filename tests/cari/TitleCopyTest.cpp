// A saved title copied into the rows that name the customer, never into a table's bills.
#include "CariFixture.h"

#include "kelvora/data/Customers.h"
#include "platform/db/Database.h"
#include "platform/ui/AppError.h"

using namespace cari;

namespace {

struct TitleColumn {
    const char* table;
    const char* title;
    const char* code;
};

const TitleColumn Columns[] = {
    {"CariIslem", "Unvan", "CariKod"}, {"CariIslem", "VUnvan", "VCariKod"}, {"Kasa", "Unvan", "CariKod"},
    {"BankIslem", "CariUnvan", "CariKod"}, {"Fatura", "Unvan", "CariKod"}, {"Kalems", "CariUnvan", "CariKod"},
    {"Siparis", "Unvan", "CariKod"}, {"SipKal", "CariUnvan", "CariKod"}, {"Stokisl", "Unvan", "CariKod"},
    {"StokKal", "CariUnvan", "CariKod"}, {"CekSenet", "CariUnvan", "CariKod"},
};

// Customer "5" shares its code with table 5 ("M5"). Every column holds a row of the customer,
// a row of customer "6", and a row of table 5's bill.
QString rows()
{
    QString sql = QStringLiteral(R"(
INSERT INTO SalonTan (SalonAdi) VALUES ('Bahçe');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum) VALUES (5, 'M5', 'Bahçe', 0);
INSERT INTO CariKart (Kod, Unvan) VALUES ('5', 'ESKİ AD'), ('6', 'BAŞKASI');
)");
    for (const auto& c : Columns)
        for (const char* row : {"('5', 'ESKİ AD')", "('6', 'BAŞKASI')", "('5', 'M5')"})
            sql += QStringLiteral("INSERT INTO %1 (%2, %3) VALUES %4;\n")
                       .arg(QLatin1String(c.table), QLatin1String(c.code), QLatin1String(c.title), QString::fromUtf8(row));
    return sql;
}

class TitleCopyTest : public CariTest {
protected:
    TitleCopyTest() : CariTest(rows()) {}

    // Per column: the titles of the customer's, the other customer's and the table's rows.
    QStringList titles(const TitleColumn& c)
    {
        return db(QStringLiteral("SELECT group_concat(%2, '|') FROM (SELECT %2 FROM %1 ORDER BY rowid)")
                      .arg(QLatin1String(c.table), QLatin1String(c.title)))
            .toString()
            .split(u'|');
    }
};

TEST_F(TitleCopyTest, SavingTheCardRenamesTheCustomersRowsAndLeavesTheTablesBills)
{
    CariKart1->showCustomer(QStringLiteral("5"));
    click(kart().ToolButton11);
    retype(kart().DBEdit2, QStringLiteral("O'BRIEN & OĞULLARI"));
    click(kart().ToolButton6);
    for (const auto& c : Columns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.title);
        EXPECT_EQ(titles(c), (QStringList{"O'BRIEN & OĞULLARI", "BAŞKASI", "M5"}));
    }
}

TEST_F(TitleCopyTest, ACustomerWhoseCodeNamesNoTableHasEveryRowRenamed)
{
    EXPECT_EQ(kelvora::data::copyTitle(t.db(), QStringLiteral("6"), QStringLiteral("YENİ")), 11);
    for (const auto& c : Columns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.title);
        EXPECT_EQ(titles(c), (QStringList{"ESKİ AD", "YENİ", "M5"}));
    }
}

TEST_F(TitleCopyTest, AFailurePartWayChangesNothing)
{
    t.testDb().exec(QStringLiteral(
        "CREATE TRIGGER NoLineRename BEFORE UPDATE ON StokKal BEGIN SELECT RAISE(ABORT, 'kilitli'); END;"));
    EXPECT_THROW(kelvora::data::copyTitle(t.db(), QStringLiteral("5"), QStringLiteral("YENİ")), platform::DbError);
    for (const auto& c : Columns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.title);
        EXPECT_EQ(titles(c), (QStringList{"ESKİ AD", "BAŞKASI", "M5"}));
    }
    // From the card: the record is saved, the failure is shown, the documents keep their title.
    CariKart1->showCustomer(QStringLiteral("5"));
    click(kart().ToolButton11);
    retype(kart().DBEdit2, QStringLiteral("YENİ"));
    click(kart().ToolButton6);
    EXPECT_EQ(errors.size(), 1);
    errors.clear();
    EXPECT_EQ(db("SELECT Unvan FROM CariKart WHERE Kod='5'").toString(), QStringLiteral("YENİ"));
    EXPECT_EQ(titles(Columns[0]).first(), QStringLiteral("ESKİ AD"));
}

} // namespace
