#pragma once
// What the main window's status panel shows, kept apart from the window so
// the server's messages can write it while the window is not loaded: the
// outlined value labels (one text for every copy of a set), the colours,
// visibility and tooltips the handlers set, the five bars, the spell list
// and the chosen panel tab. Control names are matched without regard to case.
#include <map>
#include <string>
#include <string_view>

#include "ui/ui_basics.h"

namespace qv::ui {

struct StatusLabel {
  std::string text;
  Colour colour{255, 255, 255};
  bool visible = true;
  std::string tooltip;
};

enum class PanelTab { Spells = 1, Inventory = 2 };

class StatusPanel {
 public:
  StatusPanel();

  // Writes to an outlined set reach every copy: "lblVida" and "lblVida(2)"
  // name the same value.
  void SetText(std::string_view control, std::string_view text);
  void SetColour(std::string_view control, Colour colour);
  void SetVisible(std::string_view control, bool visible);
  void SetTooltip(std::string_view control, std::string_view text);
  // A label never written shows empty, white and visible.
  const StatusLabel& Label(std::string_view control) const;
  const std::string& Text(std::string_view control) const { return Label(control).text; }
  bool Visible(std::string_view control) const { return Label(control).visible; }

  // Bar widths in pixels, clamped to 0..kBarWidth.
  static constexpr float kBarWidth = 95.0f;
  void SetBarWidth(std::string_view bar, double width);
  float BarWidth(std::string_view bar) const;

  // The spell list "hlst": rows numbered from 1 by the server.
  ListBox hlst;
  void SetSpell(int row, std::string_view name);

  PanelTab tab = PanelTab::Inventory;

 private:
  static std::string Key(std::string_view control);
  StatusLabel& Slot(std::string_view control);

  std::map<std::string, StatusLabel, std::less<>> labels_;
  std::map<std::string, float, std::less<>> bars_;
};

}  // namespace qv::ui
