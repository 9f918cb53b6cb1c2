/*
 * Keeps the per-index character records and the map's tile-to-character index in step. The
 * operations write tiles at once through SetTile and queue each tile they touch, while the
 * non-const Find and At queue each record they hand out. ReindexCharacters drains both queues. It
 * moves each queued record between per-tile doubly linked lists (listing_, first_on_tile_) and
 * writes the highest listed index onto each queued tile. Reset drops records, lists and queues but
 * leaves the map's tiles as written.
 */
#include "world/char_list.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace qv {

// North is dy -1 and south dy +1, so y grows southward.
HeadingStep StepOfHeading(int heading) {
  switch (heading) {
    case kHeadingNorth: return {0, -1};
    case kHeadingEast: return {1, 0};
    case kHeadingSouth: return {0, 1};
    case kHeadingWest: return {-1, 0};
    default: return {};
  }
}

// Both per-index vectors have kMaxCharIndex + 1 entries, so an index addresses its entry directly
// and entry 0 stays unused.
CharList::CharList()
    : chars_(kMaxCharIndex + 1),
      listing_(kMaxCharIndex + 1),
      first_on_tile_(kMapTileCount),
      tile_changed_(kMapTileCount) {}

// The changed flag keeps an index to one queue entry, so the queue's kMaxCharIndex slots hold
// every index 1..10000 at most once.
void CharList::NoteChanged(int index) {
  if (index > highest_ever_) highest_ever_ = index;
  Listing& l = listing_[static_cast<std::size_t>(index)];
  if (l.changed) return;
  l.changed = true;
  changed_chars_[static_cast<std::size_t>(changed_char_count_++)] = static_cast<std::int16_t>(index);
}

// tile_changed_ dedupes the tile queue the same way; ReindexCharacters lowers the flag as it
// drains.
void CharList::NoteTile(int tile) {
  if (tile_changed_[static_cast<std::size_t>(tile)]) return;
  tile_changed_[static_cast<std::size_t>(tile)] = 1;
  changed_tiles_[static_cast<std::size_t>(changed_tile_count_++)] = static_cast<std::int16_t>(tile);
}

// Off-map coordinates are dropped. (3, 2) becomes tile kMapWidth + 2.
void CharList::NoteTileWritten(int x, int y) {
  if (IsOnMap(x, y)) NoteTile((y - 1) * kMapWidth + (x - 1));
}

// Every caller has checked that (x, y) is on the map.
void CharList::SetTile(CharacterWorld& world, int x, int y, std::int16_t index) {
  // The world tile changes now; queuing it lets the next reindex restore the highest index still
  // standing there.
  world.SetTileCharIndex(x, y, index);
  NoteTile((y - 1) * kMapWidth + (x - 1));
}

// This marks the record as changed even when the caller only reads it, which costs one extra look
// at its tile in the next reindex.
Char* CharList::Find(int index) {
  if (!IsValidCharIndex(index)) return nullptr;
  NoteChanged(index);
  return &chars_[index];
}
// The const form queues nothing, so reading through a const CharList never triggers reindexing.
const Char* CharList::Find(int index) const { return IsValidCharIndex(index) ? &chars_[index] : nullptr; }

Char& CharList::At(int index) {
  if (!IsValidCharIndex(index)) throw std::out_of_range("character index " + std::to_string(index) + " out of range");
  NoteChanged(index);
  return chars_[index];
}

const Char& CharList::At(int index) const {
  if (!IsValidCharIndex(index)) throw std::out_of_range("character index " + std::to_string(index) + " out of range");
  return chars_[index];
}

void CharList::PlaceCharacter(CharacterWorld& world, int index, int body, int head, int heading, int x, int y,
                              int weapon, int shield, int helmet) {
  Char* c = Find(index);
  if (!c || !IsOnMap(x, y)) return;
  // Records above highest_ are ignored by ListedTileOf, so raising highest_ needs any active one
  // among them queued to be listed.
  if (index > highest_) {
    // Records between the old and the new highest start to count for the
    // tiles; only one made active by hand can be among them.
    for (int i = highest_ + 1; i < index; ++i) {
      if (chars_[static_cast<std::size_t>(i)].Active) NoteChanged(i);
    }
    highest_ = index;
  }
  // created_ counts records becoming active; re-placing an active one does not count twice.
  if (!c->Active) ++created_;
  // A zero becomes kEmptyEquipment before the table check. With a Weapons size of -1, both 0 and 2
  // store 2.
  if (weapon == 0) weapon = kEmptyEquipment;
  if (shield == 0) shield = kEmptyEquipment;
  if (helmet == 0) helmet = kEmptyEquipment;
  // A number outside its table leaves that part as it was.
  if (FitsTable(head, sizes_.Heads)) c->HeadNumber = static_cast<std::int16_t>(head);
  if (FitsTable(body, sizes_.Bodies)) c->BodyNumber = static_cast<std::int16_t>(body);
  if (FitsTable(weapon, sizes_.Weapons)) c->WeaponNumber = static_cast<std::int16_t>(weapon);
  if (FitsTable(shield, sizes_.Shields)) c->ShieldNumber = static_cast<std::int16_t>(shield);
  if (FitsTable(helmet, sizes_.Helmets)) c->HelmetNumber = static_cast<std::int16_t>(helmet);
  c->Heading = heading;
  c->Moving = false;
  // Placing cancels any walk under way, so the character appears on its tile without a half-step.
  c->WalkOffsetX = c->WalkOffsetY = 0.0f;
  c->PosX = x;
  c->PosY = y;
  c->Active = true;
  // This overwrites whoever stood on the tile; the next reindex writes the highest index standing
  // there.
  SetTile(world, x, y, static_cast<std::int16_t>(index));
}

void CharList::RemoveCharacter(CharacterWorld& world, int index) {
  Char* c = Find(index);
  if (!c) return;
  const bool was_active = c->Active;
  c->Active = false;
  // highest_ drops past inactive records only; the loop stops at 0.
  if (index == highest_) {
    while (highest_ > 0 && !chars_[highest_].Active) --highest_;
  }
  // The tile is cleared only while it still names this index, so another character written there
  // later keeps it. This must run before ClearCharacter zeroes PosX and PosY.
  if (c->PosX > 0 && c->PosY > 0 && IsOnMap(c->PosX, c->PosY) &&
      world.TileCharIndex(c->PosX, c->PosY) == index) {
    SetTile(world, c->PosX, c->PosY, 0);
  }
  world.RemoveDialog(index);
  ClearCharacter(index);
  // The count only tracks records that were active, so a repeated removal
  // cannot drive it below zero.
  if (was_active) --created_;
}

// Only the listed fields are reset; part numbers, heading and LastChatText stay. The tile,
// highest_ and created_ are left to the caller.
void CharList::ClearCharacter(int index) {
  Char* c = Find(index);
  if (!c) return;
  c->Active = false;
  c->FactionMark = 0;
  c->Criminal = 0;
  c->EffectNumber = 0;
  c->Invisible = false;
  c->Moving = false;
  c->Dead = false;
  c->Name.clear();
  c->StepFoot = false;
  c->PosX = c->PosY = 0;
}

void CharList::StepCharacter(CharacterWorld& world, int index, int heading, bool player_dead) {
  Char* c = Find(index);
  const HeadingStep step = StepOfHeading(heading);
  // A heading outside 1..4 gives a zero step and does nothing.
  if (!c || (step.dx == 0 && step.dy == 0)) return;
  const int tx = c->PosX + step.dx;
  const int ty = c->PosY + step.dy;
  if (!IsOnMap(tx, ty)) return;
  const int old_x = c->PosX, old_y = c->PosY;
  // The new tile is written before the old one is cleared, and the old one only if it still names
  // this index.
  SetTile(world, tx, ty, static_cast<std::int16_t>(index));
  c->PosX = tx;
  c->PosY = ty;
  if (IsOnMap(old_x, old_y) && world.TileCharIndex(old_x, old_y) == index) SetTile(world, old_x, old_y, 0);
  // Stepping east gives WalkOffsetX -32: the record starts one tile back and WalkDir gives the
  // direction.
  c->WalkOffsetX = static_cast<float>(-(step.dx * 32));
  c->WalkOffsetY = static_cast<float>(-(step.dy * 32));
  c->Moving = true;
  c->Heading = heading;
  c->WalkDirX = static_cast<std::int16_t>(step.dx);
  c->WalkDirY = static_cast<std::int16_t>(step.dy);
  if (!player_dead) world.PlayStepSound(index);
  // The player's own character stays when it leaves the area; any other is removed.
  if (!world.InAreaWindow(tx, ty) && index != world.OwnCharIndex()) RemoveCharacter(world, index);
}

void CharList::MoveCharacterTo(CharacterWorld& world, int index, int x, int y, int view_half_x, int view_half_y) {
  Char* c = Find(index);
  if (!c || !IsOnMap(x, y)) return;
  // The old tile is cleared before the new one is written, so a move onto its own tile leaves that
  // tile set.
  if (IsOnMap(c->PosX, c->PosY) && world.TileCharIndex(c->PosX, c->PosY) == index) {
    SetTile(world, c->PosX, c->PosY, 0);
  }
  const int dx = x - c->PosX;
  const int dy = y - c->PosY;
  // A move onto its own tile keeps the previous heading.
  if (dx > 0) c->Heading = kHeadingEast;
  else if (dx < 0) c->Heading = kHeadingWest;
  else if (dy < 0) c->Heading = kHeadingNorth;
  else if (dy > 0) c->Heading = kHeadingSouth;
  SetTile(world, x, y, static_cast<std::int16_t>(index));
  c->PosX = x;
  c->PosY = y;
  // The offset scales with the distance, so a jump of 3 tiles east starts at -96.
  c->WalkOffsetX = static_cast<float>(-(32 * dx));
  c->WalkOffsetY = static_cast<float>(-(32 * dy));
  c->Moving = true;
  // WalkDir keeps only the sign: dx 3 gives 1.
  c->WalkDirX = static_cast<std::int16_t>((dx > 0) - (dx < 0));
  c->WalkDirY = static_cast<std::int16_t>((dy > 0) - (dy < 0));
  // A move ends these effect numbers; any other keeps running.
  switch (c->EffectNumber) {
    case 4: case 5: case 6: case 16: case 34: c->EffectNumber = 0; break;
    default: break;
  }
  // A bubble outside the given half view goes, while the record stays until it leaves the area
  // window.
  if (!IsCharacterNearView(world, index, view_half_x, view_half_y)) world.RemoveDialog(index);
  if (!world.InAreaWindow(x, y)) RemoveCharacter(world, index);
}

void CharList::SetCharacterEffect(int index, int effect, int loops) {
  Char* c = Find(index);
  if (!c) return;
  // Effect 0 or below skips the table check, is stored, and leaves loops and restart untouched.
  if (effect > 0 && !FitsTable(effect, sizes_.Effects)) return;
  c->EffectNumber = static_cast<std::int16_t>(effect);
  if (effect > 0) {
    c->EffectLoops = static_cast<std::int16_t>(loops);
    c->EffectRestart = true;
  }
}

// The tile a record should be listed on: none when inactive, above highest_ or off the map.
int CharList::ListedTileOf(int index) const {
  const Char& c = chars_[static_cast<std::size_t>(index)];
  if (!c.Active || index > highest_ || !IsOnMap(c.PosX, c.PosY)) return kNoTile;
  return (c.PosY - 1) * kMapWidth + (c.PosX - 1);
}

void CharList::Unlist(int index) {
  Listing& l = listing_[static_cast<std::size_t>(index)];
  if (l.tile == kNoTile) return;
  // A record with no prev is the head of its list, so the tile's first entry moves to next.
  if (l.prev) listing_[static_cast<std::size_t>(l.prev)].next = l.next;
  else first_on_tile_[static_cast<std::size_t>(l.tile)] = l.next;
  if (l.next) listing_[static_cast<std::size_t>(l.next)].prev = l.prev;
  // The tile it left is queued, so reindex writes whoever still stands there.
  NoteTile(l.tile);
  // changed is kept, since the record may still be in the queue being drained.
  l = Listing{kNoTile, 0, 0, l.changed};
}

// Pushes the record to the front of the tile's list; order in the list does not matter, since the
// highest is found by walking.
void CharList::List(int index, int tile) {
  Listing& l = listing_[static_cast<std::size_t>(index)];
  std::int16_t& first = first_on_tile_[static_cast<std::size_t>(tile)];
  l.tile = static_cast<std::int16_t>(tile);
  l.prev = 0;
  l.next = first;
  if (first) listing_[static_cast<std::size_t>(first)].prev = static_cast<std::int16_t>(index);
  first = static_cast<std::int16_t>(index);
  NoteTile(tile);
}

// Example: 5 and 12 stand on tile t and 12 steps away. The step clears t and writes 12 on the new
// tile. Here 12 moves lists, both tiles are queued, and t gets 5 again. A queued tile with an
// empty list is not zeroed.
void CharList::ReindexCharacters(CharacterWorld& world) {
  // Runs after nearly every character message, so it costs what changed, not
  // how many characters there are: first the lists of the records touched
  // since the last run, then the tiles they left, reached or were written.
  for (int k = 0; k < changed_char_count_; ++k) {
    const int index = changed_chars_[static_cast<std::size_t>(k)];
    Listing& l = listing_[static_cast<std::size_t>(index)];
    l.changed = false;
    const int tile = ListedTileOf(index);
    if (tile != l.tile) {
      Unlist(index);
      if (tile != kNoTile) List(index, tile);
    } else if (tile != kNoTile) {
      // Its fields may have been written over by hand (Find/At hand out the
      // record); its tile is written again as a full pass would.
      NoteTile(tile);
    }
  }
  // Neither List nor Unlist queues records, so the record queue cannot grow while it is drained.
  changed_char_count_ = 0;
  for (int k = 0; k < changed_tile_count_; ++k) {
    const int tile = changed_tiles_[static_cast<std::size_t>(k)];
    tile_changed_[static_cast<std::size_t>(tile)] = 0;
    // The full pass went up the indexes, so the highest one on a tile won.
    std::int16_t highest = 0;
    for (std::int16_t i = first_on_tile_[static_cast<std::size_t>(tile)]; i;
         i = listing_[static_cast<std::size_t>(i)].next) {
      highest = std::max(highest, i);
    }
    // This inverts (y - 1) * kMapWidth + (x - 1) back to 1-based x and y.
    if (highest) world.SetTileCharIndex(tile % kMapWidth + 1, tile / kMapWidth + 1, highest);
  }
  changed_tile_count_ = 0;
}

bool CharList::IsCharacterNearView(const CharacterWorld& world, int index, int view_half_x, int view_half_y) const {
  const Char* c = Find(index);
  if (!c) return false;
  // The strict < half + 1 means within half: with 8, dx 8 passes and 9 fails.
  return std::abs(c->PosX - world.OwnPosX()) < view_half_x + 1 && std::abs(c->PosY - world.OwnPosY()) < view_half_y + 1;
}

void CharList::ClearAllInvisible() {
  // This writes the records directly without queuing them, since invisibility does not change
  // tiles.
  for (int i = 1; i <= highest_; ++i) chars_[i].Invisible = false;
}

void CharList::Reset() {
  // Every write goes through Find or At, which note the highest index they
  // handed out; records above it are untouched.
  for (int i = 1; i <= highest_ever_; ++i) {
    chars_[static_cast<std::size_t>(i)] = Char{};
    listing_[static_cast<std::size_t>(i)] = Listing{};
  }
  // Reset takes no world, so the map's tile indices stay as they are; only the lists are dropped.
  std::fill(first_on_tile_.begin(), first_on_tile_.end(), std::int16_t{0});
  std::fill(tile_changed_.begin(), tile_changed_.end(), std::uint8_t{0});
  changed_char_count_ = 0;
  changed_tile_count_ = 0;
  highest_ever_ = 0;
  highest_ = 0;
  created_ = 0;
}

}  // namespace qv
