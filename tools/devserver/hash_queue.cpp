/*
 * Queues jobs per key and starts them round-robin while fewer than budget run; each job's finished
 * callback frees a slot and pumps again.
 */
#include "hash_queue.h"

#include <utility>

namespace qv::devserver {

bool HashQueue::Add(const std::string& key, Start start) {
  auto& jobs = waiting_[key];
  if (jobs.size() >= kMaxWaitingPerKey) return false;
  // Only a key's first waiting job puts it in turn_, so a key is listed there once.
  if (jobs.empty()) turn_.push_back(key);
  jobs.push_back(std::move(start));
  Pump();
  return true;
}

std::size_t HashQueue::Waiting() const {
  std::size_t n = 0;
  for (const auto& [key, jobs] : waiting_) n += jobs.size();
  return n;
}

void HashQueue::Pump() {
  while (running_ < budget_ && !turn_.empty()) {
    const std::string key = std::move(turn_.front());
    turn_.pop_front();
    auto it = waiting_.find(key);
    Start start = std::move(it->second.front());
    it->second.pop_front();
    if (it->second.empty()) {
      waiting_.erase(it);
    } else {
      // A key with jobs left goes to the back, giving each key one start per round.
      turn_.push_back(key);
    }
    ++running_;
    start([this] {
      --running_;
      Pump();
    });
  }
}

}  // namespace qv::devserver
