#pragma once
// Logging in without the windows (--login ACCOUNT --character NAME): the
// connection, the world picture and the account requests the windows would
// send, driven from the main loop's flush. The console lines and the windows
// the server's messages open are recorded for the state dump.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/services.h"
#include "core/state_dump.h"
#include "net/byte_queue.h"
#include "net/game_context.h"

namespace qv {

class ClientFolder;
class Clock;
class CharList;
struct ClientState;
class Connection;
class MapGrid;
class GameSocket;
class GraphicIndex;
struct PartTables;

struct HeadlessLoginRequest {
  std::string host;
  std::uint16_t port = 0;
  std::string account;   // Windows-1252
  std::string password;
  std::string character;
  // Shows or hides the main window on the display (nothing when headless).
  std::function<void(bool shown)> show_main_window;
};

class HeadlessLogin final : public NetworkHooks {
 public:
  // The world picture (user, characters, map) is the one the engine draws.
  HeadlessLogin(HeadlessLoginRequest request, UserState& user, CharList& chars, MapGrid& map,
                const ClientFolder& folder, const Clock& clock, std::unique_ptr<GameSocket> socket);
  ~HeadlessLogin() override;

  // Connects and queues the account login.
  void PrepareSocket() override;
  // Once per loop pass: takes what arrived, answers the character list with
  // the chosen character, and sends what is queued.
  void FlushOutgoing() override;
  void ReleaseQueues() override;

  // The data tables the start-up reads (spells, objects, creatures,
  // options), for the messages that name their records.
  void UseClientTables(const ClientState& state);
  // The graphic index and part tables the engine draws with, so the map and
  // the characters are set up as the windows' connection would set them up.
  void UseGameData(const GraphicIndex& graphics, const PartTables& parts);
  // The engine and the audio the handlers reach (bubbles, damage, footsteps,
  // server sounds and music); until given, nothing is drawn or heard.
  void UseWorldOutputs(EngineEvents& engine, SoundSink& sound) {
    ctx_.engine = &engine;
    ctx_.sound = &sound;
  }

  WorldPicture Picture() const;

 private:
  class Console;
  class Windows;

  HeadlessLoginRequest request_;
  UserState& user_;
  clsByteQueue incoming_, outgoing_;
  CharList& chars_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Windows> windows_;
  NullSoundSink sound_;
  NullEngineEvents engine_;
  GameContext ctx_;
  std::unique_ptr<GameSocket> socket_;
  std::unique_ptr<Connection> connection_;
  bool character_requested_ = false;
};

}  // namespace qv
