/*
 * Checks the platform's text parsers: the try forms return an empty optional on any text they
 * refuse, and the to forms raise ConversionError on the same text instead. Integers take ASCII
 * digits with an optional sign and surrounding spaces; floats take a comma as the decimal mark and
 * an exponent.
 */
#include "platform/ui/Parse.h"
#include "platform/ui/AppError.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Parse, IntegersAcceptOnlyPlainDecimalDigits)
{
    struct Case { const char* text; std::optional<qint64> want; };
    const Case cases[] = {
        {"5", 5}, {" 42 ", 42}, {"-7", -7}, {"+3", 3}, {"000123", 123},
        {"", std::nullopt}, {"  ", std::nullopt}, {"-", std::nullopt}, {"1,5", std::nullopt},
        {"1.000", std::nullopt}, {"abc", std::nullopt}, {"12a", std::nullopt},
        {"٣", std::nullopt}, // non-ASCII digits are not numbers here
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse::tryInt(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(Parse, FloatsUseTheTurkishDecimalComma)
{
    struct Case { const char* text; std::optional<double> want; };
    // A dot is refused outright, not read as a thousands mark: "1.000" gives no value rather than
    // 1000 or 1.
    const Case cases[] = {
        {"2", 2.0}, {"0,0005", 0.0005}, {"-1,5", -1.5}, {" 3,25 ", 3.25}, {",5", 0.5},
        {"1E3", 1000.0}, {"2,5e-1", 0.25},
        {"1.000", std::nullopt}, {"0.5", std::nullopt}, {"1,2,3", std::nullopt},
        {"", std::nullopt}, {"e5", std::nullopt}, {"1e", std::nullopt}, {"on", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse::tryFloat(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(Parse, StrictFormsRaiseConversionError)
{
    EXPECT_THROW(parse::toInt("x"), ConversionError);
    EXPECT_THROW(parse::toFloat("1.000"), ConversionError);
    EXPECT_EQ(parse::toInt("17"), 17);
}
