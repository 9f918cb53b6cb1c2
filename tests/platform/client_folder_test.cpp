#include "base/client_folder.h"

#include <gtest/gtest.h>

#include "base/log_watch.h"
#include "base/temp_dir.h"

namespace qv {
namespace {

class ClientFolderTest : public ::testing::Test {
 protected:
  ClientFolderTest() {
    dir_.Write("INIT/Graficos.ind", "g");
    dir_.Write("Recursos/Mapas/Mapa1.map", "m");
  }
  test::TempDir dir_;
  ClientFolder folder_{dir_.path()};
};

TEST_F(ClientFolderTest, ResolvesWithoutRegardToCaseOrSlashDirection) {
  struct Case {
    std::string_view game_path, expected;
  } cases[] = {
      {"\\INIT\\Graficos.ind", "INIT/Graficos.ind"},
      {"\\init\\graficos.IND", "INIT/Graficos.ind"},
      {"/init/GRAFICOS.ind", "INIT/Graficos.ind"},
      {"\\RECURSOS\\MAPAS\\mapa1.map", "Recursos/Mapas/Mapa1.map"},
      {"\\\\INIT//Graficos.ind", "INIT/Graficos.ind"},         // doubled separators
      {"\\RECURSOS\\Nueva\\Sub\\x.dat", "Recursos/Nueva/Sub/x.dat"},  // missing parts keep their spelling
      {"\\Screenshots\\a.png", "Screenshots/a.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(folder_.Resolve(c.game_path), dir_.path() / c.expected) << c.game_path;
  EXPECT_TRUE(folder_.Exists("\\init\\GRAFICOS.IND"));
  EXPECT_FALSE(folder_.Exists("\\init"));  // a folder is not a file
  EXPECT_EQ(folder_.ReadFile("/recursos/mapas/MAPA1.MAP"), (std::vector<std::uint8_t>{'m'}));
}

TEST_F(ClientFolderTest, DotDotCannotLeaveTheFolder) {
  for (std::string_view path : {"..\\..\\etc\\passwd", "\\INIT\\..\\..\\..\\etc\\passwd", "/../../etc/passwd",
                                "\\.\\..\\etc\\passwd"}) {
    const auto resolved = folder_.Resolve(path);
    const auto relative = resolved.lexically_normal().lexically_relative(dir_.path().lexically_normal());
    EXPECT_FALSE(relative.empty()) << path;
    EXPECT_NE(*relative.begin(), "..") << path;
  }
}

TEST_F(ClientFolderTest, WriteCreatesFoldersAndMatchesExistingCase) {
  ASSERT_TRUE(folder_.WriteFile("\\init\\Nuevo\\kv.dat", {1, 2, 3}));
  EXPECT_EQ(dir_.Read("INIT/Nuevo/kv.dat"), "\x01\x02\x03");
  EXPECT_FALSE(folder_.ReadFile("\\init\\missing.dat"));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// What takes a file's place decides what ReadFile gives: bytes for a regular
// file within the limit; nothing, and one support-log line naming the file,
// for a folder, a device or an oversized file; nothing and no line for a
// missing file (first start-ups have none).
TEST(ClientFolderRead, RefusesWhatIsNotASaneRegularFile) {
  test::TempDir dir;
  dir.Write("INIT/kv.dat", std::string(38, '\0'));
  dir.Write("INIT/Big.dat", std::string(5000, 'x'));
  std::filesystem::create_directories(dir.path() / "INIT" / "BindKeys.bin");
  std::filesystem::create_symlink("/dev/zero", dir.path() / "INIT" / "Zero.dat");
  const ClientFolder folder(dir.path());
  struct Case {
    std::string_view path;
    bool read;
    std::string_view logged;  // empty: nothing logged
  } cases[] = {
      {"\\INIT\\kv.dat", true, ""},
      {"\\INIT\\Missing.dat", false, ""},
      {"\\INIT\\BindKeys.bin", false, "no es un archivo"},
      {"\\INIT\\Zero.dat", false, "no es un archivo"},
      {"\\INIT\\Big.dat", false, "mide 5000 bytes"},
  };
  for (const Case& c : cases) {
    test::LogWatch log;
    const auto bytes = folder.ReadFile(c.path, 4096);
    EXPECT_EQ(bytes.has_value(), c.read) << c.path;
    if (c.logged.empty()) {
      EXPECT_TRUE(log.lines.empty()) << c.path;
    } else {
      ASSERT_EQ(log.lines.size(), 1u) << c.path;
      EXPECT_NE(log.lines[0].find(c.path), std::string::npos) << log.lines[0];
      EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
    }
  }
}

}  // namespace
}  // namespace qv
