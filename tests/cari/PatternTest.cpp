// The search patterns, the next sequential code and the SMS number form, without a database.
#include "kelvora/data/Customers.h"

#include <gtest/gtest.h>

using namespace kelvora::data;

namespace {

struct PatternCase {
    const char* typed;
    const char* title;  // nullptr: no condition
    const char* prefix; // the code and phone boxes
};

TEST(CustomerPatterns, FollowTheStarAndUpperCaseRulesAndMatchEveryOtherCharacterLiterally)
{
    const PatternCase cases[] = {
        {"ali", "ALI%", "ali%"},
        {"*ali", "%ALI%", "*ali%"},
        {"çiçek", "çIçEK%", "çiçek%"},
        {"O'Brien", "O'BRIEN%", "O'Brien%"},
        {"50%", "50\\%%", "50\\%%"},
        {"a_b", "A\\_B%", "a\\_b%"},
        {"[x]", "\\[X]%", "\\[x]%"},
        {"c:\\", "C:\\\\%", "c:\\\\%"},
        {"*", "%%", "*%"},
        {"**a", "%*A%", "**a%"},
        {"a*", "A*%", "a*%"},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(titlePattern(typed), c.title ? QString::fromUtf8(c.title) : QString());
        EXPECT_EQ(titlePattern(typed).isNull(), c.title == nullptr);
        EXPECT_EQ(prefixPattern(typed), c.prefix ? QString::fromUtf8(c.prefix) : QString());
    }
}

TEST(CustomerPatterns, UseAtMost255CharactersOfTheTitleBox)
{
    EXPECT_EQ(titlePattern(QString(300, u'a')), QString(255, u'A') + u'%');
    // The star counts among them.
    EXPECT_EQ(titlePattern(u'*' + QString(300, u'b')), u'%' + QString(254, u'B') + u'%');
}

TEST(CustomerCodes, NextCodeIsTheLargestNumericCodePlusOne)
{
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
        if (c.queued)
            EXPECT_EQ(got, QString::fromLatin1(c.queued));
        else
            EXPECT_TRUE(got.isNull()) << got.toStdString();
    }
}

} // namespace
