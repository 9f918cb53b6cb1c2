#pragma once
// Slows password guessing: every failed check of an account's password (or
// PIN) counts against the account and against the address it came from, and
// once either has failed a few times the answer is held back, longer with
// every further failure up to a cap. A success clears the account's count
// (not the address's: one account of one's own must not reset the guessing of
// others); counts are forgotten after a quiet spell.
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace qv::devserver {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using Millis = std::chrono::milliseconds;

  static constexpr int kFreeFailures = 3;
  static constexpr Millis kFirstDelay{250};
  static constexpr Millis kMaxDelay{5000};
  static constexpr std::chrono::minutes kForgetAfter{15};
  // Names and addresses remembered at most; the stalest go first.
  static constexpr std::size_t kMaxEntries = 10000;

  // The delay before answering the `failures`-th failure in a row.
  static Millis DelayFor(int failures);

  // Counts a failure; returns how long to hold the answer back.
  Millis Failed(std::string_view account, std::string_view address, Clock::time_point now);
  void Succeeded(std::string_view account);

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point last{};
  };
  int Count(const std::string& key, Clock::time_point now);
  void MakeRoom(Clock::time_point now);

  std::map<std::string, Entry> entries_;
};

}  // namespace qv::devserver
