// The world dump: Windows-1252 texts become UTF-8 in the file, only active
// characters are listed, and only the last lines of the console are kept.
#include "core/state_dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/char_list.h"
#include "world/user_state.h"

namespace qv {
namespace {

TEST(StateDump, WritesTheWorldInUtf8WithTheLastConsoleLines) {
  UserState user;
  user.MapNumber = 2;
  user.MapName = "Ba\xF1o";
  user.PosX = 10;
  user.PosY = 11;
  user.Gold = 70;
  CharList chars;
  // Slot 5 is made active and slot 6 only gets a name, so the dump must list exactly one
  // character, and its index must be 5.
  Char& c = chars.At(5);
  c.Active = true;
  // The literal is split in two because "\xF1a" would be read as one hex escape that swallows the
  // "a".
  c.Name = "Pe\xF1" "a";
  c.PosX = 10;
  c.PosY = 11;
  c.Heading = 2;
  chars.At(6).Name = "Inactivo";
  std::vector<ConsoleRecord> console;
  for (std::size_t i = 0; i < kDumpConsoleLines + 5; ++i) console.push_back({"l\xEDnea " + std::to_string(i), 1, 2, 3});

  const auto json = nlohmann::json::parse(StateDumpJson(WorldPicture{user, chars, console, {"frmMain"}}));
  EXPECT_EQ(json["map"], 2);
  // Each Windows-1252 byte above 0x7F comes back as two UTF-8 bytes, so \xF1 must appear as
  // \xC3\xB1.
  EXPECT_EQ(json["map_name"], "Ba\xC3\xB1o");
  EXPECT_EQ(json["player"]["x"], 10);
  EXPECT_EQ(json["player"]["gold"], 70);
  ASSERT_EQ(json["characters"].size(), 1u);
  EXPECT_EQ(json["characters"][0]["name"], "Pe\xC3\xB1" "a");
  EXPECT_EQ(json["characters"][0]["index"], 5);
  EXPECT_EQ(json["characters"][0]["heading"], 2);
  ASSERT_EQ(json["console"].size(), kDumpConsoleLines);
  EXPECT_EQ(json["console"][0]["text"], "l\xC3\xADnea 5");
  EXPECT_EQ(json["console"].back()["colour"], nlohmann::json::array({1, 2, 3}));
  EXPECT_EQ(json["windows"], nlohmann::json::array({"frmMain"}));
}

}  // namespace
}  // namespace qv
