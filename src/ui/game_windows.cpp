#include "ui/game_windows.h"

#include <algorithm>
#include <string>

namespace qv::ui {
namespace {

// Windows the game shows modally when the network code opens them.
bool OpensModally(WindowId id) { return id == WindowId::frmNewPassword || id == WindowId::frmNewpin; }

}  // namespace

void GameWindows::ShowNotice(std::string_view text, std::function<void()> on_closed) {
  if (hooks_.take_notice && hooks_.take_notice(text)) {
    if (on_closed) on_closed();
    return;
  }
  windows_.MsgBox(text, {}, std::move(on_closed));
}

void GameWindows::Open(WindowId id) {
  windows_.Show(WindowName(id), OpensModally(id) ? ShowMode::Modal : ShowMode::Modeless);
  if (id == WindowId::frmMain && hooks_.main_window_shown) hooks_.main_window_shown(true);
}

void GameWindows::Close(WindowId id) {
  // The main window is only hidden: its console and panel stay as they are
  // for the next entry into the game.
  if (id == WindowId::frmMain) {
    windows_.Hide(WindowName(id));
    if (hooks_.main_window_shown) hooks_.main_window_shown(false);
    return;
  }
  windows_.Unload(WindowName(id));
}

void GameWindows::CloseAllExcept(std::initializer_list<WindowId> keep) {
  for (const std::string& name : windows_.LoadedWindows()) {
    const bool kept = std::any_of(keep.begin(), keep.end(), [&](WindowId id) { return WindowName(id) == name; });
    if (!kept) windows_.Unload(name);
  }
}

void GameWindows::Refill(WindowId id) {
  if (Form* form = windows_.Find<Form>(WindowName(id))) form->Refill();
}

}  // namespace qv::ui
