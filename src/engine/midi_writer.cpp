/*
 * Builds a format 0 MIDI file. A program change at tick 0 for each channel and a note-on/note-off
 * pair for each note go into one event list. The list is sorted by tick, then by kind. It is
 * written as a tempo meta event, delta-timed events and an end-of-track event, and the track is
 * wrapped in the MThd and MTrk chunks.
 */
#include "engine/midi_writer.h"

#include <algorithm>
#include <tuple>

namespace qv {
namespace {

// Writes the low n bytes of v, most significant first; for example 480 with n = 2 gives 0x01 0xE0.
void Be(std::vector<std::uint8_t>& out, std::uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// MIDI variable-length number: 7-bit groups, most significant first, with the high bit set on
// every group but the last; for example 200 gives 0x81 0x48.
void VarLen(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = v & 0x7F;
    v >>= 7;
  } while (v != 0 && n < 5);
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
}

struct Event {
  std::uint32_t tick;
  // Program changes use 0, note-offs 1 and note-ons 2, so the stable sort puts programs first and
  // lets a note end before the next one starts on the same tick.
  int order;  // note-offs before note-ons at the same tick
  std::uint8_t status, a, b;
};

}  // namespace

std::vector<std::uint8_t> EncodeMidi(const MidiSong& song) {
  std::vector<Event> events;
  for (const auto& [channel, program] : song.Programs)
    events.push_back({0, 0, static_cast<std::uint8_t>(0xC0 | (channel & 0x0F)), static_cast<std::uint8_t>(program & 0x7F), 0});
  for (const auto& n : song.Notes) {
    const auto ch = static_cast<std::uint8_t>(n.Channel & 0x0F);
    const auto key = static_cast<std::uint8_t>(n.Key & 0x7F);
    // Velocity 0 on a note-on is read by MIDI players as a note-off, so it is raised to 1.
    const auto vel = static_cast<std::uint8_t>(std::clamp<int>(n.Velocity, 1, 127));
    events.push_back({n.Start, 2, static_cast<std::uint8_t>(0x90 | ch), key, vel});
    // A zero duration is stretched to one tick so the note-off sorts after its note-on.
    events.push_back({n.Start + std::max<std::uint32_t>(n.Duration, 1), 1, static_cast<std::uint8_t>(0x80 | ch), key, 0});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    return std::tie(x.tick, x.order) < std::tie(y.tick, y.order);
  });

  std::vector<std::uint8_t> track;
  // Tempo at tick 0.
  track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
  Be(track, song.MicrosecondsPerQuarter & 0xFFFFFF, 3);
  std::uint32_t now = 0;
  for (const auto& e : events) {
    VarLen(track, e.tick - now);
    now = e.tick;
    track.push_back(e.status);
    track.push_back(e.a);
    // A program change carries one data byte; note events carry two.
    if ((e.status & 0xF0) != 0xC0) track.push_back(e.b);
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});

  // Header chunk: length 6, format 0, one track, then the ticks per quarter note.
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  Be(out, song.TicksPerQuarter, 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  Be(out, static_cast<std::uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace qv
