#pragma once
// The game windows' pictures as textures of the SDL renderer, read once from
// the client folder (BMP, PNG or JPEG) and kept until the renderer goes. A
// file that is missing or unreadable is remembered as missing, so the
// window's plain look is drawn without asking the disk every frame.
#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "base/client_folder.h"
#include "platform/sdl/sdl_handles.h"
#include "ui/ui_basics.h"

namespace qv::sdl {

class SdlPictureSource final : public ui::PictureSource {
 public:
  SdlPictureSource(SDL_Renderer* renderer, ClientFolder folder) : renderer_(renderer), folder_(std::move(folder)) {}
  ui::Picture Load(std::string_view game_path) override;

 private:
  struct Entry {
    TexturePtr texture;
    int width = 0, height = 0;
  };
  SDL_Renderer* renderer_;
  ClientFolder folder_;
  std::map<std::string, Entry, std::less<>> cache_;
};

// A pointer icon (ICO or any picture SDL_image reads) from the client folder,
// as 32-bit ARGB pixels. Its point is the first opaque pixel from the top,
// the tip of a pointing finger. Empty, with a support line, when the file is
// missing or unreadable.
struct PointerPicture {
  SurfacePtr pixels;
  int hot_x = 0, hot_y = 0;
};
PointerPicture ReadPointerIcon(const ClientFolder& folder, std::string_view game_path);
// The same as an SDL pointer; null also when the display has no pointers.
CursorPtr LoadPointerIcon(const ClientFolder& folder, std::string_view game_path);

// The pointer shapes the windows ask for (ImGui's cursor numbers), shown
// with SDL's system pointers except the hand, which is the game's own when
// one was loaded.
class PointerShapes {
 public:
  explicit PointerShapes(CursorPtr hand);
  // Shows `shape` (a negative number hides the pointer); asks SDL only when
  // the shape changes.
  void Show(int shape);

 private:
  static constexpr int kShapeCount = 9;
  CursorPtr hand_;
  std::array<CursorPtr, kShapeCount> system_;
  int shown_ = -2;
};

}  // namespace qv::sdl
