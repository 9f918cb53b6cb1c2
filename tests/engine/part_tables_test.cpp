/*
 * Checks the readers that fill PartTables from a client folder. They cover binary body, head,
 * helmet, effect and shield files, the tips file, ini-style weapon, shield and name-colour files,
 * and the head-file digest. The fixture encodes a graphic index with stills 1 to 4 and animation
 * 20 so the readers can look indices up, and it collects player notices and log lines. Each reader
 * is called on its own. Entry 0 of the list tables stays unused, so n records give n + 1 entries.
 * Damaged input must be logged, keep each record read whole and leave later records empty.
 */
#include <gtest/gtest.h>

#include <md5.h>

#include <string>
#include <vector>

#include "base/log_watch.h"
#include "base/temp_dir.h"
#include "world/graphic_index.h"
#include "engine/graphic_index_writer.h"
#include "engine/part_table_writer.h"
#include "packs/player_notice.h"
#include "base/client_folder.h"

namespace qv {
namespace {

class PartTablesTest : public testing::Test {
 protected:
  PartTablesTest() : folder(dir.path()) {
    GraphicIndexWriter w;
    for (int i = 1; i <= 4; ++i) w.AddStill({i, 1, 0, 0, 32, 32});
    w.AddAnimation({20, {1, 2, 3}, 300.0f});
    ReadGraphicIndexBytes(w.Encode(), graphics);
    // The handler captures this, so the destructor clears it before the fixture is destroyed.
    SetPlayerNoticeHandler([this](const PlayerNotice& n) { notices.push_back(n); });
  }
  ~PartTablesTest() override { SetPlayerNoticeHandler({}); }

  test::TempDir dir;
  ClientFolder folder;
  GraphicIndex graphics;
  PartTables tables;
  test::LogWatch log_watch;
  std::vector<std::string>& log = log_watch.lines;
  std::vector<PlayerNotice> notices;
};

TEST_F(PartTablesTest, BodiesAreAssignedStoppedAndEmptyRecordsStayEmpty) {
  // Three records give four entries; the second record's first index is 0.
  dir.Write("init/Personajes.ind", EncodeBodyTable({{{20, 20, 20, 20}, -4, -30}, {{0, 2, 3, 4}, 9, 9}, {{1, 2, 3, 4}, 0, -28}}));
  ReadBodyTable(folder, graphics, tables);
  ASSERT_EQ(tables.bodies.size(), 4u);  // 0..3
  const BodyData& walker = tables.bodies[1];
  EXPECT_EQ(walker.walk[2].grh_index, 20);
  EXPECT_EQ(walker.walk[2].started, 0);  // body animations run only while walking
  EXPECT_EQ(walker.walk[2].loops, 0);
  // Speed 300 comes from animation 20 in the graphic index.
  EXPECT_FLOAT_EQ(walker.walk[2].speed, 300.0f);
  EXPECT_EQ(walker.head_offset_y, -30);
  EXPECT_EQ(tables.bodies[2].walk[1].grh_index, 0);  // first index 0: nothing kept
  EXPECT_EQ(tables.bodies[2].head_offset_x, 0);
  EXPECT_EQ(tables.bodies[3].walk[3].grh_index, 4);
  EXPECT_TRUE(log.empty());
}

TEST_F(PartTablesTest, HeadsHelmetsEffectsAndTips) {
  dir.Write("Recursos/Clases/Clases.ind", EncodeHeadTable({{1, 2, 3, 4}, {0, 1, 1, 1}}));
  dir.Write("init/cascos.IND", EncodeHeadTable({{4, 3, 2, 1}}));
  dir.Write("init/Fxs.ind", EncodeEffectTable({{20, -10, 5}, {0, 0, 0}}));
  dir.Write("init/Tips.ayu", EncodeTips({"Usa la tecla \xD1", "Segundo"}));
  ReadHeadTable(folder, graphics, tables);
  ReadHelmetTable(folder, graphics, tables);
  ReadEffectTable(folder, tables);
  ReadTips(folder, tables);

  // Heads are read from Recursos/Clases/Clases.ind and helmets from init/cascos.IND; a record
  // whose first index is 0 stays empty, as with bodies.
  ASSERT_EQ(tables.heads.size(), 3u);
  EXPECT_EQ(tables.heads[1].grh[3].grh_index, 4);
  EXPECT_EQ(tables.heads[2].grh[1].grh_index, 0);
  ASSERT_EQ(tables.helmets.size(), 2u);
  EXPECT_EQ(tables.helmets[1].grh[0].grh_index, 4);
  ASSERT_EQ(tables.effects.size(), 3u);
  EXPECT_EQ(tables.effects[1].animation, 20);
  EXPECT_EQ(tables.effects[1].offset_x, -10);
  ASSERT_EQ(tables.tips.size(), 3u);
  // Each tip is padded with blanks to 255 characters, and its non-ASCII byte is kept unchanged.
  EXPECT_EQ(tables.tips[1].size(), 255u);
  EXPECT_EQ(tables.tips[1].substr(0, 14), "Usa la tecla \xD1");
  EXPECT_EQ(tables.tips[1].back(), ' ');
}

TEST_F(PartTablesTest, MissingAndDamagedFilesNeverCrashAndKeepWhatIsWhole) {
  PartTables before;
  before.heads.resize(5);
  // A missing file leaves the table as it was.
  tables = before;
  ReadHeadTable(folder, graphics, tables);
  EXPECT_EQ(tables.heads.size(), 5u);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t table_size;  // 0: the table is left as it was (5)
    int last_whole;          // last record read whole
  };
  std::vector<std::uint8_t> short_by_one = EncodeHeadTable({{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}});
  short_by_one.pop_back();
  std::vector<std::uint8_t> claims_more = EncodeHeadTable({{1, 1, 1, 1}});
  claims_more[263] = 0xFF, claims_more[264] = 0x7F;  // count 32767, one record
  std::vector<std::uint8_t> negative = EncodeHeadTable({{1, 1, 1, 1}});
  // Setting the high byte of the count makes it negative.
  negative[264] = 0xFF;
  std::vector<std::uint8_t> header_only = EncodeHeadTable({});
  // 200 bytes is shorter than the header, so no count can be read.
  header_only.resize(200);
  // The size follows the count even when data runs short: three records cut by a byte give 4
  // entries with 1 and 2 whole, and count 32767 gives 32768 entries with only record 1 filled.
  const std::vector<Case> cases = {
      {"last record cut", short_by_one, 4, 2},
      {"count far past the data", claims_more, 32768, 1},
      {"negative count", negative, 0, 0},
      {"shorter than its header", header_only, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    tables = before;
    dir.Write("Recursos/Clases/Clases.ind", c.bytes);
    ReadHeadTable(folder, graphics, tables);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(tables.heads.size(), c.table_size ? c.table_size : 5u);
    for (int i = 1; i <= c.last_whole; ++i) EXPECT_EQ(tables.heads[i].grh[0].grh_index, i);
    if (c.table_size > static_cast<std::size_t>(c.last_whole) + 1) {
      EXPECT_EQ(tables.heads[c.last_whole + 1].grh[0].grh_index, 0);
    }
  }

  // The other binary part files go through the same checks.
  std::vector<std::uint8_t> bodies = EncodeBodyTable({{{1, 1, 1, 1}, 0, 0}, {{2, 2, 2, 2}, 0, 0}});
  // Cutting 3 bytes leaves body record 2 incomplete, so it stays empty while the table keeps the 3
  // entries the header asks for.
  bodies.resize(bodies.size() - 3);
  dir.Write("init/Personajes.ind", bodies);
  ReadBodyTable(folder, graphics, tables);
  ASSERT_EQ(tables.bodies.size(), 3u);
  EXPECT_EQ(tables.bodies[1].walk[0].grh_index, 1);
  EXPECT_EQ(tables.bodies[2].walk[0].grh_index, 0);

  std::vector<std::uint8_t> tips = EncodeTips({"uno", "dos"});
  // With one byte cut, tip 2 is left empty and the table still holds 3 entries.
  tips.resize(tips.size() - 1);
  dir.Write("init/Tips.ayu", tips);
  ReadTips(folder, tables);
  ASSERT_EQ(tables.tips.size(), 3u);
  EXPECT_EQ(tables.tips[1].substr(0, 3), "uno");
  EXPECT_TRUE(tables.tips[2].empty());
}

TEST_F(PartTablesTest, WeaponSectionWithSomeHeadingsLeavesTheOthersEmpty) {
  // NumArmas=7 gives 8 entries; Dir1 to Dir4 fill grh[0] to grh[3], so only grh[0] and grh[2] of
  // weapon 7 are set.
  dir.Write("init/armas.dat", "[INIT]\r\nNumArmas=7\r\n\r\n[ARMA7]\r\nDir1=20\r\nDir3=2\r\n");
  ReadWeaponTable(folder, graphics, tables);
  ASSERT_EQ(tables.weapons.size(), 8u);
  const auto& w = tables.weapons[7].grh;
  EXPECT_EQ(w[0].grh_index, 20);
  EXPECT_EQ(w[0].started, 0);
  EXPECT_EQ(w[1].grh_index, 0);
  EXPECT_EQ(w[2].grh_index, 2);
  EXPECT_EQ(w[3].grh_index, 0);
  EXPECT_EQ(tables.weapons[3].grh[0].grh_index, 0);

  dir.Write("init/escudos.dat", EncodeShieldTable({{1, 2, 3, 4}, {0, 0, 0, 0}, {4, 4, 4, 4}}));
  ReadShieldTable(folder, graphics, tables);
  ASSERT_EQ(tables.shields.size(), 4u);
  EXPECT_EQ(tables.shields[1].grh[1].grh_index, 2);
  EXPECT_EQ(tables.shields[3].grh[3].grh_index, 4);

  // Missing file: no entries; a count past an Integer is cut and logged.
  std::filesystem::remove(dir.path() / "init/escudos.dat");
  // Without the file, shields holds only entry 0.
  ReadShieldTable(folder, graphics, tables);
  EXPECT_EQ(tables.shields.size(), 1u);
  // The count is capped to kMaxEquipmentCount and logged; Dir2=junk reads as 0, while Dir4 still
  // fills grh[3].
  dir.Write("init/escudos.dat", "[INIT]\nNumEscudos=99999999\n[ESC2]\nDir2=junk\nDir4=3\n");
  ReadShieldTable(folder, graphics, tables);
  EXPECT_EQ(tables.shields.size(), static_cast<std::size_t>(kMaxEquipmentCount) + 1);
  EXPECT_EQ(tables.shields[2].grh[1].grh_index, 0);
  EXPECT_EQ(tables.shields[2].grh[3].grh_index, 3);
  EXPECT_FALSE(log.empty());
}

TEST_F(PartTablesTest, NameColoursComeFromCiAndCrAndBadValuesKeepThePreviousOne) {
  std::array<NameColour, kNameColourCount> colours{};
  colours[0] = {10, 20, 30};
  colours[48] = {1, 2, 3};
  colours[kCitizenColour] = {0, 128, 255};
  colours[kCriminalColour] = {255, 0, 0};
  // Sections are numbered, but the citizen and criminal colours come from sections CI and CR.
  dir.Write("init/colores.dat", EncodeNameColours(colours) + "[49]\r\nR=7\r\nG=7\r\nB=7\r\n");
  ReadNameColours(folder, tables);
  EXPECT_EQ(tables.name_colours[0].g, 20);
  EXPECT_EQ(tables.name_colours[48].b, 3);
  EXPECT_EQ(tables.name_colours[kCitizenColour].b, 255);  // from "CI", not "49"
  EXPECT_EQ(tables.name_colours[kCriminalColour].r, 255);

  // Second reading: a missing key, a word, a value above 255 and a negative
  // one each keep the component read before.
  dir.Write("init/colores.dat", "[0]\r\nR=11\r\nG=rojo\r\nB=256\r\n[CR]\r\nG=-1\r\nB=9\r\n");
  ReadNameColours(folder, tables);
  EXPECT_EQ(tables.name_colours[0].r, 11);
  EXPECT_EQ(tables.name_colours[0].g, 20);
  EXPECT_EQ(tables.name_colours[0].b, 30);
  EXPECT_EQ(tables.name_colours[kCriminalColour].r, 255);
  EXPECT_EQ(tables.name_colours[kCriminalColour].g, 0);
  EXPECT_EQ(tables.name_colours[kCriminalColour].b, 9);
  // Bad values are handled quietly, without any player notice.
  EXPECT_TRUE(notices.empty());

  std::filesystem::remove(dir.path() / "init/colores.dat");
  ReadNameColours(folder, tables);
  // A missing colour file raises exactly one notice, with the error icon.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text, kMissingColoursMessage);
  EXPECT_TRUE(notices[0].error_icon);
  EXPECT_EQ(tables.name_colours[0].r, 11);  // left as they were
}

TEST_F(PartTablesTest, HeadFileDigest) {
  // HeadFilesPresent needs both Recursos/Clases/Clases.ind and INIT/CABEZAS.IND; with neither,
  // HeadFileDigest has no value.
  EXPECT_FALSE(HeadFilesPresent(folder));
  EXPECT_FALSE(HeadFileDigest(folder).has_value());
  const auto bytes = EncodeHeadTable({{1, 2, 3, 4}});
  dir.Write("Recursos/Clases/Clases.ind", bytes);
  EXPECT_FALSE(HeadFilesPresent(folder));  // the old head file is missing
  dir.Write("INIT/CABEZAS.IND", bytes);
  EXPECT_TRUE(HeadFilesPresent(folder));

  char expected[33] = {};
  // MD5Data writes the 32-character hex digest and a terminator into expected; both head files
  // hold these same bytes.
  MD5Data(bytes.data(), bytes.size(), expected);
  const auto digest = HeadFileDigest(folder);
  ASSERT_TRUE(digest.has_value());
  EXPECT_EQ(*digest, expected);
  EXPECT_EQ(digest->size(), 32u);
  std::string upper = *digest;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Matching ignores letter case, so the upper-case digest still matches.
  EXPECT_TRUE(HeadFileDigestMatches(folder, upper));
  EXPECT_FALSE(HeadFileDigestMatches(folder, "00000000000000000000000000000000"));
}

}  // namespace
}  // namespace qv
