// What lies on the ground, kept beside the characters so that a drop or a
// pick-up is written in the same transaction as the inventory it changes.
#include "account_store.h"
#include "sqlite_statement.h"

namespace qv::devserver {

void AccountStore::CreateGroundTable() {
  // `ground_laid` holds one row once the world wrote its first ground: from
  // then on the table, not the maps, says what lies where.
  Exec(
      "CREATE TABLE IF NOT EXISTS ground ("
      " map INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL, object INTEGER NOT NULL,"
      " amount INTEGER NOT NULL, graphic INTEGER NOT NULL, PRIMARY KEY (map, x, y));"
      "CREATE TABLE IF NOT EXISTS ground_laid (laid INTEGER PRIMARY KEY);");
}

std::optional<std::vector<GroundRecord>> AccountStore::Ground() {
  {
    Statement laid(db_, "SELECT laid FROM ground_laid");
    if (!laid.Step()) return std::nullopt;
  }
  Statement s(db_, "SELECT map, x, y, object, amount, graphic FROM ground ORDER BY map, x, y");
  std::vector<GroundRecord> out;
  while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5)});
  return out;
}

void AccountStore::ReplaceGround(const std::vector<GroundRecord>& ground) {
  Transaction t(*this, &AccountStore::Exec);
  Exec("DELETE FROM ground; INSERT OR REPLACE INTO ground_laid (laid) VALUES (1);");
  WriteCharacters({}, ground);
  t.Commit();
}

}  // namespace qv::devserver
