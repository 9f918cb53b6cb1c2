#pragma once
// Text drawn with one TrueType font, kept as textures: a text is rendered the
// first time it is asked for and reused after that, so a window that shows the
// same lines every frame costs one copy per line.
#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "app/loading_window.h"
#include "platform/sdl/sdl_handles.h"

namespace qv::sdl {

inline constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextCache {
 public:
  // Beyond this many entries the cache starts afresh, so texts that change
  // all the time cannot make it grow without end.
  static constexpr std::size_t kMaxEntries = 512;

  struct Text {
    SDL_Texture* texture = nullptr;  // owned by the cache; null for an empty text
    int width = 0;
    int height = 0;
  };

  // TTF_Init must have been called. Without the font every text is empty.
  TextCache(SDL_Renderer* renderer, const std::filesystem::path& font_file, int point_size);

  bool has_font() const { return font_ != nullptr; }
  int line_height() const;

  // Text is Windows-1252.
  Text Get(std::string_view cp1252, Colour colour);
  void Draw(std::string_view cp1252, Colour colour, int x, int y);

  std::size_t renders() const { return renders_; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    TexturePtr texture;
    int width = 0;
    int height = 0;
  };
  using Key = std::tuple<std::string, std::uint8_t, std::uint8_t, std::uint8_t>;

  SDL_Renderer* renderer_;
  FontPtr font_;
  std::map<Key, Entry> entries_;
  std::size_t renders_ = 0;
};

}  // namespace qv::sdl
