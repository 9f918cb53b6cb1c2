#include "packs/player_notice.h"

#include <string>

#include "base/support_log.h"

namespace qv {
namespace {

PlayerNoticeHandler& Handler() {
  static PlayerNoticeHandler handler;
  return handler;
}

}  // namespace

void SetPlayerNoticeHandler(PlayerNoticeHandler handler) { Handler() = std::move(handler); }

void ShowPlayerNotice(std::string_view text, std::string_view title, bool error_icon) {
  if (const auto& handler = Handler()) {
    handler(PlayerNotice{std::string(text), std::string(title), error_icon});
    return;
  }
  // Without windows there is no one to show it to; keep it for support.
  LogError(title.empty() ? std::string(text) : std::string(title) + ": " + std::string(text));
}

}  // namespace qv
