#pragma once
// Writer of the graphic index "\INIT\Graficos.ind": a version Long, the count
// (highest graphic index), then one record per entry. Records are written in
// the order they were added, so a test can also build a file the reader must
// refuse; Validate tells whether the reader would take the whole file.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct GraphicStillRecord {
  std::int32_t Index = 0;
  std::int32_t FileNumber = 0;
  std::int16_t SourceX = 0, SourceY = 0;
  std::int16_t PixelWidth = 0, PixelHeight = 0;
};

struct GraphicAnimationRecord {
  std::int32_t Index = 0;
  std::vector<std::int32_t> Frames;
  float Speed = 0.0f;  // milliseconds for one pass over all frames
};

class GraphicIndexWriter {
 public:
  void AddStill(const GraphicStillRecord& still);
  void AddAnimation(const GraphicAnimationRecord& animation);

  // Highest index added, unless set.
  std::int32_t Count() const;
  void SetCount(std::int32_t count) { count_ = count; }
  void SetVersion(std::int32_t version) { version_ = version; }

  // Every still before every animation, each group by ascending index: the
  // order in which every frame precedes the animations that use it.
  void SortForReading();

  // Empty when the reader would accept every record; else what is wrong with
  // the first record it would stop at.
  std::string Validate() const;

  std::vector<std::uint8_t> Encode() const;

  // Stills in the order added, for walks over every picture used.
  const std::vector<GraphicStillRecord>& Stills() const { return stills_; }
  const std::vector<GraphicAnimationRecord>& Animations() const { return animations_; }

 private:
  struct Entry {
    bool animation = false;
    std::size_t slot = 0;
  };
  std::vector<GraphicStillRecord> stills_;
  std::vector<GraphicAnimationRecord> animations_;
  std::vector<Entry> order_;
  std::int32_t count_ = -1;
  std::int32_t version_ = 1;
};

}  // namespace qv
