#include "account_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "password_hash.h"

namespace qv::devserver {
namespace {

// A prepared statement, finalised on every path.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, std::string_view text) {
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  }
  bool Run() {
    const int rc = sqlite3_step(stmt_);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  int Int(int col) { return sqlite3_column_int(stmt_, col); }
  std::string Text(int col) {
    const auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

constexpr const char* kCharacterColumns =
    "name, slot, class, race, gender, level, body, head, map, x, y, heading, gold, experience";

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
  return r;
}

}  // namespace

AccountStore::AccountStore(const std::string& path, std::uint32_t hash_iterations) : iterations_(hash_iterations) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open the database " + path + ": " + why);
  }
  // Names compare without regard to case, as players type them.
  Exec(
      "CREATE TABLE IF NOT EXISTS accounts ("
      " name TEXT PRIMARY KEY COLLATE NOCASE, password TEXT NOT NULL, pin TEXT NOT NULL, email TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS characters ("
      " name TEXT PRIMARY KEY COLLATE NOCASE, account TEXT NOT NULL COLLATE NOCASE, slot INTEGER NOT NULL,"
      " class INTEGER, race INTEGER, gender INTEGER, level INTEGER, body INTEGER, head INTEGER,"
      " map INTEGER, x INTEGER, y INTEGER, heading INTEGER, gold INTEGER, experience INTEGER);");
}

AccountStore::~AccountStore() { sqlite3_close(db_); }

void AccountStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + why);
  }
}

std::optional<std::string> AccountStore::Text(const char* sql, std::string_view key, int column) {
  Statement s(db_, sql);
  s.Bind(1, key);
  if (!s.Step()) return std::nullopt;
  return s.Text(column);
}

bool AccountStore::AccountExists(std::string_view name) {
  return Text("SELECT name FROM accounts WHERE name = ?", name, 0).has_value();
}

bool AccountStore::CreateAccount(std::string_view name, std::string_view password, std::string_view pin,
                                 std::string_view email) {
  if (AccountExists(name)) return false;
  Statement s(db_, "INSERT INTO accounts (name, password, pin, email) VALUES (?, ?, ?, ?)");
  s.Bind(1, name).Bind(2, HashPassword(password, iterations_)).Bind(3, HashPassword(pin, iterations_)).Bind(4, email);
  return s.Run();
}

bool AccountStore::CheckPassword(std::string_view name, std::string_view password) {
  const auto stored = Text("SELECT password FROM accounts WHERE name = ?", name, 0);
  return stored && VerifyPassword(password, *stored);
}

bool AccountStore::CheckRecovery(std::string_view name, std::string_view pin, std::string_view email) {
  Statement s(db_, "SELECT pin, email FROM accounts WHERE name = ?");
  s.Bind(1, name);
  if (!s.Step()) return false;
  const std::string stored_pin = s.Text(0);
  return s.Text(1) == email && VerifyPassword(pin, stored_pin);
}

std::vector<CharacterRecord> AccountStore::Characters(std::string_view account) {
  Statement s(db_, (std::string("SELECT ") + kCharacterColumns + " FROM characters WHERE account = ? ORDER BY slot").c_str());
  s.Bind(1, account);
  std::vector<CharacterRecord> out;
  while (s.Step()) out.push_back(ReadCharacter(s));
  return out;
}

bool AccountStore::CharacterNameTaken(std::string_view name) {
  return Text("SELECT name FROM characters WHERE name = ?", name, 0).has_value();
}

bool AccountStore::CreateCharacter(std::string_view account, CharacterRecord& r) {
  if (CharacterNameTaken(r.name)) return false;
  bool used[kMaxCharactersPerAccount + 1] = {};
  for (const auto& c : Characters(account))
    if (c.slot >= 1 && c.slot <= kMaxCharactersPerAccount) used[c.slot] = true;
  r.slot = 0;
  for (int slot = 1; slot <= kMaxCharactersPerAccount && r.slot == 0; ++slot)
    if (!used[slot]) r.slot = slot;
  if (r.slot == 0) return false;
  Statement s(db_, (std::string("INSERT INTO characters (") + kCharacterColumns +
                    ", account) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .c_str());
  s.Bind(1, r.name).Bind(2, r.slot).Bind(3, r.class_number).Bind(4, r.race).Bind(5, r.gender).Bind(6, r.level);
  s.Bind(7, r.body).Bind(8, r.head).Bind(9, r.map).Bind(10, r.x).Bind(11, r.y).Bind(12, r.heading);
  s.Bind(13, r.gold).Bind(14, r.experience).Bind(15, account);
  return s.Run();
}

bool AccountStore::DeleteCharacter(std::string_view account, int slot) {
  Statement s(db_, "DELETE FROM characters WHERE account = ? AND slot = ?");
  s.Bind(1, account).Bind(2, slot);
  return s.Run() && sqlite3_changes(db_) > 0;
}

void AccountStore::SaveCharacter(const CharacterRecord& r) {
  Statement s(db_, "UPDATE characters SET map = ?, x = ?, y = ?, heading = ?, gold = ?, experience = ? WHERE name = ?");
  s.Bind(1, r.map).Bind(2, r.x).Bind(3, r.y).Bind(4, r.heading).Bind(5, r.gold).Bind(6, r.experience).Bind(7, r.name);
  s.Run();
}

}  // namespace qv::devserver
