#pragma once
// Slows password guessing: every failed check of an account's password (or
// PIN) counts against the account and against the address it came from, and
// once either has failed a few times the answer is held back, longer with
// every further failure up to a cap. A success clears the account's count
// (not the address's: one account of one's own must not reset the guessing of
// others); counts are forgotten after a quiet spell.
//
// An attempt that comes while its address, or its account, is still being
// held back is answered without checking the password at all, so guessing
// costs the server no hashing. The addresses an account logged in from are
// remembered as its owner's: from those the account's own hold does not
// apply, so guessers elsewhere cannot lock the owner out.
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
  // Clears the account's count and remembers the address as its owner's.
  void Succeeded(std::string_view account, std::string_view address);
  // How much longer an attempt from `address` on `account` is held back
  // before its password may be checked; zero when it may be now.
  Millis Holding(std::string_view account, std::string_view address, Clock::time_point now) const;
  // The account logged in from this address before.
  bool OwnersAddress(std::string_view account, std::string_view address) const;

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point last{};
  };
  int Count(const std::string& key, Clock::time_point now);
  void MakeRoom(Clock::time_point now);
  Millis Left(const std::string& key, Clock::time_point now) const;

  std::map<std::string, Entry> entries_;
  // Account key -> the last few addresses it logged in from, newest last.
  static constexpr std::size_t kOwnerAddresses = 4;
  std::map<std::string, std::vector<std::string>> owners_;
};

}  // namespace qv::devserver
