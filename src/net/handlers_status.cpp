// Server messages about the player's own character: switches, vital values,
// experience, attributes and skills, the inventory, bank, merchant and spell
// slots, target requests and the game master's follow panel. Each handler reads
// its whole message first and changes nothing until then, so a message that
// is cut short is acted on once, when its last byte has arrived.
#include "net/handlers_status.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "base/support_log.h"
#include "world/char_list.h"
#include "net/console_styles.h"
#include "net/dispatch.h"
#include "net/notices.h"

namespace qv {

// ---- Shared pieces ----------------------------------------------------------

std::string RoundedRatioText(std::int64_t numerator, std::int64_t denominator, int decimals) {
  if (denominator <= 0) throw std::invalid_argument("ratio with a denominator of 0 or less");
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const bool negative = numerator < 0;
  // Magnitudes stay far below the 64-bit range: the callers pass 32-bit values
  // scaled by at most 10^5.
  const std::int64_t scaled = (negative ? -numerator : numerator) * scale;
  std::int64_t q = scaled / denominator;
  const std::int64_t r = scaled % denominator;
  if (2 * r > denominator || (2 * r == denominator && (q & 1) != 0)) ++q;

  std::string text = (negative && q != 0) ? "-" : "";
  text += std::to_string(q / scale);
  if (decimals > 0) {
    std::string fraction = std::to_string(q % scale);
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
  }
  return text;
}

void StoreClanTag(UserState& user, std::string_view name) {
  const std::size_t tag = name.find('<');
  user.ClanTag = tag == std::string_view::npos ? std::string_view{} : name.substr(tag);
}

int HandlerErrorNumber(const std::exception& error) {
  return dynamic_cast<const std::out_of_range*>(&error) != nullptr ? 9 : 5;
}

void ControlSM(GameContext& ctx, int index, bool shown) {
  if (index < 0 || index >= kStatusIndicatorCount) return;
  ctx.user->StatusIndicators[static_cast<std::size_t>(index)] = shown;
  ctx.user->StatusIndicatorsSet[static_cast<std::size_t>(index)] = true;
  constexpr TextStyle kGreenBold{0, 255, 0, true, false};
  constexpr TextStyle kRedBold{255, 0, 0, true, false};
  if (index == 1) {
    ctx.console->ConsoleAppend(shown ? "SEGURO ACTIVADO" : "SEGURO DESACTIVADO", shown ? kGreenBold : kRedBold);
  } else if (index == 2) {
    ctx.console->ConsoleAppend(shown ? "DRAG DESACTIVADO" : "DRAG ACTIVADO", shown ? kRedBold : kGreenBold);
  }
}

void ApplyTargetRequest(GameContext& ctx, int skill) {
  ctx.user->TargetSkill = static_cast<std::int16_t>(skill);
  ctx.windows->ShowTargetPointer();
  const std::string_view prompt = TargetRequestText(skill);
  if (!prompt.empty()) ctx.console->ConsoleAppend(prompt, kTargetPromptStyle);
}

namespace {

// ---- Helpers ----------------------------------------------------------------

// Dead follows health; dying ends the work macro.
void UpdateDead(GameContext& ctx) {
  if (ctx.user->Health == 0) {
    ctx.user->Dead = 1;
    ctx.windows->StopWorkMacro();
  } else {
    ctx.user->Dead = 0;
  }
}

void CheckSlot(int slot, int count, const char* table) {
  if (slot < 1 || slot > count) {
    throw ProtocolError(std::string(table) + " slot " + std::to_string(slot) + " out of range");
  }
}

std::string ObjectName(const GameContext& ctx, int object) {
  if (ctx.objects != nullptr && object >= 1 && static_cast<std::size_t>(object) <= ctx.objects->size()) {
    return (*ctx.objects)[static_cast<std::size_t>(object) - 1].name;
  }
  throw ProtocolError("object " + std::to_string(object) + " is not in the object table");
}

void LogUpdateUserStatsError(const std::exception& e, int step) {
  LogError("Error en UpdateUserStats. N\xFAmero " + std::to_string(HandlerErrorNumber(e)) +
           " Descripci\xF3n: " + e.what() + " LINEA: " + std::to_string(step));
}

// ---- Switches ---------------------------------------------------------------

// MountSwitch: Byte mount speed (tenths).
void HandleMountSwitch(GameContext& ctx) {
  ctx.incoming->ReadByte();
  const std::uint8_t speed = ctx.incoming->ReadByte();
  ctx.user->MountSpeed = speed;
  ctx.user->Mounted = !ctx.user->Mounted;
}

// The switches without fields flip their flag (SailingSwitch, RestingSwitch...).
template <auto Flag>
void HandleToggle(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->*Flag = !(ctx.user->*Flag);
}

// BlindStart/BlindEnd and DizzyStart/DizzyEnd: no fields.
template <auto Flag, bool Value>
void HandleSet(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->*Flag = Value;
}

// NoOperation: no fields.
void HandleNoOperation(GameContext& ctx) { ctx.incoming->ReadByte(); }

// DiscardedFlag: Boolean, unused.
void HandleDiscardedFlag(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.incoming->ReadBoolean();
}

// StoreUserNumber: Integer number.
void HandleStoreUserNumber(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->ServerUserNumber = ctx.incoming->ReadInteger();
}

// ---- Vital values -----------------------------------------------------------

// SetStamina: Integer stamina.
void HandleSetStamina(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->Stamina = ctx.incoming->ReadInteger();
}

// SetMana: Integer mana.
void HandleSetMana(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->Mana = ctx.incoming->ReadInteger();
}

// SetHealth: Integer health.
void HandleSetHealth(GameContext& ctx) {
  ctx.incoming->ReadByte();
  UserState& u = *ctx.user;
  u.Health = ctx.incoming->ReadInteger();
  u.HealthReported = ReportedWith::Alone;
  UpdateDead(ctx);
}

// SetGold: Long gold. The label turns red whatever the amount.
void HandleSetGold(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->Gold = ctx.incoming->ReadLong();
  ctx.user->GoldReported = ReportedWith::Alone;
}

// UpdateExp: Long experience.
void HandleUpdateExp(GameContext& ctx) {
  ctx.incoming->ReadByte();
  const std::int32_t experience = ctx.incoming->ReadLong();
  ctx.user->Experience = experience;
  ctx.user->ExperienceReported = ReportedWith::Alone;
}

// UpdateUserStats: Integer max health, Integer health, Integer max mana,
// Integer mana, Integer max stamina, Integer stamina, Long gold, Byte level,
// Long experience to next level, Long experience, Byte hidden marker, Boolean
// combat stance, Integer char index.
void HandleUpdateUserStats(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::int16_t max_health = in.ReadInteger();
  const std::int16_t health = in.ReadInteger();
  const std::int16_t max_mana = in.ReadInteger();
  const std::int16_t mana = in.ReadInteger();
  const std::int16_t max_stamina = in.ReadInteger();
  const std::int16_t stamina = in.ReadInteger();
  const std::int32_t gold = in.ReadLong();
  const std::uint8_t level = in.ReadByte();
  const std::int32_t exp_to_next = in.ReadLong();
  const std::int32_t experience = in.ReadLong();
  const std::uint8_t hidden_marker = in.ReadByte();
  const bool combat_stance = in.ReadBoolean();
  const std::int16_t char_index = in.ReadInteger();

  UserState& u = *ctx.user;
  u.MaxHealth = max_health;
  u.Health = health;
  u.MaxMana = max_mana;
  u.Mana = mana;
  u.MaxStamina = max_stamina;
  u.Stamina = stamina;
  u.Gold = gold;
  u.Level = level;
  u.ExpToNext = exp_to_next;
  u.Experience = experience;
  u.HiddenMarker = hidden_marker;
  u.CombatStance = combat_stance;
  u.HealthReported = u.GoldReported = u.ExperienceReported = ReportedWith::WholeSet;

  // The clan tag comes from the character list, which may not hold the index
  // yet (line 1 of the old error report); the values above still stand.
  try {
    if (char_index == u.CharIndex) StoreClanTag(u, ctx.chars->At(char_index).Name);
  } catch (const std::exception& e) {
    LogUpdateUserStatsError(e, 1);
  }
  UpdateDead(ctx);
}

// HungerThirst: Byte max thirst, Byte thirst, Byte max hunger, Byte hunger.
void HandleHungerThirst(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::uint8_t max_thirst = in.ReadByte();
  const std::uint8_t thirst = in.ReadByte();
  const std::uint8_t max_hunger = in.ReadByte();
  const std::uint8_t hunger = in.ReadByte();
  UserState& u = *ctx.user;
  u.MaxThirst = max_thirst;
  u.Thirst = thirst;
  u.MaxHunger = max_hunger;
  u.Hunger = hunger;
}

// StrengthAgility: Byte strength, Byte agility.
void HandleStrengthAgility(GameContext& ctx) {
  ctx.incoming->ReadByte();
  const std::uint8_t strength = ctx.incoming->ReadByte();
  const std::uint8_t agility = ctx.incoming->ReadByte();
  ctx.user->Strength = strength;
  ctx.user->Agility = agility;
}

// StrengthOnly: Byte strength.
void HandleStrengthOnly(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->Strength = ctx.incoming->ReadByte();
}

// AgilityOnly: Byte agility.
void HandleAgilityOnly(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->Agility = ctx.incoming->ReadByte();
}

// ---- Skills and statistics --------------------------------------------------

// The classes as the server numbers them.
constexpr std::array<std::string_view, 12> kClassNames = {
    "", "Mago", "Clerigo", "Guerrero", "Asesino", "Ladron", "Bardo",
    "Druida", "Paladin", "Cazador", "Trabajador", "Pirata",
};

// SkillValues: Byte class number, then 22 times Byte skill value, Byte percent.
void HandleSkillValues(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::uint8_t class_number = in.ReadByte();
  std::array<std::uint8_t, kSkillCount + 1> values{};
  std::array<std::uint8_t, kSkillCount + 1> percents{};
  for (int s = 1; s <= kSkillCount; ++s) {
    values[static_cast<std::size_t>(s)] = in.ReadByte();
    percents[static_cast<std::size_t>(s)] = in.ReadByte();
  }
  UserState& u = *ctx.user;
  u.ClassNumber = class_number;
  u.SkillValue = values;
  u.SkillPercent = percents;
  u.SkillsReady = true;
}

// ReputationPoints: seven Longs (assassin, bandit, burgher, thief, noble,
// plebeian, average).
void HandleReputationPoints(GameContext& ctx) {
  ctx.incoming->ReadByte();
  std::array<std::int32_t, 7> figures{};
  for (std::int32_t& figure : figures) figure = ctx.incoming->ReadLong();
  ctx.user->ReputationFigures = figures;
  ctx.user->StatsReady = true;
}

// KillCounts: Long citizens killed, Long criminals killed, Long users killed,
// Integer creatures killed, Byte class number, Long jail time left.
void HandleKillCounts(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  KillFigureRecord figures;
  figures.CitizensKilled = in.ReadLong();
  figures.CriminalsKilled = in.ReadLong();
  figures.UsersKilled = in.ReadLong();
  figures.CreaturesKilled = in.ReadInteger();
  const std::uint8_t class_number = in.ReadByte();
  figures.JailTimeLeft = in.ReadLong();
  if (class_number < 1 || class_number >= kClassNames.size()) {
    throw ProtocolError("class " + std::to_string(class_number) + " is not in the class list");
  }
  figures.ClassName = std::string(kClassNames[class_number]);
  ctx.user->KillFigures = std::move(figures);
}

// SkillPointsGained: Integer points; -1 takes every free point away.
void HandleSkillPointsGained(GameContext& ctx) {
  ctx.incoming->ReadByte();
  const std::int16_t points = ctx.incoming->ReadInteger();
  std::int16_t& free_points = ctx.user->FreeSkillPoints;
  if (points == -1) {
    free_points = 0;
  } else {
    const int sum = free_points + points;
    free_points = static_cast<std::int16_t>(std::clamp<int>(sum, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
  }
}

// ---- Target requests --------------------------------------------------------

// TargetRequest: Byte skill.
void HandleTargetRequest(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ApplyTargetRequest(ctx, ctx.incoming->ReadByte());
}

// ---- Inventory, bank, merchant and spells -----------------------------------

// Graphic index, Byte object type, Integer maximum hit, Integer minimum hit,
// Integer maximum defence, Integer minimum defence: the part of an item every
// slot message carries in the same order.
void ReadItemLooks(clsByteQueue& in, ItemSlot& item) {
  item.GraphicIndex = in.ReadInteger();
  item.ObjectType = in.ReadByte();
  item.MaxHit = in.ReadInteger();
  item.MinHit = in.ReadInteger();
  item.MaxDefence = in.ReadInteger();
  item.MinDefence = in.ReadInteger();
}

struct EquipmentKind {
  int object_type;
  std::uint8_t Equipment::*slot;
  std::int16_t Equipment::*figure;
  bool shows_hit;  // else the maximum defence
};
// In the order an unequipped slot is matched against them.
constexpr EquipmentKind kEquipmentKinds[] = {
    {2, &Equipment::WeaponSlot, &Equipment::WeaponHit, true},
    {3, &Equipment::ArmourSlot, &Equipment::ArmourDefence, false},
    {16, &Equipment::ShieldSlot, &Equipment::ShieldDefence, false},
    {17, &Equipment::HelmetSlot, &Equipment::HelmetDefence, false},
};

// InventorySlot: Byte slot, Integer object number, Integer amount, Boolean
// equipped; when the object number is above 0 also Integer graphic index, Byte
// object type, Integer maximum hit, Integer minimum hit, Integer maximum
// defence, Integer minimum defence, Single value.
void HandleInventorySlot(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int slot = in.ReadByte();
  ItemSlot item;
  item.ObjectNumber = in.ReadInteger();
  item.Amount = in.ReadInteger();
  item.Equipped = in.ReadBoolean();
  if (item.ObjectNumber > 0) {
    ReadItemLooks(in, item);
    item.Value = in.ReadSingle();
  }
  CheckSlot(slot, kInventorySlotCount, "inventory");
  if (item.ObjectNumber > 0) item.Name = ObjectName(ctx, item.ObjectNumber);

  // An equipped weapon, armour, shield or helmet is remembered with its
  // figure as it was put on; an item put into the slot of one that was
  // equipped takes that one off.
  Equipment& u = *ctx.user;
  if (item.Equipped) {
    for (const EquipmentKind& e : kEquipmentKinds) {
      if (item.ObjectType != e.object_type) continue;
      u.*e.figure = e.shows_hit ? item.MaxHit : item.MaxDefence;
      u.*e.slot = static_cast<std::uint8_t>(slot);
      break;
    }
  } else {
    for (const EquipmentKind& e : kEquipmentKinds) {
      if (u.*e.slot != slot) continue;
      u.*e.slot = 0;
      break;
    }
  }
  ctx.user->InventorySlots[static_cast<std::size_t>(slot)] = item;
}

// BankSlot: Byte slot, Integer object number, Integer amount; when the object
// number is above 0 also Integer graphic index, Byte object type, Integer
// maximum hit, Integer minimum hit, Integer maximum defence, Integer minimum
// defence, Long value.
void HandleBankSlot(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int slot = in.ReadByte();
  ItemSlot item;
  item.ObjectNumber = in.ReadInteger();
  item.Amount = in.ReadInteger();
  if (item.ObjectNumber > 0) {
    ReadItemLooks(in, item);
    item.Value = static_cast<float>(in.ReadLong());
  }
  CheckSlot(slot, kBankSlotCount, "bank");
  if (item.ObjectNumber > 0) item.Name = ObjectName(ctx, item.ObjectNumber);

  ItemSlot& record = ctx.user->BankSlots[static_cast<std::size_t>(slot)];
  item.Equipped = record.Equipped;  // the message does not carry it
  record = item;
}

// MerchantSlot: Byte slot, Integer object number; when the object number is
// above 0 also Integer amount, Single value, Byte MqP price, Byte Divevadu
// price, Integer graphic index, Byte object type, Integer maximum hit, Integer
// minimum hit, Integer maximum defence, Integer minimum defence.
void HandleMerchantSlot(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int slot = in.ReadByte();
  ItemSlot item;
  item.ObjectNumber = in.ReadInteger();
  if (item.ObjectNumber > 0) {
    item.Amount = in.ReadInteger();
    item.Value = in.ReadSingle();
    item.PriceMqP = in.ReadByte();
    item.PriceDivevadu = in.ReadByte();
    ReadItemLooks(in, item);
  }
  CheckSlot(slot, kMerchantSlotCount, "merchant");
  if (item.ObjectNumber > 0) item.Name = ObjectName(ctx, item.ObjectNumber);
  ctx.user->MerchantSlots[static_cast<std::size_t>(slot)] = item;
}

// SpellSlot: Byte slot, Integer spell number, String spell name.
void HandleSpellSlot(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int slot = in.ReadByte();
  const std::int16_t spell = in.ReadInteger();
  const std::string name = in.ReadASCIIString();
  CheckSlot(slot, kSpellSlotCount, "spell");
  ctx.user->SpellNumber[static_cast<std::size_t>(slot)] = spell;
  // A slot past the end of the list becomes its next row.
  std::vector<std::string>& rows = ctx.user->SpellListRows;
  if (static_cast<int>(rows.size()) < slot) {
    rows.push_back(name);
  } else {
    rows[static_cast<std::size_t>(slot) - 1] = name;
  }
}

// ---- Game master's follow panel ---------------------------------------------

// FollowedStats: Integer max health, Integer health, Integer max mana,
// Integer mana.
void HandleFollowedStats(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::int16_t max_health = in.ReadInteger();
  const std::int16_t health = in.ReadInteger();
  const std::int16_t max_mana = in.ReadInteger();
  const std::int16_t mana = in.ReadInteger();
  FollowedCharacter& f = *ctx.user;
  f.FollowedMaxHealth = max_health;
  f.FollowedHealth = health;
  f.FollowedMaxMana = max_mana;
  f.FollowedMana = mana;
  // A bar against an empty limit keeps its width.
  if (mana != 0 && max_mana != 0) f.FollowedBarMana = mana, f.FollowedBarMaxMana = max_mana;
  if (health != 0 && max_health != 0) f.FollowedBarHealth = health, f.FollowedBarMaxHealth = max_health;
}

// FollowPanel: Boolean show.
void HandleFollowPanel(GameContext& ctx) {
  ctx.incoming->ReadByte();
  if (ctx.incoming->ReadBoolean())
    ctx.windows->Open(WindowId::frmPanelSeguimiento);
  else
    ctx.windows->Close(WindowId::frmPanelSeguimiento);
}

}  // namespace

void RegisterStatusHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::SailingSwitch, &HandleToggle<&UserState::Sailing>);
  SetHandler(table, ServerMessage::MountSwitch, &HandleMountSwitch);
  SetHandler(table, ServerMessage::SetStamina, &HandleSetStamina);
  SetHandler(table, ServerMessage::SetMana, &HandleSetMana);
  SetHandler(table, ServerMessage::SetHealth, &HandleSetHealth);
  SetHandler(table, ServerMessage::SetGold, &HandleSetGold);
  SetHandler(table, ServerMessage::UpdateExp, &HandleUpdateExp);
  SetHandler(table, ServerMessage::StoreUserNumber, &HandleStoreUserNumber);
  SetHandler(table, ServerMessage::MovementPauseSwitch, &HandleToggle<&UserState::MovementPaused>);
  SetHandler(table, ServerMessage::MovementLockSwitch, &HandleToggle<&UserState::MovementLocked>);
  SetHandler(table, ServerMessage::UpdateUserStats, &HandleUpdateUserStats);
  SetHandler(table, ServerMessage::TargetRequest, &HandleTargetRequest);
  SetHandler(table, ServerMessage::InventorySlot, &HandleInventorySlot);
  SetHandler(table, ServerMessage::BankSlot, &HandleBankSlot);
  SetHandler(table, ServerMessage::SpellSlot, &HandleSpellSlot);
  SetHandler(table, ServerMessage::RestingSwitch, &HandleToggle<&UserState::Resting>);
  SetHandler(table, ServerMessage::BlindStart, &HandleSet<&UserState::Blind, true>);
  SetHandler(table, ServerMessage::DizzyStart, &HandleSet<&UserState::Dizzy, true>);
  SetHandler(table, ServerMessage::MerchantSlot, &HandleMerchantSlot);
  SetHandler(table, ServerMessage::HungerThirst, &HandleHungerThirst);
  SetHandler(table, ServerMessage::ReputationPoints, &HandleReputationPoints);
  SetHandler(table, ServerMessage::KillCounts, &HandleKillCounts);
  SetHandler(table, ServerMessage::SkillPointsGained, &HandleSkillPointsGained);
  SetHandler(table, ServerMessage::NoOperation, &HandleNoOperation);
  SetHandler(table, ServerMessage::MeditationSwitch, &HandleToggle<&UserState::Meditating>);
  SetHandler(table, ServerMessage::BlindEnd, &HandleSet<&UserState::Blind, false>);
  SetHandler(table, ServerMessage::DizzyEnd, &HandleSet<&UserState::Dizzy, false>);
  SetHandler(table, ServerMessage::SkillValues, &HandleSkillValues);
  SetHandler(table, ServerMessage::ParalysisSwitch, &HandleToggle<&UserState::Paralysed>);
  SetHandler(table, ServerMessage::DiscardedFlag, &HandleDiscardedFlag);
  SetHandler(table, ServerMessage::StrengthAgility, &HandleStrengthAgility);
  SetHandler(table, ServerMessage::StrengthOnly, &HandleStrengthOnly);
  SetHandler(table, ServerMessage::AgilityOnly, &HandleAgilityOnly);
  SetHandler(table, ServerMessage::FollowedStats, &HandleFollowedStats);
  SetHandler(table, ServerMessage::FollowPanel, &HandleFollowPanel);
}

}  // namespace qv
