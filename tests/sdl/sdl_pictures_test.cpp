// Window pictures read from the client folder into textures: found without
// regard to case, read once, and a missing or damaged file remembered as
// missing so the plain look is drawn.
#include "platform/sdl/sdl_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/bmp_writer.h"

namespace qv::sdl {
namespace {

namespace fs = std::filesystem;

TEST(SdlPictureSource, LoadsOnceAndRemembersWhatIsMissing) {
  std::random_device rd;
  const fs::path root = fs::temp_directory_path() / ("qv_pictures_" + std::to_string(rd()));
  const ClientFolder folder(root);
  RgbImage image(24, 12);
  ASSERT_TRUE(folder.WriteFile("\\RECURSOS\\Botones\\Boton.bmp", EncodeBmp24(image)));
  ASSERT_TRUE(folder.WriteFile("\\RECURSOS\\roto.bmp", std::vector<std::uint8_t>{'B', 'M', 1, 2, 3}));

  SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
  ASSERT_TRUE(renderer);
  {
    SdlPictureSource pictures(renderer.get(), folder);
    const ui::Picture button = pictures.Load("\\recursos\\botones\\BOTON.bmp");
    ASSERT_TRUE(button);
    EXPECT_EQ(button.width, 24);
    EXPECT_EQ(button.height, 12);
    EXPECT_EQ(pictures.Load("\\RECURSOS\\Botones\\Boton.bmp").texture, button.texture);  // the same texture

    EXPECT_FALSE(pictures.Load("\\RECURSOS\\roto.bmp"));
    EXPECT_FALSE(pictures.Load("\\RECURSOS\\nada.bmp"));
    // Written later, a missing picture stays missing: the disk is asked once.
    ASSERT_TRUE(folder.WriteFile("\\RECURSOS\\nada.bmp", EncodeBmp24(image)));
    EXPECT_FALSE(pictures.Load("\\RECURSOS\\nada.bmp"));
    EXPECT_FALSE(pictures.Load(""));
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace qv::sdl
