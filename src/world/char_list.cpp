#include "world/char_list.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qv {

HeadingStep StepOfHeading(int heading) {
  switch (heading) {
    case kHeadingNorth: return {0, -1};
    case kHeadingEast: return {1, 0};
    case kHeadingSouth: return {0, 1};
    case kHeadingWest: return {-1, 0};
    default: return {};
  }
}

CharList::CharList() : chars_(kMaxCharIndex + 1) {}

Char* CharList::Find(int index) {
  if (!IsValidCharIndex(index)) return nullptr;
  if (index > highest_ever_) highest_ever_ = index;
  return &chars_[index];
}
const Char* CharList::Find(int index) const { return IsValidCharIndex(index) ? &chars_[index] : nullptr; }

Char& CharList::At(int index) {
  if (!IsValidCharIndex(index)) throw std::out_of_range("character index " + std::to_string(index) + " out of range");
  if (index > highest_ever_) highest_ever_ = index;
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
  if (index > highest_) highest_ = index;
  if (!c->Active) ++created_;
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
  c->WalkOffsetX = c->WalkOffsetY = 0.0f;
  c->PosX = x;
  c->PosY = y;
  c->Active = true;
  world.SetTileCharIndex(x, y, static_cast<std::int16_t>(index));
}

void CharList::RemoveCharacter(CharacterWorld& world, int index) {
  Char* c = Find(index);
  if (!c) return;
  const bool was_active = c->Active;
  c->Active = false;
  if (index == highest_) {
    while (highest_ > 0 && !chars_[highest_].Active) --highest_;
  }
  if (c->PosX > 0 && c->PosY > 0 && IsOnMap(c->PosX, c->PosY) &&
      world.TileCharIndex(c->PosX, c->PosY) == index) {
    world.SetTileCharIndex(c->PosX, c->PosY, 0);
  }
  world.RemoveDialog(index);
  ClearCharacter(index);
  // The count only tracks records that were active, so a repeated removal
  // cannot drive it below zero.
  if (was_active) --created_;
}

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
  if (!c || (step.dx == 0 && step.dy == 0)) return;
  const int tx = c->PosX + step.dx;
  const int ty = c->PosY + step.dy;
  if (!IsOnMap(tx, ty)) return;
  const int old_x = c->PosX, old_y = c->PosY;
  world.SetTileCharIndex(tx, ty, static_cast<std::int16_t>(index));
  c->PosX = tx;
  c->PosY = ty;
  if (IsOnMap(old_x, old_y) && world.TileCharIndex(old_x, old_y) == index) world.SetTileCharIndex(old_x, old_y, 0);
  c->WalkOffsetX = static_cast<float>(-(step.dx * 32));
  c->WalkOffsetY = static_cast<float>(-(step.dy * 32));
  c->Moving = true;
  c->Heading = heading;
  c->WalkDirX = static_cast<std::int16_t>(step.dx);
  c->WalkDirY = static_cast<std::int16_t>(step.dy);
  if (!player_dead) world.PlayStepSound(index);
  if (!world.InAreaWindow(tx, ty) && index != world.OwnCharIndex()) RemoveCharacter(world, index);
}

void CharList::MoveCharacterTo(CharacterWorld& world, int index, int x, int y, int view_half_x, int view_half_y) {
  Char* c = Find(index);
  if (!c || !IsOnMap(x, y)) return;
  if (IsOnMap(c->PosX, c->PosY) && world.TileCharIndex(c->PosX, c->PosY) == index) {
    world.SetTileCharIndex(c->PosX, c->PosY, 0);
  }
  const int dx = x - c->PosX;
  const int dy = y - c->PosY;
  // A move onto its own tile keeps the previous heading.
  if (dx > 0) c->Heading = kHeadingEast;
  else if (dx < 0) c->Heading = kHeadingWest;
  else if (dy < 0) c->Heading = kHeadingNorth;
  else if (dy > 0) c->Heading = kHeadingSouth;
  world.SetTileCharIndex(x, y, static_cast<std::int16_t>(index));
  c->PosX = x;
  c->PosY = y;
  c->WalkOffsetX = static_cast<float>(-(32 * dx));
  c->WalkOffsetY = static_cast<float>(-(32 * dy));
  c->Moving = true;
  c->WalkDirX = static_cast<std::int16_t>((dx > 0) - (dx < 0));
  c->WalkDirY = static_cast<std::int16_t>((dy > 0) - (dy < 0));
  switch (c->EffectNumber) {
    case 4: case 5: case 6: case 16: case 34: c->EffectNumber = 0; break;
    default: break;
  }
  if (!IsCharacterNearView(world, index, view_half_x, view_half_y)) world.RemoveDialog(index);
  if (!world.InAreaWindow(x, y)) RemoveCharacter(world, index);
}

void CharList::SetCharacterEffect(int index, int effect, int loops) {
  Char* c = Find(index);
  if (!c) return;
  if (effect > 0 && !FitsTable(effect, sizes_.Effects)) return;
  c->EffectNumber = static_cast<std::int16_t>(effect);
  if (effect > 0) {
    c->EffectLoops = static_cast<std::int16_t>(loops);
    c->EffectRestart = true;
  }
}

void CharList::ReindexCharacters(CharacterWorld& world) const {
  // Runs after nearly every character message, over every record up to the
  // highest in use: keep the loop to a few loads, one test and one store.
  if (const TileIndexGrid grid = world.TileIndexes(); grid.origin) {
    const Char* c = chars_.data() + 1;
    for (int i = 1; i <= highest_; ++i, ++c) {
      if (!c->Active) continue;
      // Unsigned, so 0 and negatives fail the same test as 101 and up.
      const auto dx = static_cast<std::uint32_t>(c->PosX) - 1u;
      const auto dy = static_cast<std::uint32_t>(c->PosY) - 1u;
      if (dx >= 100u || dy >= 100u) continue;
      std::uint8_t* field = grid.origin + static_cast<std::ptrdiff_t>(dx) * grid.x_stride +
                            static_cast<std::ptrdiff_t>(dy) * grid.y_stride;
      const auto value = static_cast<std::int16_t>(i);
      std::memcpy(field, &value, sizeof value);
    }
    return;
  }
  for (int i = 1; i <= highest_; ++i) {
    const Char& c = chars_[i];
    if (c.Active && IsOnMap(c.PosX, c.PosY)) world.SetTileCharIndex(c.PosX, c.PosY, static_cast<std::int16_t>(i));
  }
}

bool CharList::IsCharacterNearView(const CharacterWorld& world, int index, int view_half_x, int view_half_y) const {
  const Char* c = Find(index);
  if (!c) return false;
  return std::abs(c->PosX - world.OwnPosX()) < view_half_x + 1 && std::abs(c->PosY - world.OwnPosY()) < view_half_y + 1;
}

void CharList::ClearAllInvisible() {
  for (int i = 1; i <= highest_; ++i) chars_[i].Invisible = false;
}

void CharList::Reset() {
  // Every write goes through Find or At, which note the highest index they
  // handed out; records above it are untouched.
  for (int i = 1; i <= highest_ever_; ++i) chars_[static_cast<std::size_t>(i)] = Char{};
  highest_ever_ = 0;
  highest_ = 0;
  created_ = 0;
}

}  // namespace qv
