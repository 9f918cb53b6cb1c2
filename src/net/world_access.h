#pragma once
// The world picture as the character operations and the handlers of other
// groups reach it: the character table's view of the map grid, and the rules
// the character messages share (rank and status bits, clan label text).
#include <cstdint>
#include <string>
#include <string_view>

#include "world/char_list.h"
#include "net/game_context.h"

namespace qv {

struct GridCharacterHooks;

// CharacterWorld over ctx.map, ctx.user and ctx.engine.
class MapCharacterWorld final : public CharacterWorld {
 public:
  explicit MapCharacterWorld(GameContext& ctx) : ctx_(ctx) {}
  std::int16_t TileCharIndex(int x, int y) const override;
  void SetTileCharIndex(int x, int y, std::int16_t index) override;
  bool InAreaWindow(int x, int y) const override;
  std::int16_t OwnCharIndex() const override;
  int OwnPosX() const override;
  int OwnPosY() const override;
  void PlayStepSound(int c) override;
  void RemoveDialog(int c) override;

 private:
  GameContext& ctx_;
};

// Map loading and the area window remove characters through these.
GridCharacterHooks CharacterHooks(GameContext& ctx, MapCharacterWorld& world);

// Rank from the server's rank bits: 0 for none, else log2 of the reduced
// bits, rounded (bit 5 wins; bits 6 and 7 count only with bit 0).
int CharacterRank(std::uint8_t bits);
// Criminal from bit 0; faction mark 1 from bit 3, else 2 from bit 4.
void ApplyStatusBits(Char& c, std::uint8_t bits);

}  // namespace qv
