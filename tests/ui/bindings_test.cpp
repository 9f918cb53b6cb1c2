// Key bindings: names, binding rules, the bindings file and the binding
// window's model.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/temp_dir.h"
#include "base/client_folder.h"
#include "ui/key_bindings.h"

namespace qv {
namespace {

// A throwaway client folder with an init subfolder made up front, so the test's raw write and the
// bindings' own save share one file: Write puts bytes at init/BindKeys.bin directly, and Read
// fetches the same file through ClientFolder's backslash path.
class Folder {
 public:
  Folder() { std::filesystem::create_directories(dir_.path() / "init"); }
  ClientFolder folder() const { return ClientFolder(dir_.path()); }
  void Write(const std::vector<std::uint8_t>& bytes) const { dir_.Write("init/BindKeys.bin", bytes); }
  std::optional<std::vector<std::uint8_t>> Read() const { return folder().ReadFile("\\init\\BindKeys.bin"); }

 private:
  test::TempDir dir_;
};

TEST(KeyBindings, ReadableNames) {
  const struct {
    int key;
    const char* name;
  } cases[] = {
      {65, "A"}, {90, "Z"}, {96, "0 (teclado num\xE9rico)"}, {105, "9 (teclado num\xE9rico)"},
      {106, "* (teclado numerico)"}, {108, "Enter (teclado num\xE9rico)"}, {111, "/ (teclado numerico)"},
      {112, "F1"}, {127, "F16"}, {13, "Enter"}, {20, "Blq Mayus"}, {32, "Barra Espaciadora"}, {35, "Fin"},
      {46, "Suprimir"}, {145, "Blq Despl"}, {8, "Borrar"},
      {48, ""}, {57, ""}, {0, ""}, {9, ""}, {128, ""}, {-1, ""}, {186, ""},
  };
  // The code is streamed with each failure so the failing key is named.
  for (const auto& c : cases) EXPECT_EQ(clsCustomKeys::ReadableName(c.key), c.name) << c.key;
}

// The defaults may hold one key twice (SpareF5 and DuelRequest both 116); actions run 1 to 29, so
// asking for 0 or 30 gives 0.
TEST(KeyBindings, DefaultsAndBindingRules) {
  clsCustomKeys keys;
  EXPECT_EQ(keys.BindedKey(BoundAction::WalkNorth), 38);
  EXPECT_EQ(keys.BindedKey(BoundAction::SpareF5), 116);
  EXPECT_EQ(keys.BindedKey(BoundAction::DuelRequest), 116);
  EXPECT_EQ(keys.BindedKey(0), 0);
  EXPECT_EQ(keys.BindedKey(30), 0);

  // A binding is refused for a key without a readable name, for a key another action already
  // holds, and for an action past 29; only the refused cases leave the old key.
  EXPECT_FALSE(keys.SetBindedKey(5, 49));   // a digit has no name
  EXPECT_FALSE(keys.SetBindedKey(5, 'A'));  // A picks up
  EXPECT_FALSE(keys.SetBindedKey(30, 'K'));
  EXPECT_TRUE(keys.SetBindedKey(5, 'K'));
  EXPECT_EQ(keys.BindedKey(BoundAction::MusicOnOff), 'K');
  EXPECT_TRUE(keys.KeyAssigned('K'));
  EXPECT_FALSE(keys.KeyAssigned('M'));
}

// The file keeps two bytes per action, so 29 actions give 58 bytes; action 1 sits at bytes 0 and 1
// ('W', 0), and action 20 at (20 - 1) * 2 = 38.
TEST(KeyBindings, FileRoundTrip) {
  Folder f;
  clsCustomKeys keys;
  ASSERT_TRUE(keys.SetBindedKey(1, 'W'));
  ASSERT_TRUE(keys.SetBindedKey(20, 108));
  ASSERT_TRUE(keys.SaveCustomKeys(f.folder()));
  const auto bytes = f.Read();
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->size(), 58u);
  EXPECT_EQ((*bytes)[0], 'W');
  EXPECT_EQ((*bytes)[1], 0);
  EXPECT_EQ((*bytes)[38], 108);

  clsCustomKeys loaded;
  loaded.StartUp(f.folder());
  EXPECT_EQ(loaded.Keys(), keys.Keys());
}

// Each unusable file, whether missing, all zeros, a byte short or with one nameless key, makes
// StartUp fall back to the defaults and write them out. The 'K' bound before StartUp shows the
// keys in memory are replaced, not kept.
TEST(KeyBindings, UnusableFilesGiveTheDefaultsAndAreRewritten) {
  clsCustomKeys defaults;
  std::vector<std::uint8_t> one_bad = defaults.Encode();
  // Action 7's entry starts at byte (7 - 1) * 2 = 12.
  one_bad[2 * 6] = 49;  // action 7 on the digit 1
  std::vector<std::uint8_t> shorter = defaults.Encode();
  shorter.pop_back();
  const struct {
    const char* name;
    std::optional<std::vector<std::uint8_t>> file;
  } cases[] = {
      {"missing", std::nullopt},
      {"zeros", std::vector<std::uint8_t>(58, 0)},
      {"short", shorter},
      {"one unnamed key", one_bad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f;
    if (c.file) f.Write(*c.file);
    clsCustomKeys keys;
    keys.SetBindedKey(5, 'K');
    keys.StartUp(f.folder());
    EXPECT_EQ(keys.Keys(), clsCustomKeys::kDefaultKeys);
    EXPECT_EQ(f.Read(), defaults.Encode());
  }
}

// Box numbers are action numbers, and a key pressed in a box binds at once. A digit, or a hidden
// box, is ignored without change.
TEST(KeyBindingsWindow, KeysPressedInTheBoxes) {
  clsCustomKeys keys;
  CustomKeysEditor editor(keys);
  EXPECT_EQ(editor.BoxText(1), "Arriba");
  EXPECT_EQ(editor.BoxText(14), "* (teclado numerico)");

  EXPECT_EQ(editor.KeyInBox(5, '1'), CustomKeysEditor::KeyResult::Ignored);  // digit row
  EXPECT_EQ(editor.KeyInBox(15, 'K'), CustomKeysEditor::KeyResult::Ignored);  // its box is hidden
  EXPECT_EQ(keys.BindedKey(15), vk::kEnd);
  EXPECT_EQ(editor.BoxText(5), "M");
  // Pressing the box's own key binds again rather than counting as taken.
  EXPECT_EQ(editor.KeyInBox(5, 'M'), CustomKeysEditor::KeyResult::Bound);  // its own key: no beep
  EXPECT_EQ(keys.BindedKey(5), 'M');

  // F5 is held by actions 23 and 29.
  EXPECT_EQ(editor.KeyInBox(22, vk::kF5), CustomKeysEditor::KeyResult::Refused);
  // A refused key empties the box but keeps the old binding, and the window may not close while a
  // box is empty.
  EXPECT_EQ(editor.BoxText(22), "");
  EXPECT_EQ(keys.BindedKey(22), 123);
  EXPECT_FALSE(editor.CanClose());

  EXPECT_EQ(editor.KeyInBox(22, 'K'), CustomKeysEditor::KeyResult::Bound);
  EXPECT_EQ(editor.BoxText(22), "K");
  EXPECT_EQ(keys.BindedKey(22), 'K');  // in force at once
  EXPECT_TRUE(editor.CanClose());

  // Restoring the defaults brings back the shared F5 of actions 23 and 29 and lets the window
  // close.
  editor.RestoreDefaults();
  EXPECT_EQ(keys.Keys(), clsCustomKeys::kDefaultKeys);
  EXPECT_EQ(editor.BoxText(23), "F5");
  EXPECT_EQ(editor.BoxText(29), "F5");
  EXPECT_TRUE(editor.CanClose());
}

}  // namespace
}  // namespace qv
