// The character part tables read at start-up.
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "base/ini_file.h"
#include "base/support_log.h"
#include "world/graphic_index.h"
#include "base/span_reader.h"
#include "packs/player_notice.h"
#include "base/client_folder.h"
#include "base/text_encoding.h"

#include <md5.h>

namespace qv {
namespace {

// Each tip is a fixed 255-byte record, and the text keeps every byte of it, padding included.
constexpr std::size_t kTipSize = 255;

// Skips the header and reads the record count. Nothing when the file is too
// short or the count is negative (the table is then left as it was).
std::optional<std::size_t> ReadPartCount(SpanReader& in, std::string_view file) {
  // A count of 0 is valid. It yields a table holding only the unused index 0, which is not empty,
  // so callers take it as a successful read and replace their table.
  std::int16_t count = 0;
  if (!in.Skip(kPartFileHeaderSize) || !in.ReadInteger(count)) {
    LogError(std::string(file) + ": archivo incompleto");
    return std::nullopt;
  }
  if (count < 0) {
    LogError(std::string(file) + ": cantidad negativa " + std::to_string(count));
    return std::nullopt;
  }
  return static_cast<std::size_t>(count);
}

void LogShortTable(std::string_view file, std::size_t read, std::size_t count) {
  // `read` is the number of complete records that came before the one cut short.
  LogError(std::string(file) + ": archivo incompleto, " + std::to_string(read) + " de " + std::to_string(count) +
           " registros");
}

void AssignHeadings(std::array<Grh, kHeadingCount>& grhs, const std::array<std::int16_t, kHeadingCount>& indexes,
                    const GraphicIndex& graphics) {
  for (int h = 0; h < kHeadingCount; ++h) AssignGrh(grhs[h], graphics, indexes[h], GrhStart::kStopped);
}

// Heads and helmets: four Integers per record; a record whose first index is
// 0 stays empty.
std::vector<HeadingGrhs> DecodeHeadingTable(std::span<const std::uint8_t> bytes, const GraphicIndex& graphics,
                                            std::string_view file, bool* read_count) {
  SpanReader in(bytes);
  const auto count = ReadPartCount(in, file);
  // A failed header gives an empty table while any readable count gives at least index 0, and this
  // flag tells the caller which case happened.
  if (read_count) *read_count = count.has_value();
  if (!count) return {};
  // Records are numbered from 1, so index 0 stays empty.
  std::vector<HeadingGrhs> table(*count + 1);
  for (std::size_t i = 1; i <= *count; ++i) {
    std::array<std::int16_t, kHeadingCount> indexes{};
    for (auto& index : indexes) {
      // When data ends inside a record, the indexes already read for it are dropped, and the table
      // comes back holding only the complete records.
      if (!in.ReadInteger(index)) {
        LogShortTable(file, i - 1, *count);
        return table;
      }
    }
    if (indexes[0] != 0) AssignHeadings(table[i].grh, indexes, graphics);
  }
  return table;
}

void ReadHeadingTableFile(const ClientFolder& folder, std::string_view file, const GraphicIndex& graphics,
                          std::vector<HeadingGrhs>& table) {
  const auto bytes = folder.ReadFile(file);
  if (!bytes) {
    LogError(std::string(file) + ": no se encontro el archivo");
    return;
  }
  bool read_count = false;
  auto decoded = DecodeHeadingTable(*bytes, graphics, file, &read_count);
  // A missing file or an unreadable header leaves the previous table in place.
  if (read_count) table = std::move(decoded);
}

// Profile values are decimal texts; what does not start with a number reads
// as 0, like a missing key.
long long LeadingNumber(std::string_view text) {
  // Only spaces and tabs are skipped. A leading '+' is dropped because from_chars does not accept
  // one. " +12abc" gives 12 and "-5" gives -5, while "abc" or a number beyond long long gives 0.
  std::size_t pos = text.find_first_not_of(" \t");
  if (pos == std::string_view::npos) return 0;
  text.remove_prefix(pos);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return ec == std::errc() ? value : 0;
}

// A whole decimal number (spaces around it allowed), or nothing.
std::optional<long long> WholeNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  // Unlike LeadingNumber, trailing text rejects the value: "12 " gives 12, but "12x", "+" and a
  // blank text give nothing.
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::int16_t AsGraphicIndex(long long value) {
  // Values outside the 16-bit range become 0 rather than wrapping, so 40000 gives 0.
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) return 0;
  return static_cast<std::int16_t>(value);
}

// A profile file read once and cut into its sections, so that looking up
// thousands of keys does not scan the whole file for each.
class ProfileSections {
 public:
  explicit ProfileSections(std::string_view contents) {
    // Lines before the first section header belong to no section and are dropped. A section named
    // twice, in any case, gathers both parts under one upper-cased key.
    std::string* current = nullptr;
    std::size_t pos = 0;
    while (pos < contents.size()) {
      std::size_t end = contents.find_first_of("\r\n", pos);
      if (end == std::string_view::npos) end = contents.size();
      std::size_t next = end;
      // A line ends at "\r\n", at a lone "\r" or at a lone "\n".
      if (next < contents.size() && contents[next] == '\r') ++next;
      if (next < contents.size() && contents[next] == '\n') ++next;
      // Only a last line with no ending reaches here, and stepping one past the end stops the
      // loop.
      if (next == end) next = end + 1;
      const std::string_view line = contents.substr(pos, end - pos);
      if (const auto name = SectionName(line)) current = &sections_[Cp1252ToUpper(*name)];
      // Every line, section headers included, goes to the section it belongs
      // to; the profile reader then looks the key up in that part alone.
      if (current) current->append(line).append("\n");
      pos = next;
    }
  }

  std::string Value(std::string_view section, std::string_view key) const {
    const auto it = sections_.find(Cp1252ToUpper(section));
    // A missing section gives an empty text, which LeadingNumber reads as 0 and WholeNumber as
    // nothing.
    if (it == sections_.end()) return {};
    return IniLookup(it->second, section, key);
  }

 private:
  static std::optional<std::string_view> SectionName(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    // "[ Init ]" gives "Init", and "[ ]" gives an empty name that still opens a section. A line
    // with no ']' is not a header, and any text after ']' is ignored.
    if (first == std::string_view::npos || line[first] != '[') return std::nullopt;
    const std::size_t close = line.find(']', first);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = line.substr(first + 1, close - first - 1);
    const std::size_t a = name.find_first_not_of(" \t");
    if (a == std::string_view::npos) return std::string_view{};
    return name.substr(a, name.find_last_not_of(" \t") - a + 1);
  }

  std::map<std::string, std::string> sections_;
};

std::optional<ProfileSections> ReadProfile(const ClientFolder& folder, std::string_view file) {
  const auto bytes = folder.ReadFile(file);
  if (!bytes) return std::nullopt;
  return ProfileSections(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Weapons and shields: "<prefix><n>" sections with "Dir1".."Dir4".
void ReadEquipmentTable(const ClientFolder& folder, std::string_view file, std::string_view count_key,
                        std::string_view prefix, const GraphicIndex& graphics, std::vector<HeadingGrhs>& table) {
  const auto profile = ReadProfile(folder, file);
  // A missing file reads as a count of 0, so the table is reset to just index 0 instead of being
  // kept as the binary tables are. A count out of range is forced into 0..kMaxEquipmentCount.
  long long count = profile ? LeadingNumber(profile->Value("INIT", count_key)) : 0;
  if (count < 0) count = 0;
  if (count > kMaxEquipmentCount) {
    LogError(std::string(file) + ": " + std::string(count_key) + " fuera de rango: " + std::to_string(count));
    count = kMaxEquipmentCount;
  }
  table.assign(static_cast<std::size_t>(count) + 1, HeadingGrhs{});
  // Without a file the records are left empty.
  if (!profile) return;
  for (std::size_t n = 1; n <= static_cast<std::size_t>(count); ++n) {
    const std::string section = std::string(prefix) + std::to_string(n);
    std::array<std::int16_t, kHeadingCount> indexes{};
    for (int h = 0; h < kHeadingCount; ++h) {
      // A missing DirN key gives index 0. Unlike heads, every record is assigned whatever its
      // first index is.
      indexes[h] = AsGraphicIndex(LeadingNumber(profile->Value(section, "Dir" + std::to_string(h + 1))));
    }
    AssignHeadings(table[n].grh, indexes, graphics);
  }
}

}  // namespace

std::vector<BodyData> DecodeBodyTable(std::span<const std::uint8_t> bytes, const GraphicIndex& graphics) {
  SpanReader in(bytes);
  const auto count = ReadPartCount(in, kBodyFile);
  if (!count) return {};
  std::vector<BodyData> table(*count + 1);
  // Each record holds four walk Integers, then the head offsets x and y.
  for (std::size_t i = 1; i <= *count; ++i) {
    std::array<std::int16_t, kHeadingCount> walk{};
    std::int16_t offset_x = 0, offset_y = 0;
    bool whole = true;
    // The && stops at the first failed read, so no further bytes are taken.
    for (auto& index : walk) whole = whole && in.ReadInteger(index);
    whole = whole && in.ReadInteger(offset_x) && in.ReadInteger(offset_y);
    if (!whole) {
      LogShortTable(kBodyFile, i - 1, *count);
      return table;
    }
    // A body whose first walk index is 0 keeps its default offsets as well as empty walks.
    if (walk[0] == 0) continue;
    AssignHeadings(table[i].walk, walk, graphics);
    table[i].head_offset_x = offset_x;
    table[i].head_offset_y = offset_y;
  }
  return table;
}

std::vector<HeadingGrhs> DecodeHeadTable(std::span<const std::uint8_t> bytes, const GraphicIndex& graphics) {
  return DecodeHeadingTable(bytes, graphics, kHeadFile, nullptr);
}

std::vector<EffectData> DecodeEffectTable(std::span<const std::uint8_t> bytes) {
  SpanReader in(bytes);
  const auto count = ReadPartCount(in, kEffectFile);
  if (!count) return {};
  std::vector<EffectData> table(*count + 1);
  for (std::size_t i = 1; i <= *count; ++i) {
    EffectData& fx = table[i];
    // Fields are read straight into the entry, so a record cut short is reset to default before
    // returning.
    if (!in.ReadInteger(fx.animation) || !in.ReadInteger(fx.offset_x) || !in.ReadInteger(fx.offset_y)) {
      fx = EffectData{};
      LogShortTable(kEffectFile, i - 1, *count);
      return table;
    }
  }
  return table;
}

std::vector<std::string> DecodeTips(std::span<const std::uint8_t> bytes) {
  SpanReader in(bytes);
  const auto count = ReadPartCount(in, kTipFile);
  if (!count) return {};
  std::vector<std::string> tips(*count + 1);
  for (std::size_t i = 1; i <= *count; ++i) {
    const auto text = in.Take(kTipSize);
    if (text.size() != kTipSize) {
      LogShortTable(kTipFile, i - 1, *count);
      return tips;
    }
    tips[i].assign(reinterpret_cast<const char*>(text.data()), text.size());
  }
  return tips;
}

void ReadBodyTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables) {
  const auto bytes = folder.ReadFile(kBodyFile);
  if (!bytes) {
    LogError(std::string(kBodyFile) + ": no se encontro el archivo");
    return;
  }
  auto table = DecodeBodyTable(*bytes, graphics);
  // An unreadable header returns an empty table and keeps the previous one, while a count of 0
  // still replaces it.
  if (!table.empty()) tables.bodies = std::move(table);
}

void ReadHeadTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables) {
  ReadHeadingTableFile(folder, kHeadFile, graphics, tables.heads);
}

void ReadHelmetTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables) {
  ReadHeadingTableFile(folder, kHelmetFile, graphics, tables.helmets);
}

void ReadEffectTable(const ClientFolder& folder, PartTables& tables) {
  const auto bytes = folder.ReadFile(kEffectFile);
  if (!bytes) {
    LogError(std::string(kEffectFile) + ": no se encontro el archivo");
    return;
  }
  auto table = DecodeEffectTable(*bytes);
  if (!table.empty()) tables.effects = std::move(table);
}

void ReadTips(const ClientFolder& folder, PartTables& tables) {
  const auto bytes = folder.ReadFile(kTipFile);
  if (!bytes) {
    LogError(std::string(kTipFile) + ": no se encontro el archivo");
    return;
  }
  auto tips = DecodeTips(*bytes);
  if (!tips.empty()) tables.tips = std::move(tips);
}

void ReadWeaponTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables) {
  ReadEquipmentTable(folder, kWeaponFile, "NumArmas", "ARMA", graphics, tables.weapons);
}

void ReadShieldTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables) {
  ReadEquipmentTable(folder, kShieldFile, "NumEscudos", "ESC", graphics, tables.shields);
}

void ReadNameColours(const ClientFolder& folder, PartTables& tables) {
  const auto profile = ReadProfile(folder, kNameColourFile);
  if (!profile) {
    // Without the file the notice is shown and every colour is left as it was.
    ShowPlayerNotice(kMissingColoursMessage, {}, true);
    return;
  }
  for (int n = 0; n < kNameColourCount; ++n) {
    // The citizen and criminal colours live in sections "CI" and "CR", and the others in sections
    // named by their number.
    const std::string section = n == kCitizenColour ? "CI" : n == kCriminalColour ? "CR" : std::to_string(n);
    NameColour& colour = tables.name_colours[static_cast<std::size_t>(n)];
    const std::pair<const char*, std::uint8_t*> components[] = {{"R", &colour.r}, {"G", &colour.g}, {"B", &colour.b}};
    for (const auto& [key, component] : components) {
      const auto value = WholeNumber(profile->Value(section, key));
      // A component that is missing, is not a whole number or lies outside 0..255 keeps its
      // current value.
      if (value && *value >= 0 && *value <= 255) *component = static_cast<std::uint8_t>(*value);
    }
  }
}

bool HeadFilesPresent(const ClientFolder& folder) {
  // True only when both the old and the current head files exist.
  return folder.Exists(kOldHeadFile) && folder.Exists(kHeadFile);
}

std::optional<std::string> HeadFileDigest(const ClientFolder& folder) {
  if (!folder.Exists(kHeadFile)) return std::nullopt;
  char digest[33] = {};
  // MD5File writes 32 hex digits and a terminator into the buffer and returns null on failure.
  // That failure gives nothing here, as a missing file does.
  if (MD5File(folder.Resolve(kHeadFile).c_str(), digest) == nullptr) return std::nullopt;
  return std::string(digest);
}

bool HeadFileDigestMatches(const ClientFolder& folder, std::string_view expected) {
  const auto digest = HeadFileDigest(folder);
  // The comparison ignores case, so an expected digest in upper-case hex still matches.
  return digest && Cp1252EqualsNoCase(*digest, expected);
}

}  // namespace qv
