#pragma once
// The graphic index and part tables of one client folder, loaded by the
// start-up steps through the game-data hooks. The engine and the message
// handlers read them once loaded.
#include <string_view>

#include "app/services.h"
#include "world/graphic_index.h"
#include "base/client_folder.h"

namespace qv {

class GameData final : public GameDataHooks {
 public:
  explicit GameData(ClientFolder folder) : folder_(std::move(folder)) {}

  void SetPackPassPhrase(std::string_view phrase) override;
  void ReadTips() override;
  void ReadGraphicIndex() override;
  void ReadBodyTable() override;
  void ReadHeadTable() override;
  void ReadHelmetTable() override;
  void ReadEffectTable() override;
  void ReadWeaponTable() override;
  void ReadShieldTable() override;
  void ReadNameColours() override;

  const GraphicIndex& Graphics() const { return graphics_; }
  const PartTables& Parts() const { return parts_; }
  // Whether the last reading of the graphic index took the whole file.
  bool GraphicIndexWhole() const { return graphic_index_whole_; }

 private:
  ClientFolder folder_;
  GraphicIndex graphics_;
  PartTables parts_;
  bool graphic_index_whole_ = false;
};

}  // namespace qv
