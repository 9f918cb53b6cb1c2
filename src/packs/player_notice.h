#pragma once
// Messages the player must see in a message box (an OK button, an optional
// title and error icon). The readers raise them here; the windows install a
// handler that shows them. Until one is installed they go to the support log.
#include <functional>
#include <string>
#include <string_view>

namespace qv {

struct PlayerNotice {
  std::string text;   // Windows-1252
  std::string title;  // "" = the program's default title
  bool error_icon = false;
};

using PlayerNoticeHandler = std::function<void(const PlayerNotice&)>;

// Replaces the handler; an empty function restores the logging default.
void SetPlayerNoticeHandler(PlayerNoticeHandler handler);
void ShowPlayerNotice(std::string_view text, std::string_view title = {}, bool error_icon = false);

}  // namespace qv
