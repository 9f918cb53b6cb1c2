/*
 * Checks the binary settings files kept in a ClientFolder: a game settings record led by a
 * FileHeader, display switches, a fixed-size options record, and counted tables of spell, object
 * and NPC texts. Encode and Decode work on bytes, while Write, Read and Load go through the
 * folder's files. Decoding keeps every field that fits in the bytes given, defaults the rest, and
 * never faults. Reading a damaged file reports it once to the support log. Switches take two bytes
 * (0xFFFF on, 0x0000 off), strings carry a 2-byte length, and table counts bound the table size.
 */
#include "base/settings_files.h"

#include <gtest/gtest.h>

#include <random>

#include "base/log_watch.h"
#include "base/temp_dir.h"
#include "base/client_folder.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;

FileHeader SampleHeader() {
  FileHeader h;
  // Each header byte gets a distinct non-zero value, so a shifted or dropped byte changes the
  // result.
  for (std::size_t i = 0; i < h.text.size(); ++i) h.text[i] = static_cast<std::uint8_t>(i * 7 + 1);
  h.value1 = -123456;
  h.value2 = 0x01020304;
  return h;
}

GameSettings SampleGameSettings() {
  GameSettings s;
  s.header = SampleHeader();
  s.kept_long1 = -2;
  s.kept_byte2 = 200;
  s.kept_byte3 = 3;
  s.tip_switch = 1;
  s.kept_text5 = "Cre\xE1" "ndo";
  s.kept_text7 = "x";
  s.sound_folder = "Wav";
  s.music_folder = "Midi";
  // A 300-character text is longer than 255, which checks the full 2-byte length field.
  s.kept_text10 = std::string(300, 'z');
  // Both numbers take the extreme values of their widths, 4 and 2 bytes, which tests sign
  // handling.
  s.kept_long11 = 0x7FFFFFFF;
  s.kept_integer12 = -32768;
  return s;
}

OptionsRecord SampleOptions() {
  OptionsRecord o;
  o.dynamic_surface_cache = false;
  o.surface_memory_mb = 64;
  o.music_off = true;
  o.windowed = true;
  o.kept_text = {'a', 'b', 'c', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  o.news_hidden = true;
  o.screenshot_when_killing = true;
  o.screenshot_threshold = 99;
  o.automatic_screenshots = true;
  o.clan_message_count = 5;
  return o;
}

class SettingsFilesTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // The folder is rooted at the temporary folder, so the game paths below resolve inside it.
  ClientFolder folder_{dir_.path()};

  // A missing file reads as no bytes.
  Bytes FileBytes(std::string_view game_path) const { return folder_.ReadFile(game_path).value_or(Bytes{}); }
};

// Each record written and read back is the same record, and writing what was
// read gives the same bytes.
TEST_F(SettingsFilesTest, RecordsRoundTripByteForByte) {
  const GameSettings game = SampleGameSettings();
  ASSERT_TRUE(WriteGameSettings(folder_, game));
  const Bytes game_bytes = FileBytes(kGameSettingsFile);
  EXPECT_EQ(ReadGameSettings(folder_), game);
  // Re-encoding what was read must give the same bytes as the file, which shows nothing is lost or
  // reordered.
  EXPECT_EQ(EncodeGameSettings(ReadGameSettings(folder_)), game_bytes);

  const DisplaySwitches display{SampleHeader(), true, false};
  ASSERT_TRUE(WriteDisplaySwitches(folder_, display));
  // The display file is the header followed by two 2-byte switches.
  EXPECT_EQ(FileBytes(kDisplaySwitchesFile).size(), FileHeader::kSize + 4);
  EXPECT_EQ(ReadDisplaySwitches(folder_), display);

  const OptionsRecord options = SampleOptions();
  ASSERT_TRUE(WriteOptionsRecord(folder_, options));
  const Bytes options_bytes = FileBytes(kOptionsFile);
  EXPECT_EQ(options_bytes.size(), OptionsRecord::kSize);
  EXPECT_EQ(ReadOptionsRecord(folder_), options);
  EXPECT_EQ(EncodeOptionsRecord(ReadOptionsRecord(folder_)), options_bytes);
}

// The options file built byte by byte: each field at its offset.
TEST_F(SettingsFilesTest, OptionsRecordLayout) {
  // The offsets add up to 38 bytes: seven 2-byte switches and one byte at the start, the 13-byte
  // text from offset 13, and a run of switches and bytes from offset 26.
  const Bytes expected = {
      0x00, 0x00,              // dynamic surface cache off
      64,                      // surface memory
      0x00, 0x00,              // video memory
      0xFF, 0xFF,              // music off
      0x00, 0x00,              // sounds off
      0xFF, 0xFF,              // windowed
      0x00, 0x00,              // sound effects off
      'a', 'b', 'c', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      0xFF, 0xFF,              // news hidden
      0x00, 0x00,              // screenshot when killed
      0xFF, 0xFF,              // screenshot when killing
      99,                      // threshold
      0xFF, 0xFF,              // automatic screenshots
      0x00, 0x00,              // clan messages off
      5,                       // clan message count
  };
  EXPECT_EQ(EncodeOptionsRecord(SampleOptions()), expected);
  EXPECT_EQ(DecodeOptionsRecord(expected), SampleOptions());
  // Any non-zero switch reads as on.
  Bytes odd = expected;
  // A low byte of 1 is neither 0x0000 nor 0xFFFF, yet it still reads as on.
  odd[0] = 1;
  EXPECT_TRUE(DecodeOptionsRecord(odd).dynamic_surface_cache);
}

TEST_F(SettingsFilesTest, MissingFilesGiveDefaults) {
  const OptionsRecord options = ReadOptionsRecord(folder_);
  EXPECT_TRUE(options.dynamic_surface_cache);
  EXPECT_FALSE(options.music_off || options.sounds_off || options.sound_effects_off || options.windowed);
  // By default every field is zero or off except the dynamic surface cache.
  EXPECT_EQ(options, OptionsRecord{});
  EXPECT_EQ(ReadGameSettings(folder_), GameSettings{});
  EXPECT_EQ(ReadDisplaySwitches(folder_), DisplaySwitches{});
  EXPECT_TRUE(LoadSpellTexts(folder_).empty());
  EXPECT_TRUE(LoadObjectNames(folder_).empty());
  EXPECT_TRUE(LoadNpcTexts(folder_).empty());

  // After a first run the options file exists with its 38 bytes.
  ASSERT_TRUE(WriteOptionsRecord(folder_, options));
  Bytes expected(OptionsRecord::kSize, 0);
  // Only the cache switch is set, and every other default byte is zero.
  expected[0] = expected[1] = 0xFF;
  EXPECT_EQ(FileBytes(kOptionsFile), expected);
}

TEST_F(SettingsFilesTest, FirstRunWritesGameSettingsWithEmptyFoldersAndNoTips) {
  ASSERT_TRUE(WriteGameSettings(folder_, ReadGameSettings(folder_)));
  const Bytes bytes = FileBytes(kGameSettingsFile);
  // Header, Long, three Bytes, six empty Strings, Long, Integer.
  ASSERT_EQ(bytes.size(), FileHeader::kSize + 4 + 3 + 6 * 2 + 4 + 2);
  // The Long takes bytes 0 to 3 after the header, and the tip switch is the third of the three
  // Bytes, at offset 6.
  EXPECT_EQ(bytes[FileHeader::kSize + 6], 0);  // the tip byte
  const GameSettings read = ReadGameSettings(folder_);
  EXPECT_TRUE(read.sound_folder.empty());
  EXPECT_TRUE(read.music_folder.empty());
}

TEST_F(SettingsFilesTest, GameSettingsAreWrittenInPlace) {
  Bytes longer = EncodeGameSettings(SampleGameSettings());
  const std::size_t record_size = longer.size();
  const Bytes tail = {'T', 'A', 'I', 'L', 0, 1, 2};
  longer.insert(longer.end(), tail.begin(), tail.end());
  // The file holds the record followed by extra bytes, written straight to the path that
  // kGameSettingsFile resolves to.
  dir_.Write("init/Inicio.con", longer);

  GameSettings changed = ReadGameSettings(folder_);
  changed.tip_switch = 0;
  ASSERT_TRUE(WriteGameSettings(folder_, changed));
  const Bytes after = FileBytes(kGameSettingsFile);
  // The record is written over the front of the existing file, so its size and trailing bytes stay
  // as they were.
  ASSERT_EQ(after.size(), longer.size());
  EXPECT_EQ(Bytes(after.begin() + static_cast<std::ptrdiff_t>(record_size), after.end()), tail);
  EXPECT_EQ(after[FileHeader::kSize + 6], 0);
  EXPECT_EQ(ReadGameSettings(folder_), changed);
}

TEST_F(SettingsFilesTest, ShortOrDamagedFilesKeepWhatWasReadAndDefaultTheRest) {
  const Bytes whole = EncodeGameSettings(SampleGameSettings());
  // Cut inside the sound folder's text: everything before it is kept.
  const std::size_t sound_at = FileHeader::kSize + 7 + (2 + 6) + 2 + (2 + 1);
  const GameSettings cut = DecodeGameSettings(std::span(whole).first(sound_at + 3));
  EXPECT_EQ(cut.header, SampleHeader());
  EXPECT_EQ(cut.tip_switch, 1);
  EXPECT_EQ(cut.kept_text7, "x");
  EXPECT_TRUE(cut.sound_folder.empty());
  EXPECT_TRUE(cut.music_folder.empty());
  EXPECT_EQ(cut.kept_long11, 0);

  // A header cut short is not taken at all.
  EXPECT_EQ(DecodeGameSettings(std::span(whole).first(100)), GameSettings{});
  // A header even one byte short is refused as a whole.
  EXPECT_FALSE(DecodeFileHeader(std::span(whole).first(FileHeader::kSize - 1)));

  // A length past the end of the file, and a negative length.
  Bytes lying = {3, 0, 0xFF, 0x7F, 'a', 'b'};
  // The table claims 3 records, but the first string's length, 0x7FFF, runs past the end. The
  // count still sets the size, and all three records stay empty.
  EXPECT_EQ(DecodeObjectNames(lying), std::vector<ObjectNames>(3));
  // The first length 0xFEFF... read as a signed Integer is -2, so it gives an empty name and uses
  // no text bytes; the next record, "ok", is read normally.
  Bytes negative = {2, 0, 0xFE, 0xFF, 2, 0, 'o', 'k'};
  EXPECT_EQ(DecodeObjectNames(negative), (std::vector<ObjectNames>{{""}, {"ok"}}));

  // A 20-byte options file keeps its whole fields and defaults the rest.
  const Bytes options = EncodeOptionsRecord(SampleOptions());
  // Twenty bytes end inside the 13-byte text that starts at offset 13. The switches before it are
  // kept, and the text and everything after it default.
  const OptionsRecord short_options = DecodeOptionsRecord(std::span(options).first(20));
  EXPECT_FALSE(short_options.dynamic_surface_cache);
  EXPECT_TRUE(short_options.music_off);
  EXPECT_EQ(short_options.kept_text, OptionsRecord{}.kept_text);
  EXPECT_FALSE(short_options.news_hidden);
}

TEST_F(SettingsFilesTest, ReadingADamagedFileSaysSoOnceAndAFolderInItsPlaceGivesTheDefaults) {
  const Bytes options = EncodeOptionsRecord(SampleOptions());
  // The file gets a 20-byte options record in place of the full one.
  dir_.Write("init/kv.dat", std::string(options.begin(), options.begin() + 20));
  {
    test::LogWatch log;
    EXPECT_TRUE(ReadOptionsRecord(folder_).music_off);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("kv.dat"), std::string::npos) << log.lines[0];
    // The log line names the file and its actual size.
    EXPECT_NE(log.lines[0].find("(20 bytes)"), std::string::npos) << log.lines[0];
  }
  {
    // Whole files say nothing.
    ASSERT_TRUE(WriteOptionsRecord(folder_, SampleOptions()));
    test::LogWatch log;
    EXPECT_EQ(ReadOptionsRecord(folder_), SampleOptions());
    EXPECT_TRUE(log.lines.empty());
  }
  std::filesystem::remove(folder_.Resolve(kDisplaySwitchesFile));
  // The file is replaced by a folder of the same name, which reads as defaults and is logged once.
  std::filesystem::create_directories(folder_.Resolve(kDisplaySwitchesFile));
  test::LogWatch log;
  EXPECT_EQ(ReadDisplaySwitches(folder_), DisplaySwitches{});
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SettingsFilesTest, TablesRoundTripAndLookUpByNumber) {
  const std::vector<SpellTexts> spells = {
      {"Dardo m\xE1gico", "", "OHL VOR PEK", "Has lanzado", "Te han lanzado", "Te has lanzado"},
      {"Curar", "k", "", "", "", ""}};
  const std::vector<ObjectNames> objects = {{"Manzana"}, {""}, {"Espada \xD1" "and\xFA"}};
  const std::vector<NpcTexts> npcs = {{"kept", "Un lobo hambriento."}};
  ASSERT_TRUE(WriteSpellTexts(folder_, spells));
  ASSERT_TRUE(WriteObjectNames(folder_, objects));
  ASSERT_TRUE(WriteNpcTexts(folder_, npcs));

  // Texts with Latin-1 bytes such as 0xE1 and 0xD1 come back unchanged.
  EXPECT_EQ(LoadSpellTexts(folder_), spells);
  EXPECT_EQ(LoadObjectNames(folder_), objects);
  EXPECT_EQ(LoadNpcTexts(folder_), npcs);
  EXPECT_EQ(EncodeSpellTexts(LoadSpellTexts(folder_)), FileBytes(kSpellTextsFile));
  EXPECT_EQ(EncodeObjectNames(LoadObjectNames(folder_)), FileBytes(kObjectNamesFile));
  EXPECT_EQ(EncodeNpcTexts(LoadNpcTexts(folder_)), FileBytes(kNpcTextsFile));

  const auto table = LoadObjectNames(folder_);
  // Record numbers start at 1, so 3 gives objects[2]; 0, negative numbers and numbers past the
  // count give null.
  ASSERT_NE(TableRecord(table, 3), nullptr);
  EXPECT_EQ(TableRecord(table, 3)->name, objects[2].name);
  for (long long bad : {0LL, -1LL, 4LL, 70000LL}) EXPECT_EQ(TableRecord(table, bad), nullptr) << bad;
}

TEST_F(SettingsFilesTest, TableCountsAreBoundedAndShortFilesLeaveEmptyRecords) {
  // 255 spells is the most a Byte count holds; more are cut on writing.
  std::vector<SpellTexts> many(300);
  for (std::size_t i = 0; i < many.size(); ++i) many[i].name = "S" + std::to_string(i);
  // Encoding keeps only the first kMaxSpellTexts records, S0 to S254, because the count is a
  // single byte.
  const auto spells = DecodeSpellTexts(EncodeSpellTexts(many));
  ASSERT_EQ(spells.size(), kMaxSpellTexts);
  EXPECT_EQ(spells.back().name, "S254");

  // A count of 5 with two records present: records 3 to 5 are empty.
  Bytes npc = EncodeNpcTexts(std::vector<NpcTexts>{{"a", "uno"}, {"b", "dos"}});
  // Only the first byte of the count is raised from 2 to 5; the missing records 3 to 5 decode as
  // empty.
  npc[0] = 5;
  const auto npcs = DecodeNpcTexts(npc);
  ASSERT_EQ(npcs.size(), 5u);
  EXPECT_EQ(npcs[1].description, "dos");
  EXPECT_EQ(npcs[4], NpcTexts{});

  // A negative Integer count is an empty table.
  EXPECT_TRUE(DecodeObjectNames(Bytes{0x00, 0x80}).empty());
}

// Random bytes, and every prefix of a valid file, decode without a fault.
TEST_F(SettingsFilesTest, GarbageNeverFaults) {
  // The fixed seed makes the same junk on every run, so a failure can be repeated.
  std::mt19937 rng(42);
  for (int round = 0; round < 300; ++round) {
    Bytes junk(rng() % 600);
    for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
    DecodeGameSettings(junk);
    DecodeDisplaySwitches(junk);
    DecodeOptionsRecord(junk);
    // However large a junk count claims to be, a decoded table never holds more than its maximum.
    EXPECT_LE(DecodeSpellTexts(junk).size(), kMaxSpellTexts);
    EXPECT_LE(DecodeObjectNames(junk).size(), kMaxObjectNames);
    EXPECT_LE(DecodeNpcTexts(junk).size(), kMaxNpcTexts);
  }
  const Bytes whole = EncodeGameSettings(SampleGameSettings());
  // Every prefix is decoded, from empty to whole, so a cut at each field boundary and inside each
  // field is tried.
  for (std::size_t n = 0; n <= whole.size(); ++n) DecodeGameSettings(std::span(whole).first(n));
}

}  // namespace
}  // namespace qv
