/*
 * Stores a 29-action key table indexed from action 1, checks every key against the name table
 * before storing it, and converts the table to and from the 58-byte file. StartUp loads the file
 * over the defaults; when that fails, it writes the defaults back. CustomKeysEditor shares the
 * table by reference, and each accepted key updates both its box and the table.
 */
#include "ui/key_bindings.h"

#include "base/support_log.h"
#include "base/client_folder.h"

namespace qv {

std::int16_t clsCustomKeys::BindedKey(int index) const {
  // Actions are numbered from 1, so index 1 reads keys_[0]. An out-of-range index returns 0, which
  // has no name.
  if (index < 1 || index > kCount) return 0;
  return keys_[static_cast<std::size_t>(index - 1)];
}

bool clsCustomKeys::SetBindedKey(int index, int new_key) {
  if (index < 1 || index > kCount) return false;
  // KeyAssigned also matches the action's own key, so rebinding an action to the key it already
  // has returns false and leaves the table unchanged.
  if (ReadableName(new_key).empty() || KeyAssigned(new_key)) return false;
  keys_[static_cast<std::size_t>(index - 1)] = static_cast<std::int16_t>(new_key);
  return true;
}

bool clsCustomKeys::KeyAssigned(int key) const {
  for (std::int16_t k : keys_)
    if (k == key) return true;
  return false;
}

std::string clsCustomKeys::ReadableName(int key) {
  // These are Windows virtual-key ranges. Letters 65..90 are named by their own character (70
  // gives "F"), 96..105 are numpad digits (99 gives "3" plus the suffix), and 112..127 are
  // function keys (116 gives "F5").
  if (key >= 65 && key <= 90) return std::string(1, static_cast<char>(key));
  if (key >= 96 && key <= 105) return std::to_string(key - 96) + " (teclado num\xE9rico)";
  if (key >= 112 && key <= 127) return "F" + std::to_string(key - 111);
  switch (key) {
    case 106: return "* (teclado numerico)";
    case 107: return "+ (teclado numerico)";
    case 108: return "Enter (teclado num\xE9rico)";
    case 109: return "- (teclado numerico)";
    case 110: return ". (teclado numerico)";
    case 111: return "/ (teclado numerico)";
    case 16: return "Shift";
    case 17: return "Control";
    case 18: return "Alt";
    case 19: return "Pausa";
    case 20: return "Blq Mayus";
    case 27: return "Esc";
    case 33: return "Ret Pag";
    case 34: return "Av Pag";
    case 35: return "Fin";
    case 36: return "Inicio";
    case 37: return "Izquierda";
    case 38: return "Arriba";
    case 39: return "Derecha";
    case 40: return "Abajo";
    case 45: return "Insertar";
    case 144: return "Blq Num";
    case 145: return "Blq Despl";
    case 32: return "Barra Espaciadora";
    case 8: return "Borrar";
    case 13: return "Enter";
    case 46: return "Suprimir";
    // Digits 48..57 and every unlisted code get no name, so they can never be bound.
    default: return {};
  }
}

std::vector<std::uint8_t> clsCustomKeys::Encode() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kFileSize);
  for (std::int16_t k : keys_) {
    const auto u = static_cast<std::uint16_t>(k);
    // The low byte is written first. WalkNorth's default 38 becomes 38, 0, and -1 becomes 0xFF,
    // 0xFF through the unsigned cast.
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

std::optional<std::array<std::int16_t, clsCustomKeys::kCount>> clsCustomKeys::Decode(
    std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFileSize) return std::nullopt;
  std::array<std::int16_t, kCount> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto value = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    keys[i] = static_cast<std::int16_t>(value);
    // The first entry without a name rejects the whole file, so a table is never half loaded.
    // Repeated codes are not checked.
    if (ReadableName(keys[i]).empty()) return std::nullopt;
  }
  return keys;
}

bool clsCustomKeys::LoadCustomKeys(const ClientFolder& folder) {
  // The defaults are loaded first, so every failure below still leaves a full table.
  LoadDefaults();
  const auto bytes = folder.ReadFile(kFilePath);
  if (!bytes) return false;
  const auto keys = Decode(*bytes);
  if (!keys) {
    LogError("BindKeys.bin: a short file or a key without a name; using the default keys");
    return false;
  }
  keys_ = *keys;
  return true;
}

bool clsCustomKeys::SaveCustomKeys(const ClientFolder& folder) const {
  if (folder.WriteFile(kFilePath, Encode())) return true;
  LogError("BindKeys.bin: the key bindings could not be written");
  return false;
}

void clsCustomKeys::StartUp(const ClientFolder& folder) {
  if (LoadCustomKeys(folder)) return;
  LoadDefaults();
  // This runs only after a failed load. A failed write is logged, and the defaults stay in use.
  SaveCustomKeys(folder);
}

const std::string& CustomKeysEditor::BoxText(int i) const {
  // A lasting empty string lets an out-of-range index return a valid reference.
  static const std::string kNone;
  if (i < 1 || i > clsCustomKeys::kCount) return kNone;
  return boxes_[static_cast<std::size_t>(i - 1)];
}

CustomKeysEditor::KeyResult CustomKeysEditor::KeyInBox(int i, int key) {
  if (i < 1 || i > clsCustomKeys::kCount || i == kHiddenBox) return KeyResult::Ignored;
  std::string name = clsCustomKeys::ReadableName(key);
  if (name.empty()) return KeyResult::Ignored;
  auto& box = boxes_[static_cast<std::size_t>(i - 1)];
  // If any other action holds the key, the box is emptied and CanClose blocks. For example,
  // pressing 77 (music's default) in the sound box empties it.
  for (int a = 1; a <= clsCustomKeys::kCount; ++a) {
    if (a != i && keys_.BindedKey(a) == key) {
      box.clear();
      return KeyResult::Refused;
    }
  }
  box = std::move(name);
  keys_.SetBindedKey(i, key);  // no change when the action already has it
  return KeyResult::Bound;
}

void CustomKeysEditor::RestoreDefaults() {
  keys_.LoadDefaults();
  Refill();
}

bool CustomKeysEditor::CanClose() const {
  for (const auto& box : boxes_)
    if (box.empty()) return false;
  return true;
}

void CustomKeysEditor::Refill() {
  // An unnamed code in the table leaves its box empty.
  for (int a = 1; a <= clsCustomKeys::kCount; ++a)
    boxes_[static_cast<std::size_t>(a - 1)] = clsCustomKeys::ReadableName(keys_.BindedKey(a));
}

}  // namespace qv
