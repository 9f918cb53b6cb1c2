/*
 * Keeps one Record per action timer, all timed from the shared Clock in milliseconds, plus two
 * optional stamps for item uses. Check is the gate: it compares the time since the start tick with
 * the interval, passing at once when there is no start tick, and with restart moves the start
 * ticks. Pause records when the timer stopped, and Continue uses that to move the start tick
 * forward.
 */
#include "base/timers.h"

namespace qv {

clsTimer::clsTimer(const Clock& clock) : clock_(clock) {}

void clsTimer::SetInterval(int timer, std::int64_t ms) {
  if (Valid(timer)) At(timer).interval = ms;
}

void clsTimer::Start(int timer) {
  if (Valid(timer)) At(timer).running = true;
}

bool clsTimer::Check(int timer, bool restart) {
  if (!Valid(timer)) return false;
  Record& record = At(timer);
  if (!record.running) return false;
  const std::int64_t now = clock_.NowMs();
  if (record.start) {
    record.elapsed = now - *record.start;
    // With interval 1200 and start 5000, a Check at 6100 gives elapsed 1100 and fails; at 6200 it
    // passes.
    if (record.elapsed < record.interval) return false;
  }
  if (restart) {
    record.start = now;
    // Melee and spells share the switch timer: a strike or a spell blocks the
    // switch, and a switch blocks both.
    if (timer == 1 || timer == 6) At(8).start = now;
    if (timer == 8) At(1).start = At(6).start = now;
  }
  return true;
}

void clsTimer::Restart(int timer) {
  if (Valid(timer)) At(timer).start = clock_.NowMs();
}

void clsTimer::Pause(int timer) {
  if (!Valid(timer)) return;
  Record& record = At(timer);
  const std::int64_t now = clock_.NowMs();
  if (record.start) record.elapsed = now - *record.start;
  if (record.running) record.paused_at = now;
  record.running = false;
}

void clsTimer::Continue(int timer) {
  if (!Valid(timer)) return;
  Record& record = At(timer);
  // Shift the start tick by the paused span so the pause does not count.
  if (record.paused_at && record.start) *record.start += clock_.NowMs() - *record.paused_at;
  record.paused_at.reset();
  record.running = true;
}

std::int64_t clsTimer::GetInterval(int timer) const { return Valid(timer) ? At(timer).interval : 0; }

bool clsTimer::IsRunning(int timer) const { return Valid(timer) && At(timer).running; }

void clsTimer::SetUpActionTimers() {
  for (int timer = 1; timer <= kTimerCount; ++timer) {
    SetInterval(timer, kActionTimerIntervals[static_cast<std::size_t>(timer - 1)]);
    Start(timer);
  }
}

ItemUseStamps::ItemUseStamps(const Clock& clock) : clock_(clock) {}

void ItemUseStamps::MarkItemUse(int slot) {
  if (slot == kKeySlot || slot == kMouseSlot) stamps_[static_cast<std::size_t>(slot)] = clock_.NowMs();
}

bool ItemUseStamps::ItemUseGapPassed() const { return GapPassedSince(kMouseSlot, kMinGapMs); }

bool ItemUseStamps::GapPassedSince(int slot, std::int64_t gap_ms) const {
  if (slot != kKeySlot && slot != kMouseSlot) return true;
  const auto& stamp = stamps_[static_cast<std::size_t>(slot)];
  // An empty stamp means no use yet; the gap must be strictly exceeded, so exactly 60 ms still
  // fails.
  return !stamp || clock_.NowMs() - *stamp > gap_ms;
}

}  // namespace qv
