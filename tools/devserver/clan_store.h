#pragma once
// Clans in the development server's database: the clans with their codex,
// description, web page and news; who belongs to which; applications with
// their texts; peace and alliance proposals; wars and alliances. Every call
// reads or writes the database at once with bound parameters; failures throw
// std::runtime_error as the account store's do.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace qv::devserver {

struct ClanRecord {
  std::string name, founder, leader, created;
  int alignment = 2;
  std::string description, web, news;
  std::string codex;  // lines separated by 0 bytes, as the client sends them
};

enum class ClanRelation { Peace, War, Alliance };
enum class ClanProposalKind { Alliance = 1, Peace = 2 };

class ClanStore {
 public:
  // Uses the account store's database (which outlives it) and makes the
  // clan tables when missing.
  explicit ClanStore(sqlite3* db);

  // False when the name is taken. The founder becomes its first member.
  bool Found(const ClanRecord& clan);
  std::optional<ClanRecord> Clan(std::string_view name);
  std::vector<std::string> ClanNames();
  void SetCodex(std::string_view clan, std::string_view description, std::string_view codex);
  void SetWeb(std::string_view clan, std::string_view web);
  void SetNews(std::string_view clan, std::string_view news);

  // The clan the character belongs to, as the clan spells it.
  std::optional<std::string> ClanOf(std::string_view character);
  std::vector<std::string> Members(std::string_view clan);
  // Joins (and drops every application the character had made).
  void Join(std::string_view character, std::string_view clan);
  void Leave(std::string_view character);

  // False when the character already applied to that clan.
  bool Apply(std::string_view clan, std::string_view character, std::string_view text);
  std::vector<std::string> Applicants(std::string_view clan);
  std::optional<std::string> Application(std::string_view clan, std::string_view character);
  std::vector<std::string> ApplicationsOf(std::string_view character);
  void DropApplication(std::string_view clan, std::string_view character);

  // A new proposal replaces an earlier one of the same kind between the two.
  void Propose(std::string_view from, std::string_view to, ClanProposalKind kind, std::string_view text);
  std::vector<std::string> ProposalsTo(std::string_view clan, ClanProposalKind kind);
  std::optional<std::string> Proposal(std::string_view from, std::string_view to, ClanProposalKind kind);
  void DropProposal(std::string_view from, std::string_view to, ClanProposalKind kind);

  // Relations hold both ways; Peace removes any.
  void SetRelation(std::string_view a, std::string_view b, ClanRelation relation);
  ClanRelation RelationOf(std::string_view a, std::string_view b);
  std::vector<std::string> Related(std::string_view clan, ClanRelation relation);

  // Elections (clan_store_rule.cpp): open while the clan has a row; one
  // vote per member, a later one replacing it.
  void OpenElections(std::string_view clan);
  bool ElectionsOpen(std::string_view clan);
  void Vote(std::string_view clan, std::string_view voter, std::string_view candidate);
  // Candidates with their votes, most first.
  std::vector<std::pair<std::string, int>> Tally(std::string_view clan);
  int Voters(std::string_view clan);
  // Closes the elections and forgets their votes.
  void CloseElections(std::string_view clan);
  void SetLeader(std::string_view clan, std::string_view character);
  // A dissolved clan loses its members, applications and elections but keeps
  // its name and texts, so its leader may resume it; the directory leaves it
  // out. Dissolve returns who were members.
  std::vector<std::string> Dissolve(std::string_view clan);
  bool Dissolved(std::string_view clan);
  // The leader is its first member again.
  void Resume(std::string_view clan);

  // What the character sheet shows of a character who is not in the world:
  // race, class, gender, level, gold; nothing for an unknown name.
  struct StoredCharacter {
    std::string name;
    int race = 0, class_number = 0, gender = 0, level = 0;
    std::int64_t gold = 0;
  };
  std::optional<StoredCharacter> Character(std::string_view name);

 private:
  std::vector<std::string> Column(const char* sql, std::string_view a, std::int64_t b = -1);
  sqlite3* db_;
};

}  // namespace qv::devserver
