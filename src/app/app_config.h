#pragma once
// Values the game data and the server are tied to: the graphics pack's pass
// phrase, the digest the head file must have, and the server's host and port.
// Defaults come from the build; "\init\Cliente.ini" in the client folder
// (section "CLIENTE": "PassPhrase", "ClassesDigest", "Host", "Port") overrides
// them, and the command line overrides both. A bad value is logged and ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ClientFolder;

inline constexpr std::string_view kAppConfigFile = "\\init\\Cliente.ini";
inline constexpr std::string_view kAppConfigSection = "CLIENTE";

struct AppConfig {
  std::string pack_pass_phrase;
  std::string classes_digest;  // 32 lower-case hexadecimal digits
  std::string host;
  std::uint16_t port = 0;
};

// What the command line gave (--host, --port), as typed.
struct AppConfigOverrides {
  std::optional<std::string> host;
  std::optional<std::string> port;
};

// The build's values.
AppConfig DefaultAppConfig();

AppConfig LoadAppConfig(const ClientFolder& folder, const AppConfigOverrides& overrides = {});

// A port number 1..65535 in decimal (spaces around it allowed), else empty.
std::optional<std::uint16_t> ParsePort(std::string_view text);

}  // namespace qv
