#pragma once
// The characters the server shows the client: one Char per server character
// index (1..10000), the player's own among them. This is the data side only:
// it places, removes, steps and moves characters on the map's tiles. The
// drawing side keeps its own animation state per index and reads these
// records; nothing here touches graphics.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/map_size.h"

namespace qv {

constexpr int kMaxCharIndex = 10000;
constexpr int kHeadingNorth = 1, kHeadingEast = 2, kHeadingSouth = 3, kHeadingWest = 4;
// Equipment number the empty weapon, shield and helmet use.
constexpr int kEmptyEquipment = 2;
constexpr int kDeadHead = 500;

struct Char {
  // What the character messages and reindexing touch on every step, first
  // and together: a crowd's records then cost one cache line each, not three.
  bool Active = false;
  bool Moving = false;
  bool StepFoot = false;
  bool Dead = false;
  bool Invisible = false;
  std::uint8_t Rank = 0;
  std::uint8_t FactionMark = 0;
  std::uint8_t Criminal = 0;
  std::int32_t Heading = 0;
  std::int32_t PosX = 0, PosY = 0;
  std::int16_t WalkDirX = 0, WalkDirY = 0;
  float WalkOffsetX = 0.0f, WalkOffsetY = 0.0f;
  std::int16_t EffectNumber = 0;
  std::int16_t EffectLoops = 0;
  // Raised when the effect (re)starts; the drawing side restarts its effect
  // animation and lowers it.
  bool EffectRestart = false;
  // Strike animation requests for the current heading (1 weapon, 2 shield);
  // the drawing side starts the animation and lowers the flag.
  bool WeaponStrikeStarted = false;
  bool ShieldStrikeStarted = false;
  bool Striking = false;
  std::int16_t HiddenCountdown = 0;
  std::int16_t VisibleCount = 0;
  std::int16_t HeadNumber = 0, BodyNumber = 0;
  std::int16_t WeaponNumber = 0, ShieldNumber = 0, HelmetNumber = 0;
  // Filled only in the player's own record by the follow-panel message.
  std::int16_t FollowedMaxHealth = 0, FollowedHealth = 0, FollowedMaxMana = 0, FollowedMana = 0;
  std::string Name;
  std::string LastChatText;
};

// Sizes of the part tables a number is checked against. A negative size
// means the table is not loaded and any number 0 or above is kept.
struct PartTableSizes {
  int Bodies = -1, Heads = -1, Weapons = -1, Shields = -1, Helmets = -1, Effects = -1;
};

// What the character operations need from the map and the rest of the
// engine. The map grid adapter and the sound/bubble hooks fill it.
class CharacterWorld {
 public:
  virtual ~CharacterWorld() = default;
  // Character index standing on tile (x, y), 1..100 each; 0 = none.
  virtual std::int16_t TileCharIndex(int x, int y) const = 0;
  virtual void SetTileCharIndex(int x, int y, std::int16_t index) = 0;
  // Inside the 27x27 area the server keeps the client informed about.
  virtual bool InAreaWindow(int x, int y) const = 0;
  // The player's own character index and tile.
  virtual std::int16_t OwnCharIndex() const = 0;
  virtual int OwnPosX() const = 0;
  virtual int OwnPosY() const = 0;
  // Plays the footstep of character c (the drawing side knows the floor).
  virtual void PlayStepSound(int c) { (void)c; }
  // Removes the speech bubble of character c.
  virtual void RemoveDialog(int c) { (void)c; }
};

// (dx, dy) of a heading; (0, 0) for anything outside 1..4.
struct HeadingStep {
  int dx = 0, dy = 0;
};
HeadingStep StepOfHeading(int heading);

constexpr bool IsValidCharIndex(int index) { return index >= 1 && index <= kMaxCharIndex; }
constexpr bool IsValidHeading(int heading) { return heading >= 1 && heading <= 4; }

class CharList {
 public:
  CharList();

  // nullptr for an index outside 1..10000. The non-const accessors note the
  // record as possibly changed, so that the next reindex looks at its tile.
  Char* Find(int index);
  const Char* Find(int index) const;
  // Checked access; throws std::out_of_range for an index outside 1..10000.
  Char& At(int index);
  const Char& At(int index) const;

  int HighestIndex() const { return highest_; }
  int CreatedCount() const { return created_; }

  void SetPartTableSizes(const PartTableSizes& sizes) { sizes_ = sizes; }
  const PartTableSizes& Sizes() const { return sizes_; }
  // True when number fits a table of this size (see PartTableSizes).
  static bool FitsTable(int number, int size) { return number >= 0 && (size < 0 || number <= size); }

  // Operations; an index outside 1..10000 or a tile off the map changes
  // nothing (logged by the caller where it matters).
  void PlaceCharacter(CharacterWorld& world, int index, int body, int head, int heading, int x, int y,
                      int weapon, int shield, int helmet);
  void RemoveCharacter(CharacterWorld& world, int index);
  void ClearCharacter(int index);
  // One tile in heading's direction; ignored off the map. `player_dead`
  // silences the footsteps.
  void StepCharacter(CharacterWorld& world, int index, int heading, bool player_dead);
  void MoveCharacterTo(CharacterWorld& world, int index, int x, int y, int view_half_x = 8, int view_half_y = 6);
  void SetCharacterEffect(int index, int effect, int loops);
  // Brings the tiles up to date with the records: every tile that an active
  // character (index up to the highest in use) stands on holds the highest
  // such index; other tiles are left as they are. Only the tiles of records
  // reached through Find/At since the last reindex, and the tiles these
  // operations or NoteTileWritten touched, are looked at; a record changed
  // through a pointer kept from before the last reindex is not seen.
  void ReindexCharacters(CharacterWorld& world);
  // A tile's index was written outside these operations; the next reindex
  // writes it again if a character stands there.
  void NoteTileWritten(int x, int y);
  // |dx| < half view + 1 etc. around the player (standard view: 8 and 6).
  bool IsCharacterNearView(const CharacterWorld& world, int index, int view_half_x = 8, int view_half_y = 6) const;
  // Clears the invisible flag of every record up to the highest in use.
  void ClearAllInvisible();
  // Forgets every character (a fresh session).
  void Reset();

 private:
  // Who stands where as of the last reindex: per record, the tile it is listed
  // on and its neighbours in that tile's list; per tile, the first record of
  // its list. A tile's list is short (usually one), so the highest index on
  // a tile is found by walking it.
  struct Listing {
    std::int16_t tile = kNoTile;  // (y - 1) * kMapWidth + (x - 1)
    std::int16_t next = 0, prev = 0;
    bool changed = false;  // queued in changed_chars_
  };
  static constexpr std::int16_t kNoTile = -1;

  void NoteChanged(int index);
  void NoteTile(int tile);
  void SetTile(CharacterWorld& world, int x, int y, std::int16_t index);
  int ListedTileOf(int index) const;
  void Unlist(int index);
  void List(int index, int tile);

  std::vector<Char> chars_;  // [0] unused
  std::vector<Listing> listing_;               // by character index, [0] unused
  std::vector<std::int16_t> first_on_tile_;    // by tile, 0 = none
  std::vector<std::uint8_t> tile_changed_;     // by tile: queued in changed_tiles_
  // Queues of what to look at; each holds an index or tile at most once.
  std::unique_ptr<std::int16_t[]> changed_chars_ = std::make_unique<std::int16_t[]>(kMaxCharIndex);
  std::unique_ptr<std::int16_t[]> changed_tiles_ = std::make_unique<std::int16_t[]>(kMapTileCount);
  int changed_char_count_ = 0;
  int changed_tile_count_ = 0;
  int highest_ = 0;
  int created_ = 0;
  int highest_ever_ = 0;  // records above this were never touched
  PartTableSizes sizes_;
};

}  // namespace qv
