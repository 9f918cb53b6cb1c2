/*
 * Copies the running options to and from the three settings records, field for field. A value that
 * ClientOptionsFromSettings reads from a record goes back to that same record in
 * StoreClientOptions.
 */
#include "app/options_settings.h"

namespace qv {

ClientOptions ClientOptionsFromSettings(const ConfigMQ& config, const std::optional<DisplaySwitches>& display,
                                        const OptionsRecord& record) {
  ClientOptions options;
  options.alpha_blending = config.alpha_blending;
  options.walk_while_typing_off = config.walk_while_typing_off;
  options.right_click_profiles = config.right_click_profiles;
  // Without the display file, combat_effect and frame_limit keep ClientOptions' own initial
  // values.
  if (display) {
    options.combat_effect = display->combat_effect;
    options.frame_limit = display->frame_limit;
  }
  // kv.dat keeps the news switch the other way round.
  options.show_news = !record.news_hidden;
  return options;
}

void StoreClientOptions(const ClientOptions& options, ConfigMQ& config, DisplaySwitches& display,
                        OptionsRecord& record) {
  config.alpha_blending = options.alpha_blending;
  config.walk_while_typing_off = options.walk_while_typing_off;
  config.right_click_profiles = options.right_click_profiles;
  display.combat_effect = options.combat_effect;
  display.frame_limit = options.frame_limit;
  // Inverted back the same way, so a load followed by a store leaves news_hidden as it was read.
  record.news_hidden = !options.show_news;
}

}  // namespace qv
