#include "ui/status_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/text_encoding.h"

namespace qv::ui {

StatusPanel::StatusPanel() {
  for (const char* equipment : {"lblarmor", "lblhelm", "lblWeapon", "lblShielder"}) SetText(equipment, "N/A");
  // Staff labels appear only when the server says the player is staff.
  for (const char* staff : {"Labelgm4", "Labelgm44", "Label1", "Labelgm3", "Label5"}) SetVisible(staff, false);
  SetVisible("Coord", false);
  SetVisible("imgAsignarSkill", false);
}

std::string StatusPanel::Key(std::string_view control) {
  // "lblVida(3)" is a copy of "lblVida": the set shares one value.
  if (const auto paren = control.find('('); paren != std::string_view::npos) control = control.substr(0, paren);
  return Cp1252ToLower(control);
}

StatusLabel& StatusPanel::Slot(std::string_view control) { return labels_[Key(control)]; }

void StatusPanel::SetText(std::string_view control, std::string_view text) { Slot(control).text = text; }
void StatusPanel::SetColour(std::string_view control, Colour colour) { Slot(control).colour = colour; }
void StatusPanel::SetVisible(std::string_view control, bool visible) { Slot(control).visible = visible; }
void StatusPanel::SetTooltip(std::string_view control, std::string_view text) { Slot(control).tooltip = text; }

const StatusLabel& StatusPanel::Label(std::string_view control) const {
  static const StatusLabel kUnset;
  const auto it = labels_.find(Key(control));
  return it == labels_.end() ? kUnset : it->second;
}

void StatusPanel::SetBarWidth(std::string_view bar, double width) {
  // The width comes from values the server sends; a broken pair of values
  // must not draw a bar outside its frame.
  const float w = std::isfinite(width) ? static_cast<float>(std::clamp(width, 0.0, double{kBarWidth})) : 0.0f;
  bars_[Key(bar)] = w;
}

float StatusPanel::BarWidth(std::string_view bar) const {
  const auto it = bars_.find(Key(bar));
  return it == bars_.end() ? 0.0f : it->second;
}

void StatusPanel::SetSpell(int row, std::string_view name) {
  if (row < 1 || row > static_cast<int>(hlst.items.size())) return;
  hlst.items[static_cast<std::size_t>(row - 1)] = name;
}

}  // namespace qv::ui
