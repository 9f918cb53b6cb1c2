// Value that moves between two owners (the ground and a player, two players,
// a player and the bank or a keeper, the market) is written before the
// player hears of it: every change marks what it touched, and TakeOutput
// commits all that is marked, characters and ground tiles together, in one
// transaction. A crash then loses at most what nobody was told, and never
// keeps one side of a move without the other. The periodic save still
// writes everything else, and also what is marked, so the two never
// disagree about a character.
#include "dev_world_state.h"

namespace qv::devserver {

void DevWorld::MarkHoldings(Character& c) {
  if (c.session != 0) holdings_dirty_.insert(c.index);
}

void DevWorld::MarkGround(int map, int x, int y) { ground_dirty_.insert({map, x, y}); }

std::vector<GroundRecord> DevWorld::PendingGround() const {
  std::vector<GroundRecord> out;
  for (const auto& key : ground_dirty_) {
    const auto& [map, x, y] = key;
    GroundRecord g{map, x, y, 0, 0, 0};
    if (auto it = ground_.find(key); it != ground_.end())
      g = {map, x, y, it->second.object_number, it->second.amount, it->second.graphic};
    out.push_back(g);
  }
  return out;
}

bool DevWorld::CommitHoldings() {
  if (holdings_dirty_.empty() && ground_dirty_.empty()) return true;
  std::vector<CharacterRecord> records;
  std::vector<Character*> written;
  for (int index : holdings_dirty_) {
    auto it = chars_.find(index);
    if (it == chars_.end() || it->second->session == 0) continue;
    SyncRecord(*it->second);
    records.push_back(it->second->record);
    written.push_back(it->second.get());
  }
  try {
    store_.SaveCharacters(records, PendingGround());
  } catch (const std::exception& e) {
    if (!commit_failed_ && log_)
      log_("could not commit what " + std::to_string(records.size()) + " player(s) traded: " + e.what() +
           "; their answers wait for the next save");
    commit_failed_ = true;
    return false;
  }
  for (Character* c : written) c->saved = c->record;
  HoldingsSaved();
  return true;
}

void DevWorld::LoadGround() {
  try {
    if (auto stored = store_.Ground()) {
      ground_.clear();
      for (const GroundRecord& g : *stored)
        if (world_.maps.count(g.map) && g.object > 0 && g.amount > 0)
          ground_[{g.map, g.x, g.y}] = {g.object, g.amount, static_cast<std::int16_t>(g.graphic), false};
      return;
    }
    std::vector<GroundRecord> laid;
    for (const auto& [key, item] : ground_)
      laid.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), item.object_number, item.amount, item.graphic});
    store_.ReplaceGround(laid);
  } catch (const std::exception& e) {
    // The maps' ground serves this run; the first drop or pick-up writes its tile.
    if (log_) log_(std::string("could not read or lay the ground: ") + e.what());
  }
}

}  // namespace qv::devserver
