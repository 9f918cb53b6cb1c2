/*
 * Turns the text of an input script into a list of actions, or into one error that names the first
 * bad line. ParseInputScript splits the text at newlines, skips blank and comment lines, and hands
 * each remaining line to ParseLine. ParseLine reads the time, then the verb, then the verb's
 * arguments, using the Cursor tokenizer and the number, UTF-8 and control-address checks. An error
 * on any line discards every action parsed so far, so a script either runs whole or not at all.
 * LoadInputScript reads the file under the same size limit and then parses it the same way.
 */
#include "ui/input_script.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/client_folder.h"
#include "ui/ui_hand.h"

namespace qv {

namespace {

// A view over the unread part of a line. Token splits on spaces and tabs only, so a token never
// holds either, and an empty token means the line is used up.
struct Cursor {
  std::string_view rest;

  void SkipBlanks() {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  }
  std::string_view Token() {
    SkipBlanks();
    std::size_t n = 0;
    while (n < rest.size() && rest[n] != ' ' && rest[n] != '\t') ++n;
    std::string_view t = rest.substr(0, n);
    rest.remove_prefix(n);
    return t;
  }
};

// Accepts only plain decimal digits, with no sign and no blanks, up to max. More than 18 digits is
// refused before the loop, because 18 digits stay below the int64 limit and the running value
// cannot overflow. For example, "1099511627777" gets through the loop but fails against kMaxTime
// (2^40 = 1099511627776).
std::optional<std::int64_t> Number(std::string_view t, std::int64_t max) {
  if (t.empty() || t.size() > 18) return std::nullopt;
  std::int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

// Cuts a trailing " # comment".
std::string_view WithoutComment(std::string_view s) {
  // The search starts at 1, so a '#' at the very start is not cut, and a '#' glued to a word, as
  // in "a#b", stays part of it. The rest after a token usually begins with a blank, so " Main #
  // note" becomes " Main ".
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] == '#' && (s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
  return s;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t cp = 0;
    // ASCII bytes need no continuation bytes.
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07;
    } else {
      return false;
    }
    // The whole sequence must fit. For a 3-byte lead at i, bytes i+1 and i+2 must exist, so i+2
    // must be below the size.
    if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms (such as 0xC0 0x80, a zero written in two bytes, which is below
    // 0x80), values past U+10FFFF, and UTF-16 surrogate halves.
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

bool EndsWithPng(std::string_view file) {
  // At least one character must come before the extension, so ".png" alone is refused. The compare
  // ignores case, so "A.PNG" passes.
  if (file.size() < 5) return false;
  std::string ext(file.substr(file.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// The upper bound for action times and wait limits, 2^40 milliseconds.
constexpr std::int64_t kMaxTime = std::int64_t{1} << 40;

bool IsAllDigits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::string TrimEnd(std::string_view t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return std::string(t);
}

// "<text> [limit]" or "\"<text>\" [limit]" after "wait text".
std::string ParseWaitText(std::string_view rest, ScriptAction& a) {
  std::string_view text = rest, limit;
  // The quoted form keeps everything up to the next quote as the text, blanks and trailing digits
  // included. After the closing quote at most one token may follow, and it is the limit.
  if (!rest.empty() && rest.front() == '"') {
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return "unclosed quote";
    text = rest.substr(1, close - 1);
    Cursor tail{rest.substr(close + 1)};
    limit = tail.Token();
    if (!tail.Token().empty()) return "too many arguments for \"wait text\"";
  } else {
    // Unquoted, the last word counts as the limit only when it is all digits. "hello 500" gives
    // the text "hello" with limit 500, while "room 12b" stays whole as the text.
    const std::string trimmed = TrimEnd(rest);
    const std::size_t blank = trimmed.find_last_of(" \t");
    if (blank != std::string::npos && IsAllDigits(std::string_view(trimmed).substr(blank + 1))) {
      // Indices found in trimmed are valid in rest, because trimming removes only trailing blanks.
      limit = rest.substr(blank + 1, trimmed.size() - blank - 1);
      text = rest.substr(0, blank);
    }
    // Drops the blanks left between the text and the limit, or trailing after the text.
    text = std::string_view(text.data(), TrimEnd(text).size());
  }
  if (text.empty()) return "wait text without a text";
  if (!IsValidUtf8(text)) return "text is not valid UTF-8";
  a.text = std::string(text);
  // The default applies whenever no limit follows the text.
  a.limit_ms = kDefaultWaitMs;
  if (!limit.empty()) {
    const auto ms = Number(limit, kMaxTime);
    if (!ms) return "bad time limit \"" + std::string(limit) + "\"";
    a.limit_ms = *ms;
  }
  a.kind = ScriptActionKind::WaitText;
  return {};
}

std::string TakeAddress(std::string_view t, ScriptAction& a) {
  if (t.empty()) return "missing control (WINDOW.CONTROL)";
  const auto address = ui::ParseControlAddress(t);
  if (!address) return "bad control \"" + std::string(t) + "\" (WINDOW.CONTROL or WINDOW.CONTROL(I) expected)";
  a.window = address->window;
  a.control = address->control;
  return {};
}

// Parses one non-comment line; returns the error text, empty when fine.
std::string ParseLine(std::string_view line, ScriptAction& a) {
  // Click positions are capped at this many pixels on each axis.
  constexpr std::int64_t kMaxCoordinate = 100000;
  Cursor c{line};
  std::string_view time = c.Token();
  // A leading '+' marks a relative time. A lone "+" leaves an empty time, which Number refuses.
  a.relative = time.starts_with('+');
  if (a.relative) time.remove_prefix(1);
  const auto at = Number(time, kMaxTime);
  if (!at) return "bad time \"" + std::string(time) + "\" (whole milliseconds expected, or +milliseconds)";
  a.at_ms = *at;
  const std::string_view verb = c.Token();
  if (verb.empty()) return "missing action after the time";

  if (verb == "set") {
    if (auto e = TakeAddress(c.Token(), a); !e.empty()) return e;
    // One blank parts the control from the text; the rest is the text.
    if (!c.rest.empty()) c.rest.remove_prefix(1);
    // The text may be empty, so "set W.C" with nothing after it yields an empty text. A '#' in the
    // text is kept, because no comment is cut here.
    if (!IsValidUtf8(c.rest)) return "text is not valid UTF-8";
    a.kind = ScriptActionKind::Set;
    a.text = std::string(c.rest);
    return {};
  }
  if (verb == "wait") {
    const std::string_view what = c.Token();
    // No comment is cut for "wait text", so a " #" belongs to the searched text.
    if (what == "text") {
      c.SkipBlanks();
      return ParseWaitText(c.rest, a);
    }
    if (what != "window") return "wait for what? (\"wait window W\" or \"wait text TEXT\")";
    c.rest = WithoutComment(c.rest);
    const std::string_view window = c.Token(), limit = c.Token();
    if (window.empty()) return "missing window name";
    if (!c.Token().empty()) return "too many arguments for \"wait window\"";
    // The window name is checked by asking the address parser whether "NAME.x" is a valid address.
    // Names that contain a dot are refused first, since a dot would turn the name itself into a
    // control address.
    if (window.find('.') != std::string_view::npos || !ui::ParseControlAddress(std::string(window) + ".x")) return "bad window name \"" + std::string(window) + "\"";
    a.kind = ScriptActionKind::WaitWindow;
    a.window = std::string(window);
    a.limit_ms = kDefaultWaitMs;
    if (!limit.empty()) {
      const auto ms = Number(limit, kMaxTime);
      if (!ms) return "bad time limit \"" + std::string(limit) + "\"";
      a.limit_ms = *ms;
    }
    return {};
  }

  // Unlike set, the text must not be empty. Leading blanks are dropped and trailing blanks are
  // kept.
  if (verb == "text") {
    c.SkipBlanks();
    if (c.rest.empty()) return "text without characters";
    if (!IsValidUtf8(c.rest)) return "text is not valid UTF-8";
    a.kind = ScriptActionKind::Text;
    a.text = std::string(c.rest);
    return {};
  }

  // The remaining verbs take only separate tokens, so a trailing comment is cut before they are
  // split.
  c.rest = WithoutComment(c.rest);
  std::vector<std::string_view> args;
  for (auto t = c.Token(); !t.empty(); t = c.Token()) args.push_back(t);
  // Checks the argument count and returns an error that names the verb, or an empty string when
  // the count is within range.
  const auto want = [&](std::size_t min, std::size_t max) -> std::string {
    if (args.size() < min) return "too few arguments for \"" + std::string(verb) + "\"";
    if (args.size() > max) return "too many arguments for \"" + std::string(verb) + "\"";
    return {};
  };

  if (verb == "key" || verb == "down" || verb == "up") {
    if (auto e = want(1, 1); !e.empty()) return e;
    // Number's lower bound is 0, so a key code of 0 is refused separately to keep the range
    // 1..255.
    const auto key = Number(args[0], 255);
    if (!key || *key == 0) return "bad key code \"" + std::string(args[0]) + "\" (1 to 255)";
    a.kind = verb == "key" ? ScriptActionKind::Key : verb == "down" ? ScriptActionKind::Down : ScriptActionKind::Up;
    a.key = static_cast<int>(*key);
    return {};
  }
  // A dblclick with exactly one argument acts on a control. With any other count it falls through
  // to the position form below, where zero arguments report too few.
  if (verb == "press" || (verb == "dblclick" && args.size() == 1) || verb == "select") {
    const bool select = verb == "select";
    if (auto e = want(select ? 2 : 1, select ? 2 : 1); !e.empty()) return e;
    if (auto e = TakeAddress(args[0], a); !e.empty()) return e;
    a.kind = verb == "press" ? ScriptActionKind::Press : select ? ScriptActionKind::Select
                                                                 : ScriptActionKind::DoubleClickControl;
    if (select) {
      // Only the upper bound is checked here. Whether n is a valid row (from 0) or cell (from 1)
      // is not checked by the parser.
      const auto n = Number(args[1], 100000);
      if (!n) return "bad row or slot \"" + std::string(args[1]) + "\"";
      a.n = static_cast<int>(*n);
    }
    return {};
  }
  if (verb == "click" || verb == "dblclick") {
    const bool click = verb == "click";
    // click takes an optional third word, which must be "right". dblclick takes exactly two
    // coordinates.
    if (auto e = want(2, click ? 3 : 2); !e.empty()) return e;
    const auto x = Number(args[0], kMaxCoordinate), y = Number(args[1], kMaxCoordinate);
    if (!x || !y) return "bad position \"" + std::string(args[0]) + " " + std::string(args[1]) + "\"";
    if (args.size() == 3 && args[2] != "right") return "unknown button \"" + std::string(args[2]) + "\"";
    a.kind = click ? ScriptActionKind::Click : ScriptActionKind::DoubleClick;
    a.x = static_cast<int>(*x);
    a.y = static_cast<int>(*y);
    a.right = args.size() == 3;
    return {};
  }
  if (verb == "shot") {
    if (auto e = want(1, 1); !e.empty()) return e;
    if (!EndsWithPng(args[0])) return "screenshot file must end in .png";
    a.kind = ScriptActionKind::Shot;
    a.text = std::string(args[0]);
    return {};
  }
  if (verb == "quit") {
    if (auto e = want(0, 0); !e.empty()) return e;
    a.kind = ScriptActionKind::Quit;
    return {};
  }
  return "unknown action \"" + std::string(verb) + "\"";
}

}  // namespace

InputScript ParseInputScript(std::string_view text) {
  InputScript script;
  if (text.size() > kMaxScriptBytes) {
    script.error_line = 0;
    script.error = "script too large";
    return script;
  }
  int number = 0;
  std::int64_t last_time = 0;
  while (!text.empty()) {
    // Every physical line is counted, including skipped ones, so an error gives the line number in
    // the file.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is taken whole and ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Handles CRLF line endings by dropping the trailing carriage return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Cursor probe{line};
    probe.SkipBlanks();
    if (probe.rest.empty() || probe.rest.front() == '#') continue;

    ScriptAction action;
    action.line = number;
    std::string error = ParseLine(probe.rest, action);
    // Absolute times must not decrease. After "100 key 65", the line "50 key 66" is an error,
    // while "+10 key 66" is accepted and leaves last_time at 100.
    if (error.empty() && !action.relative && action.at_ms < last_time) error = "time goes back from the line before";
    if (!error.empty()) {
      // Clears the actions parsed so far, so a script with an error runs nothing.
      script.actions.clear();
      script.error_line = number;
      script.error = "line " + std::to_string(number) + ": " + error;
      return script;
    }
    if (!action.relative) last_time = action.at_ms;
    script.actions.push_back(std::move(action));
  }
  return script;
}

InputScript LoadInputScript(const std::filesystem::path& file) {
  InputScript script;
  std::string why;
  const auto bytes = ReadRegularFile(file, kMaxScriptBytes, &why);
  if (!bytes) {
    script.error_line = 0;
    script.error = "cannot read the script " + file.string() + (why.empty() ? std::string() : ": " + why);
    return script;
  }
  return ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace qv
