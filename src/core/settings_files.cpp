/*
 * Reads and writes the client's fixed-layout binary files as little-endian fields, with texts
 * stored after a 16-bit length. Each Decode function starts from a default record and fills it
 * field by field through FieldReader, whose failure is sticky, so a short or unreadable file
 * leaves the remaining fields at their defaults. Each Encode function writes the same fields in
 * the same order through FieldWriter. Read functions pass the file's bytes, or an empty span, to
 * the decoder; game settings are written over the start of the existing file, and the others are
 * handed whole to the folder.
 */
#include "core/settings_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/client_folder.h"

namespace qv {
namespace {

// The largest length a signed 16-bit prefix can hold, so a written length never turns negative.
constexpr std::size_t kMaxStringLength = 32767;

// Reads fields front to back from a byte span. Once a field does not fit, the
// reader stays failed and every later read leaves its target untouched, so a
// short file keeps the defaults of everything from the damage on.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  bool Take(std::size_t n, const std::uint8_t*& out) {
    // pos_ never passes the size, so the subtraction cannot wrap; once ok_ is false, every later
    // Take fails too.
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
    // A true value is stored as -1 and a false one as 0, and any nonzero value reads as true. The
    // current value is passed in as the default, so a failed read leaves it unchanged.
    std::int16_t raw = value ? -1 : 0;
    Integer(raw);
    value = raw != 0;
  }
  // A negative length is taken as an empty text. The length is checked against
  // what is left before anything is copied.
  void String(std::string& value) {
    std::int16_t n = 0;
    Integer(n);
    // A missing length leaves the text as it was; only a length that was actually read can clear
    // it.
    if (!ok_) return;
    if (n <= 0) {
      value.clear();
      return;
    }
    const std::uint8_t* p;
    // A length longer than the rest of the bytes fails the reader and leaves the text unchanged
    // instead of keeping part of it.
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
  std::vector<std::uint8_t> bytes;

  void Byte(std::uint8_t value) { bytes.push_back(value); }
  void Integer(std::int16_t value) {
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
    const std::size_t n = std::min(value.size(), kMaxStringLength);
    Integer(static_cast<std::int16_t>(n));
    bytes.insert(bytes.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n));
  }
  template <std::size_t N>
  void Fixed(const std::array<std::uint8_t, N>& value) {
    bytes.insert(bytes.end(), value.begin(), value.end());
  }
};

void ReadHeader(FieldReader& in, FileHeader& header) {
  FileHeader read = header;
  in.Fixed(read.text);
  in.Long(read.value1);
  in.Long(read.value2);
  if (in.ok()) header = read;  // a header is taken whole or not at all
}

void WriteHeader(FieldWriter& out, const FileHeader& header) {
  out.Fixed(header.text);
  out.Long(header.value1);
  out.Long(header.value2);
}

template <typename Record, typename ReadRecord>
std::vector<Record> DecodeTable(FieldReader& in, std::size_t count, ReadRecord read_record) {
  // All count records exist up front. With count 3 and bytes that run out inside the second
  // record, the first record is full, the second keeps the fields read before the break, and the
  // third stays default.
  std::vector<Record> table(count);
  for (auto& record : table) {
    if (!in.ok()) break;
    read_record(in, record);
  }
  return table;
}

std::size_t IntegerCount(FieldReader& in) {
  std::int16_t n = 0;
  in.Integer(n);
  // A negative count reads as an empty table.
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

template <typename Decode>
auto ReadWith(const ClientFolder& folder, std::string_view path, Decode decode) {
  const auto bytes = folder.ReadFile(path);
  // A file that cannot be read decodes as zero bytes, which gives the defaults or an empty table.
  return decode(bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>());
}

}  // namespace

std::vector<std::uint8_t> EncodeFileHeader(const FileHeader& header) {
  FieldWriter out;
  WriteHeader(out, header);
  return std::move(out.bytes);
}

std::optional<FileHeader> DecodeFileHeader(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  FileHeader header;
  ReadHeader(in, header);
  // Unlike the full-record decoders, this reports a short header as absent instead of falling back
  // to defaults.
  if (!in.ok()) return std::nullopt;
  return header;
}

// --- "\init\Inicio.con"

std::vector<std::uint8_t> EncodeGameSettings(const GameSettings& s) {
  // The field order must match DecodeGameSettings exactly; the file has no field tags, so a swap
  // would shift every later field.
  FieldWriter out;
  WriteHeader(out, s.header);
  out.Long(s.kept_long1);
  out.Byte(s.kept_byte2);
  out.Byte(s.kept_byte3);
  out.Byte(s.tip_switch);
  out.String(s.kept_text5);
  out.String(s.kept_text6);
  out.String(s.kept_text7);
  out.String(s.sound_folder);
  out.String(s.music_folder);
  out.String(s.kept_text10);
  out.Long(s.kept_long11);
  out.Integer(s.kept_integer12);
  return std::move(out.bytes);
}

GameSettings DecodeGameSettings(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  GameSettings s;
  // A header that does not fit leaves s.header at its default and the reader failed, so every
  // other field keeps its default too.
  ReadHeader(in, s.header);
  in.Long(s.kept_long1);
  in.Byte(s.kept_byte2);
  in.Byte(s.kept_byte3);
  in.Byte(s.tip_switch);
  in.String(s.kept_text5);
  in.String(s.kept_text6);
  in.String(s.kept_text7);
  in.String(s.sound_folder);
  in.String(s.music_folder);
  in.String(s.kept_text10);
  in.Long(s.kept_long11);
  in.Integer(s.kept_integer12);
  return s;
}

GameSettings ReadGameSettings(const ClientFolder& folder) {
  return ReadWith(folder, kGameSettingsFile, DecodeGameSettings);
}

bool WriteGameSettings(const ClientFolder& folder, const GameSettings& settings) {
  const std::filesystem::path path = folder.ResolveForWrite(kGameSettingsFile);
  const auto bytes = EncodeGameSettings(settings);
  // In place: open for update when the file exists, so bytes past the record
  // stay; create it otherwise.
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  // Opening for update fails when the file is missing; the stream's error state is cleared before
  // retrying in create mode.
  if (!out) {
    out.clear();
    out.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
  }
  if (!out) return false;
  // Writing from offset 0 overwrites only as many bytes as the record has; if the new record is
  // shorter than the old one, the old tail stays after it.
  out.seekp(0);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  // True only if opening, writing and flushing all left the stream in a good state.
  return static_cast<bool>(out);
}

// --- "\Init\Config.con"

std::vector<std::uint8_t> EncodeDisplaySwitches(const DisplaySwitches& d) {
  FieldWriter out;
  WriteHeader(out, d.header);
  out.Switch(d.combat_effect);
  out.Switch(d.frame_limit);
  return std::move(out.bytes);
}

DisplaySwitches DecodeDisplaySwitches(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  DisplaySwitches d;
  ReadHeader(in, d.header);
  in.Switch(d.combat_effect);
  in.Switch(d.frame_limit);
  return d;
}

DisplaySwitches ReadDisplaySwitches(const ClientFolder& folder) {
  return ReadWith(folder, kDisplaySwitchesFile, DecodeDisplaySwitches);
}

bool WriteDisplaySwitches(const ClientFolder& folder, const DisplaySwitches& switches) {
  // Replaced whole through the folder, unlike the in-place write of game settings.
  return folder.WriteFile(kDisplaySwitchesFile, EncodeDisplaySwitches(switches));
}

// --- "\init\kv.dat"

std::vector<std::uint8_t> EncodeOptionsRecord(const OptionsRecord& o) {
  FieldWriter out;
  // This record has no header: it starts with its first switch, and kept_text is copied as raw
  // bytes of its fixed size.
  out.Switch(o.dynamic_surface_cache);
  out.Byte(o.surface_memory_mb);
  out.Switch(o.video_memory);
  out.Switch(o.music_off);
  out.Switch(o.sounds_off);
  out.Switch(o.windowed);
  out.Switch(o.sound_effects_off);
  out.Fixed(o.kept_text);
  out.Switch(o.news_hidden);
  out.Switch(o.screenshot_when_killed);
  out.Switch(o.screenshot_when_killing);
  out.Byte(o.screenshot_threshold);
  out.Switch(o.automatic_screenshots);
  out.Switch(o.clan_messages_off);
  out.Byte(o.clan_message_count);
  return std::move(out.bytes);
}

OptionsRecord DecodeOptionsRecord(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  OptionsRecord o;
  in.Switch(o.dynamic_surface_cache);
  in.Byte(o.surface_memory_mb);
  in.Switch(o.video_memory);
  in.Switch(o.music_off);
  in.Switch(o.sounds_off);
  in.Switch(o.windowed);
  in.Switch(o.sound_effects_off);
  in.Fixed(o.kept_text);
  in.Switch(o.news_hidden);
  in.Switch(o.screenshot_when_killed);
  in.Switch(o.screenshot_when_killing);
  in.Byte(o.screenshot_threshold);
  in.Switch(o.automatic_screenshots);
  in.Switch(o.clan_messages_off);
  in.Byte(o.clan_message_count);
  return o;
}

OptionsRecord ReadOptionsRecord(const ClientFolder& folder) {
  return ReadWith(folder, kOptionsFile, DecodeOptionsRecord);
}

bool WriteOptionsRecord(const ClientFolder& folder, const OptionsRecord& options) {
  return folder.WriteFile(kOptionsFile, EncodeOptionsRecord(options));
}

// --- Data tables

std::vector<SpellTexts> DecodeSpellTexts(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  std::uint8_t count = 0;
  // The spell count is a single byte, so at most 255 records are read; the other tables use a
  // 16-bit count.
  in.Byte(count);
  return DecodeTable<SpellTexts>(in, count, [](FieldReader& r, SpellTexts& s) {
    r.String(s.name);
    r.String(s.kept_text);
    r.String(s.words);
    r.String(s.caster_message);
    r.String(s.target_message);
    r.String(s.self_message);
  });
}

std::vector<ObjectNames> DecodeObjectNames(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  // A file too short for the count gives 0, so it decodes as an empty table.
  const std::size_t count = IntegerCount(in);
  return DecodeTable<ObjectNames>(in, count, [](FieldReader& r, ObjectNames& o) { r.String(o.name); });
}

std::vector<NpcTexts> DecodeNpcTexts(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  const std::size_t count = IntegerCount(in);
  return DecodeTable<NpcTexts>(in, count, [](FieldReader& r, NpcTexts& n) {
    r.String(n.kept_text);
    r.String(n.description);
  });
}

std::vector<SpellTexts> LoadSpellTexts(const ClientFolder& folder) {
  return ReadWith(folder, kSpellTextsFile, DecodeSpellTexts);
}

std::vector<ObjectNames> LoadObjectNames(const ClientFolder& folder) {
  return ReadWith(folder, kObjectNamesFile, DecodeObjectNames);
}

std::vector<NpcTexts> LoadNpcTexts(const ClientFolder& folder) {
  return ReadWith(folder, kNpcTextsFile, DecodeNpcTexts);
}

std::vector<std::uint8_t> EncodeSpellTexts(std::span<const SpellTexts> spells) {
  FieldWriter out;
  // Only the first n records are written after the count, so a longer list is cut at
  // kMaxSpellTexts.
  const auto n = std::min(spells.size(), kMaxSpellTexts);
  out.Byte(static_cast<std::uint8_t>(n));
  for (const auto& s : spells.first(n)) {
    out.String(s.name);
    out.String(s.kept_text);
    out.String(s.words);
    out.String(s.caster_message);
    out.String(s.target_message);
    out.String(s.self_message);
  }
  return std::move(out.bytes);
}

std::vector<std::uint8_t> EncodeObjectNames(std::span<const ObjectNames> objects) {
  FieldWriter out;
  const auto n = std::min(objects.size(), kMaxObjectNames);
  // The same cut applies here with kMaxObjectNames, and the count is written as a 16-bit field.
  out.Integer(static_cast<std::int16_t>(n));
  for (const auto& o : objects.first(n)) out.String(o.name);
  return std::move(out.bytes);
}

std::vector<std::uint8_t> EncodeNpcTexts(std::span<const NpcTexts> npcs) {
  FieldWriter out;
  const auto n = std::min(npcs.size(), kMaxNpcTexts);
  out.Integer(static_cast<std::int16_t>(n));
  for (const auto& c : npcs.first(n)) {
    out.String(c.kept_text);
    out.String(c.description);
  }
  return std::move(out.bytes);
}

bool WriteSpellTexts(const ClientFolder& folder, std::span<const SpellTexts> spells) {
  return folder.WriteFile(kSpellTextsFile, EncodeSpellTexts(spells));
}

bool WriteObjectNames(const ClientFolder& folder, std::span<const ObjectNames> objects) {
  return folder.WriteFile(kObjectNamesFile, EncodeObjectNames(objects));
}

bool WriteNpcTexts(const ClientFolder& folder, std::span<const NpcTexts> npcs) {
  return folder.WriteFile(kNpcTextsFile, EncodeNpcTexts(npcs));
}

}  // namespace qv
