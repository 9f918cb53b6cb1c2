// Server messages of the world picture: the map, the player's place, the
// characters in view, ground objects, blocked tiles, view effects, music and
// sounds.
#include <cmath>
#include <string>

#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "net/dispatch.h"
#include "net/handlers_status.h"
#include "net/world_access.h"

namespace qv {

// ----- CharacterWorld over the map grid --------------------------------------

std::int16_t MapCharacterWorld::TileCharIndex(int x, int y) const {
  const MapBlock* tile = ctx_.map->Find(x, y);
  return tile ? tile->char_index : 0;
}

void MapCharacterWorld::SetTileCharIndex(int x, int y, std::int16_t index) {
  if (MapBlock* tile = ctx_.map->Find(x, y)) tile->char_index = index;
}

bool MapCharacterWorld::InAreaWindow(int x, int y) const { return ctx_.map->area.Contains(x, y); }
std::int16_t MapCharacterWorld::OwnCharIndex() const { return ctx_.user->CharIndex; }
int MapCharacterWorld::OwnPosX() const { return ctx_.user->PosX; }
int MapCharacterWorld::OwnPosY() const { return ctx_.user->PosY; }
void MapCharacterWorld::PlayStepSound(int c) { ctx_.engine->PlayStepSound(c); }
void MapCharacterWorld::RemoveDialog(int c) { ctx_.engine->RemoveDialog(c); }

GridCharacterHooks CharacterHooks(GameContext& ctx, MapCharacterWorld& world) {
  GridCharacterHooks hooks;
  hooks.own_char_index = ctx.user->CharIndex;
  hooks.remove_character = [&ctx, &world](std::int16_t index) { ctx.chars->RemoveCharacter(world, index); };
  hooks.reindex = [&ctx, &world] { ctx.chars->ReindexCharacters(world); };
  return hooks;
}

const GraphicIndex& Graphics(const GameContext& ctx) {
  static const GraphicIndex empty;
  return ctx.graphics ? *ctx.graphics : empty;
}

int CharacterRank(std::uint8_t bits) {
  unsigned u = bits;
  if (u == 0) return 0;
  if ((u & 64u) && !(u & 1u)) u &= ~64u;
  if ((u & 128u) && !(u & 1u)) u &= ~128u;
  if (u & 32u) u = 32;
  // Bits 6 or 7 alone reduce to nothing: no rank.
  if (u == 0) return 0;
  return static_cast<int>(std::lround(std::log2(static_cast<double>(u))));
}

void ApplyStatusBits(Char& c, std::uint8_t bits) {
  c.Criminal = (bits & 1u) ? 1 : 0;
  c.FactionMark = (bits & 8u) ? 1 : (bits & 16u) ? 2 : 0;
}

namespace {

PartTableSizes SizesOf(const GameContext& ctx) {
  PartTableSizes s;
  if (!ctx.parts) return s;
  const auto last = [](std::size_t n) { return static_cast<int>(n) - 1; };
  s.Bodies = last(ctx.parts->bodies.size());
  s.Heads = last(ctx.parts->heads.size());
  s.Weapons = last(ctx.parts->weapons.size());
  s.Shields = last(ctx.parts->shields.size());
  s.Helmets = last(ctx.parts->helmets.size());
  s.Effects = last(ctx.parts->effects.size());
  return s;
}

// The chars table checks part numbers against the loaded tables.
CharList& Chars(GameContext& ctx) {
  ctx.chars->SetPartTableSizes(SizesOf(ctx));
  return *ctx.chars;
}

void CheckedTile(int x, int y) { CheckTile(x, y); }

// Whether the player's tile is roofed.
void OwnPlaceTail(GameContext& ctx) {
  UserState& u = *ctx.user;
  u.UnderRoof = ctx.map->IsUnderRoof(u.PosX, u.PosY);
}

// 12: Byte x, Byte y, Long amount, Byte kind.
void HandleDamageNumber(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  const std::int32_t amount = in.ReadLong();
  const int kind = in.ReadByte();
  CheckedTile(x, y);
  ctx.engine->ShowDamage(x, y, 0, amount, kind);
}

// 32: Integer map number, String map name, Integer map version (dropped).
void HandleMapChange(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::int16_t number = in.ReadInteger();
  std::string name = in.ReadASCIIString();
  in.ReadInteger();
  ctx.user->MapNumber = number;
  ctx.user->MapName = std::move(name);
  MapCharacterWorld world(ctx);
  const GridCharacterHooks hooks = CharacterHooks(ctx, world);
  // A missing or short map file is logged by the loader and leaves an empty
  // map; the characters are removed either way.
  if (ctx.folder) {
    LoadMapFile(*ctx.folder, number, *ctx.map, Graphics(ctx), hooks);
  } else {
    LoadMapBytes({}, *ctx.map, Graphics(ctx), hooks);
  }
}

// 33: Byte x, Byte y.
void HandleOwnPosition(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  CheckedTile(x, y);
  UserState& u = *ctx.user;
  if (MapBlock* old_tile = ctx.map->Find(u.PosX, u.PosY); old_tile && old_tile->char_index == u.CharIndex) {
    old_tile->char_index = 0;
    ctx.chars->NoteTileWritten(u.PosX, u.PosY);
  }
  u.PosX = x;
  u.PosY = y;
  ctx.map->At(x, y).char_index = u.CharIndex;
  // Another character may stand on either tile; the next reindex puts it back.
  ctx.chars->NoteTileWritten(x, y);
  if (Char* own = ctx.chars->Find(u.CharIndex)) {
    own->PosX = x;
    own->PosY = y;
  }
  OwnPlaceTail(ctx);
}

// 39: Integer char index.
void HandleOwnCharIndex(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  CheckCharIndex(index);
  UserState& u = *ctx.user;
  u.CharIndex = static_cast<std::int16_t>(index);
  const Char& own = ctx.chars->At(index);
  u.PosX = own.PosX;
  u.PosY = own.PosY;
  OwnPlaceTail(ctx);
}

// 40: Integer char index, Integer body, Integer head, Byte heading, Byte x,
// Byte y, Integer weapon, Integer shield, Integer helmet, Integer effect,
// Integer effect loops, String name, Byte status bits, Byte rank bits.
void HandleCharacterCreate(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  const int body = in.ReadInteger();
  const int head = in.ReadInteger();
  const int heading = in.ReadByte();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  const int weapon = in.ReadInteger();
  const int shield = in.ReadInteger();
  const int helmet = in.ReadInteger();
  const int effect = in.ReadInteger();
  const int loops = in.ReadInteger();
  // Read in place and copied into the record's own text, whose room a
  // character shown again already has.
  const std::string_view name = in.ReadASCIIStringView();
  const std::uint8_t status = in.ReadByte();
  const std::uint8_t rank = in.ReadByte();
  CheckCharIndex(index);
  CheckedTile(x, y);

  CharList& chars = Chars(ctx);
  MapCharacterWorld world(ctx);
  chars.SetCharacterEffect(index, effect, loops);
  Char& c = chars.At(index);
  c.Name.assign(name);
  if (index == ctx.user->CharIndex) StoreClanTag(*ctx.user, c.Name);
  ApplyStatusBits(c, status);
  c.Rank = static_cast<std::uint8_t>(CharacterRank(rank));
  chars.PlaceCharacter(world, index, body, head, heading, x, y, weapon, shield, helmet);
  chars.ReindexCharacters(world);
}

// 41: Integer char index.
void HandleCharErase(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  CheckCharIndex(index);
  MapCharacterWorld world(ctx);
  ctx.chars->RemoveCharacter(world, index);
  ctx.chars->ReindexCharacters(world);
}

// 42: Integer char index, String name.
void HandleCharRename(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  std::string name = in.ReadASCIIString();
  CheckCharIndex(index);
  ctx.chars->At(index).Name = std::move(name);
}

// 43: Integer char index, Byte x, Byte y.
void HandleCharStep(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  CheckCharIndex(index);
  if (x != 0 && y != 0) CheckedTile(x, y);
  Char& c = ctx.chars->At(index);
  // Walking ends these effects.
  if (c.EffectNumber >= 40 && c.EffectNumber <= 49) c.EffectNumber = 0;
  switch (c.Rank) {
    case 1: case 2: case 3: case 5: case 25: break;
    default: ctx.engine->PlayStepSound(index); break;
  }
  if (x != 0 && y != 0) {
    MapCharacterWorld world(ctx);
    ctx.chars->MoveCharacterTo(world, index, x, y);
    ctx.chars->ReindexCharacters(world);
  }
}

// Starts the one-tile scroll of the view with the player's own step.
void ScrollView(GameContext& ctx, int heading) {
  const HeadingStep step = StepOfHeading(heading);
  UserState& u = *ctx.user;
  const int tx = u.PosX + step.dx;
  const int ty = u.PosY + step.dy;
  if ((step.dx == 0 && step.dy == 0) || !ctx.map->borders.Contains(tx, ty)) return;
  ctx.engine->StartViewScroll(step.dx, step.dy);
  u.PosX = tx;
  u.PosY = ty;
  u.UnderRoof = ctx.map->IsUnderRoof(tx, ty);
}

// 44: Byte heading. The server moves the player one tile (pushed).
void HandleOwnCharStep(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int heading = in.ReadByte();
  if (!IsValidHeading(heading)) throw ProtocolError("heading " + std::to_string(heading) + " outside 1..4");
  MapCharacterWorld world(ctx);
  ctx.chars->StepCharacter(world, ctx.user->CharIndex, heading, ctx.user->Dead != 0);
  ScrollView(ctx, heading);
  ctx.chars->ReindexCharacters(world);
}

// 45: Integer char index, Integer body, Integer head, Byte heading, Integer
// weapon, Integer shield, Integer helmet, Integer effect, Integer effect loops.
void HandleCharLook(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  const int body = in.ReadInteger();
  const int head = in.ReadInteger();
  const int heading = in.ReadByte();
  const int weapon = in.ReadInteger();
  const int shield = in.ReadInteger();
  const int helmet = in.ReadInteger();
  const int effect = in.ReadInteger();
  const int loops = in.ReadInteger();
  CheckCharIndex(index);
  CharList& chars = Chars(ctx);
  const PartTableSizes& sizes = chars.Sizes();
  Char& c = chars.At(index);
  c.BodyNumber = static_cast<std::int16_t>(CharList::FitsTable(body, sizes.Bodies) ? body : 0);
  c.HeadNumber = static_cast<std::int16_t>(CharList::FitsTable(head, sizes.Heads) ? head : 0);
  c.Dead = head == kDeadHead;
  c.Heading = heading;
  if (weapon != 0 && CharList::FitsTable(weapon, sizes.Weapons)) c.WeaponNumber = static_cast<std::int16_t>(weapon);
  if (shield != 0 && CharList::FitsTable(shield, sizes.Shields)) c.ShieldNumber = static_cast<std::int16_t>(shield);
  if (helmet != 0 && CharList::FitsTable(helmet, sizes.Helmets)) c.HelmetNumber = static_cast<std::int16_t>(helmet);
  chars.SetCharacterEffect(index, effect, loops);
  MapCharacterWorld world(ctx);
  chars.ReindexCharacters(world);
}

// 46: Byte x, Byte y, Integer graphic index.
void HandleGroundObjectSet(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  const int grh = in.ReadInteger();
  CheckedTile(x, y);
  MapBlock& tile = ctx.map->At(x, y);
  AssignGrh(tile.object, Graphics(ctx), grh, GrhStart::kIfAnimated);
  tile.object.grh_index = static_cast<std::int16_t>(grh);
}

// 47: Byte x, Byte y.
void HandleGroundObjectClear(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  CheckedTile(x, y);
  ctx.map->At(x, y).object.grh_index = 0;
}

// 48: Byte x, Byte y, Boolean blocked.
void HandleTileBlockSet(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  const bool blocked = in.ReadBoolean();
  CheckedTile(x, y);
  ctx.map->At(x, y).blocked = blocked ? 1 : 0;
}

// 49: Byte music number, Integer loops. Music 0 keeps the current music.
void HandleMusicPlay(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int music = in.ReadByte();
  const int loops = in.ReadInteger();
  if (music != 0) ctx.sound->PlayMidi(music, loops);
}

// 50: Byte sound number, Byte x, Byte y.
void HandleSoundPlay(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int sound = in.ReadByte();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  ctx.sound->PlayWave(sound, x, y);
}

// 52: Byte x, Byte y. The server has moved the player's area.
void HandleAreaEnter(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int x = in.ReadByte();
  const int y = in.ReadByte();
  MapCharacterWorld world(ctx);
  ApplyAreaWindow(*ctx.map, x, y, CharacterHooks(ctx, world));
}

// 55: Integer char index, Integer effect, Integer effect loops.
void HandleCharEffect(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  const int effect = in.ReadInteger();
  const int loops = in.ReadInteger();
  CheckCharIndex(index);
  Chars(ctx).SetCharacterEffect(index, effect, loops);
}

// 77: Integer char index, Boolean invisible.
void HandleCharInvisibility(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  const bool invisible = in.ReadBoolean();
  if (index <= 0) return;
  CheckCharIndex(index);
  Char& c = ctx.chars->At(index);
  c.Invisible = invisible;
  ctx.user->HiddenMarker = invisible ? 1 : 0;
  c.HiddenCountdown = 400;
  c.VisibleCount = 0;
  // The player always sees his own invisible character.
  if (index == ctx.user->CharIndex) {
    c.HiddenCountdown = 0;
    c.VisibleCount = 156;
  }
}

// 100: Integer char index, Byte status bits, String name.
void HandleCharStatusAndName(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  const std::uint8_t status = in.ReadByte();
  std::string name = in.ReadASCIIString();
  CheckCharIndex(index);
  Char& c = ctx.chars->At(index);
  ApplyStatusBits(c, status);
  c.Name = std::move(name);
}

// 101: Integer char index, Byte kind (1 weapon, 2 shield).
void HandleCharStrikeAnim(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  const int kind = in.ReadByte();
  CheckCharIndex(index);
  Char& c = ctx.chars->At(index);
  if (!ctx.engine->CombatEffectsOn()) {
    c.Striking = false;
    return;
  }
  if (kind == 1) c.WeaponStrikeStarted = true;
  if (kind == 2) c.ShieldStrikeStarted = true;
  c.Striking = true;
}

// 110: Integer char index, Byte heading. A heading of 5 or more is ignored.
void HandleCharHeading(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int index = in.ReadInteger();
  const int heading = in.ReadByte();
  CheckCharIndex(index);
  if (heading < 5) ctx.chars->At(index).Heading = heading;
  MapCharacterWorld world(ctx);
  ctx.chars->ReindexCharacters(world);
}

}  // namespace

void RegisterWorldHandlers(HandlerTable& t) {
  SetHandler(t, ServerMessage::DamageNumber, HandleDamageNumber);
  SetHandler(t, ServerMessage::MapChange, HandleMapChange);
  SetHandler(t, ServerMessage::OwnPosition, HandleOwnPosition);
  SetHandler(t, ServerMessage::OwnCharIndex, HandleOwnCharIndex);
  SetHandler(t, ServerMessage::CharacterCreate, HandleCharacterCreate);
  SetHandler(t, ServerMessage::CharErase, HandleCharErase);
  SetHandler(t, ServerMessage::CharRename, HandleCharRename);
  SetHandler(t, ServerMessage::CharStep, HandleCharStep);
  SetHandler(t, ServerMessage::OwnCharStep, HandleOwnCharStep);
  SetHandler(t, ServerMessage::CharLook, HandleCharLook);
  SetHandler(t, ServerMessage::GroundObjectSet, HandleGroundObjectSet);
  SetHandler(t, ServerMessage::GroundObjectClear, HandleGroundObjectClear);
  SetHandler(t, ServerMessage::TileBlockSet, HandleTileBlockSet);
  SetHandler(t, ServerMessage::MusicPlay, HandleMusicPlay);
  SetHandler(t, ServerMessage::SoundPlay, HandleSoundPlay);
  SetHandler(t, ServerMessage::AreaEnter, HandleAreaEnter);
  SetHandler(t, ServerMessage::CharEffect, HandleCharEffect);
  SetHandler(t, ServerMessage::CharInvisibility, HandleCharInvisibility);
  SetHandler(t, ServerMessage::CharStatusAndName, HandleCharStatusAndName);
  SetHandler(t, ServerMessage::CharStrikeAnim, HandleCharStrikeAnim);
  SetHandler(t, ServerMessage::CharHeading, HandleCharHeading);
}

}  // namespace qv
