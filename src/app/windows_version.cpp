/*
 * Maps an operating-system version to the Windows name the start-up uses, and maps that name to a
 * display colour depth.
 */
#include "app/windows_version.h"

namespace qv {

std::string DetectWindowsVersion(const std::optional<OsVersionInfo>& info) {
  // An empty optional, meaning the query failed, gives kUnknownWindows.
  if (!info) return kUnknownWindows;
  const int major = info->major;
  const int minor = info->minor;
  switch (info->platform) {
    case OsPlatform::kWin32s:
      return "Win32s on W 3.1";
    case OsPlatform::kWindows9x:
      // The 9x family is told apart by the minor number alone: 0, 90, or anything else, which
      // counts as "w98".
      if (minor == 0) return "W95";
      if (minor == 90) return "w90";
      return "w98";
    case OsPlatform::kWindowsNt:
      // NT falls through to the major and minor checks below.
      break;
  }
  if (major == 3) return "W NT 3.5";
  if (major == 4) return "W NT 4.0";
  if (major == 5) {
    if (minor == 0) return "W 2000";
    if (minor == 1) return "W XP";
    if (minor == 2) return "W Server 2003";
  }
  if (major == 6) {
    if (minor == 0) return "W Vista";
    if (minor == 1) return "W 7";
    if (minor == 2) return "W 8";
    if (minor == 3) return "W 8.1";
  }
  // Any NT version not listed above, for example major 10 minor 0 or 6.4, gets the generic "W NT".
  return "W NT";
}

// Always empty, so DetectWindowsVersion(QueryOsVersion()) yields kUnknownWindows.
std::optional<OsVersionInfo> QueryOsVersion() { return std::nullopt; }

int DisplayColourDepthFor(const std::string& windows_name) {
  // An exact string match: kUnknownWindows or "W NT" give 32.
  return (windows_name == "W 7" || windows_name == "W XP") ? 16 : 32;
}

}  // namespace qv
