// Runs the demo-data generator and loads what it wrote with the client's own
// readers: every table loads whole, every picture the maps and part tables
// use is in the graphics pack, the maps join up, and two runs give the same
// bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/wave_file.h"
#include "build_config.h"
#include "base/settings_files.h"
#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "engine/map_writer.h"
#include "packs/resource_pack.h"
#include "base/client_folder.h"
#include "dev_world.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::BuildDir;
using test::ReadText;

using test::RunProgram;

// Every file below a folder, by relative path, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().filename() == "run.log") continue;
    files[fs::relative(entry.path(), root).generic_string()] = ReadText(entry.path());
  }
  return files;
}

class DemoKit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(fs::exists(test::DemoDataProgram())) << test::DemoDataProgram();
    root_ = std::make_unique<test::TempDir>();
    ASSERT_EQ(RunProgram(test::DemoDataProgram(), {Root().string()}, Root() / "run.log"), 0);
  }
  static void TearDownTestSuite() { root_.reset(); }
  static const fs::path& Root() { return root_->path(); }

  void SetUp() override {
    ASSERT_NE(root_, nullptr);
    folder_ = ClientFolder(Root());
    ASSERT_TRUE(ReadGraphicIndex(folder_, graphics_));
  }

  MapFileData Map(int number) const {
    const auto bytes = folder_.ReadFile(MapFilePath(number));
    EXPECT_TRUE(bytes) << MapFilePath(number);
    auto map = bytes ? DecodeMapFile(*bytes) : std::nullopt;
    EXPECT_TRUE(map && map->World) << MapFilePath(number);
    return map ? *map : MapFileData{};
  }

  // Every part table, read as the start-up reads them.
  PartTables Parts() const {
    PartTables tables;
    ReadBodyTable(folder_, graphics_, tables);
    ReadHeadTable(folder_, graphics_, tables);
    ReadHelmetTable(folder_, graphics_, tables);
    ReadEffectTable(folder_, tables);
    ReadWeaponTable(folder_, graphics_, tables);
    ReadShieldTable(folder_, graphics_, tables);
    ReadNameColours(folder_, tables);
    ReadTips(folder_, tables);
    return tables;
  }

  // The still entries an entry shows (itself, or its frames).
  std::vector<std::int32_t> Stills(std::int32_t index) const {
    const GrhData& entry = graphics_.At(index);
    if (entry.frame_count <= 1) return {index};
    return entry.frames;
  }

  static std::unique_ptr<test::TempDir> root_;
  ClientFolder folder_;
  GraphicIndex graphics_;
};

std::unique_ptr<test::TempDir> DemoKit::root_;

TEST(DemoKitRuns, SameBytesEveryRun) {
  ASSERT_TRUE(fs::exists(test::DemoDataProgram())) << test::DemoDataProgram();
  const test::TempDir first_run, second_run;
  const fs::path &a = first_run.path(), &b = second_run.path();
  ASSERT_EQ(RunProgram(test::DemoDataProgram(), {a.string()}, a / "run.log"), 0);
  ASSERT_EQ(RunProgram(test::DemoDataProgram(), {b.string()}, b / "run.log"), 0);
  const auto first = Contents(a), second = Contents(b);
  EXPECT_GT(first.size(), 40u);
  EXPECT_TRUE(first == second) << "two runs wrote different files";
  // Writing over an existing kit leaves it as it was.
  ASSERT_EQ(RunProgram(test::DemoDataProgram(), {a.string()}, a / "run.log"), 0);
  EXPECT_TRUE(Contents(a) == first);
}

TEST(DemoKitRuns, RefusesAMissingFolderArgument) {
  ASSERT_TRUE(fs::exists(test::DemoDataProgram())) << test::DemoDataProgram();
  const test::TempDir logs;
  EXPECT_EQ(RunProgram(test::DemoDataProgram(), {}, logs.path() / "run.log"), 2);
  EXPECT_EQ(RunProgram(test::DemoDataProgram(), {"--help"}, logs.path() / "run.log"), 2);
}

// Every graphic the maps and the part tables name must reach a bitmap of the
// pack that holds the whole picture.
TEST_F(DemoKit, EveryPictureUsedIsInThePack) {
  const PartTables tables = Parts();

  std::set<std::int32_t> used;
  auto add_heading_table = [&](const std::vector<HeadingGrhs>& table) {
    for (const auto& entry : table)
      for (const auto& g : entry.grh)
        if (g.grh_index) used.insert(g.grh_index);
  };
  for (const auto& body : tables.bodies)
    for (const auto& g : body.walk)
      if (g.grh_index) used.insert(g.grh_index);
  add_heading_table(tables.heads);
  add_heading_table(tables.helmets);
  add_heading_table(tables.weapons);
  add_heading_table(tables.shields);
  for (const auto& e : tables.effects)
    if (e.animation) used.insert(e.animation);
  for (int n = 1; n <= 3; ++n) {
    const MapFileData map = Map(n);
    for (const auto& t : map.Tiles)
      for (auto g : t.Layers)
        if (g) used.insert(g);
    for (const auto& o : map.World->Objects) used.insert(o.Graphic);
  }
  ASSERT_GT(used.size(), 100u);

  PackError error = PackError::kNone;
  const auto pack = ResourcePack::Open(folder_.Resolve("\\RECURSOS\\Graficos.KV"), error);
  ASSERT_TRUE(pack) << static_cast<int>(error);
  std::map<std::int32_t, PackBitmap> bitmaps;
  for (auto index : used) {
    const GrhData& entry = graphics_.At(index);
    ASSERT_FALSE(entry.IsEmpty()) << "graphic " << index << " is not in the index";
    for (auto still_index : Stills(index)) {
      const GrhData& still = graphics_.At(still_index);
      ASSERT_EQ(still.frame_count, 1) << "graphic " << index << " frame " << still_index;
      if (!bitmaps.count(still.file_number)) {
        const PackEntry* found = pack->Find(std::to_string(still.file_number) + ".BMP");
        ASSERT_NE(found, nullptr) << "bitmap " << still.file_number << " of graphic " << still_index;
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(pack->Read(*found, build::kPackPassPhrase, bytes), PackError::kNone);
        ASSERT_TRUE(SplitBitmap(bytes, bitmaps[still.file_number]));
        EXPECT_EQ(bitmaps[still.file_number].bit_count, 24);
      }
      const PackBitmap& bmp = bitmaps[still.file_number];
      EXPECT_LE(still.source_x + still.pixel_width, bmp.width) << "graphic " << still_index;
      EXPECT_LE(still.source_y + still.pixel_height, std::abs(bmp.height)) << "graphic " << still_index;
    }
  }
  // The client's own lookup, with the pass phrase it is built with.
  SetPackPassPhrase(build::kPackPassPhrase, PackKind::kGraphics);
  PackBitmap first;
  EXPECT_TRUE(ReadPackBitmap(folder_.Resolve("\\RECURSOS"), std::to_string(bitmaps.begin()->first) + ".bmp", first));
}

TEST_F(DemoKit, PartTablesHoldEveryCharacterPart) {
  const PartTables tables = Parts();

  // The ghost: body 87 with head 500, each walking in four headings of 3+ frames.
  const BodyData* ghost = PartAt(tables.bodies, 87);
  ASSERT_NE(ghost, nullptr);
  ASSERT_NE(PartAt(tables.heads, 500), nullptr);
  for (int h = 0; h < kHeadingCount; ++h) {
    EXPECT_GE(graphics_.At(ghost->walk[h].grh_index).frame_count, 3);
    EXPECT_GE(graphics_.At(tables.bodies[1].walk[h].grh_index).frame_count, 3) << "body 1, heading " << h + 1;
    EXPECT_NE(tables.heads[500].grh[h].grh_index, 0);
  }
  // Every head the creation window offers.
  const std::vector<std::pair<int, int>> offered = {{1, 25}, {71, 75}, {102, 111}, {170, 176}, {201, 205},
                                                    {270, 275}, {301, 304}, {370, 371}, {401, 404}, {471, 475}};
  for (auto [first, last] : offered)
    for (int n = first; n <= last; ++n) {
      const HeadingGrhs* head = PartAt(tables.heads, n);
      ASSERT_NE(head, nullptr) << "head " << n;
      for (const auto& g : head->grh) EXPECT_NE(g.grh_index, 0) << "head " << n;
    }
  // Equipment number 2 is the empty one; 1 is drawn.
  for (const auto* table : {&tables.helmets, &tables.weapons, &tables.shields}) {
    ASSERT_GE(table->size(), 3u);
    EXPECT_NE((*table)[1].grh[2].grh_index, 0);
    for (const auto& g : (*table)[2].grh) EXPECT_EQ(g.grh_index, 0);
  }
  EXPECT_GE(tables.effects.size(), 9u);  // element 0 unused
  EXPECT_FALSE(tables.tips.empty());
  EXPECT_EQ(tables.name_colours[kCitizenColour].b, 255);
  EXPECT_EQ(tables.name_colours[kCriminalColour].r, 255);

  EXPECT_TRUE(HeadFilesPresent(folder_));
  EXPECT_EQ(HeadFileDigest(folder_).value_or(""), build::kClassesDigest)
      << "set QV_CLASSES_DIGEST in CMakeLists.txt to the head file's digest";
}

TEST_F(DemoKit, MapsLoadAndJoinByTileExits) {
  MapGrid grid;
  std::map<int, MapFileData> maps;
  for (int n = 1; n <= 3; ++n) {
    EXPECT_TRUE(LoadMapFile(folder_, n, grid, graphics_, {})) << "map " << n;
    maps[n] = Map(n);
  }
  const ViewBorders borders = ViewBordersFor(17, 13);
  auto walkable = [&](int map, int x, int y) {
    return borders.Contains(x, y) && !maps[map].At(x, y).Blocked;
  };
  for (auto& [number, map] : maps) {
    const MapWorldBlock& world = *map.World;
    EXPECT_TRUE(walkable(number, world.StartX, world.StartY)) << "start of map " << number;
    for (const auto& e : world.Exits) {
      EXPECT_TRUE(walkable(number, e.X, e.Y)) << "exit tile on map " << number;
      ASSERT_TRUE(maps.count(e.Map)) << "exit to map " << e.Map;
      EXPECT_TRUE(walkable(e.Map, e.DestX, e.DestY)) << "arrival on map " << e.Map;
      // Arriving on an exit would send the player straight back.
      for (const auto& back : maps[e.Map].World->Exits)
        EXPECT_FALSE(back.X == e.DestX && back.Y == e.DestY) << "map " << e.Map;
    }
    for (const auto& o : world.Objects) EXPECT_TRUE(walkable(number, o.X, o.Y)) << "object on map " << number;
    for (const auto& c : world.Creatures) EXPECT_TRUE(walkable(number, c.X, c.Y)) << c.Name;
  }
  const auto leads_to = [&](int from, int to) {
    for (const auto& e : maps[from].World->Exits)
      if (e.Map == to) return true;
    return false;
  };
  EXPECT_TRUE(leads_to(1, 2));
  EXPECT_TRUE(leads_to(2, 1));

  // The village has a camp fire on the ground, roofed tiles under roofs, and
  // trees on the tree-top graphics standing on blocked tiles.
  const MapFileData& village = maps[1];
  bool fire = false;
  for (const auto& o : village.World->Objects) fire = fire || o.Graphic == 1521;
  EXPECT_TRUE(fire);
  int roofed = 0, trees = 0;
  for (const auto& t : village.Tiles) {
    if (t.Trigger == 1 || t.Trigger == 2 || t.Trigger == 4) {
      ++roofed;
      EXPECT_TRUE(t.Layers[3] != 0 || t.Layers[1] != 0) << "a roofed tile is a house floor or its door";
    }
    const auto g = t.Layers[2];
    if (g == 735 || (g >= 6994 && g <= 7002)) {
      ++trees;
      EXPECT_TRUE(t.Blocked);
      EXPECT_GT(graphics_.At(g).pixel_height, 32) << "trees rise above their tile";
    }
  }
  EXPECT_GT(roofed, 20);
  EXPECT_GT(trees, 20);
}

// Floors come from the bitmaps that pick each footstep sound, and the pond is
// water the client recognises, animated.
TEST_F(DemoKit, FloorsPickEveryFootstepAndWaterAnimates) {
  const MapFileData village = Map(1);
  std::set<std::int32_t> floor_bitmaps;
  int water = 0;
  for (const auto& t : village.Tiles) {
    floor_bitmaps.insert(graphics_.At(Stills(t.Layers[0]).front()).file_number);
    if (IsWaterGraphic(t.Layers[0]) && t.Layers[1] == 0) {
      ++water;
      EXPECT_GE(graphics_.At(t.Layers[0]).frame_count, 3);
    }
  }
  EXPECT_GT(water, 20);
  for (int bitmap : {6000, 10139, 7500, 6021}) EXPECT_TRUE(floor_bitmaps.count(bitmap)) << "floor bitmap " << bitmap;
}

// The development server names objects no map shows (prizes, goods,
// rewards): its table of pictures covers every object of the names table.
TEST_F(DemoKit, TheServersObjectTableGivesEveryObjectAPicture) {
  const devserver::WorldMaps world = devserver::LoadWorldMaps(folder_);
  ASSERT_EQ(world.object_names.size(), 23u);
  for (int object = 1; object <= static_cast<int>(world.object_names.size()); ++object) {
    const auto g = world.object_graphics.find(object);
    ASSERT_NE(g, world.object_graphics.end()) << world.object_names[static_cast<std::size_t>(object - 1)];
    EXPECT_GE(graphics_.At(g->second).frame_count, 1) << "object " << object;
  }
}

TEST_F(DemoKit, SettingsTablesSoundsAndMusic) {
  const GameSettings settings = ReadGameSettings(folder_);
  EXPECT_EQ(settings.tip_switch, 1);
  ASSERT_FALSE(settings.sound_folder.empty());
  ASSERT_FALSE(settings.music_folder.empty());
  EXPECT_EQ(LoadSpellTexts(folder_).size(), 8u);
  const auto objects = LoadObjectNames(folder_);
  ASSERT_EQ(objects.size(), 23u);
  // The founding rule's amulets, by the number the development server counts.
  EXPECT_EQ(objects[22].name, "Amuleto de l\xED" "der");
  const auto npcs = LoadNpcTexts(folder_);
  ASSERT_EQ(npcs.size(), 14u);
  // The keepers the development server serves by these numbers.
  EXPECT_EQ(npcs[3].kept_text, "Herrero");
  EXPECT_EQ(npcs[4].kept_text, "Mercader");
  EXPECT_EQ(npcs[6].kept_text, "Banquero");
  EXPECT_EQ(npcs[7].kept_text, "Carpintero");
  // And the quest giver and the trainer.
  EXPECT_EQ(npcs[8].kept_text, "Canjeador");
  EXPECT_EQ(npcs[9].kept_text, "Mu\xF1" "eco de pr\xE1" "ctica") << "the practice dummy, which never moves";
  EXPECT_EQ(npcs[10].kept_text, "Barquero");
  EXPECT_EQ(npcs[11].kept_text, "Pregonero");
  EXPECT_EQ(npcs[12].kept_text, "Misionero");
  EXPECT_EQ(npcs[13].kept_text, "Entrenador");

  const std::string sounds = "\\" + settings.sound_folder + "\\";
  for (const char* name : {"23.Wav", "24.Wav", "501.Wav", "502.Wav", "503.Wav", "504.Wav", "505.Wav", "506.Wav",
                           "click.Wav", "fuego.wav", "cupdice.Wav", "1.wav", "12.wav"}) {
    const auto bytes = folder_.ReadFile(sounds + name);
    ASSERT_TRUE(bytes) << name;
    const auto wave = ParseWave(*bytes);
    ASSERT_TRUE(wave) << name;
    EXPECT_GT(wave->Frames(), 100u) << name;
  }
  for (const char* name : {"1.mid", "2.mid"}) {
    const auto bytes = folder_.ReadFile("\\" + settings.music_folder + "\\" + name);
    ASSERT_TRUE(bytes && bytes->size() > 100) << name;
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "MThd") << name;
  }
  // The MP3 exists only where the encoder does; when it is there it is one.
  if (const auto mp3 = folder_.ReadFile("\\MP3\\101.mp3")) {
    ASSERT_GT(mp3->size(), 1000u);
    const bool id3 = std::string(mp3->begin(), mp3->begin() + 3) == "ID3";
    const bool frame = (*mp3)[0] == 0xFF && ((*mp3)[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || frame);
  }
}

// The real client starts on the kit, runs a few frames and leaves nothing in
// its support log.
TEST_F(DemoKit, ClientStartsOnTheKitWithoutErrors) {
  const fs::path client = BuildDir() / "quorvane";
  if (!fs::exists(client)) GTEST_SKIP() << "client not built";
  const test::TempDir scratch;
  const fs::path& data = scratch.path();
  fs::copy(Root(), data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Its own settings folder, and no display or sound device unless the run
  // names one.
  std::vector<std::string> env{"XDG_CONFIG_HOME=" + (data / "config").string()};
  for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
    if (!std::getenv(name)) env.push_back(std::string(name) + "=dummy");
  test::ChildProcess run(client, {"--headless", "--frames", "10", "--data-dir", data.string()},
                         {data / "run.log", data / "run.log", env, {}});
  EXPECT_EQ(run.Wait(std::chrono::minutes(2)), 0);
  EXPECT_EQ(ReadText(data / "Pasar_Archivo_Al_Soporte.log"), "") << "support log lines on the demo kit";
}

}  // namespace
}  // namespace qv
