#pragma once
// The key-binding window: one box per game action showing its key; the
// player picks a box and presses the key it should have.
#include <array>
#include <functional>
#include <string_view>

#include "ui/form.h"
#include "ui/key_bindings.h"

namespace qv::ui {

inline constexpr std::string_view kCustomKeysWindow = "frmCustomKeys";

class frmCustomKeys final : public Form {
 public:
  frmCustomKeys(clsCustomKeys& keys, std::function<void()> beep);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  // A key pressed (down or up) while a box is chosen goes to that box; false
  // when no box is chosen and the key is not the window's.
  bool KeyPressed(int vk);
  int SelectedBox() const { return selected_; }

 private:
  void Guardar();

  CustomKeysEditor editor_;
  std::function<void()> beep_;
  int selected_ = 0;  // 1..29, 0 when none
  clsGraphicalButton imgDefaultKeys, imgGuardar;
};

}  // namespace qv::ui
