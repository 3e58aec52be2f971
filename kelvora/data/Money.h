#pragma once
// The one rule for line and document amounts, shared by the order, bill, split and payment
// windows: amounts are computed in double, stored rounded to the cent, and what is derived from
// an amount (its VAT part, totals) is derived from the stored, rounded amount, so that what is
// shown adds up to what is stored.
namespace kelvora::data {

// Rounded to the cent, ties away from zero.
double cents(double v);

// A line's stored amount.
double lineAmount(double quantity, double price);
// VAT part of a stored amount that includes VAT at `rate` percent.
double lineVat(double storedAmount, double rate);

} // namespace kelvora::data
