#pragma once
// The graphic index ("\INIT\Graficos.ind") and the character part tables that
// are read once at start-up: bodies, heads, helmets, effects, weapons,
// shields, name colours and tips.
//
// Every reader here takes whatever the file holds: a count, index, size or
// offset out of range ends the reading with what was read before it (and a
// support-log line), it never crashes or allocates without bound. Lookups by
// graphic index are checked too: an index outside the table reads as an
// empty entry, which draws nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_files.h"

namespace qv {

class ClientFolder;

// Tile size in pixels; tile width and height of an entry are its pixel sizes
// divided by these.
inline constexpr int kTilePixelWidth = 32;
inline constexpr int kTilePixelHeight = 32;

// Headings of every four-way table (index 0 of the arrays below is heading 1).
inline constexpr int kHeadingCount = 4;

inline constexpr std::string_view kGraphicIndexFile = "Graficos.ind";  // in "\INIT\"
inline constexpr std::string_view kBodyFile = "\\init\\Personajes.ind";
inline constexpr std::string_view kHeadFile = "\\Recursos\\Clases\\Clases.ind";
inline constexpr std::string_view kOldHeadFile = "\\INIT\\CABEZAS.IND";
inline constexpr std::string_view kHelmetFile = "\\init\\Cascos.ind";
inline constexpr std::string_view kEffectFile = "\\init\\Fxs.ind";
inline constexpr std::string_view kTipFile = "\\init\\Tips.ayu";
inline constexpr std::string_view kWeaponFile = "\\init\\armas.dat";
inline constexpr std::string_view kShieldFile = "\\init\\escudos.dat";
inline constexpr std::string_view kNameColourFile = "\\init\\colores.dat";

// Size of the header that the part files and the map files begin with; the
// readers skip it.
inline constexpr std::size_t kPartFileHeaderSize = FileHeader::kSize;

// One entry of the graphic index: a still picture (a rectangle of a numbered
// bitmap) or an animation (a list of still entries shown in turn).
struct GrhData {
  std::int16_t source_x = 0;
  std::int16_t source_y = 0;
  std::int32_t file_number = 0;  // bitmap that holds the picture
  std::int16_t pixel_width = 0;
  std::int16_t pixel_height = 0;
  float tile_width = 0.0f;   // pixel_width / 32
  float tile_height = 0.0f;  // pixel_height / 32
  std::int16_t frame_count = 0;  // 1 still, 2+ animation, 0 = empty entry
  // Frame positions 1..frame_count are held at [0..frame_count-1]; a still
  // picture holds its own index at position 1.
  std::vector<std::int32_t> frames;
  float speed = 0.0f;  // ms one full pass over the frames takes; 0 for a still

  // Graphic index at frame position 1..frame_count; 0 outside.
  std::int32_t Frame(int position) const {
    if (position < 1 || position > static_cast<int>(frames.size())) return 0;
    return frames[static_cast<std::size_t>(position - 1)];
  }
  bool IsEmpty() const { return frame_count == 0; }
};

// The table of GrhData, entries 0..Count(). Entries the file did not mention
// (entry 0 among them) are empty.
class GraphicIndex {
 public:
  GraphicIndex() = default;

  // Highest graphic index the file announced (0 for an empty table).
  std::int32_t Count() const { return count_; }
  // The entry, or an empty one for an index outside 0..Count() or not read.
  const GrhData& At(std::int64_t index) const;
  bool Contains(std::int64_t index) const { return index >= 0 && index <= count_; }

  // For writers of fixtures and for the reader: sizes the table to 0..count
  // and stores entries. Set() ignores an index outside 0..Count().
  void Reset(std::int32_t count);
  void Set(std::int32_t index, GrhData data);

 private:
  std::int32_t count_ = 0;
  // Grown up to the highest index stored, so a large announced count costs
  // nothing until entries arrive.
  std::vector<GrhData> entries_;
};

// The largest count the reader accepts; a bigger one is a damaged file.
inline constexpr std::int32_t kMaxGraphicCount = 1'000'000;

// Reads "\INIT\<file_name>". True when the whole file was read; false when it
// stopped at an invalid record or could not be read. `out` keeps the entries
// read before the stop.
bool ReadGraphicIndex(const ClientFolder& folder, GraphicIndex& out,
                      std::string_view file_name = kGraphicIndexFile);
bool ReadGraphicIndexBytes(std::span<const std::uint8_t> bytes, GraphicIndex& out);

// An animated-graphic instance, copied by value into tiles, characters and
// tables.
struct Grh {
  std::int16_t grh_index = 0;  // the GrhData entry shown; 0 = nothing
  float frame_counter = 0.0f;  // 1.0 up to frame count, fractional between frames
  float speed = 0.0f;          // the entry's speed when assigned
  std::uint8_t started = 0;    // 1 = runs, 0 = stands on its current frame
  std::int16_t loops = 0;      // passes still to run after this one; -1 = for ever
};

enum class GrhStart : int {
  kStopped = 0,
  kStarted = 1,
  kIfAnimated = 2,  // started only when the entry is an animation
};

// Sets up `grh` to show `grh_index`. Index 0 stores the index and leaves the
// other fields as they were.
void AssignGrh(Grh& grh, const GraphicIndex& graphics, std::int32_t grh_index, GrhStart start);
inline void AssignGrh(Grh& grh, const GraphicIndex& graphics, std::int32_t grh_index, int start_mode) {
  AssignGrh(grh, graphics, grh_index, static_cast<GrhStart>(start_mode));
}

// Moves a started animation on by `elapsed_ms` (time since the previous
// frame); stops it when its last loop ends. Does nothing to a stopped one.
void AdvanceGrhFrame(Grh& grh, const GraphicIndex& graphics, double elapsed_ms);

// The still graphic index to draw for the instance's current frame (0 when
// there is nothing to draw). Lifts a frame counter below 1 to 1.
std::int32_t CurrentGrhFrame(Grh& grh, const GraphicIndex& graphics);

// Nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// ----- Part tables ---------------------------------------------------------

// One walk animation per heading and where the head sits on the body.
struct BodyData {
  std::array<Grh, kHeadingCount> walk{};
  std::int32_t head_offset_x = 0;
  std::int32_t head_offset_y = 0;
};

// Heads, helmets, weapons and shields: one animation per heading.
struct HeadingGrhs {
  std::array<Grh, kHeadingCount> grh{};
};

struct EffectData {
  std::int16_t animation = 0;  // graphic index; assigned per character when it starts
  std::int16_t offset_x = 0;
  std::int16_t offset_y = 0;
};

struct NameColour {
  std::uint8_t r = 0, g = 0, b = 0;
};

inline constexpr int kNameColourCount = 51;  // 0..50
inline constexpr int kCitizenColour = 49;    // section "CI"
inline constexpr int kCriminalColour = 50;   // section "CR"

// The tables, indexed as the game numbers them. Bodies, heads and helmets hold
// entries 0..count; weapons, shields, effects and tips hold 1..count with an
// unused element 0, so every table is indexed by the game's number directly.
struct PartTables {
  std::vector<BodyData> bodies;
  std::vector<HeadingGrhs> heads;
  std::vector<HeadingGrhs> helmets;
  std::vector<HeadingGrhs> weapons;
  std::vector<HeadingGrhs> shields;
  std::vector<EffectData> effects;
  std::array<NameColour, kNameColourCount> name_colours{};
  std::vector<std::string> tips;  // 255 bytes each, as stored
};

// Element `number` of a table, or nullptr when the number is outside it.
template <typename Element>
const Element* PartAt(const std::vector<Element>& table, long long number) {
  if (number < 0 || static_cast<unsigned long long>(number) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(number)];
}

// Each reader replaces its table. A missing file leaves the table as it was;
// a short file or an out-of-range count keeps the records that are whole and
// logs a support line.
void ReadBodyTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables);
void ReadHeadTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables);
void ReadHelmetTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables);
void ReadEffectTable(const ClientFolder& folder, PartTables& tables);
void ReadTips(const ClientFolder& folder, PartTables& tables);
// INI files: a missing file or key reads as 0.
void ReadWeaponTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables);
void ReadShieldTable(const ClientFolder& folder, const GraphicIndex& graphics, PartTables& tables);
// A component that is missing, not a number or above 255 keeps its previous
// value. A missing file shows the player a message and leaves the colours.
void ReadNameColours(const ClientFolder& folder, PartTables& tables);

// The same readers over bytes already in memory (fuzzing, tests).
std::vector<BodyData> DecodeBodyTable(std::span<const std::uint8_t> bytes, const GraphicIndex& graphics);
std::vector<HeadingGrhs> DecodeHeadTable(std::span<const std::uint8_t> bytes, const GraphicIndex& graphics);
std::vector<EffectData> DecodeEffectTable(std::span<const std::uint8_t> bytes);
std::vector<std::string> DecodeTips(std::span<const std::uint8_t> bytes);

// The largest weapon or shield count accepted (an Integer).
inline constexpr int kMaxEquipmentCount = 32767;

// The message shown when "colores.dat" is missing.
inline constexpr std::string_view kMissingColoursMessage =
    "ERROR: no se ha podido cargar los colores. Falta el archivo colores.dat, reinstale el juego";

// ----- Head-file integrity -------------------------------------------------

// Both head files are present (start-up ends silently without them).
bool HeadFilesPresent(const ClientFolder& folder);
// MD5 of "\Recursos\Clases\Clases.ind", 32 lower-case hex digits; empty when
// the file cannot be read.
std::optional<std::string> HeadFileDigest(const ClientFolder& folder);
// True when the digest equals `expected` (case of the hex digits ignored).
bool HeadFileDigestMatches(const ClientFolder& folder, std::string_view expected);

}  // namespace qv
