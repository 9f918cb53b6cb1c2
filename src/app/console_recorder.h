#pragma once
// Keeps the last console lines as they reach the console, for the state
// dump and the script's "wait text", and passes each one on. The console
// model itself drops old lines by size, too early for either.
#include <deque>
#include <string_view>

#include "app/state_dump.h"
#include "net/game_context.h"

namespace qv {

class ConsoleRecorder final : public ConsoleSink {
 public:
  explicit ConsoleRecorder(ConsoleSink* next) : next_(next) {}

  void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                     bool italic) override {
    lines_.push_back({std::string(text), r, g, b, bold, italic});
    if (lines_.size() > kDumpConsoleLines) lines_.pop_front();
    if (next_) next_->ConsoleAppend(text, r, g, b, bold, italic);
  }
  void ClearConsole() override {
    // The dump and the script still see what was said before.
    if (next_) next_->ClearConsole();
  }
  std::uint64_t Revision() const override { return next_ ? next_->Revision() : 0; }

  // Whether a kept line holds the text (Windows-1252).
  bool Has(std::string_view text) const {
    for (const ConsoleRecord& line : lines_)
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<ConsoleRecord> Lines() const { return {lines_.begin(), lines_.end()}; }

 private:
  ConsoleSink* next_;
  std::deque<ConsoleRecord> lines_;
};

}  // namespace qv
