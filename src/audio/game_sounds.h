#pragma once
// The sounds the rest of the client asks for by name: the interface click,
// footsteps by floor, server sounds and tunes by number, the menu tune, and
// the crackle of a camp fire near the player.
#include <functional>
#include <string>
#include <string_view>

#include "audio/wave_player.h"

namespace qv {

inline constexpr std::string_view kClickSound = "click.Wav";
inline constexpr std::string_view kCampFireSound = "fuego.wav";
// The menu tune, below the client folder.
inline constexpr std::string_view kMenuMusicPath = "\\MP3\\101.mp3";
// The tune played for ever after leaving the game.
inline constexpr std::string_view kLeaveGameMusic = "2.mid";
inline constexpr int kCampFireGraphic = 1521;

// "12.wav" for server sound 12; "12.mid" for tune 12.
std::string ServerSoundFile(int number);
std::string ServerMusicFile(int number);

// The footstep for a character standing on floor bitmap `floor_bitmap`
// (layer 1 of its tile); the foot flag alternates between the pair.
std::string_view StepSoundFor(int floor_bitmap, bool foot_flag);

// The camp-fire loop: checked once per frame, it starts "fuego.wav" looping at
// the first fire within 8 tiles across and 6 tiles up or down of the player,
// and stops it when no fire is left in that range.
class CampFireSound {
 public:
  static constexpr int kRangeX = 8;
  static constexpr int kRangeY = 6;

  // Starts the loop at a tile and gives its slot; stops a slot.
  using LoopStart = std::function<int(int x, int y)>;
  using LoopStop = std::function<void(int slot)>;

  // has_fire(x, y): whether map tile (x, y) holds a camp fire. Only tiles on
  // the map are asked.
  void Check(int player_x, int player_y, const std::function<bool(int, int)>& has_fire, const LoopStart& start,
             const LoopStop& stop);
  // The same on the audio object itself.
  void Check(WavePlayer& audio, int player_x, int player_y, const std::function<bool(int, int)>& has_fire);
  // Leaving the game forgets the fire.
  void Reset() { fire_near_ = false; }
  // And stops its loop.
  void Reset(const LoopStop& stop);
  bool FireNear() const { return fire_near_; }
  int Slot() const { return slot_; }

 private:
  bool fire_near_ = false;
  int slot_ = 0;
};

}  // namespace qv
