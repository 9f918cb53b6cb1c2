/*
 * Reads and writes single keys of the two INI files through ReadIniValue and WriteIniValue. The
 * remembered password lives in a SecretStore entry keyed by the account name. Saving keeps the
 * file and the store in step: it erases the entry of a name that is being replaced before writing
 * the new name.
 */
#include "platform/remembered_account.h"

#include <charconv>
#include <string>

#include "base/ini_file.h"
#include "base/client_folder.h"
#include "platform/secret_store.h"

namespace qv {
namespace {

constexpr std::string_view kConfigSection = "CONFIG";
constexpr std::string_view kAccountSection = "ACCOUNT";

// Only spaces are trimmed. Examples: " 42 " gives 42. "42x" fails the end check. "300" is over
// 255, and "-1" or a value too large for unsigned fails from_chars; all of these, and "", give
// nullopt.
std::optional<std::uint8_t> ParseState(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::optional<int> ParseVolume(std::string_view text) {
  const std::optional<std::uint8_t> value = ParseState(text);
  // Example: "100" gives 100, "101" gives nullopt.
  if (!value || *value > 100) return std::nullopt;
  return *value;
}

}  // namespace

ConfigMQ ReadConfigMQ(const ClientFolder& folder) {
  ConfigMQ config;
  const auto read = [&](std::string_view key) { return ReadIniValue(folder, kConfigMQFile, kConfigSection, key); };
  config.walk_while_typing_off = read("NOTWALK") == "1";
  config.right_click_profiles = read("CLICDERECHO") == "1";
  // Unlike the two switches above, alpha blending is on unless the key says exactly "0".
  config.alpha_blending = read("ALPHA") != "0";
  config.music_volume = ParseVolume(read("VOLMUSICA"));
  config.sound_volume = ParseVolume(read("VOLEFECTOS"));
  return config;
}

void WriteConfigMQ(const ClientFolder& folder, const ConfigMQ& config) {
  const auto write = [&](std::string_view key, std::string_view value) {
    WriteIniValue(folder, kConfigMQFile, kConfigSection, key, value);
  };
  write("NOTWALK", config.walk_while_typing_off ? "1" : "0");
  write("CLICDERECHO", config.right_click_profiles ? "1" : "0");
  write("ALPHA", config.alpha_blending ? "1" : "0");
  // An empty volume is skipped, so any value already in the file stays.
  if (config.music_volume) write("VOLMUSICA", std::to_string(*config.music_volume));
  if (config.sound_volume) write("VOLEFECTOS", std::to_string(*config.sound_volume));
}

void WriteWalkWhileTypingOff(const ClientFolder& folder, bool on) {
  WriteIniValue(folder, kConfigMQFile, kConfigSection, "NOTWALK", on ? "1" : "0");
}

void WriteRightClickProfiles(const ClientFolder& folder, bool on) {
  WriteIniValue(folder, kConfigMQFile, kConfigSection, "CLICDERECHO", on ? "1" : "0");
}

RememberedAccount LoadRememberedAccount(const ClientFolder& folder, SecretStore& secrets,
                                        std::uint8_t previous_state) {
  RememberedAccount account;
  account.name = ReadIniValue(folder, kRememberedAccountFile, kAccountSection, "NAME");
  // A STATE that does not parse, including a missing one, falls back to previous_state.
  account.state =
      ParseState(ReadIniValue(folder, kRememberedAccountFile, kAccountSection, "STATE")).value_or(previous_state);
  // A "PASSWD" left in the file by an older client is not used; the next save
  // blanks it.
  if (account.Remembered() && !account.name.empty()) account.password = secrets.Load(account.name).value_or("");
  return account;
}

void SaveRememberedAccount(const ClientFolder& folder, SecretStore& secrets, std::string_view name,
                           std::string_view password, bool remember) {
  // Read before NAME is overwritten. Example: "ana" was remembered and "bob" now logs in, so ana's
  // keyring entry is erased.
  const std::string previous = ReadIniValue(folder, kRememberedAccountFile, kAccountSection, "NAME");
  if (!previous.empty() && previous != name) secrets.Erase(previous);
  if (!name.empty()) {
    // Without a keyring the save fails and only the name is remembered.
    if (remember) {
      // The result of Save is not checked; the name below is written either way.
      secrets.Save(name, password);
    } else {
      secrets.Erase(name);
    }
  }
  // An account that is not remembered has its NAME stored as "0", not left empty.
  WriteIniValue(folder, kRememberedAccountFile, kAccountSection, "NAME", remember ? name : "0");
  WriteIniValue(folder, kRememberedAccountFile, kAccountSection, "PASSWD", "");
  WriteIniValue(folder, kRememberedAccountFile, kAccountSection, "STATE", remember ? "1" : "0");
}

}  // namespace qv
