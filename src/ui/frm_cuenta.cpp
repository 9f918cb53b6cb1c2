// The account window: the account's characters, entering the game with one,
// deleting one, creating one, and adding an existing character.
#include "ui/game_lists.h"
#include "ui/login_windows.h"
#include "base/text_encoding.h"

namespace qv::ui {
namespace {

// The text Refill puts in an empty slot; SelectRow checks for it to leave the detail labels alone.
constexpr std::string_view kEmptyRow = "(Vacio)";
constexpr std::string_view kChooseFirst = "Selecciona el personaje al que deseas entrar.";

}  // namespace

FrmCuenta::FrmCuenta(LoginServices& s)
    : Form(std::string(kAccountWindow), UiRect{0, 0, 800, 600}, {}, "Lista de Personajes"), s_(s) {
  txtPassword.masked = true;
  txtPin.masked = true;
}

void FrmCuenta::Form_Load() {
  InitButton(imgConnect, "imgConnect", {360, 100, 170, 32}, "Entrar al juego");
  InitButton(imgRemove, "imgRemove", {360, 145, 170, 32}, "Borrar personaje");
  InitButton(createCharacterButton, "Image1", {360, 190, 170, 32}, "Crear personaje");
  InitButton(addCharacterButton, "MOMENT", {360, 235, 170, 32}, "Agregar personaje");
  InitButton(optionsButton, "Image2", {360, 280, 170, 32}, "Opciones");
  InitButton(imgSalir, "imgSalir", {360, 520, 170, 32}, "Salir");
  InitButton(confirmAddButton, "Command1", {560, 390, 210, 30}, "AGREGAR");
}

void FrmCuenta::Refill() {
  std::vector<std::string> rows;
  for (int i = 1; i <= kAccountCharacterCount; ++i) {
    const std::string& name = s_.ctx.user->AccountCharacters[static_cast<std::size_t>(i)].Name;
    // A slot whose name is "0" is empty and is listed as "(Vacio)"; row r of the list is slot r +
    // 1.
    rows.push_back(name == "0" ? "(Vacio)" : name);
  }
  SetCharacters(rows);
}

void FrmCuenta::SetCharacters(const std::vector<std::string>& rows) {
  lstPjs.Clear();
  for (const std::string& row : rows) lstPjs.AddItem(row);
  // The list lost its selection with its rows.
  s_.ctx.user->SelectedCharacterSlot = 0;
  // The detail labels are cleared too, so nothing describes a character until a row is chosen
  // again.
  lblClase.clear();
  lblRaza.clear();
  lblNivel.clear();
}

void FrmCuenta::DrawBody(FormCanvas& ui) {
  ui.Label("lblPersonajes", {60, 70, 260, 20}, "Personajes", kCaptionColour);
  // ListBox returns the clicked row, or a negative value when no row was clicked this frame.
  if (const int row = ui.ListBox("lstPjs", {60, 100, 260, 180}, lstPjs); row >= 0) SelectRow(row);
  ui.Label("lblClase", {60, 300, 260, 20}, lblClase, kCaptionColour);
  ui.Label("lblRaza", {60, 325, 260, 20}, lblRaza, kCaptionColour);
  ui.Label("lblNivel", {60, 350, 260, 20}, lblNivel, kCaptionColour);

  if (ui.Button(imgConnect)) EnterGame();
  if (ui.Button(imgRemove)) RemoveCharacter();
  if (ui.Button(createCharacterButton)) Windows().Show(kCreationWindow);
  // Options shows only a notice.
  if (ui.Button(optionsButton)) Windows().MsgBox("Botones deshabilitados momentaneamente");
  // Each press toggles the add panel; its fields keep their text while it is hidden.
  if (ui.Button(addCharacterButton)) add_panel_shown = !add_panel_shown;

  if (add_panel_shown) {
    ui.Panel({550, 90, 230, 340});
    ui.Label("lblAgregar", {550, 96, 230, 20}, "Agregar personaje", kCaptionColour, Align::Centre);
    ui.Label("lblName", {560, 122, 210, 16}, "Personaje:", kCaptionColour);
    ui.TextBox("txtName", {560, 140, 210, 22}, txtName);
    if (ui.ClickLabel("Label3", {560, 172, 210, 16}, "Contrase\xF1" "a:", kCaptionColour))
      Windows().Show(kCreationWindow);
    ui.TextBox("txtPassword", {560, 190, 210, 22}, txtPassword);
    ui.Label("lblEmail", {560, 222, 210, 16}, "E-mail:", kCaptionColour);
    ui.TextBox("txtEmail", {560, 240, 210, 22}, txtEmail);
    ui.Label("lblPin", {560, 272, 210, 16}, "PIN:", kCaptionColour);
    ui.TextBox("txtPin", {560, 290, 210, 22}, txtPin);
    if (ui.Button(confirmAddButton)) AddCharacter();
  }

  // Salir drops the connection before going back to the connect window.
  if (ui.Button(imgSalir)) {
    if (s_.link.IsConnected()) s_.link.Disconnect();
    Windows().Show(kConnectWindow);
    Windows().Unload(kAccountWindow);
  }
}

void FrmCuenta::SelectRow(int row) {
  UserState& user = *s_.ctx.user;
  // The slot is stored even for an empty row; only the detail labels depend on the row holding a
  // character.
  user.SelectedCharacterSlot = static_cast<std::int16_t>(row + 1);
  const AccountCharacter& entry = user.AccountCharacters[static_cast<std::size_t>(row + 1)];
  // For an empty row, or a character with class 0, the labels keep whatever they showed before.
  if (lstPjs.items[static_cast<std::size_t>(row)] == kEmptyRow || entry.ClassNumber == 0) return;
  lblClase = "Clase: " + std::string(ClassName(entry.ClassNumber));
  lblRaza = "Raza: " + std::string(RaceName(entry.RaceNumber));
  lblNivel = "Nivel: " + std::to_string(entry.Level);
}

std::string FrmCuenta::SelectedName() {
  const int slot = s_.ctx.user->SelectedCharacterSlot;
  // If the slot is 0 (nothing chosen, or the selection was reset by SetCharacters) or beyond the
  // list, it shows kChooseFirst and returns empty, and both callers stop on that.
  if (slot < 1 || slot > static_cast<int>(lstPjs.items.size())) {
    Windows().MsgBox(kChooseFirst);
    return {};
  }
  return lstPjs.items[static_cast<std::size_t>(slot - 1)];
}

void FrmCuenta::EnterGame() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  LoginServices* s = &s_;
  // The box starts with the current name. The callback holds the services pointer and its own copy
  // of the name, because it runs later, when the answer comes.
  Windows().InputBox("Ingrese como le gustar\xED" "a que su nick luzca ACTUALMENTE LUCE: '" + name + " '", "", name,
                     [s, name](std::optional<std::string> answer) {
                       // Only the capitals may change.
                       if (!answer || !Cp1252EqualsNoCase(*answer, name)) return;
                       // Reached only when the answer matches ignoring case. For "ana", the answer
                       // "ANA" is sent as typed, while "anna" or Cancel sends nothing and shows
                       // nothing.
                       s->ctx.user->CharacterName = *answer;
                       s->ctx.user->LoginState = LoginRequest::AccountLoginChar;
                       s->link.SendLoginRequest();
                     });
}

void FrmCuenta::RemoveCharacter() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  LoginServices* s = &s_;
  // LoginState is set inside the callback, so answering no leaves it untouched and sends nothing.
  Windows().AskYesNo("\xBF" "Est\xE1s seguro que deseas borrar el personaje " + name + "?", "", [s](bool yes) {
    if (!yes) return;
    s->ctx.user->LoginState = LoginRequest::AccountRemoveChar;
    s->link.SendLoginRequest();
  });
}

void FrmCuenta::AddCharacter() {
  UserState& user = *s_.ctx.user;
  user.CharacterName = txtName.text;
  user.AddCharPin = txtPin.text;
  user.AddCharEmail = txtEmail.text;
  user.AddCharPassword = txtPassword.text;
  // All four add-panel fields are copied before LoginState is set, and no connection is opened or
  // dropped first.
  user.LoginState = LoginRequest::AccountAddTemporal;
  s_.link.SendLoginRequest();
  // Marks the AGREGAR button as waiting from the current window revision, like the other request
  // buttons.
  confirmAddButton.AwaitAnswer(Windows().Revision());
}

}  // namespace qv::ui
