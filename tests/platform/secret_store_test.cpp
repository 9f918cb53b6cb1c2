#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "base/temp_dir.h"

namespace qv {
namespace {

TEST(SecretStore, MemoryAndNullStores) {
  MemorySecretStore memory;
  EXPECT_FALSE(memory.Load("a"));
  EXPECT_TRUE(memory.Save("a", "uno"));
  EXPECT_TRUE(memory.Save("a", "dos"));
  EXPECT_EQ(memory.Load("a"), "dos");
  EXPECT_TRUE(memory.Erase("a"));
  EXPECT_FALSE(memory.Erase("a"));

  NullSecretStore none;
  EXPECT_FALSE(none.Save("a", "uno"));
  EXPECT_FALSE(none.Load("a"));
}

// With no session bus (as on CI) the keyring store gives up at once and
// remembers nothing.
TEST(SecretStore, KeyringWithoutSessionBusFailsQuicklyAndQuietly) {
  test::TempDir runtime;  // a runtime folder with no "bus" in it
  const char* old_bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* old_runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> saved_bus = old_bus ? std::optional<std::string>(old_bus) : std::nullopt;
  const std::optional<std::string> saved_runtime =
      old_runtime ? std::optional<std::string>(old_runtime) : std::nullopt;
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

  const auto start = std::chrono::steady_clock::now();
  auto store = MakeKeyringSecretStore();
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->Save("cuenta", "clave"));
  EXPECT_FALSE(store->Load("cuenta"));
  // Generous: a store that waited on D-Bus timeouts would take 25 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  if (saved_bus) setenv("DBUS_SESSION_BUS_ADDRESS", saved_bus->c_str(), 1);
  if (saved_runtime) {
    setenv("XDG_RUNTIME_DIR", saved_runtime->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace qv
