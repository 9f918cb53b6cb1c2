#include "ui/login_windows.h"

#include "net/client_messages.h"

namespace qv::ui {

LoginWindows::LoginWindows(WindowManager& windows, LoginServices services, WindowEvents& others)
    : windows_(windows), services_(std::move(services)), others_(others) {
  LoginServices* s = &services_;
  windows_.Register(std::string(kConnectWindow), [s] { return std::make_unique<frmConnect>(*s); });
  windows_.Register(std::string(kNewAccountWindow), [s] { return std::make_unique<FrmNuevaCuenta>(*s); });
  windows_.Register(std::string(kAccountWindow), [s] { return std::make_unique<FrmCuenta>(*s); });
  windows_.Register(std::string(kCreationWindow), [s] { return std::make_unique<frmCrearPersonaje>(*s); });
  windows_.Register(std::string(kHeadWindow), [s] { return std::make_unique<FrmNewCara>(*s); });
  windows_.Register(std::string(kPasswordWindow), [s] {
    return std::make_unique<frmNewPassword>(*s, kPasswordWindow, "Las contrase\xF1" "as no coinciden",
                                            &msg::ChangePassword);
  });
  windows_.Register(std::string(kPinWindow), [s] {
    return std::make_unique<frmNewPassword>(*s, kPinWindow, "Las claves no coinciden", &msg::ChangePin);
  });
  windows_.Register(std::string(kTipWindow), [s] { return std::make_unique<frmtip>(*s); });
}

void LoginWindows::ShowPinWindow() { windows_.Show(kPinWindow, ShowMode::Modal); }

void LoginWindows::ShowNotice(std::string_view text, std::function<void()> on_closed) {
  windows_.MsgBox(text, {}, std::move(on_closed));
}

void LoginWindows::ShowConnectWindow() { windows_.Show(kConnectWindow); }

bool LoginWindows::ConnectWindowVisible() const { return windows_.IsVisible(kConnectWindow); }

bool LoginWindows::CreationWindowVisible() const { return windows_.IsVisible(kCreationWindow); }

void LoginWindows::UnloadLoginWindows() {
  windows_.Unload(kCreationWindow);
  windows_.Unload(kConnectWindow);
  windows_.Unload(kAccountWindow);
}

void LoginWindows::UnloadGameWindows(bool keep_creation) {
  if (keep_creation)
    windows_.UnloadAllExcept({kConnectWindow, kCreationWindow});
  else
    windows_.UnloadAllExcept({kConnectWindow});
  others_.UnloadGameWindows(keep_creation);
}

void LoginWindows::ShowAccountCharacters(const std::vector<std::string>& rows) {
  auto* account = dynamic_cast<FrmCuenta*>(windows_.Load(kAccountWindow));
  if (!account) return;
  account->SetCharacters(rows);
  if (!windows_.IsVisible(kAccountWindow)) windows_.Show(kAccountWindow);
}

void LoginWindows::ShowTip(int tip_number) {
  auto* tip = dynamic_cast<frmtip*>(windows_.Show(kTipWindow));
  if (tip && services_.tip_text) tip->tip = services_.tip_text(tip_number);
}

void LoginWindows::ShowHeadWindow(int gender, int race) {
  auto* head = dynamic_cast<FrmNewCara*>(windows_.Show(kHeadWindow));
  if (head) head->SetUp(gender, race);
}

void LoginWindows::ShowDiceRoll(const std::array<std::uint8_t, kAttributeCount + 1>& attributes) {
  if (auto* creation = windows_.Find<frmCrearPersonaje>(kCreationWindow)) creation->SetRolledAttributes(attributes);
}

void LoginWindows::OpenPasswordWindow() { windows_.Show(kPasswordWindow, ShowMode::Modal); }

}  // namespace qv::ui
