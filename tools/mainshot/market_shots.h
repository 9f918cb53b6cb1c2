#pragma once
// The messages a server sends to open the market, travel, map, profile and
// notice windows, with publications, a character sheet and achievements to
// show. False for a window that is not one of them.
#include <string>

#include "net/game_context.h"
#include "ui/window_manager.h"

bool OpenMarketWindow(qv::GameContext& game, qv::ui::WindowManager& windows, const std::string& name);
