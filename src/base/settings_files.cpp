/*
 * Encodes and decodes the client's fixed-layout binary files. FieldReader and FieldWriter offer
 * the same calls (Byte, Integer, Long, Switch, String, Fixed), so each record's layout is written
 * once as a template such as GameSettingsFields. That template runs with a reader over a mutable
 * record and with a writer over a const one, so reads and writes cannot drift apart. Decode fills
 * a default-constructed record until the bytes run out, and DecodeTable and EncodeTable add a
 * leading record count. ReadWith loads a file through ClientFolder, decodes it, and re-encodes the
 * result to find a file that is shorter than its record.
 */
#include "base/settings_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/support_log.h"
#include "base/client_folder.h"

namespace qv {
namespace {

// This is the largest positive Integer, so a written length never reads back as negative.
constexpr std::size_t kMaxStringLength = 32767;

// Reads fields front to back from a byte span. Once a field does not fit, the
// reader stays failed and every later read leaves its target untouched, so a
// short file keeps the defaults of everything from the damage on.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  // Comparing n with the bytes left, rather than pos_ + n with the size, cannot overflow for a
  // huge n, and pos_ never passes bytes_.size(). On failure out is left untouched.
  bool Take(std::size_t n, const std::uint8_t*& out) {
    if (!ok_ || bytes_.size() - pos_ < n) {
      ok_ = false;
      return false;
    }
    out = bytes_.data() + pos_;
    pos_ += n;
    return true;
  }

  void Byte(std::uint8_t& value) {
    const std::uint8_t* p;
    if (Take(1, p)) value = p[0];
  }
  void Integer(std::int16_t& value) {
    const std::uint8_t* p;
    // Little-endian: bytes 10 00 give 16, and FF FF give 0xFFFF, which the cast turns into -1.
    if (Take(2, p)) value = static_cast<std::int16_t>(p[0] | (p[1] << 8));
  }
  void Long(std::int32_t& value) {
    const std::uint8_t* p;
    if (Take(4, p)) {
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                        (static_cast<std::uint32_t>(p[2]) << 16) |
                                        (static_cast<std::uint32_t>(p[3]) << 24));
    }
  }
  void Switch(bool& value) {
    // raw starts as the current value's encoding, so a failed read leaves the bool unchanged. Any
    // non-zero Integer, 1 as well as -1, reads as on.
    std::int16_t raw = value ? -1 : 0;
    Integer(raw);
    value = raw != 0;
  }
  // A negative length is taken as an empty text. The length is checked against
  // what is left before anything is copied.
  void String(std::string& value) {
    std::int16_t n = 0;
    Integer(n);
    // A length that could not be read leaves value at its default.
    if (!ok_) return;
    if (n <= 0) {
      value.clear();
      return;
    }
    const std::uint8_t* p;
    // When fewer than n bytes remain, value keeps its old text and the reader stays failed.
    if (Take(static_cast<std::size_t>(n), p)) value.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
  }
  template <std::size_t N>
  void Fixed(std::array<std::uint8_t, N>& value) {
    const std::uint8_t* p;
    if (Take(N, p)) std::copy(p, p + N, value.begin());
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class FieldWriter {
 public:
  // Callers move this out once all fields are written.
  std::vector<std::uint8_t> bytes;

  void Byte(std::uint8_t value) { bytes.push_back(value); }
  void Integer(std::int16_t value) {
    // The unsigned cast gives two's complement, so -1 is written as FF FF and 16 as 10 00.
    const auto u = static_cast<std::uint16_t>(value);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  void Long(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((u >> shift) & 0xFF));
  }
  void Switch(bool value) { Integer(value ? -1 : 0); }
  void String(std::string_view value) {
    // A 40000-byte text is written as its first 32767 bytes, so the cast to std::int16_t cannot
    // wrap to a negative length.
    const std::size_t n = std::min(value.size(), kMaxStringLength);
    Integer(static_cast<std::int16_t>(n));
    bytes.insert(bytes.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n));
  }
  template <std::size_t N>
  void Fixed(const std::array<std::uint8_t, N>& value) {
    bytes.insert(bytes.end(), value.begin(), value.end());
  }
};

void Header(FieldReader& in, FileHeader& header) {
  // The fields are read into a copy; with only 200 bytes the text read fails and header keeps
  // every field it had.
  FileHeader read = header;
  in.Fixed(read.text);
  in.Long(read.value1);
  in.Long(read.value2);
  if (in.ok()) header = read;  // a header is taken whole or not at all
}

void Header(FieldWriter& out, const FileHeader& header) {
  out.Fixed(header.text);
  out.Long(header.value1);
  out.Long(header.value2);
}

// The tables start with their record count, a Byte or an Integer.
enum class CountType { kByte, kInteger };

template <typename Record, typename Fields>
std::vector<Record> DecodeTable(std::span<const std::uint8_t> bytes, CountType count_type, Fields fields) {
  // The count is bounded by its type (255 for a Byte, 32767 for a positive Integer) before the
  // vector is sized, so a damaged count cannot demand a huge allocation.
  FieldReader in(bytes);
  std::size_t count = 0;
  if (count_type == CountType::kByte) {
    std::uint8_t n = 0;
    in.Byte(n);
    count = n;
  } else {
    std::int16_t n = 0;
    in.Integer(n);
    count = n > 0 ? static_cast<std::size_t>(n) : 0;  // at most 32767
  }
  std::vector<Record> table(count);
  for (auto& record : table) {
    // Records from the failure on keep only the fields that were read whole. A count of 10 with
    // data for three records still gives 10 records, the last ones empty.
    if (!in.ok()) break;
    fields(in, record);
  }
  return table;
}

template <typename Record, typename Fields>
std::vector<std::uint8_t> EncodeTable(std::span<const Record> table, CountType count_type, Fields fields) {
  FieldWriter out;
  // Every Integer-counted table is capped at kMaxObjectNames, which has the same value as
  // kMaxNpcTexts. For example, 300 spells are written with a count of 255, and the last 45 are
  // dropped.
  const std::size_t n = std::min(table.size(), count_type == CountType::kByte ? kMaxSpellTexts : kMaxObjectNames);
  if (count_type == CountType::kByte) {
    out.Byte(static_cast<std::uint8_t>(n));
  } else {
    out.Integer(static_cast<std::int16_t>(n));
  }
  for (const auto& record : table.first(n)) fields(out, record);
  return std::move(out.bytes);
}

// The settings files are a few kilobytes at most; the data tables hold at
// most 32767 short records.
constexpr std::uint64_t kMaxSettingsFileBytes = 4 * 1024 * 1024;

// Reads and decodes a settings file. A file that decodes to a record that
// would be written longer than the file was is damaged (cut short): the
// defaults stand in for what is missing, and the support log says so once.
template <typename Decode, typename Encode>
auto ReadWith(const ClientFolder& folder, std::string_view path, Decode decode, Encode encode) {
  const auto bytes = folder.ReadFile(path, kMaxSettingsFileBytes);
  // A missing file decodes from an empty span, so the record is all defaults and nothing is
  // logged.
  const std::span<const std::uint8_t> view = bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>();
  auto record = decode(view);
  // A fully decoded record re-encodes to exactly the bytes it consumed, never more than the file
  // holds. A longer encoding therefore means that defaults filled fields the file lacked; for
  // example, a 20-byte kv.dat re-encodes to 38 bytes. Bytes past the record are not reported.
  if (bytes && encode(record).size() > view.size()) {
    LogError("El archivo " + std::string(path) + " est\xE1 incompleto o da\xF1" "ado (" + std::to_string(view.size()) +
             " bytes): se usan los valores por omisi\xF3n para lo que falta.");
  }
  return record;
}

// Each record's fields in file order, stated once for the reader and the
// writer (IO is FieldReader with a mutable record or FieldWriter with a const
// one).

template <typename IO, typename Settings>
void GameSettingsFields(IO& io, Settings& s) {
  // With a reader, a short header leaves s.header unchanged and fails the reader, so every field
  // after it keeps its default too.
  Header(io, s.header);
  io.Long(s.kept_long1);
  io.Byte(s.kept_byte2);
  io.Byte(s.kept_byte3);
  // This is a one-byte Byte, not a two-byte switch.
  io.Byte(s.tip_switch);
  io.String(s.kept_text5);
  io.String(s.kept_text6);
  io.String(s.kept_text7);
  io.String(s.sound_folder);
  io.String(s.music_folder);
  io.String(s.kept_text10);
  io.Long(s.kept_long11);
  io.Integer(s.kept_integer12);
}

template <typename IO, typename Switches>
void DisplaySwitchesFields(IO& io, Switches& d) {
  Header(io, d.header);
  io.Switch(d.combat_effect);
  io.Switch(d.frame_limit);
}

template <typename IO, typename Options>
void OptionsFields(IO& io, Options& o) {
  // There is no header here. 11 switches of 2 bytes, 3 Bytes and the 13-byte Fixed make the 38
  // bytes of kv.dat.
  io.Switch(o.dynamic_surface_cache);
  io.Byte(o.surface_memory_mb);
  io.Switch(o.video_memory);
  io.Switch(o.music_off);
  io.Switch(o.sounds_off);
  io.Switch(o.windowed);
  io.Switch(o.sound_effects_off);
  // Raw bytes with no length prefix, copied only when all 13 are present.
  io.Fixed(o.kept_text);
  io.Switch(o.news_hidden);
  io.Switch(o.screenshot_when_killed);
  io.Switch(o.screenshot_when_killing);
  io.Byte(o.screenshot_threshold);
  io.Switch(o.automatic_screenshots);
  io.Switch(o.clan_messages_off);
  io.Byte(o.clan_message_count);
}

template <typename IO, typename Spell>
void SpellFields(IO& io, Spell& s) {
  // Each String is a 2-byte length plus its bytes, so one spell takes at least 12 bytes.
  io.String(s.name);
  io.String(s.kept_text);
  io.String(s.words);
  io.String(s.caster_message);
  io.String(s.target_message);
  io.String(s.self_message);
}

template <typename IO, typename Object>
void ObjectFields(IO& io, Object& o) {
  io.String(o.name);
}

template <typename IO, typename Npc>
void NpcFields(IO& io, Npc& n) {
  io.String(n.kept_text);
  io.String(n.description);
}

template <typename Record, typename Fields>
std::vector<std::uint8_t> Encode(const Record& record, Fields fields) {
  FieldWriter out;
  fields(out, record);
  return std::move(out.bytes);
}

template <typename Record, typename Fields>
Record Decode(std::span<const std::uint8_t> bytes, Fields fields) {
  FieldReader in(bytes);
  // Default construction is what gives unread fields their missing-file values, such as
  // dynamic_surface_cache being on.
  Record record;
  fields(in, record);
  return record;
}

}  // namespace

std::vector<std::uint8_t> EncodeFileHeader(const FileHeader& header) {
  FieldWriter out;
  Header(out, header);
  return std::move(out.bytes);
}

std::optional<FileHeader> DecodeFileHeader(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  FileHeader header;
  Header(in, header);
  // Fewer than 263 bytes give nothing; bytes after the header are ignored.
  if (!in.ok()) return std::nullopt;
  return header;
}

// --- "\init\Inicio.con"

std::vector<std::uint8_t> EncodeGameSettings(const GameSettings& s) {
  // The lambda fixes the template's IO and record types so the layout can be passed as a plain
  // callable.
  return Encode(s, [](FieldWriter& out, const GameSettings& r) { GameSettingsFields(out, r); });
}

GameSettings DecodeGameSettings(std::span<const std::uint8_t> bytes) {
  return Decode<GameSettings>(bytes, [](FieldReader& in, GameSettings& r) { GameSettingsFields(in, r); });
}

GameSettings ReadGameSettings(const ClientFolder& folder) {
  return ReadWith(folder, kGameSettingsFile, DecodeGameSettings, EncodeGameSettings);
}

bool WriteGameSettings(const ClientFolder& folder, const GameSettings& settings) {
  const std::filesystem::path path = folder.ResolveForWrite(kGameSettingsFile);
  const auto bytes = EncodeGameSettings(settings);
  // In place: open for update when the file exists, so bytes past the record
  // stay; create it otherwise.
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!out) {
    // clear resets the failbit from the first open; without it, the second open's stream would
    // still test false.
    out.clear();
    out.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
  }
  if (!out) return false;
  // Writing starts at offset 0 over the old record. A shorter existing file is extended, and a
  // longer one keeps its tail.
  out.seekp(0);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  // Reports whether both the write and the flush succeeded; the stream is closed when it goes out
  // of scope.
  return static_cast<bool>(out);
}

// --- "\Init\Config.con"

std::vector<std::uint8_t> EncodeDisplaySwitches(const DisplaySwitches& d) {
  return Encode(d, [](FieldWriter& out, const DisplaySwitches& r) { DisplaySwitchesFields(out, r); });
}

DisplaySwitches DecodeDisplaySwitches(std::span<const std::uint8_t> bytes) {
  return Decode<DisplaySwitches>(bytes, [](FieldReader& in, DisplaySwitches& r) { DisplaySwitchesFields(in, r); });
}

DisplaySwitches ReadDisplaySwitches(const ClientFolder& folder) {
  return ReadWith(folder, kDisplaySwitchesFile, DecodeDisplaySwitches, EncodeDisplaySwitches);
}

bool WriteDisplaySwitches(const ClientFolder& folder, const DisplaySwitches& switches) {
  return folder.WriteFile(kDisplaySwitchesFile, EncodeDisplaySwitches(switches));
}

// --- "\init\kv.dat"

std::vector<std::uint8_t> EncodeOptionsRecord(const OptionsRecord& o) {
  return Encode(o, [](FieldWriter& out, const OptionsRecord& r) { OptionsFields(out, r); });
}

OptionsRecord DecodeOptionsRecord(std::span<const std::uint8_t> bytes) {
  return Decode<OptionsRecord>(bytes, [](FieldReader& in, OptionsRecord& r) { OptionsFields(in, r); });
}

OptionsRecord ReadOptionsRecord(const ClientFolder& folder) {
  return ReadWith(folder, kOptionsFile, DecodeOptionsRecord, EncodeOptionsRecord);
}

bool WriteOptionsRecord(const ClientFolder& folder, const OptionsRecord& options) {
  return folder.WriteFile(kOptionsFile, EncodeOptionsRecord(options));
}

// --- Data tables

std::vector<SpellTexts> DecodeSpellTexts(std::span<const std::uint8_t> bytes) {
  // Spell tables count their records with a single Byte, so at most 255 spells are read.
  return DecodeTable<SpellTexts>(bytes, CountType::kByte, [](FieldReader& in, SpellTexts& r) { SpellFields(in, r); });
}

std::vector<ObjectNames> DecodeObjectNames(std::span<const std::uint8_t> bytes) {
  return DecodeTable<ObjectNames>(bytes, CountType::kInteger,
                                  [](FieldReader& in, ObjectNames& r) { ObjectFields(in, r); });
}

std::vector<NpcTexts> DecodeNpcTexts(std::span<const std::uint8_t> bytes) {
  return DecodeTable<NpcTexts>(bytes, CountType::kInteger, [](FieldReader& in, NpcTexts& r) { NpcFields(in, r); });
}

std::vector<SpellTexts> LoadSpellTexts(const ClientFolder& folder) {
  // The table is re-encoded only so that ReadWith can compare its size with the file and log a
  // file that is cut short.
  return ReadWith(folder, kSpellTextsFile, DecodeSpellTexts, [](const auto& table) { return EncodeSpellTexts(table); });
}

std::vector<ObjectNames> LoadObjectNames(const ClientFolder& folder) {
  return ReadWith(folder, kObjectNamesFile, DecodeObjectNames, [](const auto& table) { return EncodeObjectNames(table); });
}

std::vector<NpcTexts> LoadNpcTexts(const ClientFolder& folder) {
  return ReadWith(folder, kNpcTextsFile, DecodeNpcTexts, [](const auto& table) { return EncodeNpcTexts(table); });
}

// Each of a spell's texts is cut to 32767 bytes by FieldWriter::String.
std::vector<std::uint8_t> EncodeSpellTexts(std::span<const SpellTexts> spells) {
  return EncodeTable(spells, CountType::kByte, [](FieldWriter& out, const SpellTexts& r) { SpellFields(out, r); });
}

std::vector<std::uint8_t> EncodeObjectNames(std::span<const ObjectNames> objects) {
  return EncodeTable(objects, CountType::kInteger,
                     [](FieldWriter& out, const ObjectNames& r) { ObjectFields(out, r); });
}

std::vector<std::uint8_t> EncodeNpcTexts(std::span<const NpcTexts> npcs) {
  return EncodeTable(npcs, CountType::kInteger, [](FieldWriter& out, const NpcTexts& r) { NpcFields(out, r); });
}

bool WriteSpellTexts(const ClientFolder& folder, std::span<const SpellTexts> spells) {
  return folder.WriteFile(kSpellTextsFile, EncodeSpellTexts(spells));
}

bool WriteObjectNames(const ClientFolder& folder, std::span<const ObjectNames> objects) {
  return folder.WriteFile(kObjectNamesFile, EncodeObjectNames(objects));
}

// Writes whatever EncodeNpcTexts produced; creating the file and folder is left to
// ClientFolder::WriteFile.
bool WriteNpcTexts(const ClientFolder& folder, std::span<const NpcTexts> npcs) {
  return folder.WriteFile(kNpcTextsFile, EncodeNpcTexts(npcs));
}

}  // namespace qv
