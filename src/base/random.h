#pragma once
// RandomInRange: a + (b - a) * r rounded to the nearest whole number, r uniform
// in [0, 1). So for 1..4 the inner values 2 and 3 come twice as often as the
// ends; the dizzy step relies on that spread.
#include <functional>

namespace qv {

// A source of r, uniform in [0, 1). Tests hand in a fixed sequence.
using RandomSource = std::function<double()>;

int RandomInRange(int a, int b);
int RandomInRange(int a, int b, const RandomSource& source);

// The process's own source (seeded once from the system's entropy).
double DefaultRandom();

}  // namespace qv
