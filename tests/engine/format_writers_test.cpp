// The format writers against the client's readers: what one writes the other
// takes, record sizes are as the readers count them, and a writer can still
// build the broken files a reader must refuse.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/bmp_writer.h"
#include "world/graphic_index.h"
#include "engine/graphic_index_writer.h"
#include "world/map_grid.h"
#include "engine/map_writer.h"
#include "engine/midi_writer.h"
#include "engine/part_table_writer.h"
#include "packs/resource_pack.h"

namespace qv {
namespace {

TEST(MapWriter, TileRecordsAreSizedByTheirFlags) {
  MapFileData map;
  const auto empty = EncodeMapFile(map);
  EXPECT_EQ(empty.size(), kMapTilesOffset + 3u * kMapTileCount);  // flags and layer 1 only

  // Every field present on one tile: 11 bytes instead of 3.
  MapTileRecord& full = map.At(100, 100);
  full = {true, {1, 2, 3, 4}, 5};
  // All five flag bits are set, one for each optional field filled here.
  EXPECT_EQ(MapTileFlags(full), 31);
  const auto bytes = EncodeMapFile(map);
  EXPECT_EQ(bytes.size(), empty.size() + 8);

  GraphicIndex graphics;
  graphics.Reset(10);
  MapGrid grid;
  // The graphic index has 10 entries, so layer index 4 is within it.
  ASSERT_TRUE(LoadMapBytes(bytes, grid, graphics, {}));
  const MapBlock& block = grid.At(100, 100);
  EXPECT_EQ(block.blocked, 1);
  EXPECT_EQ(block.layer[3].grh_index, 4);
  EXPECT_EQ(block.trigger, 5);
}

TEST(MapWriter, WorldBlockRoundTripsAndTheClientIgnoresIt) {
  MapFileData map;
  map.At(3, 4).Layers = {7, 0, 9, 0};
  map.World = MapWorldBlock{50, 52, {{92, 50, 2, 10, 50}}, {{66, 74, 1521, 17, 1}}, {{24, 74, 2, 9, 0, 3, "Babosa"}}};
  const auto bytes = EncodeMapFile(map);

  const auto decoded = DecodeMapFile(bytes);
  ASSERT_TRUE(decoded && decoded->World);
  EXPECT_EQ(decoded->At(3, 4).Layers[2], 9);
  EXPECT_EQ(decoded->World->StartY, 52);
  ASSERT_EQ(decoded->World->Exits.size(), 1u);
  EXPECT_EQ(decoded->World->Exits[0].Map, 2);
  ASSERT_EQ(decoded->World->Creatures.size(), 1u);
  EXPECT_EQ(decoded->World->Creatures[0].Name, "Babosa");

  GraphicIndex graphics;
  graphics.Reset(10);
  MapGrid grid;
  // The client's loader accepts a file that carries a world block and still fills the tiles.
  EXPECT_TRUE(LoadMapBytes(bytes, grid, graphics, {}));
  EXPECT_EQ(grid.At(3, 4).layer[2].grh_index, 9);

  // A cut world block is dropped whole; cut tile records fail the decode.
  MapFileData tiles_only = map;
  tiles_only.World.reset();
  // Every cut removes bytes of the world block only, from one byte up to the whole block.
  for (std::size_t cut = 1; cut <= bytes.size() - EncodeMapFile(tiles_only).size(); ++cut) {
    const std::vector<std::uint8_t> shorter(bytes.begin(), bytes.end() - static_cast<long>(cut));
    const auto partial = DecodeMapFile(shorter);
    ASSERT_TRUE(partial) << cut;
    EXPECT_FALSE(partial->World) << cut;
  }
  // At 1000 bytes the file stops inside the tile records.
  EXPECT_FALSE(DecodeMapFile(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 1000)));

  // A negative count or name length is damage, not an empty list.
  const std::size_t world = EncodeMapFile(tiles_only).size();
  // Exit count, object count, creature count, then the name length.
  for (std::size_t field : {world + 6, world + 6 + 2 + 6, world + 6 + 2 + 6 + 2 + 8, bytes.size() - 8}) {
    std::vector<std::uint8_t> damaged = bytes;
    // 0xFF in both bytes of a two-byte field reads as -1 when signed.
    damaged[field] = 0xFF;
    damaged[field + 1] = 0xFF;
    const auto decoded_damaged = DecodeMapFile(damaged);
    ASSERT_TRUE(decoded_damaged) << field;
    // The damaged field drops the world block but the tiles still decode.
    EXPECT_FALSE(decoded_damaged->World) << field;
  }
}

TEST(GraphicIndexWriter, ReadableOrderAndTheOrderReadersRefuse) {
  GraphicIndexWriter writer;
  writer.AddAnimation({3, {1, 2}, 400.0f});  // frames not yet written
  writer.AddStill({1, 5, 0, 0, 32, 32});
  writer.AddStill({2, 5, 32, 0, 32, 48});
  // Validate returns an empty string when the order is readable and a message otherwise.
  EXPECT_NE(writer.Validate(), "");
  GraphicIndex refused;
  // The reader refuses an animation whose frames come after it.
  EXPECT_FALSE(ReadGraphicIndexBytes(writer.Encode(), refused));

  // Reorders the records so each frame is written before the animation that uses it.
  writer.SortForReading();
  EXPECT_EQ(writer.Validate(), "");
  GraphicIndex read;
  ASSERT_TRUE(ReadGraphicIndexBytes(writer.Encode(), read));
  EXPECT_EQ(read.Count(), 3);
  EXPECT_EQ(read.At(3).frame_count, 2);
  EXPECT_EQ(read.At(3).pixel_width, 32);  // copied from the first frame
  // A 48-pixel-tall still is 48 / 32 = 1.5 tiles high.
  EXPECT_FLOAT_EQ(read.At(2).tile_height, 1.5f);

  GraphicIndexWriter bad;
  bad.AddStill({1, 0, 0, 0, 32, 32});
  EXPECT_NE(bad.Validate(), "") << "a still needs a bitmap number above 0";
}

TEST(PartTableWriter, TablesReadBackWithEmptyEntries) {
  GraphicIndexWriter writer;
  // Eight 16x16 stills in bitmap 1, so the part tables can name graphics 1 to 8.
  for (int i = 1; i <= 8; ++i) writer.AddStill({i, 1, 0, 0, 16, 16});
  GraphicIndex graphics;
  ASSERT_TRUE(ReadGraphicIndexBytes(writer.Encode(), graphics));

  // One filled body and one empty; the table reads back with the unused entry 0 as well, three in
  // all.
  const auto bodies = DecodeBodyTable(EncodeBodyTable({{{1, 2, 3, 4}, 0, -27}, {}}), graphics);
  ASSERT_EQ(bodies.size(), 3u);  // entries 0..2
  EXPECT_EQ(bodies[1].walk[3].grh_index, 4);
  EXPECT_EQ(bodies[1].head_offset_y, -27);
  // An empty entry reads back as graphic 0.
  EXPECT_EQ(bodies[2].walk[0].grh_index, 0);

  const auto heads = DecodeHeadTable(EncodeHeadTable({{5, 6, 7, 8}}), graphics);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[1].grh[2].grh_index, 7);

  const auto tips = DecodeTips(EncodeTips({"Hola", std::string(300, 'x')}));
  ASSERT_EQ(tips.size(), 3u);
  // The tip comes back with a trailing space after "Hola", and the 300-character tip is cut to
  // 255.
  EXPECT_EQ(tips[1].substr(0, 5), "Hola ");
  EXPECT_EQ(tips[2].size(), 255u);

  const std::string weapons = EncodeWeaponTable({{1, 2, 3, 4}, {}, {0, 0, 5, 0}});
  EXPECT_NE(weapons.find("NumArmas=3"), std::string::npos);
  // An empty weapon gets no section of its own, though the count still says 3.
  EXPECT_EQ(weapons.find("[ARMA2]"), std::string::npos);
  EXPECT_NE(weapons.find("[ARMA3]\r\nDir1=0\r\nDir2=0\r\nDir3=5"), std::string::npos);

  std::array<NameColour, kNameColourCount> colours{};
  colours[kCitizenColour] = {0, 128, 255};
  const std::string ini = EncodeNameColours(colours);
  EXPECT_NE(ini.find("[CI]\r\nR=0\r\nG=128\r\nB=255"), std::string::npos);
  EXPECT_EQ(ini.find("[49]"), std::string::npos);
}

TEST(BmpWriter, RowsPaddedAndMasksAsThePackReaderSplitsThem) {
  // At 24 bits a 33-pixel row is 99 bytes, padded to 100, a multiple of 4.
  RgbImage image(33, 2);
  image.Rgb[0] = 200;  // top-left red channel
  PackBitmap bmp24;
  ASSERT_TRUE(SplitBitmap(EncodeBmp24(image), bmp24));
  EXPECT_EQ(bmp24.width, 33);
  EXPECT_EQ(bmp24.bit_count, 24);
  EXPECT_EQ(bmp24.row_bytes, 100u);
  EXPECT_EQ(bmp24.colour_count, 0u);
  // Rows are stored bottom-up, so the top row is the second, at offset 100, and blue-green-red
  // order puts red at +2.
  EXPECT_EQ(bmp24.pixels[100 + 2], 200);  // bottom-up rows, BGR

  PackBitmap bmp16;
  ASSERT_TRUE(SplitBitmap(EncodeBmp16(image), bmp16));
  EXPECT_EQ(bmp16.bit_count, 16);
  // Compression 3 is the BMP bitfields form, with the three colour masks counted as colours.
  EXPECT_EQ(bmp16.compression, 3u);
  EXPECT_EQ(bmp16.colour_count, 3u);

  // An empty image encodes to no bytes.
  EXPECT_TRUE(EncodeBmp24(RgbImage{}).empty());
}

TEST(MidiWriter, NoteOffsBeforeNoteOnsAtTheSameTick) {
  MidiSong song;
  song.Notes = {{0, 480, 0, 60, 100}, {480, 480, 0, 60, 100}};
  const auto bytes = EncodeMidi(song);
  ASSERT_GT(bytes.size(), 22u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MThd");
  // After the tempo: on at 0, then at 480 (delta 0x83 0x60) the off, then the next on.
  const std::vector<std::uint8_t> expected = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0x90, 60, 100};
  // 0x83 0x60 is 480 as a variable-length number: 3 times 128 plus 96.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end());
}

}  // namespace
}  // namespace qv
