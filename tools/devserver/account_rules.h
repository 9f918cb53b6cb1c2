#pragma once
// What the server asks of a new account beyond the creation window's own
// checks (which it repeats with the window's texts): a password hard enough
// to matter, a PIN of digits and an e-mail address that can be one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv::devserver {

inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMinPinLength = 4, kMaxPinLength = 8;

// The refusal to show the player, or nothing when the three are acceptable.
std::optional<std::string> CheckAccountSecrets(std::string_view password, std::string_view pin,
                                               std::string_view email);

}  // namespace qv::devserver
