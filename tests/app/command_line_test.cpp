/*
 * Tests ParseCommandLine on lists that hold only the arguments, so a lone "-h" is already an
 * option. Each test checks the action it picks (run, help, version or error), the options it
 * fills, or the texts that CommandLineUsage, VersionText and VersionLabel build. Error cases only
 * require a key substring in the message, such as the option name or the clash between two
 * options.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/mod_general.h"
#include "build_config.h"

#include <string>
#include <vector>

namespace qv {
namespace {

using Action = CommandLineResult::Action;

// Takes the vector by value so each test can pass a braced list of string literals straight to
// ParseCommandLine.
CommandLineResult Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, NoArgumentsRunWithDefaults) {
  const auto result = Parse({});
  EXPECT_EQ(result.action, Action::kRun);
  // Every unset option tests false, so an absent option stays distinguishable from one that was
  // given.
  EXPECT_FALSE(result.options.data_dir);
  EXPECT_FALSE(result.options.host);
  EXPECT_FALSE(result.options.port);
  EXPECT_FALSE(result.options.headless);
  EXPECT_FALSE(result.options.frames);
  EXPECT_FALSE(result.options.screenshot);
}

TEST(CommandLine, EveryOptionInBothSpellings) {
  // Runs one argument set twice, once as separate name and value entries and once joined with '=',
  // so both spellings must fill identical options.
  for (const bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "--opt=VALUE" : "--opt VALUE");
    std::vector<std::string> args;
    auto add = [&](const std::string& name, const std::string& value) {
      if (joined) {
        args.push_back(name + "=" + value);
      } else {
        args.push_back(name);
        args.push_back(value);
      }
    };
    // The space inside the value checks that a value is taken whole rather than split.
    add("--data-dir", "/tmp/kv data");
    add("--host", "game.example");
    add("--port", "7667");
    // --headless takes no value, so it is pushed alone in both spellings; the error cases show
    // that --headless=yes is rejected.
    args.push_back("--headless");
    add("--frames", "20");
    add("--screenshot", "out.png");
    add("--script", "walk.txt");

    const auto result = Parse(args);
    // On a wrong action the parser's error is printed and this test stops, since the checks below
    // would be meaningless.
    ASSERT_EQ(result.action, Action::kRun) << result.error;
    EXPECT_EQ(result.options.data_dir, "/tmp/kv data");
    EXPECT_EQ(result.options.host, "game.example");
    EXPECT_EQ(result.options.port, "7667");
    EXPECT_TRUE(result.options.headless);
    // frames is compared to the number 20, so the parser converts it, while port stays the text
    // "7667".
    EXPECT_EQ(result.options.frames, 20);
    EXPECT_EQ(result.options.screenshot, "out.png");
    EXPECT_EQ(result.options.script, "walk.txt");
  }
}

TEST(CommandLine, HelpWinsAndListsEveryOption) {
  // --help wins even after another option and ahead of the unknown --bogus, so help is chosen over
  // an error.
  EXPECT_EQ(Parse({"--headless", "--help", "--bogus"}).action, Action::kShowHelp);
  EXPECT_EQ(Parse({"-h"}).action, Action::kShowHelp);
  const std::string usage = CommandLineUsage("quorvane");
  // Each option appears with its value placeholder, and the two environment variable names must
  // appear too.
  for (const char* name : {"--data-dir DIR", "--host HOST", "--port N", "--headless", "--frames N",
                           "--screenshot FILE.png", "--script FILE", "--window", "--fullscreen", "--help",
                           "--version", "--paths", "QUORVANE_PASSWORD", "XDG_CONFIG_HOME"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(CommandLine, VersionComesFromTheBuildAsTheConnectWindowsLabelDoes) {
  // --version likewise wins over a later unknown option.
  EXPECT_EQ(Parse({"--version", "--bogus"}).action, Action::kShowVersion);
  // For a build with major 1, minor 2 and revision 3, VersionText must be "quorvane 1.2.3" and
  // VersionLabel must start with "v1.2 Build: 3".
  const std::string version = std::to_string(build::kVersionMajor) + "." + std::to_string(build::kVersionMinor);
  EXPECT_EQ(VersionText(), "quorvane " + version + "." + std::to_string(build::kVersionRevision));
  EXPECT_TRUE(VersionLabel().starts_with("v" + version + " Build: " + std::to_string(build::kVersionRevision)));
  // --paths only sets a flag in the options; this line checks nothing about the action.
  EXPECT_TRUE(Parse({"--paths"}).options.paths);
}

TEST(CommandLine, BadInputIsAnErrorNamingTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // An empty joined value counts as missing; port 0 and 65536 fall outside the accepted range, and
  // trailing letters, negatives and numbers too large to hold are all rejected.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"data"}, "data"},
      {{"--"}, "--"},
      {{"--data-dir"}, "--data-dir"},
      {{"--data-dir="}, "--data-dir"},
      {{"--port", "0"}, "--port"},
      {{"--port", "65536"}, "--port"},
      {{"--port", "80x"}, "--port"},
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "99999999999999999999999"}, "--frames"},
      {{"--headless=yes"}, "--headless"},
      {{"--screenshot"}, "--screenshot"},
      {{"--window", "--fullscreen"}, "exclude each other"},
      {{"--fullscreen=no"}, "--fullscreen"},
      {{"--record", "a", "--replay", "b"}, "--replay and --record"},
      {{"--replay", "b", "--login", "x", "--character", "y"}, "--replay and --login"},
      {{"--replay"}, "--replay"},
  };
  for (const auto& c : cases) {
    std::string joined;
    // Joins the arguments into one line for SCOPED_TRACE so that a failure names its case.
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const auto result = Parse(c.args);
    EXPECT_EQ(result.action, Action::kError);
    EXPECT_NE(result.error.find(c.mentions), std::string::npos) << result.error;
  }
}

TEST(CommandLine, WindowAndFullScreenAnswerTheQuestionInAdvance) {
  // full_screen is an optional bool; empty means neither --window nor --fullscreen was given.
  EXPECT_FALSE(Parse({}).options.full_screen.has_value());
  EXPECT_EQ(Parse({"--window"}).options.full_screen, false);
  EXPECT_EQ(Parse({"--fullscreen"}).options.full_screen, true);
  // Repeating the same flag is accepted; only mixing --window with --fullscreen is an error.
  EXPECT_EQ(Parse({"--window", "--window"}).options.full_screen, false);
}

TEST(CommandLine, TraceTakesTheAreasItKnows) {
  const auto parsed = Parse({"--trace", "net"});
  ASSERT_EQ(parsed.action, Action::kRun);
  EXPECT_EQ(parsed.options.trace, "net");
  // Only known area names are accepted; a near miss such as "nett" is an error rather than being
  // ignored.
  EXPECT_EQ(Parse({"--trace=nett"}).action, Action::kError);
}

TEST(CommandLine, ValueMayLookLikeAnOptionWhenGivenSeparately) {
  // A folder called "--x" is still a folder once --data-dir asked for a value.
  const auto result = Parse({"--data-dir", "--x"});
  // A value given as the next separate entry is taken as is, even when it starts with dashes.
  ASSERT_EQ(result.action, Action::kRun);
  EXPECT_EQ(result.options.data_dir, "--x");
}

}  // namespace
}  // namespace qv
