#pragma once
// Two small INI files of the client folder: the option switches of
// "\INIT\ConfigMQ.DAT" and the remembered account of "\RECURSOS\DATOS.MQ".
//
// The remembered password is kept in the desktop keyring (SecretStore), not in
// DATOS.MQ: its "PASSWD" key is always written empty. Without a keyring only
// the account name is remembered.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ClientFolder;
class SecretStore;

inline constexpr std::string_view kConfigMQFile = "\\INIT\\ConfigMQ.DAT";
inline constexpr std::string_view kRememberedAccountFile = "\\RECURSOS\\DATOS.MQ";

// Besides the two switches the options window writes at once, the file keeps
// what the player set there that no other file has room for: the alpha
// blending and the two volumes, written at shutdown.
struct ConfigMQ {
  bool walk_while_typing_off = false;  // "NOTWALK": no walking while a chat box holds text
  bool right_click_profiles = false;   // "CLICDERECHO": a right click on the view asks for the tile
  bool alpha_blending = true;          // "ALPHA": "0" off, anything else (or nothing) on
  std::optional<int> music_volume;     // "VOLMUSICA": 0..100; empty leaves the audio's own
  std::optional<int> sound_volume;     // "VOLEFECTOS": 0..100

  bool operator==(const ConfigMQ&) const = default;
};

// "NOTWALK" and "CLICDERECHO" are on only when their value is "1"; a missing
// file or key is off. A volume that is not a number 0..100 is left empty.
ConfigMQ ReadConfigMQ(const ClientFolder& folder);
// Each writes its key as "1" or "0" (the options window does it on change).
void WriteWalkWhileTypingOff(const ClientFolder& folder, bool on);
void WriteRightClickProfiles(const ClientFolder& folder, bool on);
// Every key; an empty volume is not written. Other keys of the file stay.
void WriteConfigMQ(const ClientFolder& folder, const ConfigMQ& config);

struct RememberedAccount {
  std::string name;
  std::string password;  // from the keyring; empty when it holds none
  std::uint8_t state = 0;  // 1: "Recordar Password" was ticked

  bool Remembered() const { return state == 1; }
};

// "STATE" that is not a number 0..255 keeps previous_state. The password is
// looked up only for a remembered account.
RememberedAccount LoadRememberedAccount(const ClientFolder& folder, SecretStore& secrets,
                                        std::uint8_t previous_state = 0);

// After a login request from the connect window. Remembered: the name, an
// empty "PASSWD", "STATE" "1", and the password into the keyring. Otherwise
// "0", empty, "0", and any password kept for the previously remembered name or
// this one is erased from the keyring.
void SaveRememberedAccount(const ClientFolder& folder, SecretStore& secrets, std::string_view name,
                           std::string_view password, bool remember);

}  // namespace qv
