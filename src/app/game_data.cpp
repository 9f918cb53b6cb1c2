/*
 * Each game-data hook forwards to the free qv function of the same name, handing it this object's
 * client folder and the tables that function fills. Only the graphic index reading leaves a result
 * here: whether it took the whole file, replaced at each reading.
 */
#include "app/game_data.h"

#include "packs/resource_pack.h"

namespace qv {

// Sets the pass phrase for graphics packs only; nothing is kept in this object.
void GameData::SetPackPassPhrase(std::string_view phrase) { ::qv::SetPackPassPhrase(phrase, PackKind::kGraphics); }
void GameData::ReadTips() { ::qv::ReadTips(folder_, parts_); }
void GameData::ReadGraphicIndex() { graphic_index_whole_ = ::qv::ReadGraphicIndex(folder_, graphics_); }
void GameData::ReadBodyTable() { ::qv::ReadBodyTable(folder_, graphics_, parts_); }
void GameData::ReadHeadTable() { ::qv::ReadHeadTable(folder_, graphics_, parts_); }
void GameData::ReadHelmetTable() { ::qv::ReadHelmetTable(folder_, graphics_, parts_); }
void GameData::ReadEffectTable() { ::qv::ReadEffectTable(folder_, parts_); }
void GameData::ReadWeaponTable() { ::qv::ReadWeaponTable(folder_, graphics_, parts_); }
void GameData::ReadShieldTable() { ::qv::ReadShieldTable(folder_, graphics_, parts_); }
void GameData::ReadNameColours() { ::qv::ReadNameColours(folder_, parts_); }

}  // namespace qv
