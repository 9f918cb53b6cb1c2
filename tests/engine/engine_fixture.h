/*
 * Builds a small world for the engine's tests: a graphic index of stills and animations, part
 * tables holding one body, head and weapon, a 100x100 map floored on layer 0, and a TileEngine
 * wired to fakes that record what they are asked to do. Every bitmap from NumberedBitmaps is
 * filled with its own number, and RecordingTarget tags each texture with its first pixel, so
 * CopiesOf and FirstCopy can trace each recorded copy back to the bitmap it came from. The fixture
 * is also the CharacterWorld that CharList uses, answering from the map grid and UserState. Member
 * order matters: the clock is declared before the cache that takes it, and the engine is built
 * only after the cache is initialized. Frame renders first and only then sets the frame time and
 * advances the clock, so its elapsed time drives the next frame.
 */
#pragma once
// A small world for the engine's tests: a graphic index of a few pictures,
// part tables for one walking body, a map grid, and a render target and text
// renderer that record what they were asked to draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "engine/render_target.h"
#include "engine/surface_cache.h"
#include "engine/tile_engine.h"
#include "world/user_state.h"

namespace qv::engine_test {

// A texture that remembers which bitmap it came from (its first pixel).
class TaggedTexture final : public Texture {
 public:
  // Under NumberedBitmaps the tag is the bitmap number, since every pixel of bitmap n equals n.
  TaggedTexture(int w, int h, std::uint32_t tag) : Texture(w, h), tag(tag) {}
  std::uint32_t tag;
};

struct CopyCall {
  std::uint32_t bitmap;
  Rect source, dest;
  CopyMode mode;
  int opacity;
};

class RecordingTarget final : public RenderTarget {
 public:
  std::shared_ptr<Texture> CreateTexture(std::span<const std::uint32_t> pixels, int width, int height) override {
    ++created;
    // While fail_creates is positive, each creation returns null and lowers it by one; created
    // still counts the attempt.
    if (fail_creates > 0) {
      --fail_creates;
      return nullptr;
    }
    // An empty pixel span is tagged 0.
    return std::make_shared<TaggedTexture>(width, height, pixels.empty() ? 0 : pixels[0]);
  }
  void Copy(const Texture& t, const Rect& source, const Rect& dest, CopyMode mode, std::uint8_t opacity) override {
    // The downcast relies on each copied texture having been made by CreateTexture above.
    copies.push_back({static_cast<const TaggedTexture&>(t).tag, source, dest, mode, opacity});
  }
  void Fill(const Rect& area, Colour colour) override { fills.push_back({area, colour}); }
  // Only the area is kept; the colour is dropped.
  void Darken(const Rect& area, Colour) override { darkened.push_back(area); }

  std::vector<CopyCall> copies;
  std::vector<std::pair<Rect, Colour>> fills;
  std::vector<Rect> darkened;
  int created = 0;
  int fail_creates = 0;
};

struct TextCall {
  std::string text;
  int x, y;
  Colour colour;
  std::size_t copies_before = 0;  // copies the target had taken when the text was drawn
};

class RecordingText final : public TextRenderer {
 public:
  // Six pixels per byte, so "hola" measures 24.
  int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * 6; }
  int LineHeight() const override { return 13; }
  void DrawText(std::string_view text, int x, int y, Colour colour) override {
    // Holding the copy count lets a test tell whether a text came before or after a given copy; it
    // is 0 while no target is set.
    calls.push_back({std::string(text), x, y, colour, target ? target->copies.size() : 0});
  }
  std::vector<TextCall> calls;
  const RecordingTarget* target = nullptr;  // to place texts among the copies
};

// Bitmap n is a picture whose first pixel is n, so copies can be traced back.
class NumberedBitmaps final : public BitmapSource {
 public:
  // loads counts every call, including those for missing numbers.
  std::optional<DecodedBitmap> Load(std::int32_t n) override {
    ++loads;
    if (missing.contains(n)) return std::nullopt;
    DecodedBitmap b;
    b.width = width;
    b.height = height;
    // The size is widened to size_t before multiplying, so 256 x 256 gives 65536 pixels, all equal
    // to n.
    b.pixels.assign(static_cast<std::size_t>(width) * height, static_cast<std::uint32_t>(n));
    return b;
  }
  // Goes through Load, so these loads are counted too, and numbers in missing are skipped without
  // a call to visit.
  void ForEach(const std::function<void(std::int32_t, DecodedBitmap&)>& visit) override {
    for (std::int32_t n : all) {
      auto b = Load(n);
      if (b) visit(n, *b);
    }
  }
  int width = 256, height = 256;
  int loads = 0;
  std::set<std::int32_t> missing;
  std::vector<std::int32_t> all;
};

// Graphic indexes of the fixture and the bitmaps that hold them.
inline constexpr int kFloorGrh = 1, kFloorBitmap = 6000;
inline constexpr int kObjectGrh = 2, kObjectBitmap = 300;
inline constexpr int kRoofGrh = 3, kRoofBitmap = 400;       // 64x96
inline constexpr int kTreeTopGrh = 735, kTreeBitmap = 500;  // 64x96
// The two body stills share a bitmap, at source x 0 and 32; the walk animation alternates between
// them.
inline constexpr int kBodyStill1 = 10, kBodyStill2 = 11, kBodyWalk = 12, kBodyBitmap = 600;
inline constexpr int kHeadGrh = 20, kHeadBitmap = 700;
inline constexpr int kWeaponGrh = 21, kWeaponBitmap = 701;
inline constexpr int kEffectStill = 30, kEffectAnim = 31, kEffectBitmap = 800;

// Tile sizes are pixels over 32, so 64x96 gives 2 x 3 tiles; a still's only frame is its own
// index.
inline GrhData Still(int bitmap, int x, int y, int w, int h, int index) {
  GrhData d;
  d.file_number = bitmap;
  d.source_x = static_cast<std::int16_t>(x);
  d.source_y = static_cast<std::int16_t>(y);
  d.pixel_width = static_cast<std::int16_t>(w);
  d.pixel_height = static_cast<std::int16_t>(h);
  d.tile_width = w / 32.0f;
  d.tile_height = h / 32.0f;
  d.frame_count = 1;
  d.frames = {index};
  return d;
}

// Keeps the first frame's bitmap, source rectangle and sizes, replacing only the frame list, its
// count and the speed.
inline GrhData Animation(std::vector<std::int32_t> frames, float speed, const GrhData& first) {
  GrhData d = first;
  d.frame_count = static_cast<std::int16_t>(frames.size());
  d.frames = std::move(frames);
  d.speed = speed;
  return d;
}

struct EngineFixture : CharacterWorld {
  FakeClock clock{10'000};
  GraphicIndex graphics;
  PartTables parts;
  MapGrid map;
  UserState user;
  CharList chars;
  RecordingTarget target;
  RecordingText text;
  NumberedBitmaps bitmaps;
  clsSurfaceManDyn cache{clock};
  std::unique_ptr<TileEngine> engine;

  EngineFixture() {
    // 1000 entries, so index 735 fits.
    graphics.Reset(1000);
    graphics.Set(kFloorGrh, Still(kFloorBitmap, 0, 0, 32, 32, kFloorGrh));
    graphics.Set(kObjectGrh, Still(kObjectBitmap, 0, 0, 32, 32, kObjectGrh));
    graphics.Set(kRoofGrh, Still(kRoofBitmap, 0, 0, 64, 96, kRoofGrh));
    graphics.Set(kTreeTopGrh, Still(kTreeBitmap, 0, 0, 64, 96, kTreeTopGrh));
    graphics.Set(kBodyStill1, Still(kBodyBitmap, 0, 0, 32, 48, kBodyStill1));
    graphics.Set(kBodyStill2, Still(kBodyBitmap, 32, 0, 32, 48, kBodyStill2));
    // Built from the entry for kBodyStill1, so that still must be set first.
    graphics.Set(kBodyWalk, Animation({kBodyStill1, kBodyStill2}, 300.0f, graphics.At(kBodyStill1)));
    graphics.Set(kHeadGrh, Still(kHeadBitmap, 0, 0, 16, 16, kHeadGrh));
    graphics.Set(kWeaponGrh, Still(kWeaponBitmap, 0, 0, 32, 32, kWeaponGrh));
    graphics.Set(kEffectStill, Still(kEffectBitmap, 0, 0, 32, 32, kEffectStill));
    graphics.Set(kEffectAnim, Animation({kEffectStill, kEffectStill}, 100.0f, graphics.At(kEffectStill)));

    BodyData body;
    // Every heading's walk starts stopped on the walk animation.
    for (auto& g : body.walk) AssignGrh(g, graphics, kBodyWalk, GrhStart::kStopped);
    body.head_offset_x = 0;
    body.head_offset_y = -20;
    // Entry 0 is left empty; entry 1 is the body built above.
    parts.bodies = {BodyData{}, body};
    HeadingGrhs head;
    for (auto& g : head.grh) AssignGrh(g, graphics, kHeadGrh, GrhStart::kStopped);
    parts.heads = {HeadingGrhs{}, head};
    parts.helmets = {HeadingGrhs{}, HeadingGrhs{}, HeadingGrhs{}};
    HeadingGrhs weapon;
    for (auto& g : weapon.grh) AssignGrh(g, graphics, kWeaponGrh, GrhStart::kStopped);
    parts.weapons = {HeadingGrhs{}, HeadingGrhs{}, weapon};  // entry 2: what "no weapon" shows
    parts.shields = {HeadingGrhs{}, HeadingGrhs{}, HeadingGrhs{}};
    // Each of the ten effect entries uses the animated effect.
    parts.effects.assign(10, EffectData{kEffectAnim, 0, 0});
    // Each colour's third component is its own index, so the colours all differ.
    for (int i = 0; i < kNameColourCount; ++i) parts.name_colours[static_cast<std::size_t>(i)] = {1, 2, static_cast<std::uint8_t>(i)};

    for (int y = 1; y <= 100; ++y)
      for (int x = 1; x <= 100; ++x) AssignGrh(map.At(x, y).layer[0], graphics, kFloorGrh, GrhStart::kStopped);
    // The area window spans the whole grid, so InAreaWindow holds on every tile.
    map.area = AreaWindow{1, 100, 1, 100};

    // Lets each text call record how many copies came before it.
    text.target = &target;
    // The cache must be initialized before the engine is built over it.
    cache.Initialize(target, bitmaps, 64);
    engine = std::make_unique<TileEngine>(EngineWorld{&user, &chars, &map, &graphics, &parts}, cache, target, text,
                                          clock);
    // The player is placed after the engine is built, at the map's 50,50 as character 1.
    user.PosX = 50;
    user.PosY = 50;
    user.CharIndex = 1;
  }

  // CharacterWorld over the grid.
  std::int16_t TileCharIndex(int x, int y) const override { return map.At(x, y).char_index; }
  void SetTileCharIndex(int x, int y, std::int16_t index) override { map.At(x, y).char_index = index; }
  // Answers from the map's area window, not from the map's bounds.
  bool InAreaWindow(int x, int y) const override { return map.area.Contains(x, y); }
  std::int16_t OwnCharIndex() const override { return user.CharIndex; }
  int OwnPosX() const override { return user.PosX; }
  int OwnPosY() const override { return user.PosY; }

  // Heading defaults to south and weapon to 0.
  void Place(int index, int x, int y, int heading = kHeadingSouth, int weapon = 0) {
    chars.PlaceCharacter(*this, index, 1, 1, heading, x, y, weapon, 0, 0);
  }

  // Copies of one bitmap, in drawing order.
  std::vector<CopyCall> CopiesOf(std::uint32_t bitmap) const {
    std::vector<CopyCall> out;
    for (const CopyCall& c : target.copies)
      if (c.bitmap == bitmap) out.push_back(c);
    return out;
  }
  // Position in the drawing order of the first copy of a bitmap; -1 if none.
  int FirstCopy(std::uint32_t bitmap) const {
    // Returns the position in target.copies, which Frame clears, so it counts from the start of
    // the last frame.
    for (std::size_t i = 0; i < target.copies.size(); ++i)
      if (target.copies[i].bitmap == bitmap) return static_cast<int>(i);
    return -1;
  }
  void Frame(double elapsed_ms = 16.0, int roof_fade = 255) {
    // Clearing first keeps the records to this frame alone.
    target.copies.clear();
    text.calls.clear();
    engine->RenderFrame(0, 0, roof_fade);
    // Set after rendering, so the elapsed time applies to the next RenderFrame.
    engine->SetFrameTime(elapsed_ms);
    // The clock moves in whole milliseconds, so 16.0 advances it by 16.
    clock.Advance(static_cast<std::int64_t>(elapsed_ms));
  }
};

}  // namespace qv::engine_test
