#pragma once
// Where frmOpciones lies and where its controls sit, in window pixels: the
// window places its controls by these numbers and the demo data draws its
// background by the same ones. Plain integers only.
#include "ui/trade_layout.h"

namespace qv::ui::options_layout {

using Box = trade_layout::Box;

struct OptionsLayout {
  Box window{200, 130, 400, 330};
  // The three page buttons down the left.
  Box sound_page{16, 48, 100, 30};    // Image3
  Box general_page{16, 86, 100, 30};  // Image4
  Box other_page{16, 124, 100, 30};   // Image2
  // The page's controls sit in this panel.
  Box page{128, 40, 258, 236};
  Box row{138, 50, 240, 22};  // the first row of a page; the others follow
  int row_step = 28;
  Box music_label{138, 142, 240, 18};
  Box music_slider{138, 162, 236, 20};
  Box effects_label{138, 196, 240, 18};
  Box effects_slider{138, 216, 236, 20};
  Box language_label{138, 190, 60, 22};
  Box language_list{200, 190, 176, 22};
  Box average{138, 230, 238, 28};  // "Calcular Promedio"
  Box close{150, 288, 100, 30};    // imgSalir

  constexpr Box Row(int i) const { return row.Down(row_step * i); }
};

inline constexpr OptionsLayout kOptions{};

}  // namespace qv::ui::options_layout
