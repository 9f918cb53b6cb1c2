#pragma once
// The key-binding window: one box per game action showing its key; the
// player picks a box and presses the key it should have. "Guardar" keeps the
// table in "\init\BindKeys.bin" as it closes the window, so a crash or a
// killed client later does not take the player's keys with it.
#include <array>
#include <functional>
#include <string_view>

#include "ui/form.h"
#include "ui/key_bindings.h"

namespace qv::ui {

inline constexpr std::string_view kCustomKeysWindow = "frmCustomKeys";

class frmCustomKeys final : public Form {
 public:
  // `save` writes the table to its file.
  frmCustomKeys(clsCustomKeys& keys, std::function<void()> beep, std::function<void()> save);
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
  std::function<void()> save_;
  int selected_ = 0;  // 1..29, 0 when none
  clsGraphicalButton imgDefaultKeys, imgGuardar;
};

}  // namespace qv::ui
