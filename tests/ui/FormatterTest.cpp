/*
 * Tests Formatter's Turkish text. Numbers use '.' for grouping and ',' for the decimal point, with
 * sections for positive, negative and zero, optional digits, quoted literals and a lira sign.
 * Values are rounded half away from zero on the binary value actually stored. f32 narrows a value
 * to float. The date and time forms are checked, as is format, which picks a form by the
 * QVariant's type. asciiUpper raises only ASCII letters.
 */
#include "platform/ui/Formatter.h"

#include "support/QtPrinters.h"
#include <gtest/gtest.h>

using platform::Formatter;

namespace {

// One row of the table below: the value, the format string and the expected text.
struct NumberCase {
    double value;
    const char* format;
    const char* want;
};

// GoogleTest calls this to name a failing parameter by its value and format instead of dumping raw
// bytes.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.value << " with \"" << c.format << "\"";
}

class FormatterNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatterNumber, ShowsTurkishText)
{
    const NumberCase& c = GetParam();
    // The cases read off the section rules. With ",0.00 TL;-,0.00 TL", -5 uses the second section,
    // whose own '-' is the only sign. -0.001 rounds to zero and uses the first section with no
    // sign. In "0.00;(0.00);\"yok\"", 0.001 rounds to zero and takes the third section. In "0;",
    // the empty second section gives -3 the first one with a '-'. A U+00A8 in the format is
    // written as U+20BA.
    EXPECT_EQ(Formatter::number(c.value, QString::fromUtf8(c.format)).toStdString(), c.want);
}

// Rounding is half away from zero on the stored binary value: 0.125 and 2.5 are exact ties,
// 1.005 and 2.675 are stored just below theirs and round down.
INSTANTIATE_TEST_SUITE_P(Formats, FormatterNumber, ::testing::Values(
    // currency sections: the second brings its own "-"
    NumberCase{1234.5, ",0.00 TL;-,0.00 TL", "1.234,50 TL"},
    NumberCase{-5, ",0.00 TL;-,0.00 TL", "-5,00 TL"},
    NumberCase{-1234567.891, ",0.00 TL;-,0.00 TL", "-1.234.567,89 TL"},
    NumberCase{0, ",0.00 TL;-,0.00 TL", "0,00 TL"},
    NumberCase{-0.001, ",0.00 TL;-,0.00 TL", "0,00 TL"},
    NumberCase{999.995, ",0.00 TL;-,0.00 TL", "1.000,00 TL"}, // 999.995 is stored above the tie
    // grouped amounts
    NumberCase{1234567.5, "#,##0.00", "1.234.567,50"},
    NumberCase{999.5, "#,##0", "1.000"},
    NumberCase{0.4, "#,##0", "0"},
    NumberCase{-1234, "#,##0", "-1.234"},
    NumberCase{123, "#,##0.00", "123,00"},
    // ties and the stored value
    NumberCase{0.125, "0.00", "0,13"},
    NumberCase{-0.125, "0.00", "-0,13"},
    NumberCase{2.5, "0", "3"},
    NumberCase{-2.5, "0", "-3"},
    NumberCase{3.5, "0", "4"},
    NumberCase{0.5, "0", "1"},
    NumberCase{1.005, "0.00", "1,00"},
    NumberCase{2.675, "0.00", "2,67"},
    NumberCase{0.375, "0.00", "0,38"},
    NumberCase{9.995, "0.00", "9,99"},
    NumberCase{99.5, "0", "100"},
    // no signed zero
    NumberCase{-0.001, "0.00", "0,00"},
    NumberCase{-0.0, "0", "0"},
    NumberCase{-0.4, "0", "0"},
    // the lira sign and a one-section negative
    NumberCase{12.5, "\u00A8 #,##0.00", "\u20BA 12,50"},
    NumberCase{1234.5, "\u00A8 #,##0.00", "\u20BA 1.234,50"},
    NumberCase{0, "\u00A8 #,##0.00", "\u20BA 0,00"},
    NumberCase{-12.5, "\u00A8 #,##0.00", "-\u20BA 12,50"},
    // document numbers
    NumberCase{123, "000000", "000123"},
    NumberCase{0, "000000", "000000"},
    NumberCase{1234567, "000000", "1234567"},
    NumberCase{-42, "000000", "-000042"},
    // optional digits, literals, sections
    NumberCase{0.5, "#.##", ",5"},
    NumberCase{1, "0.##", "1"},
    NumberCase{1.25, "0.##", "1,25"},
    NumberCase{1.2, "0.0#", "1,2"},
    NumberCase{5, "'#'0", "#5"},
    NumberCase{-2, "0.00;(0.00);\"yok\"", "(2,00)"},
    NumberCase{0.001, "0.00;(0.00);\"yok\"", "yok"},
    NumberCase{-3, "0;", "-3"},
    // general form
    NumberCase{1234.5, "", "1234,5"},
    NumberCase{0.1, "", "0,1"},
    NumberCase{-7, "", "-7"}));

// A float is rounded from its own stored value widened to double. So 0.1f in the general form
// shows 15 significant digits of that value, not 0.1.
TEST(Formatter, SinglePrecisionValuesRoundFromTheirOwnBinaryValue)
{
    // 0.125 is exact in float; 1.005f lies below the tie; 2.675f lies below as well.
    EXPECT_EQ(Formatter::number(Formatter::f32(0.125), "0.00"), "0,13");
    EXPECT_EQ(Formatter::number(Formatter::f32(1.005), "0.00"), "1,00");
    EXPECT_EQ(Formatter::number(Formatter::f32(0.1), ""), "0,100000001490116");
    EXPECT_EQ(Formatter::f32(0.1), 0.1f);
    EXPECT_NE(static_cast<double>(Formatter::f32(0.1)), 0.1);
    EXPECT_EQ(Formatter::f32(3), 3.0f);
    // One rounding from the extended intermediate: 1/60 as the constant is written.
    EXPECT_EQ(Formatter::f32(0.016666666666666666667L), 1.0f / 60.0f);
}

// A time of exactly midnight prints the date alone. One millisecond later the seconds are shown,
// and an invalid QDateTime gives an empty string.
TEST(Formatter, DateTimesUseTurkishShortDateAndLongTime)
{
    struct Case { QDateTime value; const char* want; };
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)), "05.03.2024 09:07:03"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05.03.2024"}, // midnight: date alone
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0, 1)), "31.12.2024 00:00:00"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "31.12.2024 23:59:59"},
        {QDateTime(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formatter::dateTime(c.value).toStdString(), c.want) << c.want;
    EXPECT_EQ(Formatter::date(QDate(2025, 1, 9)), "09.01.2025");
    EXPECT_EQ(Formatter::time(QTime(7, 5, 0)), "07:05:00");
}

// A null QVariant gives an empty string. A float is formatted as a number, and for a QDateTime the
// format "c" gives the same text as an empty format.
TEST(Formatter, FormatsValuesOfEveryKind)
{
    struct Case { QVariant value; const char* format; const char* want; };
    const Case cases[] = {
        {QVariant(), "#,##0.00", ""},
        {QVariant(1234.5), "#,##0.00", "1.234,50"},
        {QVariant(1234.5f), "#,##0.00", "1.234,50"},
        {QVariant(42), "000000", "000042"},
        {QVariant(42), "", "42"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), "", "05.03.2024 12:00:00"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), "c", "05.03.2024 12:00:00"},
        {QVariant(QDate(2024, 3, 5)), "", "05.03.2024"},
        {QVariant(QString("metin")), "", "metin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formatter::format(c.value, QString::fromUtf8(c.format)).toStdString(), c.want)
            << c.want;
}

// Only a–z are raised: 'i' becomes 'I', while 'ı', 'ç', 'ğ' and the other non-ASCII letters stay
// as they are.
TEST(Formatter, AsciiUpperLeavesTurkishLettersAlone)
{
    struct Case { const char* in; const char* want; };
    const Case cases[] = {
        {"çiçek ali", "çIçEK ALI"},
        {"ığüşöç", "ığüşöç"},
        {"Abc-12 xyz", "ABC-12 XYZ"},
        {"İIıi", "İIıI"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formatter::asciiUpper(QString::fromUtf8(c.in)).toStdString(), c.want) << c.in;
}

} // namespace
