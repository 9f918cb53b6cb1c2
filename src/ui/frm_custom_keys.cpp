/*
 * Lets the player rebind the actions held by clsCustomKeys, with CustomKeysEditor wrapping those
 * keys and supplying each box's text, the defaults and the validity check. Clicking a box selects
 * it, and every key then passed to KeyPressed goes to that box through the editor. The beep
 * callback runs whenever the editor refuses a key. Guardar runs the save callback and unloads the
 * window only when the editor allows closing; otherwise an error message keeps it open.
 */
#include "ui/frm_custom_keys.h"

#include "ui/window_looks.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

constexpr Colour kCaptionText{236, 220, 170};
// Text colour of the selected key box; the other boxes use a default-constructed Colour.
constexpr Colour kChosen{255, 230, 150};
constexpr Colour kFixedKey{140, 140, 140};

// What each action does, in the order of the table.
constexpr std::array<std::string_view, clsCustomKeys::kCount> kActionNames = {
    "Caminar al norte", "Caminar al sur", "Caminar al oeste", "Caminar al este", "M\xFAsica",
    "Sonidos", "Efectos de sonido", "Tecla 8", "Nombres", "Agarrar",
    "Equipar", "Domar", "Robar", "Seguro", "Seguro 2",
    "Ocultarse", "Tirar", "Usar", "Atacar", "Hablar",
    "Hablar al clan", "Foto", "F5", "Meditar", "Party",
    "Macro de trabajo", "Salir", "Modo combate", "Duelo"};

}  // namespace

frmCustomKeys::frmCustomKeys(clsCustomKeys& keys, std::function<void()> beep, std::function<void()> save)
    : Form(std::string(kCustomKeysWindow), UiRect{150, 40, 500, 520}, {}, std::string(CustomKeysEditor::kCaption)),
      editor_(keys),
      beep_(std::move(beep)),
      save_(std::move(save)) {}

void frmCustomKeys::Form_Load() {
  EnableDragging();
  editor_.Refill();
  InitButton(imgDefaultKeys, "imgDefaultKeys", {60, 476, 170, 30}, "Teclas por defecto");
  InitButton(imgGuardar, "imgGuardar", {270, 476, 170, 30}, "Guardar");
}

void frmCustomKeys::DrawBody(FormCanvas& ui) {
  for (int i = 1; i <= clsCustomKeys::kCount; ++i) {
    // Fifteen rows per column: action 16 starts the second column at x = 256, y = 40, and row 14
    // sits at y = 432, ending above the buttons at 476.
    const int column = (i - 1) / 15, row = (i - 1) % 15;
    const float x = 16.0f + 240.0f * static_cast<float>(column);
    const float y = 40.0f + 28.0f * static_cast<float>(row);
    ui.Label(Indexed("lblAccion", i), {x, y, 120, 22}, kActionNames[static_cast<std::size_t>(i - 1)], kCaptionText);
    ui.Panel({x + 122, y, 100, 22});
    const std::string& text = editor_.BoxText(i);
    // Long key names ("* (teclado num...") are written smaller to fit.
    const ShrinkToFit fit(text, 92);
    // This action's key is shown but not changed here.
    if (i == CustomKeysEditor::kHiddenBox) {
      // The fixed box is drawn grey, and the continue keeps it from ever being clicked into
      // selected_.
      ui.Label(Indexed("Text1", i), {x + 126, y, 94, 22}, text, kFixedKey);
      continue;
    }
    if (ui.ClickLabel(Indexed("Text1", i), {x + 126, y, 94, 22}, text, i == selected_ ? kChosen : Colour{}))
      selected_ = i;
  }
  if (ui.Button(imgDefaultKeys)) editor_.RestoreDefaults();
  if (ui.Button(imgGuardar)) Guardar();
}

bool frmCustomKeys::KeyPressed(int vk) {
  // With no box selected the key is reported as unhandled; otherwise it is taken even when the
  // editor refuses it.
  if (selected_ == 0) return false;
  // The beep callback may be empty, so it is tested before the call.
  if (editor_.KeyInBox(selected_, vk) == CustomKeysEditor::KeyResult::Refused && beep_) beep_();
  return true;
}

void frmCustomKeys::Guardar() {
  // If the key set is not valid, an error is shown and the window stays open with the edits in
  // place.
  if (!editor_.CanClose()) {
    Windows().MsgBox(CustomKeysEditor::kInvalidKeysText, CustomKeysEditor::kInvalidKeysTitle, {},
                     MessageIcon::Error);
    return;
  }
  // The save callback may be empty; the window closes either way.
  if (save_) save_();
  Windows().Unload(kCustomKeysWindow);
}

}  // namespace qv::ui
