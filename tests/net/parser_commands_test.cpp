// The chat line parser: each group of commands from a table of typed lines,
// with the exact bytes queued and the exact console lines printed.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "world/char_list.h"
#include "net/byte_queue.h"
#include "net/chat_parser.h"
#include "net/client_messages.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Writer = std::function<void(clsByteQueue&)>;

// Pairs a printed line with its style so a whole console can be compared with ==; the operator
// below lets gtest print a mismatch readably.
struct Printed {
  std::string text;
  TextStyle style;
  bool operator==(const Printed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Printed& p) {
  return os << '"' << p.text << "\" (" << int(p.style.colour.r) << ',' << int(p.style.colour.g) << ',' << int(p.style.colour.b)
            << (p.style.bold ? " bold" : "") << (p.style.italic ? " italic" : "") << ')';
}

// The three styles the expected console lines use, written as colour, then bold and italic flags.
const TextStyle kWhite{255, 255, 255, false, false};
const TextStyle kStyle2{32, 51, 223, true, true};
const TextStyle kStyle3{65, 190, 156, false, false};

// Builders for expected lines in the two most common styles; kRejected is what a command refused
// with no usage hint prints, kDead what a refused command prints for a dead user.
Printed White(std::string text) { return {std::move(text), kWhite}; }
Printed Info(std::string text) { return {std::move(text), kStyle3}; }
const Printed kRejected = Info("Comando desconocido.");
const Printed kDead = Info("\xA1\xA1" "Est\xE1" "s muerto!!");

// Keeps every console line with its colour and flags, in order, for exact comparison against a
// row's printed list.
class RecordingConsole final : public ConsoleSink {
 public:
  void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                     bool italic) override {
    lines.push_back({std::string(text), TextStyle{r, g, b, bold, italic}});
  }
  std::vector<Printed> lines;
};

// Records which windows were opened and how often the work macro was stopped; IsOpen answers from
// that same set.
class RecordingWindows final : public WindowEvents {
 public:
  void Open(WindowId id) override { open.insert(id); }
  bool IsOpen(WindowId id) const override { return open.count(id) > 0; }
  void StopWorkMacro() override { ++macro_stops; }
  std::set<WindowId> open;
  int macro_stops = 0;
};

// Each FlushOutgoing copies the whole outgoing queue as it stands, so a test can tell what left at
// once from what only sits queued.
class RecordingConnection final : public ConnectionControl {
 public:
  explicit RecordingConnection(const clsByteQueue& out) : out_(out) {}
  void FlushOutgoing() override { flushed.push_back(Bytes(out_.Bytes().begin(), out_.Bytes().end())); }
  std::vector<Bytes> flushed;

 private:
  const clsByteQueue& out_;
};

// A 101 by 101 grid so map coordinates 1 to 100 index it directly; every tile counts as in view
// and the user's own character is index 1 at 50,50, matching ParserWorld.
class TileWorld final : public CharacterWorld {
 public:
  std::int16_t TileCharIndex(int x, int y) const override { return tiles_[x][y]; }
  void SetTileCharIndex(int x, int y, std::int16_t index) override { tiles_[x][y] = index; }
  bool InAreaWindow(int, int) const override { return true; }
  std::int16_t OwnCharIndex() const override { return 1; }
  int OwnPosX() const override { return 50; }
  int OwnPosY() const override { return 50; }

 private:
  std::int16_t tiles_[101][101]{};
};

// A game master named "Pepe" (index 1) on map 7 with 1234 gold at level 50,
// and three other characters in view.
struct ParserWorld {
  // The context gets the outgoing queue, user, characters, clock and the three recording sinks;
  // its other members are left as GameContext sets them.
  ParserWorld() : connection(out) {
    user.MapNumber = 7;
    user.Gold = 1234;
    user.Level = 50;
    user.CharIndex = 1;
    // Both Juan characters share the start of a name, and one carries a clan tag, so whisper
    // targets can be checked for whole-name matches.
    Place(1, "Pepe", 50, 50);
    Place(2, "Juan Perez <Los Lobos>", 51, 50);
    Place(3, "Ana", 52, 50);
    Place(5, "Juan Perezoso", 53, 50);
    // Rank 1 on the user's own character lets game master commands through; the Player setup sets
    // it back to 0.
    chars.At(1).Rank = 1;
    ctx.outgoing = &out;
    ctx.user = &user;
    ctx.chars = &chars;
    ctx.clock = &clock;
    ctx.console = &console;
    ctx.windows = &windows;
    ctx.connection = &connection;
  }
  void Place(int index, const char* name, int x, int y) {
    // Body 1, head 1, facing south; the last three values are 2 for every placed character.
    chars.PlaceCharacter(tiles, index, 1, 1, kHeadingSouth, x, y, 2, 2, 2);
    chars.At(index).Name = name;
  }
  // Returns the whole outgoing queue after this line, not only what it added; a test that parses
  // twice on one world clears out in between.
  Bytes Parse(std::string_view line) {
    ParseChatLine(ctx, line);
    return Bytes(out.Bytes().begin(), out.Bytes().end());
  }

  clsByteQueue out;
  UserState user;
  CharList chars;
  TileWorld tiles;
  FakeClock clock{5000};
  RecordingConsole console;
  RecordingWindows windows;
  RecordingConnection connection;
  GameContext ctx;
};

// Expected bytes are made by running the writer on a fresh queue; a null writer stands for nothing
// queued, which compares equal to an empty result.
Bytes Written(const Writer& write) {
  if (!write) return {};
  clsByteQueue q;
  write(q);
  return Bytes(q.Bytes().begin(), q.Bytes().end());
}

// One typed line with the bytes it must queue, the console lines it must print, and an optional
// setup run before parsing.
struct Row {
  std::string line;
  Writer sends;                   // null: nothing queued
  std::vector<Printed> printed;   // the console lines, in order
  std::function<void(ParserWorld&)> setup = {};
};

// Each row gets a fresh ParserWorld, so nothing queued, printed or set by one row reaches the
// next.
void RunRows(const std::vector<Row>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE("line: " + row.line);
    ParserWorld w;
    if (row.setup) row.setup(w);
    EXPECT_EQ(w.Parse(row.line), Written(row.sends));
    EXPECT_EQ(w.console.lines, row.printed);
  }
}

// Dead marks the user dead; Player drops the own character to rank 0 so game master commands are
// no longer allowed.
void Dead(ParserWorld& w) { w.user.Dead = 1; }
void Player(ParserWorld& w) { w.chars.At(1).Rank = 0; }

// Plain text goes out as Say even when empty, with its spaces kept and even when dead; a leading
// '-' shouts and a leading backslash whispers, and both of those are refused for a dead user with
// kDead.
TEST(ParserSpeech, SayShoutAndWhisper) {
  RunRows({
      {"hola", [](auto& q) { msg::Say(q, "hola"); }, {}},
      {"", [](auto& q) { msg::Say(q, ""); }, {}},
      {"  hola a todos ", [](auto& q) { msg::Say(q, "  hola a todos "); }, {}},
      {"hola", [](auto& q) { msg::Say(q, "hola"); }, {}, Dead},
      {"-socorro ya", [](auto& q) { msg::Shout(q, "socorro ya"); }, {}},
      {"-socorro", nullptr, {kDead}, Dead},
      // The target matches a whole name, or a name followed by its clan tag.
      {"\\juan+perez hola amigo", [](auto& q) { msg::Whisper(q, 2, "hola amigo"); }, {}},
      {"\\ANA hola", [](auto& q) { msg::Whisper(q, 3, "hola"); }, {}},
      {"\\juan+perezoso x", [](auto& q) { msg::Whisper(q, 5, "x"); }, {}},
      {"\\juan hola", nullptr, {}},
      {"\\juan+pere hola", nullptr, {}},
      {"\\nadie hola", nullptr, {}},
      {"\\ hola", nullptr, {}},
      {"\\ana hola", nullptr, {kDead}, Dead},
  });
  // Raw bytes of the simplest case, as the server reads them.
  ParserWorld w;
  // The Say number 15, then the bytes 4 and 0 for the length of "hola", then its letters.
  EXPECT_EQ(w.Parse("hola"), (Bytes{15, 4, 0, 'h', 'o', 'l', 'a'}));
}

// After removal, character 3 is no longer found (0 means no match), while character 2 is still
// found by its name without the clan tag.
TEST(ParserSpeech, RemovedCharactersAreNotWhisperTargets) {
  ParserWorld w;
  w.chars.RemoveCharacter(w.tiles, 3);
  EXPECT_EQ(FindVisibleCharacter(w.chars, "ANA"), 0);
  EXPECT_EQ(FindVisibleCharacter(w.chars, "JUAN PEREZ"), 2);
}

// One command that takes no argument; dead_check true means a dead user is refused with kDead and
// nothing is queued.
struct PlainRow {
  std::string word;  // typed in lower case: words match in any case
  bool dead_check;
  void (*writer)(clsByteQueue&);
};

TEST(ParserCommands, CommandsWithoutArguments) {
  const std::vector<PlainRow> rows = {
      {"/caer", false, msg::FallCommand},
      {"/seg", false, msg::SafetySwitch},
      {"/online", false, msg::OnlineList},
      {"/subirfama", true, msg::RaiseFame},
      {"/premium", true, msg::PremiumCommand},
      {"/oro", true, msg::TierGold},
      {"/plata", true, msg::TierSilver},
      {"/bronce", true, msg::TierBronze},
      {"/salirclan", false, msg::ClanLeave},
      {"/balance", true, msg::BankBalance},
      {"/quieto", true, msg::PetStay},
      {"/acompa\xF1" "ar", true, msg::PetFollow},
      {"/liberar", true, msg::PetRelease},
      {"/entrenar", true, msg::TrainerList},
      {"/descansar", true, msg::RestRequest},
      {"/meditar", true, msg::MeditateRequest},
      {"/consulta", false, msg::Consultation},
      {"/resucitar", false, msg::ResurrectRequest},
      {"/curar", false, msg::HealRequest},
      {"/est", false, msg::StatsRequest},
      {"/ayuda", false, msg::HelpRequest},
      {"/boveda", true, msg::BankOpen},
      {"/enlistar", false, msg::FactionEnlist},
      {"/informacion", false, msg::FactionInfo},
      {"/recompensa", false, msg::FactionReward},
      {"/uptime", false, msg::UptimeRequest},
      {"/compartirnpc", true, msg::ShareNpc},
      {"/nocompartirnpc", true, msg::StopSharingNpc},
      {"/onlineclan", false, msg::ClanOnlineList},
      {"/gm", false, msg::GMCall},
      {"/abandonar", true, msg::AbandonCommand},
      {"/level", false, msg::LevelKey},
      {"/reset", false, msg::ResetKey},
      {"/buscador", false, msg::SearchPanel},
      {"/showname", false, msg::ShowNameSwitch},
      {"/onlinereal", false, msg::OnlineRoyal},
      {"/onlinecaos", false, msg::OnlineChaos},
      {"/hora", false, msg::ServerTime},
      {"/teleploc", false, msg::TeleportToTarget},
      {"/activarglobal", false, msg::GlobalChatSwitch},
      {"/invisible", false, msg::InvisibleSwitch},
      {"/panelgm", false, msg::GMPanelOpen},
      {"/trabajando", false, msg::WorkingList},
      {"/ocultando", false, msg::HidingList},
      {"/rmata", false, msg::KillTargetNpc},
      {"/onlinegm", false, msg::OnlineGMs},
      {"/seguir", false, msg::NpcFollowMe},
      {"/cc", false, msg::CreatureListRequest},
      {"/resetinv", false, msg::ResetNpcInventory},
      {"/limpiar", false, msg::CleanWorld},
      {"/dt", false, msg::TeleportDestroy},
      {"/lluvia", false, msg::RainSwitch},
      {"/massdest", false, msg::DestroyAreaItems},
      {"/piso", false, msg::FloorItems},
      {"/dumpsecurity", false, msg::DumpSecurity},
      {"/baniplist", false, msg::BanIPList},
      {"/banipreload", false, msg::BanIPReload},
      {"/dest", false, msg::DestroyTileItems},
      {"/bloq", false, msg::TileBlockSwitch},
      {"/mata", false, msg::KillNpcNoRespawn},
      {"/masskill", false, msg::KillAreaNpcs},
      {"/nave", false, msg::SailingSwitchGM},
      {"/habilitar", false, msg::ServerOpenSwitch},
      {"/apagar", false, msg::ServerShutdown},
      {"/centinelaactivado", false, msg::SentinelSwitch},
      {"/dobackup", false, msg::ServerBackup},
      {"/guardamapa", false, msg::SaveMapCommand},
      {"/grabar", false, msg::SaveCharacters},
      {"/noche", false, msg::NightSwitch},
      {"/echartodospjs", false, msg::KickAll},
      {"/reloadnpcs", false, msg::ReloadNpcs},
      {"/reloadsini", false, msg::ReloadServerIni},
      {"/reloadhechizos", false, msg::ReloadSpells},
      {"/reloadobj", false, msg::ReloadObjects},
      {"/reiniciar", false, msg::ServerRestart},
      {"/autoupdate", false, msg::AutoUpdateReset},
      {"/impersonar", false, msg::ImpersonateSwitch},
      {"/mimetizar", false, msg::MimicSwitch},
      {"/ignorado", false, msg::IgnoredSwitch},
      {"/salirreto", false, msg::DuelLeave},
      {"/subircanje", false, msg::ExchangeRaise},
      {"/apuestas", false, msg::BetList},
      {"/infoevento", false, msg::EventInfo},
      {"/disolverclan", false, msg::ClanDissolve},
      {"/salirevento", false, msg::EventLeave},
      {"/quitarpj", false, msg::MarketWithdraw},
      {"/poder", false, msg::PowerCommand},
      {"/quest", false, msg::QuestRequest},
      {"/infoquest", false, msg::QuestList},
      {"/hogar", false, msg::GoHome},
  };
  // Every command is tried twice: once alive with words after it, which must be ignored, and once
  // dead with the bare word.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    const Bytes expected = Written(row.writer);
    {
      ParserWorld w;
      // Extra words change nothing: the bytes match the bare writer's and the console stays empty.
      EXPECT_EQ(w.Parse(row.word + " argumentos ignorados"), expected);
      EXPECT_TRUE(w.console.lines.empty());
    }
    ParserWorld dead;
    dead.user.Dead = 1;
    // Without dead_check the command goes out even from a dead user, with nothing printed.
    EXPECT_EQ(dead.Parse(row.word), row.dead_check ? Bytes{} : expected);
    EXPECT_EQ(dead.console.lines, row.dead_check ? std::vector<Printed>{kDead} : std::vector<Printed>{});
  }
  // Commands whose argument comes from state, not from the line: /penas sends the own name "Pepe"
  // and /depositartodo the user's 1234 gold; the capitalised /ACOMPA... spelling still matches; an
  // unknown word or a bare "/" sends and prints nothing.
  RunRows({
      {"/FundarClanGM", [](auto& q) { msg::ClanFoundAlignment(q, 3); }, {}},
      {"/rostro", [](auto& q) { msg::ChangeHead(q, -1); }, {}},
      {"/penas", [](auto& q) { msg::PenaltyList(q, "Pepe"); }, {}},
      {"/depositartodo", [](auto& q) { msg::BankDepositGold(q, 1234); }, {}},
      {"/ACOMPA\xD1" "AR", [](auto& q) { msg::PetFollow(q); }, {}},
      {"/NoEsUnComando 1 2", nullptr, {}},
      {"/", nullptr, {}},
  });
}

// Ping is flushed at once and sent again only after the reply clears PingSentAt.
TEST(ParserCommands, PingLeavesAtOnceAndOnlyOneIsOutstanding) {
  ParserWorld w;
  const Bytes ping{147};
  // The ping byte is both in the queue and, through FlushOutgoing, already sent.
  EXPECT_EQ(w.Parse("/ping"), ping);
  EXPECT_EQ(w.connection.flushed, std::vector<Bytes>{ping});
  // PingSentAt takes the clock's time, 5000 here; a nonzero mark means a ping is outstanding.
  EXPECT_EQ(w.user.PingSentAt, 5000);
  // Cleared so the next Parse shows only what the second ping adds.
  w.out.Clear();
  // With a ping outstanding the second one, typed in capitals, neither queues nor flushes
  // anything, so flushed still holds one entry.
  EXPECT_EQ(w.Parse("/PING"), Bytes{});
  EXPECT_EQ(w.connection.flushed.size(), 1u);
  // The reply clears the mark; the next ping goes out again.
  w.user.PingSentAt = 0;
  EXPECT_EQ(w.Parse("/ping"), ping);
}

// One command taking the rest of the line as text; without checks the console after the command is
// typed with no text.
struct RestRow {
  std::string word;
  bool dead_check;
  void (*writer)(clsByteQueue&, std::string_view);
  std::function<void(const RestRow&, ParserWorld&)> without;
};

// With text, the writer gets everything after the first space; without text most commands send
// nothing and print a usage line, a kRejected line or nothing at all, as each row's check says.
TEST(ParserCommands, CommandsTakingTheRestOfTheLine) {
  // Factories for the checks run on a bare command: kRejected, an empty console, one white line,
  // or one Info line.
  const auto Rejected = [] {
    return [](const RestRow&, ParserWorld& w) { EXPECT_EQ(w.console.lines, std::vector<Printed>{kRejected}); };
  };
  const auto Nothing = [] {
    return [](const RestRow&, ParserWorld& w) { EXPECT_TRUE(w.console.lines.empty()); };
  };
  const auto White = [](std::string text) {
    return [text](const RestRow&, ParserWorld& w) {
      EXPECT_EQ(w.console.lines, std::vector<Printed>{qv::White(text)});
    };
  };
  const auto Info = [](std::string text) {
    return [text](const RestRow&, ParserWorld& w) {
      EXPECT_EQ(w.console.lines, std::vector<Printed>{qv::Info(text)});
    };
  };
  // For /desc and /setdesc, which send an empty text instead of refusing; their bytes are checked
  // in the loop, so this check adds nothing.
  const auto SendsEmpty = [] { return [](const RestRow&, ParserWorld&) {}; };
  const std::vector<RestRow> rows = {
      {"/verp", false, msg::ViewUserProcesses, Rejected()},
      {"/captions", false, msg::AskCaptions, Nothing()},
      {"/verpenas", false, msg::PenaltiesOf, White("Faltan par\xE1" "metros. Utilice /penas NICKNAME.")},
      {"/bmsg", false, msg::CouncilChat, White("Escriba un mensaje.")},
      {"/rol", false, msg::RoleQuestion, White("Escriba una pregunta.")},
      {"/voto", false, msg::ClanVote, White("Faltan par\xE1" "metros. Utilice /voto NICKNAME.")},
      {"/denunciar", false, msg::Denounce, White("Formule su denuncia.")},
      {"/solicitud", false, msg::SendSolicitude, White("Formule su solicitud.")},
      {"/gmsg", false, msg::GMChat, White("Escriba un mensaje.")},
      {"/ircerca", false, msg::GoNear, White("Faltan par\xE1" "metros. Utilice /ircerca NICKNAME.")},
      {"/sebusca", false, msg::WantedCommand, White("Faltan par\xE1" "metros. Utilice /SeBusca NICKNAME.")},
      {"/rem", false, msg::GMComment, White("Escriba un comentario.")},
      {"/donde", false, msg::WhereIs, White("Faltan par\xE1" "metros. Utilice /donde NICKNAME.")},
      {"/global", false, msg::GlobalChat, White("Escriba un mensaje.")},
      {"/silenciar", false, msg::SilenceUser, White("Faltan par\xE1" "metros. Utilice /silenciar NICKNAME.")},
      {"/ira", false, msg::GoToUser, Rejected()},
      {"/info", false, msg::UserInfo, Rejected()},
      {"/stat", false, msg::UserStats, Rejected()},
      {"/bal", false, msg::UserGold, Rejected()},
      {"/inv", false, msg::UserInventory, Rejected()},
      {"/bov", false, msg::UserBank, Rejected()},
      {"/skills", false, msg::UserSkills, Rejected()},
      {"/revivir", false, msg::ReviveUser, Rejected()},
      {"/perdon", false, msg::PardonUser, Rejected()},
      {"/echar", false, msg::KickUser, Rejected()},
      {"/ejecutar", false, msg::ExecuteUser, Rejected()},
      {"/unban", false, msg::UnbanUser, Rejected()},
      {"/sum", false, msg::SummonUser, Rejected()},
      {"/gmrol", false, msg::RoleMasterChat, Rejected()},
      {"/rmsg", false, msg::ServerChat, Rejected()},
      {"/seguimiento", false, msg::FollowUser, Nothing()},
      {"/mapmsg", false, msg::MapChat, White("Escriba un mensaje.")},
      {"/aceptar", false, msg::DuelAccept, Info("Tipea /ACEPTAR seguido del nombre del personaje.")},
      {"/nick2ip", false, msg::UserIP, Rejected()},
      {"/lastip", false, msg::LastIP, Rejected()},
      {"/onclan", false, msg::ClanOnlineMembers, White("Utilice /onclan nombre del clan.")},
      {"/realmsg", false, msg::RoyalChat, White("Escriba un mensaje.")},
      {"/caosmsg", false, msg::ChaosChat, White("Escriba un mensaje.")},
      {"/ciumsg", false, msg::CitizenChat, White("Escriba un mensaje.")},
      {"/crimsg", false, msg::CriminalChat, White("Escriba un mensaje.")},
      {"/talkas", false, msg::TalkAsNpc, White("Escriba un mensaje.")},
      {"/smsg", false, msg::SystemChat, White("Escriba un mensaje.")},
      {"/aceptconse", false, msg::RoyalCouncilAccept, Rejected()},
      {"/aceptconsecaos", false, msg::ChaosCouncilAccept, Rejected()},
      {"/estupido", false, msg::StupidOn, Rejected()},
      {"/noestupido", false, msg::StupidOff, Rejected()},
      {"/kickconse", false, msg::CouncilKick, Rejected()},
      {"/verhd", false, msg::DiskSerialOf, Rejected()},
      {"/banhd", false, msg::DiskSerialBan, Rejected()},
      {"/unbanhd", false, msg::DiskSerialUnban, Rejected()},
      {"/miembrosclan", false, msg::ClanMembers, Rejected()},
      {"/banclan", false, msg::ClanBan, Rejected()},
      {"/nocaos", false, msg::ChaosExpel, Rejected()},
      {"/noreal", false, msg::RoyalExpel, Rejected()},
      {"/conden", false, msg::ConvictUser, Rejected()},
      {"/perdonarcaos", false, msg::PardonChaos, Rejected()},
      {"/perdonarreal", false, msg::PardonRoyal, Rejected()},
      {"/rajarclan", false, msg::ClanExpelUser, Rejected()},
      {"/lastemail", false, msg::UserMail, Rejected()},
      {"/showcmsg", false, msg::ClanChatView, Rejected()},
      {"/nombre", false, msg::RenameCharacter, Info("Utiliza /NOMBRE nuevonick")},
      {"/cvc", false, msg::ClanDuelChallenge, Info("Escribe /CVC seguido del nombre del clan que deseas retar.")},
      {"/reanudarclan", false, msg::ClanResume, Info("Escribe /REANUDARCLAN seguido del nombre del clan que deseas reanudar.")},
      {"/ingresar", false, msg::EventJoin, Info("Escribe /INGRESAR y separado el nombre del evento que aparece en consola. /INFOEVENTO si tenes dudas.")},
      {"/desc", true, msg::SetDescription, SendsEmpty()},
      {"/setdesc", false, msg::SetTileDescription, SendsEmpty()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    {
      ParserWorld w;
      // The rest goes as typed after the first space, inner spaces and all.
      EXPECT_EQ(w.Parse(row.word + " Juan  Perez "), Written([&](auto& q) { row.writer(q, "Juan  Perez "); }));
      EXPECT_TRUE(w.console.lines.empty());
    }
    // A trailing run of spaces counts as no text at all, the same as the bare word.
    for (const std::string& bare : {row.word, row.word + "   "}) {
      ParserWorld w;
      // These two commands send an empty text where the others would refuse or send nothing.
      const bool sends_empty = row.word == "/desc" || row.word == "/setdesc";
      EXPECT_EQ(w.Parse(bare), sends_empty ? Written([&](auto& q) { row.writer(q, ""); }) : Bytes{});
      row.without(row, w);
    }
  }
  // /desc is refused for a dead user even with text; /cmsg and /pmsg with nothing after them, or
  // only one space, print "Escriba un mensaje." and send nothing.
  RunRows({
      {"/desc un guerrero", nullptr, {kDead}, Dead},
      {"/cmsg hola clan", [](auto& q) { msg::ClanChat(q, "hola clan"); }, {}},
      {"/pmsg hola party", [](auto& q) { msg::PartyChat(q, "hola party"); }, {}},
      {"/cmsg", nullptr, {qv::White("Escriba un mensaje.")}},
      {"/pmsg ", nullptr, {qv::White("Escriba un mensaje.")}},
      // Two spaces make one empty argument: the party hears a space.
      {"/pmsg  ", [](auto& q) { msg::PartyChat(q, " "); }, {}},
  });
}

// Numeric arguments must be a whole number in the range of their kind, taking the whole rest of
// the line unless a command reads several words; refusals print the command's own usage text or
// kRejected.
TEST(ParserCommands, NumericArguments) {
  const Printed deposit_missing = White("Faltan paramtetros. Utilice /depositar CANTIDAD.");
  const Printed deposit_wrong = White("Cantidad incorecta. Utilice /depositar CANTIDAD.");
  const Printed withdraw_wrong = White("Cantidad incorrecta. Utilice /retirar CANTIDAD.");
  const Printed bail_wrong = White("Cantidad incorecta. Utilice /Fianza CANTIDAD.");
  const Printed bet_wrong = White("Cantidad incorrecta. Utilice /apostar CANTIDAD.");
  const Printed sentinel_wrong = White(
      "El c\xF3" "digo de verificaci\xF3" "n debe ser numerico. Utilice /centinela X, siendo X el c\xF3"
      "digo de verificaci\xF3" "n.");
  const Printed poll_usage = White(
      "Para votar una opcion, escribe /encuesta NUMERODEOPCION, por ejemplo para votar la opcion 1, escribe "
      "/encuesta 1.");
  const Printed countdown_usage = White("Faltan par\xE1" "metros. Utilice /CUENTAREGRESIVA TIEMPO (En segundos).");
  // /depositar accepts "+5" but not a sign of minus, an exponent, a hex form, a value past
  // 2147483647 or a second word; /retirartodo sends 50000000; /apostar stops at 32767; /nene and
  // /onlinemap default to map 7 and ignore extra words; /chatcolor with nothing sends 0, 255, 0.
  RunRows({
      {"/depositar 100", [](auto& q) { msg::BankDepositGold(q, 100); }, {}},
      {"/depositar +5", [](auto& q) { msg::BankDepositGold(q, 5); }, {}},
      {"/depositar", nullptr, {deposit_missing}},
      {"/depositar -5", nullptr, {deposit_wrong}},
      {"/depositar 1e3", nullptr, {deposit_wrong}},
      {"/depositar 0x10", nullptr, {deposit_wrong}},
      {"/depositar 2147483648", nullptr, {deposit_wrong}},
      {"/depositar 10 20", nullptr, {deposit_wrong}},
      {"/depositar 100", nullptr, {kDead}, Dead},
      {"/retirar 2147483647", [](auto& q) { msg::BankWithdrawGold(q, 2147483647); }, {}},
      {"/retirar", nullptr, {}},
      {"/retirar -1", nullptr, {withdraw_wrong}},
      {"/retirar 1.5", nullptr, {withdraw_wrong}},
      {"/retirartodo", [](auto& q) { msg::BankWithdrawGold(q, 50000000); }, {}},
      {"/fianza 10", [](auto& q) { msg::PayBail(q, 10); }, {}},
      {"/fianza", nullptr, {White("Faltan paramtetros. Utilice /Fianza CANTIDAD.")}},
      {"/fianza -10", nullptr, {bail_wrong}},
      {"/apostar 32767", [](auto& q) { msg::BetGold(q, 32767); }, {}},
      {"/apostar 32768", nullptr, {bet_wrong}},
      {"/apostar -1", nullptr, {bet_wrong}},
      {"/apostar", nullptr, {White("Faltan par\xE1" "metros. Utilice /apostar CANTIDAD.")}},
      {"/encuesta", [](auto& q) { msg::PollInfo(q); }, {}},
      {"/encuesta 3", [](auto& q) { msg::PollVote(q, 3); }, {}},
      {"/encuesta 256", nullptr, {poll_usage}},
      {"/centinela -1234", [](auto& q) { msg::SentinelAnswer(q, -1234); }, {}},
      {"/centinela abc", nullptr, {sentinel_wrong}},
      {"/centinela", nullptr,
       {White("Faltan par\xE1" "metros. Utilice /centinela X, siendo X el c\xF3" "digo de verificaci\xF3" "n.")}},
      {"/cr 10", [](auto& q) { msg::CountdownStart(q, 10); }, {}},
      {"/cr 300", nullptr, {countdown_usage}},
      {"/cr diez", nullptr, {countdown_usage}},
      {"/cr", nullptr, {countdown_usage}},
      {"/nene", [](auto& q) { msg::MapCreatures(q, 7); }, {}},
      {"/nene 12", [](auto& q) { msg::MapCreatures(q, 12); }, {}},
      {"/nene x", nullptr, {White("Mapa incorrecto. Utilice /nene MAPA.")}},
      {"/onlinemap", [](auto& q) { msg::OnlineInMap(q, 7); }, {}},
      {"/onlinemap 3 otra", [](auto& q) { msg::OnlineInMap(q, 3); }, {}},
      {"/onlinemap z", nullptr, {White("Mapa incorrecto.")}},
      {"/trigger", [](auto& q) { msg::AskTrigger(q); }, {}},
      {"/trigger 6", [](auto& q) { msg::SetTrigger(q, 6); }, {}},
      {"/trigger 7", nullptr, {White("Numero incorrecto. Utilice /trigger NUMERO.")}},
      {"/forcemidi 5", [](auto& q) { msg::MidiToAll(q, 5); }, {}},
      {"/forcemidi", nullptr, {kRejected}},
      {"/forcewav 2 x", [](auto& q) { msg::WaveToAll(q, 2); }, {}},
      {"/forcewav 300", nullptr, {kRejected}},
      {"/acc 100", [](auto& q) { msg::CreateNpc(q, 100); }, {}},
      {"/racc 7", [](auto& q) { msg::CreateNpcRespawn(q, 7); }, {}},
      {"/racc x", nullptr, {kRejected}},
      {"/ai 1 200", [](auto& q) { msg::RoyalArmour(q, 1, 200); }, {}},
      {"/ac 2 3", [](auto& q) { msg::ChaosArmour(q, 2, 3); }, {}},
      {"/ac 1", nullptr, {kRejected}},
      {"/ai 256 1", nullptr, {kRejected}},
      {"/ci 10 5", [](auto& q) { msg::CreateObject(q, 10, 5); }, {}},
      {"/ci 10", nullptr, {kRejected}},
      {"/chatcolor", [](auto& q) { msg::ChatColour(q, 0, 255, 0); }, {}},
      {"/chatcolor 1 2 3", [](auto& q) { msg::ChatColour(q, 1, 2, 3); }, {}},
      {"/chatcolor 1 2", nullptr, {kRejected}},
      {"/chatcolor 1", nullptr, {kRejected}},
      {"/chatcolor 1 2 256", nullptr, {kRejected}},
  });
}

// The validator takes an optional leading '+' but no spaces, decimals or "&H" form, and an empty
// text or a lone '-' is invalid; each kind has its own bounds, such as Byte 0 to 255 and Trigger
// accepting 6 but not 7.
TEST(ParserCommands, NumberKinds) {
  struct Case {
    std::string text;
    NumberKind kind;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"0", NumberKind::Byte, true},          {"255", NumberKind::Byte, true},
      {"256", NumberKind::Byte, false},       {"-1", NumberKind::Byte, false},
      {"-32768", NumberKind::Integer, true},  {"32768", NumberKind::Integer, false},
      {"-2147483648", NumberKind::Long, true}, {"2147483648", NumberKind::Long, false},
      {"99999999999999999999", NumberKind::Long, false}, {"6", NumberKind::Trigger, true},
      {"7", NumberKind::Trigger, false},      {"", NumberKind::Long, false},
      {"-", NumberKind::Long, false},         {" 1", NumberKind::Long, false},
      {"1 ", NumberKind::Long, false},        {"1.0", NumberKind::Long, false},
      {"&H10", NumberKind::Long, false},      {"+12", NumberKind::Byte, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidNumber(c.text, c.kind), c.valid) << '"' << c.text << '"';
  // An address is exactly four dot-separated parts, each a number from 0 to 255; fewer, more,
  // empty or non-numeric parts are refused.
  EXPECT_EQ(ParseIPv4("10.0.0.1"), (std::array<std::uint8_t, 4>{10, 0, 0, 1}));
  for (const char* bad : {"10.0.0", "10.0.0.1.2", "10.0.0.256", "10..0.1", "a.b.c.d", ""}) {
    EXPECT_FALSE(IsValidIPv4(bad)) << bad;
  }
}

// Arguments split at '@' into a fixed number of fields: too few or too many is refused, except
// /borrarpena whose last field keeps any further '@'; numeric fields are checked like other
// numbers, so a jail time of 300 or a points value of "cinco" is refused.
TEST(ParserCommands, AtSeparatedArguments) {
  const Printed slot_wrong = White("Formato incorrecto. Utilice /slot NICK@SLOT.");
  const Printed larry_wrong = White("Formato incorrecto. Utilice /LARRY NICK@TIPO.");
  RunRows({
      {"/carcel Juan@por robar@30", [](auto& q) { msg::JailUser(q, "Juan", "por robar", 30); }, {}},
      {"/carcel Juan@robo@300", nullptr, {kRejected}},
      {"/carcel Juan@robo", nullptr, {kRejected}},
      {"/carcel", nullptr, {kRejected}},
      {"/advertencia Juan@spam", [](auto& q) { msg::WarnUser(q, "Juan", "spam"); }, {}},
      {"/advertencia Juan", nullptr, {kRejected}},
      {"/advertencia a@b@c", nullptr, {kRejected}},
      {"/ban Juan@trampas", [](auto& q) { msg::BanUser(q, "Juan", "trampas"); }, {}},
      {"/apass Juan@nueva", [](auto& q) { msg::SetUserPassword(q, "Juan", "nueva"); }, {}},
      {"/aname Juan@Pablo", [](auto& q) { msg::SetUserName(q, "Juan", "Pablo"); }, {}},
      {"/intercambiar Juan@Ana", [](auto& q) { msg::SwapCharacters(q, "Juan", "Ana"); }, {}},
      {"/borrarpena Juan@2@vale @ todo", [](auto& q) { msg::RemovePenalty(q, "Juan", 2, "vale @ todo"); }, {}},
      {"/borrarpena Juan@dos@x", nullptr, {kRejected}},
      {"/borrarpena Juan@2", nullptr, {kRejected}},
      {"/slot Juan@3", [](auto& q) { msg::SlotOf(q, "Juan", 3); }, {}},
      {"/slot Juan@x", nullptr, {slot_wrong}},
      {"/slot Juan", nullptr, {kRejected}},
      {"/larry Juan@1", [](auto& q) { msg::LarryCommand(q, "Juan", 1); }, {}},
      {"/larry Juan@999", nullptr, {larry_wrong}},
      {"/puntos Juan@5", [](auto& q) { msg::GivePoints(q, 5, "Juan"); }, {}},
      {"/puntos Juan@cinco", nullptr, {kRejected}},
      {"/dardios Juan@por buen trabajo", [](auto& q) { msg::GodPower(q, 1, "Juan", "por buen trabajo"); }, {}},
      {"/bandias Juan@abuso", [](auto& q) { msg::GodPower(q, 0, "Juan", "abuso"); }, {}},
  });
  // GivePoints puts the points before the name whatever the typed order.
  ParserWorld w;
  // Typed as name then points, the bytes still carry the points 5 before the name's length 2 and
  // its letters.
  EXPECT_EQ(w.Parse("/puntos YO@5"), (Bytes{92, 147, 5, 0, 2, 0, 'Y', 'O'}));
}

// Commands with their own argument shapes: optional trailing numbers, sub-words, IP addresses, a
// name joined by '-', a '+' standing for a space, and refusals that depend on the user's state.
TEST(ParserCommands, SpecialCommands) {
  const Printed telep_wrong = White("Valor incorrecto. Utilice /telep NICKNAME MAPA X Y.");
  const Printed telep_missing = White("Faltan par\xE1" "metros. Utilice /telep NICKNAME MAPA X Y.");
  // Setups for the state checks below: a paralysed user cannot quit, a trading user cannot trade
  // again, and level 44 is too low to found a clan.
  const auto Paralysed = [](ParserWorld& w) { w.user.Paralysed = true; };
  const auto Trading = [](ParserWorld& w) { w.user.Trading = true; };
  const auto Level44 = [](ParserWorld& w) { w.user.Level = 44; };
  // /telep reads its words by count and sends "YO" when no name is given; /ct and /forcemidimap
  // send 0 for a missing radius or map; /modmapinfo with an unknown field sends nothing, while a
  // value that is not a number is rejected; /salir, /comerciar and /fundarclan are refused by user
  // state.
  RunRows({
      // Two numbers: the game master himself on this map; a name and two
      // numbers: that character on this map; three numbers: map, x, y.
      {"/telep 50 60", [](auto& q) { msg::TeleportUser(q, true, "YO", 7, 50, 60); }, {}},
      {"/telep Juan 50 60", [](auto& q) { msg::TeleportUser(q, true, "Juan", 7, 50, 60); }, {}},
      {"/telep 3 50 60", [](auto& q) { msg::TeleportUser(q, true, "YO", 3, 50, 60); }, {}},
      {"/telep Juan 3 50 60", [](auto& q) { msg::TeleportUser(q, true, "Juan", 3, 50, 60); }, {}},
      {"/telep Juan 3 50 600", nullptr, {telep_wrong}},
      {"/telep a b", nullptr, {telep_wrong}},
      {"/telep 3 a 60", nullptr, {telep_wrong}},
      {"/telep 50", nullptr, {telep_missing}},
      {"/telep", nullptr, {telep_missing}},
      {"/telep 50 60", nullptr, {}, Player},
      {"/ct 1 2 3", [](auto& q) { msg::TeleportCreate(q, 1, 2, 3, 0); }, {}},
      {"/ct 1 2 3 4", [](auto& q) { msg::TeleportCreate(q, 1, 2, 3, 4); }, {}},
      {"/ct 1 2 3 x", nullptr, {White("Valor incorrecto. Utilice /ct MAPA X Y RADIO(Opcional).")}},
      {"/ct 1 2", nullptr, {kRejected}},
      {"/ct 1 2 300", nullptr, {kRejected}},
      {"/forcemidimap 5", [](auto& q) { msg::MidiToMap(q, 5, 0); }, {}},
      {"/forcemidimap 5 10", [](auto& q) { msg::MidiToMap(q, 5, 10); }, {}},
      {"/forcemidimap x", nullptr,
       {White("Midi incorrecto. Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.")}},
      {"/forcemidimap 5 x", nullptr,
       {White("Valor incorrecto. Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.")}},
      {"/forcemidimap", nullptr, {White("Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.")}},
      {"/forcewavmap 5", [](auto& q) { msg::WaveToMap(q, 5, 0, 0, 0); }, {}},
      {"/forcewavmap 5 1 2 3", [](auto& q) { msg::WaveToMap(q, 5, 1, 2, 3); }, {}},
      {"/forcewavmap 5 1", nullptr,
       {White("Utilice /forcewavmap WAV MAP X Y, siendo los \xFA" "ltimos 3 opcionales.")}},
      {"/forcewavmap", nullptr, {White("Utilice /forcewavmap WAV MAP X Y, siendo los \xFA" "ltimos 3 opcionales.")}},
      {"/show sos", [](auto& q) { msg::SosList(q); }, {}},
      {"/show Int", [](auto& q) { msg::ServerWindowShow(q); }, {}},
      {"/show otra", nullptr, {}},
      {"/show", nullptr, {}},
      {"/borrar Sos", [](auto& q) { msg::SosClear(q); }, {}},
      {"/borrar", nullptr, {}},
      {"/ip2nick 10.0.0.1", [](auto& q) { msg::IPUsers(q, std::array<std::uint8_t, 4>{10, 0, 0, 1}); }, {}},
      {"/ip2nick 10.0.0", nullptr, {kRejected}},
      {"/unbanip 1.2.3.4", [](auto& q) { msg::UnbanIP(q, std::array<std::uint8_t, 4>{1, 2, 3, 4}); }, {}},
      {"/unbanip 1.2.3.256", nullptr, {kRejected}},
      {"/banip 10.0.0.1 por spam",
       [](auto& q) { msg::BanIP(q, true, std::array<std::uint8_t, 4>{10, 0, 0, 1}, "", "por spam"); }, {}},
      {"/banip Juan por spam", [](auto& q) { msg::BanIP(q, false, {}, "Juan", "por spam"); }, {}},
      {"/banip Juan", nullptr, {kRejected}},
      {"/aemail Juan-juan@correo.com", [](auto& q) { msg::SetUserMail(q, "Juan", "juan@correo.com"); }, {}},
      {"/aemail Juan-a-b@c.com", [](auto& q) { msg::SetUserMail(q, "Juan", "a-b@c.com"); }, {}},
      {"/aemail Juan", [](auto& q) { msg::SetUserMail(q, "Juan", ""); }, {}},
      {"/aemail -juan@correo.com", nullptr, {kRejected}},
      {"/aemail", nullptr, {kRejected}},
      {"/modmapinfo pk 1", [](auto& q) { msg::MapInfoPK(q, true); }, {}},
      {"/modmapinfo PK 2", [](auto& q) { msg::MapInfoPK(q, false); }, {}},
      {"/modmapinfo backup 1", [](auto& q) { msg::MapInfoBackup(q, true); }, {}},
      {"/modmapinfo robonpc 0", [](auto& q) { msg::MapInfoNpcTheft(q, false); }, {}},
      {"/modmapinfo ocultarsinefecto 1", [](auto& q) { msg::MapInfoNoHiding(q, true); }, {}},
      {"/modmapinfo invocarsinefecto 1", [](auto& q) { msg::MapInfoNoSummon(q, true); }, {}},
      {"/modmapinfo magiasinefecto 2", [](auto& q) { msg::MapInfoNoMagic(q, true); }, {}},
      {"/modmapinfo invisinefecto 0", [](auto& q) { msg::MapInfoNoInvisible(q, false); }, {}},
      {"/modmapinfo resusinefecto -1", [](auto& q) { msg::MapInfoNoResurrect(q, true); }, {}},
      {"/modmapinfo resusinefecto si", nullptr, {kRejected}},
      {"/modmapinfo restringir NEWBIE", [](auto& q) { msg::MapInfoRestrict(q, "NEWBIE"); }, {}},
      {"/modmapinfo terreno BOSQUE", [](auto& q) { msg::MapInfoTerrain(q, "BOSQUE"); }, {}},
      {"/modmapinfo zona CIUDAD", [](auto& q) { msg::MapInfoZone(q, "CIUDAD"); }, {}},
      {"/modmapinfo otra 1", nullptr, {}},
      {"/modmapinfo pk", nullptr, {kRejected}},
      {"/setinivar INIT Motd Hola+a+todos", [](auto& q) { msg::SetIniValue(q, "INIT", "Motd", "Hola a todos"); }, {}},
      {"/setinivar INIT Motd", nullptr,
       {White("Pr\xE1" "metros incorrectos. Utilice /SETINIVAR LLAVE CLAVE VALOR")}},
      {"/salir", [](auto& q) { msg::QuitGame(q); }, {}},
      {"/salir", nullptr, {{"No puedes salir estando paralizado.", kStyle2}}, Paralysed},
      {"/comerciar", [](auto& q) { msg::NpcTradeOpen(q); }, {}},
      {"/comerciar", nullptr, {Info("Ya est\xE1" "s comerciando")}, Trading},
      {"/comerciar", nullptr, {kDead}, Dead},
      {"/fundarclan", [](auto& q) { msg::ClanFoundRequest(q); }, {}},
      {"/fundarclan", nullptr,
       {White("Para fundar un clan ten\xE9" "s que ser nivel 45, tener 90 skills en liderazgo y haber "
              "recolectado los 3 amuletos de l\xED" "der.")},
       Level44},
      {"/cerrarinvasion", [](auto& q) { msg::InvasionClose(q); }, {}},
      {"/cerrarinvasion", nullptr, {}, Player},
  });
}

// Three commands only open windows and queue nothing; /panelapuestas and /eventos open theirs only
// for a game master.
TEST(ParserCommands, CommandsThatOpenWindows) {
  ParserWorld gm;
  EXPECT_EQ(gm.Parse("/contrase\xF1" "a"), Bytes{});
  EXPECT_EQ(gm.Parse("/panelapuestas"), Bytes{});
  EXPECT_EQ(gm.Parse("/eventos"), Bytes{});
  // Since the three lines before queued nothing, the whole queue is the single byte of the quit
  // message.
  EXPECT_EQ(gm.Parse("/salir"), Bytes{79});
  EXPECT_EQ(gm.windows.open, (std::set<WindowId>{WindowId::frmNewPassword, WindowId::FrmApuestasGM,
                                                   WindowId::frmPanelTorneo}));
  // Across the four lines the work macro was stopped exactly once.
  EXPECT_EQ(gm.windows.macro_stops, 1);

  ParserWorld player;
  player.chars.At(1).Rank = 0;
  player.Parse("/panelapuestas");
  player.Parse("/eventos");
  // With rank 0 neither panel opens and the window set stays empty.
  EXPECT_TRUE(player.windows.open.empty());
}

}  // namespace
}  // namespace qv
