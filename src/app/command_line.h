#pragma once
// The client's command line:
//   quorvane [--data-dir DIR] [--host HOST] [--port N] [--headless]
//            [--window | --fullscreen] [--frames N] [--seconds N] [--screenshot FILE.png]
//            [--login ACCOUNT --character NAME] [--dump FILE.json] [--script FILE]
//            [--trace AREAS] [--record FILE | --replay FILE] [--paths]
//            [--help | --version]
// Options are rows of one table (command_line.cpp); a new option is one row
// there and one field here.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv {

struct CommandLineOptions {
  std::optional<std::string> data_dir;  // the client folder
  std::optional<std::string> host;      // game server host, as typed
  std::optional<std::string> port;      // game server port, checked to be 1..65535
  bool headless = false;                // no visible window, no audio device
  // The answer to the full-screen question, given in advance (--fullscreen
  // or --window); unset, the question is asked.
  std::optional<bool> full_screen;
  std::optional<long> frames;           // end after this many main-loop passes
  std::optional<std::string> screenshot;  // PNG of the last frame, written at exit
  std::optional<long> seconds;          // end after this many seconds
  // Log in without the windows: the password comes from the environment
  // (kPasswordVariable), never from the command line, where any user of the
  // machine could read it.
  std::optional<std::string> login;      // account name
  std::optional<std::string> character;  // character to enter the game with
  std::optional<std::string> dump;       // JSON picture of the world, written at exit
  std::optional<std::string> script;     // input played once the main window shows
  // Areas to trace, separated by commas; "net" is the one there is: every
  // message in and out, by name with its fields, in "\Traza_Red.log".
  std::optional<std::string> trace;
  // A bug report: everything the server sends and the client's own
  // messages (passwords and PINs emptied), timed, into FILE; or such a file
  // played back into the client with no network.
  std::optional<std::string> record;
  std::optional<std::string> replay;
  bool paths = false;  // print where each kind of file goes, then end
};

inline constexpr const char* kPasswordVariable = "QUORVANE_PASSWORD";

struct CommandLineResult {
  enum class Action { kRun, kShowHelp, kShowVersion, kError };
  Action action = Action::kRun;
  CommandLineOptions options;
  std::string error;  // set for kError: what was wrong, for the user
};

// Exit status for a bad option or value.
inline constexpr int kCommandLineErrorStatus = 2;

// args excludes the program name. --login and --character go together;
// --replay excludes --record and --login. Both "--opt VALUE" and "--opt=VALUE" work.
CommandLineResult ParseCommandLine(std::span<const std::string> args);

// The whole --help text: what the program is, its options, the environment
// it reads and the files it keeps. The manual page is made from it.
std::string CommandLineUsage(std::string_view program);

// "quorvane 0.5.1": --version, from the build's project version.
std::string VersionText();

}  // namespace qv
