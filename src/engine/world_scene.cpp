/*
 * Builds a world without a server. LoadTables reads the graphic index and part tables and sorts
 * bodies and heads into pools, and LoadMap fills the grid. Populate places the player and the
 * others, AddTexts sends bubbles and damage through the engine, and StepWalkers starts random
 * steps on each call. Every random choice comes from one generator seeded in Populate, so the same
 * options and call order give the same scene.
 */
#include "engine/world_scene.h"

#include <array>

#include "build_config.h"
#include "packs/resource_pack.h"

namespace qv {

namespace {

// Names, clan tags and chat lines are chosen by character index or bubble number modulo the
// table's size, so they repeat in cycles.
constexpr std::array<const char*, 8> kNames = {"Aldana", "Brunor", "Ceferino", "Dalia",
                                               "Eloisa", "Fausto", "Griselda", "Horacio"};
constexpr std::array<const char*, 3> kClans = {"<Lobos>", "[Guardia]", "<Mar>"};
constexpr std::array<const char*, 4> kChats = {"Hola!", "Alguien vende pociones rojas baratas?",
                                               "Vamos al bosque", "Cuidado con la babosa del lago"};

}  // namespace

bool WorldScene::LoadTables(const ClientFolder& folder, std::string* error) {
  SetPackPassPhrase(build::kPackPassPhrase, PackKind::kGraphics);
  if (!ReadGraphicIndex(folder, graphics)) {
    if (error) *error = "cannot read the graphic index of " + folder.Root().string();
    return false;
  }
  ReadBodyTable(folder, graphics, parts);
  ReadHeadTable(folder, graphics, parts);
  ReadHelmetTable(folder, graphics, parts);
  ReadEffectTable(folder, parts);
  ReadWeaponTable(folder, graphics, parts);
  ReadShieldTable(folder, graphics, parts);
  ReadNameColours(folder, parts);
  PartTableSizes sizes;
  // Each size is the table's length less one, and the pools below likewise start from entry 1.
  sizes.Bodies = static_cast<int>(parts.bodies.size()) - 1;
  sizes.Heads = static_cast<int>(parts.heads.size()) - 1;
  sizes.Helmets = static_cast<int>(parts.helmets.size()) - 1;
  sizes.Weapons = static_cast<int>(parts.weapons.size()) - 1;
  sizes.Shields = static_cast<int>(parts.shields.size()) - 1;
  sizes.Effects = static_cast<int>(parts.effects.size()) - 1;
  chars.SetPartTableSizes(sizes);
  for (std::size_t i = 1; i < parts.bodies.size(); ++i) {
    const BodyData& b = parts.bodies[i];
    // Bodies without a walk picture in slot 2 join neither pool. A nonzero head offset puts a body
    // among those drawn with a head; any other body goes among the creatures.
    if (b.walk[2].grh_index == 0) continue;
    (b.head_offset_y != 0 ? bodies_with_heads_ : creature_bodies_).push_back(static_cast<int>(i));
  }
  for (std::size_t i = 1; i < parts.heads.size(); ++i) {
    if (parts.heads[i].grh[2].grh_index != 0) heads_.push_back(static_cast<int>(i));
  }
  return true;
}

bool WorldScene::LoadMap(const ClientFolder& folder, int map_number) {
  GridCharacterHooks hooks;
  hooks.own_char_index = kOwnIndex;
  // The map loader reaches the character list through these hooks, with the scene passed as the
  // list's CharacterWorld.
  hooks.remove_character = [this](std::int16_t c) { chars.RemoveCharacter(*this, c); };
  hooks.reindex = [this] { chars.ReindexCharacters(*this); };
  return LoadMapFile(folder, map_number, map, graphics, hooks);
}

std::int16_t WorldScene::TileCharIndex(int x, int y) const {
  const MapBlock* t = map.Find(x, y);
  return t ? t->char_index : 0;
}

void WorldScene::SetTileCharIndex(int x, int y, std::int16_t index) {
  if (MapBlock* t = map.Find(x, y)) t->char_index = index;
}

bool WorldScene::FreeTile(int x, int y) const {
  const MapBlock* t = map.Find(x, y);
  // Tiles outside the grid are never free.
  return t && !t->blocked && t->char_index == 0 && !map.IsWater(x, y);
}

int WorldScene::RandomBody() {
  if (bodies_with_heads_.empty()) return 1;
  return bodies_with_heads_[random_() % bodies_with_heads_.size()];
}

int WorldScene::RandomHead() { return heads_.empty() ? 1 : heads_[random_() % heads_.size()]; }

void WorldScene::Populate(const SceneOptions& options) {
  random_.seed(options.seed);
  walking_ = options.walking;
  user.PosX = options.x;
  user.PosY = options.y;
  user.CharIndex = kOwnIndex;
  user.UnderRoof = map.IsUnderRoof(options.x, options.y);
  chars.PlaceCharacter(*this, kOwnIndex, RandomBody(), RandomHead(), kHeadingSouth, options.x, options.y, 0, 0, 0);
  chars.At(kOwnIndex).Name = "Jugador <Demo>";

  // Others on free tiles, nearest rings first, so the view fills before the
  // margin does.
  int placed = 0;
  // Each ring is the square border at distance radius. A free tile is taken with chance one in
  // three, and the search stops at radius 49 even if fewer were placed.
  for (int radius = 1; radius < 50 && placed < options.characters; ++radius) {
    for (int dy = -radius; dy <= radius && placed < options.characters; ++dy) {
      for (int dx = -radius; dx <= radius && placed < options.characters; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
        const int x = options.x + dx, y = options.y + dy;
        if (!FreeTile(x, y) || random_() % 3 != 0) continue;
        const int index = kOwnIndex + 1 + placed;
        const bool creature = !creature_bodies_.empty() && random_() % 5 == 0;
        const int body = creature ? creature_bodies_[random_() % creature_bodies_.size()] : RandomBody();
        const int head = creature ? 0 : RandomHead();
        const int heading = static_cast<int>(random_() % 4) + 1;
        // A weapon and shield are given only when the table holds more than three entries, drawn
        // from 1 to size - 1: ten entries give 1..9.
        const int weapon = parts.weapons.size() > 3 ? static_cast<int>(random_() % (parts.weapons.size() - 1)) + 1 : 0;
        const int shield = parts.shields.size() > 3 ? static_cast<int>(random_() % (parts.shields.size() - 1)) + 1 : 0;
        chars.PlaceCharacter(*this, index, body, head, heading, x, y, weapon, shield, 0);
        Char& c = chars.At(index);
        // Character 6, for instance, is named from entry 6, gets a clan tag as a multiple of 3 and
        // stays non-criminal. Multiples of 4 are criminals, and multiples of 7 carry faction mark
        // 1.
        c.Name = kNames[static_cast<std::size_t>(index) % kNames.size()];
        if (index % 3 == 0) c.Name += std::string(" ") + kClans[static_cast<std::size_t>(index) % kClans.size()];
        c.Criminal = index % 4 == 0;
        c.FactionMark = static_cast<std::uint8_t>(index % 7 == 0 ? 1 : 0);
        ++placed;
      }
    }
  }
}

void WorldScene::AddTexts(TileEngine& engine, const SceneOptions& options) {
  for (int i = 0; i < options.bubbles && i < chars.HighestIndex(); ++i) {
    // Bubble i goes to character 1 + i, so the player speaks first; inactive characters are
    // skipped, not replaced.
    const int index = i == 0 ? kOwnIndex : kOwnIndex + i;
    if (!chars.At(index).Active) continue;
    engine.CreateDialog(kChats[static_cast<std::size_t>(i) % kChats.size()], index, 255, 255, 255);
  }
  for (int i = 0; i < options.damage; ++i) {
    // Damage numbers fill a three-wide grid right of the player, starting a row above: number 4
    // lands at column x + 2, row y, with amount 78 and kind 1.
    engine.ShowDamage(user.PosX + 1 + i % 3, user.PosY - 1 + i / 3, 0, 10 + 17 * i, 1 + i % 2);
  }
}

void WorldScene::StepWalkers() {
  if (!walking_) return;
  for (int index = kOwnIndex + 1; index <= chars.HighestIndex(); ++index) {
    Char& c = chars.At(index);
    // Each active walker standing still starts a step with chance one in four per call; those
    // still moving are left alone.
    if (!c.Active || c.Moving || random_() % 4 != 0) continue;
    const int heading = static_cast<int>(random_() % 4) + 1;
    const HeadingStep step = StepOfHeading(heading);
    const int tx = c.PosX + step.dx, ty = c.PosY + step.dy;
    // Walkers stay within the view's reach of the player.
    if (!FreeTile(tx, ty) || std::abs(tx - user.PosX) > 12 || std::abs(ty - user.PosY) > 10) continue;
    chars.StepCharacter(*this, index, heading, false);
  }
}

}  // namespace qv
