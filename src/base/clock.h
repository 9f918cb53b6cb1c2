#pragma once
// The one source of milliseconds for everything that reads ticks. Production
// code gets the steady clock; tests hand in a FakeClock and advance it.
#include <cstdint>

namespace qv {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds since an arbitrary start; never goes back.
  virtual std::int64_t NowMs() const = 0;
};

class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::int64_t start_ms = 0) : now_(start_ms) {}
  std::int64_t NowMs() const override { return now_; }
  void Advance(std::int64_t ms) { now_ += ms; }
  void Set(std::int64_t ms) { now_ = ms; }

 private:
  std::int64_t now_;
};

// The process's monotonic clock (milliseconds since the process started).
Clock& SteadyClock();

}  // namespace qv
