#pragma once
// The client's binary settings files and data tables. Fields follow each other
// with no padding, little-endian: Byte 8 bits, Integer 16, Long 32; a switch is
// an Integer, -1 on and 0 off (any non-zero value reads as on); a String is an
// Integer length and that many Windows-1252 bytes.
//
// Readers never fail: a missing file gives the defaults, a short or damaged
// file keeps the fields read before the damage and leaves the rest at their
// defaults, and every count is bounded by its type before anything is
// allocated. Writers produce exactly the bytes the readers take in, so reading
// a file the client wrote and writing it back gives the same bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ClientFolder;

inline constexpr std::string_view kGameSettingsFile = "\\init\\Inicio.con";
inline constexpr std::string_view kDisplaySwitchesFile = "\\Init\\Config.con";
inline constexpr std::string_view kOptionsFile = "\\init\\kv.dat";
inline constexpr std::string_view kSpellTextsFile = "\\INIT\\Hechizos.dat";
inline constexpr std::string_view kObjectNamesFile = "\\INIT\\Obj.dat";
inline constexpr std::string_view kNpcTextsFile = "\\INIT\\NPC.dat";

// 263 bytes at the start of the part index files, the map files and the
// settings files: 255 bytes of text and two Longs, none of them used. Kept so
// that a file written back has the header it was read with.
struct FileHeader {
  static constexpr std::size_t kTextSize = 255;
  static constexpr std::size_t kSize = 263;
  std::array<std::uint8_t, kTextSize> text{};  // zero-filled until read
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;

  bool operator==(const FileHeader&) const = default;
};

std::vector<std::uint8_t> EncodeFileHeader(const FileHeader& header);
// Empty when fewer than 263 bytes are given.
std::optional<FileHeader> DecodeFileHeader(std::span<const std::uint8_t> bytes);

// "\init\Inicio.con": FileHeader, then these fields in this order.
struct GameSettings {
  FileHeader header;
  std::int32_t kept_long1 = 0;
  std::uint8_t kept_byte2 = 0;
  std::uint8_t kept_byte3 = 0;
  std::uint8_t tip_switch = 0;  // 1: show a tip on the first entry into the game
  std::string kept_text5;
  std::string kept_text6;
  std::string kept_text7;
  std::string sound_folder;  // folder of the sound files inside the client folder
  std::string music_folder;  // folder of the music files
  std::string kept_text10;
  std::int32_t kept_long11 = 0;
  std::int16_t kept_integer12 = 0;

  bool operator==(const GameSettings&) const = default;
};

std::vector<std::uint8_t> EncodeGameSettings(const GameSettings& settings);
GameSettings DecodeGameSettings(std::span<const std::uint8_t> bytes);
// Defaults when the file is missing.
GameSettings ReadGameSettings(const ClientFolder& folder);
// Writes in place: an existing longer file keeps its bytes past the record.
// Creates the file (and its folder) when missing. False on failure.
bool WriteGameSettings(const ClientFolder& folder, const GameSettings& settings);

// "\Init\Config.con": FileHeader, then two switches. The client only reads it;
// the writer is for tools and tests.
struct DisplaySwitches {
  FileHeader header;
  bool combat_effect = false;  // "Efecto de Combate"
  bool frame_limit = false;    // "Limitar Fps"

  bool operator==(const DisplaySwitches&) const = default;
};

std::vector<std::uint8_t> EncodeDisplaySwitches(const DisplaySwitches& switches);
DisplaySwitches DecodeDisplaySwitches(std::span<const std::uint8_t> bytes);
DisplaySwitches ReadDisplaySwitches(const ClientFolder& folder);
bool WriteDisplaySwitches(const ClientFolder& folder, const DisplaySwitches& switches);

// "\init\kv.dat": exactly 38 bytes, no header. Fields hold what the file holds;
// the "off" switches are on when the feature is off, and news_hidden is the
// negation of the options window's "Mostrar Noticias".
struct OptionsRecord {
  static constexpr std::size_t kSize = 38;
  static constexpr std::size_t kKeptTextSize = 13;

  bool dynamic_surface_cache = true;  // on when the file is missing
  std::uint8_t surface_memory_mb = 0;
  bool video_memory = false;
  bool music_off = false;
  bool sounds_off = false;
  bool windowed = false;  // kept; nothing depends on it
  bool sound_effects_off = false;
  std::array<std::uint8_t, kKeptTextSize> kept_text{};
  bool news_hidden = false;
  bool screenshot_when_killed = false;
  bool screenshot_when_killing = false;
  std::uint8_t screenshot_threshold = 0;
  bool automatic_screenshots = false;
  bool clan_messages_off = false;
  std::uint8_t clan_message_count = 0;

  bool operator==(const OptionsRecord&) const = default;
};

std::vector<std::uint8_t> EncodeOptionsRecord(const OptionsRecord& options);
// A file shorter than 38 bytes keeps the fields it holds whole; the rest stay
// at the missing-file defaults.
OptionsRecord DecodeOptionsRecord(std::span<const std::uint8_t> bytes);
OptionsRecord ReadOptionsRecord(const ClientFolder& folder);
bool WriteOptionsRecord(const ClientFolder& folder, const OptionsRecord& options);

// The data tables, read once at start-up. Records are numbered from 1 in file
// order; index 0 of a table holds record 1. A file shorter than its count
// leaves the remaining records empty.

// "\INIT\Hechizos.dat": Byte count, then six Strings per spell.
struct SpellTexts {
  std::string name;
  std::string kept_text;
  std::string words;           // said when casting
  std::string caster_message;  // shown to the caster
  std::string target_message;  // shown to the target
  std::string self_message;    // shown when casting on oneself

  bool operator==(const SpellTexts&) const = default;
};

// "\INIT\Obj.dat": Integer count, then one String per object.
struct ObjectNames {
  std::string name;

  bool operator==(const ObjectNames&) const = default;
};

// "\INIT\NPC.dat": Integer count, then two Strings per creature.
struct NpcTexts {
  std::string kept_text;
  std::string description;  // shown over the creature

  bool operator==(const NpcTexts&) const = default;
};

inline constexpr std::size_t kMaxSpellTexts = 255;    // a Byte count
inline constexpr std::size_t kMaxObjectNames = 32767;  // an Integer count
inline constexpr std::size_t kMaxNpcTexts = 32767;

std::vector<SpellTexts> DecodeSpellTexts(std::span<const std::uint8_t> bytes);
std::vector<ObjectNames> DecodeObjectNames(std::span<const std::uint8_t> bytes);
std::vector<NpcTexts> DecodeNpcTexts(std::span<const std::uint8_t> bytes);
// Empty tables when the file is missing.
std::vector<SpellTexts> LoadSpellTexts(const ClientFolder& folder);
std::vector<ObjectNames> LoadObjectNames(const ClientFolder& folder);
std::vector<NpcTexts> LoadNpcTexts(const ClientFolder& folder);

// Writers for tools and tests. Tables longer than their count allows are cut
// to the maximum, and texts longer than 32767 bytes to 32767 (the same holds
// for the Strings of GameSettings).
std::vector<std::uint8_t> EncodeSpellTexts(std::span<const SpellTexts> spells);
std::vector<std::uint8_t> EncodeObjectNames(std::span<const ObjectNames> objects);
std::vector<std::uint8_t> EncodeNpcTexts(std::span<const NpcTexts> npcs);
bool WriteSpellTexts(const ClientFolder& folder, std::span<const SpellTexts> spells);
bool WriteObjectNames(const ClientFolder& folder, std::span<const ObjectNames> objects);
bool WriteNpcTexts(const ClientFolder& folder, std::span<const NpcTexts> npcs);

// Record `number` (from 1) of a table, or nullptr when there is none: the
// numbers come from the server and are checked here before use.
template <typename Record>
const Record* TableRecord(const std::vector<Record>& table, long long number) {
  if (number < 1 || static_cast<unsigned long long>(number) > table.size()) return nullptr;
  return &table[static_cast<std::size_t>(number - 1)];
}

}  // namespace qv
