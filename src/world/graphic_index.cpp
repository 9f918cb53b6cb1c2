/*
 * Reads the graphic index file into a GraphicIndex and animates Grh instances against it. The
 * reader checks the header, sizes the table from the announced count, then reads records until the
 * bytes run out, logging and stopping at the first bad one. An animation takes its size from its
 * first frame, so that still picture must come earlier in the file. A Grh is assigned once,
 * advanced each frame, then asked for the still index to draw.
 */
#include "world/graphic_index.h"

#include <cmath>
#include <limits>
#include <string>

#include "base/support_log.h"
#include "base/span_reader.h"
#include "base/client_folder.h"

namespace qv {

const GrhData& GraphicIndex::At(std::int64_t index) const {
  static const GrhData kEmpty;
  // The negative check comes first, so the unsigned comparison only sees indexes of 0 or more; an
  // announced index that was never stored also reads as the shared empty entry.
  if (index < 0 || static_cast<std::uint64_t>(index) >= entries_.size()) return kEmpty;
  return entries_[static_cast<std::size_t>(index)];
}

void GraphicIndex::Reset(std::int32_t count) {
  // Clearing entries_ drops every earlier entry, so a reread never mixes old and new data.
  count_ = count < 0 ? 0 : count;
  entries_.clear();
}

void GraphicIndex::Set(std::int32_t index, GrhData data) {
  if (!Contains(index)) return;
  const auto slot = static_cast<std::size_t>(index);
  // The table grows only as far as needed: storing index 5 into an empty table resizes it to 6,
  // leaving 0..4 empty.
  if (slot >= entries_.size()) entries_.resize(slot + 1);
  entries_[slot] = std::move(data);
}

namespace {

// One record of the index file; false when it is short or invalid, which
// ends the reading.
bool ReadGrhRecord(SpanReader& in, GraphicIndex& out) {
  std::int32_t index = 0;
  std::int16_t frame_count = 0;
  if (!in.ReadLong(index) || !in.ReadInteger(frame_count)) return false;
  // An index outside 0..Count() or a frame count below 1 ends the whole reading, not just this
  // record.
  if (!out.Contains(index) || frame_count < 1) return false;

  GrhData data;
  data.frame_count = frame_count;
  if (frame_count == 1) {
    if (!in.ReadLong(data.file_number) || !in.ReadInteger(data.source_x) || !in.ReadInteger(data.source_y) ||
        !in.ReadInteger(data.pixel_width) || !in.ReadInteger(data.pixel_height)) {
      return false;
    }
    if (data.file_number <= 0 || data.source_x < 0 || data.source_y < 0 || data.pixel_width <= 0 ||
        data.pixel_height <= 0) {
      return false;
    }
    data.tile_width = static_cast<float>(data.pixel_width) / kTilePixelWidth;
    data.tile_height = static_cast<float>(data.pixel_height) / kTilePixelHeight;
    data.frames = {index};
  } else {
    // frame_count Longs must be there before the list is sized from it.
    if (in.Remaining() < static_cast<std::size_t>(frame_count) * 4 + 4) return false;
    data.frames.resize(static_cast<std::size_t>(frame_count));
    for (auto& frame : data.frames) {
      in.ReadLong(frame);
      // A frame must name an entry from 1 to Count(); a 0 or a larger number stops the reading.
      if (frame < 1 || frame > out.Count()) return false;
    }
    // The size check above already counted these 4 bytes. A zero, negative or NaN speed fails the
    // !(speed > 0) test.
    in.ReadSingle(data.speed);
    if (!(data.speed > 0.0f)) return false;
    // An animation takes its size from its first frame, which the file must
    // have given before it.
    const GrhData& first = out.At(data.frames[0]);
    data.pixel_width = first.pixel_width;
    data.pixel_height = first.pixel_height;
    data.tile_width = first.tile_width;
    data.tile_height = first.tile_height;
    if (data.pixel_width <= 0 || data.pixel_height <= 0 || !(data.tile_width > 0.0f) ||
        !(data.tile_height > 0.0f)) {
      return false;
    }
  }
  out.Set(index, std::move(data));
  return true;
}

}  // namespace

bool ReadGraphicIndexBytes(std::span<const std::uint8_t> bytes, GraphicIndex& out) {
  // The table is emptied first, so a failed header leaves no entries.
  out.Reset(0);
  SpanReader in(bytes);
  std::int32_t version = 0;
  std::int32_t count = 0;
  if (!in.ReadLong(version) || !in.ReadLong(count)) {
    LogError("Graficos.ind: archivo incompleto");
    return false;
  }
  if (count < 0 || count > kMaxGraphicCount) {
    LogError("Graficos.ind: cantidad de graficos fuera de rango: " + std::to_string(count));
    return false;
  }
  // The table is sized again with the checked count, so Contains accepts the indexes 0..count.
  out.Reset(count);
  while (in.Remaining() > 0) {
    const std::size_t record_start = in.Position();
    if (!ReadGrhRecord(in, out)) {
      LogError("Graficos.ind: registro invalido en la posicion " + std::to_string(record_start));
      return false;
    }
  }
  return true;
}

bool ReadGraphicIndex(const ClientFolder& folder, GraphicIndex& out, std::string_view file_name) {
  // When the file cannot be read, the table is emptied, so no entries from an earlier read remain.
  const auto bytes = folder.ReadFile("\\INIT\\" + std::string(file_name));
  if (!bytes) {
    out.Reset(0);
    LogError("No se pudo leer " + std::string(file_name));
    return false;
  }
  return ReadGraphicIndexBytes(*bytes, out);
}

// ----- Animation ---------------------------------------------------------------

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1.0;
  if (fraction < 0.5) return floor;
  // Exact halves go to the even neighbour: 2.5 has floor 2, which is even, so the result is 2; 3.5
  // has floor 3, which is odd, so the result is 4.
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

void AssignGrh(Grh& grh, const GraphicIndex& graphics, std::int32_t grh_index, GrhStart start) {
  if (grh_index < std::numeric_limits<std::int16_t>::min() || grh_index > std::numeric_limits<std::int16_t>::max()) {
    // Every caller holds graphic indexes as Integers; a wider one names
    // nothing that can be drawn.
    grh_index = 0;
  }
  grh.grh_index = static_cast<std::int16_t>(grh_index);
  if (grh_index == 0) return;

  const GrhData& data = graphics.At(grh_index);
  if (start == GrhStart::kIfAnimated) {
    // Entries with two or more frames start. A still or empty entry stays stopped.
    grh.started = data.frame_count >= 2 ? 1 : 0;
  } else {
    grh.started = start == GrhStart::kStarted ? 1 : 0;
    // A still never runs, even when it is asked to start.
    if (data.frame_count == 1) grh.started = 0;
  }
  // A started instance loops for ever; a stopped one has no passes left.
  grh.loops = grh.started == 1 ? -1 : 0;
  grh.frame_counter = 1.0f;
  grh.speed = data.speed;
}

void AdvanceGrhFrame(Grh& grh, const GraphicIndex& graphics, double elapsed_ms) {
  if (grh.started != 1) return;
  const GrhData& data = graphics.At(grh.grh_index);
  // An instance whose entry is gone or has no speed has nothing to advance
  // (and dividing by its speed would give no number at all).
  if (data.frame_count < 1 || !(grh.speed > 0.0f) || !(elapsed_ms >= 0.0)) return;

  const double frames = data.frame_count;
  // The counter moves by frame_count / speed per millisecond: with 4 frames and a speed of 400, 50
  // ms adds 0.5.
  double counter = grh.frame_counter + elapsed_ms * frames / grh.speed;
  if (counter > frames) {
    // Wrapping past the last frame: 4.6 with 4 frames rounds to 5, 5 mod 4 is 1, and adding 1
    // gives frame 2.
    counter = std::fmod(RoundHalfEven(counter), frames) + 1.0;
    if (grh.loops != -1) {
      // With loops at 0 the pass that just ended was the last, so the instance stops on the
      // wrapped frame; otherwise one pass is used up.
      if (grh.loops < 1) {
        grh.started = 0;
      } else {
        --grh.loops;
      }
    }
  }
  grh.frame_counter = static_cast<float>(counter);
}

std::int32_t CurrentGrhFrame(Grh& grh, const GraphicIndex& graphics) {
  if (grh.grh_index == 0) return 0;
  if (!(grh.frame_counter >= 1.0f)) grh.frame_counter = 1.0f;
  const GrhData& data = graphics.At(grh.grh_index);
  const double position = RoundHalfEven(grh.frame_counter);
  // The counter 2.5 rounds to position 2. A position beyond frame_count, such as one left from an
  // entry with more frames, draws nothing.
  if (position > data.frame_count) return 0;
  return data.Frame(static_cast<int>(position));
}

}  // namespace qv
