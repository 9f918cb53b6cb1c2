// quorvane-mainshot: the main window as a player sees it after logging in,
// without a server. Loads a client folder's world, feeds the client's
// dispatcher the messages a server sends on login (stats, hunger and thirst,
// inventory, spells, console lines), draws a few frames of the engine and the
// windows, and writes the window as a PNG file.
// With --open one of the trade, bank, crafting, amount, exchange or game-master windows
// (by its game name) is opened over it by the messages that open it.
//   quorvane-mainshot --data DIR [--out FILE.png] [--headless] [--open WINDOW]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/settings_files.h"
#include "base/timers.h"
#include "engine/world_scene.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/server_messages.h"
#include "base/client_folder.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_render_engine.h"
#include "ui/console_model.h"
#include "ui/frm_main.h"
#include "ui/frm_message_txt.h"
#include "ui/game_windows.h"
#include "ui/graphical_inventory.h"
#include "ui/key_bindings.h"
#include "market_shots.h"
#include "platform/sdl/main_window_input.h"

namespace {

// Adapts the window manager to the host's UI layer interface: the host asks Visible() and then
// calls Draw(). The layer holds only a reference, so the manager must outlive it, and the layer
// must be removed from the host before it goes away.
class WindowsLayer final : public qv::UiLayer {
 public:
  explicit WindowsLayer(qv::ui::WindowManager& windows) : windows_(windows) {}
  bool Visible() const override { return windows_.AnyVisible(); }
  void Draw() override { windows_.Draw(); }

 private:
  qv::ui::WindowManager& windows_;
};

// Queues one whole packet into the incoming byte queue and runs the dispatcher on it at once. Each
// message is handled before the next is fed, so the order of Feed calls is the order the handlers
// see, as a server would send them.
void Feed(qv::GameContext& ctx, const qv::server::Packet& p) {
  ctx.incoming->WriteBlock(p, static_cast<std::int32_t>(p.size()));
  qv::HandleIncomingData(ctx);
}

// The game master's windows, as the server's messages open and fill them;
// "frmPanelGm3" is the panel on its third tab.
bool OpenGameMasterWindow(qv::GameContext& game, qv::ui::WindowManager& windows, const std::string& name) {
  using qv::ServerMessage;
  using F = qv::ServerField;
  // Builds one server message from its id and fields and dispatches it at once through Feed.
  const auto feed = [&](ServerMessage id, std::initializer_list<F> fields) {
    Feed(game, qv::BuildServerMessage(id, fields));
  };
  // Joins items with a single NUL between them and none at the end. For example {"a", "b"} becomes
  // the three bytes a, NUL, b, and an empty list gives an empty string.
  const auto list = [](std::initializer_list<std::string> items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : std::string(1, '\0')) + i;
    return out;
  };
  // Every other name that starts with "frmPanelGm" opens the panel by the messages a server sends,
  // then fills its user list.
  if (name.starts_with("frmPanelGm") && name != "frmPanelGMS") {
    feed(ServerMessage::GmPanelShow, {});
    feed(ServerMessage::GmPanelUserList, {F::String(list({"Zoe", "Aldo", "Bruno"}))});
    // An 11-character name is "frmPanelGm" plus one digit, and the digit minus '1' is a zero-based
    // tab index: "frmPanelGm3" selects tab 2. The tab is switched only when a panel of that type
    // is registered under "frmPanelGm".
    if (name.size() == 11)
      if (auto* panel = windows.Find<qv::ui::GmPanelWindow>("frmPanelGm")) panel->ShowTab(name[10] - '1');
  } else if (name == "frmMSG") {
    // Each entry is a time, a name and a text, joined by the NUL-separated list helper.
    feed(ServerMessage::SosEntries, {F::String(list({"12:04:10 Aldo-Pide ayuda en el mapa 1",
                                                     "12:06:51 Bruno-Estoy trabado"}))});
  } else if (name == "frmSpawnList") {
    feed(ServerMessage::SpawnCatalogue, {F::String(list({"Lobo", "Oso pardo", "Murci\xE9lago", "Esqueleto"}))});
  } else if (name == "frmBuscar") {
    feed(ServerMessage::SearchWindowOpen, {});
    feed(ServerMessage::SearchResultLine, {F::Integer(6), F::Boolean(true), F::String("6 - Espada larga")});
    feed(ServerMessage::SearchResultLine, {F::Integer(12), F::Boolean(false), F::String("12 - Lobo")});
  } else if (name == "frmPanelSeguimiento") {
    feed(ServerMessage::FollowPanel, {F::Boolean(true)});
    feed(ServerMessage::FollowedStats, {F::Integer(40), F::Integer(30), F::Integer(20), F::Integer(5)});
  } else if (name == "Vercaptions") {
    // Three fields: a name, a caption text and a byte.
    feed(ServerMessage::CaptionsList, {F::String("Aldo"), F::String("Quorvane KV#Bloc de notas"), F::Byte(2)});
  } else if (name == "frmPanelGMS") {
    // No message opens this window, so it is shown directly.
    windows.Show(name);
  } else {
    // False tells OpenTradeWindow the name is not a game-master window, so it goes on to try the
    // next group.
    return false;
  }
  return true;
}

// The messages a server sends to open the clan window named, with a clan's
// lists, sheet and texts to show; the windows the player opens are shown.
bool OpenClanWindow(qv::GameContext& game, qv::ui::WindowManager& windows, const std::string& name) {
  using qv::ServerMessage;
  using F = qv::ServerField;
  // Same helper as in OpenGameMasterWindow: one message is built and fed per call.
  const auto feed = [&](ServerMessage id, std::initializer_list<F> fields) {
    Feed(game, qv::BuildServerMessage(id, fields));
  };
  // The lengths are passed explicitly so the embedded NULs stay in the string: 12 + 1 + 14 + 1 +
  // 18 = 46 bytes. A plain literal would stop at the first NUL.
  const std::string clans("Lobos Grises\0Osos del Norte\0Hermandad del Alba", 46);
  // The same applies here: 3 + 1 + 4 + 1 + 6 = 15 bytes, giving three members.
  const std::string members("Ana\0Beto\0Eldran", 15);
  // The adjacent literals end the hex escape; otherwise the letters after it that are hex digits
  // would be read into the escape. The 70 bytes hold four non-empty lines and four trailing NULs,
  // so splitting at NUL gives eight entries, the last four empty.
  const std::string codex("Respetar al l\xED" "der\0Ayudar a los miembros\0No robar\0Defender la aldea\0\0\0\0", 70);
  if (name == "frmGuildLeader") {
    // Four string fields: the clan list, the member list, a news text and a name.
    feed(ServerMessage::GuildLeaderPanel, {F::String(clans), F::String(members),
                                           F::String("Reuni\xF3n el s\xE1" "bado\xBA" "en la plaza."), F::String("Caro")});
  } else if (name == "frmGuildMember") {
    feed(ServerMessage::GuildMemberPanel, {F::String(clans), F::String(members)});
  } else if (name == "frmGuildAdm") {
    feed(ServerMessage::GuildDirectory, {F::String(clans)});
  } else if (name == "frmGuildBrief") {
    // The flag is set on the user before the sheet message is fed, so it is already in place when
    // the dispatcher handles the sheet.
    game.user->ClanSheetAsLeader = true;
    // Thirteen fields in the order the handler reads them, including the codex string with its
    // empty trailing entries.
    feed(ServerMessage::GuildSheet,
         {F::String("Lobos Grises"), F::String("Ana"), F::String("14/12/2026"), F::String("Ana"),
          F::String("lobos.example"), F::Integer(3), F::Boolean(false), F::String("Neutral"), F::Integer(1),
          F::Integer(1), F::String(""), F::String(codex), F::String("Un clan de cazadores\xBA" "del bosque.")});
  } else if (name == "frmGuildNews") {
    feed(ServerMessage::GuildNewsBoard, {F::String("Reuni\xF3n el s\xE1" "bado\xBA" "en la plaza."),
                                         F::String("Osos del Norte"), F::String("Hermandad del Alba")});
  } else if (name == "frmGuildFoundation") {
    feed(ServerMessage::GuildFoundationStart, {});
  } else if (name == "frmCharInfo") {
    // As with the clan sheet, the view kind is set before the sheet arrives.
    game.user->CharSheetKind = qv::CharSheetView::Applicant;
    feed(ServerMessage::CharacterSheet,
         {F::String("Caro"), F::Byte(1), F::Byte(3), F::Byte(2), F::Byte(32), F::Long(5400), F::Long(12000),
          F::Long(800), F::String("Lobos Grises"), F::String(""), F::String("Hermandad del Alba"), F::Boolean(true),
          F::Boolean(false), F::Long(3), F::Long(41)});
  } else if (name == "frmPeaceProp") {
    // 14 + 1 + 18 = 33 bytes, giving two offers.
    feed(ServerMessage::PeaceOffers, {F::String(std::string("Osos del Norte\0Hermandad del Alba", 33))});
  } else if (name == "frmUserRequest") {
    feed(ServerMessage::GuildApplicationShow, {F::String("Quiero unirme al clan:\xBA" "cazo en el bosque cada d\xED" "a.")});
  } else if (name == "frmGuildDetails" || name == "frmGuildURL" || name == "frmGuildSol" || name == "frmCommet") {
    // These four windows are opened by the player rather than by a message, so they are shown
    // directly.
    windows.Show(name);
  } else {
    return false;
  }
  return true;
}

// The messages a server sends to open the window named, with goods, slots,
// offers and recipes to show.
void OpenTradeWindow(qv::GameContext& game, qv::ui::WindowManager& windows, const std::string& name,
                     const std::vector<std::int16_t>& graphics) {
  using qv::ServerMessage;
  using F = qv::ServerField;
  // Picks a picture cyclically from the map's graphics and uses 500 when there are none. With
  // eight graphics, g(10) returns graphics[2].
  const auto g = [&](std::size_t i) -> std::int16_t { return graphics.empty() ? 500 : graphics[i % graphics.size()]; };
  const auto feed = [&](ServerMessage id, std::initializer_list<F> fields) {
    Feed(game, qv::BuildServerMessage(id, fields));
  };
  if (name == "frmComerciar") {
    // Six merchant rows whose values change with the slot so the rows differ. Slot 3, for example,
    // sends 60 and 4.5; slot 6 sends 10000 instead of 120; only slot 4 gets 20 in its fifth field.
    for (int slot = 1; slot <= 6; ++slot)
      feed(ServerMessage::MerchantSlot,
           {F::Byte(slot), F::Integer(slot), F::Integer(slot == 6 ? 10000 : 20 * slot), F::Single(1.5f * slot), F::Byte(slot == 4 ? 20 : 0),
            F::Byte(0), F::Integer(g(slot)), F::Byte(2), F::Integer(12), F::Integer(4), F::Integer(0), F::Integer(0)});
    // The open message comes after the slots, so the window opens already filled.
    feed(ServerMessage::NpcTradeOpened, {});
  } else if (name == "frmBancoObj") {
    // Bank slots 1 to 4 carry objects 3 to 6 and pictures g(3) to g(6).
    for (int slot = 1; slot <= 4; ++slot)
      feed(ServerMessage::BankSlot, {F::Byte(slot), F::Integer(slot + 2), F::Integer(10 * slot), F::Integer(g(slot + 2)),
                                     F::Byte(3), F::Integer(0), F::Integer(0), F::Integer(8), F::Integer(3), F::Long(40)});
    // Sent after the slots so the bank opens with its contents in place; its single Long field is
    // 125000.
    feed(ServerMessage::BankOpened, {F::Long(125000)});
  } else if (name == "frmComerciarUsu") {
    // The trade has to be open before the peer's offers and chat are fed into it. The two offers
    // go to slots 1 and 21.
    feed(ServerMessage::UserTradeOpened, {F::String("Ana")});
    feed(ServerMessage::UserTradePeerOffer, {F::Byte(1), F::Integer(3), F::Long(1), F::Integer(g(2)), F::Byte(2),
                                             F::Integer(14), F::Integer(6), F::Integer(0), F::Integer(0), F::Long(90)});
    feed(ServerMessage::UserTradePeerOffer, {F::Byte(21), F::Integer(12), F::Long(2500), F::Integer(511), F::Byte(0),
                                             F::Integer(0), F::Integer(0), F::Integer(0), F::Integer(0), F::Long(0)});
    feed(ServerMessage::UserTradeChat, {F::String("Ana: \xA1te doy la espada por tus flechas!~255~200~0~1~0"), F::Byte(3)});
  } else if (name == "frmHerrero" || name == "frmCarp") {
    // Both windows get all three recipe lists; only the final message decides whether smithing or
    // carpentry opens.
    feed(ServerMessage::SmithWeaponRecipes,
         {F::Integer(2), F::String("Daga"), F::Integer(3), F::Integer(0), F::Integer(0), F::Integer(3),
          F::String("Espada Larga"), F::Integer(12), F::Integer(2), F::Integer(0), F::Integer(3)});
    feed(ServerMessage::SmithArmorRecipes,
         {F::Integer(1), F::String("Cota de Mallas"), F::Integer(20), F::Integer(5), F::Integer(0), F::Integer(4)});
    feed(ServerMessage::CarpentryRecipes,
         {F::Integer(2), F::String("Arco Simple"), F::Integer(8), F::Integer(5), F::String("Flechas"), F::Integer(1),
          F::Integer(5)});
    feed(name == "frmHerrero" ? ServerMessage::SmithingOpened : ServerMessage::CarpentryOpened, {});
  } else if (name == "FrmCantidad") {
    // The amount window has no opening message and is shown modal.
    windows.Show("FrmCantidad", qv::ui::ShowMode::Modal);
  } else if (name == "FrmCanje") {
    // The exchange takes two messages: the opening list, then the detail for one entry.
    feed(ServerMessage::ExchangeOpened,
         {F::Byte(2), F::Byte(2), F::Integer(6), F::Integer(50), F::Integer(1), F::Integer(5), F::Integer(3),
          F::Integer(1), F::Integer(g(2)), F::Integer(7), F::Byte(1), F::Integer(7), F::Integer(10), F::Integer(8),
          F::Integer(1), F::Integer(g(7)), F::Integer(8)});
    feed(ServerMessage::ExchangeDetail, {F::Integer(10), F::Integer(14), F::Integer(2), F::Integer(4), F::Integer(8),
                                         F::Integer(12), F::Long(300), F::Byte(0)});
  } else if (name == "frmSkills3") {
    // Built as a vector because the field count comes from a loop: a leading byte, then 22 pairs,
    // 45 fields in all. Skills 1 and 5 are 0; the others are (skill*37)%61, so skill 2 gives 13
    // and skill 22 gives 21.
    std::vector<F> skills{F::Byte(3)};
    for (int skill = 1; skill <= 22; ++skill) {
      skills.push_back(F::Byte(skill == 1 || skill == 5 ? 0 : (skill * 37) % 61));
      skills.push_back(F::Byte(0));
    }
    Feed(game, qv::BuildServerMessage(ServerMessage::SkillValues, skills));
    // Five attribute bytes follow the skill values, then the reputation, kill counts and gained
    // points below fill the rest of the sheet.
    feed(ServerMessage::UserAttributes, {F::Byte(19), F::Byte(18), F::Byte(12), F::Byte(15), F::Byte(20)});
    feed(ServerMessage::ReputationPoints,
         {F::Long(0), F::Long(0), F::Long(1200), F::Long(0), F::Long(4300), F::Long(900), F::Long(1066)});
    feed(ServerMessage::KillCounts,
         {F::Long(3), F::Long(12), F::Long(15), F::Integer(842), F::Byte(3), F::Long(0)});
    feed(ServerMessage::SkillPointsGained, {F::Integer(10)});
    // The skills window is shown explicitly once all its data has arrived.
    windows.Show("frmSkills3");
  } else if (name == "FrmRanking") {
    windows.Show("FrmRanking");
  } else if (name == "FrmRanking2") {
    // The picture path is stored on the user before the table message is fed.
    game.user->RankingPicture = "\\Recursos\\CiudadanosMatados.jpg";
    // Both strings are dash-separated with ten entries each. The doubled dash and the trailing
    // dash give empty names in entries 7 and 10, and those entries carry score 0.
    feed(ServerMessage::RankingTable, {F::String("Eldran-Mirela-Toryn-Asha-Brom-Quill--Nessa-Odo-"),
                                       F::String("47-45-44-40-38-35-0-31-30-0")});
  } else if (name == "frmParty") {
    // Five party entries of a name and two bytes, three of them empty, followed by four booleans.
    feed(ServerMessage::PartyMemberInfo,
         {F::String("Ana"), F::Byte(60), F::Byte(50), F::String("Leo"), F::Byte(40), F::Byte(50), F::String(""),
          F::Byte(0), F::Byte(0), F::String(""), F::Byte(0), F::Byte(0), F::String(""), F::Byte(0), F::Byte(0),
          F::Boolean(true), F::Boolean(false), F::Boolean(false), F::Boolean(false)});
  } else if (name == "frmQuests") {
    // A count of 2 and the titles joined by '-', then the sheet of the first quest.
    feed(ServerMessage::QuestBook, {F::Byte(2), F::String("Babosas en el camino-Manzanas para el pueblo")});
    feed(ServerMessage::QuestSheet,
         {F::Byte(1), F::String("Babosas en el camino"), F::String("Las babosas ensucian el camino del pueblo."),
          F::Byte(1), F::Byte(1), F::Integer(2), F::String("Babosa"), F::Integer(1), F::Byte(0), F::Long(80),
          F::Long(150), F::Byte(0)});
  } else if (name == "frmQuestInfo") {
    // Same message as above but with 0 in the first byte, and a different field layout after the
    // texts.
    feed(ServerMessage::QuestSheet,
         {F::Byte(0), F::String("Manzanas para el pueblo"), F::String("La plaza se qued\xF3 sin fruta."), F::Byte(1),
          F::Byte(0), F::Byte(1), F::Integer(3), F::String("Manzana roja"), F::Long(50), F::Long(100), F::Byte(1),
          F::Integer(1), F::String("Poci\xF3n roja")});
  } else if (name == "frmEntrenador") {
    // 23 bytes with two embedded NULs, giving three creatures; the literal is split so the hex
    // escape ends where it should.
    feed(ServerMessage::TrainerCreatures, {F::String(std::string("Murci\xE9lago\0Babosa\0Ara\xF1" "a", 23))});
  } else if (name == "frmPanelTorneo") {
    // The window is shown first, then two panel messages, subtype 1 and then subtype 2, fill it.
    windows.Show("frmPanelTorneo");
    feed(ServerMessage::TournamentPanel, {F::Byte(1), F::Byte(3), F::Byte(0), F::Byte(9), F::Byte(0), F::Byte(0)});
    feed(ServerMessage::TournamentPanel, {F::Byte(2), F::Byte(3), F::Byte(8), F::Byte(10), F::Byte(40), F::Long(75000),
                                          F::Long(15), F::String("ana-leo-eva")});
  } else if (name == "FrmApuestas") {
    // Subtype 2 carries its choices as a single comma-separated string.
    feed(ServerMessage::PacketGambleSv, {F::Byte(2), F::String("Ana gana la final,Leo gana la final")});
  } else if (name == "FrmApuestasGM") {
    // Shown before its two messages: subtype 0 sends a dash-joined name list, subtype 1 sends two
    // Long values.
    windows.Show("FrmApuestasGM");
    feed(ServerMessage::PacketGambleSv, {F::Byte(0), F::String("Eva-Gus-Hal")});
    feed(ServerMessage::PacketGambleSv, {F::Byte(1), F::Long(25), F::Long(120000)});
  } else if (name == "FrmDuelos") {
    // The challenge list is one dash-separated string with a number in brackets after each name.
    feed(ServerMessage::SendRetos, {F::String("Ana (3)-Leo (2)-Eva (1)")});
  } else if (OpenGameMasterWindow(game, windows, name)) {
  } else if (OpenMarketWindow(game, windows, name)) {
  } else if (OpenClanWindow(game, windows, name)) {
  } else if (windows.IsRegistered(name)) {
    // A window no message opens (the options) is shown as its button shows it.
    windows.Show(name);
  } else {
    // Reached only when no group above handled the name and it is not registered either. The shot
    // is still taken, just without the window.
    std::fprintf(stderr, "quorvane-mainshot: no such window to open: %s\n", name.c_str());
  }
}

}  // namespace

// Runs in a fixed order: parse the arguments, open the host, load the world, wire the game context
// and input, feed the login messages, optionally open a window, render six frames and save the
// last one.
int main(int argc, char** argv) {
  std::string data, out = "mainshot.png", open;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Options that take a value need one more argument; a trailing "--out" with nothing after it
    // falls through to the usage message.
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--open" && i + 1 < argc) {
      open = argv[++i];
    } else if (arg == "--headless") {
      headless = true;
    } else {
      std::fputs("usage: quorvane-mainshot --data DIR [--out FILE.png] [--headless] [--open WINDOW]\n", stderr);
      // Exit code 2 means a usage error; 1 means a failure at run time.
      return 2;
    }
  }
  if (data.empty()) {
    std::fputs("quorvane-mainshot: --data is needed\n", stderr);
    return 2;
  }

  using namespace qv;
  qv::sdl::SdlHost host;
  std::string error;
  // The headless flag is the only host option set here.
  if (!host.Open(qv::sdl::SdlHostOptions{headless}, &error)) {
    std::fprintf(stderr, "quorvane-mainshot: %s\n", error.c_str());
    return 1;
  }
  const ClientFolder folder(data);
  WorldScene scene;
  // The tables are loaded before map 1; the || stops early, so the map is not loaded when the
  // tables fail.
  if (!scene.LoadTables(folder, &error) || !scene.LoadMap(folder, 1)) {
    std::fprintf(stderr, "quorvane-mainshot: cannot load the world: %s\n", error.c_str());
    return 1;
  }
  SceneOptions placement;
  // Four characters are placed, and the user's own name is taken from the character at the own
  // index.
  placement.characters = 4;
  scene.Populate(placement);
  scene.user.CharacterName = scene.chars.At(WorldScene::kOwnIndex).Name;
  // The clock starts at 1,000,000 and only moves when the frame loop advances it, so every run
  // draws the same frames.
  FakeClock clock(1'000'000);
  qv::sdl::WorldEngineSetup setup;
  setup.graphics_folder = folder.Resolve("\\RECURSOS\\");
  setup.cache_mb = 64;
  qv::sdl::SdlWorldEngine world(host.renderer(), scene.World(), clock, setup);
  world.engine().options().show_names = true;
  host.SetMainWindowShown(true);
  // Each main-window paint copies the composed world to the main view's position.
  host.SetMainWindowPainter([&world](SDL_Renderer*) {
    world.target().PresentTo(static_cast<int>(ui::kMainViewShp.x), static_cast<int>(ui::kMainViewShp.y));
  });

  std::vector<ObjectNames> objects;
  // Names read from the client folder, if any. The list is then grown to at least eight entries so
  // indices 0 to 7 exist for the loop below.
  if (auto bytes = folder.ReadFile(kObjectNamesFile)) objects = DecodeObjectNames(*bytes);
  if (objects.size() < 8) objects.resize(8);
  const char* fallback[] = {"Manzana", "Poci\xF3n Roja", "Espada Larga", "Escudo de Tortuga", "Flechas", "Le\xF1" "a",
                            "Pescado", "Casco de Hierro"};
  // Only empty names are replaced, so names read from the file are kept.
  for (std::size_t i = 0; i < 8; ++i)
    if (objects[i].name.empty()) objects[i].name = fallback[i];

  clsByteQueue incoming, outgoing;
  ConsoleModel console;
  NullSoundSink sound;
  NullEngineEvents engine_events;
  NullConnectionControl connection;
  qv::sdl::SdlPictureSource pictures(host.renderer(), folder);
  ui::WindowManager windows(sound, pictures);
  // The context holds plain pointers to these locals; all of them live until main returns, past
  // every Feed call.
  GameContext game;
  game.incoming = &incoming;
  game.outgoing = &outgoing;
  game.user = &scene.user;
  game.chars = &scene.chars;
  game.map = &scene.map;
  game.graphics = &scene.graphics;
  game.parts = &scene.parts;
  game.folder = &folder;
  game.clock = &clock;
  game.console = &console;
  game.sound = &sound;
  game.engine = &engine_events;
  game.connection = &connection;
  game.objects = &objects;

  clsTimer timers(clock);
  timers.SetUpActionTimers();
  ItemUseStamps item_uses(clock);
  clsCustomKeys keys;
  clsGrapchicalInventory inventory;
  InventoryLayout layout;
  // Inventory pictures take the size of the main window's inventory picture box.
  layout.picture_width = static_cast<int>(ui::kPicInv.w);
  layout.picture_height = static_cast<int>(ui::kPicInv.h);
  layout.format_value = true;
  layout.drag_and_drop = true;
  inventory.Initialize(layout);
  inventory.SetGoldSource(&scene.user);
  ui::clsCustomMessages messages(folder);
  InputContext input;
  input.game = &game;
  input.timers = &timers;
  input.item_uses = &item_uses;
  input.keys = &keys;
  input.inventory = &inventory;
  // Mouse and inventory input both build on the keyboard input, so it must be constructed first.
  KeyboardInput keyboard(input);
  MouseInput mouse(input, keyboard);
  InventoryPanelInput inventory_input(input, keyboard);
  ui::MainWindow main_window(
      windows, ui::MainWindowServices{game, input, keyboard, mouse, inventory_input, console, messages, nullptr, nullptr,
                                      nullptr, qv::sdl::GrhPictureDrawer(world.surfaces(), scene.graphics)});
  ui::MainWindowInputHost input_host(main_window);
  // The host is set only after the main window exists, because the input host wraps it.
  input.host = &input_host;
  // The shot is taken without a server: only --open's messages open windows.
  ui::GameWindows window_events(windows, ui::WindowEventHooks{});
  // Handlers reach the windows through this object; with empty hooks, nothing opens a window
  // except the messages fed here.
  game.windows = &window_events;
  // Removed again before main returns.
  WindowsLayer layer(windows);
  host.AddUiLayer(&layer);

  // What a server sends when the player enters the game.
  Feed(game, server::LoggedIn());
  server::UserStats stats;
  // For example, health 214 of 320 and mana 610 of 900.
  stats.max_health = 320, stats.health = 214, stats.max_mana = 900, stats.mana = 610;
  stats.max_stamina = 150, stats.stamina = 97, stats.gold = 48250, stats.level = 27;
  stats.exp_to_next = 185000, stats.experience = 121400, stats.combat_stance = true;
  stats.char_index = WorldScene::kOwnIndex;
  Feed(game, server::UpdateUserStats(stats));
  Feed(game, server::HungerThirst(100, 63, 100, 88));
  Feed(game, server::StrengthAgility(32, 28));
  // Slot, object number, amount, fallback picture, object type and equipped flag. Slots 6 and 9 to
  // 11 stay empty.
  const struct {
    std::uint8_t slot;
    std::int16_t object, amount, graphic;
    std::uint8_t type;
    bool equipped;
  } items[] = {{1, 1, 35, 510, 1, false},  {2, 2, 120, 520, 11, false}, {3, 3, 1, 530, 2, true},
               {4, 4, 1, 540, 16, true},   {5, 5, 850, 550, 32, false}, {7, 6, 2400, 560, 1, false},
               {8, 7, 12, 570, 1, false},  {12, 8, 1, 580, 17, false}};
  // The item pictures are those of the objects lying on the map.
  std::vector<std::int16_t> item_graphics;
  // Scans the 100×100 map row by row from (1,1), collecting up to eight distinct positive object
  // pictures, and stops as soon as it has eight.
  for (int y = 1; y <= 100 && item_graphics.size() < 8; ++y)
    for (int x = 1; x <= 100 && item_graphics.size() < 8; ++x) {
      const auto g = static_cast<std::int16_t>(scene.map.At(x, y).object.grh_index);
      if (g > 0 && std::find(item_graphics.begin(), item_graphics.end(), g) == item_graphics.end())
        item_graphics.push_back(g);
    }
  std::size_t next_graphic = 0;
  for (const auto& it : items) {
    server::InventoryItem item;
    item.object_number = it.object;
    item.amount = it.amount;
    // Pictures are reused cyclically when fewer than eight were found; the table's own picture is
    // used only when the map has none.
    item.graphic = item_graphics.empty() ? it.graphic : item_graphics[next_graphic++ % item_graphics.size()];
    item.object_type = it.type;
    item.equipped = it.equipped;
    // Every item gets the same maximum hit and defence.
    item.max_hit = 14;
    item.max_defence = 9;
    Feed(game, server::InventorySlot(it.slot, item));
  }
  const char* spells[] = {"Dardo M\xE1gico", "Curar Heridas Leves", "Tormenta de Fuego", "(None)"};
  // Spell slots 1 to 4, each with spell number equal to its slot.
  for (std::uint8_t s = 1; s <= 4; ++s) Feed(game, server::SpellSlot(s, s, spells[s - 1]));
  // Console lines carry '~'-separated values after the text and a trailing number.
  Feed(game, server::ConsoleLine("Bienvenido a Quorvane KV~0~255~0~1~0", 0));
  Feed(game, server::ConsoleLine("El servidor se reiniciar\xE1 en 30 minutos.~255~200~0~0~1", 0));
  Feed(game, server::ConsoleLine("Foro y noticias: https://quorvane.example.org/foro", 3));
  Feed(game, server::ConsoleLine("Eldran: hola a todos!~220~220~255~0~0", 0));
  Feed(game, server::ConsoleLine("Has ganado 350 puntos de experiencia.~255~0~0~1~0", 0));
  // More lines than the console shows: it scrolls, as it soon does in play.
  Feed(game, server::ConsoleLine("Ana: \xBFvamos al bosque?~220~220~255~0~0", 0));
  Feed(game, server::ConsoleLine("Has matado a Murci\xE9lago!~255~0~0~1~0", 0));
  // A default map name is set only when the dispatcher left it empty.
  if (scene.user.MapName.empty()) scene.user.MapName = "Bosque de Ullathorpe";
  main_window.SetFpsText("60");
  // Runs after the login messages, so the inventory graphics and the player's state are already in
  // place.
  if (!open.empty()) OpenTradeWindow(game, windows, open, item_graphics);

  // Six 16 ms frames: pump events, compose the world, render, then advance the clock and the
  // engine's frame time for the next frame.
  for (int frame = 0; frame < 6; ++frame) {
    host.PumpEvents(0);
    // The frame is marked for redraw only when Compose reports a change.
    if (world.Compose(0, 0, 255)) host.InvalidateFrame();
    host.RenderFrame();
    clock.Advance(16);
    world.engine().SetFrameTime(16.0);
  }
  int status = 0;
  // A save failure is reported but does not skip the cleanup below.
  if (!host.SaveLastFrame(out, &error)) {
    std::fprintf(stderr, "quorvane-mainshot: %s\n", error.c_str());
    status = 1;
  }
  // The layer is removed while it still exists, before it is destroyed at the end of main.
  host.RemoveUiLayer(&layer);
  return status;
}
