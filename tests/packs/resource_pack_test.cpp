/*
 * Tests the resource pack writer and reader: packs built with WritePack, WritePackFromFolder or
 * BuildPack are read back through FindPackEntry, ExtractPackFile and ReadPackBitmapAt. Problems
 * reach the player through the notice handler. The fixture sets the pass phrases, collects
 * notices, and closes open packs before and after each test, because an opened pack, and a pack
 * marked unusable, persists across calls. The tests check the on-disk layout: a 12-byte header,
 * then 28-byte table rows sorted by upper-cased 16-byte names, then data blocks back to back. They
 * also check pass-phrase scrambling and how damaged files are reported.
 */
#include "packs/resource_pack.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "build_config.h"
#include "base/log_watch.h"
#include "base/temp_dir.h"
#include "engine/bmp_writer.h"
#include "packs/player_notice.h"

namespace qv {
namespace {

std::vector<std::uint8_t> Noise(std::size_t n, unsigned seed) {
  // A fixed seed makes the noise the same on each run, so the expected bytes never change.
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

std::vector<std::uint8_t> Picture(int w, int h) {
  RgbImage image(w, h);
  // Each pixel is one of 7 grey levels, from 0 to 180 in steps of 30, so the bitmap compresses
  // well.
  for (std::size_t i = 0; i < image.Rgb.size(); ++i) image.Rgb[i] = static_cast<std::uint8_t>((i / 3) % 7 * 30);
  return EncodeBmp24(image);
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(data.size())));
  uLongf n = static_cast<uLongf>(out.size());
  // zlib compress at its default level. The tests compare the pack's stored bytes against this
  // output.
  compress(out.data(), &n, data.data(), static_cast<uLong>(data.size()));
  out.resize(n);
  return out;
}

class PackTest : public testing::Test {
 protected:
  PackTest() {
    SetPackPassPhrase(build::kPackPassPhrase, PackKind::kGraphics);
    // The maps pack gets an empty phrase. The handler appends every notice to notices, and
    // ClosePacks drops any pack left open by an earlier test.
    SetPackPassPhrase("", PackKind::kMaps);
    SetPlayerNoticeHandler([this](const PlayerNotice& n) { notices.push_back(n); });
    ClosePacks();
  }
  ~PackTest() override {
    // The handler is cleared before the packs are closed, so closing cannot reach a lambda holding
    // this.
    SetPlayerNoticeHandler({});
    ClosePacks();
  }

  // Graficos.KV is the graphics pack file that FindPackEntry and ExtractPackFile open for dir.
  std::filesystem::path PackPath() const { return dir.path() / "Graficos.KV"; }
  void WritePackBytes(const std::vector<std::uint8_t>& bytes) {
    dir.Write("Graficos.KV", bytes);
    // The packs are closed so the next lookup opens the new bytes instead of a copy already
    // loaded.
    ClosePacks();
  }
  std::vector<std::uint8_t> PackBytes() const {
    const std::string s = dir.Read("Graficos.KV");
    return {s.begin(), s.end()};
  }
  // This looks the name up in the graphics pack in dir. ok reports whether it was found and
  // decoded.
  std::vector<std::uint8_t> Read(std::string_view name, bool* ok = nullptr) {
    std::vector<std::uint8_t> data;
    const bool found = ExtractPackFile(dir.path(), name, data);
    if (ok) *ok = found;
    return data;
  }

  test::TempDir dir;
  std::vector<PlayerNotice> notices;
  test::LogWatch log_watch;
  std::vector<std::string>& log = log_watch.lines;
};

TEST_F(PackTest, FolderRoundTripFindsEveryEntryByItsFittedName) {
  // readme.txt is written beside these files but is left out of the pack.
  const std::vector<PackSource> files = {
      {"1.bmp", Picture(64, 32)},
      {"noise.BMP", Noise(3000, 1)},            // does not compress: stored as it is
      {"tiny.bmp", {42}},                         // compresses to more than it is
      {"empty.bmp", {}},
      {"averyveryverylongname.bmp", Picture(8, 8)},
      {"ma\xF1" "ana.bmp", Picture(4, 4)},      // upper-cased in Windows-1252
  };
  test::TempDir src;
  for (const auto& f : files) src.Write(f.name, f.bytes);
  src.Write("readme.txt", "not a bitmap");
  std::string error;
  ASSERT_TRUE(WritePackFromFolder(src.path(), PackPath(), PackKind::kGraphics, error)) << error;

  PackEntry entry;
  ASSERT_TRUE(FindPackEntry(dir.path(), "1.bmp", PackKind::kGraphics, entry));
  // The stored name is upper-cased and padded with spaces. TrimmedName drops the padding.
  EXPECT_EQ(entry.TrimmedName(), "1.BMP");
  EXPECT_LT(entry.stored_size, entry.unpacked_size);
  EXPECT_FALSE(FindPackEntry(dir.path(), "readme.txt", PackKind::kGraphics, entry));

  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    bool ok = false;
    EXPECT_EQ(Read(f.name, &ok), f.bytes);
    EXPECT_TRUE(ok);
  }
  // Lookups ignore case. tiny.bmp is stored as it is: stored and unpacked sizes are both 1.
  ASSERT_TRUE(FindPackEntry(dir.path(), "Tiny.Bmp", PackKind::kGraphics, entry));
  EXPECT_EQ(entry.stored_size, 1);
  EXPECT_EQ(entry.unpacked_size, 1);
  ASSERT_TRUE(FindPackEntry(dir.path(), "MA\xD1" "ANA.BMP", PackKind::kGraphics, entry));
  // Cut to 16 characters: any name with the same first 16 finds it.
  ASSERT_TRUE(FindPackEntry(dir.path(), "AVERYVERYVERYLONGER.BMP", PackKind::kGraphics, entry));
  EXPECT_EQ(entry.TrimmedName(), "AVERYVERYVERYLON");

  // Table sorted by name, data blocks back to back after it.
  const auto bytes = PackBytes();
  std::int32_t count, total;
  std::memcpy(&count, bytes.data(), 4);
  std::memcpy(&total, bytes.data() + 4, 4);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(static_cast<std::size_t>(total), bytes.size());
  // Data starts are 1-based and follow the table directly. With 6 entries the first block starts
  // at 12 + 28 * 6 + 1 = 181.
  std::int64_t next_start = 12 + 28 * count + 1;
  std::string previous;
  for (int i = 0; i < count; ++i) {
    // A row holds the stored size, the 1-based start, the 16-byte name, then the unpacked size at
    // offset 24.
    const std::uint8_t* row = bytes.data() + 12 + 28 * i;
    std::int32_t stored, start;
    std::memcpy(&stored, row, 4);
    std::memcpy(&start, row + 4, 4);
    const std::string name(reinterpret_cast<const char*>(row + 8), 16);
    EXPECT_LT(previous, name);
    EXPECT_EQ(start, next_start);
    next_start = start + stored;
    previous = name;
  }
  // The last block ends at byte total, so the next start would be total + 1.
  EXPECT_EQ(next_start, total + 1);
}

TEST_F(PackTest, PassPhraseScramblesOnlyCompressedEntriesAtLeastAsLongAsIt) {
  const std::string phrase58 = build::kPackPassPhrase;
  // Scrambling XORs the first phrase-length bytes of the deflated data. It applies only when the
  // entry is compressed, its deflated form is at least as long as the phrase, and the phrase has
  // at least two characters.
  ASSERT_EQ(phrase58.size(), 58u);
  const std::vector<std::uint8_t> zeros(1000, 0);  // deflates to far under 58 bytes
  const std::vector<std::uint8_t> text = Picture(40, 40);
  struct Case {
    const char* name;
    std::string phrase;
    std::vector<std::uint8_t> data;
    bool scrambled;
  };
  const std::vector<Case> cases = {
      {"58 characters, long entry", phrase58, text, true},
      {"58 characters, entry shorter than the phrase", phrase58, zeros, false},
      {"one character is never applied", "K", text, false},
      {"two characters", "Kv", zeros, true},
      {"no phrase", "", text, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPackPassPhrase(c.phrase, PackKind::kGraphics);
    std::string error;
    ASSERT_TRUE(WritePack(std::vector<PackSource>{{"5.bmp", c.data}}, PackPath(), PackKind::kGraphics, error));
    const auto bytes = PackBytes();
    const auto deflated = Deflate(c.data);
    // A one-entry pack is the 12-byte header, one 28-byte row, then the deflated data, so the data
    // starts at byte 40.
    ASSERT_EQ(bytes.size(), 12 + 28 + deflated.size());
    std::vector<std::uint8_t> stored(bytes.begin() + 40, bytes.end());
    EXPECT_EQ(stored == deflated, !c.scrambled);
    if (c.scrambled) {
      // XORing again with the phrase undoes the scrambling and gives back zlib's output.
      for (std::size_t i = 0; i < c.phrase.size(); ++i) stored[i] ^= static_cast<std::uint8_t>(c.phrase[i]);
      EXPECT_EQ(stored, deflated);
    }
    EXPECT_EQ(Read("5.bmp"), c.data);
  }
}

TEST_F(PackTest, AStoredEntryIsReturnedAsItIsEvenWithAPassPhrase) {
  // Stored size equal to the unpacked size: the bytes are the file, even if
  // they happen to look like zlib data.
  const auto data = Deflate(std::vector<std::uint8_t>(500, 7));
  // The header below is count 1, total size 40 plus the data, and a third Long of 0. The row's
  // start is 41, the 1-based position of byte 40.
  std::vector<std::uint8_t> pack(12 + 28);
  const std::int32_t header[3] = {1, static_cast<std::int32_t>(40 + data.size()), 0};
  std::memcpy(pack.data(), header, 12);
  const std::int32_t stored = static_cast<std::int32_t>(data.size()), start = 41;
  std::memcpy(pack.data() + 12, &stored, 4);
  std::memcpy(pack.data() + 16, &start, 4);
  std::memcpy(pack.data() + 20, "RAW.BMP         ", 16);
  // Offset 36 is row offset 24, the unpacked size. Setting it equal to the stored size marks the
  // entry as stored rather than compressed.
  std::memcpy(pack.data() + 36, &stored, 4);
  pack.insert(pack.end(), data.begin(), data.end());
  WritePackBytes(pack);
  EXPECT_EQ(Read("raw.bmp"), data);
}

TEST_F(PackTest, MissingNamesAndPacksShowTheirMessages) {
  std::string error;
  ASSERT_TRUE(WritePack(std::vector<PackSource>{{"1.bmp", Picture(4, 4)}}, PackPath(), PackKind::kGraphics, error));
  bool ok = true;
  Read("2.bmp", &ok);
  EXPECT_FALSE(ok);
  // A missing entry gives one notice with an empty title.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text, "No se encontro el recurso 2.bmp");
  EXPECT_EQ(notices[0].title, "");

  // The maps pack is another file; it is not there.
  notices.clear();
  PackEntry entry;
  // Maps.KV is absent, so the notice is the read error for that file, titled Error.
  EXPECT_FALSE(FindPackEntry(dir.path(), "Mapa1.map", PackKind::kMaps, entry));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text.rfind("Error al intentar leer el archivo " + (dir.path() / "Maps.KV").string() +
                                      ". Raz\xF3n: ", 0),
            0u)
      << notices[0].text;
  EXPECT_EQ(notices[0].title, "Error");
}

TEST_F(PackTest, AnOpenPackIsReadAgainAfterItIsRewritten) {
  std::string error;
  ASSERT_TRUE(WritePack(std::vector<PackSource>{{"1.bmp", {1, 2, 3}}}, PackPath(), PackKind::kGraphics, error));
  EXPECT_EQ(Read("1.bmp"), (std::vector<std::uint8_t>{1, 2, 3}));
  // No ClosePacks between the two writes: the reads must still see the second pack's contents.
  ASSERT_TRUE(WritePack(std::vector<PackSource>{{"1.bmp", {4, 5}}, {"2.bmp", {6}}}, PackPath(), PackKind::kGraphics,
                        error));
  EXPECT_EQ(Read("1.bmp"), (std::vector<std::uint8_t>{4, 5}));
  EXPECT_EQ(Read("2.bmp"), (std::vector<std::uint8_t>{6}));
}

TEST_F(PackTest, WriterRefusesNamesThatFitToTheSameSixteenBytes) {
  std::string error;
  const std::vector<PackSource> files = {{"abcdefghijklmnop1.bmp", {1}}, {"ABCDEFGHIJKLMNOP2.bmp", {2}}};
  // Both names fit to ABCDEFGHIJKLMNOP, and the error names the fitted form. a.bmp and A.BMP both
  // fit to A.BMP.
  EXPECT_FALSE(WritePack(files, PackPath(), PackKind::kGraphics, error));
  EXPECT_NE(error.find("ABCDEFGHIJKLMNOP"), std::string::npos);
  const std::vector<PackSource> same = {{"a.bmp", {1}}, {"A.BMP", {2}}};
  EXPECT_FALSE(WritePack(same, PackPath(), PackKind::kGraphics, error));
}

// Patches a Long into the pack at a byte offset.
void PutLong(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  // The value is copied in host byte order, the same way the layout checks above read Longs.
  std::memcpy(bytes.data() + at, &value, 4);
}

TEST_F(PackTest, DamagedPacksFailCleanlyWithTheirMessages) {
  const auto picture = Picture(16, 16);
  std::string error;
  const std::vector<PackSource> files = {{"1.bmp", picture}, {"2.bmp", Picture(8, 8)}, {"3.bmp", Picture(9, 9)}};
  const auto good = BuildPack(files, PackKind::kGraphics, error);
  ASSERT_TRUE(error.empty());
  // The rows are sorted, so 1.BMP is row 0, at the end of the 12-byte header.
  const std::size_t first_row = 12;  // entry "1.BMP"
  // The three prefixes match the three kinds of notice: a file whose header does not match its
  // size, a file that cannot be read, and an entry that fails to decode.
  const std::string damaged = "Archivo de recursos da\xF1" "ado. " + PackPath().string();
  const std::string read_error = "Error al intentar leer el archivo " + PackPath().string() + ". Raz\xF3n: ";
  const std::string decode_error = "Error al intentar decodificar recursos. Raz\xF3n: ";

  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    // found means the table is sound enough to find 1.bmp, even though its data then fails. An
    // empty notice means the expected notice is the missing-resource one.
    bool found;
    std::string notice;  // prefix; "" = none
  };
  const std::vector<Case> cases = {
      {"one byte longer than its header says", [](auto& b) { b.push_back(0); }, false, damaged},
      {"one byte shorter", [](auto& b) { b.pop_back(); }, false, damaged},
      {"shorter than the header", [](auto& b) { b.resize(5); }, false, damaged},
      {"empty file", [](auto& b) { b.clear(); }, false, damaged},
      {"negative total size", [](auto& b) { PutLong(b, 4, -1); }, false, damaged},
      {"table runs past the end", [](auto& b) { PutLong(b, 0, 0x7FFFFFFF); }, false, read_error},
      {"negative entry count", [](auto& b) { PutLong(b, 0, -5); }, false, ""},
      {"entry starts past the end", [&](auto& b) { PutLong(b, first_row + 4, static_cast<std::int32_t>(b.size())); }, true, decode_error},
      {"entry runs past the end", [&](auto& b) { PutLong(b, first_row, 0x7FFFFFF0); }, true, decode_error},
      {"entry starts at 0", [&](auto& b) { PutLong(b, first_row + 4, 0); }, true, decode_error},
      {"negative stored size", [&](auto& b) { PutLong(b, first_row, -8); }, true, decode_error},
      {"huge unpacked size", [&](auto& b) { PutLong(b, first_row + 24, 0x7FFFFFFF); }, true, decode_error},
      {"unpacked size too small", [&](auto& b) { PutLong(b, first_row + 24, 100); }, true, decode_error},
      {"data is not zlib", [&](auto& b) {
         std::int32_t start;
         std::memcpy(&start, b.data() + first_row + 4, 4);
         // start is 1-based, so start - 1 is the entry's first byte. The first 80 bytes are
         // flipped.
         for (int i = 0; i < 80; ++i) b[static_cast<std::size_t>(start - 1 + i)] ^= 0x5A;
       }, true, decode_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    c.damage(bytes);
    WritePackBytes(bytes);
    notices.clear();
    PackEntry entry;
    EXPECT_EQ(FindPackEntry(dir.path(), "1.bmp", PackKind::kGraphics, entry), c.found);
    bool ok = true;
    const auto data = Read("1.bmp", &ok);
    // Every case fails the read. Only cases where the table is sound are checked to return no
    // data.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(data.empty() || !c.found);
    if (c.notice.empty()) {
      // A table that holds nothing finds nothing, as an empty pack does.
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0].text, "No se encontro el recurso 1.bmp");
    } else {
      // At least one notice is required and only the first is checked.
      ASSERT_GE(notices.size(), 1u);
      EXPECT_EQ(notices[0].text.rfind(c.notice, 0), 0u) << notices[0].text;
      EXPECT_EQ(notices[0].title, "Error");
    }
    // The other entries of a pack whose table is sound still read.
    if (c.found) {
      EXPECT_EQ(Read("2.bmp"), Picture(8, 8));
    }
  }
}

// Every graphic drawn looks in the pack: one that cannot be opened is told
// once, not once per lookup, and its entries are not reported missing.
TEST_F(PackTest, APackThatCannotBeOpenedIsToldOnceHoweverOftenItIsAskedFor) {
  std::string error;
  auto bytes = BuildPack(std::vector<PackSource>{{"1.bmp", Picture(4, 4)}, {"2.bmp", Picture(2, 2)}},
                         PackKind::kGraphics, error);
  // Halving the file makes it disagree with its header's total size.
  bytes.resize(bytes.size() / 2);
  WritePackBytes(bytes);
  notices.clear();
  for (int i = 0; i < 20; ++i) {
    PackEntry entry;
    // The names cycle through 1, 2 and 3.bmp, including 3.bmp, which was never packed. Twenty
    // lookups and twenty reads still give one notice in total.
    EXPECT_FALSE(FindPackEntry(dir.path(), std::to_string(1 + i % 3) + ".bmp", PackKind::kGraphics, entry));
    bool ok = true;
    Read(std::to_string(1 + i % 3) + ".bmp", &ok);
    EXPECT_FALSE(ok);
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text.rfind("Archivo de recursos da\xF1" "ado. ", 0), 0u) << notices[0].text;
  EXPECT_TRUE(PackUnusable(dir.path(), PackKind::kGraphics));
  // Mended and the packs closed, it is read again.
  ASSERT_TRUE(WritePack(std::vector<PackSource>{{"1.bmp", Picture(4, 4)}}, PackPath(), PackKind::kGraphics, error));
  // After the rewrite and ClosePacks, the read succeeds and the pack is no longer marked unusable.
  ClosePacks();
  EXPECT_EQ(Read("1.bmp"), Picture(4, 4));
  EXPECT_FALSE(PackUnusable(dir.path(), PackKind::kGraphics));
}

TEST_F(PackTest, WalkingThePackByPositionGivesEveryBitmapAndItsNumber) {
  std::string error;
  const std::vector<PackSource> files = {
      {"2.bmp", Picture(2, 2)}, {"10.bmp", Picture(10, 1)}, {"1.bmp", Picture(1, 1)}, {"7.bmp", {1, 2, 3}}};
  ASSERT_TRUE(WritePack(files, PackPath(), PackKind::kGraphics, error));
  int position = 0;
  std::vector<int> numbers;
  std::vector<int> widths;
  PackBitmap bitmap;
  int number = 0;
  // Each successful call advances position by one and gives the number taken from the entry's
  // name.
  while (ReadPackBitmapAt(dir.path(), position, bitmap, number)) {
    numbers.push_back(number);
    // An entry that is not a bitmap leaves info empty, so -1 is recorded for its width.
    widths.push_back(bitmap.info.empty() ? -1 : bitmap.width);
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 10, 2, 7}));  // table order: by name
  EXPECT_EQ(widths, (std::vector<int>{1, 10, 2, -1}));  // 7.bmp is no bitmap
  EXPECT_EQ(position, 4);
  int past = 9;
  // Positions past the last entry, and negative positions, both return false.
  EXPECT_FALSE(ReadPackBitmapAt(dir.path(), past, bitmap, number));
  int negative = -1;
  EXPECT_FALSE(ReadPackBitmapAt(dir.path(), negative, bitmap, number));
}

TEST(PackNames, AreUpperCasedAndFittedToSixteenBytes) {
  // Names are upper-cased, padded with spaces or cut to 16 bytes. The empty name becomes 16
  // spaces.
  const std::pair<std::string, std::string> cases[] = {
      {"1.bmp", "1.BMP           "},
      {"abcdefghijklmnopq.bmp", "ABCDEFGHIJKLMNOP"},
      {"\xE1\xE9\xFF.bmp", "\xC1\xC9\x9F.BMP         "},
      {"", "                "},
  };
  for (const auto& [in, out] : cases) {
    const PackName name = MakePackName(in);
    EXPECT_EQ(std::string(name.data(), name.size()), out) << in;
  }
}

}  // namespace
}  // namespace qv
