#pragma once
// Accounts and their characters in an SQLite database file, so they survive a
// restart. Passwords and PINs are kept only as salted hashes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace qv::devserver {

inline constexpr int kMaxCharactersPerAccount = 8;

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
};

class AccountStore {
 public:
  // Opens or creates the database; throws std::runtime_error when it cannot.
  // ":memory:" keeps everything in memory (tests, the fuzzer).
  explicit AccountStore(const std::string& path, std::uint32_t hash_iterations = 20000);
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  bool AccountExists(std::string_view name);
  // False when the name is taken.
  bool CreateAccount(std::string_view name, std::string_view password, std::string_view pin,
                     std::string_view email);
  bool CheckPassword(std::string_view name, std::string_view password);
  bool CheckRecovery(std::string_view name, std::string_view pin, std::string_view email);

  // The account's characters, by slot.
  std::vector<CharacterRecord> Characters(std::string_view account);
  bool CharacterNameTaken(std::string_view name);
  // Takes the first free slot; false when the account is full or the name taken.
  bool CreateCharacter(std::string_view account, CharacterRecord& record);
  bool DeleteCharacter(std::string_view account, int slot);
  // Writes the place, gold and experience back.
  void SaveCharacter(const CharacterRecord& record);

 private:
  void Exec(const char* sql);
  std::optional<std::string> Text(const char* sql, std::string_view key, int column);

  sqlite3* db_ = nullptr;
  std::uint32_t iterations_;
};

}  // namespace qv::devserver
