/*
 * Keeps accounts, characters and each character's inventory, bank and quest rows in one SQLite
 * database. The constructor opens or creates the file, makes the tables, adds later columns
 * through Upgrade, creates the market and ground tables, and prepares a decoy hash. Public methods
 * then read and write through short-lived Statement objects. Writes of several steps, such as
 * creating, deleting and saving characters, run inside a Transaction. PartWriters' prepared
 * statements replace a character's inventory, bank and quest rows as a whole. Character rows move
 * to and from CharacterRecord in the fixed order of kCharacterColumns, so the readers, the inserts
 * and that list must agree.
 */
#include "account_store.h"
#include "sqlite_statement.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace qv::devserver {
namespace {

// Makes a missing database file readable by its owner only: SQLite would
// create it (and its journal, which copies the file's mode) by the umask.
void CreatePrivateFile(const std::string& path) {
  // An empty path, an in-memory database and a URI are left to SQLite.
  if (path.empty() || path == ":memory:" || path.starts_with("file:")) return;
  // O_EXCL makes this create only a file that is not there yet; an existing database keeps its own
  // mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

// Column order is positional: ReadCharacter reads index i as the i-th name here, and
// CreateCharacter binds it as parameter i + 1.
constexpr const char* kCharacterColumns =
    "name, slot, class, race, gender, level, body, head, map, x, y, heading, gold, experience,"
    " strength, agility, intelligence, charisma, constitution, hunger, thirst, mana, bank_gold, mqp,"
    " free_points, skills, creatures_killed, users_killed, health, stamina, combat";

// Columns added after the first databases were made, with the values their
// characters had before: every character was shown 18 in each attribute,
// was never hungry or thirsty and entered with full mana.
constexpr struct {
  const char* name;
  const char* definition;
} kLaterColumns[] = {
    {"strength", "INTEGER NOT NULL DEFAULT 18"},     {"agility", "INTEGER NOT NULL DEFAULT 18"},
    {"intelligence", "INTEGER NOT NULL DEFAULT 18"}, {"charisma", "INTEGER NOT NULL DEFAULT 18"},
    {"constitution", "INTEGER NOT NULL DEFAULT 18"}, {"hunger", "INTEGER NOT NULL DEFAULT 100"},
    {"thirst", "INTEGER NOT NULL DEFAULT 100"},      {"mana", "INTEGER NOT NULL DEFAULT -1"},
    {"bank_gold", "INTEGER NOT NULL DEFAULT 0"},     {"mqp", "INTEGER NOT NULL DEFAULT 0"},
    {"free_points", "INTEGER NOT NULL DEFAULT 0"},   {"skills", "TEXT NOT NULL DEFAULT ''"},
    {"creatures_killed", "INTEGER NOT NULL DEFAULT 0"}, {"users_killed", "INTEGER NOT NULL DEFAULT 0"},
    // Characters saved before health and stamina were kept entered with both
    // full, and out of combat mode.
    {"health", "INTEGER NOT NULL DEFAULT -1"}, {"stamina", "INTEGER NOT NULL DEFAULT -1"},
    {"combat", "INTEGER NOT NULL DEFAULT 0"},
};

// Skills are kept as one text of 22 numbers separated by commas; a missing,
// short or damaged text reads as 0 for the skills it does not give, and a
// value is held to 0..100.
std::string SkillsText(const std::array<int, kSkillCount>& skills) {
  std::string out;
  for (int v : skills) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

// Each comma-separated item is parsed in turn until the text ends or 22 values are filled.
// Example: "5,abc,120" gives 5, then 0 because a non-digit zeroes the item, then 100, and every
// later skill stays 0. An empty item between two commas reads as 0.
std::array<int, kSkillCount> SkillsFromText(std::string_view text) {
  std::array<int, kSkillCount> out{};
  std::size_t i = 0;
  while (!text.empty() && i < out.size()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    int v = 0;
    for (char c : item) {
      if (c < '0' || c > '9') {
        v = 0;
        break;
      }
      // Clamping at every digit keeps long digit runs from overflowing int: "999999999999" stays
      // at 100.
      v = std::min(100, v * 10 + (c - '0'));
    }
    out[i++] = v;
    // The last item has no comma; without this break, remove_prefix(npos + 1) would be called.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

CharacterRecord ReadCharacter(Statement& s) {
  CharacterRecord r;
  r.name = s.Text(0);
  r.slot = s.Int(1);
  r.class_number = s.Int(2);
  r.race = s.Int(3);
  r.gender = s.Int(4);
  r.level = s.Int(5);
  r.body = s.Int(6);
  r.head = s.Int(7);
  r.map = s.Int(8);
  r.x = s.Int(9);
  r.y = s.Int(10);
  r.heading = s.Int(11);
  r.gold = s.Int(12);
  r.experience = s.Int(13);
  // Indices 14 to 18 are the five attribute columns, strength through constitution, so hunger
  // follows at 19.
  for (int a = 0; a < kAttributeCount; ++a) r.attributes[static_cast<std::size_t>(a)] = s.Int(14 + a);
  r.hunger = s.Int(19);
  r.thirst = s.Int(20);
  r.mana = s.Int(21);
  r.bank_gold = s.Int(22);
  r.mqp = s.Int(23);
  r.free_skill_points = s.Int(24);
  r.skills = SkillsFromText(s.Text(25));
  r.creatures_killed = s.Int(26);
  r.users_killed = s.Int(27);
  r.health = s.Int(28);
  r.stamina = s.Int(29);
  // Any nonzero stored value reads as in combat.
  r.combat = s.Int(30) != 0;
  return r;
}

}  // namespace

AccountStore::AccountStore(const std::string& path, HashCost cost, int busy_timeout_ms) : cost_(cost) {
  CreatePrivateFile(path);
  // sqlite3_open may hand back a handle even when it fails, so it is closed here before throwing;
  // a null handle means it could not be allocated at all.
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open the database " + path + ": " + why);
  }
  // Set before the first statement: creating the tables must wait for a
  // database another process is writing, as every later call does.
  sqlite3_busy_timeout(db_, busy_timeout_ms);
  // Names compare without regard to case, as players type them.
  Exec(
      "CREATE TABLE IF NOT EXISTS accounts ("
      " name TEXT PRIMARY KEY COLLATE NOCASE, password TEXT NOT NULL, pin TEXT NOT NULL, email TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS characters ("
      " name TEXT PRIMARY KEY COLLATE NOCASE, account TEXT NOT NULL COLLATE NOCASE, slot INTEGER NOT NULL,"
      " class INTEGER, race INTEGER, gender INTEGER, level INTEGER, body INTEGER, head INTEGER,"
      " map INTEGER, x INTEGER, y INTEGER, heading INTEGER, gold INTEGER, experience INTEGER);"
      "CREATE TABLE IF NOT EXISTS inventory ("
      " character TEXT NOT NULL COLLATE NOCASE, slot INTEGER NOT NULL, object INTEGER NOT NULL,"
      " amount INTEGER NOT NULL, equipped INTEGER NOT NULL, PRIMARY KEY (character, slot));"
      "CREATE TABLE IF NOT EXISTS bank ("
      " character TEXT NOT NULL COLLATE NOCASE, slot INTEGER NOT NULL, object INTEGER NOT NULL,"
      " amount INTEGER NOT NULL, equipped INTEGER NOT NULL, PRIMARY KEY (character, slot));"
      "CREATE TABLE IF NOT EXISTS quests ("
      " character TEXT NOT NULL COLLATE NOCASE, quest INTEGER NOT NULL, state INTEGER NOT NULL,"
      " kills INTEGER NOT NULL, PRIMARY KEY (character, quest));");
  // Upgrade runs after the CREATEs, so a database from before the later columns gains them, filled
  // with their defaults, before any character is read.
  Upgrade();
  CreateMarketTables();
  CreateGroundTable();
  // The decoy is the hash of 32 random bytes. CheckPassword and CheckRecovery verify against it
  // for unknown names, so a missing account costs the same hashing work as a wrong password.
  std::string secret(32, '\0');
  randombytes_buf(secret.data(), secret.size());
  decoy_hash_ = HashPassword(secret, cost_);
}

AccountStore::~AccountStore() { sqlite3_close_v2(db_); }

void AccountStore::Upgrade() {
  std::vector<std::string> have;
  {
    Statement s(db_, "PRAGMA table_info(characters)");
    while (s.Step()) have.push_back(s.Text(1));
  }
  std::vector<std::string> missing;
  for (const auto& c : kLaterColumns)
    if (std::find(have.begin(), have.end(), c.name) == have.end())
      missing.push_back(std::string("ALTER TABLE characters ADD COLUMN ") + c.name + " " + c.definition);
  // The accounts' game-master role came later than the accounts table.
  bool has_role = false;
  {
    Statement s(db_, "PRAGMA table_info(accounts)");
    while (s.Step()) has_role = has_role || s.Text(1) == "game_master";
  }
  if (!has_role) missing.push_back("ALTER TABLE accounts ADD COLUMN game_master INTEGER NOT NULL DEFAULT 0");
  // With nothing to add, no transaction is opened; otherwise all the ALTERs land together or not
  // at all.
  if (missing.empty()) return;
  Transaction t(*this, &AccountStore::Exec);
  for (const auto& sql : missing) Exec(sql.c_str());
  t.Commit();
}

// `table` is "inventory" or "bank", never a caller's text.
std::vector<InventoryRecord> AccountStore::Inventory(std::string_view character, const char* table) {
  // The table name is concatenated into the SQL because it cannot be bound as a parameter; the
  // character name is bound.
  Statement s(db_, (std::string("SELECT slot, object, amount, equipped FROM ") + table +
                    " WHERE character = ? ORDER BY slot").c_str());
  s.Bind(1, character);
  std::vector<InventoryRecord> out;
  while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3) != 0});
  return out;
}

// The character's inventory and bank slots as they are now; the caller holds
// the transaction.
struct AccountStore::PartWriters {
  // The six statements are prepared once per PartWriters and reused for each character through
  // Reset.
  explicit PartWriters(sqlite3* db)
      : clear_inventory(db, "DELETE FROM inventory WHERE character = ?"),
        add_inventory(db, "INSERT INTO inventory (character, slot, object, amount, equipped) VALUES (?, ?, ?, ?, ?)"),
        clear_bank(db, "DELETE FROM bank WHERE character = ?"),
        add_bank(db, "INSERT INTO bank (character, slot, object, amount, equipped) VALUES (?, ?, ?, ?, ?)"),
        clear_quests(db, "DELETE FROM quests WHERE character = ?"),
        add_quests(db, "INSERT INTO quests (character, quest, state, kills) VALUES (?, ?, ?, ?)") {}
  Statement clear_inventory, add_inventory, clear_bank, add_bank, clear_quests, add_quests;
};

void AccountStore::WriteInventory(PartWriters& w, const CharacterRecord& r) {
  // The stored slots are replaced outright: every row of the character is deleted, then one row
  // per item is inserted, so items missing from the record disappear from the table.
  const auto write = [&](Statement& clear, Statement& add, const std::vector<InventoryRecord>& items) {
    clear.Reset().Bind(1, r.name).Run();
    for (const auto& item : items) {
      add.Reset().Bind(1, r.name).Bind(2, item.slot).Bind(3, item.object).Bind(4, item.amount);
      add.Bind(5, item.equipped ? 1 : 0).Run();
    }
  };
  write(w.clear_inventory, w.add_inventory, r.inventory);
  write(w.clear_bank, w.add_bank, r.bank);
}

std::vector<QuestRecord> AccountStore::Quests(std::string_view character) {
  Statement s(db_, "SELECT quest, state, kills FROM quests WHERE character = ? ORDER BY quest");
  s.Bind(1, character);
  std::vector<QuestRecord> out;
  while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Int(2)});
  return out;
}

// The caller holds the transaction.
void AccountStore::WriteQuests(PartWriters& w, const CharacterRecord& r) {
  w.clear_quests.Reset().Bind(1, r.name).Run();
  // Quests are replaced in the same delete-then-insert way as inventory and bank.
  for (const QuestRecord& q : r.quests) w.add_quests.Reset().Bind(1, r.name).Bind(2, q.quest).Bind(3, q.state).Bind(4, q.kills).Run();
}

void AccountStore::Exec(const char* sql) {
  char* error = nullptr;
  // sqlite3_exec runs every statement in sql, so the constructor's several CREATEs go through one
  // call. The error text is SQLite's allocation and is freed before throwing.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + why);
  }
}

// Only the first matching row is read; no row gives nullopt.
std::optional<std::string> AccountStore::Text(const char* sql, std::string_view key, int column) {
  Statement s(db_, sql);
  s.Bind(1, key);
  if (!s.Step()) return std::nullopt;
  return s.Text(column);
}

bool AccountStore::AccountExists(std::string_view name) {
  return Text("SELECT name FROM accounts WHERE name = ?", name, 0).has_value();
}

std::optional<std::string> AccountStore::PasswordHash(std::string_view name) {
  return Text("SELECT password FROM accounts WHERE name = ?", name, 0);
}

std::optional<AccountStore::Recovery> AccountStore::RecoveryData(std::string_view name) {
  Statement s(db_, "SELECT pin, email FROM accounts WHERE name = ?");
  s.Bind(1, name);
  if (!s.Step()) return std::nullopt;
  return Recovery{s.Text(0), s.Text(1)};
}

bool AccountStore::InsertAccount(std::string_view name, std::string_view password_hash, std::string_view pin_hash,
                                 std::string_view email) {
  Statement s(db_, "INSERT INTO accounts (name, password, pin, email) VALUES (?, ?, ?, ?)");
  s.Bind(1, name).Bind(2, password_hash).Bind(3, pin_hash).Bind(4, email);
  return s.Insert();
}

void AccountStore::SetPasswordHash(std::string_view name, std::string_view hash) {
  Statement s(db_, "UPDATE accounts SET password = ? WHERE name = ?");
  s.Bind(1, hash).Bind(2, name);
  s.Run();
}

bool AccountStore::IsGameMaster(std::string_view name) {
  // The integer column comes back as text; an unknown account reads as "0" and so is not a game
  // master.
  return Text("SELECT game_master FROM accounts WHERE name = ?", name, 0).value_or("0") != "0";
}

bool AccountStore::SetGameMaster(std::string_view name, bool game_master) {
  // The UPDATE alone would succeed silently on a missing name, so existence is checked first to
  // report false.
  if (!AccountExists(name)) return false;
  Statement s(db_, "UPDATE accounts SET game_master = ? WHERE name = ?");
  s.Bind(1, std::int64_t{game_master ? 1 : 0}).Bind(2, name);
  s.Run();
  return true;
}

bool AccountStore::CreateAccount(std::string_view name, std::string_view password, std::string_view pin,
                                 std::string_view email) {
  if (AccountExists(name)) return false;
  // The PIN is hashed with the same function and cost as the password; the e-mail is stored as
  // given.
  return InsertAccount(name, HashPassword(password, cost_), HashPassword(pin, cost_), email);
}

bool AccountStore::CheckPassword(std::string_view name, std::string_view password) {
  const auto stored = PasswordHash(name);
  // Verification always runs, against the decoy when the name is unknown, and only then is the
  // missing account turned into false.
  const auto verdict = VerifyPassword(password, stored ? *stored : decoy_hash_, cost_);
  if (!stored || verdict == PasswordCheck::Wrong) return false;
  // A right password whose hash was made with an older cost is re-hashed with the current cost_
  // and stored.
  if (verdict == PasswordCheck::RightStale) SetPasswordHash(name, HashPassword(password, cost_));
  return true;
}

bool AccountStore::CheckRecovery(std::string_view name, std::string_view pin, std::string_view email) {
  const auto data = RecoveryData(name);
  // The PIN is checked even for an unknown name. The e-mail must match byte for byte, case
  // included.
  const bool pin_ok = VerifyPassword(pin, data ? data->pin_hash : decoy_hash_, cost_) != PasswordCheck::Wrong;
  return data && pin_ok && data->email == email;
}

std::vector<CharacterRecord> AccountStore::Characters(std::string_view account) {
  Statement s(db_, (std::string("SELECT ") + kCharacterColumns + " FROM characters WHERE account = ? ORDER BY slot").c_str());
  s.Bind(1, account);
  std::vector<CharacterRecord> out;
  while (s.Step()) out.push_back(ReadCharacter(s));
  // Inventory, bank and quests are loaded after the main statement has stepped through all rows,
  // with one query each per character.
  for (auto& c : out) {
    c.inventory = Inventory(c.name, "inventory");
    c.bank = Inventory(c.name, "bank");
    c.quests = Quests(c.name);
  }
  return out;
}

bool AccountStore::CharacterNameTaken(std::string_view name) {
  return Text("SELECT name FROM characters WHERE name = ?", name, 0).has_value();
}

bool AccountStore::CreateCharacter(std::string_view account, CharacterRecord& r) {
  if (CharacterNameTaken(r.name)) return false;
  // Index 0 is unused so that slot numbers index the array directly; out-of-range stored slots are
  // ignored.
  bool used[kMaxCharactersPerAccount + 1] = {};
  for (const auto& c : Characters(account))
    if (c.slot >= 1 && c.slot <= kMaxCharactersPerAccount) used[c.slot] = true;
  r.slot = 0;
  // The lowest free slot is taken: with slots 1 and 3 used, the new character gets 2. r.slot is
  // left at 0 when every slot is used.
  for (int slot = 1; slot <= kMaxCharactersPerAccount && r.slot == 0; ++slot)
    if (!used[slot]) r.slot = slot;
  if (r.slot == 0) return false;
  Transaction t(*this, &AccountStore::Exec);
  // 32 placeholders: the 31 character columns in kCharacterColumns order, then account.
  Statement s(db_, (std::string("INSERT INTO characters (") + kCharacterColumns +
                    ", account) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .c_str());
  s.Bind(1, r.name).Bind(2, r.slot).Bind(3, r.class_number).Bind(4, r.race).Bind(5, r.gender).Bind(6, r.level);
  s.Bind(7, r.body).Bind(8, r.head).Bind(9, r.map).Bind(10, r.x).Bind(11, r.y).Bind(12, r.heading);
  s.Bind(13, r.gold).Bind(14, r.experience);
  for (int a = 0; a < kAttributeCount; ++a) s.Bind(15 + a, r.attributes[static_cast<std::size_t>(a)]);
  s.Bind(20, r.hunger).Bind(21, r.thirst).Bind(22, r.mana).Bind(23, r.bank_gold).Bind(24, r.mqp);
  s.Bind(25, r.free_skill_points).Bind(26, SkillsText(r.skills)).Bind(27, r.creatures_killed);
  s.Bind(28, r.users_killed).Bind(29, r.health).Bind(30, r.stamina).Bind(31, r.combat ? 1 : 0).Bind(32, account);
  if (!s.Insert()) return false;
  PartWriters parts(db_);
  // Only inventory and bank are written here; WriteQuests is not called for a new character.
  WriteInventory(parts, r);
  t.Commit();
  return true;
}

bool AccountStore::DeleteCharacter(std::string_view account, int slot) {
  Transaction t(*this, &AccountStore::Exec);
  // The slots first, while the character's name can still be found.
  Statement items(db_,
                  "DELETE FROM inventory WHERE character IN (SELECT name FROM characters WHERE account = ? AND slot = ?)");
  items.Bind(1, account).Bind(2, slot);
  items.Run();
  Statement vault(db_, "DELETE FROM bank WHERE character IN (SELECT name FROM characters WHERE account = ? AND slot = ?)");
  vault.Bind(1, account).Bind(2, slot);
  vault.Run();
  Statement quests(db_,
                   "DELETE FROM quests WHERE character IN (SELECT name FROM characters WHERE account = ? AND slot = ?)");
  quests.Bind(1, account).Bind(2, slot);
  quests.Run();
  Statement s(db_, "DELETE FROM characters WHERE account = ? AND slot = ?");
  s.Bind(1, account).Bind(2, slot);
  s.Run();
  // sqlite3_changes reports the last statement, the characters delete, so the result is true only
  // when a character sat in that slot. It is read before Commit runs another statement.
  const bool deleted = sqlite3_changes(db_) > 0;
  t.Commit();
  return deleted;
}

void AccountStore::SaveCharacters(const std::vector<CharacterRecord>& records, const std::vector<GroundRecord>& ground) {
  // An empty batch opens no transaction.
  if (records.empty() && ground.empty()) return;
  Transaction t(*this, &AccountStore::Exec);
  WriteCharacters(records, ground);
  t.Commit();
}

void AccountStore::WriteCharacters(const std::vector<CharacterRecord>& records, const std::vector<GroundRecord>& ground) {
  // Every walking player is saved every few seconds: the statements are
  // parsed once for the batch, not once per character.
  Statement s(db_,
              "UPDATE characters SET map = ?, x = ?, y = ?, heading = ?, gold = ?, experience = ?, hunger = ?,"
              " thirst = ?, mana = ?, bank_gold = ?, mqp = ?, level = ?, free_points = ?, skills = ?,"
              " creatures_killed = ?, users_killed = ?, head = ?, health = ?, stamina = ?, combat = ? WHERE name = ?");
  // Created once for the whole batch. The UPDATE leaves class, race, gender, body, slot and
  // attributes as they were stored.
  PartWriters parts(db_);
  for (const auto& r : records) {
    s.Reset().Bind(1, r.map).Bind(2, r.x).Bind(3, r.y).Bind(4, r.heading).Bind(5, r.gold).Bind(6, r.experience);
    s.Bind(7, r.hunger).Bind(8, r.thirst).Bind(9, r.mana).Bind(10, r.bank_gold).Bind(11, r.mqp);
    s.Bind(12, r.level).Bind(13, r.free_skill_points).Bind(14, SkillsText(r.skills));
    s.Bind(15, r.creatures_killed).Bind(16, r.users_killed).Bind(17, r.head).Bind(18, r.health).Bind(19, r.stamina);
    s.Bind(20, r.combat ? 1 : 0).Bind(21, r.name);
    s.Run();
    WriteInventory(parts, r);
    WriteQuests(parts, r);
  }
  if (ground.empty()) return;
  Statement put(db_, "INSERT OR REPLACE INTO ground (map, x, y, object, amount, graphic) VALUES (?, ?, ?, ?, ?, ?)");
  Statement gone(db_, "DELETE FROM ground WHERE map = ? AND x = ? AND y = ?");
  for (const GroundRecord& g : ground) {
    // A tile with an object and a positive amount is written; otherwise that tile's ground row is
    // deleted.
    if (g.object > 0 && g.amount > 0) {
      put.Reset().Bind(1, g.map).Bind(2, g.x).Bind(3, g.y).Bind(4, g.object).Bind(5, g.amount).Bind(6, g.graphic).Run();
    } else {
      gone.Reset().Bind(1, g.map).Bind(2, g.x).Bind(3, g.y).Run();
    }
  }
}

std::vector<RankingRow> AccountStore::Ranking(RankingKind kind, int limit) {
  // The order is one of three fixed texts, never a caller's.
  const char* sql = nullptr;
  switch (kind) {
    case RankingKind::Level:
      sql = "SELECT name, level FROM characters ORDER BY level DESC, experience DESC, name LIMIT ?";
      break;
    case RankingKind::UsersKilled:
      sql = "SELECT name, users_killed FROM characters ORDER BY users_killed DESC, level DESC, name LIMIT ?";
      break;
    case RankingKind::Gold:
      // Gold ranks carried and banked gold together, and shows that sum.
      sql = "SELECT name, gold + bank_gold FROM characters ORDER BY gold + bank_gold DESC, name LIMIT ?";
      break;
  }
  Statement s(db_, sql);
  s.Bind(1, std::int64_t{limit});
  std::vector<RankingRow> out;
  while (s.Step()) out.push_back({s.Text(0), sqlite3_column_int64(s.Raw(), 1)});
  return out;
}

}  // namespace qv::devserver
