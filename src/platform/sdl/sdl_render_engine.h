#pragma once
// The world engine on SDL: the view texture, the overhead font, the surface
// cache over the graphics pack and the engine that draws with them. The
// client reaches it through EngineHooks; the worldshot tool and the
// benchmarks use SdlWorldEngine directly.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/mod_general.h"
#include "app/services.h"
#include "engine/recorded_frame.h"
#include "engine/surface_cache.h"
#include "engine/tile_engine.h"
#include "engine/view_schedule.h"
#include "world/client_options.h"
#include "base/client_folder.h"
#include "platform/sdl/sdl_render.h"
#include "platform/sdl/sdl_text.h"

namespace qv::sdl {

class SdlHost;

struct WorldEngineSetup {
  std::filesystem::path graphics_folder;  // the folder holding Graficos.KV
  SurfaceCacheKind cache_kind = SurfaceCacheKind::kDynamic;
  int cache_mb = 0;
  ViewGeometry geometry;
};

class SdlWorldEngine {
 public:
  SdlWorldEngine(SDL_Renderer* renderer, EngineWorld world, const Clock& clock, const WorldEngineSetup& setup);

  bool ok() const { return target_.ok(); }
  TileEngine& engine() { return *engine_; }
  SdlRenderTarget& target() { return target_; }
  clsSurfaceManager& surfaces() { return *surfaces_; }

  // Works out one frame (scroll, layers, texts) and draws into the view
  // texture what differs from the frame the texture holds: the part of the
  // view drawn (in view pixels), or nothing when it was the same.
  std::optional<Rect> Compose(int mouse_x, int mouse_y, int roof_fade);
  // The view texture lost its pixels (the renderer's targets were reset).
  void Invalidate() { recorder_.Invalidate(); }

 private:
  SdlRenderTarget target_;
  SdlTextRenderer text_;
  FrameRecorder recorder_;
  PackBitmapSource bitmaps_;
  std::unique_ptr<clsSurfaceManager> surfaces_;
  std::unique_ptr<TileEngine> engine_;
};

// What the message handlers ask of the engine, handed out before the engine
// starts: calls reach the engine once it runs and do nothing before.
class EngineEventsForwarder final : public EngineEvents {
 public:
  void SetTarget(EngineEvents* target) { target_ = target; }

  void ShowDamage(int x, int y, int colour, int amount, int kind) override {
    if (target_) target_->ShowDamage(x, y, colour, amount, kind);
  }
  void RemoveDialog(int c) override {
    if (target_) target_->RemoveDialog(c);
  }
  void RemoveAllDialogs() override {
    if (target_) target_->RemoveAllDialogs();
  }
  void ClearClanMessages() override {
    if (target_) target_->ClearClanMessages();
  }
  void StartViewScroll(int dx, int dy) override {
    if (target_) target_->StartViewScroll(dx, dy);
  }
  void PlayStepSound(int c) override {
    if (target_) target_->PlayStepSound(c);
  }
  void ResetFireSound() override {
    if (target_) target_->ResetFireSound();
  }
  void CreateDialog(std::string_view text, int c, std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    if (target_) target_->CreateDialog(text, c, r, g, b);
  }
  bool ClanMessagesActive() const override { return target_ && target_->ClanMessagesActive(); }
  void PushBackClanText(std::string_view text) override {
    if (target_) target_->PushBackClanText(text);
  }
  void RequestScreenshot() override {
    if (target_) target_->RequestScreenshot();
  }
  bool CombatEffectsOn() const override { return !target_ || target_->CombatEffectsOn(); }

 private:
  EngineEvents* target_ = nullptr;
};

// The engine hooks of the client's start-up, main loop and shutdown.
class SdlEngineHooks final : public EngineHooks {
 public:
  SdlEngineHooks(SdlHost& host, const ClientFolder& folder, EngineWorld world, const Clock& clock);
  ~SdlEngineHooks() override;

  void CreateSurfaceCache(SurfaceCacheKind kind) override { cache_kind_ = kind; }
  bool StartEngine(const EngineSetup& setup) override;
  void PresentFrame(int mouse_x, int mouse_y, int roof_fade) override;
  int FramesPerSecond() const override { return world_engine_ ? world_engine_->engine().frames_per_second() : 0; }
  void CheckFireSound() override;
  std::optional<ClanMessageSettings> ClanMessages() const override;
  void ApplyClanMessages(const ClanMessageSettings& settings) override;
  void PassClanTimer() override {
    if (world_engine_) world_engine_->engine().guild().PassTimer();
  }
  void StopEngine() override;
  void ReleaseSurfaceCache() override;

  // What the message handlers use once the engine runs; null before.
  TileEngine* engine() { return world_engine_ ? &world_engine_->engine() : nullptr; }
  // The engine's graphics cache, for the windows' item pictures; null while
  // the engine does not run.
  clsSurfaceManager* surfaces() { return world_engine_ ? &world_engine_->surfaces() : nullptr; }
  // The sounds the engine starts (footsteps, the camp fire); kept for the
  // engine made at start.
  void SetAudio(EngineAudio* audio) { audio_ = audio; }
  // For the handlers' context, usable from the start.
  EngineEvents& events() { return events_; }
  // Where the cache budget in megabytes comes from when the engine starts
  // (the options record, read by then).
  void SetCacheBudgetSource(std::function<int()> source) { cache_mb_source_ = std::move(source); }
  // The options every frame follows; without them the engine's own stay.
  void SetClientOptions(const ClientOptions* options) { client_options_ = options; }

 private:
  SdlHost& host_;
  ClientFolder folder_;
  EngineWorld world_;
  const Clock& clock_;
  SurfaceCacheKind cache_kind_ = SurfaceCacheKind::kDynamic;
  std::function<int()> cache_mb_source_;
  const ClientOptions* client_options_ = nullptr;
  int view_left_ = 0, view_top_ = 0;
  std::unique_ptr<SdlWorldEngine> world_engine_;
  EngineEventsForwarder events_;
  EngineAudio* audio_ = nullptr;
  // Frame times from the steady clock at its full resolution: whole
  // milliseconds would make every motion judder.
  std::chrono::steady_clock::time_point last_frame_;
  std::chrono::steady_clock::time_point pacing_reset_;
  ViewSchedule schedule_;
  double still_counted_ms_ = 0.0;  // still time not yet counted as a frame
  std::uint64_t targets_reset_seen_ = 0;
};

}  // namespace qv::sdl
