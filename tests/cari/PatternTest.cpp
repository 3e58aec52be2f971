// The search patterns, the next sequential code and the SMS number form; what a name search
// finds on either engine.
#include "support/TestDb.h"
#include "kelvora/data/Customers.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvora::data;

namespace {

// One row per case: the typed text, the expected `titlePattern` and the expected `prefixPattern`.
struct PatternCase {
    const char* typed;
    const char* title;  // nullptr: no condition
    const char* prefix; // the code and phone boxes
};

TEST(CustomerPatterns, FollowTheStarRuleAndMatchEveryOtherCharacterLiterally)
{
    const PatternCase cases[] = {
        {"ali", "ali%", "ali%"},
        {"*ali", "%ali%", "*ali%"},
        {"çiçek", "çiçek%", "çiçek%"},
        {"O'Brien", "O'Brien%", "O'Brien%"},
        {"50%", "50\\%%", "50\\%%"},
        {"a_b", "a\\_b%", "a\\_b%"},
        {"[x]", "\\[x]%", "\\[x]%"},
        {"c:\\", "c:\\\\%", "c:\\\\%"},
        {"*", "%%", "*%"},
        {"**a", "%*a%", "**a%"},
        {"a*", "a*%", "a*%"},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(titlePattern(typed), c.title ? QString::fromUtf8(c.title) : QString());
        // The result must be a null string, not merely empty, when there is no condition.
        EXPECT_EQ(titlePattern(typed).isNull(), c.title == nullptr);
        EXPECT_EQ(prefixPattern(typed), c.prefix ? QString::fromUtf8(c.prefix) : QString());
    }
}

TEST(CustomerPatterns, UseAtMost255CharactersOfTheTitleBox)
{
    // 300 letters are cut to 255 and then % is appended. When the input starts with a star, the
    // star counts toward the 255, leaving 254 b's.
    EXPECT_EQ(titlePattern(QString(300, u'a')), QString(255, u'a') + u'%');
    // The star counts among them.
    EXPECT_EQ(titlePattern(u'*' + QString(300, u'b')), u'%' + QString(254, u'b') + u'%');
}

// A name is found whatever its case, and whichever i was typed or stored: "ali" finds "ALI",
// "Ali" and "ALİ", "ıspanak" finds "ISPANAK". The Turkish collation on SQL Server alone would
// tell I from İ; upper-casing a-z alone would turn "ali" into a dotless "ALI" there.
TEST(CustomerPatterns, ANameSearchIgnoresCaseAndDotsOnEitherEngine)
{
    using platform::DbEngine;
    using platform::SqlDialect;
    const SqlDialect server(DbEngine::SqlServer);
    const SqlDialect embedded(DbEngine::Sqlite);
    const struct {
        const char* typed;
        const char* serverParam;
        const char* embeddedParam;
    } bound[] = {
        {"ali", "al[iIıİ]%", "ali%"},
        {"ISPANAK", "[iIıİ]SPANAK%", "ispanak%"},
        {"*ÇİĞ ÖĞÜŞ", "%Ç[iIıİ]Ğ ÖĞÜŞ%", "%çiğ öğüş%"},
        {"a_[i]", "a\\_\\[[iIıİ]]%", "a\\_\\[i]%"},
    };
    for (const auto& b : bound) {
        SCOPED_TRACE(b.typed);
        const QString p = titlePattern(QString::fromUtf8(b.typed));
        EXPECT_EQ(server.foldedPattern(p), QString::fromUtf8(b.serverParam));
        EXPECT_EQ(embedded.foldedPattern(p), QString::fromUtf8(b.embeddedParam));
    }
    // The column is left untouched on SQL Server, so folding there happens only in the parameter.
    EXPECT_EQ(server.foldedColumn(QStringLiteral("Unvan")), QStringLiteral("Unvan"));

    test::TestDb t(QStringLiteral(
        "INSERT INTO CariKart (Kod, Unvan) VALUES ('1','ALI BABA'), ('2','Ali Veli'), ('3','ALİ KAYA'),"
        " ('4','ISPANAK GIDA'), ('5','İSTANBUL ÇİÇEK'), ('6','çiçek pasajı'), ('7','Ayşe Öztürk');"));
    // "*ozturk" finds nothing because only the i letters are folded; o and ö stay different.
    const struct {
        const char* typed;
        std::set<QString> found;
    } cases[] = {
        {"ali", {"1", "2", "3"}},
        {"ALİ", {"1", "2", "3"}},
        {"ıspanak", {"4"}},
        {"*gida", {"4"}},
        {"istanbul", {"5"}},
        {"*ÇİÇEK", {"5", "6"}},
        {"ayşe öz", {"7"}},
        {"*ozturk", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case is run through both entry points: the card search takes the raw typed text,
        // and the customer search takes the already built title pattern.
        for (const bool card : {false, true}) {
            platform::Query q(t.db());
            if (card)
                openCardSearch(q, CardSearch::Title, QString::fromUtf8(c.typed));
            else
                openCustomerSearch(q, SearchBy::Title, titlePattern(QString::fromUtf8(c.typed)));
            std::set<QString> found;
            for (q.first(); !q.eof(); q.next())
                found.insert(q.fieldByName(QStringLiteral("Kod")).asString());
            EXPECT_EQ(found, c.found) << (card ? "card" : "search");
        }
    }
}

TEST(CustomerCodes, NextCodeIsTheLargestNumericCodePlusOne)
{
    // Only codes that are numbers after trimming count, and they are compared as numbers. "9","10"
    // gives 11, and "0099" gives 100. With no numeric code, the result is "1". The 20-digit case
    // is larger than any 64-bit integer.
    const struct {
        QStringList stored;
        const char* next;
    } cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "10"},
        {{"9", "10"}, "11"}, // text order puts "9" last
        {{}, "1"},
        {{"ABC"}, "1"},
        {{"7", "ABC", "X12"}, "8"},
        {{"007", "12"}, "13"},
        {{"0099"}, "100"},
        {{" 41 ", ""}, "42"},
        {{"99999999999999999999"}, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.join(u',').toStdString());
        EXPECT_EQ(nextCode(c.stored), QString::fromLatin1(c.next));
    }
}

TEST(SmsQueue, MobileNumbersComeToElevenDigitsOrAreRefused)
{
    // Blanks, parentheses, dashes and + are dropped, and a leading 90 or 0090 is removed. Ten
    // digits get a leading 0, and anything that does not come to 11 digits, or contains letters,
    // is refused.
    const struct {
        const char* gsm;
        const char* queued; // nullptr: refused
    } cases[] = {
        {"05321112233", "05321112233"},
        {"0532 111 22 33", "05321112233"},
        {"(0532) 111-22-33", "05321112233"},
        {"+90 532 111 22 33", "05321112233"},
        {"905321112233", "05321112233"},
        {"00905321112233", "05321112233"},
        {"5321112233", "05321112233"},
        {"0532111223", nullptr},
        {"053211122334", nullptr},
        {"0532-ABC-2233", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gsm);
        const QString got = smsNumber(QString::fromUtf8(c.gsm));
        // A refused number comes back as a null QString.
        if (c.queued)
            EXPECT_EQ(got, QString::fromLatin1(c.queued));
        else
            EXPECT_TRUE(got.isNull()) << got.toStdString();
    }
}

} // namespace
