#include "kelvora/data/Money.h"

#include "kelvora/data/Records.h"
#include "platform/ui/Formatter.h"

#include <cmath>
#include <limits>

namespace kelvora::data {

// A nudge of a millionth of a cent keeps 3 x 1,15 (3.4499999...) at 3,45.
double cents(double v)
{
    return std::round(v * 100.0 + std::copysign(1e-6, v)) / 100.0;
}

double lineAmount(double quantity, double price) { return cents(quantity * price); }

bool isHourlyUnit(const QString& birim)
{
    return platform::Formatter::asciiUpper(birim) == records::HourlyUnit;
}

double hourlyAmount(double minutes, double pricePerHour) { return cents(minutes * pricePerHour / 60.0); }

double lineAmount(const QString& birim, double quantity, double price)
{
    return isHourlyUnit(birim) ? hourlyAmount(quantity, price) : lineAmount(quantity, price);
}

double lineVat(double storedAmount, double rate)
{
    return cents(records::vatPart(storedAmount, rate));
}

namespace {

// NaN fails every comparison, so each bound is written as what passes.
bool within(double v, double low, double high) { return v >= low && v <= high; }

} // namespace

QString quantityProblem(double quantity)
{
    if (!within(quantity, 0, MaxQuantity))
        return QStringLiteral("Miktar 0 ile 10.000 arasında olmalı.");
    return {};
}

namespace {

QString checkLine(const QString& quantityIssue, double price, double vatRate, double amount)
{
    if (!quantityIssue.isEmpty())
        return quantityIssue;
    if (!within(price, 0, MaxAmount))
        return QStringLiteral("Fiyat 0 ile 999.999.999,99 arasında olmalı.");
    if (!within(vatRate, 0, MaxVatRate))
        return QStringLiteral("KDV oranı 0 ile 100 arasında olmalı.");
    return amountProblem(amount);
}

} // namespace

QString lineProblem(double quantity, double price, double vatRate)
{
    return checkLine(quantityProblem(quantity), price, vatRate, quantity * price);
}

QString lineProblem(const QString& birim, double quantity, double price, double vatRate)
{
    if (!isHourlyUnit(birim))
        return lineProblem(quantity, price, vatRate);
    // The minutes of a line priced by the hour come from the clock, not from a box: a table left
    // open for a week is still charged and paid. Only its amount bounds it.
    const QString minutes = within(quantity, 0, std::numeric_limits<double>::max())
        ? QString()
        : QStringLiteral("Süre (dakika) 0 ya da daha çok olmalı.");
    return checkLine(minutes, price, vatRate, quantity * price / 60.0);
}

QString amountProblem(double amount)
{
    if (!within(amount, 0, MaxAmount))
        return QStringLiteral("Satır tutarı 0 ile 999.999.999,99 arasında olmalı.");
    return {};
}

} // namespace kelvora::data
