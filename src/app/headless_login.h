#pragma once
// Logging in without the login windows (--login ACCOUNT --character NAME):
// the connection and the account requests the login windows would send,
// driven from the main loop's flush. It works on the game context the main
// window uses, so once the server lets the character in, the main window
// shows and takes the player's input (and --script) as after a windowed
// login. The console lines and the windows the server's messages open are
// recorded for the state dump.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/state_dump.h"
#include "net/game_context.h"

namespace qv {

class Connection;
class GameSocket;

struct HeadlessLoginRequest {
  std::string host;
  std::uint16_t port = 0;
  std::string account;   // Windows-1252
  std::string password;
  std::string character;
};

class HeadlessLogin final : public NetworkHooks {
 public:
  // `game` is the context the main window and the engine work on (queues,
  // world picture, sinks); the login puts its console recorder in front of
  // the context's console and its window recorder in front of
  // `game_windows`, which gets every call about the main window. Both must
  // outlive the login.
  HeadlessLogin(HeadlessLoginRequest request, GameContext& game, WindowEvents& game_windows,
                std::unique_ptr<GameSocket> socket);
  ~HeadlessLogin() override;

  // Connects and queues the account login.
  void PrepareSocket() override;
  // Once per loop pass: takes what arrived, answers the character list with
  // the chosen character, and sends what is queued.
  void FlushOutgoing() override;
  void ReleaseQueues() override;

  WorldPicture Picture() const;

 private:
  class Console;
  class Windows;

  HeadlessLoginRequest request_;
  GameContext& ctx_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Windows> windows_;
  std::unique_ptr<GameSocket> socket_;
  std::unique_ptr<Connection> connection_;
  WindowEvents* previous_windows_;
  ConnectionControl* previous_connection_;
  bool character_requested_ = false;
};

}  // namespace qv
