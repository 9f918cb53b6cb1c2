// The head window, the password and PIN windows and the tip window.
#include "net/client_messages.h"
#include "ui/game_lists.h"
#include "ui/login_windows.h"

namespace qv::ui {
FrmNewCara::FrmNewCara(LoginServices& s)
    : Form(std::string(kHeadWindow), UiRect{300, 170, 200, 250}, {}, "Cambio de cara"), s_(s) {}

void FrmNewCara::Form_Load() {
  InitButton(DirPJ0, Indexed("DirPJ", 0), {16, 95, 28, 28}, "<");
  InitButton(DirPJ1, Indexed("DirPJ", 1), {156, 95, 28, 28}, ">");
  InitButton(acceptButton, "Image1", {16, 200, 80, 30}, "Aceptar");
  InitButton(ImgCerrar, "ImgCerrar", {104, 200, 80, 30}, "Cerrar");
  EnableDragging();
}

// position_ counts from 1 into HeadList. SetUp resets it to the first head, and PicHead is cleared
// when the race and gender pair has no heads.
void FrmNewCara::SetUp(int gender, int race) {
  gender_ = gender;
  race_ = race;
  position_ = 1;
  const int head = CurrentHead();
  // For example, head 3 gives the path \RECURSOS\HEAD\3.jpg.
  PicHead = head > 0 ? "\\RECURSOS\\HEAD\\" + std::to_string(head) + ".jpg" : std::string();
}

int FrmNewCara::CurrentHead() const {
  const std::span<const int> heads = HeadList(race_, gender_);
  // A position outside the list gives 0, which the callers here treat as no head.
  if (position_ < 1 || position_ > static_cast<int>(heads.size())) return 0;
  return heads[static_cast<std::size_t>(position_ - 1)];
}

void FrmNewCara::Move(int step) {
  const int count = static_cast<int>(HeadList(race_, gender_).size());
  const int next = position_ + step;
  // At either end of the list the arrow does nothing.
  if (next < 1 || next > count) return;
  position_ = next;
  // This line is reached only with a position inside the list, so CurrentHead is not 0 here.
  PicHead = "\\RECURSOS\\HEAD\\" + std::to_string(CurrentHead()) + ".jpg";
}

void FrmNewCara::DrawBody(FormCanvas& ui) {
  ui.PictureBox("PicHead", {52, 50, 96, 120}, PicHead);
  if (ui.Button(DirPJ0)) Move(-1);
  if (ui.Button(DirPJ1)) Move(+1);
  if (ui.Button(acceptButton)) {
    // The change is sent only for a race in 1..kRaceCount with a real head, but the window closes
    // in either case.
    if (race_ >= 1 && race_ <= kRaceCount && CurrentHead() > 0)
      msg::ChangeHead(*s_.ctx.outgoing, static_cast<std::int16_t>(CurrentHead()));
    Windows().Unload(Name());
  }
  if (ui.Button(ImgCerrar)) Windows().Unload(Name());
}

frmNewPassword::frmNewPassword(LoginServices& s, std::string_view name, std::string_view mismatch_text, Writer writer)
    : Form(std::string(name), UiRect{250, 170, 300, 260}, {}, "Cambiar Contrase\xF1" "a"),
      s_(s),
      mismatch_text_(mismatch_text),
      writer_(writer) {
  // All three boxes mask their text, the current password included.
  Text1.masked = Text2.masked = Text3.masked = true;
}

void frmNewPassword::Form_Load() {
  InitButton(imgAceptar, "imgAceptar", {20, 212, 120, 30}, "Aceptar");
  InitButton(imgCancelar, "imgCancelar", {160, 212, 120, 30}, "Cancelar");
  // The close box is built with no click sound, unlike the two buttons above it.
  InitButton(closeButton, "Image1", {268, 6, 24, 22}, "X", false, /*click_sound=*/false);
  EnableDragging();
}

void frmNewPassword::DrawBody(FormCanvas& ui) {
  ui.Label("lblText1", {20, 40, 260, 16}, "Actual:", kCaptionColour);
  ui.TextBox("Text1", {20, 58, 260, 22}, Text1);
  ui.Label("lblText2", {20, 90, 260, 16}, "Nueva:", kCaptionColour);
  ui.TextBox("Text2", {20, 108, 260, 22}, Text2);
  ui.Label("lblText3", {20, 140, 260, 16}, "Repetir:", kCaptionColour);
  ui.TextBox("Text3", {20, 158, 260, 22}, Text3);
  if (ui.Button(imgAceptar)) {
    // Only the new text and its repeat are compared. The current one is passed to writer_ as
    // typed.
    if (Text3.text != Text2.text) {
      Windows().MsgBox(mismatch_text_, Caption(), {}, MessageIcon::Error);
    } else {
      // writer_ builds the outgoing message, so one form class serves windows that differ by name,
      // mismatch text and writer.
      writer_(*s_.ctx.outgoing, Text1.text, Text2.text);
      Windows().Unload(Name());
    }
  }
  if (ui.Button(imgCancelar) || ui.Button(closeButton)) Windows().Unload(Name());
}

frmtip::frmtip(LoginServices& s) : Form(std::string(kTipWindow), UiRect{230, 200, 340, 200}, {}, "Consejo"), s_(s) {
  SetKeepsFocus(true);
}

void frmtip::Form_Load() { InitButton(Aceptar, "Aceptar", {220, 152, 100, 30}, "Aceptar"); }

void frmtip::Refill() {
  // Without a tip_text function, the previous tip stays. The text is chosen by the user's
  // TipNumber.
  if (s_.tip_text) tip = s_.tip_text(s_.ctx.user->TipNumber);
}

void frmtip::DrawBody(FormCanvas& ui) {
  ui.Label("tip", {20, 36, 300, 100}, tip, {}, Align::Left, /*wrap=*/true);
  ui.CheckBox("chkMostrar", {20, 156, 190, 22}, "Mostrar proxima vez", show_next_time);
  if (ui.Button(Aceptar)) {
    // The setting is handed over as the text "1" or "0".
    s_.set_tip_switch(show_next_time ? "1" : "0");
    Windows().Unload(Name());
  }
}

}  // namespace qv::ui
