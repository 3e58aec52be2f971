#pragma once
// Numbers, dates and times as a Turkish desktop shows them: decimal ",", group ".",
// "dd.MM.yyyy" and "HH:mm:ss". QLocale alone does not give these texts, so the format strings
// the programs use are interpreted here.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace platform {

class Formatter {
public:
    // Format strings used across the programs.
    static inline const QString MoneyFormat = QStringLiteral(",0.00 TL;-,0.00 TL");
    static inline const QString LiraFormat = QStringLiteral("\u00A8 #,##0.00");
    static inline const QString AmountFormat = QStringLiteral("#,##0.00");
    static inline const QString DocumentNoFormat = QStringLiteral("000000");

    static constexpr QChar DecimalSeparator = u',';
    static constexpr QChar GroupSeparator = u'.';
    static constexpr QChar LiraSign = QChar(0x20BA);

    // Number format strings: up to three sections "positive;negative;zero". In a section
    // "0" is a required digit, "#" an optional one, the first "." the decimal point, a ","
    // before it turns on grouping, text in quotes and any other character is kept as it
    // stands (U+00A8 is shown as the lira sign). The value is rounded half away from zero on
    // its exact binary value, so 0.125 gives "0,13" but 1.005 (stored just below) "1,00".
    // A value that rounds to zero shows without a sign. With one section a negative value
    // gets a leading "-"; a second section supplies its own. An empty format gives the
    // general form (up to 15 significant digits).
    static QString number(double value, const QString& format);
    static QString number(double value) { return number(value, QString()); }
    static QString general(double value);
    // A quantity as the line grids show it: the decimals it carries ("0,028", "1,5"), a whole
    // one without ("3").
    static QString quantity(double value) { return general(value); }
    // The currency form "1.234,50 TL".
    static QString money(double value) { return number(value, MoneyFormat); }

    // "c": the date, and the time after it unless the time is exactly midnight.
    static QString dateTime(const QDateTime& value);
    static QString date(const QDate& value);   // "dd.MM.yyyy"
    static QString time(const QTime& value);   // "HH:mm:ss"

    // A value of any kind through a format: numbers through number(), date-times through
    // dateTime() unless the format is a Qt date-time pattern; null gives "".
    static QString format(const QVariant& value, const QString& format = QString());

    // Letters a-z to A-Z only; Turkish letters stay as they are ("çiçek" -> "çIçEK").
    static QString asciiUpper(const QString& text);

    // Rounds to single precision, where a calculation is defined in float. Intermediates may
    // be long double; the one rounding happens here.
    static float f32(long double value) { return static_cast<float>(value); }
};

} // namespace platform
