/*
 * Builds a graphics index file from stills and animations added in any order. order_ keeps each
 * entry's add order, and SortForReading reorders it to all stills by index, then all animations by
 * index. Validate and Encode both walk order_, so sorting before them changes what they check and
 * write. Validate checks entries in the order a reader meets them.
 */
#include "engine/graphic_index_writer.h"

#include <algorithm>
#include <unordered_map>

#include "base/bytes_writer.h"

namespace qv {

void GraphicIndexWriter::AddStill(const GraphicStillRecord& still) {
  // An entry records which list it belongs to and its position there; positions stay valid because
  // the lists are only ever appended to.
  order_.push_back({false, stills_.size()});
  stills_.push_back(still);
}

void GraphicIndexWriter::AddAnimation(const GraphicAnimationRecord& animation) {
  order_.push_back({true, animations_.size()});
  animations_.push_back(animation);
}

// A negative count_ means none was set, so the count is the highest index added: stills 1 and 5
// and animation 9 give 9, and an empty writer gives 0.
std::int32_t GraphicIndexWriter::Count() const {
  if (count_ >= 0) return count_;
  std::int32_t highest = 0;
  for (const auto& s : stills_) highest = std::max(highest, s.Index);
  for (const auto& a : animations_) highest = std::max(highest, a.Index);
  return highest;
}

void GraphicIndexWriter::SortForReading() {
  // A stable sort keeps entries with equal indices in the order they were added.
  std::stable_sort(order_.begin(), order_.end(), [this](const Entry& a, const Entry& b) {
    if (a.animation != b.animation) return !a.animation;
    const auto ia = a.animation ? animations_[a.slot].Index : stills_[a.slot].Index;
    const auto ib = b.animation ? animations_[b.slot].Index : stills_[b.slot].Index;
    return ia < ib;
  });
}

std::string GraphicIndexWriter::Validate() const {
  const std::int32_t count = Count();
  // Size of each still already read, as the reader copies it into animations.
  std::unordered_map<std::int32_t, bool> read_still;
  for (const Entry& e : order_) {
    if (!e.animation) {
      const auto& s = stills_[e.slot];
      const std::string at = "graphic " + std::to_string(s.Index);
      if (s.Index < 0 || s.Index > count) return at + ": index outside 0.." + std::to_string(count);
      if (s.FileNumber <= 0) return at + ": file number must be above 0";
      if (s.SourceX < 0 || s.SourceY < 0) return at + ": negative source position";
      if (s.PixelWidth <= 0 || s.PixelHeight <= 0) return at + ": empty picture";
      read_still[s.Index] = true;
      continue;
    }
    const auto& a = animations_[e.slot];
    const std::string at = "animation " + std::to_string(a.Index);
    if (a.Index < 0 || a.Index > count) return at + ": index outside 0.." + std::to_string(count);
    if (a.Frames.empty()) return at + ": no frames";
    // The frame count is written as a 16-bit integer, so it must not exceed 32767.
    if (a.Frames.size() > 32767) return at + ": too many frames";
    for (auto f : a.Frames)
      if (f < 1 || f > count) return at + ": frame " + std::to_string(f) + " outside 1.." + std::to_string(count);
    // A one-frame animation needs no speed, since it is written as a still.
    if (!(a.Speed > 0.0f) && a.Frames.size() > 1) return at + ": speed must be above 0";
    if (!read_still.count(a.Frames.front())) return at + ": first frame is not a still written before it";
    // Frames are drawn as stills; an animation as a frame draws nothing.
    for (auto f : a.Frames)
      if (!read_still.count(f)) return at + ": frame " + std::to_string(f) + " is not a still written before it";
  }
  return {};
}

std::vector<std::uint8_t> GraphicIndexWriter::Encode() const {
  BytesWriter out;
  auto picture = [&out](const GraphicStillRecord& s) {
    out.Long(s.FileNumber);
    out.Integer(s.SourceX);
    out.Integer(s.SourceY);
    out.Integer(s.PixelWidth);
    out.Integer(s.PixelHeight);
  };
  // Layout: version and count, then for each entry its index and a 16-bit frame count, followed by
  // either one picture (file number, source x and y, width, height) or the frame indices and a
  // speed.
  out.Long(version_);
  out.Long(Count());
  for (const Entry& e : order_) {
    if (!e.animation) {
      const auto& s = stills_[e.slot];
      out.Long(s.Index);
      out.Integer(1);
      picture(s);
      continue;
    }
    const auto& a = animations_[e.slot];
    out.Long(a.Index);
    out.Integer(static_cast<std::int16_t>(a.Frames.size()));
    if (a.Frames.size() == 1) {
      // A one-frame record is read as a still; write the frame's picture instead.
      const auto it = std::find_if(stills_.begin(), stills_.end(),
                                   [&](const GraphicStillRecord& s) { return s.Index == a.Frames.front(); });
      // When no still has that index, an all-default picture is written.
      picture(it != stills_.end() ? *it : GraphicStillRecord{});
      continue;
    }
    for (auto f : a.Frames) out.Long(f);
    out.Single(a.Speed);
  }
  return out.Take();
}

}  // namespace qv
