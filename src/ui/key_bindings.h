#pragma once
// The player's key bindings: 29 game actions, each on one Windows
// virtual-key code, kept in "\init\BindKeys.bin" (29 little-endian 16-bit
// codes, action 1 first, nothing else). Only keys with a readable Spanish
// name can be bound, and no key may serve two actions, so the main window
// never has to decide between two actions on one key. The table's defaults
// are the exception: F5 sits on both the spare action and the duel request.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ClientFolder;

enum class BoundAction : int {
  WalkNorth = 1,
  WalkSouth = 2,
  WalkWest = 3,
  WalkEast = 4,
  MusicOnOff = 5,
  SoundOnOff = 6,
  EffectsOnOff = 7,
  KeyEightRequest = 8,
  NamesOnOff = 9,
  PickUp = 10,
  Equip = 11,
  Tame = 12,
  Steal = 13,
  SafetyToggle = 14,
  SecondSafetyToggle = 15,
  Hide = 16,
  Drop = 17,
  Use = 18,
  Strike = 19,
  Talk = 20,
  ClanTalk = 21,
  Screenshot = 22,
  SpareF5 = 23,
  Meditate = 24,
  PartyPanel = 25,
  WorkMacro = 26,
  Quit = 27,
  CombatStance = 28,
  DuelRequest = 29,
};

// Virtual-key codes the input code names.
namespace vk {
inline constexpr int kBackspace = 8, kEnter = 13, kShift = 16, kControl = 17, kAlt = 18, kEscape = 27;
inline constexpr int kEnd = 35, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
inline constexpr int kDigit0 = 48, kDigit9 = 57;
inline constexpr int kNumpadMultiply = 106;
inline constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF5 = 116, kF9 = 120, kF10 = 121;
}  // namespace vk

class clsCustomKeys {
 public:
  static constexpr int kCount = 29;
  static constexpr std::size_t kFileSize = 2 * kCount;
  static constexpr std::string_view kFilePath = "\\init\\BindKeys.bin";
  static constexpr std::array<std::int16_t, kCount> kDefaultKeys = {
      38, 40, 37, 39, 77, 83, 70, 76, 78, 65, 69, 68, 82, 106, 35,
      79, 84, 85, 17, 13, 46, 123, 116, 117, 118, 119, 115, 67, 116};

  clsCustomKeys() { LoadDefaults(); }

  static int Count() { return kCount; }

  // The key of action `index`; 0 outside 1..29.
  std::int16_t BindedKey(int index) const;
  std::int16_t BindedKey(BoundAction action) const { return BindedKey(static_cast<int>(action)); }
  // Binds only a named key that no action holds yet, for an index 1..29;
  // returns whether the table changed.
  bool SetBindedKey(int index, int new_key);
  // Whether any action (the asked one included) is on this key.
  bool KeyAssigned(int key) const;
  // The key's Spanish name (Windows-1252); empty for a key that cannot be
  // bound.
  static std::string ReadableName(int key);

  void LoadDefaults() { keys_ = kDefaultKeys; }
  const std::array<std::int16_t, kCount>& Keys() const { return keys_; }

  // The file's 58 bytes for the current table.
  std::vector<std::uint8_t> Encode() const;
  // The table a file holds; nothing when it is short or an entry in it has no
  // name (a zero included). Bytes past the 29 entries are not read.
  static std::optional<std::array<std::int16_t, kCount>> Decode(std::span<const std::uint8_t> bytes);

  // Reads the file; false (and the defaults in force) for a missing, short or
  // bad file.
  bool LoadCustomKeys(const ClientFolder& folder);
  bool SaveCustomKeys(const ClientFolder& folder) const;
  // First use of the store: the file's table, or the defaults written back
  // at once when the file cannot be used.
  void StartUp(const ClientFolder& folder);

 private:
  std::array<std::int16_t, kCount> keys_{};
};

// The model of the key-binding window: one box per action showing its key's
// name. A key pressed in a box binds it unless another action holds it.
class CustomKeysEditor {
 public:
  static constexpr std::string_view kCaption = "Configurar Teclas Quorvane KV";
  static constexpr std::string_view kInvalidKeysTitle = "Corvalis Online";
  static constexpr std::string_view kInvalidKeysText = "Hay una o m\xE1s teclas no v\xE1lidas, por favor verifique.";
  // Action 15's box is hidden, so that binding cannot be changed here.
  static constexpr int kHiddenBox = 15;

  enum class KeyResult {
    Ignored,  // no name: the box keeps its text
    Bound,    // the box shows the key and the action has it
    Refused,  // another action has it: box emptied, beep
  };

  explicit CustomKeysEditor(clsCustomKeys& keys) : keys_(keys) { Refill(); }

  // Box i (1..29) text, Windows-1252; empty outside the range.
  const std::string& BoxText(int i) const;
  KeyResult KeyInBox(int i, int key);
  // The defaults back in the table and the boxes.
  void RestoreDefaults();
  // True when every box names a key and the window may close.
  bool CanClose() const;
  void Refill();

 private:
  clsCustomKeys& keys_;
  std::array<std::string, clsCustomKeys::kCount> boxes_;
};

}  // namespace qv
