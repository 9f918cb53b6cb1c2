// Events and bets run by game masters, driven through the world with the
// client's own writers: the panel's requests checked against the role, the
// checks of entering an event, pools and refunds, and how a bet pays out.
#include <gtest/gtest.h>

#include <functional>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"
#include "world/events.h"

namespace qv::devserver {
namespace {

// Tests whether any reply line contains part anywhere in it, so a check passes even when the reply
// also holds other lines; an empty list gives false.
bool Has(const std::vector<std::string>& messages, std::string_view part) {
  for (const auto& m : messages)
    if (m.find(part) != std::string::npos) return true;
  return false;
}

// Builds one map, numbered 1, with its start at 50,50 and no creatures on it.
WorldMaps SmallWorld() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  w.maps.emplace(1, map);
  return w;
}

// Holds one row of the cast: the account to create, its character's name, and the level, class,
// gold and MqP that character starts with.
struct Person {
  const char* account;
  const char* name;
  int level, class_number, gold, mqp;
};

// A game master and three players of different levels, classes and purses.
struct Arena {
  // Lists the game master first; the three players differ so that the level, class and fee checks
  // each refuse a different one of them.
  static constexpr Person kPeople[] = {
      {"gm", "Guardian", 1, 1, 0, 0},
      {"ana", "Ana", 10, 1, 1000, 10},
      {"leo", "Leo", 20, 2, 50, 0},
      {"eva", "Eva", 30, 3, 5000, 5},
  };
  // Keeps every line the world logs in log, so tests can count the lines a request adds. Tick(0)
  // sets the clock at zero before anything happens, so each later Tick in a test counts from here.
  Arena() : store(":memory:", CheapestCost()), world(store, SmallWorld(), [this](const std::string& l) { log.push_back(l); }, false, 3) {
    world.Tick(0);
    // Starts at 30 and adds 5 before each use, so the characters stand at 35, 40, 45 and 50 on row
    // 30, each on its own tile.
    int x = 30;
    for (const Person& p : kPeople) {
      store.CreateAccount(p.account, "clave", "1234", "a@b");
      CharacterRecord r;
      r.name = p.name;
      r.map = 1;
      r.x = x += 5;
      r.y = 30;
      r.level = p.level;
      r.class_number = p.class_number;
      r.gold = p.gold;
      r.mqp = p.mqp;
      EXPECT_TRUE(store.CreateCharacter(p.account, r));
    }
    // Only the "gm" account gets the role; the three players stay plain.
    EXPECT_TRUE(store.SetGameMaster("gm", true));
    // Opens one session per character and logs it in through the client's own login writer; ids
    // keys each session by character name.
    for (const Person& p : kPeople) {
      const SessionId id = world.Open(p.name);
      Ask(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, p.account, "clave", p.name); });
      ids[p.name] = id;
    }
    // Throws away the login output, so the first reply in a test holds only what that request
    // caused.
    for (auto& [name, id] : ids) world.TakeOutput(id);
  }
  // Writes one client message with write, sends it to the session and returns the reply as
  // readable lines.
  std::vector<std::string> Ask(SessionId id, const W& write) { return Described(SendToWorld(world, id, write)); }
  std::vector<std::string> As(const std::string& name, const W& write) { return Ask(ids.at(name), write); }
  // The gold and MqP the world keeps for the character, as saved.
  std::pair<int, int> Purse(const std::string& name) {
    // Saves the world first, because the store only sees gold and MqP changes once they are
    // written back. A name missing from kPeople gives {-1, -1}.
    world.SaveChanged();
    for (const Person& p : kPeople)
      if (p.name == name)
        for (const CharacterRecord& r : store.Characters(p.account))
          if (r.name == name) return {r.gold, r.mqp};
    return {-1, -1};
  }
  AccountStore store;
  DevWorld world;
  std::vector<std::string> log;
  std::map<std::string, SessionId> ids;
};

// Narrows the kind, places and levels to msg::Byte. The 480 seconds to cancel is the span that the
// cancel test later ticks through as 480 * 1000.
msg::TournamentSettings Event(int kind, int places, int min_level, int max_level, int gold_fee, int mqp_fee) {
  msg::TournamentSettings t;
  t.modality = static_cast<msg::Byte>(kind);
  t.places = static_cast<msg::Byte>(places);
  t.minimum_level = static_cast<msg::Byte>(min_level);
  t.maximum_level = static_cast<msg::Byte>(max_level);
  t.gold_fee = gold_fee;
  t.mqp_fee = mqp_fee;
  t.seconds_to_start = 60;
  t.seconds_to_cancel = 480;
  return t;
}

// Each helper captures its arguments so the returned writer can be sent later, possibly more than
// once.
W Create(const msg::TournamentSettings& t) {
  return [t](clsByteQueue& q) { msg::TournamentCreate(q, t); };
}
W Join(const char* name) {
  return [name](clsByteQueue& q) { msg::EventJoin(q, name); };
}
W Info(int slot) {
  return [slot](clsByteQueue& q) { msg::TournamentModeInfo(q, static_cast<msg::Byte>(slot)); };
}
W Bet(int option, int gold, int mqp) {
  return [=](clsByteQueue& q) { msg::BetPlace(q, static_cast<msg::Byte>(option), gold, mqp); };
}

TEST(Events, EveryPanelRequestFromAPlayerIsRefusedLoggedAndChangesNothing) {
  Arena t;
  const W requests[] = {
      Create(Event(3, 4, 1, 47, 0, 0)),
      [](clsByteQueue& q) { msg::TournamentClose(q, 1); },
      [](clsByteQueue& q) { msg::TournamentRunningList(q); },
      Info(1),
      [](clsByteQueue& q) { msg::BetCreate(q, "Ana,Leo", "Final", 5, 10); },
      [](clsByteQueue& q) { msg::BetCancelAll(q); },
      [](clsByteQueue& q) { msg::BetRefresh(q); },
      [](clsByteQueue& q) { msg::BetResolve(q, "Ana"); },
  };
  // For each request, compares the log size before and after, so exactly one new line, containing
  // "refused", must come from that request alone.
  for (const W& r : requests) {
    const std::size_t lines = t.log.size();
    EXPECT_EQ(t.As("Ana", r), (std::vector<std::string>{"ConsoleLine text=\"Ese comando es solo para los Game Masters.\" style=3"}));
    ASSERT_EQ(t.log.size(), lines + 1);
    EXPECT_NE(t.log.back().find("refused"), std::string::npos) << t.log.back();
  }
  // Nothing was created by the refused requests.
  EXPECT_TRUE(Has(t.As("Guardian", [](clsByteQueue& q) { msg::TournamentRunningList(q); }),
                  "TournamentPanel kind=1 event=0 event=0 event=0 event=0 event=0"));
  EXPECT_TRUE(Has(t.As("Ana", [](clsByteQueue& q) { msg::BetList(q); }), "No hay apuestas abiertas."));
}

TEST(Events, PlayersEnterWithinTheChecksAndThePanelShowsEntrantsAndPools) {
  Arena t;
  // Levels 10 to 25, two places, 100 gold and 5 MqP to enter.
  auto created = t.As("Guardian", Create(Event(3, 2, 10, 25, 100, 5)));
  EXPECT_TRUE(Has(created, "TournamentPanel kind=1 event=3 event=0")) << ::testing::PrintToString(created);
  // The empty writer adds no request, so the reply holds only output already waiting for Ana: here
  // the announcement of the new event.
  EXPECT_TRUE(Has(t.As("Ana", [](clsByteQueue&) {}), "/INGRESAR DeathMatch"));

  // The order matters. The first five are refused for an unknown name, level 30 above 25, the game
  // master, and Leo's 50 gold below the 100 fee (his lower-case name is still matched). Ana's
  // spaced, upper-case name is accepted, which shows names are trimmed and compared without case,
  // and her second try then hits the already-entered check.
  struct Case {
    const char* who;
    const char* event;
    const char* answer;
  } cases[] = {
      {"Ana", "Aracnus", "No hay ning\xFAn evento llamado Aracnus."},
      {"Eva", "DeathMatch", "Tu nivel no te permite participar"},  // level 30
      {"Guardian", "DeathMatch", "Los Game Masters no participan"},
      {"Leo", "deathmatch", "No tienes el oro"},  // 50 gold
      {"Ana", " DEATHMATCH", "Te has inscripto en el evento DeathMatch"},
      {"Ana", "DeathMatch", "Ya est\xE1s inscripto"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Has(t.As(c.who, Join(c.event)), c.answer)) << c.who << " " << c.event;
  EXPECT_TRUE(Has(t.As("Guardian", [](clsByteQueue&) {}), "Ana se inscribi\xF3 en el evento DeathMatch (1/2)."));
  // Ana paid both fees: 1000 - 100 = 900 gold and 10 - 5 = 5 MqP; Leo was refused and paid
  // nothing.
  EXPECT_EQ(t.Purse("Ana"), (std::pair{900, 5}));
  EXPECT_EQ(t.Purse("Leo"), (std::pair{50, 0}));

  // Slot 1 holds the first event created; one Info request returns both the panel line and a
  // console summary.
  EXPECT_TRUE(Has(t.As("Guardian", Info(1)),
                  "TournamentPanel kind=2 entrants=1 places=2 min_level=10 max_level=25 gold=100 coins=5 entrants_list=\"Ana\""));
  EXPECT_TRUE(Has(t.As("Guardian", Info(1)), "Evento DeathMatch: 1/2 inscriptos."));
  EXPECT_TRUE(Has(t.As("Guardian", Info(2)), "No hay ning\xFAn evento en ese lugar."));

  // The places filled, nobody else enters.
  msg::TournamentSettings wide = Event(3, 2, 1, 47, 0, 0);
  t.As("Guardian", Create(wide));
  wide.modality = 4;
  t.As("Guardian", Create(wide));
  t.As("Leo", Join("Aracnus"));
  // Leo took the first place; Eva takes the second and last, and her reply says the event is now
  // full.
  EXPECT_TRUE(Has(t.As("Eva", Join("Aracnus")), "Cupos completos en el evento Aracnus"));
  EXPECT_TRUE(Has(t.As("Ana", [](clsByteQueue& q) { msg::EventLeave(q); }), "Has salido del evento DeathMatch"));
  EXPECT_TRUE(Has(t.As("Ana", Join("Aracnus")), "El evento no tiene m\xE1s cupos."));
  // Leaving DeathMatch gave back both fees, returning Ana to 1000 gold and 10 MqP.
  EXPECT_EQ(t.Purse("Ana"), (std::pair{1000, 10}));
  // Entrants are joined with "-" in the order they entered.
  EXPECT_TRUE(Has(t.As("Guardian", Info(2)), "entrants=2 places=2 min_level=1 max_level=47 gold=0 coins=0 entrants_list=\"Leo-Eva\""));
}

TEST(Events, CreationIsCheckedAndClosingOrTheCancelTimeGivesTheFeesBack) {
  Arena t;
  struct Case {
    msg::TournamentSettings settings;
    const char* answer;
  } cases[] = {
      {Event(0, 4, 1, 47, 0, 0), "Esa modalidad no existe."},
      {Event(11, 4, 1, 47, 0, 0), "Esa modalidad no existe."},
      {Event(3, 1, 1, 47, 0, 0), "Los cupos deben ser entre 2 y 64."},
      {Event(3, 4, 30, 20, 0, 0), "El nivel m\xEDnimo no puede ser mayor que el m\xE1ximo."},
      {Event(3, 4, 1, 48, 0, 0), "El nivel m\xEDnimo no puede ser mayor que el m\xE1ximo."},
      {Event(3, 4, 1, 47, -1, 0), "Valores inv\xE1lidos."},
  };
  for (const Case& c : cases) EXPECT_TRUE(Has(t.As("Guardian", Create(c.settings)), c.answer)) << c.answer;
  EXPECT_TRUE(Has(t.As("Guardian", [](clsByteQueue& q) { msg::TournamentRunningList(q); }), "event=0 event=0 event=0 event=0 event=0"));

  // Five at once at most, one of each kind.
  for (int kind = 1; kind <= 5; ++kind) t.As("Guardian", Create(Event(kind, 4, 1, 47, 200, 0)));
  EXPECT_TRUE(Has(t.As("Guardian", Create(Event(6, 4, 1, 47, 0, 0))), "No hay lugar para m\xE1s eventos."));
  // Closing slot 5 frees a slot, so the next refusal comes from the kind check: kind 1 still runs
  // in slot 1.
  t.As("Guardian", [](clsByteQueue& q) { msg::TournamentClose(q, 5); });
  EXPECT_TRUE(Has(t.As("Guardian", Create(Event(1, 4, 1, 47, 0, 0))), "Ya hay un evento de esa modalidad"));

  t.As("Ana", Join("CastleMode"));
  t.As("Eva", Join("DagaRusa"));
  // Ana paid CastleMode's 200 gold fee: 1000 - 200 = 800.
  EXPECT_EQ(t.Purse("Ana"), (std::pair{800, 10}));
  const auto closed = t.As("Guardian", [](clsByteQueue& q) { msg::TournamentClose(q, 1); });
  // Slots 1 and 5 are now empty, and kinds 2 to 4 stay in slots 2 to 4, so events keep their slots
  // when others close.
  EXPECT_TRUE(Has(closed, "kind=1 event=0 event=2 event=3 event=4 event=0")) << ::testing::PrintToString(closed);
  EXPECT_TRUE(Has(t.As("Ana", [](clsByteQueue&) {}), "El evento CastleMode fue cerrado por un Game Master."));
  EXPECT_EQ(t.Purse("Ana"), (std::pair{1000, 10}));

  // Eight minutes on, the events with places left are called off.
  t.world.Tick(480 * 1000);
  EXPECT_TRUE(Has(t.As("Eva", [](clsByteQueue&) {}), "El evento DagaRusa se cancel\xF3"));
  EXPECT_EQ(t.Purse("Eva"), (std::pair{5000, 5}));
  EXPECT_TRUE(Has(t.As("Guardian", [](clsByteQueue& q) { msg::TournamentRunningList(q); }), "event=0 event=0 event=0 event=0 event=0"));
}

TEST(Events, OnlyTheTickedClassesEnter) {
  Arena t;
  msg::TournamentSettings s = Event(2, 4, 1, 47, 0, 0);
  // Index 1 stands for class 2. Once one class is ticked, the unticked ones are refused, as Ana's
  // class 1 shows.
  s.classes[1] = 1;  // class 2 only
  t.As("Guardian", Create(s));
  EXPECT_TRUE(Has(t.As("Ana", Join("DagaRusa")), "Tu clase no puede participar"));
  EXPECT_TRUE(Has(t.As("Leo", Join("DagaRusa")), "Te has inscripto"));
}

TEST(Bets, PlayersBetTheMasterSeesTheTotalsAndTheWinnersShareThePools) {
  Arena t;
  // The blank option is dropped, and so is "rojo" as a repeat of "Rojo" in other case; the first
  // spelling is kept. The last argument caps the number of bettors: the next test sets it to 2 and
  // refuses a third, while 3 here lets all three players bet.
  EXPECT_TRUE(Has(t.As("Guardian", [](clsByteQueue& q) { msg::BetCreate(q, "Rojo, ,Azul,rojo", "La final", 5, 3); }),
                  "Nueva apuesta: La final (Rojo, Azul)"));
  // Only one bet can be open at a time.
  EXPECT_TRUE(Has(t.As("Guardian", [](clsByteQueue& q) { msg::BetCreate(q, "A,B", "Otra", 5, 3); }), "Ya hay una apuesta abierta"));
  EXPECT_TRUE(Has(t.As("Ana", [](clsByteQueue& q) { msg::BetList(q); }), "PacketGambleSv kind=2 bets=\"Rojo,Azul\""));

  struct Case {
    const char* who;
    W bet;
    const char* answer;
  } cases[] = {
      {"Ana", Bet(0, 0, 0), "Debes elegir que apostar"},
      {"Ana", Bet(0, 2000, 0), "No tienes lo que apuestas."},
      {"Guardian", Bet(0, 1, 0), "Los Game Masters no pueden apostar."},
      {"Ana", Bet(0, 300, 4), "Has apostado por Rojo."},
      {"Ana", Bet(1, 1, 0), "Ya has apostado."},
      // A second copy of the list in the window names the same options.
      {"Eva", Bet(3, 900, 0), "Has apostado por Azul."},
      {"Leo", Bet(0, 50, 0), "Has apostado por Rojo."},
  };
  for (const Case& c : cases) EXPECT_TRUE(Has(t.As(c.who, c.bet), c.answer)) << c.who << " " << c.answer;

  const auto totals = t.As("Guardian", [](clsByteQueue& q) { msg::BetRefresh(q); });
  // Bettors are listed in the order they bet.
  EXPECT_TRUE(Has(totals, "PacketGambleSv kind=0 users=\"Ana-Eva-Leo\"")) << ::testing::PrintToString(totals);
  // The gold pool is 300 + 900 + 50 = 1250, and only Ana staked MqP, 4.
  EXPECT_TRUE(Has(totals, "PacketGambleSv kind=1 coins=4 gold=1250"));

  // An unknown option is refused and the bet stays open, so the next request can still resolve it.
  EXPECT_TRUE(Has(t.As("Guardian", [](clsByteQueue& q) { msg::BetResolve(q, "Verde"); }), "Esa opci\xF3n no existe."));
  // Options are matched without case, so "rojo" picks Rojo.
  t.As("Guardian", [](clsByteQueue& q) { msg::BetResolve(q, "rojo"); });
  // Gold: 1250 between Ana (300) and Leo (50): 1071 + the rounding, 178.
  // MqP: only Ana bet any, so she takes all 4.
  EXPECT_EQ(t.Purse("Ana"), (std::pair{1000 - 300 + 1072, 10}));
  EXPECT_EQ(t.Purse("Leo"), (std::pair{178, 0}));
  // Eva's 900 gold on Azul is lost: 5000 - 900 = 4100, and her untouched MqP stays at 5.
  EXPECT_EQ(t.Purse("Eva"), (std::pair{4100, 5}));
  // Resolving closes the bet.
  EXPECT_TRUE(Has(t.As("Ana", [](clsByteQueue& q) { msg::BetList(q); }), "No hay apuestas abiertas."));
}

TEST(Bets, CancellingLeavingOrAPoolNobodyWonGivesTheStakesBack) {
  Arena t;
  t.As("Guardian", [](clsByteQueue& q) { msg::BetCreate(q, "Rojo,Azul", "La final", 5, 10); });
  t.As("Ana", Bet(0, 100, 0));
  // Eva stakes MqP only; cancelling hands back both kinds of stake.
  t.As("Eva", Bet(1, 0, 5));
  t.As("Guardian", [](clsByteQueue& q) { msg::BetCancelAll(q); });
  EXPECT_EQ(t.Purse("Ana"), (std::pair{1000, 10}));
  EXPECT_EQ(t.Purse("Eva"), (std::pair{5000, 5}));

  // The gold pool is won by Ana; the MqP pool had nobody on the winner.
  t.As("Guardian", [](clsByteQueue& q) { msg::BetCreate(q, "Rojo,Azul", "La final", 5, 2); });
  t.As("Ana", Bet(0, 100, 0));
  t.As("Eva", Bet(1, 100, 5));
  // This bet allows two bettors, so Leo, the third, is refused.
  EXPECT_TRUE(Has(t.As("Leo", Bet(0, 10, 0)), "Ya no se aceptan m\xE1s apostadores."));
  t.As("Guardian", [](clsByteQueue& q) { msg::BetResolve(q, "Rojo"); });
  // Ana gets her 100 back plus Eva's 100. Eva loses her gold but gets her 5 MqP back, since nobody
  // staked MqP on Rojo.
  EXPECT_EQ(t.Purse("Ana"), (std::pair{1100, 10}));
  EXPECT_EQ(t.Purse("Eva"), (std::pair{4900, 5}));

  // A bettor or entrant who leaves takes back what he paid in.
  t.As("Guardian", [](clsByteQueue& q) { msg::BetCreate(q, "Rojo,Azul", "Otra", 5, 10); });
  t.As("Guardian", Create(Event(3, 4, 1, 47, 100, 0)));
  t.As("Eva", Bet(1, 400, 0));
  t.As("Eva", Join("DeathMatch"));
  // Closing Eva's session both refunds her 400 gold stake and removes her from DeathMatch with its
  // 100 fee returned, so her purse is as it was before this part.
  t.world.Close(t.ids.at("Eva"));
  EXPECT_EQ(t.Purse("Eva"), (std::pair{4900, 5}));
  EXPECT_TRUE(Has(t.As("Guardian", Info(1)), "entrants=0"));

  // The time to bet runs out.
  t.world.Tick(5 * 60 * 1000);
  EXPECT_TRUE(Has(t.As("Ana", Bet(0, 1, 0)), "El tiempo para apostar termin\xF3."));
}

// Builds the exact console line a staff or info answer arrives as.
std::string InfoLine(const std::string& text) { return "ConsoleLine text=\"" + text + "\" style=3"; }

TEST(Events, InfoEventoTellsAnyPlayerWhatTheRunningEventsAsk) {
  Arena t;
  const W info = [](clsByteQueue& q) { msg::EventInfo(q); };
  EXPECT_EQ(t.As("Ana", info), std::vector<std::string>{InfoLine("No hay eventos en curso.")});
  t.As("Guardian", Create(Event(3, 8, 1, 20, 100, 0)));
  // Drops the new event's announcement so the next reply holds only the info line.
  t.world.TakeOutput(t.ids.at("Ana"));  // the announcement
  // Takes the kind's name from the world itself, so the expected text follows the world's naming.
  // The prize is 0 because nobody has entered yet.
  const std::string name(EventKindName(3));
  EXPECT_EQ(t.As("Ana", info),
            std::vector<std::string>{InfoLine("Evento " + name + ": 0/8 inscriptos, niveles 1 a 20, inscripci\xF3n 100 monedas de oro, "
                                          "premio 0 monedas de oro y 0 MqP. Escribe /INGRESAR " + name + " para participar.")});
}

}  // namespace
}  // namespace qv::devserver
