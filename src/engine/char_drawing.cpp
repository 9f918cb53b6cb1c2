// Characters: their part animations, the walk between tiles, names, the
// invisibility blinking, effects and footsteps.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/game_sounds.h"
#include "base/support_log.h"
#include "engine/name_layout.h"
#include "engine/surface_cache.h"
#include "engine/tile_engine.h"
#include "world/user_state.h"

namespace qv {

namespace {

// Helmet pictures in this index range are drawn kHelmetLowPixels lower on the head than others.
constexpr int kHelmetLowFirst = 24738, kHelmetLowLast = 24741;
constexpr int kHelmetLowPixels = 13;

// Headings start at 1 and slots at 0; an invalid heading uses east's slot, so the part arrays are
// never indexed outside their range.
int HeadingSlot(int heading) { return IsValidHeading(heading) ? heading - 1 : kHeadingEast - 1; }

template <typename Table, typename Part>
void CopyPart(const Table& table, int number, int& stored, Part& part) {
  // stored keeps the last number copied, so a part is copied from its table only when the
  // character's number changes.
  if (number == stored) return;
  stored = number;
  // A number outside its table leaves the part as it was.
  if (const auto* entry = PartAt(table, number)) part = *entry;
}

}  // namespace

// Every invalid index shares slot 0, so parts_ is never indexed outside its range.
CharParts& TileEngine::Parts(int char_index) {
  return parts_[static_cast<std::size_t>(IsValidCharIndex(char_index) ? char_index : 0)];
}

// Brings the cached part pictures into line with the character's numbers and consumes the one-shot
// flags (effect restart, weapon strike, shield strike). Each flag is cleared once acted on, so the
// next frame does not start it again.
void TileEngine::SyncParts(int char_index, Char& c, CharParts& p) {
  if (world_.parts) {
    const PartTables& t = *world_.parts;
    CopyPart(t.bodies, c.BodyNumber, p.body, p.body_data);
    CopyPart(t.heads, c.HeadNumber, p.head, p.head_data);
    CopyPart(t.helmets, c.HelmetNumber, p.helmet, p.helmet_data);
    CopyPart(t.weapons, c.WeaponNumber, p.weapon, p.weapon_data);
    CopyPart(t.shields, c.ShieldNumber, p.shield, p.shield_data);
  }
  if (c.EffectRestart) {
    c.EffectRestart = false;
    const EffectData* fx = world_.parts ? PartAt(world_.parts->effects, c.EffectNumber) : nullptr;
    // Effect 0 means none and is neither started nor logged; a positive number that cannot start
    // is logged and dropped, since EffectRestart is already cleared.
    if (fx && world_.graphics && c.EffectNumber > 0) {
      AssignGrh(p.effect, *world_.graphics, fx->animation, GrhStart::kIfAnimated);
      p.effect.loops = c.EffectLoops;
    } else if (c.EffectNumber > 0) {
      LogError("Efecto " + std::to_string(c.EffectNumber) + " fuera de la tabla (personaje " +
               std::to_string(char_index) + ")");
      c.EffectNumber = 0;
    }
  }
  const int slot = HeadingSlot(c.Heading);
  if (c.WeaponStrikeStarted) {
    p.weapon_data.grh[slot].started = 1;
    c.WeaponStrikeStarted = false;
  }
  if (c.ShieldStrikeStarted) {
    p.shield_data.grh[slot].started = 1;
    c.ShieldStrikeStarted = false;
  }
}

// Rank of the player's own character; 0 while the world, the user or that character is unknown.
int TileEngine::OwnRank() const {
  if (!world_.user || !world_.chars) return 0;
  const Char* own = world_.chars->Find(world_.user->CharIndex);
  return own ? own->Rank : 0;
}

// Parts are drawn body, head, helmet, weapon, shield, so each later part covers the earlier ones.
// Head and helmet sit at the body's head offset and do not animate. Some body and head numbers
// blend under alpha blending, and all_blended blends every part.
void TileEngine::DrawParts(Char& c, CharParts& p, int heading, int px, int py, bool all_blended) {
  const int slot = HeadingSlot(heading);
  const bool alpha = options_.alpha_blending;
  auto draw = [&](Grh& grh, int x, int y, bool animate, bool blended) {
    if (blended) {
      BlitGrhBlended(grh, x, y, true, animate);
    } else {
      BlitGrh(grh, x, y, true, animate);
    }
  };
  const int hx = px + p.body_data.head_offset_x, hy = py + p.body_data.head_offset_y;
  draw(p.body_data.walk[slot], px, py, true, all_blended || (alpha && (c.BodyNumber == 8 || c.BodyNumber == 145)));
  draw(p.head_data.grh[slot], hx, hy, false, all_blended || (alpha && (c.HeadNumber == 500 || c.HeadNumber == 501)));
  Grh& helmet = p.helmet_data.grh[slot];
  const bool low = helmet.grh_index >= kHelmetLowFirst && helmet.grh_index <= kHelmetLowLast;
  draw(helmet, hx, hy + (low ? kHelmetLowPixels : 0), false, all_blended);
  draw(p.weapon_data.grh[slot], px, py, true, all_blended);
  draw(p.shield_data.grh[slot], px, py, true, all_blended);
}

// Updates the character's parts and walk, then draws it at the tile pixel (x,y) shifted by its
// walk offset. Its name is queued for DrawPendingNames, its dialog follows its head, and its
// effect is drawn last, over it.
void TileEngine::DrawCharacter(int char_index, int x, int y) {
  if (!world_.chars || !world_.user) return;
  Char* found = world_.chars->Find(char_index);
  if (!found) return;
  Char& c = *found;
  CharParts& p = Parts(char_index);
  SyncParts(char_index, c, p);
  // A walk moves it every frame, and the frame after it ends puts it back on
  // its standing picture; an invisible one counts frames to show itself.
  if (c.Moving || c.Invisible) view_changing_ = true;

  // Walk: the offset runs back to 0 at 8 pixels a unit-speed frame.
  const bool moved = c.Moving && (c.WalkDirX != 0 || c.WalkDirY != 0);
  if (moved) {
    const int slot = HeadingSlot(c.Heading);
    // unit_frames_ scales the step for frame time and MountFactor for a mount: at one unit frame
    // with factor 1, an offset of -32 walking east reaches 0 after four frames (-24, -16, -8, 0).
    const double step = 8.0 * unit_frames_ * MountFactor();
    auto walk_axis = [&](std::int16_t& dir, float& offset) {
      if (dir == 0) return;
      offset += static_cast<float>(dir * step);
      Grh& body = p.body_data.walk[slot];
      if (body.speed > 0) body.started = 1;
      p.weapon_data.grh[slot].started = 1;
      p.shield_data.grh[slot].started = 1;
      // Stopping at or past 0 and snapping to exactly 0 keeps an overshoot from leaving the
      // character off its tile.
      if ((dir > 0 && offset >= 0) || (dir < 0 && offset <= 0)) {
        offset = 0;
        dir = 0;
      }
    };
    walk_axis(c.WalkDirX, c.WalkOffsetX);
    walk_axis(c.WalkDirY, c.WalkOffsetY);
  } else {
    // Standing: the body rests on its first frame, and so do weapon and shield unless a strike is
    // under way, which is left to finish.
    if (!IsValidHeading(c.Heading)) c.Heading = kHeadingEast;
    const int slot = c.Heading - 1;
    Grh& body = p.body_data.walk[slot];
    body.started = 0;
    body.frame_counter = 1;
    if (!c.Striking) {
      for (Grh* g : {&p.weapon_data.grh[slot], &p.shield_data.grh[slot]}) {
        g->started = 0;
        g->frame_counter = 1;
      }
    }
    // Moving is cleared on the first frame without a walk direction, the frame that puts the
    // standing picture back.
    c.Moving = false;
  }

  const int px = x + static_cast<int>(std::lround(c.WalkOffsetX));
  const int py = y + static_cast<int>(std::lround(c.WalkOffsetY));
  const int slot = HeadingSlot(c.Heading);
  // A character without a head picture is drawn as its animated body alone: no name, no
  // invisibility, no blending.
  const bool has_head = p.head_data.grh[slot].grh_index != 0;
  bool draw_name = false;

  if (!has_head) {
    BlitGrh(p.body_data.walk[slot], px, py, true, true);
  } else if (!c.Invisible) {
    DrawParts(c, p, c.Heading, px, py, false);
    draw_name = true;
  } else {
    // Invisible characters blink, hidden for HiddenCountdown frames and shown for kMaxVisibleCount
    // frames. Without alpha the countdown falls before the rank check, with alpha after it, so
    // while the viewer's rank is 1 to 5 or HiddenMarker is 1 the count is held under alpha.
    const bool alpha = options_.alpha_blending;
    if (!alpha && c.HiddenCountdown > 0) --c.HiddenCountdown;
    const int own_rank = OwnRank();
    // Returning here also skips the dialog position and the effect for this character.
    if ((own_rank >= 1 && own_rank <= 5) || world_.user->HiddenMarker == 1) return;
    if (alpha && c.HiddenCountdown > 0) --c.HiddenCountdown;
    if (c.HiddenCountdown <= 0) {
      DrawParts(c, p, c.Heading, px, py, alpha);
      // The player's own character stays in its visible phase for good; the
      // count is held so it cannot run over.
      if (char_index == world_.user->CharIndex && c.VisibleCount > kMaxVisibleCount) {
        c.VisibleCount = kMaxVisibleCount + 1;
      } else if (++c.VisibleCount == kMaxVisibleCount) {
        c.VisibleCount = 0;
        c.HiddenCountdown = kHiddenFrames;
      }
    }
  }

  if (draw_name && options_.show_names && !c.Name.empty()) {
    // Drawn once every character of the view is: the character on the tile
    // below would cover a name drawn now.
    PendingName name{px + 21, py, {}, {}, NameColour(c)};
    SplitName(c.Name, name.line1, name.line2);
    pending_names_.push_back(std::move(name));
  }
  // Dialog bubbles follow the head, walk offset included.
  dialogs_.UpdateDialogPos(px + p.body_data.head_offset_x, py + p.body_data.head_offset_y, char_index);

  if (c.EffectNumber != 0) {
    const EffectData* fx = world_.parts ? PartAt(world_.parts->effects, c.EffectNumber) : nullptr;
    if (!fx) {
      c.EffectNumber = 0;
      return;
    }
    const int ex = px + fx->offset_x;
    const int ey = EffectHeight(c.EffectNumber, py);
    if (options_.alpha_blending) {
      BlitGrhBlended(p.effect, ex, ey, true, true);
    } else {
      BlitGrh(p.effect, ex, ey, true, true);
    }
    // The effect ends once its animation stops (started back at 0), so a finished effect is not
    // drawn again.
    if (p.effect.started == 0) c.EffectNumber = 0;
  }
}

// Each box is as wide as the wider line plus the shadow, and two lines tall when there is a tag. A
// name's centre moves as far as its box did, and the queue is emptied so each name is drawn once a
// frame.
void TileEngine::DrawPendingNames() {
  // Names of characters side by side would run into each other and those at
  // the view's edge would be cut: each is moved as little as keeps it whole
  // and apart.
  constexpr int kNameTop = 30, kNameLine = 15, kShadow = 2, kGap = 4;
  std::vector<Rect> wanted;
  wanted.reserve(pending_names_.size());
  for (const PendingName& n : pending_names_) {
    const int w = std::max(text_.TextWidth(n.line1), text_.TextWidth(n.line2)) + kShadow;
    wanted.push_back(Rect{n.x - w / 2, n.y + kNameTop, w, n.line2.empty() ? kNameLine : 2 * kNameLine});
  }
  const std::vector<Rect> placed = LayOutNameBoxes(wanted, clip_, kGap);
  for (std::size_t i = 0; i < pending_names_.size(); ++i) {
    const PendingName& n = pending_names_[i];
    const Rect& at = placed[i];
    const int centre = n.x + (at.x - wanted[i].x);  // moved with its box
    DrawCenteredText(text_, centre, at.y, n.line1, n.colour, true);
    DrawCenteredText(text_, centre, at.y + kNameLine, n.line2, n.colour, true);
  }
  pending_names_.clear();
}

// Splits at the first '<', or at the first '[' when there is none: "Hero <Clan>" gives "Hero" and
// "<Clan>".
void TileEngine::SplitName(std::string_view name, std::string& line1, std::string& line2) {
  std::size_t tag = name.find('<');
  if (tag == std::string_view::npos) tag = name.find('[');
  if (tag == std::string_view::npos) {
    line1 = std::string(name);
    line2.clear();
    return;
  }
  // The name and its tag are separated by one blank; a name that is nothing
  // but a tag has an empty first line.
  line1 = std::string(name.substr(0, tag == 0 ? 0 : tag - 1));
  line2 = std::string(name.substr(tag));
}

// Rank wins over everything; then faction mark 1 or 2, with fixed colours under alpha blending;
// otherwise the criminal or citizen entry. With no tables, or an index outside the table, the
// colour is white.
Colour TileEngine::NameColour(const Char& c) const {
  auto entry = [&](int i) {
    if (!world_.parts || i < 0 || i >= kNameColourCount) return kWhite;
    const qv::NameColour& n = world_.parts->name_colours[static_cast<std::size_t>(i)];
    return Colour{n.r, n.g, n.b};
  };
  const bool alpha = options_.alpha_blending;
  if (c.Rank != 0) return entry(c.Rank);
  if (c.FactionMark == 1) return alpha ? Colour{57, 255, 0} : entry(kCriminalColour);
  if (c.FactionMark == 2) {
    if (alpha) return Colour{224, 255, 37};
    return entry(c.Criminal ? kCriminalColour : kCitizenColour);
  }
  return entry(c.Criminal ? kCriminalColour : kCitizenColour);
}

// Some effect numbers are drawn below or above the character's y; any other number is drawn at y.
int TileEngine::EffectHeight(int effect_number, int py) {
  switch (effect_number) {
    case 1: case 9: case 19: return py + 25;
    case 7: return py + 30;
    case 8: return py + 35;
    case 12: return py + 20;
    case 17: case 18: return py - 15;
    default: return py;
  }
}

std::string_view TileEngine::StepSoundFor(std::int32_t floor, bool foot) { return qv::StepSoundFor(floor, foot); }

// Plays a footstep only for a living character within half the view of the player, never while the
// player rides or sails, and never for rank 5. Each call switches feet. The floor is the file
// number of the tile's ground picture, or of frame 1 for an animated ground, and 0 when the tile
// or graphics are unknown.
void TileEngine::PlayStepSound(int char_index) {
  const UserState* u = world_.user;
  if (!u || !world_.chars || !world_.map || u->Mounted || u->Sailing) return;
  Char* c = world_.chars->Find(char_index);
  if (!c || c->Dead || c->Rank == 5) return;
  if (std::abs(c->PosX - u->PosX) > geometry_.HalfX() || std::abs(c->PosY - u->PosY) > geometry_.HalfY()) return;
  c->StepFoot = !c->StepFoot;
  std::int32_t floor = 0;
  if (const MapBlock* tile = world_.map->Find(c->PosX, c->PosY); tile && world_.graphics) {
    const GrhData& data = world_.graphics->At(tile->layer[0].grh_index);
    floor = data.frame_count > 1 ? world_.graphics->At(data.Frame(1)).file_number : data.file_number;
  }
  audio_->PlayWaveFile(StepSoundFor(floor, c->StepFoot));
}

}  // namespace qv
