#pragma once
// The world view: the map around the player drawn layer by layer into the
// back buffer, characters walking smoothly from tile to tile, the texts over
// them, the night effect and the fading roofs. The engine draws through a
// RenderTarget and a TextRenderer and keeps no display objects of its own,
// so it runs the same headless, under test and in the client.
//
// Back-buffer geometry: the view's W x H tiles plus a margin of M tiles on
// every side; the shown part starts at 32 x (M - 1) pixels on both axes.
// Only the shown part is ever visible, so every copy is clipped to it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/game_sounds.h"
#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "engine/overhead_texts.h"
#include "engine/render_target.h"
#include "world/world_events.h"

namespace qv {

class Clock;
class clsSurfaceManager;
struct UserState;

// What the engine reads and changes of the world picture.
struct EngineWorld {
  UserState* user = nullptr;
  CharList* chars = nullptr;
  MapGrid* map = nullptr;
  const GraphicIndex* graphics = nullptr;
  const PartTables* parts = nullptr;
};

// Switches of the options and settings that change how a frame looks.
struct EngineOptions {
  bool alpha_blending = true;   // tree tops, roofs, ghosts and effects blended
  bool combat_effects = true;   // damage numbers
  bool frame_limit = true;      // 15.667 ms frames, else 9 ms
  bool show_names = true;       // names under characters
  bool night = false;           // the main window's night box
  bool work_macro = false;      // "(Trabajando)"
  friend bool operator==(const EngineOptions&, const EngineOptions&) = default;
};

// The sounds the engine starts; the audio object fills them in.
class EngineAudio {
 public:
  virtual ~EngineAudio() = default;
  // A wave without position, once (footsteps).
  virtual void PlayWaveFile(std::string_view file) { (void)file; }
  // A looping wave placed at a tile; returns its slot (0 = none).
  virtual int PlayLoopAt(std::string_view file, int x, int y) {
    (void)file, (void)x, (void)y;
    return 0;
  }
  virtual void StopSlot(int slot) { (void)slot; }
};

// The view's fixed values, as the start-up passes them.
struct ViewGeometry {
  int tile_width = 32, tile_height = 32;
  int tiles_x = 17, tiles_y = 13;
  int margin = 9;
  int scroll_step_x = 8, scroll_step_y = 8;
  double base_speed = 0.018;

  int HalfX() const { return tiles_x / 2; }
  int HalfY() const { return tiles_y / 2; }
  int BackBufferWidth() const { return tile_width * (tiles_x + 2 * margin); }
  int BackBufferHeight() const { return tile_height * (tiles_y + 2 * margin); }
  // The shown part of the back buffer.
  Rect SourceRect() const {
    return Rect{tile_width * (margin - 1), tile_height * (margin - 1), tile_width * tiles_x, tile_height * tiles_y};
  }
};

// Per-character drawing state: the part animations copied from the tables
// when the character's numbers change, and its effect.
struct CharParts {
  int body = -1, head = -1, helmet = -1, weapon = -1, shield = -1;
  BodyData body_data;
  HeadingGrhs head_data, helmet_data, weapon_data, shield_data;
  Grh effect;
};

class TileEngine final : public EngineEvents {
 public:
  static constexpr double kFrameLimitMs = 15.666666666666668;
  static constexpr double kFastFrameMs = 9.0;
  static constexpr int kStepsPerTile = 32;
  static constexpr Colour kNightMultiplier{105, 110, 160};
  static constexpr std::int32_t kCampFireGraphic = qv::kCampFireGraphic;
  static constexpr int kMaxVisibleCount = 156;
  static constexpr int kHiddenFrames = 400;

  TileEngine(EngineWorld world, clsSurfaceManager& surfaces, RenderTarget& target, TextRenderer& text,
             const Clock& clock);

  // Stores the geometry, puts the player on the lowest view border and sets
  // the map's view borders.
  void StartEngine(const ViewGeometry& geometry);
  const ViewGeometry& geometry() const { return geometry_; }

  EngineOptions& options() { return options_; }
  void SetAudio(EngineAudio* audio) { audio_ = audio; }
  // Frames are drawn only while the engine runs (logged in until shutdown).
  void SetRunning(bool running) { running_ = running; }
  bool running() const { return running_; }

  // Everything a frame does before it is shown: scroll, mouse tile, view,
  // bubbles, clan lines. Uses the elapsed time of the previous frame.
  void RenderFrame(int mouse_x, int mouse_y, int roof_fade);
  // The time the next frame's motion covers; `idle_ms` is the time the view
  // stood still before it (frames not worked out), which only the animations
  // already running in the last frame worked out catch up on.
  void SetFrameTime(double elapsed_ms, double idle_ms = 0.0);
  double elapsed_ms() const { return elapsed_ms_; }
  double unit_frames() const { return unit_frames_; }
  // How long, from the frame just worked out, the view keeps looking the
  // same if nothing outside the engine changes the world: 0 when something
  // in it moves every frame (a walk, the view's scroll, a fade-in of an
  // invisible character, damage numbers, clan lines), else the time until
  // the next animation frame or bubble is due (infinity for none).
  double StillForMs() const { return view_changing_ ? 0.0 : still_for_ms_; }
  // Counts shown frames (a view kept for several frame times counts as
  // that many); once a second the count becomes the rate shown.
  void CountFrame(std::int64_t now_ms, int frames = 1);
  int frames_per_second() const { return fps_shown_; }
  double FrameTargetMs() const { return options_.frame_limit ? kFrameLimitMs : kFastFrameMs; }

  void ComposeView(int cx, int cy, int ox, int oy, int roof_fade);

  // Tile under a view pixel, from the player's tile.
  void ViewPixelToTile(int mouse_x, int mouse_y, int& tile_x, int& tile_y) const;
  int mouse_tile_x() const { return mouse_tile_x_; }
  int mouse_tile_y() const { return mouse_tile_y_; }
  // Back-buffer pixel of tile (x, y)'s top-left corner for a centre and offset.
  void TilePixel(int x, int y, int cx, int cy, int ox, int oy, int& px, int& py) const;

  // One Grh at back-buffer pixel (x, y).
  void BlitGrhOpaque(Grh& grh, int x, int y, bool center, bool animate);
  void BlitGrh(Grh& grh, int x, int y, bool center, bool animate);
  void BlitGrhBlended(Grh& grh, int x, int y, bool center, bool animate);
  void BlitGrhFaded(Grh& grh, int x, int y, bool center, bool animate, int opacity);

  // ---- Characters ----
  void DrawCharacter(int char_index, int x, int y);
  CharParts& Parts(int char_index);
  // The footstep wave for a floor bitmap; `foot` alternates the pair.
  static std::string_view StepSoundFor(std::int32_t floor_bitmap, bool foot);
  // Name lines: the name, and the clan tag in "<>" or "[]" below it.
  static void SplitName(std::string_view name, std::string& line1, std::string& line2);
  Colour NameColour(const Char& c) const;
  static int EffectHeight(int effect_number, int py);

  // ---- The player's view scroll ----
  // Starts a one-tile scroll: the player moves at once, the view follows.
  void ScrollView(int heading);
  bool scrolling() const { return scrolling_; }
  float scroll_offset_x() const { return scroll_offset_x_; }
  float scroll_offset_y() const { return scroll_offset_y_; }

  // ---- Night, fire ----
  void ApplyNightEffect();
  // Looks for a camp fire near the player and starts or stops its sound.
  void CheckFireSound();
  bool fire_near() const { return fire_.FireNear(); }

  clsDialogs& dialogs() { return dialogs_; }
  clsGuildDlg& guild() { return guild_; }
  // Shots asked for since the last frame: each key press is a shot of its
  // own, even when several come before a frame is drawn.
  int screenshots_pending() const { return screenshots_pending_; }
  void ClearScreenshotRequests() { screenshots_pending_ = 0; }

  // EngineEvents: what the message handlers ask of the engine.
  void ShowDamage(int x, int y, int colour, int amount, int kind) override;
  void RemoveDialog(int char_index) override { dialogs_.RemoveDialog(char_index); }
  void RemoveAllDialogs() override { dialogs_.RemoveAllDialogs(); }
  void ClearClanMessages() override { guild_.RemoveDialogs(); }
  void StartViewScroll(int dx, int dy) override;
  void PlayStepSound(int char_index) override;
  void ResetFireSound() override;
  void CreateDialog(std::string_view text, int char_index, std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    dialogs_.CreateDialog(text, char_index, Colour{r, g, b});
  }
  bool ClanMessagesActive() const override { return guild_.Activo; }
  void PushBackClanText(std::string_view text) override { guild_.PushBackText(text, text_); }
  void RequestScreenshot() override { ++screenshots_pending_; }
  bool CombatEffectsOn() const override { return options_.combat_effects; }

 private:
  enum class BlitKind { kOpaque, kKeyed, kBlended, kFaded };
  void DrawGrh(Grh& grh, int x, int y, bool center, bool animate, BlitKind kind, int opacity);
  void AdvanceScroll();
  void SyncParts(int char_index, Char& c, CharParts& parts);
  void DrawParts(Char& c, CharParts& parts, int heading, int px, int py, bool all_blended);
  double MountFactor() const;
  int OwnRank() const;
  void DrawPendingNames();
  // The time until an animation drawn this frame shows its next picture.
  void NoteAnimation(const Grh& grh, const GrhData& animation);

  EngineWorld world_;
  clsSurfaceManager& surfaces_;
  RenderTarget& target_;
  TextRenderer& text_;
  const Clock& clock_;
  EngineAudio null_audio_;
  EngineAudio* audio_ = &null_audio_;
  EngineOptions options_;
  ViewGeometry geometry_;
  Rect clip_;
  bool running_ = true;

  int scroll_dir_x_ = 0, scroll_dir_y_ = 0;
  float scroll_offset_x_ = 0.0f, scroll_offset_y_ = 0.0f;
  bool scrolling_ = false;
  int mouse_tile_x_ = 0, mouse_tile_y_ = 0;

  double elapsed_ms_ = 0.0;
  double unit_frames_ = 0.0;
  double idle_ms_ = 0.0;
  bool view_changing_ = true;
  double still_for_ms_ = 0.0;
  // The animations advanced in this frame and in the last one worked out.
  std::vector<const Grh*> animated_, animated_before_;
  int fps_shown_ = 60;
  int frames_counted_ = 60;
  std::int64_t last_count_ms_ = 0;

  std::vector<CharParts> parts_;  // by character index
  // The names of the characters drawn so far in this frame, at the
  // character's drawn place (x already at the name's centre).
  struct PendingName {
    int x = 0, y = 0;
    std::string line1, line2;
    Colour colour;
  };
  std::vector<PendingName> pending_names_;
  clsDialogs dialogs_;
  clsGuildDlg guild_;
  int screenshots_pending_ = 0;

  CampFireSound fire_;
};

}  // namespace qv
