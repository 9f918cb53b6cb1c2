#include "base/timers.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The action timers as the client sets them up at start-up, on a clock that
// starts where the test says (well past 2^31 ms to catch 32-bit tick faults).
class ActionTimersTest : public ::testing::TestWithParam<std::int64_t> {
 protected:
  ActionTimersTest() : clock_(GetParam()), timers_(clock_) { timers_.SetUpActionTimers(); }

  // The Strike key: timer 7 must have run out; then timer 1 (when timer 6 has
  // run out) or the switch timer 8, each with restart.
  bool Strike() {
    if (!timers_.Check(7, false)) return false;
    if (timers_.Check(6, false)) return timers_.Check(1, true);
    return timers_.Check(8, true);
  }
  // A spell click: timer 6 when timer 1 has run out, else the switch timer 8.
  bool SpellClick() {
    if (!timers_.Check(7, false)) return false;
    if (timers_.Check(1, false)) return timers_.Check(6, true);
    return timers_.Check(8, true);
  }
  bool Shot() { return timers_.Check(7, false) && timers_.Check(7, true); }

  FakeClock clock_;
  clsTimer timers_;
};

TEST_P(ActionTimersTest, EveryTimerPassesItsFirstCheck) {
  for (int t = 1; t <= 8; ++t) EXPECT_TRUE(timers_.Check(t, false)) << "timer " << t;
}

TEST_P(ActionTimersTest, StrikeIntervalIsExactly1200Ms) {
  ASSERT_TRUE(Strike());
  clock_.Advance(1199);
  EXPECT_FALSE(Strike());
  clock_.Advance(1);
  EXPECT_TRUE(Strike());
}

TEST_P(ActionTimersTest, SpellSoonAfterStrikeIsGovernedByTheSwitchTimer) {
  ASSERT_TRUE(Strike());
  clock_.Advance(500);
  EXPECT_FALSE(SpellClick());  // timer 6 never ran, but timer 8 blocks for 1100 ms
  clock_.Advance(599);
  EXPECT_FALSE(SpellClick());
  clock_.Advance(1);
  EXPECT_TRUE(SpellClick());
}

TEST_P(ActionTimersTest, SpellThatPassesBlocksStrikesThroughTheSwitchTimer) {
  ASSERT_TRUE(SpellClick());
  clock_.Advance(999);
  ASSERT_TRUE(timers_.Check(1, false));  // the strike timer itself is free
  EXPECT_FALSE(Strike());                // but timer 6 runs, so the strike asks timer 8
  clock_.Advance(101);
  EXPECT_TRUE(Strike());
}

TEST_P(ActionTimersTest, SwitchRestartsStrikeAndSpellTimers) {
  ASSERT_TRUE(timers_.Check(8, true));
  clock_.Advance(999);
  EXPECT_FALSE(timers_.Check(6, false));
  EXPECT_FALSE(timers_.Check(1, false));
  clock_.Advance(1);
  EXPECT_TRUE(timers_.Check(6, false));
  clock_.Advance(200);
  EXPECT_TRUE(timers_.Check(1, false));
}

TEST_P(ActionTimersTest, ShotThenStrikeWithin750MsIsRefused) {
  ASSERT_TRUE(Shot());
  clock_.Advance(749);
  EXPECT_FALSE(Strike());
  clock_.Advance(1);
  EXPECT_TRUE(Strike());
}

TEST_P(ActionTimersTest, OutOfRangeTimersAreIgnored) {
  for (int t : {0, 9, -1, 1000}) {
    timers_.SetInterval(t, 5);
    timers_.Start(t);
    timers_.Restart(t);
    timers_.Pause(t);
    timers_.Continue(t);
    EXPECT_FALSE(timers_.Check(t, true)) << t;
    EXPECT_EQ(timers_.GetInterval(t), 0) << t;
  }
  EXPECT_EQ(timers_.GetInterval(1), 1200);
}

TEST_P(ActionTimersTest, PausedTimerFailsAndItsPauseDoesNotCount) {
  timers_.Restart(2);  // 700 ms
  clock_.Advance(300);
  timers_.Pause(2);
  EXPECT_FALSE(timers_.Check(2, false));
  clock_.Advance(10000);
  timers_.Continue(2);
  clock_.Advance(399);
  EXPECT_FALSE(timers_.Check(2, false));
  clock_.Advance(1);
  EXPECT_TRUE(timers_.Check(2, false));
}

// Zero, just below and past the points where a signed or unsigned 32-bit tick
// count wraps.
INSTANTIATE_TEST_SUITE_P(Uptimes, ActionTimersTest,
                         ::testing::Values(std::int64_t{0}, std::int64_t{0x7FFFFFFF} - 600,
                                           std::int64_t{0x80000000} + 12345, std::int64_t{0xFFFFFFFF} - 300,
                                           std::int64_t{50} * 24 * 3600 * 1000));

TEST(ClsTimer, TimerThatIsNotStartedNeverPasses) {
  FakeClock clock(5000);
  clsTimer timers(clock);
  timers.SetInterval(3, 435);
  EXPECT_FALSE(timers.Check(3, false));
  timers.Start(3);
  EXPECT_TRUE(timers.Check(3, false));
}

TEST(ItemUseStamps, MouseGapsAndKeyUsesAreSeparate) {
  FakeClock clock(std::int64_t{0x80000000});
  ItemUseStamps stamps(clock);
  EXPECT_TRUE(stamps.ItemUseGapPassed());
  EXPECT_TRUE(stamps.GapPassedSince(ItemUseStamps::kMouseSlot, 200));

  stamps.MarkItemUse(ItemUseStamps::kMouseSlot);
  clock.Advance(60);
  EXPECT_FALSE(stamps.ItemUseGapPassed());  // more than 60 ms is needed
  clock.Advance(1);
  EXPECT_TRUE(stamps.ItemUseGapPassed());
  clock.Advance(89);  // 150 ms after the mouse use: the double-click rule refuses
  EXPECT_FALSE(stamps.GapPassedSince(ItemUseStamps::kMouseSlot, 200));

  stamps.MarkItemUse(ItemUseStamps::kKeySlot);  // a key use leaves the mouse gap alone
  EXPECT_TRUE(stamps.ItemUseGapPassed());
  stamps.MarkItemUse(7);  // unknown slots are ignored
  EXPECT_TRUE(stamps.ItemUseGapPassed());
}

}  // namespace
}  // namespace qv
