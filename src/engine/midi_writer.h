#pragma once
// Standard MIDI files (format 0, one track) for the music folder.
#include <cstdint>
#include <vector>

namespace qv {

struct MidiNote {
  std::uint32_t Start = 0;     // ticks from the start
  std::uint32_t Duration = 0;  // ticks
  std::uint8_t Channel = 0;    // 0..15
  std::uint8_t Key = 60;       // 0..127
  std::uint8_t Velocity = 96;  // 1..127
};

struct MidiSong {
  std::uint16_t TicksPerQuarter = 480;
  std::uint32_t MicrosecondsPerQuarter = 500000;
  // General MIDI program per channel, set at tick 0.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> Programs;  // channel, program
  std::vector<MidiNote> Notes;
};

std::vector<std::uint8_t> EncodeMidi(const MidiSong& song);

}  // namespace qv
