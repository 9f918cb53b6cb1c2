// The world dump: Windows-1252 texts become UTF-8 in the file, only active
// characters are listed, and only the last lines of the console are kept.
#include "app/state_dump.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/window_records.h"
#include "ui/ui_test_driver.h"
#include "ui/window_manager.h"
#include "world/char_list.h"
#include "world/user_state.h"
#include "world/world_events.h"

namespace qv {
namespace {

TEST(StateDump, WritesTheWorldInUtf8WithTheLastConsoleLines) {
  UserState user;
  user.MapNumber = 2;
  // \xF1 is a single Windows-1252 byte, and the dump must write it as the two UTF-8 bytes \xC3\xB1
  // checked below.
  user.MapName = "Ba\xF1o";
  user.PosX = 10;
  user.PosY = 11;
  user.Gold = 70;
  CharList chars;
  Char& c = chars.At(5);
  c.Active = true;
  // The literal is split because a hex escape swallows every following hex digit, so "Pe\xF1a"
  // would be read as the single escape \xF1a.
  c.Name = "Pe\xF1" "a";
  c.PosX = 10;
  c.PosY = 11;
  c.Heading = 2;
  // Index 6 has a name but is not active, which is why exactly one character is expected.
  chars.At(6).Name = "Inactivo";
  std::vector<ConsoleRecord> console;
  // There are five more records than the dump keeps, so the first one kept is number 5. Every
  // record carries the colour 1, 2, 3.
  for (std::size_t i = 0; i < kDumpConsoleLines + 5; ++i) console.push_back({"l\xEDnea " + std::to_string(i), 1, 2, 3});

  ControlRecord list{"lstPjs", "list", true, true, "Pe\xF1" "a", {"Pe\xF1" "a", "Ana"}, 0, {}};
  ControlRecord grid{"picInv", "item_grid", true, true, "", {}, -1, {{2, 7, "Espada", 3, 11, true}}};
  // The third field is what the dump writes as "visible". A label with no rows gets no "rows" key
  // at all.
  ControlRecord label{"lblVida(0)", "label", false, true, "10/20", {}, -1, {}};
  // Parsing the output lets fields be compared by key instead of by exact text.
  const auto json = nlohmann::json::parse(
      StateDumpJson(WorldPicture{user, chars, console, {WindowRecord{"frmMain", true, {list, grid, label}}}}));
  EXPECT_EQ(json["map"], 2);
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
  ASSERT_EQ(json["windows"].size(), 1u);
  const auto& window = json["windows"][0];
  EXPECT_EQ(window["name"], "frmMain");
  ASSERT_EQ(window["controls"].size(), 3u);
  EXPECT_EQ(window["controls"][0]["rows"], nlohmann::json::array({"Pe\xC3\xB1" "a", "Ana"}));
  EXPECT_EQ(window["controls"][0]["selected"], 0);
  // The slot's fields come out as slot, object, name, amount, graphic and equipped, in that order.
  EXPECT_EQ(window["controls"][1]["slots"][0],
            (nlohmann::json{{"slot", 2}, {"object", 7}, {"name", "Espada"}, {"amount", 3}, {"graphic", 11},
                            {"equipped", true}}));
  EXPECT_EQ(window["controls"][2]["visible"], false);
  EXPECT_FALSE(window["controls"][2].contains("rows"));
}

// The message box's buttons are Windows-1252 like every other control, so
// the dump turns "S\xED" into UTF-8 once, not twice.
TEST(StateDump, AMessageBoxsButtonsAreEncodedOnce) {
  NullSoundSink sound;
  ui::NullPictureSource pictures;
  ui::WindowManager windows(sound, pictures);
  ui::UiTestDriver driver(windows);
  windows.AskYesNo("\xBF" "Seguro?", "", [](bool) {});
  // One frame is run before the windows are described.
  driver.Frame();
  UserState user;
  CharList chars;
  const auto json = nlohmann::json::parse(StateDumpJson(WorldPicture{user, chars, {}, sdl::DescribeWindows(windows)}));
  ASSERT_EQ(json["windows"].size(), 1u);
  std::map<std::string, std::string> texts;
  // The box's controls are collected by name: Yes, No and Prompt.
  for (const auto& control : json["windows"][0]["controls"]) texts[control["name"]] = control["text"];
  // One conversion gives two bytes for the high character. Converting the UTF-8 result a second
  // time would give four.
  EXPECT_EQ(texts["Yes"], "S\xC3\xAD");
  EXPECT_EQ(texts["No"], "No");
  EXPECT_EQ(texts["Prompt"], "\xC2\xBF" "Seguro?");
}

}  // namespace
}  // namespace qv
