/*
 * Small start-up helpers: the version label built from the build numbers, the choice of surface
 * cache, a file's MD5 digest, and the tip switch turned into decimal text and read back.
 */
#include "app/mod_general.h"

#include <md5.h>

#include <charconv>

#include "build_config.h"
#include "base/settings_files.h"

namespace qv {

std::string VersionLabel() {
  return "v" + std::to_string(build::kVersionMajor) + "." + std::to_string(build::kVersionMinor) +
         " Build: " + std::to_string(build::kVersionRevision);
}

SurfaceCacheKind SurfaceCacheKindFor(const OptionsRecord& options) {
  return options.dynamic_surface_cache ? SurfaceCacheKind::kDynamic : SurfaceCacheKind::kStatic;
}

std::optional<std::string> FileMd5Hex(const std::filesystem::path& file) {
  char digest[MD5_DIGEST_STRING_LENGTH];
  // MD5File fills the fixed-size digest buffer and returns null when the file cannot be read.
  if (MD5File(file.c_str(), digest) == nullptr) return std::nullopt;
  return std::string(digest);
}

std::string TipSwitchText(std::uint8_t tip_switch) { return std::to_string(tip_switch); }

std::uint8_t TipSwitchFromText(std::string_view text, std::uint8_t previous) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parse errors, empty text, trailing characters and values over 255 all give back previous:
  // "300", "12a" and "" each leave the byte as it was.
  if (ec != std::errc() || end != text.data() + text.size() || value > 255) return previous;
  return static_cast<std::uint8_t>(value);
}

}  // namespace qv
