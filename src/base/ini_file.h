#pragma once
// INI profile files with the semantics the game's files were written with:
// sections and keys match without regard to case, spaces around keys and
// values are ignored, the first match wins, and a write changes only the one
// line it is about (every other line is kept byte for byte).
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

class ClientFolder;

inline constexpr std::size_t kMaxIniValueLength = 499;

// The value, at most 499 characters, or "" when the file, section or key is
// missing. A value in matching double or single quotes loses the quotes.
std::string ReadIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key);
// Creates the file, the section or the key as needed (new lines end in CR LF).
// Line breaks in the section, key or value are dropped so a value can never
// add lines of its own. False when the file cannot be written.
bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value);

// The same on a game path below the client folder ("\INIT\ConfigMQ.DAT").
std::string ReadIniValue(const ClientFolder& folder, std::string_view game_path, std::string_view section,
                         std::string_view key);
bool WriteIniValue(const ClientFolder& folder, std::string_view game_path, std::string_view section,
                   std::string_view key, std::string_view value);

// Text-level versions, for callers that already hold the file's bytes.
std::string IniLookup(std::string_view contents, std::string_view section, std::string_view key);
std::string IniUpdate(std::string_view contents, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace qv
