#pragma once
// The eight numbered action timers that tell whether an action may run again,
// and the two item-use stamps that add a minimum gap between item uses.
//
// Ticks are 64-bit milliseconds from a Clock, so elapsed times stay right
// however long the machine has been up. A timer that was never restarted has
// run out: its first Check passes.
#include <array>
#include <cstdint>
#include <optional>

#include "base/clock.h"

namespace qv {

// The timers by what they guard.
enum class ActionTimer : int {
  kStrike = 1,       // melee strike
  kCast = 2,         // the cast button and work on a target
  kUseKey = 3,       // using the selected item with the Use key
  kUseMouse = 4,     // using an item with a double click
  kKeyEight = 5,     // the KeyEightRequest key
  kSpell = 6,        // casting a spell on a target
  kTargetClick = 7,  // any target click and a ranged shot
  kSwitch = 8,       // switching between melee and spells
};

// Intervals set at start-up, in milliseconds, for timers 1 to 8.
inline constexpr std::array<std::int32_t, 8> kActionTimerIntervals = {1200, 700, 435, 100, 2000, 1000, 750, 1100};

class clsTimer {
 public:
  static constexpr int kTimerCount = 8;

  explicit clsTimer(const Clock& clock);

  // Every operation ignores timer numbers outside 1..8.
  void SetInterval(int timer, std::int64_t ms);
  // Marks the timer running; leaves its start tick alone.
  void Start(int timer);
  // True when the timer runs and its interval has passed since its start tick.
  // With restart, the start tick becomes now; a strike or spell (1 or 6) also
  // restarts the switch timer 8, and a switch (8) restarts timers 1 and 6.
  bool Check(int timer, bool restart);
  void Restart(int timer);
  // Stops the timer and keeps the time elapsed so far.
  void Pause(int timer);
  // Runs the timer again; the paused time does not count as elapsed.
  void Continue(int timer);
  std::int64_t GetInterval(int timer) const;
  bool IsRunning(int timer) const;

  // The same, by name.
  void SetInterval(ActionTimer t, std::int64_t ms) { SetInterval(static_cast<int>(t), ms); }
  void Start(ActionTimer t) { Start(static_cast<int>(t)); }
  bool Check(ActionTimer t, bool restart) { return Check(static_cast<int>(t), restart); }

  // Sets timers 1..8 to kActionTimerIntervals and starts them all.
  void SetUpActionTimers();

 private:
  struct Record {
    std::int64_t interval = 0;
    std::int64_t elapsed = 0;
    std::optional<std::int64_t> start;  // empty until the first restart
    std::optional<std::int64_t> paused_at;
    bool running = false;
  };
  static bool Valid(int timer) { return timer >= 1 && timer <= kTimerCount; }
  Record& At(int timer) { return records_[static_cast<std::size_t>(timer - 1)]; }
  const Record& At(int timer) const { return records_[static_cast<std::size_t>(timer - 1)]; }

  const Clock& clock_;
  std::array<Record, kTimerCount> records_{};
};

// Time stamps of the last item uses: slot 0 by key, slot 1 by mouse.
class ItemUseStamps {
 public:
  static constexpr int kKeySlot = 0;
  static constexpr int kMouseSlot = 1;
  static constexpr std::int64_t kMinGapMs = 60;

  explicit ItemUseStamps(const Clock& clock);

  // Stores now in the slot (0 or 1; other slots are ignored).
  void MarkItemUse(int slot);
  // More than 60 ms since the last mouse use (or no mouse use yet).
  bool ItemUseGapPassed() const;
  // More than gap_ms since the last use in the slot (or none yet).
  bool GapPassedSince(int slot, std::int64_t gap_ms) const;

 private:
  const Clock& clock_;
  std::array<std::optional<std::int64_t>, 2> stamps_{};
};

}  // namespace qv
