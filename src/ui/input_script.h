#pragma once
// Scripted input for tests and bug reports ("quorvane --script FILE"): one
// action a line. Times are in milliseconds since the first game window
// showed (the connect window, or the main window with --login); "+MS"
// instead counts from the end of the line before (a wait ends when its
// condition holds).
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
// and on the game windows' controls by name, WINDOW.CONTROL or, for an
// indexed control, WINDOW.CONTROL(I); a message or input box is the window
// MsgBox with the buttons OK, Cancel, Yes, No and the answer box Text:
//
//   <ms> press W.C           the player's click on it
//   <ms> dblclick W.C
//   <ms> set W.C <text>      a text box's new contents, typed into it (the
//                            rest of the line; nothing clears the box)
//   <ms> select W.C <n>      row n (from 0) of a list or combo box, cell n
//                            (from 1) of an item grid
//   <ms> wait window <W> [limit-ms]
//   <ms> wait text <text> [limit-ms]   a console line (the main window's or
//                            the player-trade window's) holding the text; a
//                            text ending in a number goes in double quotes
//
// A wait holds the script until its condition holds; past its limit
// (kDefaultWaitMs when none is given) the client ends with
// kScriptWaitFailedStatus. An action on a window or control that is not
// there when its time comes ends the client with kScriptActionFailedStatus.
//
// A line whose first non-blank character is "#" is a comment, and so is
// anything from a blank followed by "#" on every line but those that take
// the rest of the line as text. Blank lines are skipped. Absolute times
// never go back. Any other line is an error reported with its line number
// before anything runs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Clock;

enum class ScriptActionKind {
  Key,
  Down,
  Up,
  Text,
  Click,
  DoubleClick,
  Shot,
  Quit,
  Press,
  DoubleClickControl,
  Set,
  Select,
  WaitWindow,
  WaitText,
};

inline constexpr std::int64_t kDefaultWaitMs = 10000;
// Exit statuses of a script that could not go on.
inline constexpr int kScriptWaitFailedStatus = 4;
inline constexpr int kScriptActionFailedStatus = 5;

struct ScriptAction {
  std::int64_t at_ms = 0;
  bool relative = false;  // at_ms counts from the end of the line before
  ScriptActionKind kind = ScriptActionKind::Quit;
  int key = 0;        // Key, Down, Up
  std::string text;   // Text, Set, WaitText (UTF-8), Shot (file)
  int x = 0, y = 0;   // Click, DoubleClick
  bool right = false; // Click
  std::string window, control;  // the named actions; WaitWindow has only the window
  int n = 0;                    // Select
  std::int64_t limit_ms = 0;    // WaitWindow, WaitText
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

}  // namespace qv
