/*
 * Registers the loading window's status text and progress bar with the window manager's control
 * registry each time the window draws, without painting anything, and flattens the window's status
 * lines into one text.
 */
#include "app/loading_form.h"

#include <algorithm>

#include "ui/window_manager.h"

namespace qv {
namespace {

ui::UiRect RectOf(const LoadingBox& b) {
  return ui::UiRect{static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
                    static_cast<float>(b.h)};
}

}  // namespace

LoadingForm::LoadingForm(const LoadingWindow& window)
    : Form(std::string(kLoadingWindowName), RectOf(kLoadingPanel)), window_(window) {}

void LoadingForm::DrawBody(ui::FormCanvas&) {
  // Only registered: the pixels are the platform's, and drawing the texts
  // again here would lay a second copy over them.
  ui::ControlRegistry& controls = Windows().Controls();
  ui::ControlInfo status{Name(), "Status", RectOf(kLoadingStatusBox), LoadingStatusText(window_), true};
  status.kind = ui::ControlKind::ReadOnlyText;
  controls.Add(std::move(status));
  // The width is clamped to 0..kLoadingBarMaxWidth and that one number sets both the registered
  // rect's width and its value text; a width of -5 registers as 0 with text "0".
  const int width = std::clamp(window_.bar_width(), 0, kLoadingBarMaxWidth);
  ui::UiRect bar = RectOf(kLoadingBar);
  bar.w = static_cast<float>(width);
  ui::ControlInfo barra{Name(), "barra", bar, std::to_string(width), true};
  barra.kind = ui::ControlKind::Bar;
  controls.Add(std::move(barra));
}

std::string LoadingStatusText(const LoadingWindow& window) {
  std::string text;
  for (const StatusLine& line : window.lines()) {
    // Lines are joined with CRLF and no trailing break, and each line's runs with nothing between
    // them; a window with no lines gives an empty text.
    if (!text.empty()) text += "\r\n";
    for (const StatusRun& run : line) text += run.text;
  }
  return text;
}

}  // namespace qv
