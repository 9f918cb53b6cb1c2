// Requests the development server answers for players and game masters
// alike: the rules of a new account, "/INFOEVENTO", the game master's object
// creation, and the object table that gives every object it names a
// picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "account_store.h"
#include "base/client_folder.h"
#include "base/settings_files.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"
#include "world/events.h"

namespace qv::devserver {
namespace {

namespace fs = std::filesystem;

WorldMaps SquareMap() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  w.maps.emplace(1, map);
  // Object numbers are positions in object_names counted from 1, so 4 is "Bolsa"; number 3 has an
  // empty name and no graphic, and the creation test expects it refused like a number past the
  // list.
  w.object_names = {"Monedas de oro", "Manzana roja", "", "Bolsa"};
  w.object_graphics = {{1, 101}, {2, 102}, {4, 104}};
  return w;
}

// A game master (Guardian, at 30,30) and a player (Aldo, at 60,30).
struct Square {
  // An in-memory store with the cheapest hash cost keeps account creation and every login quick.
  Square() : store(":memory:", CheapestCost()), world(store, SquareMap(), {}, false, 9) {
    world.Tick(0);
    for (const char* account : {"gm", "jugador"}) {
      store.CreateAccount(account, "clave", "1234", "a@b");
      CharacterRecord r;
      r.name = account == std::string("gm") ? "Guardian" : "Aldo";
      r.map = 1;
      r.x = account == std::string("gm") ? 30 : 60;
      r.y = 30;
      r.level = 5;
      EXPECT_TRUE(store.CreateCharacter(account, r));
    }
    EXPECT_TRUE(store.SetGameMaster("gm", true));
    gm = Enter("gm", "Guardian");
    player = Enter("jugador", "Aldo");
    // Whatever the player's entry sent the GM is dropped (Enter's Ask already took each session's
    // own answer), so a test starts with both outputs empty.
    world.TakeOutput(gm);
  }
  // Opens a session and logs it in with the shared password "clave"; the login's answer is
  // discarded.
  SessionId Enter(const std::string& account, const std::string& name) {
    const SessionId id = world.Open(name);
    Ask(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, account, "clave", name); });
    return id;
  }
  // Sends what write writes as one block and returns every message the session got back, one
  // described line each, as SendToWorld does with raw bytes.
  std::vector<std::string> Ask(SessionId id, const W& write) {
    clsByteQueue q;
    write(q);
    world.Receive(id, q.Bytes());
    return Described(world.TakeOutput(id));
  }
  AccountStore store;
  DevWorld world;
  SessionId gm = 0, player = 0;
};

std::string Line(const std::string& text) { return "ConsoleLine text=\"" + text + "\" style=3"; }

TEST(NewAccounts, TheGamesOwnRulesAndAServersLeastAreChecked) {
  Square f;
  struct Case {
    const char *account, *password, *pin, *email;
    std::string answer;  // the first message's start
  } cases[] = {
      // The creation window's own rules and texts.
      {"", "clave-larga", "1234", "a@b.com", "ErrorNotice text=\"Nombre nulo o supera los caracteres permitidos (15)\""},
      {"nueva", "clave-larga", "1234", "", "ErrorNotice text=\"Email nulo o supera los caracteres permitidos (30)\""},
      {"nueva", "clave-muy-larga-de-mas-de-veinte", "1234", "a@b.com",
       "ErrorNotice text=\"Contrase\xF1" "a nula o supera los caracteres permitidos (20)\""},
      {"nueva", "clave-larga", "", "a@b.com", "ErrorNotice text=\"Pin nulo o supera los caracteres permitidos (30)\""},
      {"nueva", "clave|larga", "1234", "a@b.com",
       "ErrorNotice text=\"Password inv\xE1lido. El caract\xE9r | no est\xE1 permitido.\""},
      // What the game leaves open.
      {"nueva", "abc", "1234", "a@b.com", "ErrorNotice text=\"La contrase\xF1" "a debe tener al menos 8 caracteres.\""},
      {"nueva", "clave-larga", "12", "a@b.com", "ErrorNotice text=\"El PIN debe tener de 4 a 8 n\xFAmeros.\""},
      {"nueva", "clave-larga", "12a4", "a@b.com", "ErrorNotice text=\"El PIN debe tener de 4 a 8 n\xFAmeros.\""},
      {"nueva", "clave-larga", "123456789", "a@b.com", "ErrorNotice text=\"El PIN debe tener de 4 a 8 n\xFAmeros.\""},
      {"nueva", "clave-larga", "1234", "noesunmail", "ErrorNotice text=\"Email inv\xE1lido.\""},
      {"nueva", "clave-larga", "1234", "a@@b", "ErrorNotice text=\"Email inv\xE1lido.\""},
      {"nueva", "clave-larga", "1234", "a b@c.d", "ErrorNotice text=\"Email inv\xE1lido.\""},
      {"nueva", "clave-larga", "1234", "a@b..c", "ErrorNotice text=\"Email inv\xE1lido.\""},
      {"nueva", "clave-larga", "1234", "@b.c", "ErrorNotice text=\"Email inv\xE1lido.\""},
      // Taken: eight characters, four to eight digits, a local address too.
      {"nueva", "clave123", "1234", "n@localhost", "AccountCharacterList"},
      {"otra", "clave-larga", "12345678", "otra@correo.com.ar", "AccountCharacterList"},
  };
  // Each case gets its own session, closed at the end, so no case inherits another's connection
  // state.
  for (const Case& c : cases) {
    const SessionId id = f.world.Open("creador");
    const auto answer = f.Ask(id, [&](clsByteQueue& q) { msg::AccountCreate(q, c.account, c.password, c.pin, c.email); });
    // An empty answer ends the test here, since answer[0] would not exist.
    ASSERT_FALSE(answer.empty()) << c.password << " " << c.pin << " " << c.email;
    EXPECT_TRUE(answer[0].starts_with(c.answer)) << answer[0] << "\n" << c.answer;
    // An account must exist exactly when creation answered with the character list. The failing
    // "nueva" cases run before the case that makes "nueva", so each is checked while no such
    // account exists.
    EXPECT_EQ(f.store.AccountExists(c.account), c.answer == "AccountCharacterList") << c.account;
    f.world.Close(id);
  }
}

TEST(ServedRequests, InfoEventoTellsAnyPlayerWhatTheRunningEventsAsk) {
  Square f;
  const W info = [](clsByteQueue& q) { msg::EventInfo(q); };
  EXPECT_EQ(f.Ask(f.player, info), std::vector<std::string>{Line("No hay eventos en curso.")});
  msg::TournamentSettings t;
  t.modality = 3;
  t.places = 8;
  t.minimum_level = 1;
  t.maximum_level = 20;
  t.gold_fee = 100;
  // The GM's answer is not checked; this only starts a tournament of modality 3 with 8 places,
  // levels 1 to 20 and a 100 gold fee.
  f.Ask(f.gm, [&](clsByteQueue& q) { msg::TournamentCreate(q, t); });
  // Dropped so the next Ask returns the info line alone.
  f.world.TakeOutput(f.player);  // the announcement
  const std::string name(EventKindName(3));
  // The figures come back from the settings: 0 of 8 places taken, levels 1 to 20, fee 100; nothing
  // set a prize, so it reads 0.
  EXPECT_EQ(f.Ask(f.player, info),
            std::vector<std::string>{Line("Evento " + name + ": 0/8 inscriptos, niveles 1 a 20, inscripci\xF3n 100 monedas de oro, "
                                          "premio 0 monedas de oro y 0 MqP. Escribe /INGRESAR " + name + " para participar.")});
}

TEST(ServedRequests, AGameMasterCreatesObjectsAtHisFeetAndAPlayerCannot) {
  Square f;
  // Returns a writer for one creation order, so each Ask below builds its message from two
  // numbers.
  const auto create = [](int object, int amount) {
    return [=](clsByteQueue& q) { msg::CreateObject(q, static_cast<msg::Integer>(object), static_cast<msg::Integer>(amount)); };
  };
  EXPECT_EQ(f.Ask(f.player, create(2, 1)), std::vector<std::string>{Line("Ese comando es solo para los Game Masters.")});
  // Object 4 lands on the GM's own tile (30,30) with graphic 104 from SquareMap's table, and the
  // amount 3 is told with the object's name.
  EXPECT_EQ(f.Ask(f.gm, create(4, 3)),
            (std::vector<std::string>{"GroundObjectSet x=30 y=30 graphic=104", Line("Has creado 3 Bolsa.")}));
  // (30,30) now holds the bag, so the apple goes to (29,29).
  EXPECT_EQ(f.Ask(f.gm, create(2, 1))[0], "GroundObjectSet x=29 y=29 graphic=102") << "the next free tile beside";
  // Numbers 3 (empty name), 5 (past the four names) and 0 are unknown objects; amounts 0 and 10001
  // sit just outside 1 to 10000.
  for (const auto& [object, amount, why] : {std::tuple{3, 1, "No existe ese objeto."}, std::tuple{5, 1, "No existe ese objeto."},
                                            std::tuple{0, 1, "No existe ese objeto."},
                                            std::tuple{2, 0, "La cantidad debe ser entre 1 y 10000."},
                                            std::tuple{2, 10001, "La cantidad debe ser entre 1 y 10000."}})
    EXPECT_EQ(f.Ask(f.gm, create(object, amount)), std::vector<std::string>{Line(why)}) << object << " x" << amount;
  // What lies there is what was made.
  EXPECT_EQ(f.Ask(f.gm, [](clsByteQueue& q) { msg::ClickTile(q, 29, 29); }), std::vector<std::string>{Line("Ves Manzana roja.")});
}

TEST(ServedRequests, TheSkillsWindowsFiguresComeFromTheCharacter) {
  Square f;
  CharacterRecord r;
  r.name = "Bruto";
  r.map = 1;
  r.x = r.y = 70;
  // Bruto joins the account jugador at (70,70) with class 3, two users and three creatures killed,
  // figures the two asks below read back.
  r.class_number = 3;
  r.users_killed = 2;
  r.creatures_killed = 3;
  ASSERT_TRUE(f.store.CreateCharacter("jugador", r));
  const SessionId id = f.Enter("jugador", "Bruto");
  EXPECT_EQ(f.Ask(id, [](clsByteQueue& q) { msg::AskReputation(q); }),
            std::vector<std::string>{"ReputationPoints assassin=60 bandit=0 burgher=0 thief=0 noble=30 plebeian=30 average=0"});
  EXPECT_EQ(f.Ask(id, [](clsByteQueue& q) { msg::AskKillCounts(q); }),
            std::vector<std::string>{"KillCounts citizens=2 criminals=0 users=2 creatures=3 class=3 jail=0"});
  // A new character has skill points to place at once.
  const SessionId fresh = f.world.Open("nuevo");
  // Creates Novato on the same account through a fresh session that sent no login.
  const auto entered = f.Ask(fresh, [](clsByteQueue& q) { msg::AccountCreateChar(q, "jugador", "clave", "Novato", 3, 1, 1); });
  // Find returns an empty string when no message starts with the text, so this checks that 10
  // points were announced; on failure every message is printed.
  EXPECT_NE(Find(entered, "SkillPointsGained points=10"), "") << ::testing::PrintToString(entered);
}

TEST(ObjectTable, EveryObjectGetsItsPictureAlsoThoseNoMapShows) {
  // Named with the process id so parallel runs do not share the folder; leftovers of an earlier
  // run are removed first.
  const fs::path root = fs::temp_directory_path() / ("qv_object_table_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const ClientFolder folder(root);
  const std::vector<ObjectNames> names = {{"Monedas de oro"}, {"Manzana roja"}, {"Bolsa"}, {"Llave"}};
  ASSERT_TRUE(WriteObjectNames(folder, names));
  // The table mixes a lowercase section name, a GrhIndex that is no number and object 9, past the
  // four names.
  const std::string table = "[OBJ1]\r\nGrhIndex=501\r\n[obj3]\r\nGrhIndex=503\r\n[OBJ4]\r\nGrhIndex=basura\r\n"
                            "[OBJ9]\r\nGrhIndex=509\r\n";
  ASSERT_TRUE(folder.WriteFile("\\INIT\\ObjGraficos.ini", std::vector<std::uint8_t>(table.begin(), table.end())));
  const WorldMaps w = LoadWorldMaps(folder);
  // Removed before the checks, so a failing expectation still leaves no folder behind.
  fs::remove_all(root);
  // Object 3 is kept though its section is written in lowercase; 4 and 9 are left out.
  EXPECT_EQ(w.object_graphics, (std::map<int, std::int16_t>{{1, 501}, {3, 503}}))
      << "a bad number and an object the names do not list are left out";
}

}  // namespace
}  // namespace qv::devserver
