/*
 * Turns the program's arguments into CommandLineOptions and builds the --help text, both from one
 * table of option rows. ParseCommandLine walks the arguments, looks each name up in the table,
 * takes its value inline or from the next argument, and lets the row's apply function check and
 * store it; any text that function returns ends the parse as an error. The checks that involve two
 * options run only after every argument is taken. CommandLineUsage lists the same rows, so the
 * help and the parser agree on names and value names.
 */
#include "app/command_line.h"

#include <array>
#include <charconv>
#include <functional>

#include "app/app_config.h"
#include "build_config.h"

namespace qv {
namespace {

// Applies a value to the options; returns an error text, empty when accepted.
using ApplyValue = std::function<std::string(CommandLineOptions&, std::string_view)>;

// A row with an empty value_name is a switch: the parser refuses a value for it and still calls
// apply, with an empty view.
struct OptionSpec {
  std::string_view name;        // without the leading "--"
  std::string_view value_name;  // empty for a switch
  std::string_view help;
  ApplyValue apply;
};

// Any non-empty text is stored as given; a repeat of the option later on the line overwrites the
// earlier value.
std::string SetText(std::optional<std::string>& field, std::string_view value, std::string_view what) {
  if (value.empty()) return std::string(what) + " must not be empty";
  field = std::string(value);
  return {};
}

// Accepts only plain decimal digits covering the whole text: "12" gives 12, "12x" fails the end
// check, "-3" parses but fails n < 0, "" and "+5" fail in from_chars, and a number too large for
// long fails with result_out_of_range.
std::string SetCount(std::optional<long>& field, std::string_view v, std::string_view what) {
  long n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < 0)
    return std::string(what) + " needs a whole number of 0 or more, not '" + std::string(v) + "'";
  field = n;
  return {};
}

// Repeating the same choice is accepted; only the opposite choice after one was already made is
// refused, whichever of the two came first.
std::string SetScreen(CommandLineOptions& o, bool full_screen) {
  if (o.full_screen && *o.full_screen != full_screen) return "--window and --fullscreen exclude each other";
  o.full_screen = full_screen;
  return {};
}

// Built once on the first call and kept; the row order is the order --help lists them in, and
// FindOption returns the first row whose name matches.
const std::array<OptionSpec, 17>& Options() {
  static const std::array<OptionSpec, 17> options = {{
      {"data-dir", "DIR", "client folder with the game's files (default: the folder last used, else ./data)",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.data_dir, v, "--data-dir"); }},
      {"host", "HOST", "game server host",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.host, v, "--host"); }},
      {"port", "N", "game server TCP port (1-65535)",
       [](CommandLineOptions& o, std::string_view v) -> std::string {
         // Once ParsePort accepts the text, the text itself is stored as typed, not the parsed
         // number.
         if (!ParsePort(v)) return "--port needs a number from 1 to 65535, not '" + std::string(v) + "'";
         o.port = std::string(v);
         return {};
       }},
      {"headless", "", "run without a visible window and without an audio device",
       [](CommandLineOptions& o, std::string_view) {
         o.headless = true;
         return std::string();
       }},
      {"window", "", "play in a window without asking about full screen",
       [](CommandLineOptions& o, std::string_view) { return SetScreen(o, false); }},
      {"fullscreen", "", "play full screen without asking",
       [](CommandLineOptions& o, std::string_view) { return SetScreen(o, true); }},
      {"frames", "N", "end after N passes of the main loop",
       [](CommandLineOptions& o, std::string_view v) -> std::string {
         // The same rule as SetCount: the whole text must be digits, giving 0 or more.
         long n = 0;
         const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
         if (ec != std::errc() || end != v.data() + v.size() || n < 0)
           return "--frames needs a whole number of 0 or more, not '" + std::string(v) + "'";
         o.frames = n;
         return {};
       }},
      {"screenshot", "FILE.png", "write the last frame drawn to FILE.png when the client ends",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.screenshot, v, "--screenshot"); }},
      {"seconds", "N", "end after N seconds",
       [](CommandLineOptions& o, std::string_view v) { return SetCount(o.seconds, v, "--seconds"); }},
      {"login", "ACCOUNT", "log in to ACCOUNT without the windows (password from QUORVANE_PASSWORD)",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.login, v, "--login"); }},
      {"character", "NAME", "with --login: enter the game with this character",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.character, v, "--character"); }},
      {"dump", "FILE.json", "write the world as the client sees it to FILE.json when the client ends",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.dump, v, "--dump"); }},
      {"script", "FILE", "play the input in FILE once the main window shows",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.script, v, "--script"); }},
      {"trace", "AREAS", "trace the areas named (net: every message in and out) to Traza_Red.log (--paths says where)",
       [](CommandLineOptions& o, std::string_view v) -> std::string {
         // Only the network can be traced; a misspelt area would otherwise
         // look like a trace that saw nothing.
         std::string_view rest = v;
         // Every comma-separated piece must be exactly "net": "net,net" passes, while "net,"
         // leaves an empty last piece and "" fails on its only piece, so both are refused with the
         // whole value quoted.
         while (true) {
           const std::size_t comma = rest.find(',');
           if (rest.substr(0, comma) != "net") return "--trace knows only the area 'net', not '" + std::string(v) + "'";
           if (comma == std::string_view::npos) break;
           rest.remove_prefix(comma + 1);
         }
         o.trace = std::string(v);
         return {};
       }},
      {"record", "FILE", "record the session (server blocks and the client's messages, no passwords) to FILE",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.record, v, "--record"); }},
      {"replay", "FILE", "play a recorded session back from FILE, with no network",
       [](CommandLineOptions& o, std::string_view v) { return SetText(o.replay, v, "--replay"); }},
      {"paths", "", "print where each kind of file (game data, settings, logs, screenshots) goes, then exit",
       [](CommandLineOptions& o, std::string_view) {
         o.paths = true;
         return std::string();
       }},
  }};
  return options;
}

const OptionSpec* FindOption(std::string_view name) {
  for (const auto& spec : Options())
    if (spec.name == name) return &spec;
  return nullptr;
}

// Only action and error are set; the options stay at their defaults.
CommandLineResult Error(std::string text) {
  CommandLineResult result;
  result.action = CommandLineResult::Action::kError;
  result.error = std::move(text);
  return result;
}

}  // namespace

// Arguments are taken left to right and the first problem ends the parse, so a "--help" after a
// bad option is never reached, while a "--help" before it wins.
CommandLineResult ParseCommandLine(std::span<const std::string> args) {
  CommandLineResult result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.action = CommandLineResult::Action::kShowHelp;
      return result;
    }
    if (arg == "--version") {
      result.action = CommandLineResult::Action::kShowVersion;
      return result;
    }
    // A single-dash word, a bare word and "--" alone are all refused; "-h" is the only short form
    // known, handled above.
    if (!arg.starts_with("--") || arg.size() == 2) return Error("unexpected argument '" + std::string(arg) + "'");
    arg.remove_prefix(2);

    std::optional<std::string_view> inline_value;
    // The split is at the first '=', so "--host=a=b" gives the value "a=b", and "--host=" gives an
    // empty value that apply then judges.
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const OptionSpec* spec = FindOption(arg);
    if (!spec) return Error("unknown option '--" + std::string(arg) + "'");

    std::string_view value;
    if (spec->value_name.empty()) {
      if (inline_value) return Error("--" + std::string(arg) + " takes no value");
    } else if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, so "--host --port" sets
      // the host to "--port".
      value = args[++i];
    } else {
      return Error("--" + std::string(arg) + " needs a value (" + std::string(spec->value_name) + ")");
    }
    // A non-empty text from apply becomes the error message as it stands.
    if (std::string problem = spec->apply(result.options, value); !problem.empty()) return Error(problem);
  }
  // These pairings are checked once all arguments are in, so where the options stand on the line
  // does not matter.
  if (result.options.login.has_value() != result.options.character.has_value())
    return Error("--login and --character go together");
  if (result.options.replay && result.options.record) return Error("--replay and --record exclude each other");
  // A replay logs in with the recorded messages, never with a password.
  if (result.options.replay && result.options.login) return Error("--replay and --login exclude each other");
  return result;
}

// Joins the build's major, minor and revision numbers with dots after the program name.
std::string VersionText() {
  return "quorvane " + std::to_string(build::kVersionMajor) + "." + std::to_string(build::kVersionMinor) + "." +
         std::to_string(build::kVersionRevision);
}

std::string CommandLineUsage(std::string_view program) {
  std::string text = "Usage: " + std::string(program) +
                     " [options]\n"
                     "The Quorvane KV game client: logs into a game server, chooses or creates a character\n"
                     "and plays. Without options it opens the connect window.\n\nOptions:\n";
  for (const auto& spec : Options()) {
    std::string left = "  --" + std::string(spec.name);
    if (!spec.value_name.empty()) left += " " + std::string(spec.value_name);
    // Pads the option and its value name out to a 26-column help column; a left part that already
    // reaches 26 gets two spaces instead, so the help text never touches it.
    if (left.size() < 26) left.resize(26, ' ');
    else left += "  ";
    text += left + std::string(spec.help) + "\n";
  }
  // These two are not table rows, so their lines are padded by hand to the same column.
  text += "  -h, --help              show this text and exit\n";
  text += "  --version               show the version and exit\n";
  text +=
      "\nEnvironment:\n"
      "  QUORVANE_PASSWORD       the account's password for --login\n"
      "  QUORVANE_TRACE          as --trace\n"
      "  XDG_CONFIG_HOME, XDG_DATA_HOME\n"
      "                          where the player's own files go when the game folder is the\n"
      "                          installed shared one or cannot be written\n"
      "\nFiles:\n"
      "  A game folder of the player's own keeps the settings (INIT), the key bindings, the\n"
      "  support log Pasar_Archivo_Al_Soporte.log and the Screenshots folder inside it. With\n"
      "  the installed shared folder, or one that cannot be written, settings go to\n"
      "  $XDG_CONFIG_HOME/quorvane, logs, traces and recordings to $XDG_DATA_HOME/quorvane and\n"
      "  screenshots to the pictures folder (xdg-user-dir PICTURES)/quorvane. --paths shows\n"
      "  where each one goes on this machine.\n"
      "\nExit status:\n"
      "  0 on a normal end, 2 for a bad option or value, another number when the run failed.\n";
  return text;
}

}  // namespace qv
