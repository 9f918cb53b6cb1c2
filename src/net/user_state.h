#pragma once
// UserState: everything the client knows about the player's own character
// apart from the world picture, as the server reports it, plus the account
// and login values the connect and account windows fill. One record for the
// whole program; it starts all zero and false.
#include <array>
#include <cstdint>
#include <string>

namespace qv {

constexpr int kSkillCount = 22;
constexpr int kAttributeCount = 5;
constexpr int kAccountCharacterCount = 8;
constexpr int kEchoValueCount = 3;
constexpr int kBankSlotCount = 40;
constexpr int kMerchantSlotCount = 50;
constexpr int kSpellSlotCount = 35;
constexpr int kInventorySlotCount = 30;
// The status panel's state indications (0 = spare, 1 = safety, 2 = drag lock).
constexpr int kStatusIndicatorCount = 5;

// One slot of the bank or of a merchant.
struct ItemSlot {
  std::int16_t ObjectNumber = 0;  // 0 or less = empty
  std::string Name;
  std::int16_t GraphicIndex = 0;
  std::int16_t Amount = 0;
  std::int16_t ObjectType = 0;
  std::int16_t MaxHit = 0;
  std::int16_t MinHit = 0;
  std::int16_t MaxDefence = 0;
  std::int16_t MinDefence = 0;
  float Value = 0.0f;
  bool Equipped = false;         // bank only
  std::int16_t PriceMqP = 0;     // merchant only
  std::int16_t PriceDivevadu = 0;  // merchant only
};

struct KillFigureRecord {
  std::int32_t CitizensKilled = 0;
  std::int32_t CriminalsKilled = 0;
  std::int32_t UsersKilled = 0;
  std::int16_t CreaturesKilled = 0;
  std::string ClassName;
  std::int32_t JailTimeLeft = 0;
};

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

struct UserState {
  // Place.
  std::int16_t CharIndex = 0;
  std::int32_t PosX = 0;
  std::int32_t PosY = 0;
  std::int16_t MapNumber = 1;
  std::string MapName;
  bool UnderRoof = false;

  // Vital values.
  std::int16_t MaxHealth = 0, Health = 0;
  std::int16_t MaxMana = 0, Mana = 0;
  std::int16_t MaxStamina = 0, Stamina = 0;
  std::int32_t Gold = 0;
  std::int16_t Level = 0;
  std::int32_t ExpToNext = 0;
  std::int32_t Experience = 0;
  std::uint8_t HiddenMarker = 0;
  bool CombatStance = false;
  std::uint8_t Dead = 0;
  std::uint8_t MaxThirst = 0, Thirst = 0, MaxHunger = 0, Hunger = 0;
  std::uint8_t Strength = 0, Agility = 0;

  // Skills and statistics; index 0 unused so skill n is [n].
  std::int16_t FreeSkillPoints = 0;
  std::array<std::uint8_t, kSkillCount + 1> SkillValue{};
  std::array<std::uint8_t, kSkillCount + 1> SkillPercent{};
  std::int32_t ClassNumber = 0;
  std::array<std::int32_t, 7> ReputationFigures{};
  KillFigureRecord KillFigures;
  // Attribute values 1..5 (strength, agility, intelligence, charisma,
  // constitution); index 0 unused.
  std::array<std::uint8_t, kAttributeCount + 1> Attributes{};

  // Equipment and slot tables; index 0 unused.
  std::uint8_t WeaponSlot = 0, ArmourSlot = 0, ShieldSlot = 0, HelmetSlot = 0;
  std::array<std::int16_t, kSpellSlotCount + 1> SpellNumber{};
  std::array<ItemSlot, kBankSlotCount + 1> BankSlots{};
  std::array<ItemSlot, kMerchantSlotCount + 1> MerchantSlots{};

  // Switches.
  bool Sailing = false;
  bool Mounted = false;
  std::uint8_t MountSpeed = 0;
  bool Paralysed = false;
  bool Resting = false;
  bool Meditating = false;
  bool Blind = false;
  bool Dizzy = false;
  bool MovementPaused = false;
  bool MovementLocked = false;
  bool Trading = false;          // a merchant, bank or player-trade window is open
  bool Exchanging = false;       // the exchange window is open
  bool TravellingHome = false;
  std::int16_t TargetSkill = 0;
  bool SkillsReady = false, AttributesReady = false, StatsReady = false;
  std::int16_t ServerUserNumber = 0;
  std::int16_t DescribedNpc = 0;
  // What the status panel shows for each state indication (ControlSM).
  std::array<bool, kStatusIndicatorCount> StatusIndicators{};

  // Tick count in milliseconds when the last ping left; 0 = none outstanding.
  std::int64_t PingSentAt = 0;

  // Session.
  bool InGame = false;          // from LoggedIn on; the renderer draws the world
  bool ShowNames = false;       // names under characters
  bool ShowFps = false;
  bool FirstLoginSinceStart = true;
  std::array<std::int32_t, kEchoValueCount> EchoValues{};
  std::int32_t ExchangePointsValue = 0;

  // Account and login.
  LoginRequest LoginState = LoginRequest::None;
  AccountDataRecord AccountData;
  std::string CharacterName;
  std::int16_t SelectedCharacterSlot = 0;  // 0..8, 0 = none
  std::int16_t NewCharClass = 0, NewCharRace = 0, NewCharGender = 0;
  std::string AddCharPassword, AddCharEmail, AddCharPin;
  std::array<AccountCharacter, kAccountCharacterCount + 1> AccountCharacters{};
};

}  // namespace qv
