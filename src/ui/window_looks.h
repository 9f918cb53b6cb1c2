#pragma once
// Small looks several windows share beyond their controls' own: the page
// button of the open page drawn lit, and a game text that is wider than its
// place drawn smaller instead of cut or run into its neighbour.
#include <string_view>

#include "ui/graphical_button.h"

namespace qv::ui {

// Windows whose pages are picked with picture buttons (the smith's weapons
// and armours, the options' pages): the button of the open page is lit,
// with a bar under it. Call after the button itself was drawn.
void MarkChosenTab(const clsGraphicalButton& button);

// While it lives, the window's text is drawn just small enough for `text`
// (Windows-1252) to fit in `room` pixels; a text that fits is left alone.
class ShrinkToFit {
 public:
  ShrinkToFit(std::string_view text, float room);
  ~ShrinkToFit();
  ShrinkToFit(const ShrinkToFit&) = delete;
  ShrinkToFit& operator=(const ShrinkToFit&) = delete;

 private:
  bool shrunk_ = false;
};

}  // namespace qv::ui
