// Clans on the development server, driven through the world with the
// client's own message writers: founding and its requirements, the rights
// only a leader has, applications answered, the tag others see and the clan
// chat, diplomacy, and clans kept across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"

namespace qv::devserver {
namespace {

// True when any message contains the text anywhere, so a test can match the start of a described
// message without its remaining fields.
bool Has(const std::vector<std::string>& messages, std::string_view part) {
  for (const auto& m : messages)
    if (m.find(part) != std::string::npos) return true;
  return false;
}

// One message per line, for failure output.
std::string All(const std::vector<std::string>& messages) {
  std::string s;
  for (const auto& m : messages) s += m + "\n";
  return s;
}

// A single map numbered 1 whose start point is (50,50), with no creatures on it.
WorldMaps Village() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  w.maps.emplace(1, map);
  return w;
}

// Eight codex lines, the last four empty; with only three filled the founding is refused (see the
// "cuatro mandamientos" case).
const std::string kCodex = msg::JoinClanCodex(std::vector<std::string>{"uno", "dos", "tres", "cuatro", "", "", "", ""});

// The account is created only when absent, so a second Town opened on the same database file
// starts without a duplicate account.
struct Town {
  explicit Town(const std::string& path = ":memory:")
      : store(path, CheapestCost()), world(store, Village(), [](const std::string&) {}, false, 3) {
    if (!store.AccountExists("cuenta")) store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  // From level 45 a character meets the whole founding rule unless told
  // otherwise: 90 in leadership and the three leader's amulets.
  void Make(const std::string& name, int x, int level, std::int32_t gold, int leadership = 90, int amulets = 3) {
    CharacterRecord r;
    r.name = name;
    r.map = 1;
    r.x = x;
    r.y = 50;
    r.level = level;
    r.gold = gold;
    if (level >= 45) {
      r.skills[15] = leadership;
      if (amulets > 0) r.inventory.push_back({1, kLeaderAmulet, amulets, false});
    }
    ASSERT_TRUE(store.CreateCharacter("cuenta", r));
  }
  static constexpr int kLeaderAmulet = 23;
  // The login's output is discarded; tests that need later broadcasts first drain the session with
  // Output.
  SessionId Enter(const std::string& name) {
    const SessionId id = world.Open(name);
    Send(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", name); });
    return id;
  }
  std::vector<std::string> Send(SessionId id, const W& write) { return Described(SendToWorld(world, id, write)); }
  // Takes what the world queued for the session without a request of its own, such as broadcasts
  // from other players' actions.
  std::vector<std::string> Output(SessionId id) { return Described(world.TakeOutput(id)); }
  // Founds the clan with the leader's session.
  void Found(SessionId leader, const std::string& clan) {
    Send(leader, [](clsByteQueue& q) { msg::ClanFoundRequest(q); });
    Send(leader, [](clsByteQueue& q) { msg::ClanFoundAlignment(q, 2); });
    const auto got = Send(leader, [&](clsByteQueue& q) { msg::ClanFoundDetails(q, "desc", clan, "web", kCodex); });
    ASSERT_TRUE(Has(got, "Has fundado el clan")) << All(got);
  }
  AccountStore store;
  DevWorld world;
};

// Each refused character lacks exactly one condition: Novato is level 10, Beto has 89 leadership,
// Ciro holds 2 amulets.
TEST(DevClans, FoundingAsksTheGameRuleAlignmentAndCodexAndShowsTheTagToAllInRange) {
  Town t;
  t.Make("Ana", 50, 45, 1500);
  t.Make("Novato", 52, 10, 5000);
  t.Make("Beto", 54, 45, 10, 89);
  t.Make("Ciro", 55, 45, 10, 90, 2);
  const SessionId ana = t.Enter("Ana"), novato = t.Enter("Novato"), beto = t.Enter("Beto"), ciro = t.Enter("Ciro");
  // Login output is drained so that Output(novato) below holds only what the founding broadcast.
  t.Output(ana);
  t.Output(novato);

  // Each part of the game's text is a condition: the level, the leadership, the amulets.
  for (const SessionId refused : {novato, beto, ciro})
    EXPECT_TRUE(Has(t.Send(refused, [](clsByteQueue& q) { msg::ClanFoundRequest(q); }),
                    "tener 90 skills en liderazgo y haber recolectado los 3 amuletos"));
  // Details without a founding under way, then before an alignment.
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanFoundDetails(q, "d", "Lobos", "w", kCodex); }),
                  "/FUNDARCLAN"));
  // The request alone opens the founding window; the details are refused until an alignment is
  // chosen.
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanFoundRequest(q); }), "GuildFoundationStart"));
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanFoundDetails(q, "d", "Lobos", "w", kCodex); }),
                  "alineaci"));
  // Alignment 0 is what the sheet later shows as "Armada Real".
  t.Send(ana, [](clsByteQueue& q) { msg::ClanFoundAlignment(q, 0); });
  // Each row sends otherwise valid details and names the refusal text it expects.
  const struct {
    const char* why;
    std::string name, codex;
    const char* answer;
  } refused[] = {
      {"three codex lines", "Lobos", msg::JoinClanCodex(std::vector<std::string>{"a", "b", "c", "", "", "", "", ""}),
       "cuatro mandamientos"},
      {"a tag in the name", "Lo<bos>", kCodex, "inv\xE1lido"},
      {"too long", std::string(31, 'a'), kCodex, "inv\xE1lido"},
  };
  for (const auto& r : refused)
    EXPECT_TRUE(Has(t.Send(ana, [&](clsByteQueue& q) { msg::ClanFoundDetails(q, "d", r.name, "w", r.codex); }),
                    r.answer))
        << r.why;
  // Accepted: slot 1 is emptied (object 0) and no gold message is sent, since 1500 stays 1500
  // after saving.
  const auto got = t.Send(ana, [](clsByteQueue& q) { msg::ClanFoundDetails(q, "d", "Lobos", "w", kCodex); });
  // The founding takes the three amulets and no gold.
  EXPECT_TRUE(Has(got, "InventorySlot slot=1 object=0")) << All(got);
  EXPECT_FALSE(Has(got, "SetGold")) << All(got);
  EXPECT_TRUE(Has(got, "name=\"Ana <Lobos>\"")) << All(got);
  EXPECT_TRUE(Has(t.Output(novato), "name=\"Ana <Lobos>\""));
  ASSERT_TRUE(t.world.SaveChanged());
  EXPECT_EQ(t.store.Characters("cuenta").front().gold, 1500);
  EXPECT_TRUE(t.store.Characters("cuenta").front().inventory.empty());

  // The sheet carries eight codex lines and the alignment.
  const auto sheet = t.Send(beto, [](clsByteQueue& q) { msg::ClanDetails(q, "lobos"); });
  EXPECT_TRUE(Has(sheet, "GuildSheet name=\"Lobos\" founder=\"Ana\"")) << All(sheet);
  EXPECT_TRUE(Has(sheet, "alignment=\"Armada Real\"")) << All(sheet);
  // The eight lines are joined by 0 bytes, shown escaped; the four empty lines leave four 0 bytes
  // in a row at the end.
  EXPECT_TRUE(Has(sheet, "codex=\"uno\\x00dos\\x00tres\\x00cuatro\\x00\\x00\\x00\\x00\"")) << All(sheet);
  // A second clan of the same name, in any case, is refused.
  t.Make("Eva", 56, 45, 5000);
  const SessionId eva = t.Enter("Eva");
  t.Send(eva, [](clsByteQueue& q) { msg::ClanFoundRequest(q); });
  t.Send(eva, [](clsByteQueue& q) { msg::ClanFoundAlignment(q, 1); });
  // "LOBOS" differs from "Lobos" only in case and is still refused.
  EXPECT_TRUE(Has(t.Send(eva, [](clsByteQueue& q) { msg::ClanFoundDetails(q, "d", "LOBOS", "w", kCodex); }),
                  "Ya existe un clan"));
}

// Beto is a member, Caro only an applicant (level 1), and Dani leads a second clan to aim
// diplomacy at.
TEST(DevClans, OnlyTheLeaderAdmitsExpelsEditsAndDealsWithOtherClans) {
  Town t;
  t.Make("Ana", 50, 45, 5000);
  t.Make("Beto", 51, 45, 5000);
  t.Make("Caro", 52, 1, 0);
  t.Make("Dani", 53, 45, 5000);
  const SessionId ana = t.Enter("Ana"), beto = t.Enter("Beto"), caro = t.Enter("Caro"), dani = t.Enter("Dani");
  t.Found(ana, "Lobos");
  t.Found(dani, "Osos");
  t.Send(beto, [](clsByteQueue& q) { msg::ClanApply(q, "Lobos", "hola"); });
  t.Send(ana, [](clsByteQueue& q) { msg::ClanAdmit(q, "Beto"); });
  t.Send(caro, [](clsByteQueue& q) { msg::ClanApply(q, "Lobos", "yo"); });
  // Four characters are stored, so the requests below name real characters.
  ASSERT_EQ(t.store.Characters("cuenta").size(), 4u);

  const struct {
    const char* name;
    W request;
  } leader_only[] = {
      {"admit", [](clsByteQueue& q) { msg::ClanAdmit(q, "Caro"); }},
      {"reject", [](clsByteQueue& q) { msg::ClanRejectApplicant(q, "Caro", "no"); }},
      {"expel", [](clsByteQueue& q) { msg::ClanExpel(q, "Ana"); }},
      {"news", [](clsByteQueue& q) { msg::ClanNews(q, "golpe"); }},
      {"codex", [](clsByteQueue& q) { msg::ClanCodex(q, "golpe", kCodex); }},
      {"web", [](clsByteQueue& q) { msg::ClanWebsite(q, "golpe"); }},
      {"member sheet", [](clsByteQueue& q) { msg::ClanMemberInfo(q, "Caro"); }},
      {"application", [](clsByteQueue& q) { msg::ClanApplicantInfo(q, "Caro"); }},
      {"peace offer", [](clsByteQueue& q) { msg::ClanPeaceOffer(q, "Osos", "paz"); }},
      {"alliance offer", [](clsByteQueue& q) { msg::ClanAllianceOffer(q, "Osos", "juntos"); }},
      {"war", [](clsByteQueue& q) { msg::ClanDeclareWar(q, "Osos"); }},
      {"proposals", [](clsByteQueue& q) { msg::ClanPeaceList(q); }},
  };
  // Every request goes once from a plain member and once from someone in no clan; each gets a
  // different refusal.
  for (const auto& r : leader_only) {
    const auto member = t.Send(beto, r.request);
    EXPECT_TRUE(Has(member, "der de tu clan")) << r.name << "\n" << All(member);
    const auto outsider = t.Send(caro, r.request);
    EXPECT_TRUE(Has(outsider, "No perteneces a ning")) << r.name << "\n" << All(outsider);
  }
  // A store over the account store's handle reads what the world wrote, checking that no refused
  // request left a trace.
  ClanStore clans(t.store.Handle());
  EXPECT_EQ(clans.Members("Lobos"), (std::vector<std::string>{"Ana", "Beto"}));
  EXPECT_EQ(clans.Applicants("Lobos"), std::vector<std::string>{"Caro"});
  EXPECT_EQ(clans.Clan("Lobos")->news, "");
  // "web" is what Found wrote; the refused website change did not replace it.
  EXPECT_EQ(clans.Clan("Lobos")->web, "web");
  EXPECT_TRUE(clans.ProposalsTo("Osos", ClanProposalKind::Alliance).empty());
  EXPECT_EQ(clans.RelationOf("Lobos", "Osos"), ClanRelation::Peace);
}

TEST(DevClans, ApplicationAdmitChatExpelAndTheTagAsOthersSeeIt) {
  Town t;
  t.Make("Ana", 50, 45, 5000);
  t.Make("Beto", 51, 1, 0);
  const SessionId ana = t.Enter("Ana"), beto = t.Enter("Beto");
  t.Found(ana, "Lobos");
  t.Output(beto);

  // Someone in no clan gets the directory listing, not a member's panel.
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::AskClanPanel(q); }), "GuildDirectory clans=\"Lobos\""));
  // The literal is split after \xBA because the next letter, e, is a hex digit and would otherwise
  // be read as part of the escape; the \xBA and the ';' come back unchanged below.
  t.Send(beto, [](clsByteQueue& q) { msg::ClanApply(q, "Lobos", "quiero\xBA" "entrar;ya"); });
  EXPECT_TRUE(Has(t.Output(ana), "Beto solicit"));
  // A second application to the same clan is refused while the first stands.
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::ClanApply(q, "Lobos", "otra vez"); }), "Ya enviaste"));

  const auto panel = t.Send(ana, [](clsByteQueue& q) { msg::AskClanPanel(q); });
  EXPECT_TRUE(Has(panel, "GuildLeaderPanel clans=\"Lobos\" members=\"Ana\" news=\"\" applicants=\"Beto\""))
      << All(panel);
  // The applicant is found in lower case as well.
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanApplicantInfo(q, "beto"); }),
                  "GuildApplicationShow text=\"quiero\xBA" "entrar;ya\""));
  // Asked about an applicant, the member sheet carries both the application text and the character
  // sheet.
  const auto sheet = t.Send(ana, [](clsByteQueue& q) { msg::ClanMemberInfo(q, "Beto"); });
  EXPECT_TRUE(Has(sheet, "GuildApplicationText text=\"quiero\xBA" "entrar;ya\"")) << All(sheet);
  EXPECT_TRUE(Has(sheet, "CharacterSheet name=\"Beto\"")) << All(sheet);

  // The new tag reaches the leader's own output and, via Output, the admitted player.
  const auto admitted = t.Send(ana, [](clsByteQueue& q) { msg::ClanAdmit(q, "Beto"); });
  EXPECT_TRUE(Has(admitted, "name=\"Beto <Lobos>\"")) << All(admitted);
  const auto joined = t.Output(beto);
  EXPECT_TRUE(Has(joined, "name=\"Beto <Lobos>\"")) << All(joined);
  EXPECT_TRUE(Has(joined, "Fuiste aceptado"));
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::AskClanPanel(q); }),
                  "GuildMemberPanel clans=\"Lobos\" members=\"Ana\\x00Beto\""));

  // The clan line comes back to the speaker and reaches the other member.
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::ClanChat(q, "hola clan"); }),
                  "ClanConsoleLine text=\"Beto> hola clan\""));
  EXPECT_TRUE(Has(t.Output(ana), "ClanConsoleLine text=\"Beto> hola clan\""));

  // The leader can neither expel nor leave herself; the clan would be left without a leader.
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanExpel(q, "Ana"); }), "No puedes echarte"));
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanLeave(q); }), "no puede salir"));
  // The expelled member's name is shown again without the tag.
  const auto expelled = t.Send(ana, [](clsByteQueue& q) { msg::ClanExpel(q, "Beto"); });
  EXPECT_TRUE(Has(expelled, "name=\"Beto\"")) << All(expelled);
  EXPECT_TRUE(Has(t.Output(beto), "Fuiste echado"));
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::ClanChat(q, "hola"); }), "No perteneces"));
}

TEST(DevClans, WarPeaceAndAllianceProposalsAreAnsweredByTheOtherLeader) {
  Town t;
  t.Make("Ana", 50, 45, 5000);
  t.Make("Dani", 51, 45, 5000);
  const SessionId ana = t.Enter("Ana"), dani = t.Enter("Dani");
  t.Found(ana, "Lobos");
  t.Found(dani, "Osos");
  ClanStore clans(t.store.Handle());

  // Peace can only be offered to a clan one is at war with.
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanPeaceOffer(q, "Osos", "paz"); }), "No est\xE1s en guerra"));
  t.Send(ana, [](clsByteQueue& q) { msg::ClanDeclareWar(q, "Osos"); });
  EXPECT_TRUE(Has(t.Output(dani), "declar\xF3 la guerra a tu clan"));
  // Asked from Osos' side: the war Lobos declared holds both ways.
  EXPECT_EQ(clans.RelationOf("Osos", "Lobos"), ClanRelation::War);
  EXPECT_TRUE(Has(t.Send(dani, [](clsByteQueue& q) { msg::ClanNewsShow(q); }), "wars=\"Lobos\""));

  t.Send(ana, [](clsByteQueue& q) { msg::ClanPeaceOffer(q, "Osos", "basta\xBAya"); });
  EXPECT_TRUE(Has(t.Send(dani, [](clsByteQueue& q) { msg::ClanPeaceList(q); }), "PeaceOffers clans=\"Lobos\""));
  EXPECT_TRUE(Has(t.Send(dani, [](clsByteQueue& q) { msg::ClanPeaceText(q, "Lobos"); }), "text=\"basta\xBA" "ya\""));
  // Only the clan offered peace can take it.
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanPeaceAccept(q, "Osos"); }), "No hay tal propuesta"));
  t.Send(dani, [](clsByteQueue& q) { msg::ClanPeaceAccept(q, "Lobos"); });
  EXPECT_EQ(clans.RelationOf("Osos", "Lobos"), ClanRelation::Peace);

  t.Send(dani, [](clsByteQueue& q) { msg::ClanAllianceOffer(q, "Lobos", "juntos"); });
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanPeaceList(q); }), "AllianceOffers clans=\"Osos\""));
  // A rejected alliance leaves the relation at peace and tells the proposer.
  t.Send(ana, [](clsByteQueue& q) { msg::ClanAllianceReject(q, "Osos"); });
  EXPECT_EQ(clans.RelationOf("Osos", "Lobos"), ClanRelation::Peace);
  EXPECT_TRUE(Has(t.Output(dani), "rechaz\xF3 tu propuesta"));
  t.Send(dani, [](clsByteQueue& q) { msg::ClanAllianceOffer(q, "Lobos", "otra vez"); });
  t.Send(ana, [](clsByteQueue& q) { msg::ClanAllianceAccept(q, "Osos"); });
  // Asked in the other order; the accepted alliance holds both ways.
  EXPECT_EQ(clans.RelationOf("Lobos", "Osos"), ClanRelation::Alliance);
  const auto sheet = t.Send(ana, [](clsByteQueue& q) { msg::ClanDetails(q, "Osos"); });
  // The war ended with the peace, so Osos counts no enemies and one ally.
  EXPECT_TRUE(Has(sheet, "enemies=0 allies=1")) << All(sheet);
}

TEST(DevClans, ClansAndTagsOutliveARestart) {
  // A random number in the file name keeps runs from sharing a database file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qv_clans_" + std::to_string(std::random_device{}()) + ".db");
  const std::string db = file.string();
  // Declared before both Towns, so it is destroyed after them and removes the file once the
  // database is closed, even when an assertion fails.
  struct Remove {
    std::filesystem::path p;
    ~Remove() {
      std::error_code ec;
      std::filesystem::remove(p, ec);
    }
  } remove{file};
  {
    // This Town's store and world are destroyed at the end of the block, standing in for a server
    // shut down.
    Town t(db);
    t.Make("Ana", 50, 45, 5000);
    t.Found(t.Enter("Ana"), "Lobos");
  }
  // Same file: the account already exists, so the constructor does not create it again.
  Town t(db);
  const SessionId id = t.world.Open("Ana");
  const auto login = t.Send(id, [](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", "Ana"); });
  EXPECT_TRUE(Has(login, "name=\"Ana <Lobos>\"")) << All(login);
  EXPECT_TRUE(Has(t.Send(id, [](clsByteQueue& q) { msg::AskClanPanel(q); }), "GuildLeaderPanel clans=\"Lobos\""));
}

TEST(DevClans, GameMastersFoundUnderTheirOwnAlignmentAndALeaderRewritesTheTexts) {
  Town t;
  // A second account marked as game master; its character keeps the default level, with no
  // leadership and no amulets.
  t.store.CreateAccount("staff", "clave", "1234", "s@b");
  ASSERT_TRUE(t.store.SetGameMaster("staff", true));
  CharacterRecord gm;
  gm.name = "Guardia";
  gm.map = 1;
  gm.x = 60;
  gm.y = 50;
  ASSERT_TRUE(t.store.CreateCharacter("staff", gm));
  t.Make("Ana", 50, 1, 0);
  const SessionId ana = t.Enter("Ana");
  const SessionId guardia = t.world.Open("gm");
  t.Send(guardia, [](clsByteQueue& q) { msg::AccountLoginChar(q, "staff", "clave", "Guardia"); });
  t.Output(ana);

  // /FUNDARCLANGM from a player is refused without a window.
  EXPECT_FALSE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanFoundAlignment(q, 3); }), "GuildFoundation"));
  // A game master's founding keeps its alignment whatever option the window sends.
  EXPECT_TRUE(Has(t.Send(guardia, [](clsByteQueue& q) { msg::ClanFoundAlignment(q, 3); }), "GuildFoundationStart"));
  // This 0 is ignored: the sheet below shows "Game Master", not "Armada Real".
  t.Send(guardia, [](clsByteQueue& q) { msg::ClanFoundAlignment(q, 0); });
  EXPECT_TRUE(Has(t.Send(guardia, [](clsByteQueue& q) { msg::ClanFoundDetails(q, "d", "Consejo", "w", kCodex); }),
                  "Has fundado el clan"));
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanDetails(q, "Consejo"); }), "alignment=\"Game Master\""));

  // The leader's /FUNDARCLAN opens the founding window without a founding;
  // its codex comes back as a codex change.
  EXPECT_TRUE(Has(t.Send(guardia, [](clsByteQueue& q) { msg::ClanFoundRequest(q); }), "GuildFoundationShow"));
  const std::string codex = msg::JoinClanCodex(std::vector<std::string>{"a", "b", "c", "d", "", "", "", ""});
  EXPECT_TRUE(Has(t.Send(guardia, [&](clsByteQueue& q) { msg::ClanCodex(q, "nueva", codex); }), "Codex actualizado"));
}

TEST(DevClans, ElectionsChooseTheLeaderAndADissolvedClanIsResumedByItsLeader) {
  Town t;
  // Ana has no gold, yet the founding succeeds; it costs none.
  t.Make("Ana", 50, 45, 0);
  t.Make("Beto", 51, 1, 0);
  t.Make("Caro", 52, 1, 0);
  const SessionId ana = t.Enter("Ana"), beto = t.Enter("Beto"), caro = t.Enter("Caro");
  t.Found(ana, "Lobos");
  // Beto and Caro each apply and are admitted, making three members.
  for (const auto& [id, name] : {std::pair{beto, "Beto"}, std::pair{caro, "Caro"}}) {
    t.Send(id, [](clsByteQueue& q) { msg::ClanApply(q, "Lobos", "hola"); });
    t.Send(ana, [&](clsByteQueue& q) { msg::ClanAdmit(q, name); });
  }
  // Votes and opening elections are refused before elections open, and opening is refused to
  // anyone but the leader.
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::ClanVote(q, "Caro"); }), "no est\xE1 en elecciones"));
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::ClanElections(q); }), "No eres el l\xED" "der"));
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanElections(q); }), "Se abrieron las elecciones"));
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanDetails(q, "Lobos"); }), "elections=1"));
  // A candidate must be a member of the clan.
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::ClanVote(q, "Nadie"); }), "no es miembro"));
  t.Send(ana, [](clsByteQueue& q) { msg::ClanVote(q, "Caro"); });
  // "caro" in lower case counts for Caro, who after the third vote has 2 of 3.
  t.Send(beto, [](clsByteQueue& q) { msg::ClanVote(q, "caro"); });
  // The last vote closes the elections: Caro leads, Ana no longer does.
  EXPECT_TRUE(Has(t.Send(caro, [](clsByteQueue& q) { msg::ClanVote(q, "Ana"); }), "Caro es el nuevo l\xED" "der"));
  EXPECT_TRUE(Has(t.Send(caro, [](clsByteQueue& q) { msg::AskClanPanel(q); }), "GuildLeaderPanel"));
  // Ana lost the leadership with the election, so she cannot dissolve the clan.
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanDissolve(q); }), "No eres el l\xED" "der"));

  // Dissolved: nobody keeps the tag, the directory forgets it, the name stays taken.
  const auto gone = t.Send(caro, [](clsByteQueue& q) { msg::ClanDissolve(q); });
  EXPECT_TRUE(Has(gone, "name=\"Caro\"")) << All(gone);
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::AskClanPanel(q); }), "GuildDirectory clans=\"\""));
  // A dissolved clan takes no applications, yet its name stays taken.
  EXPECT_TRUE(Has(t.Send(beto, [](clsByteQueue& q) { msg::ClanApply(q, "Lobos", "x"); }), "No existe ese clan"));
  // Only the leader who dissolved it may resume it; Ana is no longer that leader.
  EXPECT_TRUE(Has(t.Send(ana, [](clsByteQueue& q) { msg::ClanResume(q, "Lobos"); }), "No puedes reanudar"));
  // Resumed with a lower-case name; the tag and messages use the clan's own spelling.
  const auto back = t.Send(caro, [](clsByteQueue& q) { msg::ClanResume(q, "lobos"); });
  EXPECT_TRUE(Has(back, "Reanudaste el clan Lobos")) << All(back);
  EXPECT_TRUE(Has(back, "name=\"Caro <Lobos>\"")) << All(back);
  EXPECT_TRUE(Has(t.Send(caro, [](clsByteQueue& q) { msg::AskClanPanel(q); }), "GuildLeaderPanel"));
}

}  // namespace
}  // namespace qv::devserver
