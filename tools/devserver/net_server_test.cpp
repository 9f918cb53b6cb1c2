// The network front end on loopback, and who sees whom in the world: the
// index of the map must tell every player exactly about the characters in
// its window, and the front end must write once per connection per turn of
// its loop, looking only at connections the world gave output to.
#include <gtest/gtest.h>

#include <asio.hpp>

#include <chrono>
#include <map>
#include <random>
#include <set>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "net_server.h"

namespace qv::devserver {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;

std::vector<DecodedServerMessage> Split(std::vector<std::uint8_t>& bytes) {
  std::vector<DecodedServerMessage> out;
  std::size_t used = 0;
  while (used < bytes.size()) {
    auto m = DecodeServerMessage(std::span(bytes).subspan(used));
    if (m.status == ServerDecodeStatus::Incomplete) break;
    if (m.status != ServerDecodeStatus::Ok) {
      ADD_FAILURE() << "undecodable output at message number " << int(bytes[used]);
      bytes.clear();
      return out;
    }
    used += m.size;
    out.push_back(std::move(m));
  }
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
  return out;
}

// Two open maps joined both ways: the four tiles three steps from (50, 50) on
// map 1 lead to (20, 20) on map 2, and those three steps from there back.
WorldMaps TwoMaps() {
  WorldMaps w;
  MapFileData one, two;
  one.World = MapWorldBlock{};
  one.World->StartX = 50;
  one.World->StartY = 50;
  two.World = MapWorldBlock{};
  for (const auto& [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}}) {
    one.World->Exits.push_back({static_cast<std::uint8_t>(50 + dx), static_cast<std::uint8_t>(50 + dy), 2, 20, 20});
    two.World->Exits.push_back({static_cast<std::uint8_t>(20 + dx), static_cast<std::uint8_t>(20 + dy), 1, 50, 50});
  }
  w.maps.emplace(1, one);
  w.maps.emplace(2, two);
  return w;
}

// What one client knows: its own place, and the characters it was shown.
struct View {
  SessionId session = 0;
  std::string name;
  bool in_world = false;
  int index = 0, map = 0, x = 0, y = 0;
  std::map<int, std::pair<int, int>> shown;  // char index -> tile

  static bool InWindow(int px, int py, int x, int y) {
    // The client's 27x27 window, moved in steps of nine tiles.
    const int min_x = (px / 9) * 9 - 9, min_y = (py / 9) * 9 - 9;
    return x >= min_x && x <= min_x + 26 && y >= min_y && y <= min_y + 26;
  }
  void Apply(const DecodedServerMessage& m) {
    const auto& f = m.fields;
    switch (static_cast<ServerMessage>(m.row->number)) {
      case ServerMessage::LoggedIn: in_world = true; break;
      case ServerMessage::MapChange:
        map = f[0].number;
        shown.clear();
        break;
      case ServerMessage::OwnCharIndex: index = f[0].number; break;
      case ServerMessage::OwnPosition:
        x = f[0].number;
        y = f[1].number;
        break;
      case ServerMessage::AreaEnter:
        x = f[0].number;
        y = f[1].number;
        // The client drops what falls outside its new window.
        std::erase_if(shown, [&](const auto& e) { return !InWindow(x, y, e.second.first, e.second.second); });
        break;
      case ServerMessage::CharacterCreate: shown[f[0].number] = {f[4].number, f[5].number}; break;
      case ServerMessage::CharErase:
        EXPECT_TRUE(shown.erase(f[0].number)) << name << " told to erase " << f[0].number << ", never shown";
        break;
      case ServerMessage::CharStep:
        EXPECT_TRUE(shown.count(f[0].number)) << name << " told of a step of " << f[0].number << ", never shown";
        shown[f[0].number] = {f[1].number, f[2].number};
        break;
      default: break;
    }
  }
};

TEST(DevWorldView, EveryPlayerIsToldOfExactlyTheCharactersInItsWindow) {
  AccountStore store(":memory:", CheapestCost());
  ASSERT_TRUE(store.CreateAccount("cuenta", "clave", "1234", "a@b"));
  std::vector<View> views(8);
  for (std::size_t i = 0; i < views.size(); ++i) {
    CharacterRecord r;
    r.name = "Jugador" + std::to_string(i);
    views[i].name = r.name;
    ASSERT_TRUE(store.CreateCharacter("cuenta", r));
  }
  DevWorld world(store, TwoMaps(), nullptr, false, 3);
  std::mt19937 rng(11);

  auto deliver = [&] {
    for (auto& v : views) {
      if (!v.in_world) continue;
      auto bytes = world.TakeOutput(v.session);
      for (const auto& m : Split(bytes)) v.Apply(m);
    }
  };
  auto send = [&](View& v, const std::function<void(clsByteQueue&)>& write) {
    clsByteQueue q;
    write(q);
    world.Receive(v.session, q.Bytes());
  };
  auto enter = [&](View& v) {
    const std::string name = v.name;
    v = View{};
    v.session = world.Open(name);
    v.name = name;
    send(v, [&](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", v.name); });
    auto bytes = world.TakeOutput(v.session);
    for (const auto& m : Split(bytes)) v.Apply(m);
    ASSERT_TRUE(v.in_world) << v.name;
  };
  // Everything each client was told agrees with where everybody stands.
  auto check = [&](int step) {
    for (const auto& v : views) {
      if (!v.in_world) continue;
      std::map<int, std::pair<int, int>> truth;
      for (const auto& o : views)
        if (&o != &v && o.in_world && o.map == v.map && View::InWindow(v.x, v.y, o.x, o.y))
          truth[o.index] = {o.x, o.y};
      auto shown = v.shown;
      shown.erase(v.index);
      ASSERT_EQ(shown, truth) << v.name << " at " << v.map << ":" << v.x << "," << v.y << " after step " << step;
    }
  };

  for (auto& v : views) enter(v);
  deliver();
  check(0);
  int map_changes = 0, bucket_crossings = 0, comings_and_goings = 0;
  for (int step = 1; step <= 6000; ++step) {
    View& v = views[std::uniform_int_distribution<std::size_t>(0, views.size() - 1)(rng)];
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
    if (!v.in_world) {
      enter(v);
      ++comings_and_goings;
    } else if (roll < 2) {
      world.Close(v.session);
      v.in_world = false;
    } else {
      // Walks wander more than they turn back, so the players spread out.
      const int heading = std::uniform_int_distribution<int>(1, 4)(rng);
      const int old_map = v.map, old_bx = v.x / 9, old_by = v.y / 9;
      v.x += heading == 2 ? 1 : heading == 4 ? -1 : 0;
      v.y += heading == 3 ? 1 : heading == 1 ? -1 : 0;
      send(v, [&](clsByteQueue& q) { msg::Walk(q, static_cast<msg::Byte>(heading)); });
      deliver();
      map_changes += v.map != old_map;
      bucket_crossings += v.map == old_map && (v.x / 9 != old_bx || v.y / 9 != old_by);
    }
    deliver();
    check(step);
    if (HasFatalFailure()) return;
  }
  // The walk went where the index has edges to get wrong.
  EXPECT_GT(map_changes, 10);
  EXPECT_GT(bucket_crossings, 100);
  EXPECT_GT(comings_and_goings, 10);
}

// A blocking client of the server under test.
struct Client {
  explicit Client(asio::io_context& io, std::uint16_t port) : socket(io) {
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  }
  void Send(const std::function<void(clsByteQueue&)>& write) {
    clsByteQueue q;
    write(q);
    asio::write(socket, asio::buffer(q.Bytes().data(), q.Bytes().size()));
  }
  // Takes what has arrived, without waiting.
  void Take() {
    while (socket.available() > 0) {
      std::uint8_t buffer[4096];
      const std::size_t n = socket.read_some(asio::buffer(buffer));
      in.insert(in.end(), buffer, buffer + n);
    }
    for (auto& m : Split(in)) got.push_back(static_cast<ServerMessage>(m.row->number));
  }
  int Count(ServerMessage id) const { return static_cast<int>(std::count(got.begin(), got.end(), id)); }
  tcp::socket socket;
  std::vector<std::uint8_t> in;
  std::vector<ServerMessage> got;
};

TEST(NetServer, OneWritePerConnectionPerTurnAndOnlyToConnectionsWithOutput) {
  AccountStore store(":memory:", CheapestCost());
  ASSERT_TRUE(store.CreateAccount("cuenta", "clave", "1234", "a@b"));
  for (const char* name : {"Ana", "Beto", "Ceci"}) {
    CharacterRecord r;
    r.name = name;
    ASSERT_TRUE(store.CreateCharacter("cuenta", r));
  }
  DevWorld world(store, TwoMaps(), nullptr, false, 5);
  asio::io_context io;
  NetServer server(io, world, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0), {}, nullptr, 1);
  server.Start();
  std::vector<std::unique_ptr<Client>> clients;
  auto run_until = [&](const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < until) {
      io.run_for(2ms);
      for (auto& c : clients) c->Take();
    }
    return done();
  };
  for (const char* name : {"Ana", "Beto", "Ceci"}) {
    auto& c = *clients.emplace_back(std::make_unique<Client>(io, server.Port()));
    c.Send([&](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", name); });
    ASSERT_TRUE(run_until([&] { return c.Count(ServerMessage::LoggedIn) == 1; })) << name;
  }
  // A fourth connection idles before logging in: nothing for it to write.
  clients.emplace_back(std::make_unique<Client>(io, server.Port()));
  ASSERT_TRUE(run_until([&] { return world.Sessions().size() == 4; }));
  ASSERT_TRUE(run_until([&] { return clients[0]->Count(ServerMessage::CharacterCreate) >= 3; }))
      << "Ana sees herself and the two who came after";
  io.run_for(150ms);
  for (auto& c : clients) c->Take();

  // Ana steps, speaks and pings three times in one packet: three messages
  // for her and two for each of the others come out of one read.
  const auto before = server.counts();
  const auto ana_before = clients[0]->got.size();
  clients[0]->Send([](clsByteQueue& q) {
    msg::Walk(q, 2);
    msg::Say(q, "hola");
    msg::Ping(q);
    msg::Ping(q);
    msg::Ping(q);
  });
  ASSERT_TRUE(run_until([&] {
    return clients[0]->Count(ServerMessage::PingReply) == 3 && clients[1]->Count(ServerMessage::ConsoleLine) >= 1 &&
           clients[2]->Count(ServerMessage::ConsoleLine) >= 1;
  }));
  EXPECT_GE(clients[0]->got.size() - ana_before, 5u);
  const auto after = server.counts();
  EXPECT_EQ(after.writes - before.writes, 3u) << "one write to each of the three players";
  EXPECT_EQ(after.examined - before.examined, 3u) << "the idle connection is never looked at";
  EXPECT_TRUE(clients[3]->got.empty());

  // Beto and Ceci speak at once: both reads fall in one turn, and what each
  // of the three is told leaves in one write.
  const auto turn_before = server.counts();
  const int lines_before = clients[0]->Count(ServerMessage::ConsoleLine);
  clients[1]->Send([](clsByteQueue& q) { msg::Say(q, "uno"); });
  clients[2]->Send([](clsByteQueue& q) { msg::Say(q, "dos"); });
  ASSERT_TRUE(run_until([&] { return clients[0]->Count(ServerMessage::ConsoleLine) == lines_before + 2; }));
  io.run_for(20ms);
  const auto turn_after = server.counts();
  EXPECT_EQ(turn_after.writes - turn_before.writes, 3u);
  EXPECT_TRUE(clients[3]->got.empty());
}

// The connection cap full of connections that ping and never log in: a
// newcomer still gets in and logs in, and the oldest of them makes room.
TEST(NetServer, AtTheCapTheOldestConnectionNotLoggedInGivesWayToANewcomer) {
  AccountStore store(":memory:", CheapestCost());
  ASSERT_TRUE(store.CreateAccount("cuenta", "clave", "1234", "a@b"));
  DevWorld world(store, TwoMaps(), nullptr, false, 5);
  asio::io_context io;
  std::vector<std::string> log;
  NetServer server(io, world, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0), {4, 16},
                   [&](const std::string& line) { log.push_back(line); }, 1);
  server.Start();
  std::vector<std::unique_ptr<Client>> pingers;
  auto run_until = [&](const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < until) io.run_for(2ms);
    return done();
  };
  for (int i = 0; i < 4; ++i) {
    pingers.push_back(std::make_unique<Client>(io, server.Port()));
    ASSERT_TRUE(run_until([&] { return world.Sessions().size() == pingers.size(); }));
  }
  const SessionId oldest = world.Sessions().front();
  for (auto& p : pingers) p->Send([](clsByteQueue& q) { msg::Ping(q); });
  Client newcomer(io, server.Port());
  newcomer.Send([](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  ASSERT_TRUE(run_until([&] {
    newcomer.Take();
    return newcomer.Count(ServerMessage::AccountCharacterList) == 1;
  })) << "the newcomer logged in";
  const auto open = world.Sessions();
  EXPECT_EQ(open.size(), 4u);
  EXPECT_EQ(std::count(open.begin(), open.end(), oldest), 0) << "the oldest gave way";
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("to make room at the connection cap") != std::string::npos; }),
            1);

  // Once every connection is logged in, a newcomer is refused.
  for (std::size_t i = 1; i < pingers.size(); ++i)
    pingers[i]->Send([](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  ASSERT_TRUE(run_until([&] {
    const auto ids = world.Sessions();
    return std::all_of(ids.begin(), ids.end(), [&](SessionId id) { return world.LoggedIn(id); });
  }));
  Client late(io, server.Port());
  ASSERT_TRUE(run_until([&] {
    return std::any_of(log.begin(), log.end(),
                       [](const std::string& l) { return l.find("open in all, all logged in") != std::string::npos; });
  }));
}

}  // namespace
}  // namespace qv::devserver
