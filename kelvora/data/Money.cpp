#include "kelvora/data/Money.h"

#include "kelvora/data/Records.h"

#include <cmath>

namespace kelvora::data {

// A nudge of a millionth of a cent keeps 3 x 1,15 (3.4499999...) at 3,45.
double cents(double v)
{
    return std::round(v * 100.0 + std::copysign(1e-6, v)) / 100.0;
}

double lineAmount(double quantity, double price) { return cents(quantity * price); }

double lineVat(double storedAmount, double rate)
{
    return cents(records::vatPart(storedAmount, rate));
}

} // namespace kelvora::data
