/*
 * Records one frame's drawing calls as operations, without drawing them, and sends them to the
 * real target only when the frame differs from the one last drawn. Each text is appended to one
 * shared string, and its operation keeps its start and size there. A frame runs BeginFrame, then
 * the drawing calls, then Commit, which replays the operations and swaps the recorded frame into
 * drawn_ for the next comparison. ChangedArea narrows the replay to the operations that differ.
 * Creating a texture makes the next frame count as changed and makes ChangedArea give nothing.
 */
#include "engine/recorded_frame.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace qv {

void FrameRecorder::BeginFrame() {
  // After a Commit swap, current_ holds the older frame, so it must be emptied before recording;
  // drawn_ is kept for comparison.
  current_.ops.clear();
  current_.texts.clear();
}

bool FrameRecorder::Changed() const {
  // The first frame always counts as changed.
  return !drawn_once_ || textures_made_ != textures_made_when_drawn_ || !(current_ == drawn_);
}

namespace {

// Strict overlap: rects that only share an edge, and rects of zero size, do not meet.
bool Meets(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// An empty operand is ignored, so an area that starts empty grows to the first rect added.
Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return Rect{left, top, right - left, bottom - top};
}

}  // namespace

bool FrameRecorder::Same(const Op& a, const List& la, const Op& b, const List& lb) {
  Op a_place = a, b_place = b;
  // The text offsets are zeroed so that the same text at different places in the two buffers
  // compares equal; the texts themselves are compared by content.
  a_place.text_start = b_place.text_start = 0;
  return a_place == b_place && std::string_view(la.texts).substr(a.text_start, a.text_size) ==
                                   std::string_view(lb.texts).substr(b.text_start, b.text_size);
}

Rect FrameRecorder::Bounds(const Op& op, const List& list) const {
  // Text operations record a zero-size dest, so their area is measured here from the text.
  if (op.kind != Kind::kText && op.kind != Kind::kShadowedText) return op.dest;
  // The shadow lies 2 left and 1 up; a few pixels more for the letters' edges.
  constexpr int kMargin = 4;
  const std::string_view text = std::string_view(list.texts).substr(op.text_start, op.text_size);
  // Example: a text 30 pixels wide at (100, 50) gives x 94, y 45, width 40 and height LineHeight()
  // + 9.
  return Rect{op.dest.x - 2 - kMargin, op.dest.y - 1 - kMargin, text_.TextWidth(text) + 2 + 2 * kMargin,
              text_.LineHeight() + 1 + 2 * kMargin};
}

std::optional<Rect> FrameRecorder::ChangedArea() const {
  // Nothing means the whole frame must be drawn again.
  if (!drawn_once_ || textures_made_ != textures_made_when_drawn_) return std::nullopt;
  const auto& now = current_.ops;
  const auto& before = drawn_.ops;
  std::size_t start = 0;
  while (start < now.size() && start < before.size() && Same(now[start], current_, before[start], drawn_)) ++start;
  std::size_t end_now = now.size(), end_before = before.size();
  // Then the shared run at the end, stopping before it overlaps the start run.
  while (end_now > start && end_before > start &&
         Same(now[end_now - 1], current_, before[end_before - 1], drawn_)) {
    --end_now;
    --end_before;
  }
  Rect area{};
  if (end_now - start == end_before - start) {
    // The same drawing order with some operations changed in place (a
    // walker moving within its tile, a name following it): a pixel that no
    // changed operation touches gets the same operations in the same order,
    // so only the changed ones' old and new places are drawn again.
    for (std::size_t i = start, j = start; i < end_now; ++i, ++j) {
      if (Same(now[i], current_, before[j], drawn_)) continue;
      area = Union(area, Union(Bounds(now[i], current_), Bounds(before[j], drawn_)));
    }
    return area;
  }
  // With different operation counts, every operation in the middle of either frame may have moved,
  // so all of their places are drawn again.
  for (std::size_t i = start; i < end_now; ++i) area = Union(area, Bounds(now[i], current_));
  for (std::size_t i = start; i < end_before; ++i) area = Union(area, Bounds(before[i], drawn_));
  return area;
}

bool FrameRecorder::Commit(const Rect* area) {
  if (!Changed()) return false;
  for (const Op& op : current_.ops) {
    // A null area replays every operation; otherwise only those whose bounds overlap it are
    // replayed.
    if (area && !Meets(Bounds(op, current_), *area)) continue;
    const std::string_view text(current_.texts.data() + op.text_start, op.text_size);
    switch (op.kind) {
      case Kind::kCopy: target_.Copy(*op.texture, op.source, op.dest, op.mode, op.opacity); break;
      case Kind::kFill: target_.Fill(op.dest, op.colour); break;
      case Kind::kDarken: target_.Darken(op.dest, op.colour); break;
      case Kind::kText: text_.DrawText(text, op.dest.x, op.dest.y, op.colour); break;
      case Kind::kShadowedText: text_.DrawShadowedText(text, op.dest.x, op.dest.y, op.colour); break;
    }
  }
  // drawn_ now holds this frame; the old one left in current_ is cleared by the next BeginFrame.
  std::swap(current_, drawn_);
  drawn_once_ = true;
  textures_made_when_drawn_ = textures_made_;
  return true;
}

std::shared_ptr<Texture> FrameRecorder::CreateTexture(std::span<const std::uint32_t> pixels, int width, int height) {
  // The count is compared with textures_made_when_drawn_ to mark the next frame as changed.
  ++textures_made_;
  return target_.CreateTexture(pixels, width, height);
}

void FrameRecorder::Copy(const Texture& texture, const Rect& source, const Rect& dest, CopyMode mode,
                         std::uint8_t opacity) {
  Op op;
  op.kind = Kind::kCopy;
  // Only the address is kept, so the texture must stay alive until Commit draws this operation;
  // operations are compared by this address.
  op.texture = &texture;
  op.source = source;
  op.dest = dest;
  op.mode = mode;
  // Only a faded copy uses the opacity; the others compare alike whatever it is.
  op.opacity = mode == CopyMode::kFaded ? opacity : 255;
  current_.ops.push_back(op);
}

void FrameRecorder::Fill(const Rect& area, Colour colour) {
  Op op;
  op.kind = Kind::kFill;
  op.dest = area;
  op.colour = colour;
  current_.ops.push_back(op);
}

void FrameRecorder::Darken(const Rect& area, Colour multiplier) {
  Op op;
  op.kind = Kind::kDarken;
  op.dest = area;
  op.colour = multiplier;
  current_.ops.push_back(op);
}

void FrameRecorder::PushText(Kind kind, std::string_view text, int x, int y, Colour colour) {
  Op op;
  op.kind = kind;
  op.dest = Rect{x, y, 0, 0};
  op.colour = colour;
  // The text is found later through this offset into the frame's shared buffer.
  op.text_start = static_cast<std::uint32_t>(current_.texts.size());
  op.text_size = static_cast<std::uint32_t>(text.size());
  current_.texts.append(text);
  current_.ops.push_back(op);
}

void FrameRecorder::DrawText(std::string_view text, int x, int y, Colour colour) {
  PushText(Kind::kText, text, x, y, colour);
}

void FrameRecorder::DrawShadowedText(std::string_view text, int x, int y, Colour colour) {
  PushText(Kind::kShadowedText, text, x, y, colour);
}

}  // namespace qv
