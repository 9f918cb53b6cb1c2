#pragma once
// Scripted input for tests and bug reports ("quorvane --script FILE"): one
// action a line, times in milliseconds since the main window showed.
//
//   <ms> key <vk>            press and release of a virtual-key code (1..255)
//   <ms> down <vk>           press only
//   <ms> up <vk>             release only
//   <ms> text <text>         typed characters (UTF-8), the rest of the line
//   <ms> click <x> <y> [right]
//   <ms> dblclick <x> <y>
//   <ms> shot <file.png>     a screenshot of the window
//   <ms> quit
//
// A line whose first non-blank character is "#" is a comment, and so is
// anything from a blank followed by "#" on every line but "text" (whose text
// may hold "#"). Blank lines are skipped. Times never go back. Any other line
// is an error reported with its line number before anything runs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Clock;

enum class ScriptActionKind { Key, Down, Up, Text, Click, DoubleClick, Shot, Quit };

struct ScriptAction {
  std::int64_t at_ms = 0;
  ScriptActionKind kind = ScriptActionKind::Quit;
  int key = 0;        // Key, Down, Up
  std::string text;   // Text (UTF-8), Shot (file)
  int x = 0, y = 0;   // Click, DoubleClick
  bool right = false; // Click
  int line = 0;

  friend bool operator==(const ScriptAction&, const ScriptAction&) = default;
};

struct InputScript {
  std::vector<ScriptAction> actions;
  // Set when the script cannot run; line 0 for the file as a whole.
  std::optional<int> error_line;
  std::string error;

  bool ok() const { return !error_line.has_value(); }
};

inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

InputScript ParseInputScript(std::string_view text);
InputScript LoadInputScript(const std::filesystem::path& file);

// Hands out the script's actions as their time comes, counted from Start.
class InputScriptPlayer {
 public:
  InputScriptPlayer(std::vector<ScriptAction> actions, const Clock& clock)
      : actions_(std::move(actions)), clock_(clock) {}

  // The main window has just shown: time 0 of the script.
  void Start();
  bool Started() const { return start_.has_value(); }
  // Every action whose time has come and that was not handed out before,
  // in script order; nothing before Start.
  std::vector<ScriptAction> TakeDue();
  bool Finished() const { return next_ >= actions_.size(); }

 private:
  std::vector<ScriptAction> actions_;
  const Clock& clock_;
  std::optional<std::int64_t> start_;
  std::size_t next_ = 0;
};

}  // namespace qv
