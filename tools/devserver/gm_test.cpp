// The game-master role: kept on the account (and added in place to an older
// database), and every staff message checked against it. What the panels
// send is driven through the world with the client's own writers.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"

namespace qv::devserver {
namespace {

namespace fs = std::filesystem;
// Returns the first line starting with start, or an empty string if none does; tests compare with
// "" to check whether a line is present.
std::string Find(const std::vector<std::string>& messages, std::string_view start) {
  for (const auto& m : messages)
    if (m.starts_with(start)) return m;
  return {};
}

// Builds two identical maps, 1 and 2, each with three creature spawns, two of them named Lobo.
// Object names are numbered from 1 in the tests, so 1 is Manzana roja and 3 is Espada corta.
// object_graphics gives objects 1 and 3 the graphics 101 and 103.
WorldMaps SmallWorld() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  map.World->Creatures.push_back({70, 70, 12, 8, 0, 3, "Lobo"});
  map.World->Creatures.push_back({72, 70, 7, 9, 0, 3, "Oso"});
  map.World->Creatures.push_back({74, 70, 12, 8, 0, 3, "Lobo"});
  w.maps.emplace(1, map);
  w.maps.emplace(2, map);
  w.object_names = {"Manzana roja", "Espada larga", "Espada corta"};
  w.object_graphics = {{1, 101}, {3, 103}};
  return w;
}

// The game master Guardian stands at 30,30 and the player Aldo at 60,30, both on map 1.
struct Staff {
  Staff() : store(":memory:", CheapestCost()), world(store, SmallWorld(), [this](const std::string& l) { log.push_back(l); }, false, 3) {
    for (const char* account : {"gm", "jugador"}) {
      store.CreateAccount(account, "clave", "1234", "a@b");
      CharacterRecord r;
      r.name = account == std::string("gm") ? "Guardian" : "Aldo";
      r.map = 1;
      r.x = account == std::string("gm") ? 30 : 60;
      r.y = 30;
      EXPECT_TRUE(store.CreateCharacter(account, r));
    }
    EXPECT_TRUE(store.SetGameMaster("gm", true));
    gm = Enter("gm", "Guardian");
    player = Enter("jugador", "Aldo");
    // Only the game master's login output is dropped; the player's stays queued until a test takes
    // it.
    world.TakeOutput(gm);
  }
  SessionId Enter(const std::string& account, const std::string& name) {
    const SessionId id = world.Open(name);
    Ask(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, account, "clave", name); });
    return id;
  }
  std::vector<std::string> Ask(SessionId id, const W& write) { return Described(SendToWorld(world, id, write)); }
  AccountStore store;
  DevWorld world;
  std::vector<std::string> log;
  SessionId gm = 0, player = 0;
};

TEST(GameMasterRole, KeptOnTheAccountAndAddedInPlaceToAnOlderDatabase) {
  // The process id in the file name keeps parallel runs from sharing one database file; a file
  // left from an earlier run is removed first.
  const fs::path path = fs::temp_directory_path() / ("qv_gm_role_" + std::to_string(::getpid()) + ".db");
  fs::remove(path);
  {
    // A database from before the role: its accounts table has no such column.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE accounts (name TEXT PRIMARY KEY COLLATE NOCASE, password TEXT NOT NULL,"
                           " pin TEXT NOT NULL, email TEXT NOT NULL);"
                           "INSERT INTO accounts VALUES ('viejo', 'x', 'y', 'z');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  {
    // Opening the store on this file has to add the role to the old table in place; the existing
    // account starts without it. Account names match without case, so "VIEJO" finds viejo, and an
    // unknown account is not changed.
    AccountStore store(path.string(), CheapestCost());
    EXPECT_FALSE(store.IsGameMaster("viejo"));
    EXPECT_TRUE(store.SetGameMaster("VIEJO", true));
    EXPECT_FALSE(store.SetGameMaster("nadie", true));
    EXPECT_FALSE(store.IsGameMaster("nadie"));
  }
  // A fresh store on the same file still sees the role, so it was written to the database.
  AccountStore again(path.string(), CheapestCost());
  EXPECT_TRUE(again.IsGameMaster("viejo"));
  fs::remove(path);
}

TEST(GameMasterRole, EveryStaffMessageFromAPlayerIsRefusedLoggedOnceAndChangesNothing) {
  Staff t;
  const W messages[] = {
      [](clsByteQueue& q) { msg::GMPanelOpen(q); },
      [](clsByteQueue& q) { msg::UserListRequest(q); },
      [](clsByteQueue& q) { msg::GoToUser(q, "Guardian"); },
      [](clsByteQueue& q) { msg::SummonUser(q, "Guardian"); },
      [](clsByteQueue& q) { msg::SpawnCreature(q, 1); },
      [](clsByteQueue& q) { msg::SosList(q); },
      [](clsByteQueue& q) { msg::SosRemove(q, "Aldo"); },
      [](clsByteQueue& q) { msg::SearchObject(q, "espada"); },
      [](clsByteQueue& q) { msg::FollowUser(q, "Guardian"); },
      [](clsByteQueue& q) { msg::InvisibleSwitch(q); },
      [](clsByteQueue& q) { msg::AskCaptions(q, "Guardian"); },
      [](clsByteQueue& q) { msg::KickAll(q); },
      [](clsByteQueue& q) { msg::TeleportUser(q, true, "YO", 2, 10, 10); },
  };
  // Counting characters shows that the refused spawn request added no creature.
  const std::size_t characters = t.world.CharacterCount();
  for (const W& m : messages) {
    const std::size_t lines = t.log.size();
    // Each message gets exactly the refusal line, sends nothing to the game master and adds one
    // log line that gives the reason.
    EXPECT_EQ(t.Ask(t.player, m),
              (std::vector<std::string>{"ConsoleLine text=\"Ese comando es solo para los Game Masters.\" style=3"}));
    EXPECT_TRUE(t.world.TakeOutput(t.gm).empty());
    ASSERT_EQ(t.log.size(), lines + 1);
    EXPECT_NE(t.log.back().find("refused: "), std::string::npos) << t.log.back();
    EXPECT_NE(t.log.back().find("not a game master"), std::string::npos) << t.log.back();
  }
  EXPECT_EQ(t.world.CharacterCount(), characters);
}

TEST(GameMasterRole, AWarningReachesThePlayerWithTheAdvertidoNotice) {
  Staff t;
  // The target name is matched without case; the player receives the warning text followed by an
  // order that closes his client.
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::WarnUser(q, "aldo", "no insultes"); }),
                 "ConsoleLine text=\"Aldo fue advertido.\""),
            "");
  const auto warned = Described(t.world.TakeOutput(t.player));
  EXPECT_NE(Find(warned, "ConsoleLine text=\"Guardian te ha advertido: no insultes\""), "");
  EXPECT_NE(Find(warned, "ClientCloseOrder"), "");
  // An unknown name gets a console answer instead of a warning.
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::WarnUser(q, "Nadie", "x"); }), "ConsoleLine"), "");
}

TEST(GameMasterRole, MusicAndSoundsForAMapReachEveryoneOnIt) {
  Staff t;
  // Map 0 reaches the player on the game master's own map; a map beyond the two that exist is
  // refused, and the "all" forms reach him too, with sounds placed at 0,0.
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::MidiToMap(q, 3, 0); }), "MusicPlay music=3 loops=-1"), "");
  EXPECT_NE(Find(Described(t.world.TakeOutput(t.player)), "MusicPlay music=3 loops=-1"), "");
  t.Ask(t.gm, [](clsByteQueue& q) { msg::WaveToMap(q, 23, 1, 40, 41); });
  EXPECT_NE(Find(Described(t.world.TakeOutput(t.player)), "SoundPlay sound=23 x=40 y=41"), "");
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::MidiToMap(q, 3, 77); }), "ConsoleLine text=\"Ese mapa"), "");
  t.Ask(t.gm, [](clsByteQueue& q) { msg::MidiToAll(q, 4); });
  t.Ask(t.gm, [](clsByteQueue& q) { msg::WaveToAll(q, 24); });
  const auto all = Described(t.world.TakeOutput(t.player));
  EXPECT_NE(Find(all, "MusicPlay music=4 loops=-1"), "");
  EXPECT_NE(Find(all, "SoundPlay sound=24 x=0 y=0"), "");
}

TEST(GameMasterRole, DizzinessAndBlockedTilesAreSentToWhomTheyConcern) {
  Staff t;
  // Drops the player's login output so the next reads hold only what the staff requests caused.
  t.world.TakeOutput(t.player);
  t.Ask(t.gm, [](clsByteQueue& q) { msg::StupidOn(q, "Aldo"); });
  EXPECT_NE(Find(Described(t.world.TakeOutput(t.player)), "DizzyStart"), "");
  t.Ask(t.gm, [](clsByteQueue& q) { msg::StupidOff(q, "Aldo"); });
  EXPECT_NE(Find(Described(t.world.TakeOutput(t.player)), "DizzyEnd"), "");
  // Each switch flips the tile under the game master at 30,30: first blocked, then free again.
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::TileBlockSwitch(q); }), "TileBlockSet x=30 y=30 blocked=1"), "");
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::TileBlockSwitch(q); }), "TileBlockSet x=30 y=30 blocked=0"), "");
  // Going invisible takes the game master's last words off the view too.
  const auto gone = t.Ask(t.gm, [](clsByteQueue& q) { msg::InvisibleSwitch(q); });
  EXPECT_NE(Find(gone, "ClearCharBubble"), "");
  // Turning visible again clears nothing.
  EXPECT_EQ(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::InvisibleSwitch(q); }), "ClearCharBubble"), "");
}

TEST(GameMasterRole, PanelsAreServed) {
  Staff t;
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::GMPanelOpen(q); }), "GmPanelShow"), "");
  // Names are separated by NUL characters, in the order the characters entered.
  EXPECT_EQ(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::UserListRequest(q); }), "GmPanelUserList"),
            "GmPanelUserList users=\"Guardian\\x00Aldo\"");

  // Going to the player puts the game master beside him; bringing him puts
  // him beside the game master.
  const auto went = t.Ask(t.gm, [](clsByteQueue& q) { msg::GoToUser(q, "aldo"); });
  EXPECT_NE(Find(went, "OwnCharIndex"), "");
  EXPECT_NE(Find(went, "AreaEnter x=59 y=29"), "") << Find(went, "AreaEnter");
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::GoToUser(q, "Nadie"); }), "ConsoleLine"), "");

  // The spawn list holds one of each kind, by number; its first row summons a
  // creature beside the game master.
  EXPECT_EQ(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::CreatureListRequest(q); }), "SpawnCatalogue"),
            "SpawnCatalogue creatures=\"Oso\\x00Lobo\"");
  const std::size_t before = t.world.CharacterCount();
  // Number 2 is the second row, Lobo. Number 3 lies past the two rows, so it adds no creature.
  const auto summoned = t.Ask(t.gm, [](clsByteQueue& q) { msg::SpawnCreature(q, 2); });
  EXPECT_EQ(t.world.CharacterCount(), before + 1);
  EXPECT_NE(Find(summoned, "CharacterCreate"), "");
  EXPECT_NE(Find(summoned, "ConsoleLine text=\"Has invocado a Lobo.\""), "");
  t.Ask(t.gm, [](clsByteQueue& q) { msg::SpawnCreature(q, 3); });
  EXPECT_EQ(t.world.CharacterCount(), before + 1);

  // Finder: a line per hit with its number; none gives one line numbered 0.
  const auto found = t.Ask(t.gm, [](clsByteQueue& q) { msg::SearchObject(q, "ESPADA"); });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], "SearchResultLine number=2 is_object=1 text=\"2 - Espada larga\"");
  // No match gives a single line numbered 0.
  EXPECT_EQ(t.Ask(t.gm, [](clsByteQueue& q) { msg::SearchNpc(q, "dragon"); }).at(0).substr(0, 33),
            "SearchResultLine number=0 is_obje");
}

TEST(GameMasterRole, HelpRequestsAreListedAndRemovedAndFollowedFiguresSent) {
  Staff t;
  // With no requests waiting, the list comes back as a console line.
  EXPECT_NE(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::SosList(q); }), "ConsoleLine"), "");
  EXPECT_NE(Find(t.Ask(t.player, [](clsByteQueue& q) { msg::GMCall(q); }), "ConsoleLine"), "");
  EXPECT_NE(Find(Described(t.world.TakeOutput(t.gm)), "ConsoleLine text=\"Aldo pide ayuda."), "");
  const std::string list = Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::SosList(q); }), "SosEntries");
  // The client reads the name after nine characters, up to the first "-".
  ASSERT_EQ(list.substr(0, 19), "SosEntries requests");
  // "SosEntries requests=\"" is 21 characters long; adding the nine the client skips puts the name
  // at position 30.
  EXPECT_EQ(list.substr(30, 5), "Aldo-");
  t.Ask(t.gm, [](clsByteQueue& q) { msg::SosRemove(q, "Aldo"); });
  // Once the only request is removed, no list line is sent at all.
  EXPECT_EQ(Find(t.Ask(t.gm, [](clsByteQueue& q) { msg::SosList(q); }), "SosEntries"), "");

  const auto follow = t.Ask(t.gm, [](clsByteQueue& q) { msg::FollowUser(q, "Aldo"); });
  EXPECT_EQ(Find(follow, "FollowPanel"), "FollowPanel show=1");
  // The figures are the player's own health and mana at the time of following.
  EXPECT_EQ(Find(follow, "FollowedStats"), "FollowedStats max_health=20 health=20 max_mana=10 mana=10");
  t.world.Close(t.player);
  // When the followed player leaves, the game master's follow panel is hidden.
  EXPECT_EQ(Find(Described(t.world.TakeOutput(t.gm)), "FollowPanel"), "FollowPanel show=0");
}

std::string StaffLine(const std::string& text) { return "ConsoleLine text=\"" + text + "\" style=3"; }

TEST(GameMasterRole, ObjectsAreCreatedAtTheGameMastersFeetAndAPlayerCannot) {
  Staff f;
  const auto create = [](int object, int amount) {
    return [=](clsByteQueue& q) { msg::CreateObject(q, static_cast<msg::Integer>(object), static_cast<msg::Integer>(amount)); };
  };
  // A player is refused before the object or the amount is looked at.
  EXPECT_EQ(f.Ask(f.player, create(2, 1)), std::vector<std::string>{StaffLine("Ese comando es solo para los Game Masters.")});
  EXPECT_EQ(f.Ask(f.gm, create(3, 3)),
            (std::vector<std::string>{"GroundObjectSet x=30 y=30 graphic=103", StaffLine("Has creado 3 Espada corta.")}));
  // The game master's tile is now taken, so the next object goes to the free tile 29,29.
  EXPECT_EQ(f.Ask(f.gm, create(1, 1))[0], "GroundObjectSet x=29 y=29 graphic=101") << "the next free tile beside";
  // Object numbers run from 1 to the three names, and amounts from 1 to 10000; anything outside
  // these gets only the console answer.
  for (const auto& [object, amount, why] : {std::tuple{4, 1, "No existe ese objeto."},
                                            std::tuple{0, 1, "No existe ese objeto."},
                                            std::tuple{2, 0, "La cantidad debe ser entre 1 y 10000."},
                                            std::tuple{2, 10001, "La cantidad debe ser entre 1 y 10000."}})
    EXPECT_EQ(f.Ask(f.gm, create(object, amount)), std::vector<std::string>{StaffLine(why)}) << object << " x" << amount;
  // What lies there is what was made.
  EXPECT_EQ(f.Ask(f.gm, [](clsByteQueue& q) { msg::ClickTile(q, 29, 29); }), std::vector<std::string>{StaffLine("Ves Manzana roja.")});
}

}  // namespace
}  // namespace qv::devserver
