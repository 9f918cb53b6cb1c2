#pragma once
// Texts and small settings of the demo kit.
#include <array>
#include <string>
#include <vector>

#include "base/settings_files.h"
#include "world/graphic_index.h"

namespace qv::demo {

inline constexpr const char* kSoundFolder = "WAV";
inline constexpr const char* kMusicFolder = "MIDI";

std::vector<SpellTexts> DemoSpells();
std::vector<ObjectNames> DemoObjects();
std::vector<NpcTexts> DemoCreatures();
std::vector<std::string> DemoTips();
std::array<NameColour, kNameColourCount> DemoNameColours();
// "\Init\CharInfo.dat" (section MODRAZA).
std::string DemoRaceModifiers();
GameSettings DemoGameSettings();

}  // namespace qv::demo
