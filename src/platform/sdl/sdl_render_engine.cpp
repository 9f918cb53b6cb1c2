#include "platform/sdl/sdl_render_engine.h"

#include <algorithm>
#include <cmath>

#include "base/clock.h"
#include "base/support_log.h"
#include "engine/engine_options.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/text_cache.h"

namespace qv::sdl {

namespace {

std::unique_ptr<clsSurfaceManager> MakeCache(SurfaceCacheKind kind, const Clock& clock) {
  if (kind == SurfaceCacheKind::kStatic) return std::make_unique<clsSurfaceManStatic>();
  return std::make_unique<clsSurfaceManDyn>(clock);
}

}  // namespace

SdlWorldEngine::SdlWorldEngine(SDL_Renderer* renderer, EngineWorld world, const Clock& clock,
                               const WorldEngineSetup& setup)
    : target_(renderer, setup.geometry.SourceRect()),
      text_(renderer, kBoldFontFile, setup.geometry.SourceRect().x, setup.geometry.SourceRect().y),
      recorder_(target_, text_),
      bitmaps_(setup.graphics_folder),
      surfaces_(MakeCache(setup.cache_kind, clock)) {
  // The engine draws into the recorder, which draws on the view only what
  // differs from the frame before.
  surfaces_->Initialize(recorder_, bitmaps_, setup.cache_mb);
  engine_ = std::make_unique<TileEngine>(world, *surfaces_, recorder_, recorder_, clock);
  engine_->StartEngine(setup.geometry);
}

std::optional<Rect> SdlWorldEngine::Compose(int mouse_x, int mouse_y, int roof_fade) {
  if (!ok()) return std::nullopt;
  recorder_.BeginFrame();
  engine_->RenderFrame(mouse_x, mouse_y, roof_fade);
  if (!recorder_.Changed()) return std::nullopt;
  const Rect whole{target_.origin_x(), target_.origin_y(), target_.width(), target_.height()};
  std::optional<Rect> area = recorder_.ChangedArea();
  if (area) {
    // Only what changed, held to the view.
    const int left = std::max(area->x, whole.x), top = std::max(area->y, whole.y);
    const int right = std::min(area->x + area->w, whole.x + whole.w);
    const int bottom = std::min(area->y + area->h, whole.y + whole.h);
    area = Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
  }
  if (area && area->Empty()) {
    recorder_.Commit(&*area);  // nothing in view changed; the list is still the last one drawn
    return std::nullopt;
  }
  if (area) {
    target_.BeginArea(*area);
    recorder_.Commit(&*area);
  } else {
    area = whole;
    target_.BeginFrame();
    recorder_.Commit();
  }
  target_.EndFrame();
  return Rect{area->x - whole.x, area->y - whole.y, area->w, area->h};
}

SdlEngineHooks::SdlEngineHooks(SdlHost& host, const ClientFolder& folder, EngineWorld world, const Clock& clock)
    : host_(host), folder_(folder), world_(world), clock_(clock) {}

SdlEngineHooks::~SdlEngineHooks() { StopEngine(); }

bool SdlEngineHooks::StartEngine(const EngineSetup& setup) {
  if (!host_.renderer()) {
    host_.ShowMessageBox("", "No se puede iniciar DirectDraw. Por favor asegurese de tener la ultima version "
                             "correctamente instalada.");
    return false;
  }
  WorldEngineSetup world_setup;
  world_setup.graphics_folder = folder_.Resolve("\\RECURSOS\\");
  world_setup.cache_kind = cache_kind_;
  world_setup.cache_mb = cache_mb_source_ ? cache_mb_source_() : 0;
  world_setup.geometry.tile_width = setup.tile_width;
  world_setup.geometry.tile_height = setup.tile_height;
  world_setup.geometry.tiles_x = setup.view_tiles_wide;
  world_setup.geometry.tiles_y = setup.view_tiles_high;
  world_setup.geometry.margin = setup.margin_tiles;
  world_setup.geometry.scroll_step_x = setup.scroll_step_x;
  world_setup.geometry.scroll_step_y = setup.scroll_step_y;
  world_setup.geometry.base_speed = setup.base_speed;
  world_engine_ = std::make_unique<SdlWorldEngine>(host_.renderer(), world_, clock_, world_setup);
  if (!world_engine_->ok()) {
    world_engine_.reset();
    host_.ShowMessageBox("", "No se puede iniciar DirectDraw. Por favor asegurese de tener la ultima version "
                             "correctamente instalada.");
    return false;
  }
  events_.SetTarget(&world_engine_->engine());
  if (audio_) world_engine_->engine().SetAudio(audio_);
  view_left_ = setup.view_left;
  view_top_ = setup.view_top;
  host_.SetMainWindowPainter([this](SDL_Renderer*) {
    if (world_engine_) world_engine_->target().PresentTo(view_left_, view_top_);
  });
  last_frame_ = pacing_reset_ = std::chrono::steady_clock::now();
  schedule_.Invalidate();
  return true;
}

void SdlEngineHooks::PresentFrame(int mouse_x, int mouse_y, int roof_fade) {
  if (!world_engine_) return;
  TileEngine& engine = world_engine_->engine();
  if (client_options_ && world_.user) TakeClientOptions(engine.options(), *client_options_, *world_.user);
  // The host shows the composed view with its next frame, through the
  // painter set at start; an unchanged view leaves the frame as it is.
  if (host_.targets_reset() != targets_reset_seen_) {
    targets_reset_seen_ = host_.targets_reset();
    world_engine_->Invalidate();
    schedule_.Invalidate();
  }
  using Ms = std::chrono::duration<double, std::milli>;
  const auto started = std::chrono::steady_clock::now();
  // The motion of a worked-out frame covers all the time since the last
  // one, so a view left alone for a while moves on as if every frame had
  // been worked out.
  const double since = Ms(started - last_frame_).count();
  const ViewSchedule::Outside outside = ViewSchedule::Read(host_.news(), engine.options(), roof_fade, world_.user);
  if (schedule_.Due(outside, since)) {
    const double frame = schedule_.FrameMs(since, engine.FrameTargetMs());
    engine.SetFrameTime(frame, since - frame);
    // While things move every frame each one counts; a view kept unchanged
    // counts once for every whole frame time it stood.
    int frames = 1;
    if (!schedule_.Continuous()) {
      still_counted_ms_ = std::min(still_counted_ms_ + since, 1000.0);
      frames = static_cast<int>(still_counted_ms_ / engine.FrameTargetMs());
      still_counted_ms_ -= frames * engine.FrameTargetMs();
    }
    engine.CountFrame(clock_.NowMs(), frames);
    last_frame_ = started;
    if (const auto drawn = world_engine_->Compose(mouse_x, mouse_y, roof_fade))
      host_.InvalidateArea(SDL_Rect{view_left_ + drawn->x, view_top_ + drawn->y, drawn->w, drawn->h});
    schedule_.Composed(outside, engine.StillForMs());
  }
  // Frames keep their pace while anything moves; otherwise the loop sleeps
  // until the view or the windows are due, or input or the connection wakes
  // it.
  const auto now = std::chrono::steady_clock::now();
  const double frame_wait = std::max(0.0, engine.FrameTargetMs() - Ms(now - pacing_reset_).count());
  const double view_wait = std::max(frame_wait, schedule_.NextDueMs() - Ms(now - last_frame_).count());
  const int idle = host_.WindowsIdleMs(static_cast<int>(view_wait));
  if (idle <= frame_wait) {
    if (frame_wait > 0) SDL_Delay(static_cast<Uint32>(std::lround(frame_wait)));
  } else {
    host_.WaitForNews(idle);
  }
  pacing_reset_ = std::chrono::steady_clock::now();
}

void SdlEngineHooks::CheckFireSound() {
  if (world_engine_) world_engine_->engine().CheckFireSound();
}

std::optional<ClanMessageSettings> SdlEngineHooks::ClanMessages() const {
  if (!world_engine_) return std::nullopt;
  clsGuildDlg& guild = world_engine_->engine().guild();
  return ClanMessageSettings{guild.Activo, static_cast<std::uint8_t>(guild.CantidadDialogos())};
}

void SdlEngineHooks::ApplyClanMessages(const ClanMessageSettings& settings) {
  if (!world_engine_) return;
  clsGuildDlg& guild = world_engine_->engine().guild();
  guild.Activo = settings.active;
  guild.SetCantidadDialogos(settings.count);
}

void SdlEngineHooks::StopEngine() {
  if (!world_engine_) return;
  host_.SetMainWindowPainter({});
}

void SdlEngineHooks::ReleaseSurfaceCache() {
  StopEngine();
  events_.SetTarget(nullptr);
  world_engine_.reset();
}

}  // namespace qv::sdl
