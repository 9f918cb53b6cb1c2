#pragma once
// Password hashing is the one costly thing a stranger can make the server
// do, so it has a budget: at most `budget` hashes run at once, and the rest
// wait in queues by key (the account asked about, or the owner's addresses
// of it), served in turn, one job from each key with work in a round. A
// flood against one account then waits behind itself: another account's
// login, or the owner's from an address he used before, is at most one
// round away however long the flood's queue. A key with kMaxWaitingPerKey
// jobs waiting takes no more; the caller answers those without hashing.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace qv::devserver {

class HashQueue {
 public:
  static constexpr std::size_t kMaxWaitingPerKey = 4;
  // Called when the job may run; it calls `finished` (on the world's thread)
  // once its hash is done, which lets the next one start.
  using Start = std::function<void(std::function<void()> finished)>;

  explicit HashQueue(std::size_t budget) : budget_(budget) {}
  // False when the key has its fill of jobs waiting (nothing is queued).
  bool Add(const std::string& key, Start start);
  std::size_t Running() const { return running_; }
  std::size_t Waiting() const;

 private:
  void Pump();

  std::size_t budget_;
  std::size_t running_ = 0;
  std::map<std::string, std::deque<Start>> waiting_;
  std::deque<std::string> turn_;  // keys with jobs waiting, in the order they are served
};

}  // namespace qv::devserver
