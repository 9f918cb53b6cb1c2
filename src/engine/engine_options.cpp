/*
 * Copies the player's options and the names and work-macro flags into the engine, leaving its
 * other switches as they were.
 */
#include "engine/engine_options.h"

#include "world/user_state.h"

namespace qv {

void TakeClientOptions(EngineOptions& engine, const ClientOptions& options, const UserState& user) {
  engine.alpha_blending = options.alpha_blending;
  engine.combat_effects = options.combat_effect;
  engine.frame_limit = options.frame_limit;
  engine.show_names = user.ShowNames;
  engine.work_macro = user.WorkMacroRunning;
}

}  // namespace qv
