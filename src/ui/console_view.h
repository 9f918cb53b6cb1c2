#pragma once
// The chat console "RecTxt" as drawn: the console's lines in their colours,
// bold drawn heavier, long lines wrapped at spaces, always scrolled to the
// newest line when something was added. Web addresses in the text are
// underlined and open through the opener the window hands in, which refuses
// anything but plain http and https addresses.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "ui/ui_basics.h"

namespace qv {
class ConsoleModel;
}

namespace qv::ui {

class WindowManager;
class Form;

// Where a web address stands in a text: bytes [begin, end). An address starts
// with "http://" or "https://" (any case) at a word start and runs to the
// next blank.
struct LinkSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const LinkSpan&, const LinkSpan&) = default;
};
std::vector<LinkSpan> FindLinks(std::string_view text);

class ConsoleView {
 public:
  using LinkOpener = std::function<bool(std::string_view)>;

  ConsoleView(const ConsoleModel& model, LinkOpener open_link) : model_(model), open_link_(std::move(open_link)) {}

  // Draws the console at `rect` of the current window. It registers itself
  // under `name` with the whole text, and each address as name + ".link(n)"
  // counted from the top. Returns true when the console changed since the
  // last frame drawn.
  bool Draw(WindowManager& windows, const Form& form, std::string_view name, UiRect rect);

 private:
  const ConsoleModel& model_;
  LinkOpener open_link_;
  std::uint64_t drawn_revision_ = 0;
  bool first_frame_ = true;
  // A new line came: the box goes on to its end until it is there.
  bool scroll_to_end_ = false;
};

}  // namespace qv::ui
