#include "engine/recorded_frame.h"

#include <utility>

namespace qv {

void FrameRecorder::BeginFrame() {
  current_.ops.clear();
  current_.texts.clear();
}

bool FrameRecorder::Changed() const {
  return !drawn_once_ || textures_made_ != textures_made_when_drawn_ || !(current_ == drawn_);
}

bool FrameRecorder::Commit() {
  if (!Changed()) return false;
  for (const Op& op : current_.ops) {
    const std::string_view text(current_.texts.data() + op.text_start, op.text_size);
    switch (op.kind) {
      case Kind::kCopy: target_.Copy(*op.texture, op.source, op.dest, op.mode, op.opacity); break;
      case Kind::kFill: target_.Fill(op.dest, op.colour); break;
      case Kind::kDarken: target_.Darken(op.dest, op.colour); break;
      case Kind::kText: text_.DrawText(text, op.dest.x, op.dest.y, op.colour); break;
      case Kind::kShadowedText: text_.DrawShadowedText(text, op.dest.x, op.dest.y, op.colour); break;
    }
  }
  std::swap(current_, drawn_);
  drawn_once_ = true;
  textures_made_when_drawn_ = textures_made_;
  return true;
}

std::shared_ptr<Texture> FrameRecorder::CreateTexture(std::span<const std::uint32_t> pixels, int width, int height) {
  ++textures_made_;
  return target_.CreateTexture(pixels, width, height);
}

void FrameRecorder::Copy(const Texture& texture, const Rect& source, const Rect& dest, CopyMode mode,
                         std::uint8_t opacity) {
  Op op;
  op.kind = Kind::kCopy;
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
