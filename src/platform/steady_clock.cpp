/*
 * Supplies the process-wide Clock, counting milliseconds on the monotonic steady clock from the
 * first call to SteadyClock, so readings start near zero and never go backwards.
 */
#include <chrono>

#include "base/clock.h"

namespace qv {
namespace {

class SteadyMsClock final : public Clock {
 public:
  std::int64_t NowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

Clock& SteadyClock() {
  static SteadyMsClock clock;
  return clock;
}

}  // namespace qv
