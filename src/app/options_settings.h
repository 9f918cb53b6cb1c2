#pragma once
// The running options and the settings records they are kept in: the alpha
// blending in "\INIT\ConfigMQ.DAT" beside the two input switches, the combat
// effect and the frame limit in "\Init\Config.con", the news in "\init\kv.dat".
#include <optional>

#include "base/settings_files.h"
#include "platform/remembered_account.h"
#include "world/client_options.h"

namespace qv {

// `display` is empty when "\Init\Config.con" was missing: its two switches
// then keep their defaults.
ClientOptions ClientOptionsFromSettings(const ConfigMQ& config, const std::optional<DisplaySwitches>& display,
                                        const OptionsRecord& record);

// Puts the options into the records; every other field stays as read.
void StoreClientOptions(const ClientOptions& options, ConfigMQ& config, DisplaySwitches& display,
                        OptionsRecord& record);

}  // namespace qv
