#pragma once
// The windows a player meets before the game: connect, new account, account
// (character list), character creation, the head window, the password and
// PIN windows and the tip window. They fill the login request state of
// UserState and ask the game connection for the account requests; the
// server's answers reach them through the WindowEvents the handlers call.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/connection.h"
#include "net/game_context.h"
#include "ui/window_manager.h"

namespace qv {
class ClientFolder;
class SecretStore;
}

namespace qv::ui {

// Window names.
inline constexpr std::string_view kConnectWindow = "frmConnect";
inline constexpr std::string_view kNewAccountWindow = "FrmNuevaCuenta";
inline constexpr std::string_view kAccountWindow = "FrmCuenta";
inline constexpr std::string_view kCreationWindow = "frmCrearPersonaje";
inline constexpr std::string_view kHeadWindow = "FrmNewCara";
inline constexpr std::string_view kPasswordWindow = "frmNewPassword";
inline constexpr std::string_view kPinWindow = "frmNewpin";
inline constexpr std::string_view kTipWindow = "frmtip";

// The colour of field captions on these windows.
inline constexpr Colour kCaptionColour{236, 220, 170};

inline constexpr std::string_view kWebSiteLink = "https://quorvane.example.org/";
inline constexpr std::string_view kDonationLink = "https://quorvane.example.org/donar";

using ServerStatus = ServerStatusProbe::Status;

// What the login windows ask of the game connection.
class AccountLink {
 public:
  virtual ~AccountLink() = default;
  virtual bool IsConnected() const = 0;
  // Closes an open connection and releases the socket.
  virtual void Disconnect() = 0;
  // A fresh connection to the game server for an account request.
  virtual void OpenConnection() = 0;
  // Queues the request of UserState::LoginState and sends what it can.
  virtual void SendLoginRequest() = 0;
  virtual void StartStatusProbe() = 0;
  virtual ServerStatus PollStatus() = 0;
};

// The real connection and status probe, to the game server's address.
class ConnectionAccountLink final : public AccountLink {
 public:
  ConnectionAccountLink(Connection& connection, ServerStatusProbe& probe, std::string host, std::uint16_t port)
      : connection_(connection), probe_(probe), host_(std::move(host)), port_(port) {}
  bool IsConnected() const override { return connection_.IsConnected(); }
  void Disconnect() override { connection_.Disconnect(); }
  void OpenConnection() override { connection_.Open(host_, port_); }
  void SendLoginRequest() override { connection_.SendLoginRequest(); }
  void StartStatusProbe() override { probe_.Activate(host_, port_); }
  ServerStatus PollStatus() override { return probe_.Poll(); }

 private:
  Connection& connection_;
  ServerStatusProbe& probe_;
  std::string host_;
  std::uint16_t port_;
};

struct LoginServices {
  GameContext& ctx;  // user state, outgoing queue, sound
  AccountLink& link;
  const ClientFolder& folder;
  SecretStore& secrets;
  // Opens a web page (only plain http and https addresses are opened).
  std::function<bool(std::string_view)> open_link;
  // Ends the main loop (the client then closes in order).
  std::function<void()> end_main_loop;
  // Closes the client at once.
  std::function<void()> close_client;
  // The text of tip n (from 1) and the tip switch ("1" shows tips).
  std::function<std::string(int)> tip_text;
  std::function<void(std::string_view)> set_tip_switch;
  std::string version_label;
};

// Registers the windows with the manager. The server's answers reach them
// through the world picture: the handlers open them by id and raise Refill.
class LoginWindows final {
 public:
  LoginWindows(WindowManager& windows, LoginServices services);

  WindowManager& Windows() { return windows_; }
  void SetVersionLabel(std::string_view text) { services_.version_label = text; }
  void ShowConnectWindow() { windows_.Show(kConnectWindow); }
  void ShowPinWindow();

 private:
  WindowManager& windows_;
  LoginServices services_;
};

// ---- The windows ----------------------------------------------------------

class frmConnect final : public Form {
 public:
  explicit frmConnect(LoginServices& s);
  void Form_Load() override;
  void Form_Activate() override;
  void DrawBody(FormCanvas& ui) override;

  TextBox txtNombre, txtPasswd;
  bool checkrecu = false;
  bool recover_panel_shown = false;  // PicRecuperar
  TextBox txtName, txtMail, txtPin;  // in the recover panel
  std::string OnOff;
  Colour OnOffColour;

 private:
  void Conectar();
  void Recover();

  LoginServices& s_;
  clsGraphicalButton imgConectar, Recuperar, recoverSendButton, recoverBackButton, createAccountButton, webSiteButton, donationsButton, imgClose, imgSalir;
};

class FrmNuevaCuenta final : public Form {
 public:
  explicit FrmNuevaCuenta(LoginServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  TextBox txtName, txtEmail, txtPin;
  std::array<TextBox, 2> txtPasswd;

 private:
  void Crear();
  LoginServices& s_;
  clsGraphicalButton imgCrear, imgVolver;
};

class FrmCuenta final : public Form {
 public:
  explicit FrmCuenta(LoginServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;
  // The rows of the account's character list in the world picture.
  void Refill() override;
  void SetCharacters(const std::vector<std::string>& rows);

  ListBox lstPjs;
  std::string lblClase, lblRaza, lblNivel;
  bool add_panel_shown = false;  // PicTemporal
  TextBox txtName, txtPassword, txtEmail, txtPin;  // in the add panel

 private:
  void SelectRow(int row);
  void EnterGame();
  void RemoveCharacter();
  void AddCharacter();
  // The selected row's name; with none selected, asks to choose one first.
  std::string SelectedName();
  LoginServices& s_;
  clsGraphicalButton imgConnect, imgRemove, createCharacterButton, optionsButton, addCharacterButton, confirmAddButton, imgSalir;
};

class frmCrearPersonaje final : public Form {
 public:
  explicit frmCrearPersonaje(LoginServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;
  void PointerOver(float x, float y, bool over_control) override;
  // The world picture's attributes, as the dice roll left them.
  void Refill() override { SetRolledAttributes(s_.ctx.user->Attributes); }

  // The rolled values arrived: shown in lblAtributos, then UpdateStats.
  void SetRolledAttributes(const std::array<std::uint8_t, kAttributeCount + 1>& values);
  void UpdateStats();
  // The text of the first choice missing, or empty when all are made.
  std::string CheckData() const;

  TextBox txtNombre;
  ComboBox lstRaza, lstGenero, lstProfesion;
  // Indexes 1..5 as the attributes; 0 unused.
  std::array<std::string, kAttributeCount + 1> lblAtributos, lblModRaza, lblAtributoFinal;
  std::string DESCRIPCIONCLASE, Picture1, lblHelp;
  // RaceModifiers[race][attribute], both from 1.
  std::array<std::array<float, kAttributeCount + 1>, 6> RaceModifiers{};

 private:
  void ClassChosen();
  void Crear();
  LoginServices& s_;
  clsGraphicalButton imgDados, imgCrear, imgVolver;
};

class FrmNewCara final : public Form {
 public:
  explicit FrmNewCara(LoginServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;
  void SetUp(int gender, int race);
  // The gender and race the server asked a head for.
  void Refill() override { SetUp(s_.ctx.user->NewCharGender, s_.ctx.user->NewCharRace); }
  // The head at the current position, or 0 when the list is empty.
  int CurrentHead() const;

  std::string PicHead;

 private:
  void Move(int step);
  LoginServices& s_;
  int race_ = 0, gender_ = 0;
  int position_ = 1;
  clsGraphicalButton DirPJ0, DirPJ1, acceptButton, ImgCerrar;
};

// frmNewPassword and frmNewpin: the same window with another text and message.
class frmNewPassword final : public Form {
 public:
  using Writer = void (*)(clsByteQueue&, std::string_view, std::string_view);
  frmNewPassword(LoginServices& s, std::string_view name, std::string_view mismatch_text, Writer writer);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  TextBox Text1, Text2, Text3;

 private:
  LoginServices& s_;
  std::string mismatch_text_;
  Writer writer_;
  clsGraphicalButton imgAceptar, imgCancelar, closeButton;
};

class frmtip final : public Form {
 public:
  explicit frmtip(LoginServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;
  // The tip the world picture drew.
  void Refill() override;

  std::string tip;
  bool show_next_time = true;

 private:
  LoginServices& s_;
  clsGraphicalButton Aceptar;
};

}  // namespace qv::ui
