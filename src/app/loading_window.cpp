/*
 * Carries out each change the start-up makes to the loading window, and bumps the revision after
 * every one so the display knows to repaint.
 */
#include "app/loading_window.h"

namespace qv {

void LoadingWindow::Load() {
  loaded_ = true;
  visible_ = false;
  bar_width_ = kInitialBarWidth;
  lines_.clear();
  ++revision_;
}

void LoadingWindow::Unload() {
  loaded_ = false;
  visible_ = false;
  lines_.clear();
  bar_width_ = kInitialBarWidth;
  ++revision_;
}

void LoadingWindow::AppendStatus(std::string_view text) {
  lines_.push_back({StatusRun{std::string(text), kStatusColour, true}});
  ++revision_;
}

void LoadingWindow::AppendDone() {
  // An empty box first gets one empty line, so that back() has a line to add to.
  if (lines_.empty()) lines_.emplace_back();
  lines_.back().push_back(StatusRun{std::string(kDoneText), kDoneColour, true});
  ++revision_;
}

void LoadingWindow::WidenBar(int pixels) {
  bar_width_ += pixels;
  ++revision_;
}

}  // namespace qv
