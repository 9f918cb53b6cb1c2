#pragma once
// The game session: whether the player is in the world, who the player is
// there, and the session's display switches.
#include <array>
#include <cstdint>
#include <string>

namespace qv {

constexpr int kEchoValueCount = 3;

struct SessionState {
  bool InGame = false;     // from LoggedIn on; the renderer draws the world
  bool ShowNames = false;  // names under characters
  bool ShowFps = false;
  bool FirstLoginSinceStart = true;
  // The tip the tip window shows (from 1); 0 before one is drawn.
  int TipNumber = 0;
  // Whether the own character was staff (privilege 1..5) when it entered
  // the world; the panel's staff labels show then.
  bool Staff = false;
  // The clan part of the own character's name ("<Clan>"), empty without one.
  std::string ClanTag;
  std::array<std::int32_t, kEchoValueCount> EchoValues{};
  std::int32_t ExchangePointsValue = 0;
  // Tick count in milliseconds when the last ping left; 0 = none outstanding.
  std::int64_t PingSentAt = 0;
};

}  // namespace qv
