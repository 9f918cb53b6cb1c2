#pragma once
// Plays a parsed --script: waits for the first game window, hands each line
// out when its time comes, one at a time, and drives the game windows'
// controls through the player's hand. The platform plays the lines that are
// raw input (keys, typed text, clicks at positions, screenshots, quit) as
// its own window events, and ends the client when the script cannot go on.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/input_script.h"
#include "ui/ui_hand.h"

namespace qv {
class Clock;
}

namespace qv::ui {

class ScriptRunner {
 public:
  struct Services {
    WindowManager& windows;
    const Clock& clock;
    // Whether a console line holds the text (Windows-1252).
    std::function<bool(std::string_view)> console_has;
    // Key, Down, Up, Text, Click, DoubleClick, Shot and Quit.
    std::function<void(const ScriptAction&)> play_raw;
    // The script cannot go on: the exit status and the message for the user.
    std::function<void(int status, const std::string& message)> fail;
  };

  ScriptRunner(std::vector<ScriptAction> actions, Services services);

  // Around each frame of the UI, as UiHand asks.
  void BeforeFrame();
  // `drew`: a frame ran since BeforeFrame (the main loop also calls this when
  // nothing is on screen, so waits still run out).
  void AfterFrame(bool drew);

  bool Started() const { return start_ms_.has_value(); }
  bool Finished() const { return next_ >= actions_.size() && !current_ && !second_click_; }
  bool Failed() const { return failed_; }
  // While the hand works a window or a double click is half done, the UI
  // must run every frame; waits and pauses need no frames of it.
  bool WantsFrames() const {
    if (failed_) return false;
    if (second_click_) return true;
    return current_ && current_->kind != ScriptActionKind::WaitWindow && current_->kind != ScriptActionKind::WaitText;
  }

 private:
  // Starts the action; false while it goes on past this call.
  bool Begin(const ScriptAction& action);
  // The wait's condition holds now.
  bool WaitHolds(const ScriptAction& action) const;
  void Fail(int status, const ScriptAction& action, const std::string& why);

  std::vector<ScriptAction> actions_;
  Services s_;
  UiHand hand_;
  std::optional<std::int64_t> start_ms_;
  std::int64_t last_end_ms_ = 0;
  std::size_t next_ = 0;
  std::optional<ScriptAction> current_;  // a named action or a wait under way
  std::int64_t wait_until_ms_ = 0;
  bool failed_ = false;
  // The second click of a double click, played once the first one's press
  // and release have each had a frame of their own.
  std::optional<ScriptAction> second_click_;
  int frames_to_second_click_ = 0;
};

}  // namespace qv::ui
