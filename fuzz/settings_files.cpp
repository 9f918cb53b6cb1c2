// The settings readers take whatever bytes are on disk: the binary records and
// tables, and the INI files (lookup and in-place update).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/ini_file.h"
#include "base/settings_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  qv::DecodeGameSettings(bytes);
  qv::DecodeDisplaySwitches(bytes);
  qv::DecodeOptionsRecord(bytes);
  qv::DecodeSpellTexts(bytes);
  qv::DecodeObjectNames(bytes);
  qv::DecodeNpcTexts(bytes);

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qv::IniLookup(text, "ACCOUNT", "NAME");
  const std::string updated = qv::IniUpdate(text, "CONFIG", "NOTWALK", "1");
  if (qv::IniLookup(updated, "CONFIG", "NOTWALK") != "1") __builtin_trap();
  return 0;
}
