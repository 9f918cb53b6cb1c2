// The connect window and the new-account window.
#include "platform/remembered_account.h"
#include "ui/game_lists.h"
#include "ui/login_windows.h"

namespace qv::ui {
namespace {

// Colours for the server-status label: green once the probe reports Online, red once it reports
// Offline.
constexpr Colour kOnline{0, 255, 0};
constexpr Colour kOffline{255, 0, 0};

}  // namespace

frmConnect::frmConnect(LoginServices& s) : Form(std::string(kConnectWindow), UiRect{0, 0, 800, 600}, {}, "Quorvane KV"), s_(s) {
  // Both secret boxes draw masked, but their text still holds what was typed, and Conectar and
  // Recover read it from there.
  txtPasswd.masked = true;
  txtPin.masked = true;
}

void frmConnect::Form_Load() {
  InitButton(imgConectar, "imgConectar", {330, 365, 140, 32}, "Conectar");
  InitButton(Recuperar, "Recuperar", {300, 410, 200, 26}, "Recuperar cuenta");
  InitButton(createAccountButton, "Image4", {300, 444, 200, 26}, "Crear cuenta");
  InitButton(webSiteButton, "Image2", {20, 536, 120, 26}, "Sitio web");
  InitButton(donationsButton, "Image3", {150, 536, 120, 26}, "Donaciones");
  InitButton(imgSalir, "imgSalir", {660, 536, 120, 26}, "Salir");
  InitButton(imgClose, "imgClose", {768, 8, 24, 24}, "X");
  InitButton(recoverSendButton, "Image5", {270, 440, 120, 28}, "Recuperar");
  InitButton(recoverBackButton, "Image1", {410, 440, 120, 28}, "Volver");
}

void frmConnect::Form_Activate() {
  // Each activation starts a new status probe, which DrawBody then polls on every frame.
  s_.link.StartStatusProbe();
  // The checkbox's current state goes in, and the loaded account's Remembered() replaces it, so
  // the box shows whether an account is stored. Name and password are filled in only when one was
  // remembered; otherwise the boxes keep whatever they held.
  const RememberedAccount remembered = LoadRememberedAccount(s_.folder, s_.secrets, checkrecu ? 1 : 0);
  checkrecu = remembered.Remembered();
  if (checkrecu) {
    txtNombre.text = remembered.name;
    txtPasswd.text = remembered.password;
  }
}

void frmConnect::DrawBody(FormCanvas& ui) {
  // Unknown and Checking change nothing, so while a probe runs the label keeps its last result, or
  // its starting text and colour before any result.
  switch (s_.link.PollStatus()) {
    case ServerStatus::Online:
      OnOff = "Online";
      OnOffColour = kOnline;
      break;
    case ServerStatus::Offline:
      OnOff = "Offline";
      OnOffColour = kOffline;
      break;
    case ServerStatus::Unknown:
    case ServerStatus::Checking:
      break;
  }
  ui.Label("OnOff", {20, 572, 120, 20}, OnOff, OnOffColour);
  ui.Label("version", {600, 572, 190, 20}, s_.version_label, kCaptionColour, Align::Right);
  // Returning at once skips the rest of the frame, so no other control of this window is drawn or
  // handled after the client is asked to close.
  if (ui.Button(imgClose)) {
    s_.close_client();
    return;
  }
  if (ui.Button(imgSalir)) {
    // Salir asks first and ends the main loop only on a yes. The callback holds end_main_loop
    // rather than this form, so it needs nothing from the window when the answer comes.
    Windows().AskYesNo("\xBF" "Desea cerrar Quorvane KV?", "Quorvane KV", [end = s_.end_main_loop](bool yes) {
      if (yes) end();
    });
  }
  // Escape ends the main loop straight away, without the question that Salir asks.
  if (ui.EscapePressed()) {
    s_.end_main_loop();
    return;
  }
  // Without a browser to hand the address to, the player is given it.
  for (auto [pressed, link] : {std::pair{ui.Button(webSiteButton), kWebSiteLink}, std::pair{ui.Button(donationsButton), kDonationLink}}) {
    // Both ui.Button calls run while the list is built, so both buttons are drawn on every frame
    // before either press is acted on. The address is shown only when open_link reports failure.
    if (pressed && !s_.open_link(link))
      Windows().MsgBox("No se pudo abrir el navegador. La direcci\xF3n es: " + std::string(link));
  }

  // The recovery panel takes the place of the login fields, and the early return keeps the
  // controls beneath it from being drawn or clicked in the same frame.
  if (recover_panel_shown) {
    // Wider and taller than the login panel it lies over, so none of that
    // panel's edge shows around it.
    ui.Panel({250, 200, 300, 290});
    ui.Label("lblRecuperar", {250, 212, 300, 20}, "Recuperar cuenta", kCaptionColour, Align::Centre);
    ui.Label("lblName", {270, 246, 260, 16}, "Cuenta:", kCaptionColour);
    ui.TextBox("txtName", {270, 264, 260, 22}, txtName);
    ui.Label("lblMail", {270, 300, 260, 16}, "E-mail:", kCaptionColour);
    ui.TextBox("txtMail", {270, 318, 260, 22}, txtMail);
    ui.Label("lblPin", {270, 354, 260, 16}, "PIN:", kCaptionColour);
    ui.TextBox("txtPin", {270, 372, 260, 22}, txtPin);
    // The panel closes after a send, whatever the server later answers; Recover itself does not
    // wait for a reply.
    if (ui.Button(recoverSendButton)) {
      Recover();
      recover_panel_shown = false;
    }
    if (ui.Button(recoverBackButton)) recover_panel_shown = false;
    return;
  }

  ui.Label("lblNombre", {300, 230, 200, 18}, "Cuenta:", kCaptionColour);
  ui.TextBox("txtNombre", {300, 250, 200, 22}, txtNombre);
  ui.Label("lblPasswd", {300, 280, 200, 18}, "Contrase\xF1" "a:", kCaptionColour);
  // Only the enter flag of the TextBox result is kept, so Enter in the password box triggers the
  // same login as the button.
  const bool password_enter = ui.TextBox("txtPasswd", {300, 300, 200, 22}, txtPasswd).enter;
  ui.CheckBox("checkrecu", {300, 332, 24, 20}, "", checkrecu);
  // Clicking the caption flips the same flag that the checkbox edits, so the box and its label act
  // as one control.
  if (ui.ClickLabel("lblSaveData", {328, 332, 200, 20}, "Guardar datos de la cuenta", kCaptionColour))
    checkrecu = !checkrecu;
  if (ui.Button(imgConectar) || password_enter) Conectar();
  if (ui.Button(Recuperar)) recover_panel_shown = true;
  // The new-account window is shown before this one is unloaded; FrmNuevaCuenta comes back with
  // the same pair of calls.
  if (ui.Button(createAccountButton)) {
    Windows().Show(kNewAccountWindow);
    Windows().Unload(kConnectWindow);
  }
}

void frmConnect::Conectar() {
  // Enter in the password box asks as the button does, and as seldom.
  if (imgConectar.AwaitingAnswer()) return;
  UserState& user = *s_.ctx.user;
  // Any open connection is dropped first, so every login request starts on a connection opened
  // just for it.
  if (s_.link.IsConnected()) s_.link.Disconnect();
  user.AccountData.Name = txtNombre.text;
  user.AccountData.Password = txtPasswd.text;
  // LoginState is set before SendLoginRequest, which reads it to know which request to build from
  // the account fields just filled in.
  user.LoginState = LoginRequest::AccountLogin;
  s_.link.OpenConnection();
  s_.link.SendLoginRequest();
  // Marks the button as waiting from the current window revision. The AwaitingAnswer check at the
  // top then stops repeated clicks or Enters from sending again.
  imgConectar.AwaitAnswer(Windows().Revision());
  // The account is saved after the request is sent, with the checkbox value, whatever the server
  // answers.
  SaveRememberedAccount(s_.folder, s_.secrets, txtNombre.text, txtPasswd.text, checkrecu);
}

// Follows the same order as Conectar: drop any connection, fill the fields the request reads, set
// LoginState, open, send. It uses name, PIN and e-mail instead, and has no awaiting-answer guard.
void frmConnect::Recover() {
  UserState& user = *s_.ctx.user;
  if (s_.link.IsConnected()) s_.link.Disconnect();
  user.AccountData.Name = txtName.text;
  user.AccountData.Pin = txtPin.text;
  user.AccountData.Email = txtMail.text;
  user.LoginState = LoginRequest::AccountRecover;
  s_.link.OpenConnection();
  s_.link.SendLoginRequest();
}

FrmNuevaCuenta::FrmNuevaCuenta(LoginServices& s)
    : Form(std::string(kNewAccountWindow), UiRect{0, 0, 800, 600}, {}, "Crear cuenta"), s_(s) {
  // Both password boxes are masked. Only the first one's text goes into AccountData; the second is
  // only passed to ValidateNewAccount.
  txtPasswd[0].masked = txtPasswd[1].masked = true;
  txtPin.masked = true;
}

void FrmNuevaCuenta::Form_Load() {
  // Inside the form's panel (260 to 540 across).
  InitButton(imgCrear, "imgCrear", {410, 466, 110, 32}, "Crear");
  InitButton(imgVolver, "imgVolver", {280, 466, 110, 32}, "Volver");
}

void FrmNuevaCuenta::DrawBody(FormCanvas& ui) {
  struct Row {
    const char* label;
    const char* name;
    TextBox* box;
  };
  // Rows are laid out top-down, 56 apart, starting at y = 170, so the labels sit at 170, 226, 282,
  // 338 and 394. Each box sits 20 below its label, so the last box ends at 436, above the buttons
  // at 466.
  const Row rows[] = {
      {"Nombre de la cuenta:", "txtName", &txtName},
      {"Contrase\xF1" "a:", "txtPasswd(0)", &txtPasswd[0]},
      {"Repetir contrase\xF1" "a:", "txtPasswd(1)", &txtPasswd[1]},
      {"E-mail:", "txtEmail", &txtEmail},
      {"PIN:", "txtPin", &txtPin},
  };
  float y = 170;
  for (const Row& row : rows) {
    ui.Label(std::string("lbl_") + row.name, {280, y, 240, 18}, row.label, kCaptionColour);
    ui.TextBox(row.name, {280, y + 20, 240, 22}, *row.box);
    y += 56;
  }
  if (ui.Button(imgCrear)) Crear();
  if (ui.Button(imgVolver)) {
    Windows().Show(kConnectWindow);
    Windows().Unload(kNewAccountWindow);
  }
}

void FrmNuevaCuenta::Crear() {
  // A refused form still closes an open connection: the next request opens
  // a fresh one.
  if (s_.link.IsConnected()) s_.link.Disconnect();
  // The fields are written into AccountData before validation, so a refused form leaves its values
  // there.
  AccountDataRecord& account = s_.ctx.user->AccountData;
  account.Name = txtName.text;
  account.Email = txtEmail.text;
  account.Password = txtPasswd[0].text;
  account.Pin = txtPin.text;
  // ValidateNewAccount returns a message on refusal and nothing when the form passes; on refusal
  // the window stays open.
  if (const auto refusal = ValidateNewAccount(txtName.text, txtEmail.text, txtPasswd[0].text, txtPasswd[1].text,
                                              txtPin.text)) {
    Windows().MsgBox(*refusal);
    return;
  }
  // Only a valid form sets AccountCreate, opens a fresh connection and sends. The connect window
  // then returns without waiting for the answer.
  s_.ctx.user->LoginState = LoginRequest::AccountCreate;
  s_.link.OpenConnection();
  s_.link.SendLoginRequest();
  Windows().Show(kConnectWindow);
  Windows().Unload(kNewAccountWindow);
}

}  // namespace qv::ui
