#pragma once
// The engine's switches follow the player's options and the world picture:
// taken before every frame, so a change in the options window, the names key
// or the work macro shows in the very next frame.
#include "engine/tile_engine.h"
#include "world/client_options.h"

namespace qv {

struct UserState;

// The night box is not an option of these; it stays as it is.
void TakeClientOptions(EngineOptions& engine, const ClientOptions& options, const UserState& user);

}  // namespace qv
