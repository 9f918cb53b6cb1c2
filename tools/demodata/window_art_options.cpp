// frmOpciones's background: the page panel at the right, a plate under each
// of the three page buttons at the left and under "Salir".
#include "ui/options_layout.h"
#include "window_art.h"

namespace qv::demo {

WindowLayout OptionsWindowLayout() {
  const ui::options_layout::OptionsLayout& l = ui::options_layout::kOptions;
  return {"frmOpciones", l.window.w, l.window.h, 86, {l.page}, {l.sound_page, l.general_page, l.other_page, l.close},
          {}};
}

}  // namespace qv::demo
