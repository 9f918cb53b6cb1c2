#pragma once
// The operating-system name the start-up uses to choose the colour depth. The
// names are those of the Windows versions the game was made for; on a system
// that is not Windows the query fails and the name says so.
#include <optional>
#include <string>

namespace qv {

enum class OsPlatform { kWin32s, kWindows9x, kWindowsNt };

struct OsVersionInfo {
  OsPlatform platform = OsPlatform::kWindowsNt;
  int major = 0;
  int minor = 0;
};

inline constexpr const char* kUnknownWindows = "Windows desconocido.";

// The name for a version, or kUnknownWindows when the query failed (empty).
std::string DetectWindowsVersion(const std::optional<OsVersionInfo>& info);

// The running system's version: always empty here, as the client does not run
// on Windows.
std::optional<OsVersionInfo> QueryOsVersion();

// Bits per pixel for the display mode: 16 for "W 7" and "W XP", else 32.
int DisplayColourDepthFor(const std::string& windows_name);

}  // namespace qv
