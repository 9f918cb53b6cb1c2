/*
 * Reads and rewrites INI text as a list of lines that keep their own line breaks. SplitLines cuts
 * the contents, SectionName and ParseKeyLine classify each line, and IniLookup and IniUpdate walk
 * the lines while tracking whether they are inside the wanted section. IniUpdate rebuilds the text
 * in one pass: it replaces the matching key's line, inserts a new line after the section's last
 * non-blank line, or appends a new section at the end. The file functions read through
 * ReadWholeFile and write through a temporary file that is renamed over the target.
 */
#include "base/ini_file.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "base/support_log.h"
#include "base/client_folder.h"
#include "base/text_encoding.h"

namespace qv {
namespace {

// Both views point into the caller's buffer, so a Line lives only as long as that buffer; text
// followed by eol gives back the original bytes.
struct Line {
  std::string_view text;  // without its line break
  std::string_view eol;   // "\r\n", "\n", "\r" or "" at the end of the file
};

std::vector<Line> SplitLines(std::string_view contents) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < contents.size()) {
    // A lone "\r" also counts as a break, so "a\r\nb\rc" gives "a"+"\r\n", "b"+"\r" and "c"+"".
    // Contents that end in a break get no empty last line, and empty contents give no lines.
    const std::size_t end = contents.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.push_back({contents.substr(pos), {}});
      break;
    }
    std::size_t eol_len = 1;
    if (contents[end] == '\r' && end + 1 < contents.size() && contents[end + 1] == '\n') eol_len = 2;
    lines.push_back({contents.substr(pos, end - pos), contents.substr(end, eol_len)});
    pos = end + eol_len;
  }
  return lines;
}

// Strips only spaces and tabs; an empty or all-blank input gives an empty view.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t";
  const std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The section name of a "[name]" line, or nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // Text after the first "]" is ignored, so "[ Audio ] x" names "Audio". A "[" with no "]" is not
  // a header, and "[]" names the empty section.
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyValue> ParseKeyLine(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  // A trimmed line that starts with ";" is a comment. The value keeps any later "=", so "a = b=c"
  // gives key "a" and value "b=c".
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyValue{Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1))};
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

// INI files are a few kilobytes; a larger one is not one of ours.
constexpr std::uint64_t kMaxIniBytes = 1024 * 1024;

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::string why;
  // Nothing is logged when ReadRegularFile gives no reason; in every failure the caller sees no
  // contents.
  const auto bytes = ReadRegularFile(file, kMaxIniBytes, &why);
  if (!bytes) {
    if (!why.empty()) LogError("No se lee " + file.string() + ": " + why + ".");
    return std::nullopt;
  }
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::string IniLookup(std::string_view contents, std::string_view section, std::string_view key) {
  bool in_section = false;
  for (const Line& line : SplitLines(contents)) {
    if (const auto name = SectionName(line.text)) {
      // Each header resets in_section, so a later section with the same name is searched as well.
      in_section = Cp1252EqualsNoCase(*name, section);
      continue;
    }
    if (!in_section) continue;
    const auto kv = ParseKeyLine(line.text);
    if (!kv || !Cp1252EqualsNoCase(kv->key, key)) continue;
    std::string_view value = kv->value;
    // The quotes come off only when both ends hold the same quote character: "\"x\"" gives x,
    // while "\"x'" and a lone quote stay as they are. The cut to kMaxIniValueLength comes after
    // the quotes are removed.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, kMaxIniValueLength));
  }
  return {};
}

std::string IniUpdate(std::string_view contents, std::string_view section_in, std::string_view key_in,
                      std::string_view value_in) {
  const std::string section = WithoutLineBreaks(section_in);
  const std::string key = WithoutLineBreaks(key_in);
  const std::string new_line = key + "=" + WithoutLineBreaks(value_in);

  const std::vector<Line> lines = SplitLines(contents);
  std::optional<std::size_t> section_line;  // the first matching section's header
  std::optional<std::size_t> last_entry;    // its last non-blank line
  std::optional<std::size_t> key_line;
  bool in_section = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = SectionName(lines[i].text)) {
      // Stopping here keeps last_entry inside the first matching section, so a duplicate section
      // later in the file is never searched or changed.
      if (section_line) break;  // only the first matching section is changed
      in_section = Cp1252EqualsNoCase(*name, section);
      // last_entry starts at the header, so a key added to an empty section goes right after that
      // header.
      if (in_section) section_line = last_entry = i;
      continue;
    }
    if (!in_section) continue;
    // Blank lines do not move last_entry. In "[a]\r\nx=1\r\n\r\n[b]", adding y=2 places it after
    // x=1, and the blank line still separates the two sections.
    if (!Trim(lines[i].text).empty()) last_entry = i;
    const auto kv = ParseKeyLine(lines[i].text);
    if (kv && Cp1252EqualsNoCase(kv->key, key)) {
      key_line = i;
      break;
    }
  }

  std::string out;
  // The 8 covers "[", "]", the two CR LF after a new section, and one CR LF from ensure_break.
  out.reserve(contents.size() + new_line.size() + section.size() + 8);
  auto append_line = [&out](const Line& line) {
    out.append(line.text);
    out.append(line.eol);
  };
  // A line added after the last line of a file that has no final line break
  // needs one first.
  auto ensure_break = [&out] {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append("\r\n");
  };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (key_line && i == *key_line) {
      out.append(new_line);
      // The replaced line keeps its original break, or gets none when it was the unterminated last
      // line.
      out.append(lines[i].eol.empty() ? std::string_view() : lines[i].eol);
      continue;
    }
    append_line(lines[i]);
    if (!key_line && last_entry && i == *last_entry) {
      ensure_break();
      out.append(new_line);
      out.append("\r\n");
    }
  }
  // Missing or empty contents also end here, so the result is just the new section and its key.
  if (!section_line) {
    ensure_break();
    out.append("[").append(section).append("]\r\n");
    out.append(new_line).append("\r\n");
  }
  return out;
}

std::string ReadIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key) {
  const auto contents = ReadWholeFile(file);
  return contents ? IniLookup(*contents, section, key) : std::string();
}

bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value) {
  // A file that cannot be read counts as empty, and the whole result is written over it.
  const std::string updated = IniUpdate(ReadWholeFile(file).value_or(std::string()), section, key, value);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Written beside the file and renamed over it, so a failed write never
  // leaves half a settings file.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(updated.data(), static_cast<std::streamsize>(updated.size()));
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  // When the rename fails, the target keeps its previous contents and the temporary file is
  // removed.
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

std::string ReadIniValue(const ClientFolder& folder, std::string_view game_path, std::string_view section,
                         std::string_view key) {
  return ReadIniValue(folder.Resolve(game_path), section, key);
}

bool WriteIniValue(const ClientFolder& folder, std::string_view game_path, std::string_view section,
                   std::string_view key, std::string_view value) {
  return WriteIniValue(folder.ResolveForWrite(game_path), section, key, value);
}

}  // namespace qv
