#include "base/random.h"

#include <cmath>
#include <random>

namespace qv {

double DefaultRandom() {
  // Seeded once: re-seeding from the time of day on every call would hand out
  // the same value to calls made within one clock step.
  static std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

int RandomInRange(int a, int b) { return RandomInRange(a, b, DefaultRandom); }

int RandomInRange(int a, int b, const RandomSource& source) {
  double r = source ? source() : DefaultRandom();
  if (!(r >= 0.0)) r = 0.0;  // also catches NaN
  if (r >= 1.0) r = std::nextafter(1.0, 0.0);
  const double value = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * r;
  return static_cast<int>(std::lround(value));
}

}  // namespace qv
