#pragma once
// frmCargando in the game's window registry. The platform paints the loading
// window itself, straight on the frame while the start-up works between its
// stages; this form puts the window and its two controls, the progress bar
// `barra` and the status box `Status`, where scripts, the UI tests and the
// dump find every other window's, each frame it is open.
#include <string>
#include <string_view>

#include "app/loading_window.h"
#include "ui/form.h"

namespace qv {

inline constexpr std::string_view kLoadingWindowName = "frmCargando";

class LoadingForm final : public ui::Form {
 public:
  explicit LoadingForm(const LoadingWindow& window);
  // The platform's painting shows through.
  bool PaintsOwnPlainLook() const override { return true; }
  void DrawBody(ui::FormCanvas& ui) override;

 private:
  const LoadingWindow& window_;
};

// The status box as text: its lines one under the other, each line's runs
// one after another.
std::string LoadingStatusText(const LoadingWindow& window);

}  // namespace qv
