#pragma once
// Accounts and their characters in an SQLite database file, so they survive a
// restart. Passwords and PINs are kept only as salted hashes. Every call that
// finds the database failing (locked past the busy timeout, full, damaged)
// throws std::runtime_error, so a caller never mistakes an error for an answer.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "password_hash.h"

struct sqlite3;

namespace qv::devserver {

inline constexpr int kMaxCharactersPerAccount = 8;
inline constexpr int kAttributeCount = 5;  // strength, agility, intelligence, charisma, constitution
inline constexpr int kSkillCount = 22;      // "Magia" to "Resistencia M\xE1gica", skill 1 first

// One filled inventory slot.
struct InventoryRecord {
  int slot = 0;  // 1..25
  int object = 0;
  int amount = 0;
  bool equipped = false;
  bool operator==(const InventoryRecord&) const = default;
};

// A quest the character has taken (state 1) or finished (state 2), with the
// creatures killed towards it so far.
struct QuestRecord {
  int quest = 0;
  int state = 0;
  int kills = 0;
  bool operator==(const QuestRecord&) const = default;
};
inline constexpr int kQuestActive = 1, kQuestDone = 2;

struct CharacterRecord {
  std::string name;
  int slot = 0;  // 1..8 in the account's list
  int class_number = 1, race = 1, gender = 1;
  int level = 1;
  int body = 1, head = 1;
  int map = 0, x = 0, y = 0;  // map 0: not placed yet
  int heading = 3;
  std::int32_t gold = 0;
  std::int32_t experience = 0;
  std::array<int, kAttributeCount> attributes{18, 18, 18, 18, 18};
  int hunger = 100, thirst = 100;
  int mana = -1;  // -1: full (characters saved before mana was kept)
  int health = -1, stamina = -1;  // -1: full, as for mana
  // The combat mode the player left in; the client is told it on entering.
  bool combat = false;
  std::vector<InventoryRecord> inventory;  // by slot
  // The banker's vault (slots 1..40, never equipped) and its gold.
  std::int32_t bank_gold = 0;
  std::vector<InventoryRecord> bank;
  // Points some merchants' goods are priced in instead of gold.
  std::int32_t mqp = 0;
  // Skill points won by levels and not yet placed, and the skills' values.
  int free_skill_points = 0;
  std::array<int, kSkillCount> skills{};
  std::int32_t creatures_killed = 0, users_killed = 0;
  std::vector<QuestRecord> quests;  // by quest number
};

// What lies on one ground tile; object 0 when the tile was emptied.
struct GroundRecord {
  int map = 0, x = 0, y = 0;
  int object = 0, amount = 0;
  int graphic = 0;
  bool operator==(const GroundRecord&) const = default;
};

// One row of a ranking table: a character's name and the figure ranked.
struct RankingRow {
  std::string name;
  std::int64_t value = 0;
};

// What a ranking table is ordered by.
enum class RankingKind { Level, UsersKilled, Gold };

// The character market: one publication per account, offers from other
// accounts on it.
struct MarketPublicationRecord {
  std::int64_t id = 0;
  std::string account, title;
  std::int32_t gold = 0, coins = 0;
  std::vector<std::string> characters;
};
struct MarketOfferRecord {
  std::int64_t id = 0;
  std::int64_t publication = 0;
  std::string account;  // who offers
  std::string payer;    // the character whose gold and MqP pay the price
  std::vector<std::string> characters;  // offered in exchange
  std::string seller;   // the publication's account
};

class AccountStore {
 public:
  // Opens or creates the database; throws std::runtime_error when it cannot.
  // ":memory:" keeps everything in memory (tests, the fuzzer).
  // A new database file is made readable by its owner only. A locked database
  // is waited for up to `busy_timeout_ms` before a call fails.
  explicit AccountStore(const std::string& path, HashCost cost = InteractiveCost(), int busy_timeout_ms = 1000);
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  HashCost Cost() const { return cost_; }
  // The open database, for the stores that keep their tables beside these.
  sqlite3* Handle() const { return db_; }
  // A hash of nothing anybody knows, at the store's cost: checked in place of
  // a missing account's so that the answer takes as long.
  const std::string& DecoyHash() const { return decoy_hash_; }

  bool AccountExists(std::string_view name);
  // The stored password hash, nothing when there is no such account.
  std::optional<std::string> PasswordHash(std::string_view name);
  struct Recovery {
    std::string pin_hash, email;
  };
  std::optional<Recovery> RecoveryData(std::string_view name);
  // Stores hashes made beforehand; false when the name is taken.
  bool InsertAccount(std::string_view name, std::string_view password_hash, std::string_view pin_hash,
                     std::string_view email);
  void SetPasswordHash(std::string_view name, std::string_view hash);
  // The game-master role of an account: its staff messages are served.
  // False for an account that does not exist.
  bool IsGameMaster(std::string_view name);
  // False when there is no such account.
  bool SetGameMaster(std::string_view name, bool game_master);

  // Hashing on the caller's thread, for start-up and tests. False when the
  // name is taken.
  bool CreateAccount(std::string_view name, std::string_view password, std::string_view pin,
                     std::string_view email);
  // Replaces a stale hash when the password is right.
  bool CheckPassword(std::string_view name, std::string_view password);
  bool CheckRecovery(std::string_view name, std::string_view pin, std::string_view email);

  // The account's characters, by slot.
  std::vector<CharacterRecord> Characters(std::string_view account);
  bool CharacterNameTaken(std::string_view name);
  // Takes the first free slot; false when the account is full or the name taken.
  bool CreateCharacter(std::string_view account, CharacterRecord& record);
  bool DeleteCharacter(std::string_view account, int slot);
  // The `limit` characters with the highest figures, best first.
  std::vector<RankingRow> Ranking(RankingKind kind, int limit);
  // Writes the place, head, gold, level, experience, health, mana, stamina,
  // hunger, thirst, combat mode, skills, free skill points, kill counts, the
  // inventory, the bank, the MqP points and the quests back, all of them in
  // one transaction. The ground tiles given are written (or emptied) in the
  // same transaction, so an item is never both carried and lying on the
  // ground, or neither.
  void SaveCharacters(const std::vector<CharacterRecord>& records, const std::vector<GroundRecord>& ground = {});
  void SaveCharacter(const CharacterRecord& record) { SaveCharacters({record}); }

  // The ground (account_store_holdings.cpp). Nothing until it was first
  // written: the world then lays out what its maps hold.
  std::optional<std::vector<GroundRecord>> Ground();
  // Replaces the whole ground, and marks it as written.
  void ReplaceGround(const std::vector<GroundRecord>& ground);

  // The character market (account_store_market.cpp).
  std::optional<std::string> AccountOf(std::string_view character);
  // Publications in the order they were made (the market list's order).
  std::vector<MarketPublicationRecord> MarketPublications();
  // Whether the character is in a publication or offered on one.
  bool CharacterOnMarket(std::string_view character);
  // False when the account already has a publication.
  bool Publish(const MarketPublicationRecord& publication);
  // The account's publication and the offers on it go; false when it had none.
  bool Withdraw(std::string_view account);
  // The account's offer on the publication replaces any earlier one.
  void PutOffer(const MarketOfferRecord& offer);
  std::vector<MarketOfferRecord> OffersBy(std::string_view account);
  std::vector<MarketOfferRecord> OffersFor(std::string_view seller);
  // The sale: the publication's characters go to the offering account and
  // the offered ones to the seller, each into a free slot, and the
  // publication and every offer naming a moved character go, all in one
  // transaction. False (nothing changed) when an account lacks free slots
  // or a character no longer belongs to its side. The characters and ground
  // given (the price paid and received) are written in the same transaction.
  bool CompleteSale(const MarketPublicationRecord& publication, const MarketOfferRecord& offer,
                    const std::vector<CharacterRecord>& also = {}, const std::vector<GroundRecord>& ground = {});

 private:
  void Exec(const char* sql);
  // Adds the columns later versions keep to a database made by an earlier one.
  void Upgrade();
  void CreateMarketTables();
  std::vector<InventoryRecord> Inventory(std::string_view character, const char* table);
  // The statements that write a character's items and quests, prepared once
  // for all the characters of one save.
  struct PartWriters;
  void WriteInventory(PartWriters& w, const CharacterRecord& record);
  std::vector<QuestRecord> Quests(std::string_view character);
  void WriteQuests(PartWriters& w, const CharacterRecord& record);
  // SaveCharacters' writes, inside the caller's transaction.
  void WriteCharacters(const std::vector<CharacterRecord>& records, const std::vector<GroundRecord>& ground);
  void CreateGroundTable();
  std::optional<std::string> Text(const char* sql, std::string_view key, int column);

  sqlite3* db_ = nullptr;
  HashCost cost_;
  std::string decoy_hash_;
};

}  // namespace qv::devserver
