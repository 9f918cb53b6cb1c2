#pragma once
// The account and login values the connect, account and creation windows
// fill, and the account's character list.
#include <array>
#include <cstdint>
#include <string>

namespace qv {

constexpr int kAccountCharacterCount = 8;

// One entry of the account's character list; Name "0" marks an empty entry.
struct AccountCharacter {
  std::string Name;
  std::uint8_t Kept = 0;
  std::uint8_t ClassNumber = 0;
  std::uint8_t Level = 0;
  std::uint8_t RaceNumber = 0;
};

// Typed in the connect, new-account and recover panels. Pin and Password are
// secrets: never log or trace them.
struct AccountDataRecord {
  std::string Name;
  std::string Email;
  std::string Pin;
  std::string Password;
};

// Which account request SendLoginRequest writes.
enum class LoginRequest : std::int16_t {
  None = 0,
  AccountCreate = 10,
  AccountLogin = 20,
  AccountLoginChar = 30,
  AccountCreateChar = 40,
  AccountRemoveChar = 50,
  AccountRecover = 60,
  AccountAddTemporal = 70,
};

struct AccountState {
  LoginRequest LoginState = LoginRequest::None;
  AccountDataRecord AccountData;
  std::string CharacterName;
  std::int16_t SelectedCharacterSlot = 0;  // 0..8, 0 = none
  std::int16_t NewCharClass = 0, NewCharRace = 0, NewCharGender = 0;
  std::string AddCharPassword, AddCharEmail, AddCharPin;
  std::array<AccountCharacter, kAccountCharacterCount + 1> AccountCharacters{};
};

}  // namespace qv
