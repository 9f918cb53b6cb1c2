#include "account_rules.h"

#include <algorithm>

namespace qv::devserver {
namespace {

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One "@" with something on each side, no blanks, and a domain whose dotted
// parts are none of them empty ("localhost" passes, as the demo's do).
bool PlausibleEmail(std::string_view email) {
  const auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == email.size() || email.find('@', at + 1) != email.npos)
    return false;
  if (std::any_of(email.begin(), email.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
    return false;
  const std::string_view domain = email.substr(at + 1);
  return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> CheckAccountSecrets(std::string_view password, std::string_view pin,
                                               std::string_view email) {
  if (password.size() < kMinPasswordLength)
    return "La contrase\xF1" "a debe tener al menos " + std::to_string(kMinPasswordLength) + " caracteres.";
  if (pin.size() < kMinPinLength || pin.size() > kMaxPinLength || !AllDigits(pin))
    return "El PIN debe tener de " + std::to_string(kMinPinLength) + " a " + std::to_string(kMaxPinLength) +
           " n\xFAmeros.";
  if (!PlausibleEmail(email)) return "Email inv\xE1lido.";
  return std::nullopt;
}

}  // namespace qv::devserver
