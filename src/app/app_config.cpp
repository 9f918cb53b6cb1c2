/*
 * Builds the client's AppConfig in three layers: the build defaults, then keys from the INI file's
 * section, then the command-line overrides, so a later source wins over an earlier one. Every
 * value read is trimmed and checked; a host, port or digest that fails is logged and the value
 * from the earlier layer is kept. ParsePort is public, so other callers get the same rules as this
 * file's loading.
 */
#include "app/app_config.h"

#include <cctype>
#include <charconv>

#include "build_config.h"
#include "base/ini_file.h"
#include "base/support_log.h"
#include "base/client_folder.h"

namespace qv {
namespace {

// Bytes are cast to unsigned char because isspace on a negative char, such as a Windows-1252 byte
// above 127, is undefined.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// 32 hexadecimal digits, returned in lower case.
std::optional<std::string> ParseDigest(std::string_view text) {
  text = TrimSpaces(text);
  // Length is checked first: 31 or 33 digits are refused even if all are hexadecimal.
  if (text.size() != 32) return std::nullopt;
  std::string digest;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Lower-casing makes "ABC..." and "abc..." yield the same stored digest.
    digest.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return digest;
}

void ApplyHost(AppConfig& config, std::string_view value, std::string_view source) {
  const std::string_view host = TrimSpaces(value);
  if (!host.empty()) {
    config.host = std::string(host);
  } else {
    LogError("Host no v\xE1lido en " + std::string(source) + ": \"" + std::string(value) + "\"");
  }
}

void ApplyPort(AppConfig& config, std::string_view value, std::string_view source) {
  if (const auto port = ParsePort(value)) {
    config.port = *port;
  } else {
    LogError("Puerto no v\xE1lido en " + std::string(source) + ": \"" + std::string(value) + "\"");
  }
}

}  // namespace

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  text = TrimSpaces(text);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end pointer must reach the end of the text, so "80x" is refused; 0 and values over 65535
  // are refused too, e.g. " 7666 " gives 7666 but "65536" gives nothing.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

AppConfig DefaultAppConfig() {
  AppConfig config;
  config.pack_pass_phrase = build::kPackPassPhrase;
  config.classes_digest = build::kClassesDigest;
  config.host = build::kDefaultHost;
  config.port = static_cast<std::uint16_t>(build::kDefaultPort);
  return config;
}

AppConfig LoadAppConfig(const ClientFolder& folder, const AppConfigOverrides& overrides) {
  AppConfig config = DefaultAppConfig();
  const std::filesystem::path file = folder.Resolve(kAppConfigFile);
  // Each call reads its key afresh from the same file and section.
  auto ini = [&](std::string_view key) { return ReadIniValue(file, kAppConfigSection, key); };
  const std::string ini_source = "Cliente.ini";

  // An empty value is the same as a missing key: the default stays.
  if (const std::string phrase = ini("PassPhrase"); !phrase.empty()) config.pack_pass_phrase = phrase;
  // A malformed digest is logged and the build's digest stays.
  if (const std::string digest = ini("ClassesDigest"); !digest.empty()) {
    if (const auto parsed = ParseDigest(digest)) {
      config.classes_digest = *parsed;
    } else {
      LogError("ClassesDigest no v\xE1lido en " + ini_source + ": \"" + digest + "\"");
    }
  }
  if (const std::string host = ini("Host"); !host.empty()) ApplyHost(config, host, ini_source);
  if (const std::string port = ini("Port"); !port.empty()) ApplyPort(config, port, ini_source);

  // Overrides run last, so they replace INI values; unlike INI keys, an empty --host is not
  // skipped but logged as invalid.
  if (overrides.host) ApplyHost(config, *overrides.host, "--host");
  if (overrides.port) ApplyPort(config, *overrides.port, "--port");
  return config;
}

}  // namespace qv
