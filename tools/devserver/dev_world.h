#pragma once
// The development server's game: sessions, the account requests and a small
// living world (maps read from a client folder, players, wandering creatures
// and items on the ground). No sockets here: the network front end hands in
// received bytes and takes each session's output, so tests and the fuzzer
// drive the same code.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "account_store.h"
#include "engine/map_writer.h"
#include "net/client_message_table.h"
#include "net/server_messages.h"

namespace qv {
class ClientFolder;
}

namespace qv::devserver {

using SessionId = std::uint32_t;
using LogLine = std::function<void(const std::string&)>;

// The maps of a client folder, read once.
struct WorldMaps {
  std::map<int, MapFileData> maps;
  // Object number -> graphic, from the objects lying on the maps.
  std::map<int, std::int16_t> object_graphics;
};
WorldMaps LoadWorldMaps(const ClientFolder& folder);

class DevWorld {
 public:
  // Pending input of one session beyond which it is closed: longer than any
  // message the client can send.
  static constexpr std::size_t kMaxPendingInput = 8 * 0x8000 + 64;
  static constexpr std::int64_t kCreatureStepMs = 1500;

  DevWorld(AccountStore& store, WorldMaps maps, LogLine log, bool verbose, std::uint32_t seed = std::random_device{}());
  ~DevWorld();

  SessionId Open(std::string peer);
  // Bytes that arrived for the session; handles every whole message.
  void Receive(SessionId id, std::span<const std::uint8_t> bytes);
  // The peer is gone: the character leaves the world.
  void Close(SessionId id);
  // Output waiting for the session (taken out).
  std::vector<std::uint8_t> TakeOutput(SessionId id);
  bool HasOutput(SessionId id) const;
  std::size_t OutputSize(SessionId id) const;
  // The server wants the connection closed once its output has left.
  bool WantsClose(SessionId id) const;
  std::vector<SessionId> Sessions() const;
  // Moves the creatures; call a few times a second.
  void Tick(std::int64_t now_ms);

  // Number of characters in the world (players and creatures).
  std::size_t CharacterCount() const;

  // Creates the account with one character when it does not exist yet (the
  // demo's). False when it could not.
  bool EnsureAccount(const std::string& account, const std::string& password, const std::string& character);

 private:
  struct Session;
  struct Character;
  struct Item;

  void Handle(Session& s, const DecodedClientMessage& m);
  void HandleAccount(Session& s, ClientMessageId id, const std::vector<DecodedField>& f);
  bool Authenticate(Session& s, const std::string& account, const std::string& password);
  void SendCharacterList(Session& s, const std::string& account);
  void CreateCharacter(Session& s, const std::string& account, const std::vector<DecodedField>& f);
  void EnterWorld(Session& s, CharacterRecord record);
  void LeaveWorld(Session& s);
  void Refuse(Session& s, const std::string& why, bool close);

  // The world.
  Character* CharOf(const Session& s);
  int AllocateIndex();
  bool TileFree(int map, int x, int y) const;
  std::pair<int, int> FreeTileNear(int map, int x, int y) const;
  void PlaceOnMap(Character& c, int map, int x, int y);
  void ShowWorldTo(Session& s, Character& own);
  void SendArea(Session& s, Character& own, int old_x, int old_y, bool fresh);
  void AnnounceArrival(Character& c);
  void AnnounceDeparture(Character& c);
  bool MoveCharacter(Character& c, int heading);
  void Walk(Session& s, int heading);
  void ChangeMap(Session& s, Character& c, int map, int x, int y);
  void Speak(Character& c, const std::string& text, bool whole_map);
  void PickUp(Session& s);
  void Drop(Session& s, int slot, int amount, int x, int y);
  void SendInventorySlot(Session& s, int slot);
  std::string MapName(int map) const;

  server::Packet CreateMessage(const Character& c) const;
  void Send(Session& s, const server::Packet& p);
  void SendToViewers(const Character& c, const server::Packet& p, const Character* except);
  Session* SessionOf(const Character& c);
  void Log(const Session& s, const std::string& text);

  AccountStore& store_;
  WorldMaps world_;
  LogLine log_;
  bool verbose_;
  std::mt19937 rng_;
  std::map<SessionId, std::unique_ptr<Session>> sessions_;
  std::map<int, std::unique_ptr<Character>> chars_;  // by char index
  std::map<std::tuple<int, int, int>, Item> ground_;  // (map, x, y) -> item
  SessionId next_session_ = 1;
  std::int64_t last_creature_step_ = 0;
};

}  // namespace qv::devserver
