/*
 * Keeps clans, their members, applications, proposals between clans, relations, elections, votes
 * and dissolved clans in SQLite tables on the database handle it is given, and creates those
 * tables when it is constructed. Each method runs one statement, or a few, with bound parameters.
 * Names compare without regard to case through the NOCASE columns. Free texts such as
 * descriptions, news, codices, applications and proposals are stored cast to BLOB and read back as
 * text. Found is the only method that groups its writes in a transaction.
 */
#include "clan_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "sqlite_statement.h"

namespace qv::devserver {
namespace {

// Runs one or more statements that return no rows. On failure it frees SQLite's message buffer and
// then throws std::runtime_error carrying that message, or "unknown error" when SQLite gave none.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + text);
  }
}

}  // namespace

// Each table is created only if it is absent, so constructing over an existing database keeps its
// rows. clan_members is keyed on the character alone, so a character belongs to at most one clan.
ClanStore::ClanStore(sqlite3* db) : db_(db) {
  Exec(db_,
       "CREATE TABLE IF NOT EXISTS clans ("
       " name TEXT PRIMARY KEY COLLATE NOCASE, founder TEXT NOT NULL, leader TEXT NOT NULL COLLATE NOCASE,"
       " created TEXT NOT NULL, alignment INTEGER NOT NULL, description BLOB NOT NULL, web TEXT NOT NULL,"
       " news BLOB NOT NULL, codex BLOB NOT NULL);"
       "CREATE TABLE IF NOT EXISTS clan_members ("
       " character TEXT PRIMARY KEY COLLATE NOCASE, clan TEXT NOT NULL COLLATE NOCASE);"
       "CREATE TABLE IF NOT EXISTS clan_applications ("
       " clan TEXT NOT NULL COLLATE NOCASE, character TEXT NOT NULL COLLATE NOCASE, text BLOB NOT NULL,"
       " PRIMARY KEY (clan, character));"
       "CREATE TABLE IF NOT EXISTS clan_proposals ("
       " from_clan TEXT NOT NULL COLLATE NOCASE, to_clan TEXT NOT NULL COLLATE NOCASE, kind INTEGER NOT NULL,"
       " text BLOB NOT NULL, PRIMARY KEY (from_clan, to_clan, kind));"
       "CREATE TABLE IF NOT EXISTS clan_relations ("
       " clan TEXT NOT NULL COLLATE NOCASE, other TEXT NOT NULL COLLATE NOCASE, relation INTEGER NOT NULL,"
       " PRIMARY KEY (clan, other));"
       "CREATE TABLE IF NOT EXISTS clan_elections (clan TEXT PRIMARY KEY COLLATE NOCASE);"
       "CREATE TABLE IF NOT EXISTS clan_votes ("
       " clan TEXT NOT NULL COLLATE NOCASE, voter TEXT NOT NULL COLLATE NOCASE,"
       " candidate TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY (clan, voter));"
       "CREATE TABLE IF NOT EXISTS clan_dissolved (clan TEXT PRIMARY KEY COLLATE NOCASE);");
}

// Runs a query whose first column is text and collects that column. It always binds `a` to ?1 and
// binds `b` to ?2 only when `b` is not negative, so queries with a single parameter pass no real
// second value.
std::vector<std::string> ClanStore::Column(const char* sql, std::string_view a, std::int64_t b) {
  Statement q(db_, sql);
  q.Bind(1, a);
  if (b >= 0) q.Bind(2, b);
  std::vector<std::string> out;
  while (q.Step()) out.push_back(q.Text(0));
  return out;
}

bool ClanStore::Found(const ClanRecord& c) {
  // BEGIN IMMEDIATE takes the write lock up front, so the clan row and the leader's membership are
  // written together or not at all.
  Exec(db_, "BEGIN IMMEDIATE");
  try {
    Statement q(db_,
            "INSERT INTO clans (name, founder, leader, created, alignment, description, web, news, codex)"
            " VALUES (?1, ?2, ?3, ?4, ?5, CAST(?6 AS BLOB), ?7, CAST(?8 AS BLOB), CAST(?9 AS BLOB))");
    q.Bind(1, c.name).Bind(2, c.founder).Bind(3, c.leader).Bind(4, c.created).Bind(5, std::int64_t{c.alignment});
    q.Bind(6, c.description).Bind(7, c.web).Bind(8, c.news).Bind(9, c.codex);
    // When the row is not inserted, the transaction is rolled back and false is returned, leaving
    // nothing written.
    if (!q.Insert()) {
      Exec(db_, "ROLLBACK");
      return false;
    }
    // The leader becomes the first member. Because of how Join works, this also drops any
    // applications the leader had sent to other clans.
    Join(c.leader, c.name);
    Exec(db_, "COMMIT");
    return true;
  } catch (...) {
    Exec(db_, "ROLLBACK");
    throw;
  }
}

std::optional<ClanRecord> ClanStore::Clan(std::string_view name) {
  Statement q(db_,
          "SELECT name, founder, leader, created, alignment, description, web, news, codex FROM clans WHERE name = ?1");
  q.Bind(1, name);
  if (!q.Step()) return std::nullopt;
  ClanRecord c;
  c.name = q.Text(0);
  c.founder = q.Text(1);
  c.leader = q.Text(2);
  c.created = q.Text(3);
  // The stored alignment is read as a 64-bit value and narrowed to int.
  c.alignment = static_cast<int>(q.Int64(4));
  c.description = q.Text(5);
  c.web = q.Text(6);
  c.news = q.Text(7);
  c.codex = q.Text(8);
  return c;
}

std::vector<std::string> ClanStore::ClanNames() {
  // Dissolved clans keep their rows in clans but are left out of this list, which is sorted by
  // name.
  Statement q(db_, "SELECT name FROM clans WHERE name NOT IN (SELECT clan FROM clan_dissolved) ORDER BY name");
  std::vector<std::string> out;
  while (q.Step()) out.push_back(q.Text(0));
  return out;
}

void ClanStore::SetCodex(std::string_view clan, std::string_view description, std::string_view codex) {
  // Only the description and codex change. A name that matches no clan updates no row and raises
  // no error.
  Statement(db_, "UPDATE clans SET description = CAST(?2 AS BLOB), codex = CAST(?3 AS BLOB) WHERE name = ?1")
      .Bind(1, clan)
      .Bind(2, description)
      .Bind(3, codex)
      .Run();
}

void ClanStore::SetWeb(std::string_view clan, std::string_view web) {
  Statement(db_, "UPDATE clans SET web = ?2 WHERE name = ?1").Bind(1, clan).Bind(2, web).Run();
}

void ClanStore::SetNews(std::string_view clan, std::string_view news) {
  Statement(db_, "UPDATE clans SET news = CAST(?2 AS BLOB) WHERE name = ?1").Bind(1, clan).Bind(2, news).Run();
}

std::optional<std::string> ClanStore::ClanOf(std::string_view character) {
  // The join with clans drops a membership whose clan row no longer exists, so such a character
  // gets nothing.
  const auto v = Column(
      "SELECT clans.name FROM clan_members JOIN clans ON clans.name = clan_members.clan WHERE character = ?1",
      character);
  if (v.empty()) return std::nullopt;
  return v.front();
}

std::vector<std::string> ClanStore::Members(std::string_view clan) {
  return Column("SELECT character FROM clan_members WHERE clan = ?1 ORDER BY character", clan);
}

void ClanStore::Join(std::string_view character, std::string_view clan) {
  // Because the character is the key, REPLACE moves a character out of any clan they were in
  // before. Their pending applications to every clan are then deleted.
  Statement(db_, "INSERT OR REPLACE INTO clan_members (character, clan) VALUES (?1, ?2)")
      .Bind(1, character)
      .Bind(2, clan)
      .Run();
  Statement(db_, "DELETE FROM clan_applications WHERE character = ?1").Bind(1, character).Run();
}

void ClanStore::Leave(std::string_view character) {
  Statement(db_, "DELETE FROM clan_members WHERE character = ?1").Bind(1, character).Run();
}

bool ClanStore::Apply(std::string_view clan, std::string_view character, std::string_view text) {
  // Returns what Insert reports. A second application by the same character to the same clan
  // collides with the (clan, character) key.
  return Statement(db_, "INSERT INTO clan_applications (clan, character, text) VALUES (?1, ?2, CAST(?3 AS BLOB))")
      .Bind(1, clan)
      .Bind(2, character)
      .Bind(3, text)
      .Insert();
}

std::vector<std::string> ClanStore::Applicants(std::string_view clan) {
  return Column("SELECT character FROM clan_applications WHERE clan = ?1 ORDER BY character", clan);
}

std::optional<std::string> ClanStore::Application(std::string_view clan, std::string_view character) {
  Statement q(db_, "SELECT text FROM clan_applications WHERE clan = ?1 AND character = ?2");
  q.Bind(1, clan).Bind(2, character);
  if (!q.Step()) return std::nullopt;
  return q.Text(0);
}

std::vector<std::string> ClanStore::ApplicationsOf(std::string_view character) {
  return Column("SELECT clan FROM clan_applications WHERE character = ?1 ORDER BY clan", character);
}

void ClanStore::DropApplication(std::string_view clan, std::string_view character) {
  Statement(db_, "DELETE FROM clan_applications WHERE clan = ?1 AND character = ?2").Bind(1, clan).Bind(2, character).Run();
}

void ClanStore::Propose(std::string_view from, std::string_view to, ClanProposalKind kind, std::string_view text) {
  // REPLACE keeps one proposal for each sender, receiver and kind, and the newest text wins.
  Statement(db_,
        "INSERT OR REPLACE INTO clan_proposals (from_clan, to_clan, kind, text) VALUES (?1, ?2, ?3, CAST(?4 AS BLOB))")
      .Bind(1, from)
      .Bind(2, to)
      .Bind(3, static_cast<std::int64_t>(kind))
      .Bind(4, text)
      .Run();
}

std::vector<std::string> ClanStore::ProposalsTo(std::string_view clan, ClanProposalKind kind) {
  return Column("SELECT from_clan FROM clan_proposals WHERE to_clan = ?1 AND kind = ?2 ORDER BY from_clan", clan,
                static_cast<std::int64_t>(kind));
}

std::optional<std::string> ClanStore::Proposal(std::string_view from, std::string_view to, ClanProposalKind kind) {
  Statement q(db_, "SELECT text FROM clan_proposals WHERE from_clan = ?1 AND to_clan = ?2 AND kind = ?3");
  q.Bind(1, from).Bind(2, to).Bind(3, static_cast<std::int64_t>(kind));
  if (!q.Step()) return std::nullopt;
  return q.Text(0);
}

void ClanStore::DropProposal(std::string_view from, std::string_view to, ClanProposalKind kind) {
  Statement(db_, "DELETE FROM clan_proposals WHERE from_clan = ?1 AND to_clan = ?2 AND kind = ?3")
      .Bind(1, from)
      .Bind(2, to)
      .Bind(3, static_cast<std::int64_t>(kind))
      .Run();
}

void ClanStore::SetRelation(std::string_view a, std::string_view b, ClanRelation relation) {
  // Relations are kept symmetric, so both directions are always written. Peace is stored as the
  // absence of rows rather than as a value.
  for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
    if (relation == ClanRelation::Peace) {
      Statement(db_, "DELETE FROM clan_relations WHERE clan = ?1 AND other = ?2").Bind(1, x).Bind(2, y).Run();
    } else {
      Statement(db_, "INSERT OR REPLACE INTO clan_relations (clan, other, relation) VALUES (?1, ?2, ?3)")
          .Bind(1, x)
          .Bind(2, y)
          .Bind(3, static_cast<std::int64_t>(relation))
          .Run();
    }
  }
}

ClanRelation ClanStore::RelationOf(std::string_view a, std::string_view b) {
  Statement q(db_, "SELECT relation FROM clan_relations WHERE clan = ?1 AND other = ?2");
  q.Bind(1, a).Bind(2, b);
  // A pair with no row is at peace, which matches how SetRelation stores Peace.
  return q.Step() ? static_cast<ClanRelation>(q.Int64(0)) : ClanRelation::Peace;
}

// Peace never has rows, so asking for Peace returns an empty list.
std::vector<std::string> ClanStore::Related(std::string_view clan, ClanRelation relation) {
  return Column("SELECT other FROM clan_relations WHERE clan = ?1 AND relation = ?2 ORDER BY other", clan,
                static_cast<std::int64_t>(relation));
}

std::optional<ClanStore::StoredCharacter> ClanStore::Character(std::string_view name) {
  // Reads the characters table on the same handle and returns nothing when no character has that
  // name.
  Statement q(db_, "SELECT name, race, class, gender, level, gold FROM characters WHERE name = ?1");
  q.Bind(1, name);
  if (!q.Step()) return std::nullopt;
  return StoredCharacter{q.Text(0), static_cast<int>(q.Int64(1)), static_cast<int>(q.Int64(2)),
                         static_cast<int>(q.Int64(3)), static_cast<int>(q.Int64(4)), q.Int64(5)};
}

}  // namespace qv::devserver
