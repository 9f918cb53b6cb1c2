#pragma once
// A world picture built without a server: the tables of a client folder, one
// of its maps, the player standing on a tile and characters placed and
// walked around him. The worldshot tool and the rendering benchmarks draw it.
#include <cstdint>
#include <random>
#include <string>

#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "engine/tile_engine.h"
#include "world/user_state.h"
#include "base/client_folder.h"

namespace qv {

struct SceneOptions {
  int map = 1;
  int x = 50, y = 52;   // the player's tile
  int characters = 0;   // others placed around the player
  bool walking = false;  // they walk about, one tile at a time
  int bubbles = 0;      // that many of them say something
  int damage = 0;       // damage numbers on tiles next to the player
  std::uint32_t seed = 1;
};

class WorldScene final : public CharacterWorld {
 public:
  static constexpr int kOwnIndex = 1;

  // Reads the graphic index and part tables of the folder.
  bool LoadTables(const ClientFolder& folder, std::string* error);
  bool LoadMap(const ClientFolder& folder, int map_number);
  // The player and the other characters (call after the engine's start,
  // which puts the player on the view border).
  void Populate(const SceneOptions& options);
  // Bubbles and damage numbers through the engine.
  void AddTexts(TileEngine& engine, const SceneOptions& options);
  // Starts a step for every walker that stands still and can move.
  void StepWalkers();

  EngineWorld World() { return EngineWorld{&user, &chars, &map, &graphics, &parts}; }

  // CharacterWorld over the scene's grid.
  std::int16_t TileCharIndex(int x, int y) const override;
  void SetTileCharIndex(int x, int y, std::int16_t index) override;
  bool InAreaWindow(int, int) const override { return true; }
  std::int16_t OwnCharIndex() const override { return kOwnIndex; }
  int OwnPosX() const override { return user.PosX; }
  int OwnPosY() const override { return user.PosY; }

  UserState user;
  CharList chars;
  MapGrid map;
  GraphicIndex graphics;
  PartTables parts;

 private:
  bool FreeTile(int x, int y) const;
  int RandomBody();
  int RandomHead();

  std::mt19937 random_{1};
  std::vector<int> bodies_with_heads_, creature_bodies_, heads_;
  bool walking_ = false;
};

}  // namespace qv
