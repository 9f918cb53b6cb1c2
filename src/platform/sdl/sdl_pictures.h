#pragma once
// The game windows' pictures as textures of the SDL renderer, read once from
// the client folder (BMP, PNG or JPEG) and kept until the renderer goes. A
// file that is missing or unreadable is remembered as missing, so the
// window's plain look is drawn without asking the disk every frame.
#include <SDL.h>

#include <map>
#include <string>

#include "platform/client_folder.h"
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

}  // namespace qv::sdl
