/*
 * Encodes a map as a version Integer, the index file header, four zero Integers, then one record
 * per tile (a flags byte, the first layer, and only the fields the flags mark), optionally
 * followed by the world block, and decodes the same bytes back. StickyReader wraps SpanReader so
 * that a failed read stays failed, letting DecodeWorld and DecodeMapFile read a whole run of
 * fields and check Failed once. Decoding skips from the version straight to kMapTilesOffset, so
 * the header bytes are never checked. Short tile records give nothing; a bad world block only
 * leaves World empty.
 */
#include "engine/map_writer.h"

#include <string_view>

#include "base/bytes_writer.h"
#include "base/span_reader.h"

namespace qv {
namespace {

constexpr std::string_view kWorldMagic = "QVW1";

// Reads that fail for good at the first field past the end, so a decoder can
// read a whole record and check once.
class StickyReader {
 public:
  explicit StickyReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}
  bool Failed() const { return failed_; }
  bool AtEnd() const { return in_.Remaining() == 0; }
  // The read runs before the old flag is looked at, so it is tried even after a failure; once set,
  // the flag stays set.
  void Skip(std::size_t n) { failed_ = !in_.Skip(n) || failed_; }
  std::uint8_t Byte() {
    std::uint8_t v = 0;
    failed_ = !in_.ReadByte(v) || failed_;
    return v;
  }
  std::int16_t Integer() {
    std::int16_t v = 0;
    failed_ = !in_.ReadInteger(v) || failed_;
    return v;
  }
  // Take may hand back fewer than n bytes; that short part is returned, but the reader is marked
  // failed.
  std::string Text(std::size_t n) {
    const auto part = in_.Take(n);
    if (part.size() != n) failed_ = true;
    return {part.begin(), part.end()};
  }

 private:
  SpanReader in_;
  bool failed_ = false;
};

// Each count is written as an Integer before its records, and each creature name as an Integer
// length followed by its raw bytes, matching what DecodeWorld reads field for field.
void EncodeWorld(BytesWriter& out, const MapWorldBlock& w) {
  out.Raw(kWorldMagic);
  out.Byte(w.StartX);
  out.Byte(w.StartY);
  out.Integer(static_cast<std::int16_t>(w.Exits.size()));
  for (const auto& e : w.Exits) {
    out.Byte(e.X);
    out.Byte(e.Y);
    out.Integer(e.Map);
    out.Byte(e.DestX);
    out.Byte(e.DestY);
  }
  out.Integer(static_cast<std::int16_t>(w.Objects.size()));
  for (const auto& o : w.Objects) {
    out.Byte(o.X);
    out.Byte(o.Y);
    out.Integer(o.Graphic);
    out.Integer(o.ObjectNumber);
    out.Integer(o.Amount);
  }
  out.Integer(static_cast<std::int16_t>(w.Creatures.size()));
  for (const auto& c : w.Creatures) {
    out.Byte(c.X);
    out.Byte(c.Y);
    out.Integer(c.Number);
    out.Integer(c.Body);
    out.Integer(c.Head);
    out.Byte(c.Heading);
    out.Integer(static_cast<std::int16_t>(c.Name.size()));
    out.Raw(c.Name);
  }
}

std::optional<MapWorldBlock> DecodeWorld(StickyReader& in) {
  // A file too short for the magic also fails here, because the short text cannot equal it.
  if (in.Text(kWorldMagic.size()) != kWorldMagic || in.Failed()) return std::nullopt;
  MapWorldBlock w;
  w.StartX = in.Byte();
  w.StartY = in.Byte();
  // A negative count is damage; a count larger than the bytes left fails at
  // the first missing record, so nothing grows without bound.
  const int exits = in.Integer();
  if (exits < 0) return std::nullopt;
  for (int i = 0; i < exits && !in.Failed(); ++i) {
    MapExit e;
    e.X = in.Byte();
    e.Y = in.Byte();
    e.Map = in.Integer();
    e.DestX = in.Byte();
    e.DestY = in.Byte();
    // A record cut off by the end of the bytes is not kept.
    if (!in.Failed()) w.Exits.push_back(e);
  }
  const int objects = in.Integer();
  if (objects < 0) return std::nullopt;
  for (int i = 0; i < objects && !in.Failed(); ++i) {
    MapGroundObject o;
    o.X = in.Byte();
    o.Y = in.Byte();
    o.Graphic = in.Integer();
    o.ObjectNumber = in.Integer();
    o.Amount = in.Integer();
    if (!in.Failed()) w.Objects.push_back(o);
  }
  const int creatures = in.Integer();
  if (creatures < 0) return std::nullopt;
  for (int i = 0; i < creatures && !in.Failed(); ++i) {
    MapCreature c;
    c.X = in.Byte();
    c.Y = in.Byte();
    c.Number = in.Integer();
    c.Body = in.Integer();
    c.Head = in.Integer();
    c.Heading = in.Byte();
    const int length = in.Integer();
    // A negative name length marks the block as damaged rather than being read as a huge size.
    if (length < 0) return std::nullopt;
    c.Name = in.Text(static_cast<std::size_t>(length));
    if (!in.Failed()) w.Creatures.push_back(c);
  }
  // A failure in the last count or record drops the whole block, not just that record.
  if (in.Failed()) return std::nullopt;
  return w;
}

}  // namespace

// Example: a blocked tile with a second layer and a trigger gives 1 | 2 | 16 = 19. The first layer
// is always written, so it has no flag.
std::uint8_t MapTileFlags(const MapTileRecord& tile) {
  std::uint8_t flags = tile.Blocked ? 1 : 0;
  if (tile.Layers[1] != 0) flags |= 2;
  if (tile.Layers[2] != 0) flags |= 4;
  if (tile.Layers[3] != 0) flags |= 8;
  if (tile.Trigger != 0) flags |= 16;
  return flags;
}

std::vector<std::uint8_t> EncodeMapFile(const MapFileData& map) {
  // Any other tile count yields an empty vector rather than a partial file.
  if (map.Tiles.size() != static_cast<std::size_t>(kMapTileCount)) return {};
  BytesWriter out;
  out.Integer(map.Version);
  // DecodeMapFile skips kMapTilesOffset - 2 bytes after the version, so this header and the four
  // zero Integers together must take exactly that many bytes for the tile records to line up.
  WriteIndexFileHeader(out, "Quorvane KV");
  for (int i = 0; i < 4; ++i) out.Integer(0);
  for (const auto& t : map.Tiles) {
    const std::uint8_t flags = MapTileFlags(t);
    out.Byte(flags);
    out.Integer(t.Layers[0]);
    if (flags & 2) out.Integer(t.Layers[1]);
    if (flags & 4) out.Integer(t.Layers[2]);
    if (flags & 8) out.Integer(t.Layers[3]);
    if (flags & 16) out.Integer(t.Trigger);
  }
  // Without a world block the file ends right after the tiles, which the decoder sees through
  // AtEnd.
  if (map.World) EncodeWorld(out, *map.World);
  return out.Take();
}

std::optional<MapFileData> DecodeMapFile(std::span<const std::uint8_t> bytes) {
  StickyReader in(bytes);
  MapFileData map;
  map.Version = in.Integer();
  // A file shorter than the header marks the reader failed here, and the tile loop below then ends
  // in nothing.
  in.Skip(kMapTilesOffset - 2);
  // Tiles starts with kMapTileCount entries, so exactly that many records are read, in the same
  // row order they were written.
  for (auto& t : map.Tiles) {
    const std::uint8_t flags = in.Byte();
    t.Blocked = (flags & 1) != 0;
    t.Layers[0] = in.Integer();
    if (flags & 2) t.Layers[1] = in.Integer();
    if (flags & 4) t.Layers[2] = in.Integer();
    if (flags & 8) t.Layers[3] = in.Integer();
    if (flags & 16) t.Trigger = in.Integer();
  }
  if (in.Failed()) return std::nullopt;
  // Bytes after the tiles are taken as a world block; if it does not decode, World is left empty
  // but the tiles are still returned.
  if (!in.AtEnd()) map.World = DecodeWorld(in);
  return map;
}

}  // namespace qv
