#include "platform/client_folder.h"

#include <gtest/gtest.h>

#include "core/temp_dir.h"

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
