/*
 * Tests the client switches and the remembered account, which both live in ini files inside the
 * client folder. The switches are read from INIT/ConfigMQ.DAT. The account's name and state are
 * written to RECURSOS/DATOS.MQ, while its password goes to a secret store keyed by the account
 * name. Each test gets a fresh folder and an in-memory keyring from the fixture. NullSecretStore
 * stands in for a machine with no keyring.
 */
#include "platform/remembered_account.h"

#include <gtest/gtest.h>

#include "base/ini_file.h"
#include "base/temp_dir.h"
#include "base/client_folder.h"
#include "platform/secret_store.h"

namespace qv {
namespace {

class RememberedAccountTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  ClientFolder folder_{dir_.path()};
  MemorySecretStore keyring_;

  // The raw text of the account file, searched to make sure no password leaked into it.
  std::string AccountFile() const { return dir_.Read("RECURSOS/DATOS.MQ"); }
};

// Only the exact value "1" turns a switch on; "11", "yes" and an empty value all read as off.
TEST_F(RememberedAccountTest, ConfigSwitchesAreOnOnlyForOne) {
  EXPECT_FALSE(ReadConfigMQ(folder_).walk_while_typing_off);  // no file
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"1", true}, {"0", false}, {"", false}, {"yes", false}, {"11", false}};
  for (const auto& c : cases) {
    // The file is written with CRLF line ends under a [CONFIG] section, and both keys get the same
    // value.
    dir_.Write("INIT/ConfigMQ.DAT", std::string("[CONFIG]\r\nNOTWALK=") + c.value + "\r\nCLICDERECHO=" + c.value);
    const ConfigMQ config = ReadConfigMQ(folder_);
    EXPECT_EQ(config.walk_while_typing_off, c.on) << c.value;
    EXPECT_EQ(config.right_click_profiles, c.on) << c.value;
  }
  WriteWalkWhileTypingOff(folder_, true);
  // Each writer changes only its own key, since both values are checked after both writes.
  WriteRightClickProfiles(folder_, false);
  EXPECT_TRUE(ReadConfigMQ(folder_).walk_while_typing_off);
  EXPECT_FALSE(ReadConfigMQ(folder_).right_click_profiles);
}

TEST_F(RememberedAccountTest, PasswordGoesToTheKeyringNeverToTheFile) {
  SaveRememberedAccount(folder_, keyring_, "Pepe", "s3cr\xE9to", true);
  const std::string file = AccountFile();
  EXPECT_EQ(file.find("s3cr"), std::string::npos);
  EXPECT_EQ(ReadIniValue(folder_, kRememberedAccountFile, "ACCOUNT", "NAME"), "Pepe");
  // The PASSWD key is written empty.
  EXPECT_EQ(ReadIniValue(folder_, kRememberedAccountFile, "ACCOUNT", "PASSWD"), "");
  EXPECT_EQ(ReadIniValue(folder_, kRememberedAccountFile, "ACCOUNT", "STATE"), "1");

  const RememberedAccount account = LoadRememberedAccount(folder_, keyring_);
  EXPECT_TRUE(account.Remembered());
  EXPECT_EQ(account.name, "Pepe");
  // The password comes back from the keyring, not from the file.
  EXPECT_EQ(account.password, "s3cr\xE9to");

  // Unticking forgets the name and the password.
  SaveRememberedAccount(folder_, keyring_, "Pepe", "s3cr\xE9to", false);
  // Forgetting writes "0" as the name and erases the keyring entry stored under the old name.
  EXPECT_EQ(ReadIniValue(folder_, kRememberedAccountFile, "ACCOUNT", "NAME"), "0");
  EXPECT_EQ(ReadIniValue(folder_, kRememberedAccountFile, "ACCOUNT", "STATE"), "0");
  EXPECT_FALSE(keyring_.Load("Pepe"));
  EXPECT_FALSE(LoadRememberedAccount(folder_, keyring_).Remembered());
}

// Only one password is kept: saving a new name erases the entry of the name saved before.
TEST_F(RememberedAccountTest, RememberingAnotherAccountForgetsThePreviousPassword) {
  SaveRememberedAccount(folder_, keyring_, "Uno", "a", true);
  SaveRememberedAccount(folder_, keyring_, "Dos", "b", true);
  EXPECT_FALSE(keyring_.Load("Uno"));
  EXPECT_EQ(LoadRememberedAccount(folder_, keyring_).password, "b");
}

// Saving to the null store fails. The name and state are still written, and the password is not
// put in the file instead.
TEST_F(RememberedAccountTest, WithoutKeyringOnlyTheNameIsRemembered) {
  NullSecretStore none;
  SaveRememberedAccount(folder_, none, "Pepe", "clave", true);
  EXPECT_EQ(AccountFile().find("clave"), std::string::npos);
  const RememberedAccount account = LoadRememberedAccount(folder_, none);
  EXPECT_TRUE(account.Remembered());
  EXPECT_EQ(account.name, "Pepe");
  EXPECT_EQ(account.password, "");
}

// Values are trimmed before parsing; non-numbers and negatives leave the previous state in place.
TEST_F(RememberedAccountTest, StateThatIsNotANumberKeepsThePreviousState) {
  // With no file at all, the passed previous state is returned.
  EXPECT_EQ(LoadRememberedAccount(folder_, keyring_, 1).state, 1);  // missing file
  struct Case {
    const char* state;
    std::uint8_t previous, expected;
  } cases[] = {{"1", 0, 1}, {"0", 1, 0}, {"7", 1, 7}, {" 1 ", 0, 1}, {"abc", 1, 1}, {"256", 0, 0}, {"-1", 1, 1}};
  for (const auto& c : cases) {
    // The file holds a clear-text PASSWD, as an older client might have left it; loading never
    // uses it.
    dir_.Write("RECURSOS/DATOS.MQ", std::string("[ACCOUNT]\r\nNAME=x\r\nPASSWD=old clear text\r\nSTATE=") + c.state);
    const RememberedAccount account = LoadRememberedAccount(folder_, keyring_, c.previous);
    EXPECT_EQ(account.state, c.expected) << c.state;
    EXPECT_EQ(account.password, "") << "a password left in the file is not used";
  }
  // The next save blanks what an older client left there.
  SaveRememberedAccount(folder_, keyring_, "x", "p", true);
  EXPECT_EQ(AccountFile().find("old clear text"), std::string::npos);
}

}  // namespace
}  // namespace qv
