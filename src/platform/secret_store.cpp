/*
 * Provides two secret stores: one held in memory and, when built with libsecret, one backed by the
 * desktop Secret Service. MakeKeyringSecretStore probes the session bus first and returns the
 * keyring store only when the service answers; otherwise it returns a NullSecretStore. The keyring
 * store converts account names and secrets from Windows-1252 to UTF-8 for libsecret, and back
 * again on load. It finds items through a single "account" attribute of one fixed schema.
 */
#include "platform/secret_store.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/text_encoding.h"

#ifdef QV_HAVE_LIBSECRET
#include <gio/gio.h>
#include <libsecret/secret.h>
#endif

namespace qv {

bool MemorySecretStore::Save(std::string_view account, std::string_view secret) {
  secrets_[std::string(account)] = std::string(secret);
  return true;
}

std::optional<std::string> MemorySecretStore::Load(std::string_view account) {
  // The transparent comparator std::less<> lets find take the string_view without building a
  // string.
  const auto it = secrets_.find(account);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

// True only when the account was present and removed.
bool MemorySecretStore::Erase(std::string_view account) { return secrets_.erase(std::string(account)) > 0; }

#ifdef QV_HAVE_LIBSECRET
namespace {

constexpr const char* kSecretsBusName = "org.freedesktop.secrets";
constexpr int kProbeTimeoutMs = 1500;

const SecretSchema* AccountSchema() {
  // Built once on first use. The attribute list ends with the entry whose name is null.
  static const SecretSchema schema = {
      "org.quorvane.Client.Account",
      SECRET_SCHEMA_NONE,
      {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// True when a session bus is there and a Secret Service owns its name (or
// starts within the time limit). Without a bus address GIO would try to launch
// a bus of its own, so that case is refused before asking GIO anything.
bool SecretServiceAnswers() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // With no bus address, the standard socket $XDG_RUNTIME_DIR/bus stands in. The error_code
    // keeps exists from throwing on an unreadable folder.
    if (runtime == nullptr || !std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)) return false;
  }
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return false;
  }
  bool answers = false;
  // StartServiceByName starts an activatable service or confirms a running one. An error or a
  // timeout after kProbeTimeoutMs leaves reply null.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "StartServiceByName",
      g_variant_new("(su)", kSecretsBusName, 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs,
      nullptr, &error);
  if (reply != nullptr) {
    answers = true;  // started now or already running
    g_variant_unref(reply);
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return answers;
}

class KeyringSecretStore final : public SecretStore {
 public:
  bool Save(std::string_view account, std::string_view secret) override {
    const std::string name = Cp1252ToUtf8(account);
    const std::string label = "Quorvane KV: " + name;
    std::string value = Cp1252ToUtf8(secret);
    GError* error = nullptr;
    // The item goes into the default collection, and the label is the name keyring tools show for
    // it.
    const gboolean ok = secret_password_store_sync(AccountSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                   value.c_str(), nullptr, &error, "account", name.c_str(), nullptr);
    // Zeroes the converted copy of the secret. The volatile writes keep the loop from being
    // dropped as dead stores.
    Wipe(value);
    g_clear_error(&error);
    return ok != FALSE;
  }

  std::optional<std::string> Load(std::string_view account) override {
    const std::string name = Cp1252ToUtf8(account);
    GError* error = nullptr;
    // A missing item and a failed lookup both give null here, and both end as an empty result.
    gchar* found = secret_password_lookup_sync(AccountSchema(), nullptr, &error, "account", name.c_str(), nullptr);
    g_clear_error(&error);
    if (found == nullptr) return std::nullopt;
    std::string secret = Utf8ToCp1252(found);
    secret_password_free(found);
    return secret;
  }

  bool Erase(std::string_view account) override {
    const std::string name = Cp1252ToUtf8(account);
    GError* error = nullptr;
    // True only when the service reports having removed an item.
    const gboolean ok = secret_password_clear_sync(AccountSchema(), nullptr, &error, "account", name.c_str(), nullptr);
    g_clear_error(&error);
    return ok != FALSE;
  }

 private:
  static void Wipe(std::string& s) {
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  }
};

}  // namespace
#endif

std::unique_ptr<SecretStore> MakeKeyringSecretStore() {
#ifdef QV_HAVE_LIBSECRET
  // The probe runs on every call, so each new store reflects whether the service answers at that
  // moment.
  if (SecretServiceAnswers()) return std::make_unique<KeyringSecretStore>();
#endif
  return std::make_unique<NullSecretStore>();
}

}  // namespace qv
