#pragma once
// The main window's status panel. Its labels, colours, tooltips, bars and
// which labels show are worked out from the world picture each time the
// window draws (StatusLabels), so the server's messages only change the
// world picture. What the panel keeps itself is what the player does to it:
// the spell list's rows and selection, the chosen tab and the frame rate
// the main loop reports. Control names are matched without regard to case,
// and "lblVida(2)" names the same value as "lblVida".
#include <map>
#include <string>
#include <string_view>

#include "ui/ui_basics.h"
#include "world/user_state.h"

namespace qv::ui {

struct StatusLabel {
  std::string text;
  Colour colour{255, 255, 255};
  bool visible = true;
  std::string tooltip;
};

// The full width of the panel's bars and of the follow panel's bars, in
// pixels.
inline constexpr double kHudBarWidth = 95.0;
inline constexpr double kFollowBarWidth = 1400.0;

// "cur/max" as the value labels show it.
std::string CurMaxText(int current, int maximum);

// Every label and bar of a window, by control name.
class ControlLabels {
 public:
  // A label never set shows empty, white and visible; a bar never set is 0.
  const StatusLabel& Label(std::string_view control) const;
  const std::string& Text(std::string_view control) const { return Label(control).text; }
  bool Visible(std::string_view control) const { return Label(control).visible; }
  float BarWidth(std::string_view bar) const;

 protected:
  StatusLabel& Set(std::string_view control, std::string text, Colour colour = Colour{255, 255, 255});
  // Clamped to 0..full: the width comes from values the server sends, and a
  // broken pair must not draw a bar outside its frame.
  void SetBar(std::string_view bar, double width, double full);

 private:
  static std::string Key(std::string_view control);
  std::map<std::string, StatusLabel, std::less<>> labels_;
  std::map<std::string, float, std::less<>> bars_;
};

// frmMain's status values as the world picture gives them.
class StatusLabels final : public ControlLabels {
 public:
  StatusLabels() = default;
  explicit StatusLabels(const UserState& u);
};

// The game master's follow panel frmPanelSeguimiento: lblVida, lblMana and
// the bars ImgVida and ImgMana.
class FollowPanelLabels final : public ControlLabels {
 public:
  explicit FollowPanelLabels(const FollowedCharacter& f);
};

enum class PanelTab { Spells = 1, Inventory = 2 };

class StatusPanel {
 public:
  static constexpr float kBarWidth = static_cast<float>(kHudBarWidth);

  // The spell list "hlst": rows numbered from 1 by the server.
  ListBox hlst;
  void SetSpell(int row, std::string_view name);

  PanelTab tab = PanelTab::Inventory;
  // lblFPS, written by the main loop.
  std::string fps_text;
};

}  // namespace qv::ui
