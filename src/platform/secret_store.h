#pragma once
// Where a remembered password lives: the desktop keyring, never a file of
// ours. Account names and secrets are Windows-1252 text, as everywhere in the
// core. Every operation fails quietly (false or empty) and never logs the
// secret.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual bool Save(std::string_view account, std::string_view secret) = 0;
  virtual std::optional<std::string> Load(std::string_view account) = 0;
  virtual bool Erase(std::string_view account) = 0;
};

// Remembers nothing: Save fails, Load finds nothing.
class NullSecretStore final : public SecretStore {
 public:
  bool Save(std::string_view, std::string_view) override { return false; }
  std::optional<std::string> Load(std::string_view) override { return std::nullopt; }
  bool Erase(std::string_view) override { return false; }
};

// Holds secrets in memory for the life of the object (tests, headless runs).
class MemorySecretStore final : public SecretStore {
 public:
  bool Save(std::string_view account, std::string_view secret) override;
  std::optional<std::string> Load(std::string_view account) override;
  bool Erase(std::string_view account) override;

 private:
  std::map<std::string, std::string, std::less<>> secrets_;
};

// The Secret Service keyring when the build has it and a service answers on the
// session bus right now; otherwise a NullSecretStore. Checking costs at most a
// short bus round trip, so it is safe without a desktop session (CI).
std::unique_ptr<SecretStore> MakeKeyringSecretStore();

}  // namespace qv
