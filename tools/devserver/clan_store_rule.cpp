// The clan store's elections, dissolving and resuming.
#include <sqlite3.h>

#include "clan_store.h"
#include "sqlite_statement.h"

namespace qv::devserver {

// A second call for a clan that already has a row is ignored, so one row stands for open elections
// and ElectionsOpen only has to test whether it exists.
void ClanStore::OpenElections(std::string_view clan) {
  Statement(db_, "INSERT OR IGNORE INTO clan_elections (clan) VALUES (?1)").Bind(1, clan).Run();
}

bool ClanStore::ElectionsOpen(std::string_view clan) {
  return !Column("SELECT clan FROM clan_elections WHERE clan = ?1", clan).empty();
}

void ClanStore::Vote(std::string_view clan, std::string_view voter, std::string_view candidate) {
  // REPLACE, not IGNORE, so a vote that conflicts with one already stored takes its place instead
  // of being dropped; that is how a member's later vote counts in place of the earlier one.
  Statement(db_, "INSERT OR REPLACE INTO clan_votes (clan, voter, candidate) VALUES (?1, ?2, ?3)")
      .Bind(1, clan)
      .Bind(2, voter)
      .Bind(3, candidate)
      .Run();
}

std::vector<std::pair<std::string, int>> ClanStore::Tally(std::string_view clan) {
  // Only candidates with at least one vote appear. Ties on the count fall back to the candidate
  // text, so two votes each for "Beto" and "Caro" list Beto first.
  Statement q(db_,
              "SELECT candidate, COUNT(*) FROM clan_votes WHERE clan = ?1 GROUP BY candidate"
              " ORDER BY COUNT(*) DESC, candidate");
  q.Bind(1, clan);
  std::vector<std::pair<std::string, int>> out;
  while (q.Step()) out.emplace_back(q.Text(0), q.Int(1));
  return out;
}

int ClanStore::Voters(std::string_view clan) {
  // Counts vote rows, so this is the number of votes cast so far, not the number of members.
  return static_cast<int>(Column("SELECT voter FROM clan_votes WHERE clan = ?1", clan).size());
}

void ClanStore::CloseElections(std::string_view clan) {
  // The votes go as well as the election row, so elections opened later start with no votes and
  // ElectionsOpen turns false.
  Statement(db_, "DELETE FROM clan_votes WHERE clan = ?1").Bind(1, clan).Run();
  Statement(db_, "DELETE FROM clan_elections WHERE clan = ?1").Bind(1, clan).Run();
}

void ClanStore::SetLeader(std::string_view clan, std::string_view character) {
  Statement(db_, "UPDATE clans SET leader = ?2 WHERE name = ?1").Bind(1, clan).Bind(2, character).Run();
}

std::vector<std::string> ClanStore::Dissolve(std::string_view clan) {
  // Read before the member rows are deleted below; afterwards nobody would be left to report.
  std::vector<std::string> members = Members(clan);
  CloseElections(clan);
  Statement(db_, "DELETE FROM clan_members WHERE clan = ?1").Bind(1, clan).Run();
  Statement(db_, "DELETE FROM clan_applications WHERE clan = ?1").Bind(1, clan).Run();
  // IGNORE keeps a single marker if the clan is dissolved twice; the clans row itself stays, so
  // the name remains taken.
  Statement(db_, "INSERT OR IGNORE INTO clan_dissolved (clan) VALUES (?1)").Bind(1, clan).Run();
  return members;
}

bool ClanStore::Dissolved(std::string_view clan) {
  return !Column("SELECT clan FROM clan_dissolved WHERE clan = ?1", clan).empty();
}

void ClanStore::Resume(std::string_view clan) {
  // An unknown clan leaves everything as it was. Join uses the stored leader and the clan's own
  // spelling of its name.
  const auto c = Clan(clan);
  if (!c) return;
  Statement(db_, "DELETE FROM clan_dissolved WHERE clan = ?1").Bind(1, clan).Run();
  Join(c->leader, c->name);
}

}  // namespace qv::devserver
