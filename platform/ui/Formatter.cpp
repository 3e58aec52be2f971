/*
 * Turns values into display text. general() gives 15 significant digits, with DecimalSeparator and
 * an "E" exponent. number() takes a format of up to three ";" sections (positive, negative, zero)
 * built from 0, #, ".", "," and quoted literals. number() picks a section by sign and rounds
 * |value| to that section's fraction places with roundAbs(). When the rounded digits are all zero,
 * it switches to the zero section. render() then places the digits into the section's tokens.
 * format() dispatches a QVariant by its type.
 */
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

namespace {

// printf with enough room, in the C locale's "." form.
std::string fixed(double a, int decimals)
{
    // With a null buffer, snprintf returns the length needed. The string gets one more char for
    // the terminator, which resize() then drops.
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, a);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", decimals, a);
    s.resize(static_cast<size_t>(n));
    return s;
}

// Adds one unit in the last place of a decimal text of digits and at most one ".".
void incrementLast(std::string& s)
{
    // The '.' is skipped and each 9 carries: "1.99" becomes "2.00", and "99" becomes "100" through
    // the insert below.
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i) {
        if (s[i] == '.')
            continue;
        if (s[i] == '9') {
            s[i] = '0';
            continue;
        }
        ++s[i];
        return;
    }
    s.insert(s.begin(), '1');
}

// Rounds |a| (finite, non-negative) to `decimals` places, ties away from zero on the exact
// binary value. glibc prints exact values but breaks ties to even, so exact ties are found
// first: a*10^d ends in exactly .5 only when a has d+1 fractional bits.
void roundAbs(double a, int decimals, std::string& intDigits, std::string& fracDigits)
{
    int e = 0;
    // frexp gives m in [0.5, 1), so m·2^53 holds all 53 mantissa bits as an integer. Stripping its
    // trailing zero bits leaves a = mant·2^exp2 with mant odd.
    const double m = std::frexp(a, &e);
    auto mant = static_cast<unsigned long long>(std::ldexp(m, 53));
    int exp2 = e - 53;
    if (mant != 0)
        while ((mant & 1ULL) == 0) {
            mant >>= 1;
            ++exp2;
        }
    const int fractionalBits = exp2 < 0 ? -exp2 : 0;

    std::string s;
    // Example 2.5 = 5·2^-1 with decimals 0: one fractional bit makes it a tie, fixed gives "2.5",
    // trimming leaves "2", and the increment gives "3". Likewise 0.125 with decimals 2 gives
    // "0.13". Zero and values with no fractional bits never take this path.
    if (mant != 0 && fractionalBits == decimals + 1) {
        s = fixed(a, decimals + 1); // exact, ends in '5'
        s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        incrementLast(s);
    } else {
        s = fixed(a, decimals);
    }
    const auto dot = s.find('.');
    if (dot == std::string::npos) {
        intDigits = s;
        fracDigits.clear();
    } else {
        intDigits = s.substr(0, dot);
        fracDigits = s.substr(dot + 1);
    }
}

// Puts GroupSeparator before each group of three digits counted from the right: "1234567" becomes
// 1, 234, 567 with separators between the groups.
QString grouped(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += Formatter::GroupSeparator;
        out += digits[i];
    }
    return out;
}

enum class Tok { Literal, Digit0, DigitHash, Point };

struct Token {
    Tok kind;
    QString text; // literal text
};

struct Section {
    std::vector<Token> tokens;
    bool grouping = false;
    int intZeros = 0;   // required integer digits
    int intDigits = 0;  // integer placeholders of either kind
    int decimals = 0;   // fraction placeholders of either kind
    int minDecimals = 0;
    bool hasPoint = false;
};

// decimals counts every fraction placeholder, and minDecimals is the position of the last "0"
// after the point. So "0.0#" gives 2 and 1, and "#,##0.00" gives grouping with intDigits 4,
// intZeros 1 and decimals 2. A second "." becomes literal text, a "," after the point is ignored,
// and an unclosed quote runs to the end.
Section parseSection(const QString& f)
{
    Section s;
    bool afterPoint = false;
    int fracIndex = 0;
    auto literal = [&](const QString& t) {
        if (!s.tokens.empty() && s.tokens.back().kind == Tok::Literal)
            s.tokens.back().text += t;
        else
            s.tokens.push_back({Tok::Literal, t});
    };
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"' || c == u'\'') {
            const int end = f.indexOf(c, i + 1);
            const int stop = end < 0 ? f.size() : end;
            literal(f.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'0' || c == u'#') {
            s.tokens.push_back({c == u'0' ? Tok::Digit0 : Tok::DigitHash, {}});
            if (afterPoint) {
                ++fracIndex;
                s.decimals = fracIndex;
                if (c == u'0')
                    s.minDecimals = fracIndex;
            } else {
                ++s.intDigits;
                if (c == u'0')
                    ++s.intZeros;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            s.hasPoint = true;
            s.tokens.push_back({Tok::Point, {}});
        } else if (c == u',') {
            if (!afterPoint)
                s.grouping = true;
        } else if (c == QChar(0x00A8)) {
            literal(QString(Formatter::LiraSign));
        } else {
            literal(QString(c));
        }
    }
    return s;
}

// Splits at ";" outside quotes.
QStringList sections(const QString& format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// Two empty strings count as zero.
bool allZero(const std::string& a, const std::string& b)
{
    for (char c : a)
        if (c != '0')
            return false;
    for (char c : b)
        if (c != '0')
            return false;
    return true;
}

// All integer digits are written at the first integer placeholder, whatever the number of "#" and
// "0", so "#" shows 12345 whole. With "#.##", 0.5 gives the separator then "5", because the lone
// zero is dropped; with "0.##", 3 gives "3", because the separator is written only when fraction
// digits remain.
QString render(const Section& s, std::string intDigits, std::string frac, bool minus)
{
    // Integer part: drop a lone zero when no "0" asks for it, pad to the required digits.
    QString ints = QString::fromLatin1(intDigits);
    while (ints.size() > 1 && ints.startsWith(u'0'))
        ints.remove(0, 1);
    if (ints == u"0" && s.intZeros == 0)
        ints.clear();
    while (ints.size() < s.intZeros)
        ints.prepend(u'0');
    if (s.grouping)
        ints = grouped(ints);

    // Fraction: optional trailing zeros go.
    while (static_cast<int>(frac.size()) > s.minDecimals && !frac.empty() && frac.back() == '0')
        frac.pop_back();

    QString out;
    // The minus goes before everything, including literal text at the start of the section.
    if (minus)
        out += u'-';
    bool intsWritten = false;
    size_t fracPos = 0;
    bool afterPoint = false;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::Digit0:
        case Tok::DigitHash:
            if (!afterPoint) {
                if (!intsWritten) {
                    out += ints;
                    intsWritten = true;
                }
            } else if (fracPos < frac.size()) {
                out += QLatin1Char(frac[fracPos++]);
            }
            break;
        case Tok::Point:
            if (!intsWritten) {
                out += ints;
                intsWritten = true;
            }
            afterPoint = true;
            if (!frac.empty())
                out += Formatter::DecimalSeparator;
            break;
        }
    }
    return out;
}

} // namespace

QString Formatter::general(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', DecimalSeparator);
    s.replace(QStringLiteral("e+"), QStringLiteral("E"));
    s.replace(u'e', u'E');
    return s;
}

QString Formatter::number(double value, const QString& format)
{
    if (format.isEmpty() || std::isnan(value) || std::isinf(value))
        return general(value);

    const QStringList secs = sections(format);
    // signbit counts -0.0 as negative. It still rounds to zero, so it takes the unsigned zero
    // path.
    const bool negative = std::signbit(value);
    int idx = 0;
    // A non-empty negative section supplies its own marks, and no minus is added: "0;(0)" formats
    // -5 as "(5)".
    if (negative && secs.size() > 1 && !secs[1].isEmpty())
        idx = 1;
    Section sec = parseSection(secs[idx]);
    std::string intDigits, frac;
    roundAbs(std::fabs(value), sec.decimals, intDigits, frac);

    // For example, -0.001 with "0.00" rounds to "0" and "00" and comes out unsigned. The digits
    // are rounded again because the new section may have a different number of fraction places.
    if (allZero(intDigits, frac)) {
        // Zero after rounding: the zero section if given, else the first, never signed.
        if (secs.size() > 2 && !secs[2].isEmpty())
            sec = parseSection(secs[2]);
        else if (idx != 0)
            sec = parseSection(secs[0]);
        roundAbs(0.0, sec.decimals, intDigits, frac);
        return render(sec, intDigits, frac, false);
    }
    return render(sec, intDigits, frac, negative && idx == 0);
}

QString Formatter::date(const QDate& value)
{
    return value.isValid() ? value.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString Formatter::time(const QTime& value)
{
    return value.isValid() ? value.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString Formatter::dateTime(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    const QTime t = value.time();
    // Midnight shows the date alone, so a date-only value stored as a date-time prints without
    // "00:00:00".
    if (t == QTime(0, 0))
        return date(value.date());
    return date(value.date()) + u' ' + time(t);
}

QString Formatter::format(const QVariant& value, const QString& fmt)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (parse::isFloatingNumber(value))
        return number(value.toDouble(), fmt);
    // Without a format a whole number keeps QVariant's own text, with no grouping. With a format
    // it goes through number() as a double.
    if (parse::isWholeNumber(value))
        return fmt.isEmpty() ? value.toString() : number(value.toDouble(), fmt);
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        // An empty format or "c" uses the fixed dd.MM.yyyy / HH:mm:ss forms; any other text is
        // passed to Qt as a date/time format.
        return fmt.isEmpty() || fmt == u"c" ? dateTime(value.toDateTime())
                                            : value.toDateTime().toString(fmt);
    case QMetaType::QDate:
        return fmt.isEmpty() || fmt == u"c" ? date(value.toDate()) : value.toDate().toString(fmt);
    case QMetaType::QTime:
        return fmt.isEmpty() || fmt == u"c" ? time(value.toTime()) : value.toTime().toString(fmt);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString Formatter::asciiUpper(const QString& text)
{
    QString out = text;
    // Only a–z change; every other character, including non-ASCII letters, stays as it is.
    for (QChar& c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

} // namespace platform
