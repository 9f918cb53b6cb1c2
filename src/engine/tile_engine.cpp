#include "engine/tile_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/clock.h"
#include "engine/surface_cache.h"
#include "world/user_state.h"

namespace qv {

namespace {

bool IsTreeTop(std::int32_t grh) { return grh == 735 || (grh >= 6994 && grh <= 7002); }

}  // namespace

TileEngine::TileEngine(EngineWorld world, clsSurfaceManager& surfaces, RenderTarget& target, TextRenderer& text,
                       const Clock& clock)
    : world_(world),
      surfaces_(surfaces),
      target_(target),
      text_(text),
      clock_(clock),
      parts_(kMaxCharIndex + 1),
      dialogs_(clock) {
  StartEngine(geometry_);
  dialogs_.SetLastChatHook([this](int c, std::string_view text) {
    // Only a named character can be named in a report.
    Char* ch = world_.chars ? world_.chars->Find(c) : nullptr;
    if (ch && !ch->Name.empty()) ch->LastChatText = std::string(text);
  });
}

void TileEngine::StartEngine(const ViewGeometry& geometry) {
  geometry_ = geometry;
  // Odd sizes and silly values would put tiles at nonsense places.
  geometry_.tile_width = std::max(geometry_.tile_width, 1);
  geometry_.tile_height = std::max(geometry_.tile_height, 1);
  geometry_.tiles_x = std::clamp(geometry_.tiles_x, 1, 99);
  geometry_.tiles_y = std::clamp(geometry_.tiles_y, 1, 99);
  geometry_.margin = std::clamp(geometry_.margin, 1, 50);
  clip_ = geometry_.SourceRect();
  fps_shown_ = 60;
  frames_counted_ = 60;
  if (world_.map) {
    world_.map->borders = ViewBordersFor(geometry_.tiles_x, geometry_.tiles_y);
    if (world_.user) {
      world_.user->PosX = world_.map->borders.min_x;
      world_.user->PosY = world_.map->borders.min_y;
    }
  }
}

// ----- Frame ------------------------------------------------------------------------

void TileEngine::SetFrameTime(double elapsed_ms, double idle_ms) {
  elapsed_ms_ = std::isfinite(elapsed_ms) && elapsed_ms > 0 ? elapsed_ms : 0.0;
  unit_frames_ = elapsed_ms_ * geometry_.base_speed;
  idle_ms_ = std::isfinite(idle_ms) && idle_ms > 0 ? idle_ms : 0.0;
}

void TileEngine::CountFrame(std::int64_t now_ms, int frames) {
  if (now_ms - last_count_ms_ > 1000) {
    fps_shown_ = frames_counted_;
    frames_counted_ = frames;
    last_count_ms_ = now_ms;
  } else {
    frames_counted_ += frames;
  }
}

double TileEngine::MountFactor() const {
  const UserState* u = world_.user;
  if (!u || !u->Mounted) return 1.0;
  // A mount speed of 0 would freeze every walk; it counts as the usual 10.
  const int speed = u->MountSpeed == 0 ? 10 : u->MountSpeed;
  return speed / 10.0;
}

void TileEngine::AdvanceScroll() {
  if (!scrolling_) return;
  const double step = unit_frames_ * MountFactor();
  // The offset runs from 0 towards a whole tile against the direction; the
  // scroll ends as soon as either axis covers its tile.
  auto axis = [&](int& dir, float& offset, int scroll_step, int tile) {
    if (dir == 0) return;
    offset -= static_cast<float>(scroll_step * dir * step);
    if (std::abs(offset) >= tile * std::abs(dir)) {
      offset = 0;
      dir = 0;
      scrolling_ = false;
    }
  };
  axis(scroll_dir_x_, scroll_offset_x_, geometry_.scroll_step_x, geometry_.tile_width);
  axis(scroll_dir_y_, scroll_offset_y_, geometry_.scroll_step_y, geometry_.tile_height);
  if (scroll_dir_x_ == 0 && scroll_dir_y_ == 0) scrolling_ = false;
}

void TileEngine::RenderFrame(int mouse_x, int mouse_y, int roof_fade) {
  view_changing_ = true;  // until this frame says otherwise
  if (!running_ || !world_.user) return;
  view_changing_ = scrolling_;
  still_for_ms_ = std::numeric_limits<double>::infinity();
  // Sorted for the look-ups of a frame after a still view; only compared,
  // never followed.
  if (idle_ms_ > 0) std::sort(animated_before_.begin(), animated_before_.end());
  animated_.clear();
  AdvanceScroll();
  ViewPixelToTile(mouse_x, mouse_y, mouse_tile_x_, mouse_tile_y_);
  const UserState& u = *world_.user;
  if (u.Blind) {
    target_.Fill(clip_, kBlack);
  } else {
    ComposeView(u.PosX - scroll_dir_x_, u.PosY - scroll_dir_y_, static_cast<int>(std::lround(scroll_offset_x_)),
                static_cast<int>(std::lround(scroll_offset_y_)), roof_fade);
  }
  dialogs_.Render(text_);
  guild_.Draw(text_);
  animated_before_.swap(animated_);
  idle_ms_ = 0.0;
  // A bubble goes when its time is up; the clan lines age on a timer of the
  // loop's that the engine does not see, so they count as moving.
  const std::int64_t now = clock_.NowMs();
  for (const clsDialogs::Dialog& d : dialogs_.dialogs()) {
    const std::int64_t left = std::max<std::int64_t>(0, d.start_time + d.lifetime - now);
    still_for_ms_ = std::min(still_for_ms_, static_cast<double>(left));
  }
  for (const clsGuildDlg::Line& line : guild_.lines()) view_changing_ |= !line.text.empty();
}

void TileEngine::ViewPixelToTile(int mouse_x, int mouse_y, int& tile_x, int& tile_y) const {
  const int px = world_.user ? world_.user->PosX : 0;
  const int py = world_.user ? world_.user->PosY : 0;
  // Floor division, so a pixel left of or above the view gives the tile
  // before it; stored as a byte as the game keeps it.
  auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  tile_x = static_cast<std::uint8_t>(px + floor_div(mouse_x, geometry_.tile_width) - geometry_.HalfX());
  tile_y = static_cast<std::uint8_t>(py + floor_div(mouse_y, geometry_.tile_height) - geometry_.HalfY());
}

void TileEngine::TilePixel(int x, int y, int cx, int cy, int ox, int oy, int& px, int& py) const {
  px = ox + geometry_.tile_width * (x - cx + geometry_.HalfX() + geometry_.margin - 1);
  py = oy + geometry_.tile_height * (y - cy + geometry_.HalfY() + geometry_.margin - 1);
}

void TileEngine::ComposeView(int cx, int cy, int ox, int oy, int roof_fade) {
  MapGrid* map = world_.map;
  const UserState* u = world_.user;
  if (!map || !u) return;
  const int hx = geometry_.HalfX(), hy = geometry_.HalfY(), m = geometry_.margin;
  const int near_x0 = std::max(cx - hx - 1, 1), near_x1 = std::min(cx + hx + 1, kMapWidth);
  const int near_y0 = std::max(cy - hy - 1, 1), near_y1 = std::min(cy + hy + 1, kMapHeight);
  const int far_x0 = std::max(cx - hx - m, 1), far_x1 = std::min(cx + hx + m, kMapWidth);
  const int far_y0 = std::max(cy - hy - m, 1), far_y1 = std::min(cy + hy + m, kMapHeight);
  int px = 0, py = 0;
  pending_names_.clear();

  for (int y = near_y0; y <= near_y1; ++y) {
    for (int x = near_x0; x <= near_x1; ++x) {
      TilePixel(x, y, cx, cy, ox, oy, px, py);
      BlitGrhOpaque(map->At(x, y).layer[0], px, py, false, true);
    }
  }
  for (int y = far_y0; y <= far_y1; ++y) {
    for (int x = far_x0; x <= far_x1; ++x) {
      Grh& grh = map->At(x, y).layer[1];
      if (grh.grh_index == 0) continue;
      TilePixel(x, y, cx, cy, ox, oy, px, py);
      BlitGrh(grh, px, py, true, true);
    }
  }
  for (int y = far_y0; y <= far_y1; ++y) {
    for (int x = far_x0; x <= far_x1; ++x) {
      MapBlock& tile = map->At(x, y);
      TilePixel(x, y, cx, cy, ox, oy, px, py);
      if (tile.object.grh_index != 0) BlitGrh(tile.object, px, py, true, true);
      if (tile.char_index != 0) DrawCharacter(tile.char_index, px, py);
      if (tile.damage.active) view_changing_ = true;
      if (tile.damage.active && options_.combat_effects) DrawDamage(tile.damage, px + 17, py + 2, text_);
      Grh& top = tile.layer[2];
      if (top.grh_index == 0) continue;
      if (options_.alpha_blending && IsTreeTop(top.grh_index) && std::abs(x - u->PosX) <= 3 &&
          std::abs(y - u->PosY) <= 3) {
        BlitGrhBlended(top, px, py, true, true);
      } else {
        BlitGrh(top, px, py, true, true);
      }
    }
  }
  // Names go over every character and tree top of the view, under the roofs.
  DrawPendingNames();
  const bool hide_roofs = !options_.alpha_blending && u->UnderRoof;
  if (!hide_roofs && !(options_.alpha_blending && roof_fade <= 0)) {
    for (int y = far_y0; y <= far_y1; ++y) {
      for (int x = far_x0; x <= far_x1; ++x) {
        Grh& roof = map->At(x, y).layer[3];
        if (roof.grh_index == 0) continue;
        TilePixel(x, y, cx, cy, ox, oy, px, py);
        if (!options_.alpha_blending || roof_fade >= 255) {
          BlitGrh(roof, px, py, true, true);
        } else {
          BlitGrhFaded(roof, px, py, true, true, roof_fade);
        }
      }
    }
  }

  const int left = clip_.x, top = clip_.y;
  if (u->CombatStance) DrawShadowText(text_, left + 4, top + 4, "Modo Combate", Colour{255, 0, 0});
  if (options_.work_macro) DrawCenteredText(text_, left + 44, top + 4, "(Trabajando)", kWhite, true);
  if (options_.night) ApplyNightEffect();
  if (u->ExchangePointsValue > 0) {
    DrawShadowText(text_, left + 4, top + 14, "Canjes: " + std::to_string(u->ExchangePointsValue), Colour{0, 255, 0});
  }
}

void TileEngine::ApplyNightEffect() { target_.Darken(clip_, kNightMultiplier); }

// ----- One Grh --------------------------------------------------------------------

void TileEngine::BlitGrhOpaque(Grh& grh, int x, int y, bool center, bool animate) {
  DrawGrh(grh, x, y, center, animate, BlitKind::kOpaque, 255);
}
void TileEngine::BlitGrh(Grh& grh, int x, int y, bool center, bool animate) {
  DrawGrh(grh, x, y, center, animate, BlitKind::kKeyed, 255);
}
void TileEngine::BlitGrhBlended(Grh& grh, int x, int y, bool center, bool animate) {
  DrawGrh(grh, x, y, center, animate && options_.alpha_blending, BlitKind::kBlended, 128);
}
void TileEngine::BlitGrhFaded(Grh& grh, int x, int y, bool center, bool animate, int opacity) {
  DrawGrh(grh, x, y, center, animate, BlitKind::kFaded, std::clamp(opacity, 0, 255));
}

void TileEngine::DrawGrh(Grh& grh, int x, int y, bool center, bool animate, BlitKind kind, int opacity) {
  if (grh.grh_index == 0 || !world_.graphics) return;
  const GraphicIndex& graphics = *world_.graphics;
  if (animate && grh.started == 1) {
    animated_.push_back(&grh);
    // What ran through a still view runs on for the time it stood; what
    // starts now (a walk, an effect the server just sent) only for this frame.
    const double elapsed =
        idle_ms_ > 0 && std::binary_search(animated_before_.begin(), animated_before_.end(), &grh)
            ? elapsed_ms_ + idle_ms_
            : elapsed_ms_;
    if (kind == BlitKind::kFaded) {
      // A fading picture starts its animation over instead of wrapping.
      const GrhData& anim = graphics.At(grh.grh_index);
      const float before = grh.frame_counter;
      AdvanceGrhFrame(grh, graphics, elapsed);
      if (grh.frame_counter < before && anim.frame_count > 1) grh.frame_counter = 1.0f;
    } else {
      AdvanceGrhFrame(grh, graphics, elapsed);
    }
  }
  const std::int32_t still = CurrentGrhFrame(grh, graphics);
  if (still == 0) return;
  const GrhData& data = graphics.At(still);
  if (data.IsEmpty() || data.pixel_width <= 0 || data.pixel_height <= 0) return;
  if (center) {
    if (data.tile_width != 1.0f) x = x - static_cast<int>(data.tile_width * 16) + 16;
    if (data.tile_height != 1.0f) y = y - static_cast<int>(data.tile_height * 32) + 32;
  }
  Rect dest{x, y, data.pixel_width, data.pixel_height};
  if (dest.x >= clip_.x + clip_.w || dest.y >= clip_.y + clip_.h || dest.x + dest.w <= clip_.x ||
      dest.y + dest.h <= clip_.y) {
    return;  // off the shown part: no need to load the bitmap
  }
  if (animate && grh.started == 1) NoteAnimation(grh, graphics.At(grh.grh_index));
  const std::shared_ptr<Texture> texture = surfaces_.Surface(data.file_number);
  if (!texture) return;
  Rect source{data.source_x, data.source_y, data.pixel_width, data.pixel_height};
  // An entry pointing outside its bitmap draws only the part that exists.
  Rect inside{0, 0, texture->width(), texture->height()};
  Rect clipped_source = source;
  Rect shifted = dest;
  if (!ClipCopy(shifted, clipped_source, inside)) return;  // clip the source, carry the change to dest
  dest = shifted;
  source = clipped_source;
  if (!ClipCopy(source, dest, clip_)) return;
  switch (kind) {
    case BlitKind::kOpaque: target_.Copy(*texture, source, dest, CopyMode::kOpaque, 255); break;
    case BlitKind::kKeyed: target_.Copy(*texture, source, dest, CopyMode::kKeyed, 255); break;
    case BlitKind::kBlended: target_.Copy(*texture, source, dest, CopyMode::kBlended, 128); break;
    case BlitKind::kFaded:
      target_.Copy(*texture, source, dest, CopyMode::kFaded, static_cast<std::uint8_t>(opacity));
      break;
  }
}

void TileEngine::NoteAnimation(const Grh& grh, const GrhData& animation) {
  if (animation.frame_count < 2 || !(grh.speed > 0.0f)) return;
  // The picture shown is the counter rounded; it changes when the counter
  // passes the next half, or wraps past the last frame. A little early is
  // only a frame worked out again; late would show a stale picture.
  constexpr double kEarlyMs = 0.05;
  const double counter = grh.frame_counter;
  const double next = std::min(std::ceil(counter - 0.5) + 0.5, static_cast<double>(animation.frame_count));
  const double per_ms = animation.frame_count / static_cast<double>(grh.speed);
  still_for_ms_ = std::min(still_for_ms_, std::max(0.0, (next - counter) / per_ms - kEarlyMs));
}

// ----- View scroll, fire, events --------------------------------------------------

void TileEngine::StartViewScroll(int dx, int dy) {
  scroll_dir_x_ = std::clamp(dx, -1, 1);
  scroll_dir_y_ = std::clamp(dy, -1, 1);
  scroll_offset_x_ = scroll_offset_y_ = 0.0f;
  scrolling_ = scroll_dir_x_ != 0 || scroll_dir_y_ != 0;
}

void TileEngine::ScrollView(int heading) {
  UserState* u = world_.user;
  MapGrid* map = world_.map;
  const HeadingStep step = StepOfHeading(heading);
  if (!u || !map || (step.dx == 0 && step.dy == 0)) return;
  const int tx = u->PosX + step.dx, ty = u->PosY + step.dy;
  if (!map->borders.Contains(tx, ty)) return;
  StartViewScroll(step.dx, step.dy);
  u->PosX = tx;
  u->PosY = ty;
  u->UnderRoof = map->IsUnderRoof(tx, ty);
}

void TileEngine::ShowDamage(int x, int y, int colour, int amount, int kind) {
  if (world_.map) qv::ShowDamage(*world_.map, x, y, colour, amount, kind);
}

void TileEngine::CheckFireSound() {
  const MapGrid* map = world_.map;
  const UserState* u = world_.user;
  if (!map || !u || !audio_) return;
  fire_.Check(
      u->PosX, u->PosY,
      [map](int x, int y) {
        const MapBlock* tile = map->Find(x, y);
        return tile != nullptr && tile->object.grh_index == kCampFireGraphic;
      },
      [this](int x, int y) { return audio_->PlayLoopAt(kCampFireSound, x, y); },
      [this](int slot) { audio_->StopSlot(slot); });
}

void TileEngine::ResetFireSound() {
  if (audio_) {
    fire_.Reset([this](int slot) { audio_->StopSlot(slot); });
  } else {
    fire_.Reset();
  }
}

}  // namespace qv
