#pragma once
// The start-up's fixed values and the small pieces of logic the main loop
// runs every pass: the roof fade, the frames-per-second label clock, the
// loading stages and the head-file digest.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "world/view_geometry.h"

namespace qv {

struct OptionsRecord;

// Opacity of the roof layer, 0..255, moved 3 per drawn frame: down to 0 while
// the player stands under a roof, up to 255 otherwise. It starts at 0 and
// only ever holds multiples of 3, so it lands on 0 and 255 exactly.
class RoofFade {
 public:
  static constexpr int kStep = 3;
  static constexpr int kOpaque = 255;

  int value() const { return value_; }
  void Step(bool under_roof) {
    if (under_roof) {
      if (value_ >= kStep) value_ -= kStep;
    } else if (value_ <= kOpaque - kStep) {
      value_ += kStep;
    }
  }

 private:
  int value_ = 0;
};

// The frames-per-second label is refreshed at most once a second.
class FpsLabelClock {
 public:
  static constexpr std::int64_t kIntervalMs = 1000;

  explicit FpsLabelClock(const Clock& clock) : clock_(clock) {}

  // LastFpsTick = now.
  void Reset() { last_tick_ = clock_.NowMs(); }
  // True once at least a second has passed since the last tick; the tick then
  // moves to now.
  bool Due() {
    const std::int64_t now = clock_.NowMs();
    if (now - last_tick_ < kIntervalMs) return false;
    last_tick_ = now;
    return true;
  }
  std::int64_t last_tick() const { return last_tick_; }

 private:
  const Clock& clock_;
  std::int64_t last_tick_ = 0;
};

// The six stages behind the loading window: the status line each shows and
// how far each widens the bar (1 + 25 + 35 + 45 + 65 + 85 + 85 = 341 pixels).
enum class LoadingStageWork { kNone, kConstants, kEngine, kGameData, kAudio, kWelcomePause };

struct LoadingStage {
  std::string_view status;  // Windows-1252
  int bar_step;
  LoadingStageWork work;
};

inline constexpr std::array<LoadingStage, 6> kLoadingStages = {{
    {"Buscando servidores... ", 25, LoadingStageWork::kNone},
    {"Iniciando constantes... ", 35, LoadingStageWork::kConstants},
    {"Iniciando motor gr\xE1" "fico... ", 45, LoadingStageWork::kEngine},
    {"Creando animaciones extra... ", 65, LoadingStageWork::kGameData},
    {"Iniciando DirectSound... ", 85, LoadingStageWork::kAudio},
    {"                    \xA1" "Bienvenido a Quorvane KV!", 85, LoadingStageWork::kWelcomePause},
}};

inline constexpr int kWelcomePauseMs = 250;
inline constexpr std::string_view kClosingStatus = "Liberando recursos...";

// The menu music and the work-macro timer.
inline constexpr int kMenuMusicNumber = 101;
inline constexpr int kWorkMacroIntervalMs = 900;

// How long the loop waits for an event when it drew nothing this pass.
inline constexpr int kIdleWaitMs = 10;

// The integrity test of the head file.
inline constexpr std::string_view kClassesFile = "\\Recursos\\Clases\\Clases.ind";

// "v0.5 Build: 1": the connect window's version label.
std::string VersionLabel();

enum class SurfaceCacheKind { kDynamic, kStatic };
// The dynamic kind when the options say so, and so also when kv.dat is missing.
SurfaceCacheKind SurfaceCacheKindFor(const OptionsRecord& options);

// MD5 of a file as 32 lower-case hexadecimal digits; empty when unreadable.
std::optional<std::string> FileMd5Hex(const std::filesystem::path& file);

// The tip switch kept as decimal text, and back. Text that is not a number
// from 0 to 255 leaves the byte as it was.
std::string TipSwitchText(std::uint8_t tip_switch);
std::uint8_t TipSwitchFromText(std::string_view text, std::uint8_t previous);

}  // namespace qv
