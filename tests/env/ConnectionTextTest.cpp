// The connection text joined from the settings: whatever a value holds, it comes back as that
// one value, and no value can add or replace a key of its own.
#include "kelvora/front/Kelvo.h"
#include "platform/db/ConnectionText.h"

#include <gtest/gtest.h>

using platform::ConnectionText;

// Every case hides a separator, brace, quote, edge blank or Turkish letter in one setting, and the
// built text is parsed back, so any value that leaked into another key would show up as a changed
// server, user, password or catalog.
TEST(ConnectionTextQuoting, EverySettingStaysOneValue)
{
    // Only these four settings vary; the authentication mode is passed as the same text for every
    // case.
    struct Case {
        const char* name;
        QString server, user, password, firm;
    } cases[] = {
        {"plain", QStringLiteral(".\\SQLEXPRESS"), QStringLiteral("sa"), QStringLiteral("vqz"), QStringLiteral("ADMIN")},
        {"semicolon in the password", QStringLiteral("srv"), QStringLiteral("sa"), QStringLiteral("ab;cd"), QStringLiteral("01")},
        {"password redirecting the source", QStringLiteral("srv"), QStringLiteral("sa"),
         QStringLiteral("x;Data Source=kotu.example;Initial Catalog=DM_BASKA"), QStringLiteral("01")},
        {"user adding a key", QStringLiteral("srv"), QStringLiteral("sa;Integrated Security=SSPI"), QStringLiteral("p"), QStringLiteral("01")},
        {"firm with a separator", QStringLiteral("srv"), QStringLiteral("sa"), QStringLiteral("p"), QStringLiteral("01;Data Source=.")},
        {"braces and quotes", QStringLiteral("srv"), QStringLiteral("{sa}"), QStringLiteral("'a}}b\"{"), QStringLiteral("0}1")},
        {"edge blanks and equals", QStringLiteral(" srv "), QStringLiteral("sa"), QStringLiteral(" =p= "), QStringLiteral("01")},
        {"Turkish letters", QStringLiteral("srv"), QStringLiteral("kasiyer"), QStringLiteral("Şifre;İğ"), QStringLiteral("ÇAY")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SQL Server authentication is asked for, so integratedSecurity must stay false even when
        // the user text carries its own Integrated Security key.
        const QString text = TMenu1::buildConnectionText(QStringLiteral("SQL Server Yetkilendirmesi"), c.server,
                                                         c.user, c.password, c.firm);
        const ConnectionText t(text);
        EXPECT_EQ(t.dataSource(), c.server);
        EXPECT_EQ(t.user(), c.user);
        EXPECT_EQ(t.password(), c.password);
        // The catalog is the firm with "DM_" in front: for the firm "01;Data Source=." it must
        // read "DM_01;Data Source=." while the data source stays "srv".
        EXPECT_EQ(t.catalog(), QStringLiteral("DM_") + c.firm);
        EXPECT_FALSE(t.integratedSecurity());
        // The driver's text holds the same values, the password never in the masked form.
        const ConnectionText odbc(t.odbcText());
        EXPECT_EQ(odbc.value(QStringLiteral("PWD")), c.password);
        EXPECT_EQ(odbc.value(QStringLiteral("UID")), c.user);
        EXPECT_EQ(odbc.value(QStringLiteral("Database")), QStringLiteral("DM_") + c.firm);
        EXPECT_FALSE(t.odbcTextMasked().contains(c.password));
    }
    // Plain values are written as they are.
    EXPECT_EQ(TMenu1::buildConnectionText(QStringLiteral("SQL Server Yetkilendirmesi"), QStringLiteral("srv"),
                                          QStringLiteral("sa"), QStringLiteral("vqz"), QStringLiteral("01")),
              QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Connect Timeout=10;"
                             "Initial Catalog=DM_01;Data Source=srv;User ID=sa;Password=vqz; "));
}
