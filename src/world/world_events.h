#pragma once
// What the handlers' changes to the world ask of what shows it: console lines,
// sounds, and the engine's effects (bubbles, damage numbers, the view's
// scroll). The views implement these small interfaces; the network code calls
// them. Each has a null version that does nothing, so the core runs and is
// tested without a display.
#include <cstdint>
#include <string_view>

#include "base/colour.h"

namespace qv {

// A console text's colour and style.
struct TextStyle {
  Colour colour;
  bool bold = false;
  bool italic = false;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // Adds the text (Windows-1252) as a new console line.
  virtual void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                             bool italic) = 0;
  void ConsoleAppend(std::string_view text, const TextStyle& style) {
    ConsoleAppend(text, style.colour.r, style.colour.g, style.colour.b, style.bold, style.italic);
  }
  // Empties the console.
  virtual void ClearConsole() {}
  // Moves on with every change to the lines it shows; a sink that shows
  // nothing stays at 0.
  virtual std::uint64_t Revision() const { return 0; }
};

class NullConsoleSink final : public ConsoleSink {
 public:
  void ConsoleAppend(std::string_view, std::uint8_t, std::uint8_t, std::uint8_t, bool, bool) override {}
};

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // "<number>.wav" placed by its distance from the player's tile.
  virtual void PlayWave(int number, int x, int y) { (void)number, (void)x, (void)y; }
  // A named wave without position (footsteps, clicks).
  virtual void PlayWaveFile(std::string_view file) { (void)file; }
  // "<number>.mid" with a loop count (-1 loops for ever).
  virtual void PlayMidi(int number, int loops) { (void)number, (void)loops; }
  virtual void StopAllSounds() {}
};

class NullSoundSink final : public SoundSink {};

// What the handlers ask of the engine beyond the map grid and the characters.
class EngineEvents {
 public:
  virtual ~EngineEvents() = default;
  virtual void ShowDamage(int x, int y, int colour, int amount, int kind) {
    (void)x, (void)y, (void)colour, (void)amount, (void)kind;
  }
  virtual void RemoveDialog(int char_index) { (void)char_index; }
  virtual void RemoveAllDialogs() {}
  virtual void ClearClanMessages() {}
  virtual void StartViewScroll(int dx, int dy) { (void)dx, (void)dy; }
  virtual void PlayStepSound(int char_index) { (void)char_index; }
  virtual void ResetFireSound() {}
  // Speech bubble over a character (text already trimmed).
  virtual void CreateDialog(std::string_view text, int char_index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    (void)text, (void)char_index, (void)r, (void)g, (void)b;
  }
  // The floating clan console: while it is active, clan lines go there
  // instead of the main console.
  virtual bool ClanMessagesActive() const { return false; }
  virtual void PushBackClanText(std::string_view text) { (void)text; }
  // Takes a screenshot when the next frame has been drawn.
  virtual void RequestScreenshot() {}
  // The "Efecto de Combate" option.
  virtual bool CombatEffectsOn() const { return true; }
};

class NullEngineEvents final : public EngineEvents {};

}  // namespace qv
