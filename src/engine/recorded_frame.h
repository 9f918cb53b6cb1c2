#pragma once
// The world view's drawing kept as a list. A frame whose list is the same as
// the last one drawn (same pictures, same places, same texts, no new
// textures) would give the same pixels, so the view keeps what it has and
// only a frame that differs is drawn on the real target.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render_target.h"

namespace qv {

class FrameRecorder final : public RenderTarget, public TextRenderer {
 public:
  FrameRecorder(RenderTarget& target, TextRenderer& text) : target_(target), text_(text) {}

  // Starts a new list.
  void BeginFrame();
  // True when the list differs from the last one drawn, or a texture was
  // made since it was drawn (a new texture may sit where an old one was).
  bool Changed() const;
  // Where the view changes against the last frame drawn: the places of what
  // lies between the two lists' common start and common end. Nothing when
  // the whole view is to be drawn (the first frame, a texture made since).
  std::optional<Rect> ChangedArea() const;
  // Draws the list on the real target when it changed and keeps it as the
  // last one drawn; with `area`, only what meets it (the target clips to
  // it). True when it drew.
  bool Commit(const Rect* area = nullptr);
  // The real target lost what it held: the next frame is drawn whatever it is.
  void Invalidate() { drawn_once_ = false; }

  std::shared_ptr<Texture> CreateTexture(std::span<const std::uint32_t> pixels, int width, int height) override;
  void Copy(const Texture& texture, const Rect& source, const Rect& dest, CopyMode mode,
            std::uint8_t opacity) override;
  void Fill(const Rect& area, Colour colour) override;
  void Darken(const Rect& area, Colour multiplier) override;

  int TextWidth(std::string_view text) override { return text_.TextWidth(text); }
  int LineHeight() const override { return text_.LineHeight(); }
  void DrawText(std::string_view text, int x, int y, Colour colour) override;
  void DrawShadowedText(std::string_view text, int x, int y, Colour colour) override;

 private:
  enum class Kind : std::uint8_t { kCopy, kFill, kDarken, kText, kShadowedText };
  struct Op {
    Kind kind = Kind::kCopy;
    CopyMode mode = CopyMode::kOpaque;
    std::uint8_t opacity = 255;
    Colour colour{};
    const Texture* texture = nullptr;
    Rect source{}, dest{};  // texts: dest.x and dest.y are the place
    std::uint32_t text_start = 0, text_size = 0;
    friend bool operator==(const Op&, const Op&) = default;
  };
  struct List {
    std::vector<Op> ops;
    std::string texts;
    bool operator==(const List&) const = default;
  };
  void PushText(Kind kind, std::string_view text, int x, int y, Colour colour);
  // Whether two operations, each with its list's texts, draw the same.
  static bool Same(const Op& a, const List& la, const Op& b, const List& lb);
  // Where an operation can touch (texts: their line, shadow and a margin).
  Rect Bounds(const Op& op, const List& list) const;

  RenderTarget& target_;
  TextRenderer& text_;
  List current_, drawn_;
  bool drawn_once_ = false;
  std::uint64_t textures_made_ = 0, textures_made_when_drawn_ = 0;
};

}  // namespace qv
