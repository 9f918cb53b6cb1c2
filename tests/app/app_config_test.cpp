/*
 * Checks how LoadAppConfig layers the client's settings: build constants first, then cliente.ini
 * in the INIT folder, then the command-line values. It also checks that bad values are logged and
 * skipped. The ParsePort cases pin which port strings count. Each test gets its own temporary
 * client folder and collects log lines, so an empty log shows that nothing was rejected.
 */
#include "app/app_config.h"

#include <gtest/gtest.h>

#include "build_config.h"
#include "base/log_watch.h"
#include "base/temp_dir.h"
#include "base/client_folder.h"

namespace qv {
namespace {

class AppConfigTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Built from dir_'s path, so dir_ must be declared first and therefore constructed first.
  ClientFolder folder_{dir_.path()};
  test::LogWatch log_watch_;
  // Declared after log_watch_, so the reference binds to a vector that already exists.
  std::vector<std::string>& logged_ = log_watch_.lines;
};

TEST_F(AppConfigTest, BuildDefaultsWithoutIniOrCommandLine) {
  const AppConfig config = LoadAppConfig(folder_);
  EXPECT_EQ(config.pack_pass_phrase, build::kPackPassPhrase);
  EXPECT_EQ(config.classes_digest, build::kClassesDigest);
  EXPECT_EQ(config.host, build::kDefaultHost);
  EXPECT_EQ(config.port, build::kDefaultPort);
  EXPECT_TRUE(logged_.empty());
}

TEST_F(AppConfigTest, IniOverridesBuildAndCommandLineOverridesIni) {
  dir_.Write("INIT/cliente.ini",
             "[cliente]\r\nPassPhrase=otra frase\r\nClassesDigest=0123456789ABCDEF0123456789abcdef\r\n"
             "Host=ini.example\r\nPort=7000\r\n");
  AppConfig config = LoadAppConfig(folder_);
  EXPECT_EQ(config.pack_pass_phrase, "otra frase");
  // The digest comes back in lower case although the ini gave upper-case hex letters.
  EXPECT_EQ(config.classes_digest, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(config.host, "ini.example");
  EXPECT_EQ(config.port, 7000);

  // Only host and port come from the command line; the pass phrase still comes from the ini.
  config = LoadAppConfig(folder_, {.host = "cli.example", .port = "7777"});
  EXPECT_EQ(config.host, "cli.example");
  EXPECT_EQ(config.port, 7777);
  EXPECT_EQ(config.pack_pass_phrase, "otra frase");
  EXPECT_TRUE(logged_.empty());
}

TEST_F(AppConfigTest, BadValuesAreLoggedAndIgnored) {
  // The folder, file and section names are matched regardless of case. The ini's port 70000, the
  // short digest and the command-line port "12ab" are the three logged rejections. Each keeps its
  // build default, while the ini host stands because the command line gives none.
  dir_.Write("init/Cliente.ini", "[CLIENTE]\r\nPort=70000\r\nClassesDigest=abc\r\nHost=ini.example\r\n");
  const AppConfig config = LoadAppConfig(folder_, {.host = std::nullopt, .port = "12ab"});
  EXPECT_EQ(config.port, build::kDefaultPort);
  EXPECT_EQ(config.classes_digest, build::kClassesDigest);
  EXPECT_EQ(config.host, "ini.example");
  EXPECT_EQ(logged_.size(), 3u);
}

TEST(ParsePort, AcceptsOnlyPortNumbers) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> port;
  } cases[] = {{"7666", 7666}, {" 1 ", 1}, {"65535", 65535}, {"0", std::nullopt}, {"65536", std::nullopt},
               {"-1", std::nullopt}, {"", std::nullopt}, {"80x", std::nullopt}, {"+80", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParsePort(c.text), c.port) << c.text;
}

}  // namespace
}  // namespace qv
