#pragma once
// The one rule for line and document amounts, shared by the order, bill, split and payment
// windows: amounts are computed in double, stored rounded to the cent, and what is derived from
// an amount (its VAT part, totals) is derived from the stored, rounded amount, so that what is
// shown adds up to what is stored.
#include <QString>

namespace kelvora::data {

// Rounded to the cent, ties away from zero.
double cents(double v);

// A line's stored amount.
double lineAmount(double quantity, double price);
// A line priced by the hour: its unit, upper-cased and not trimmed, is "SAAT". Its quantity is
// minutes and its price is per hour.
bool isHourlyUnit(const QString& birim);
// The stored amount of minutes at a price per hour.
double hourlyAmount(double minutes, double pricePerHour);
// A line's stored amount by its unit: minutes at the hourly price for a line priced by the hour,
// quantity × price for any other. Every window that writes lines uses this one rule.
double lineAmount(const QString& birim, double quantity, double price);
// VAT part of a stored amount that includes VAT at `rate` percent.
double lineVat(double storedAmount, double rate);

// What a line may hold. A quantity beyond MaxQuantity is a slip (a barcode scanned into the
// quantity box); prices and amounts stay where a double still carries every cent and the
// money columns hold them; a VAT rate is a percentage.
constexpr double MaxQuantity = 10000;
constexpr double MaxAmount = 999999999.99;
constexpr double MaxVatRate = 100;

// Why a quantity cannot be taken, as the user is told; empty when it can.
QString quantityProblem(double quantity);
// Why a line of these values cannot be taken, as the user is told; empty when it can. The
// amount is quantity times price, checked before it is computed into anything.
QString lineProblem(double quantity, double price, double vatRate);
// The same for an amount given on its own (a line's "Tutar" typed into the grid).
QString amountProblem(double amount);
// A line by its unit, as lineAmount(birim, ...) charges it: a line priced by the hour is checked
// with the amount of its minutes at its hourly price.
QString lineProblem(const QString& birim, double quantity, double price, double vatRate);

} // namespace kelvora::data
