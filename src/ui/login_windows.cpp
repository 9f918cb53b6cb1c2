/*
 * Registers a factory for each login window with the window manager under its name constant, and
 * opens the PIN window modally on request.
 */
#include "ui/login_windows.h"

#include "net/client_messages.h"

namespace qv::ui {

LoginWindows::LoginWindows(WindowManager& windows, LoginServices services)
    : windows_(windows), services_(std::move(services)) {
  // Each factory captures the address of this object's services_, not the argument, so windows
  // built later see changes such as SetVersionLabel; this LoginWindows must outlive any Show that
  // may build one.
  LoginServices* s = &services_;
  windows_.Register(std::string(kConnectWindow), [s] { return std::make_unique<frmConnect>(*s); });
  windows_.Register(std::string(kNewAccountWindow), [s] { return std::make_unique<FrmNuevaCuenta>(*s); });
  windows_.Register(std::string(kAccountWindow), [s] { return std::make_unique<FrmCuenta>(*s); });
  windows_.Register(std::string(kCreationWindow), [s] { return std::make_unique<frmCrearPersonaje>(*s); });
  windows_.Register(std::string(kHeadWindow), [s] { return std::make_unique<FrmNewCara>(*s); });
  // The password and PIN windows are one class; only the window name, the mismatch text and the
  // message writer passed here differ.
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

}  // namespace qv::ui
