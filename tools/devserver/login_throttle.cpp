/*
 * Throttles failed password checks in memory: each failure is counted under an account key and
 * under an address key, and the larger of the two counts sets how long the answer is held back.
 * `Failed` and `Succeeded` change the counts, while `Holding` only reads them to tell whether a
 * new attempt may be checked yet. Counts left quiet past `kForgetAfter` start again from zero.
 * `entries_` holds the counts and `owners_` holds each account's recent login addresses; both are
 * capped near `kMaxEntries`.
 */
#include "login_throttle.h"

#include <algorithm>
#include <cctype>

namespace qv::devserver {
namespace {

// Account names compare without case in the database, so here too.
std::string AccountKey(std::string_view account) {
  std::string key = "account:";
  for (unsigned char c : account) key.push_back(static_cast<char>(std::tolower(c)));
  return key;
}

}  // namespace

LoginThrottle::Millis LoginThrottle::DelayFor(int failures) {
  // With 3 free failures, the 4th gives 0 doublings, so 250 ms; the 5th gives 500 ms, the 6th 1000
  // ms and the 8th 4000 ms. The 9th would be 8000 ms, so the cap cuts it to 5000 ms. Limiting
  // doublings to 16 keeps the shift from overflowing for very large counts.
  if (failures <= kFreeFailures) return Millis{0};
  const int doublings = std::min(failures - kFreeFailures - 1, 16);
  return std::min(kMaxDelay, kFirstDelay * (1 << doublings));
}

// Returns the count including this failure.
int LoginThrottle::Count(const std::string& key, Clock::time_point now) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // Room is made only before adding a new key, so the map never grows past its cap.
    MakeRoom(now);
    it = entries_.emplace(key, Entry{}).first;
  } else if (now - it->second.last > kForgetAfter) {
    // After a quiet spell longer than kForgetAfter, the old count is dropped, so this failure
    // counts as the first.
    it->second.failures = 0;
  }
  it->second.last = now;
  return ++it->second.failures;
}

void LoginThrottle::MakeRoom(Clock::time_point now) {
  if (entries_.size() < kMaxEntries) return;
  // Keys already forgotten are dropped first. Only if the map is still full are the entries with
  // the oldest `last` evicted, one at a time.
  std::erase_if(entries_, [now](const auto& e) { return now - e.second.last > kForgetAfter; });
  while (entries_.size() >= kMaxEntries) {
    auto stalest = std::min_element(entries_.begin(), entries_.end(),
                                    [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
    entries_.erase(stalest);
  }
}

LoginThrottle::Millis LoginThrottle::Failed(std::string_view account, std::string_view address, Clock::time_point now) {
  const int by_account = Count(AccountKey(account), now);
  const int by_address = Count("address:" + std::string(address), now);
  // Example: 2 failures on the account and 5 from the address give DelayFor(5), which is 500 ms.
  return DelayFor(std::max(by_account, by_address));
}

void LoginThrottle::Succeeded(std::string_view account, std::string_view address) {
  const std::string key = AccountKey(account);
  // Only the account's count is cleared. The address count stays, so logging in to one's own
  // account does not reset guessing at others.
  entries_.erase(key);
  // When full, a new account displaces the key that sorts first in the map.
  if (owners_.size() >= kMaxEntries && !owners_.count(key)) owners_.erase(owners_.begin());
  auto& addresses = owners_[key];
  // Removing the address and appending it again moves it to the newest end. The oldest address is
  // then trimmed once there are more than kOwnerAddresses of them.
  std::erase(addresses, address);
  addresses.emplace_back(address);
  if (addresses.size() > kOwnerAddresses) addresses.erase(addresses.begin());
}

bool LoginThrottle::OwnersAddress(std::string_view account, std::string_view address) const {
  const auto it = owners_.find(AccountKey(account));
  return it != owners_.end() && std::find(it->second.begin(), it->second.end(), address) != it->second.end();
}

LoginThrottle::Millis LoginThrottle::Left(const std::string& key, Clock::time_point now) const {
  const auto it = entries_.find(key);
  if (it == entries_.end() || now - it->second.last > kForgetAfter) return Millis{0};
  const auto since = std::chrono::duration_cast<Millis>(now - it->second.last);
  // Time left is the delay for the stored count minus the time since the last failure, never below
  // zero. Example: 5 failures 200 ms ago leave 500 − 200 = 300 ms.
  return std::max(Millis{0}, DelayFor(it->second.failures) - since);
}

LoginThrottle::Millis LoginThrottle::Holding(std::string_view account, std::string_view address,
                                             Clock::time_point now) const {
  // The address's hold always applies. The account's hold is skipped from the owner's addresses,
  // so a flood elsewhere cannot lock the owner out.
  Millis hold = Left("address:" + std::string(address), now);
  if (!OwnersAddress(account, address)) hold = std::max(hold, Left(AccountKey(account), now));
  return hold;
}

}  // namespace qv::devserver
