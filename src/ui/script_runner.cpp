/*
 * Plays the script's actions against the game clock. AfterFrame does nothing until a game window
 * is visible; then it sets time zero and starts actions in order as each comes due. Before
 * starting more it finishes whatever is under way: a hand action, a wait, or the second click of a
 * double click. Begin reports whether an action ended within the call; one that did not becomes
 * current_, and later frames check it. Fail stops everything by moving next_ past the last action.
 */
#include "ui/script_runner.h"

#include "base/clock.h"
#include "base/text_encoding.h"

namespace qv::ui {

ScriptRunner::ScriptRunner(std::vector<ScriptAction> actions, Services services)
    : actions_(std::move(actions)), s_(std::move(services)), hand_(s_.windows) {}

void ScriptRunner::BeforeFrame() {
  if (!failed_ && hand_.Busy()) hand_.BeforeFrame();
}

void ScriptRunner::Fail(int status, const ScriptAction& action, const std::string& why) {
  failed_ = true;
  current_.reset();
  // Moving next_ to the end makes Finished true and keeps AfterFrame's loop from starting anything
  // more.
  next_ = actions_.size();
  if (s_.fail) s_.fail(status, "script line " + std::to_string(action.line) + ": " + why);
}

bool ScriptRunner::WaitHolds(const ScriptAction& action) const {
  // Console lines are matched in Windows-1252, so the script's UTF-8 text is converted first; with
  // no console_has the wait never holds and ends only at its limit.
  if (action.kind == ScriptActionKind::WaitText)
    return s_.console_has && s_.console_has(Utf8ToCp1252(action.text));
  if (action.window == kMessageBoxWindow) return s_.windows.MessageBoxOpen();
  return s_.windows.IsVisible(action.window);
}

bool ScriptRunner::Begin(const ScriptAction& a) {
  const ControlAddress at{a.window, a.control};
  switch (a.kind) {
    case ScriptActionKind::Press: hand_.Press(at); return false;
    case ScriptActionKind::DoubleClickControl: hand_.DoubleClick(at); return false;
    case ScriptActionKind::Set: hand_.Set(at, a.text); return false;
    case ScriptActionKind::Select: hand_.Select(at, a.n); return false;
    case ScriptActionKind::WaitWindow:
      // A message box is not a registered window, so it skips this check; an unknown window name
      // fails at once instead of after the whole limit.
      if (a.window != kMessageBoxWindow && !s_.windows.IsRegistered(a.window)) {
        Fail(kScriptActionFailedStatus, a, "there is no window named " + a.window);
        return true;
      }
      [[fallthrough]];
    case ScriptActionKind::WaitText:
      // A wait that already holds ends within this call; otherwise its deadline counts from now,
      // e.g. a limit of 3000 at 10000 ms gives 13000.
      if (WaitHolds(a)) return true;
      wait_until_ms_ = s_.clock.NowMs() + a.limit_ms;
      return false;
    case ScriptActionKind::DoubleClick: {
      // The UI reads the mouse once a frame, so two clicks pushed at once
      // are one click to it: the first goes now, the second two frames on.
      ScriptAction first = a;
      first.kind = ScriptActionKind::Click;
      first.right = false;
      if (s_.play_raw) s_.play_raw(first);
      second_click_ = a;
      frames_to_second_click_ = 2;
      return false;
    }
    // The remaining kinds are handed to the platform and count as finished at once.
    default:
      if (s_.play_raw) s_.play_raw(a);
      return true;
  }
}

namespace {

// Input the UI takes from the platform's events on its next frame.
bool IsRawInput(ScriptActionKind kind) {
  switch (kind) {
    case ScriptActionKind::Key:
    case ScriptActionKind::Down:
    case ScriptActionKind::Up:
    case ScriptActionKind::Text:
    case ScriptActionKind::Click:
    case ScriptActionKind::DoubleClick: return true;
    default: return false;
  }
}

}  // namespace

void ScriptRunner::AfterFrame(bool drew) {
  if (failed_) return;
  const std::int64_t now = s_.clock.NowMs();
  if (!start_ms_) {
    // Time 0 is the first game window on screen.
    if (!s_.windows.AnyVisible()) return;
    start_ms_ = now;
    last_end_ms_ = now;
  }
  if (second_click_) {
    // Only frames that ran count: the first click is pushed in one AfterFrame, the next drawn
    // frame brings the count to 1, and the one after plays the second click.
    if (drew && --frames_to_second_click_ <= 0) {
      if (s_.play_raw) s_.play_raw(*second_click_);
      second_click_.reset();
      current_.reset();
      last_end_ms_ = now;
    }
    return;
  }
  if (current_) {
    const ScriptAction& a = *current_;
    if (a.kind == ScriptActionKind::WaitWindow || a.kind == ScriptActionKind::WaitText) {
      if (!WaitHolds(a)) {
        // Until the deadline the wait simply goes on; it needs no UI frames.
        if (now < wait_until_ms_) return;
        const std::string what = a.kind == ScriptActionKind::WaitWindow ? "the window " + a.window + " to show"
                                                                         : "a console line with \"" + a.text + "\"";
        Fail(kScriptWaitFailedStatus, a, "waited " + std::to_string(a.limit_ms) + " ms for " + what + " in vain");
        return;
      }
    } else {
      // The hand moves on only after a frame really ran, and the action stays current while the
      // hand is busy.
      if (drew) hand_.AfterFrame();
      if (hand_.Busy()) return;
      if (!hand_.Error().empty()) {
        Fail(kScriptActionFailedStatus, a, hand_.Error());
        return;
      }
    }
    current_.reset();
    // Relative times of later actions count from this moment.
    last_end_ms_ = now;
  }
  while (next_ < actions_.size()) {
    const ScriptAction& a = actions_[next_];
    // For example, a relative action with at_ms 500 after an action that ended at 12000 is due at
    // 12500; an absolute one counts from start_ms_.
    const std::int64_t due = (a.relative ? last_end_ms_ : *start_ms_) + a.at_ms;
    if (now < due) return;
    ++next_;
    if (!Begin(a)) {
      // An action that goes on past Begin blocks every later action until it ends.
      if (!failed_) current_ = a;
      return;
    }
    if (failed_) return;
    last_end_ms_ = now;
    // One piece of input a frame: a key that opens the chat line must have
    // opened it before the text meant for it arrives.
    if (IsRawInput(a.kind)) return;
  }
}

}  // namespace qv::ui
