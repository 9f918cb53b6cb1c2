// The options of the headless login and the world dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace qv {
namespace {

CommandLineResult Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(HeadlessLoginOptions, LoginNeedsACharacterAndTheReverse) {
  // A full headless login: account, character, dump file and run time, with the seconds parsed to
  // the number 5.
  const auto ok = Parse({"--login", "cuenta", "--character", "Ana", "--dump", "w.json", "--seconds", "5"});
  ASSERT_EQ(ok.action, CommandLineResult::Action::kRun) << ok.error;
  EXPECT_EQ(ok.options.login, "cuenta");
  EXPECT_EQ(ok.options.character, "Ana");
  EXPECT_EQ(ok.options.dump, "w.json");
  EXPECT_EQ(ok.options.seconds, 5);

  // --login and --character must come together; an empty login counts as missing, and --seconds
  // rejects negatives and unit suffixes.
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  } bad[] = {
      {{"--login", "cuenta"}, "--character"},
      {{"--character", "Ana"}, "--login"},
      {{"--login", "", "--character", "Ana"}, "--login"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "5s"}, "--seconds"},
      {{"--dump"}, "--dump"},
  };
  for (const auto& c : bad) {
    const auto r = Parse(c.args);
    EXPECT_EQ(r.action, CommandLineResult::Action::kError) << c.args[0];
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST(HeadlessLoginOptions, ThePasswordIsNotAnOption) {
  // No --password option exists; the usage text instead names the environment variable held in
  // kPasswordVariable.
  EXPECT_EQ(Parse({"--password", "x"}).action, CommandLineResult::Action::kError);
  EXPECT_NE(CommandLineUsage("quorvane").find(kPasswordVariable), std::string::npos);
}

}  // namespace
}  // namespace qv
