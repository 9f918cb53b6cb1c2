#include "ui/status_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "net/handlers_status.h"
#include "base/text_encoding.h"

namespace qv::ui {

std::string CurMaxText(int current, int maximum) {
  return std::to_string(current) + "/" + std::to_string(maximum);
}

std::string ControlLabels::Key(std::string_view control) {
  // "lblVida(3)" is a copy of "lblVida": the set shares one value.
  if (const auto paren = control.find('('); paren != std::string_view::npos) control = control.substr(0, paren);
  return Cp1252ToLower(control);
}

const StatusLabel& ControlLabels::Label(std::string_view control) const {
  static const StatusLabel kUnset;
  const auto it = labels_.find(Key(control));
  return it == labels_.end() ? kUnset : it->second;
}

float ControlLabels::BarWidth(std::string_view bar) const {
  const auto it = bars_.find(Key(bar));
  return it == bars_.end() ? 0.0f : it->second;
}

StatusLabel& ControlLabels::Set(std::string_view control, std::string text, Colour colour) {
  StatusLabel& label = labels_[Key(control)];
  label.text = std::move(text);
  label.colour = colour;
  return label;
}

void ControlLabels::SetBar(std::string_view bar, double width, double full) {
  bars_[Key(bar)] = std::isfinite(width) ? static_cast<float>(std::clamp(width, 0.0, full)) : 0.0f;
}

namespace {

// Width of a bar showing cur of max; an empty limit draws nothing, and so does
// a negative share.
double ShareWidth(double current, double maximum) {
  if (maximum <= 0) return 0.0;
  return std::max(0.0, kHudBarWidth * current / maximum);
}

// The mana bar adds a hundredth to both sides, as it always did.
double ManaWidth(int mana, int max_mana) {
  if (max_mana <= 0) return 0.0;
  return std::max(0.0, kHudBarWidth * (mana + 0.01) / (max_mana + 0.01));
}

// Strength fades from green to red as it falls; agility from yellow to red.
std::uint8_t AttributeShade(int value) { return static_cast<std::uint8_t>(std::min(7 * value, 255)); }

// The share of the level reached: reported alone, with two decimals in
// parentheses ("(12.5%)"); with the whole set, a whole number ("13%").
std::string ExperienceText(const Vitals& v) {
  if (v.ExperienceReported == ReportedWith::Alone) {
    if (v.ExpToNext <= 0) return "0%";
    return "(" + RoundedRatioText(std::int64_t{v.Experience} * 100, v.ExpToNext, 2) + "%)";
  }
  if (v.ExpToNext < 1) return "0%";
  return RoundedRatioText(std::int64_t{v.Experience} * 100, v.ExpToNext, 0) + "%";
}

// Gold reported alone shows red whatever the amount; with the whole set it
// is red below level x 100000 and yellow from there.
Colour GoldColour(const Vitals& v) {
  switch (v.GoldReported) {
    case ReportedWith::Nothing: return Colour{255, 255, 255};
    case ReportedWith::Alone: return Colour{255, 0, 0};
    case ReportedWith::WholeSet: break;
  }
  return v.Gold < std::int32_t{v.Level} * 100000 ? Colour{255, 0, 0} : Colour{255, 255, 0};
}

std::string EquipmentText(std::uint8_t slot, std::int16_t figure) {
  return slot == 0 ? std::string("N/A") : std::to_string(figure);
}

}  // namespace

StatusLabels::StatusLabels(const UserState& u) {
  Set("Label8", u.CharacterName);
  Set("lblClan", u.ClanTag);
  Set("lvllbl", std::to_string(u.Level));
  Set("lblporclvl", ExperienceText(u));

  Set("lblEnergia", CurMaxText(u.Stamina, u.MaxStamina));
  Set("lblMana", CurMaxText(u.Mana, u.MaxMana));
  Set("lblVida", CurMaxText(u.Health, u.MaxHealth));
  Set("Lblham", CurMaxText(u.Hunger, u.MaxHunger));
  Set("lblsed", CurMaxText(u.Thirst, u.MaxThirst));
  SetBar("STAShp", ShareWidth(u.Stamina, u.MaxStamina), kHudBarWidth);
  SetBar("MANShp", ManaWidth(u.Mana, u.MaxMana), kHudBarWidth);
  // Health reported alone draws its bar rounded half to even.
  const double health = ShareWidth(u.Health, u.MaxHealth);
  SetBar("Hpshp", u.HealthReported == ReportedWith::Alone ? std::nearbyint(health) : health, kHudBarWidth);
  SetBar("AGUAsp", ShareWidth(u.Thirst, u.MaxThirst), kHudBarWidth);
  SetBar("COMIDAsp", ShareWidth(u.Hunger, u.MaxHunger), kHudBarWidth);

  Set("GldLbl", std::to_string(u.Gold), GoldColour(u));
  const std::uint8_t strength = AttributeShade(u.Strength);
  Set("lblStrg", std::to_string(u.Strength), Colour{static_cast<std::uint8_t>(255 - strength), strength, 0});
  Set("lblDext", std::to_string(u.Agility), Colour{255, AttributeShade(u.Agility), 0});

  Set("lblWeapon", EquipmentText(u.WeaponSlot, u.WeaponHit));
  Set("lblarmor", EquipmentText(u.ArmourSlot, u.ArmourDefence));
  Set("lblShielder", EquipmentText(u.ShieldSlot, u.ShieldDefence));
  Set("lblhelm", EquipmentText(u.HelmetSlot, u.HelmetDefence));

  Set("lblmapaname", u.MapName);
  Set("Coord", "Mapa " + std::to_string(u.MapNumber) + " [" + std::to_string(u.PosX) + "," +
                   std::to_string(u.PosY) + "]");

  // The safety and drag indicators stay blank until the server sets them.
  const bool safety_set = u.StatusIndicatorsSet[1], safety = u.StatusIndicators[1];
  Set("IconoSeg", safety_set && !safety ? "X" : "");
  if (safety_set) Set("picSM(1)", "").tooltip = safety ? "Seguro activado." : "Seguro desactivado.";
  Set("IconosegD", u.StatusIndicatorsSet[2] && u.StatusIndicators[2] ? "X" : "");

  for (const char* staff : {"Labelgm4", "Labelgm44", "Label1", "Labelgm3", "Label5"}) Set(staff, "").visible = u.Staff;
  Set("imgAsignarSkill", "").visible = u.FreeSkillPoints > 0;
}

FollowPanelLabels::FollowPanelLabels(const FollowedCharacter& f) {
  Set("lblVida", CurMaxText(f.FollowedHealth, f.FollowedMaxHealth));
  Set("lblMana", CurMaxText(f.FollowedMana, f.FollowedMaxMana));
  if (f.FollowedBarMaxHealth != 0)
    SetBar("ImgVida", kFollowBarWidth * f.FollowedBarHealth / f.FollowedBarMaxHealth, kFollowBarWidth);
  if (f.FollowedBarMaxMana != 0)
    SetBar("ImgMana", kFollowBarWidth * f.FollowedBarMana / f.FollowedBarMaxMana, kFollowBarWidth);
}

void StatusPanel::SetSpell(int row, std::string_view name) {
  if (row < 1 || row > static_cast<int>(hlst.items.size())) return;
  hlst.items[static_cast<std::size_t>(row - 1)] = name;
}

}  // namespace qv::ui
