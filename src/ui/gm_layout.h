#pragma once
// Where the game master's windows lie on the 800x600 client area and where
// their controls sit, in window pixels. The windows place their controls by
// these numbers and the demo data draws their backgrounds by the same ones.
// Plain integers only: the art generator includes this without the UI
// library.
#include "ui/trade_layout.h"  // Box

namespace qv::ui::gm_layout {

using Box = trade_layout::Box;

// A column of buttons flowing left to right, then down.
struct ButtonFlow {
  int x = 0, y = 0, columns = 3, w = 120, h = 24, step_x = 126, step_y = 28;
  constexpr Box At(int i) const { return {x + (i % columns) * step_x, y + (i / columns) * step_y, w, h}; }
  constexpr int Rows(int count) const { return (count + columns - 1) / columns; }
};

// frmPanelGm: a tab strip over six frames of buttons; the window's height
// follows the frame on show, as do the tab strip and the "Cerrar" button.
struct PanelGmLayout {
  int x = 190, y = 40, w = 420;
  Box tabs{10, 32, 400, 22};
  int frame_top = 58;
  Box users{14, 62, 262, 22};      // cboListaUsus, Player tab only
  Box refresh{282, 61, 128, 24};   // "Actualizar"
  ButtonFlow buttons{14, 62, 3, 128, 24, 134, 28};  // the Player tab's start one row lower
  int player_buttons_top = 92;
  // The window is this much taller than the frame shown; the tab strip this
  // much; "Cerrar" sits this far below the frame's height.
  int window_extra = 85, tabs_extra = 32, close_extra = 60;
  int close_x = 150, close_w = 120, close_h = 22;
  // Frame heights of the tabs, from the number of their buttons.
  constexpr int FrameHeight(int button_count, bool player_tab) const {
    return buttons.Rows(button_count) * buttons.step_y + 8 + (player_tab ? player_buttons_top - buttons.y : 0);
  }
};
inline constexpr PanelGmLayout kPanelGm{};
// Buttons of each tab: Message, Info, Player, Me, World, Admin. Kept equal
// to the window's table by a check in the window code.
inline constexpr int kPanelGmTabButtons[6] = {9, 9, 36, 7, 9, 8};

// frmPanelGMS: the cities in four columns, the global chat and item-drop
// switches, and the anti-cheat tools at the foot.
struct PanelGmsLayout {
  Box window{100, 70, 600, 310};
  Box close{566, 6, 28, 24};
  Box cities_caption{12, 36, 200, 18};
  ButtonFlow cities{12, 58, 4, 136, 24, 144, 28};
  Box global{12, 176, 136, 24};
  Box fall{12, 206, 576, 24};
  Box anticheat_panel{8, 240, 584, 60};
  Box anticheat_caption{14, 244, 200, 18};
  Box user{14, 266, 200, 22};  // Combo1
  Box captions{228, 265, 136, 24};
  Box processes{372, 265, 136, 24};
};
inline constexpr PanelGmsLayout kPanelGms{};

// frmMSG: the help requests and the menu a right click opens over them.
struct HelpRequestsLayout {
  Box window{160, 110, 480, 310};
  Box caption{12, 36, 200, 18};  // "Usuarios"
  Box list{12, 58, 280, 200};
  Box menu{300, 58, 168, 66};    // "Usuario", beside the list
  Box close{180, 270, 120, 26};
};
inline constexpr HelpRequestsLayout kHelpRequests{};

// frmSpawnList.
struct SpawnListLayout {
  Box window{280, 90, 240, 350};
  Box list{12, 38, 216, 256};
  Box summon{12, 308, 104, 28};
  Box close{124, 308, 104, 28};
};
inline constexpr SpawnListLayout kSpawnList{};

// frmBuscar: the two searches at the top, the results at the left, the
// numbers to create from at the right.
struct FinderLayout {
  Box window{120, 70, 560, 440};
  Box close{526, 6, 28, 24};
  Box objects{12, 40, 330, 22};
  Box search_objects{352, 39, 196, 24};
  Box npcs{12, 70, 330, 22};
  Box search_npcs{352, 69, 196, 24};
  Box amount_caption{352, 102, 90, 18};
  Box amount{446, 100, 102, 22};
  Box results{12, 128, 330, 260};
  Box objects_caption{352, 128, 94, 18};
  Box object_numbers{352, 148, 94, 240};
  Box npcs_caption{454, 128, 94, 18};
  Box npc_numbers{454, 148, 94, 240};
  Box clear{12, 398, 160, 28};
  Box menu{352, 398, 196, 22};    // under the number lists
};
inline constexpr FinderLayout kFinder{};

// frmPanelSeguimiento: the followed player's health and mana.
struct FollowLayout {
  Box window{560, 150, 220, 170};
  Box health_caption{14, 40, 60, 18};
  Box health_bar{14, 60, 94, 12};  // full at 1400 twips
  Box health{116, 56, 94, 18};
  Box mana_caption{14, 84, 60, 18};
  Box mana_bar{14, 104, 94, 12};
  Box mana{116, 100, 94, 18};
  Box stop{40, 128, 140, 28};
};
inline constexpr FollowLayout kFollow{};

// Vercaptions.
struct CaptionsLayout {
  Box window{220, 100, 360, 330};
  Box caption{12, 36, 336, 18};  // Label1
  Box list{12, 58, 336, 220};
  Box close{120, 290, 120, 28};
};
inline constexpr CaptionsLayout kCaptions{};

}  // namespace qv::ui::gm_layout
