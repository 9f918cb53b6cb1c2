// quorvane-demodata DIR: writes a complete client folder of original demo
// data (graphics pack and index, part tables, maps, texts, sounds, music).
// The same command writes the same bytes every time.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "build_config.h"
#include "base/settings_files.h"
#include "engine/bmp_writer.h"
#include "world/map_grid.h"
#include "engine/wav_writer.h"
#include "icon_art.h"
#include "kit.h"
#include "packs/resource_pack.h"
#include "base/client_folder.h"
#include "portrait_art.h"
#include "text_tables.h"
#include "window_art.h"
#include "window_art_skills.h"

// posix_spawnp below passes this environment on to lame.
extern char** environ;

namespace qv::demo {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A failure is logged with the resolved path and returned, but callers keep writing the remaining
// files.
bool Write(const ClientFolder& folder, std::string_view path, const std::vector<std::uint8_t>& bytes) {
  if (folder.WriteFile(path, bytes)) return true;
  std::fprintf(stderr, "quorvane-demodata: cannot write %s\n", folder.Resolve(path).string().c_str());
  return false;
}

// The MP3 is made with the `lame` encoder when the machine has it; the
// client simply plays nothing there otherwise.
bool HaveProgram(const char* name) {
  const char* path = std::getenv("PATH");
  // Without PATH the program counts as missing.
  if (!path) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::filesystem::path dir(std::string(rest.substr(0, colon)));
    // Empty PATH segments are skipped. Only a file with execute permission counts.
    if (!dir.empty() && ::access((dir / name).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// The tune goes to a temporary WAV, lame turns it into the MP3, and the WAV is removed either way.
// Any failure leaves no MP3 and does not fail WriteKit.
void WriteMp3(const ClientFolder& folder) {
  if (!HaveProgram("lame")) {
    std::printf("lame not found: no \\MP3\\101.mp3\n");
    return;
  }
  const auto wav_path = folder.ResolveForWrite("\\MP3\\101.tmp.wav");
  const auto mp3_path = folder.ResolveForWrite("\\MP3\\101.mp3");
  if (!folder.WriteFile("\\MP3\\101.tmp.wav", EncodeWav16(RenderMenuTune(), 1, 22050))) return;
  // Arguments are passed as they are, never through a shell.
  const std::string in = wav_path.string(), out = mp3_path.string();
  const char* argv[] = {"lame", "--quiet", "-b", "64", in.c_str(), out.c_str(), nullptr};
  pid_t pid = 0;
  int status = 0;
  // Success needs the spawn to start, the wait to return this child, a normal exit and status 0.
  const bool ran = posix_spawnp(&pid, "lame", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::error_code ignored;
  std::filesystem::remove(wav_path, ignored);
  if (!ran) {
    // Removing the output ensures a failed run leaves no partial MP3 behind.
    std::filesystem::remove(mp3_path, ignored);
    std::fprintf(stderr, "quorvane-demodata: lame failed; no \\MP3\\101.mp3\n");
  }
}

// The development server's object table: the picture of every object, also
// of those no map shows (the client's "\INIT\Obj.dat" holds names only).
std::string ObjectGraphicsTable(const ObjectArt& objects) {
  std::string text;
  for (std::size_t i = 0; i < objects.items.size(); ++i)
    text += "[OBJ" + std::to_string(i + 1) + "]\r\nGrhIndex=" + std::to_string(objects.items[i]) + "\r\n";
  return text;
}

// Terrain, objects, characters and effects are drawn in a fixed order before the world is laid
// out. Each draw step takes numbers from the kit's counters, so changing the order changes the
// numbers and the bytes written.
bool WriteKit(const std::filesystem::path& root) {
  const ClientFolder folder(root);
  Kit kit;
  const TerrainArt terrain = DrawTerrain(kit);
  const ObjectArt objects = DrawObjects(kit);
  const CharacterArt characters = DrawCharacters(kit);
  DrawEffects(kit);
  LayOutWorld(kit, terrain, objects, characters);

  // The index is sorted before it is checked and encoded.
  kit.Graphics().SortForReading();
  // A validation problem stops the run before any file is written.
  if (const std::string problem = kit.Graphics().Validate(); !problem.empty()) {
    std::fprintf(stderr, "quorvane-demodata: graphic index: %s\n", problem.c_str());
    return false;
  }
  // Each later write is evaluated before ok, so a failure does not short-circuit the remaining
  // files; ok just remembers it.
  bool ok = Write(folder, "\\INIT\\Graficos.ind", kit.Graphics().Encode());

  std::vector<PackSource> bitmaps;
  // The bitmaps map is ordered by number, so the pack entries always come in the same order.
  for (const auto& [number, image] : kit.Bitmaps()) bitmaps.push_back({std::to_string(number) + ".BMP", EncodeBmp24(image)});
  // The pass phrase is set before WritePack uses it.
  SetPackPassPhrase(build::kPackPassPhrase, PackKind::kGraphics);
  std::string error;
  // Unlike most of the files below, a pack failure ends the run at once.
  if (!WritePack(bitmaps, folder.ResolveForWrite("\\RECURSOS\\Graficos.KV"), PackKind::kGraphics, error, 1)) {
    std::fprintf(stderr, "quorvane-demodata: graphics pack: %s\n", error.c_str());
    return false;
  }

  // The head table is encoded once and written to both head files.
  const auto heads = EncodeHeadTable(kit.heads);
  ok = Write(folder, kBodyFile, EncodeBodyTable(kit.bodies)) && ok;
  ok = Write(folder, kHeadFile, heads) && ok;
  ok = Write(folder, kOldHeadFile, heads) && ok;
  ok = Write(folder, kHelmetFile, EncodeHeadTable(kit.helmets)) && ok;
  ok = Write(folder, kEffectFile, EncodeEffectTable(kit.effects)) && ok;
  ok = Write(folder, kWeaponFile, Bytes(EncodeWeaponTable(kit.weapons))) && ok;
  ok = Write(folder, kShieldFile, Bytes(EncodeShieldTable(kit.shields))) && ok;
  ok = Write(folder, kNameColourFile, Bytes(EncodeNameColours(DemoNameColours()))) && ok;
  ok = Write(folder, kTipFile, EncodeTips(DemoTips())) && ok;
  for (const auto& [number, map] : kit.maps) ok = Write(folder, MapFilePath(number), EncodeMapFile(map)) && ok;

  const auto spells = DemoSpells();
  const auto objects_table = DemoObjects();
  const auto creatures = DemoCreatures();
  ok = Write(folder, kSpellTextsFile, EncodeSpellTexts(spells)) && ok;
  ok = Write(folder, kObjectNamesFile, EncodeObjectNames(objects_table)) && ok;
  ok = Write(folder, "\\INIT\\ObjGraficos.ini", Bytes(ObjectGraphicsTable(objects))) && ok;
  ok = Write(folder, kNpcTextsFile, EncodeNpcTexts(creatures)) && ok;
  ok = Write(folder, kGameSettingsFile, EncodeGameSettings(DemoGameSettings())) && ok;
  DisplaySwitches display;
  display.combat_effect = true;
  display.frame_limit = true;
  ok = Write(folder, kDisplaySwitchesFile, EncodeDisplaySwitches(display)) && ok;
  ok = Write(folder, "\\INIT\\ConfigMQ.DAT", Bytes("[CONFIG]\r\nNOTWALK=0\r\nCLICDERECHO=0\r\n")) && ok;
  ok = Write(folder, "\\Init\\CharInfo.dat", Bytes(DemoRaceModifiers())) && ok;
  for (const auto& [path, bytes] : DrawWindowArt()) ok = Write(folder, path, bytes) && ok;
  for (const auto& [path, bytes] : DrawSkillsWindowArt()) ok = Write(folder, path, bytes) && ok;
  for (const auto& [path, bytes] : DrawMarketWindowArt()) ok = Write(folder, path, bytes) && ok;
  for (const auto& [path, bytes] : DrawClassAndHeadPictures()) ok = Write(folder, path, bytes) && ok;
  ok = Write(folder, "\\EXTRAS\\Hand.ico", DrawHandIcon()) && ok;

  const std::string sounds = std::string("\\") + kSoundFolder + "\\";
  for (const auto& [name, bytes] : MakeSounds()) ok = Write(folder, sounds + name, bytes) && ok;
  const std::string music = std::string("\\") + kMusicFolder + "\\";
  for (const auto& [name, bytes] : MakeMidiTunes()) ok = Write(folder, music + name, bytes) && ok;
  // The MP3 result does not affect ok.
  WriteMp3(folder);
  return ok;
}

}  // namespace
}  // namespace qv::demo

int main(int argc, char** argv) {
  // The desktop icon is the game's own art too; the build writes it beside the world.
  if (argc == 3 && std::string_view(argv[1]) == "--icons") {
    if (!qv::demo::WriteIconTheme(argv[2], "quorvane")) {
      std::fprintf(stderr, "quorvane-demodata: cannot write the icons into %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  // A DIR starting with "-" is treated as a mistyped option. Usage errors exit 2, while write
  // failures exit 1.
  if (argc != 2 || std::string_view(argv[1]).empty() || std::string_view(argv[1]).starts_with("-")) {
    std::fprintf(stderr, "usage: quorvane-demodata DIR\n  writes a complete client folder of demo data into DIR\n"
                         "       quorvane-demodata --icons DIR\n  writes the desktop icon as DIR/NxN/apps/quorvane.png\n");
    return 2;
  }
  if (!qv::demo::WriteKit(argv[1])) return 1;
  std::printf("demo data written to %s\n", argv[1]);
  return 0;
}
