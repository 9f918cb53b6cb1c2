/*
 * Turns one typed chat line into either a console reply or an outgoing game message. ParseChatLine
 * cuts the line into a Command: the upper-cased first word, the untouched rest, and the rest split
 * at every space. A word starting with "/" goes to RunCommand, which tries the tables first
 * (plain, special plain, text, amount) and then the hand-written groups (numeric, "@", other); the
 * first match wins. Any other line goes to RunSpeech as a whisper, shout or plain say. Handlers
 * either write through the msg:: writers into ctx.outgoing or print to the console; bad arguments
 * end in a console line, not a thrown error.
 */
#include "net/chat_parser.h"

#include <algorithm>
#include <vector>

#include "base/clock.h"
#include "world/char_list.h"
#include "net/client_messages.h"
#include "net/console_styles.h"
#include "base/text_encoding.h"

namespace qv {

namespace {

// Console texts. Windows-1252 bytes, spelled exactly as players know them.
constexpr std::string_view kUnknownCommand = "Comando desconocido.";
// Printed in the Info style by Command::DeadStop whenever a dead-checked command, whisper or shout
// is refused.
constexpr std::string_view kYouAreDead = "\xA1\xA1" "Est\xE1" "s muerto!!";
// Shared by several text commands and by /CMSG and /PMSG when nothing follows the word.
constexpr std::string_view kWriteMessage = "Escriba un mensaje.";

// The game master's own character as a teleport target.
constexpr std::string_view kSelf = "YO";
// /RETIRARTODO re-parses "/RETIRAR 50000000", so the withdrawal passes the same dead check and
// Long range check as a typed /RETIRAR.
constexpr std::int32_t kWithdrawAllAmount = 50000000;
// /FUNDARCLAN is refused in the client below this level; the other conditions in its printed text
// are not checked here.
constexpr std::int16_t kClanFoundLevel = 45;
// Sent as the single argument of /FUNDARCLANGM.
constexpr std::uint8_t kGameMasterClanAlignment = 3;

// Strips spaces only, not tabs. Empty or all-space input gives an empty view. Example: " ab "
// gives first 1 and last 2, so substr(1, 2) is "ab".
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Keeps empty parts: "a  b" gives "a", "", "b", a trailing separator gives a trailing empty part,
// and "" gives one empty part. The parts are views into text, so text must outlive them.
std::vector<std::string_view> SplitAll(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// At most `limit` parts; the last keeps any further separators.
std::vector<std::string_view> SplitLimited(std::string_view text, char separator, std::size_t limit) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Stops once limit - 1 parts are gathered, so the final push keeps the remainder with its
  // separators. With limit 3, "a@b@c@d" gives "a", "b", "c@d". A limit of 0 or 1 returns the whole
  // text as one part.
  while (parts.size() + 1 < limit) {
    const auto at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Returns an owned copy. Used to turn '+' into spaces in whisper targets and ini values.
std::string ReplaceAll(std::string_view text, char from, char to) {
  std::string result(text);
  std::replace(result.begin(), result.end(), from, to);
  return result;
}

// One parsed line.
struct Command {
  // line, rest and args are views into the text given to ParseChatLine, so a Command is only
  // usable while that call runs.
  GameContext& ctx;
  // Never empty, so word.front() in ParseChatLine and RunSpeech always has a character to read.
  std::string word;   // upper case, trimmed; " " when empty
  std::string_view line;  // as typed
  std::string_view rest;  // after the first space, not trimmed
  // Double spaces make empty entries that count() includes: "/ct 1  2 3" has the args "1", "",
  // "2", "3".
  std::vector<std::string_view> args;  // rest split at every space; empty without a rest
  // A rest made only of spaces has (empty) args but counts as no arguments; handlers that test
  // has_arguments treat it like no rest at all.
  bool has_arguments = false;          // the rest, trimmed, is not empty

  clsByteQueue& out() const { return *ctx.outgoing; }
  UserState& user() const { return *ctx.user; }
  std::size_t count() const { return args.size(); }
  // Past the end this returns an empty view, so arg(0) on a line without a rest is "" rather than
  // an out-of-range access.
  std::string_view arg(std::size_t i) const { return i < args.size() ? args[i] : std::string_view{}; }

  // White passes a default TextStyle; Info and the other helpers take their colour and flags from
  // ConsoleStyleAt.
  void Print(std::string_view text, const TextStyle& style) const {
    ConsolePrint(ctx, text, style.colour.r, style.colour.g, style.colour.b, style.bold, style.italic);
  }
  void White(std::string_view text) const { Print(text, TextStyle{}); }
  void Info(std::string_view text) const { Print(text, ConsoleStyleAt(ConsoleStyleId::Info)); }
  // Malformed arguments print the same text as an unknown word, so the player cannot tell the two
  // apart.
  void Reject() const { Info(kUnknownCommand); }
  // True (after printing) when the player is dead.
  bool DeadStop() const {
    // Only a Dead value of exactly 1 stops the command.
    if (user().Dead != 1) return false;
    Info(kYouAreDead);
    return true;
  }
};

// Splits at the first space only. Example: "/telep  yo 1 2" gives the word "/TELEP", the rest " yo
// 1 2" with its leading space kept, and the args "", "yo", "1", "2". Upper-casing goes through
// Cp1252ToUpper, so the table words are compared as Windows-1252 bytes.
Command SplitLine(GameContext& ctx, std::string_view text) {
  // Aggregate initialisation in field order: ctx, word, line, rest, args, has_arguments.
  Command c{ctx, {}, text, {}, {}, false};
  const auto space = text.find(' ');
  std::string_view word = text;
  if (space != std::string_view::npos) {
    word = text.substr(0, space);
    c.rest = text.substr(space + 1);
  }
  c.word = Cp1252ToUpper(Trim(word));
  if (c.word.empty()) c.word.assign(1, ' ');
  // Without a rest, args stays empty and count() is 0.
  if (!c.rest.empty()) c.args = SplitAll(c.rest, ' ');
  c.has_arguments = !Trim(c.rest).empty();
  return c;
}

// NumberValue has already checked the 0..255 range, so the narrowing cast cannot change the value.
std::optional<std::uint8_t> ByteArg(std::string_view text) {
  const auto value = NumberValue(text, NumberKind::Byte);
  if (!value) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// The value is already bounded to -32768..32767 by NumberValue before it is narrowed.
std::optional<std::int16_t> IntegerArg(std::string_view text) {
  const auto value = NumberValue(text, NumberKind::Integer);
  if (!value) return std::nullopt;
  return static_cast<std::int16_t>(*value);
}

// Prefers the name shown on the player's character in the list; falls back to
// UserState::CharacterName when CharIndex is not found there.
std::string OwnCharacterName(const GameContext& ctx) {
  if (const Char* own = ctx.chars->Find(ctx.user->CharIndex)) return own->Name;
  return ctx.user->CharacterName;
}

// --- Commands without arguments -------------------------------------------------

using PlainWriter = void (*)(clsByteQueue&);

// A row is matched when the word equals the upper-cased typed word exactly; anything typed after
// the word is ignored and the writer receives only the outgoing queue.
struct PlainCommand {
  std::string_view word;
  bool dead_check;
  PlainWriter writer;
};

// Used only as the dead_check column of the command tables below.
constexpr bool D = true;   // dead check first
constexpr bool A = false;  // no dead check

// Scanned linearly before every other group in RunCommand, so a word listed here takes precedence
// over the same word anywhere further down.
const PlainCommand kPlainCommands[] = {
    {"/CAER", A, msg::FallCommand},          {"/SEG", A, msg::SafetySwitch},
    {"/ONLINE", A, msg::OnlineList},         {"/SUBIRFAMA", D, msg::RaiseFame},
    {"/PREMIUM", D, msg::PremiumCommand},    {"/ORO", D, msg::TierGold},
    {"/PLATA", D, msg::TierSilver},          {"/BRONCE", D, msg::TierBronze},
    {"/SALIRCLAN", A, msg::ClanLeave},       {"/BALANCE", D, msg::BankBalance},
    {"/QUIETO", D, msg::PetStay},            {"/ACOMPA\xD1" "AR", D, msg::PetFollow},
    {"/LIBERAR", D, msg::PetRelease},        {"/ENTRENAR", D, msg::TrainerList},
    {"/DESCANSAR", D, msg::RestRequest},     {"/MEDITAR", D, msg::MeditateRequest},
    {"/CONSULTA", A, msg::Consultation},     {"/RESUCITAR", A, msg::ResurrectRequest},
    {"/CURAR", A, msg::HealRequest},         {"/EST", A, msg::StatsRequest},
    {"/AYUDA", A, msg::HelpRequest},         {"/BOVEDA", D, msg::BankOpen},
    {"/ENLISTAR", A, msg::FactionEnlist},    {"/INFORMACION", A, msg::FactionInfo},
    {"/RECOMPENSA", A, msg::FactionReward},  {"/UPTIME", A, msg::UptimeRequest},
    {"/COMPARTIRNPC", D, msg::ShareNpc},     {"/NOCOMPARTIRNPC", D, msg::StopSharingNpc},
    {"/ONLINECLAN", A, msg::ClanOnlineList}, {"/GM", A, msg::GMCall},
    {"/ABANDONAR", D, msg::AbandonCommand},  {"/LEVEL", A, msg::LevelKey},
    {"/RESET", A, msg::ResetKey},            {"/BUSCADOR", A, msg::SearchPanel},
    {"/SHOWNAME", A, msg::ShowNameSwitch},   {"/ONLINEREAL", A, msg::OnlineRoyal},
    {"/ONLINECAOS", A, msg::OnlineChaos},    {"/HORA", A, msg::ServerTime},
    {"/TELEPLOC", A, msg::TeleportToTarget}, {"/ACTIVARGLOBAL", A, msg::GlobalChatSwitch},
    {"/INVISIBLE", A, msg::InvisibleSwitch}, {"/PANELGM", A, msg::GMPanelOpen},
    {"/TRABAJANDO", A, msg::WorkingList},    {"/OCULTANDO", A, msg::HidingList},
    {"/RMATA", A, msg::KillTargetNpc},       {"/ONLINEGM", A, msg::OnlineGMs},
    {"/SEGUIR", A, msg::NpcFollowMe},        {"/CC", A, msg::CreatureListRequest},
    {"/RESETINV", A, msg::ResetNpcInventory}, {"/LIMPIAR", A, msg::CleanWorld},
    {"/DT", A, msg::TeleportDestroy},        {"/LLUVIA", A, msg::RainSwitch},
    {"/MASSDEST", A, msg::DestroyAreaItems}, {"/PISO", A, msg::FloorItems},
    {"/DUMPSECURITY", A, msg::DumpSecurity}, {"/BANIPLIST", A, msg::BanIPList},
    {"/BANIPRELOAD", A, msg::BanIPReload},   {"/DEST", A, msg::DestroyTileItems},
    {"/BLOQ", A, msg::TileBlockSwitch},      {"/MATA", A, msg::KillNpcNoRespawn},
    {"/MASSKILL", A, msg::KillAreaNpcs},     {"/NAVE", A, msg::SailingSwitchGM},
    {"/HABILITAR", A, msg::ServerOpenSwitch}, {"/APAGAR", A, msg::ServerShutdown},
    {"/CENTINELAACTIVADO", A, msg::SentinelSwitch}, {"/DOBACKUP", A, msg::ServerBackup},
    {"/GUARDAMAPA", A, msg::SaveMapCommand}, {"/GRABAR", A, msg::SaveCharacters},
    {"/NOCHE", A, msg::NightSwitch},         {"/ECHARTODOSPJS", A, msg::KickAll},
    {"/RELOADNPCS", A, msg::ReloadNpcs},     {"/RELOADSINI", A, msg::ReloadServerIni},
    {"/RELOADHECHIZOS", A, msg::ReloadSpells}, {"/RELOADOBJ", A, msg::ReloadObjects},
    {"/REINICIAR", A, msg::ServerRestart},   {"/AUTOUPDATE", A, msg::AutoUpdateReset},
    {"/IMPERSONAR", A, msg::ImpersonateSwitch}, {"/MIMETIZAR", A, msg::MimicSwitch},
    {"/IGNORADO", A, msg::IgnoredSwitch},    {"/SALIRRETO", A, msg::DuelLeave},
    {"/SUBIRCANJE", A, msg::ExchangeRaise},  {"/APUESTAS", A, msg::BetList},
    {"/INFOEVENTO", A, msg::EventInfo},      {"/DISOLVERCLAN", A, msg::ClanDissolve},
    {"/SALIREVENTO", A, msg::EventLeave},    {"/QUITARPJ", A, msg::MarketWithdraw},
    {"/PODER", A, msg::PowerCommand},        {"/QUEST", A, msg::QuestRequest},
    {"/INFOQUEST", A, msg::QuestList},       {"/HOGAR", A, msg::GoHome},
};

// The plain commands that need more than the queue.
bool RunPlainSpecial(const Command& c) {
  // Checked right after the plain table; returning false lets RunCommand go on to the text table.
  if (c.word == "/PING") {
    // Sends nothing if a ping is already outstanding; see RequestPing.
    RequestPing(c.ctx);
  } else if (c.word == "/FUNDARCLANGM") {
    msg::ClanFoundAlignment(c.out(), kGameMasterClanAlignment);
  } else if (c.word == "/ROSTRO") {
    msg::ChangeHead(c.out(), -1);
  } else if (c.word == "/PENAS") {
    // Asks for the player's own penalties, naming the player through OwnCharacterName.
    msg::PenaltyList(c.out(), OwnCharacterName(c.ctx));
  } else if (c.word == "/DEPOSITARTODO") {
    // Sends the gold the client currently holds for the user, without the parsing and range checks
    // that /DEPOSITAR applies.
    msg::BankDepositGold(c.out(), c.user().Gold);
  } else {
    return false;
  }
  return true;
}

// --- Commands whose argument is the rest of the line ----------------------------

using TextWriter = void (*)(clsByteQueue&, std::string_view);

// What RunTextCommand does when nothing but spaces follows the word: Rejected prints the
// unknown-command text, Nothing stays silent, White and Info print missing_text in that style, and
// SendEmpty sends the message with an empty text.
enum class Missing { Rejected, Nothing, White, Info, SendEmpty };

struct TextCommand {
  std::string_view word;
  bool dead_check;
  TextWriter writer;
  Missing missing;
  // Read only for Missing::White and Missing::Info.
  std::string_view missing_text = {};
};

// Each writer receives c.rest exactly as typed after the first space, so "/gmsg  hi" sends " hi"
// with its leading space.
const TextCommand kTextCommands[] = {
    {"/VERP", A, msg::ViewUserProcesses, Missing::Rejected},
    {"/CAPTIONS", A, msg::AskCaptions, Missing::Nothing},
    {"/VERPENAS", A, msg::PenaltiesOf, Missing::White, "Faltan par\xE1" "metros. Utilice /penas NICKNAME."},
    {"/BMSG", A, msg::CouncilChat, Missing::White, kWriteMessage},
    {"/ROL", A, msg::RoleQuestion, Missing::White, "Escriba una pregunta."},
    {"/VOTO", A, msg::ClanVote, Missing::White, "Faltan par\xE1" "metros. Utilice /voto NICKNAME."},
    {"/DENUNCIAR", A, msg::Denounce, Missing::White, "Formule su denuncia."},
    {"/SOLICITUD", A, msg::SendSolicitude, Missing::White, "Formule su solicitud."},
    {"/GMSG", A, msg::GMChat, Missing::White, kWriteMessage},
    {"/IRCERCA", A, msg::GoNear, Missing::White, "Faltan par\xE1" "metros. Utilice /ircerca NICKNAME."},
    {"/SEBUSCA", A, msg::WantedCommand, Missing::White, "Faltan par\xE1" "metros. Utilice /SeBusca NICKNAME."},
    {"/REM", A, msg::GMComment, Missing::White, "Escriba un comentario."},
    {"/DONDE", A, msg::WhereIs, Missing::White, "Faltan par\xE1" "metros. Utilice /donde NICKNAME."},
    {"/GLOBAL", A, msg::GlobalChat, Missing::White, kWriteMessage},
    {"/SILENCIAR", A, msg::SilenceUser, Missing::White, "Faltan par\xE1" "metros. Utilice /silenciar NICKNAME."},
    {"/IRA", A, msg::GoToUser, Missing::Rejected},
    {"/INFO", A, msg::UserInfo, Missing::Rejected},
    {"/STAT", A, msg::UserStats, Missing::Rejected},
    {"/BAL", A, msg::UserGold, Missing::Rejected},
    {"/INV", A, msg::UserInventory, Missing::Rejected},
    {"/BOV", A, msg::UserBank, Missing::Rejected},
    {"/SKILLS", A, msg::UserSkills, Missing::Rejected},
    {"/REVIVIR", A, msg::ReviveUser, Missing::Rejected},
    {"/PERDON", A, msg::PardonUser, Missing::Rejected},
    {"/ECHAR", A, msg::KickUser, Missing::Rejected},
    {"/EJECUTAR", A, msg::ExecuteUser, Missing::Rejected},
    {"/UNBAN", A, msg::UnbanUser, Missing::Rejected},
    {"/SUM", A, msg::SummonUser, Missing::Rejected},
    {"/GMROL", A, msg::RoleMasterChat, Missing::Rejected},
    {"/RMSG", A, msg::ServerChat, Missing::Rejected},
    {"/SEGUIMIENTO", A, msg::FollowUser, Missing::Nothing},
    {"/MAPMSG", A, msg::MapChat, Missing::White, kWriteMessage},
    {"/ACEPTAR", A, msg::DuelAccept, Missing::Info, "Tipea /ACEPTAR seguido del nombre del personaje."},
    {"/NICK2IP", A, msg::UserIP, Missing::Rejected},
    {"/LASTIP", A, msg::LastIP, Missing::Rejected},
    {"/ONCLAN", A, msg::ClanOnlineMembers, Missing::White, "Utilice /onclan nombre del clan."},
    {"/REALMSG", A, msg::RoyalChat, Missing::White, kWriteMessage},
    {"/CAOSMSG", A, msg::ChaosChat, Missing::White, kWriteMessage},
    {"/CIUMSG", A, msg::CitizenChat, Missing::White, kWriteMessage},
    {"/CRIMSG", A, msg::CriminalChat, Missing::White, kWriteMessage},
    {"/TALKAS", A, msg::TalkAsNpc, Missing::White, kWriteMessage},
    {"/SMSG", A, msg::SystemChat, Missing::White, kWriteMessage},
    {"/ACEPTCONSE", A, msg::RoyalCouncilAccept, Missing::Rejected},
    {"/ACEPTCONSECAOS", A, msg::ChaosCouncilAccept, Missing::Rejected},
    {"/ESTUPIDO", A, msg::StupidOn, Missing::Rejected},
    {"/NOESTUPIDO", A, msg::StupidOff, Missing::Rejected},
    {"/KICKCONSE", A, msg::CouncilKick, Missing::Rejected},
    {"/VERHD", A, msg::DiskSerialOf, Missing::Rejected},
    {"/BANHD", A, msg::DiskSerialBan, Missing::Rejected},
    {"/UNBANHD", A, msg::DiskSerialUnban, Missing::Rejected},
    {"/MIEMBROSCLAN", A, msg::ClanMembers, Missing::Rejected},
    {"/BANCLAN", A, msg::ClanBan, Missing::Rejected},
    {"/NOCAOS", A, msg::ChaosExpel, Missing::Rejected},
    {"/NOREAL", A, msg::RoyalExpel, Missing::Rejected},
    {"/CONDEN", A, msg::ConvictUser, Missing::Rejected},
    {"/PERDONARCAOS", A, msg::PardonChaos, Missing::Rejected},
    {"/PERDONARREAL", A, msg::PardonRoyal, Missing::Rejected},
    {"/RAJARCLAN", A, msg::ClanExpelUser, Missing::Rejected},
    {"/LASTEMAIL", A, msg::UserMail, Missing::Rejected},
    {"/SHOWCMSG", A, msg::ClanChatView, Missing::Rejected},
    {"/NOMBRE", A, msg::RenameCharacter, Missing::Info, "Utiliza /NOMBRE nuevonick"},
    {"/CVC", A, msg::ClanDuelChallenge, Missing::Info, "Escribe /CVC seguido del nombre del clan que deseas retar."},
    {"/REANUDARCLAN", A, msg::ClanResume, Missing::Info,
     "Escribe /REANUDARCLAN seguido del nombre del clan que deseas reanudar."},
    {"/INGRESAR", A, msg::EventJoin, Missing::Info,
     "Escribe /INGRESAR y separado el nombre del evento que aparece en consola. /INFOEVENTO si tenes dudas."},
    {"/DESC", D, msg::SetDescription, Missing::SendEmpty},
    {"/SETDESC", A, msg::SetTileDescription, Missing::SendEmpty},
};

void RunTextCommand(const Command& c, const TextCommand& command) {
  // The dead check comes before the argument check, so a dead player typing /DESC alone gets the
  // dead message rather than an empty description.
  if (command.dead_check && c.DeadStop()) return;
  if (c.has_arguments) {
    // has_arguments guarantees the rest has something besides spaces; the rest is still sent
    // untrimmed.
    command.writer(c.out(), c.rest);
    return;
  }
  switch (command.missing) {
    case Missing::Rejected: c.Reject(); break;
    case Missing::Nothing: break;
    case Missing::White: c.White(command.missing_text); break;
    case Missing::Info: c.Info(command.missing_text); break;
    case Missing::SendEmpty: command.writer(c.out(), {}); break;
  }
}

// --- Amounts and codes typed as the whole rest of the line ----------------------

using LongWriter = void (*)(clsByteQueue&, std::int32_t);

struct AmountCommand {
  std::string_view word;
  bool dead_check;
  NumberKind kind;
  LongWriter writer;
  bool refuse_negative;  // the windows that send these refuse negative amounts
  // Printed when the rest is not a number, is outside the range of kind, or is negative where
  // refuse_negative is set.
  std::string_view wrong_text;
  std::string_view missing_text;  // empty: print nothing
};

// These adapters fit writers with other parameter types to LongWriter. The int16 casts in
// BetGoldLong and SentinelLong cannot change the value, because their table rows use
// NumberKind::Integer, which already bounds it to -32768..32767.
void PayBailLong(clsByteQueue& out, std::int32_t v) { msg::PayBail(out, v); }
void BetGoldLong(clsByteQueue& out, std::int32_t v) { msg::BetGold(out, static_cast<std::int16_t>(v)); }
void WithdrawLong(clsByteQueue& out, std::int32_t v) { msg::BankWithdrawGold(out, v); }
void DepositLong(clsByteQueue& out, std::int32_t v) { msg::BankDepositGold(out, v); }
void SentinelLong(clsByteQueue& out, std::int32_t v) { msg::SentinelAnswer(out, static_cast<std::int16_t>(v)); }

// /RETIRAR has an empty missing_text, so it stays silent without an amount; /CENTINELA is the only
// row that accepts negative numbers.
const AmountCommand kAmountCommands[] = {
    {"/FIANZA", D, NumberKind::Long, PayBailLong, true, "Cantidad incorecta. Utilice /Fianza CANTIDAD.",
     "Faltan paramtetros. Utilice /Fianza CANTIDAD."},
    {"/APOSTAR", D, NumberKind::Integer, BetGoldLong, true, "Cantidad incorrecta. Utilice /apostar CANTIDAD.",
     "Faltan par\xE1" "metros. Utilice /apostar CANTIDAD."},
    {"/RETIRAR", D, NumberKind::Long, WithdrawLong, true, "Cantidad incorrecta. Utilice /retirar CANTIDAD.", ""},
    {"/DEPOSITAR", D, NumberKind::Long, DepositLong, true, "Cantidad incorecta. Utilice /depositar CANTIDAD.",
     "Faltan paramtetros. Utilice /depositar CANTIDAD."},
    {"/CENTINELA", A, NumberKind::Integer, SentinelLong, false,
     "El c\xF3" "digo de verificaci\xF3" "n debe ser numerico. Utilice /centinela X, siendo X el c\xF3"
     "digo de verificaci\xF3" "n.",
     "Faltan par\xE1" "metros. Utilice /centinela X, siendo X el c\xF3" "digo de verificaci\xF3" "n."},
};

// The order is dead check, missing check, then parsing the whole untrimmed rest. NumberValue
// rejects spaces, so "/retirar  5" (rest " 5") or "/depositar 5 " prints wrong_text.
void RunAmountCommand(const Command& c, const AmountCommand& command) {
  if (command.dead_check && c.DeadStop()) return;
  if (!c.has_arguments) {
    if (!command.missing_text.empty()) c.White(command.missing_text);
    return;
  }
  const auto value = NumberValue(c.rest, command.kind);
  // Example: "/apostar 40000" is outside the Integer range, and "/depositar -5" is negative, so
  // both print wrong_text.
  if (!value || (command.refuse_negative && *value < 0)) {
    c.White(command.wrong_text);
    return;
  }
  command.writer(c.out(), *value);
}

// --- "@" commands -----------------------------------------------------------------

// name@text commands with two String fields.
using PairWriter = void (*)(clsByteQueue&, std::string_view, std::string_view);

// A row of name@text commands: the word and the writer that receives the two parts.
struct PairCommand {
  std::string_view word;
  PairWriter writer;
};

// GodPowerGrant and GodPowerRevoke pass 1 and 0 respectively as GodPower's first argument, so that
// GodPower fits the PairWriter shape.
void GodPowerGrant(clsByteQueue& out, std::string_view name, std::string_view text) {
  msg::GodPower(out, 1, name, text);
}
void GodPowerRevoke(clsByteQueue& out, std::string_view name, std::string_view text) {
  msg::GodPower(out, 0, name, text);
}

// These need exactly two "@" parts: "a@b@c" is rejected, while empty parts such as "@x" are passed
// through.
const PairCommand kPairCommands[] = {
    {"/ADVERTENCIA", msg::WarnUser},      {"/BAN", msg::BanUser},
    {"/APASS", msg::SetUserPassword},     {"/ANAME", msg::SetUserName},
    {"/INTERCAMBIAR", msg::SwapCharacters}, {"/DARDIOS", GodPowerGrant},
    {"/BANDIAS", GodPowerRevoke},
};

// The rest split at "@", or nothing when the line has no arguments.
std::vector<std::string_view> AtParts(const Command& c, std::size_t limit = std::string_view::npos) {
  // Without arguments this returns an empty vector, so every size check in RunAtCommand fails and
  // the command is rejected. A limit of npos splits at every "@".
  if (!c.has_arguments) return {};
  return limit == std::string_view::npos ? SplitAll(c.rest, '@') : SplitLimited(c.rest, '@', limit);
}

// The pair table is tried first, then the special forms; false is returned only when the word
// matches none of them.
bool RunAtCommand(const Command& c) {
  for (const auto& command : kPairCommands) {
    if (c.word != command.word) continue;
    const auto parts = AtParts(c);
    if (parts.size() == 2) {
      command.writer(c.out(), parts[0], parts[1]);
    } else {
      c.Reject();
    }
    return true;
  }
  if (c.word == "/CARCEL") {
    const auto parts = AtParts(c);
    // Expects name@reason@minutes with minutes in 0..255; "/carcel bob@spam@300" fails ByteArg and
    // is rejected.
    const auto minutes = parts.size() == 3 ? ByteArg(parts[2]) : std::nullopt;
    if (minutes) {
      msg::JailUser(c.out(), parts[0], parts[1], *minutes);
    } else {
      c.Reject();
    }
  } else if (c.word == "/BORRARPENA") {
    // The limit of 3 lets the third part keep its own "@": "x@2@a@b" gives the name "x", the
    // number 2 and the text "a@b".
    const auto parts = AtParts(c, 3);
    const auto number = parts.size() == 3 ? ByteArg(parts[1]) : std::nullopt;
    if (number) {
      msg::RemovePenalty(c.out(), parts[0], *number, parts[2]);
    } else {
      c.Reject();
    }
  } else if (c.word == "/PUNTOS") {
    const auto parts = AtParts(c);
    // Expects name@points, with points in the Integer range; the writer takes the points before
    // the name.
    const auto points = parts.size() == 2 ? IntegerArg(parts[1]) : std::nullopt;
    if (points) {
      msg::GivePoints(c.out(), *points, parts[0]);
    } else {
      c.Reject();
    }
  } else if (c.word == "/SLOT" || c.word == "/LARRY") {
    // /SLOT and /LARRY share the parsing. A wrong number of parts is rejected, while a bad number
    // prints a usage line specific to the word.
    const auto parts = AtParts(c);
    if (parts.size() != 2) {
      c.Reject();
    } else if (const auto value = ByteArg(parts[1])) {
      if (c.word == "/SLOT") {
        msg::SlotOf(c.out(), parts[0], *value);
      } else {
        msg::LarryCommand(c.out(), parts[0], *value);
      }
    } else {
      c.White(c.word == "/SLOT" ? "Formato incorrecto. Utilice /slot NICK@SLOT."
                                : "Formato incorrecto. Utilice /LARRY NICK@TIPO.");
    }
  } else {
    return false;
  }
  return true;
}

// --- Numeric game-master commands -------------------------------------------------

bool RunNumericCommand(const Command& c) {
  // Each branch returns true whether it sends, prints or rejects; only an unmatched word reaches
  // the false at the end.
  if (c.word == "/ENCUESTA") {
    // Without arguments the poll information is requested; with a number in 0..255 that option is
    // voted for.
    if (!c.has_arguments) {
      msg::PollInfo(c.out());
    } else if (const auto option = ByteArg(c.rest)) {
      msg::PollVote(c.out(), *option);
    } else {
      c.White(
          "Para votar una opcion, escribe /encuesta NUMERODEOPCION, por ejemplo para votar la opcion 1, escribe "
          "/encuesta 1.");
    }
  } else if (c.word == "/CR") {
    // The usage text also answers a value that is not a number of seconds.
    const auto seconds = c.has_arguments ? ByteArg(c.rest) : std::nullopt;
    // The rest must be exactly a number in 0..255, with no spaces around it.
    if (seconds) {
      msg::CountdownStart(c.out(), *seconds);
    } else {
      c.White("Faltan par\xE1" "metros. Utilice /CUENTAREGRESIVA TIEMPO (En segundos).");
    }
  } else if (c.word == "/NENE") {
    if (!c.has_arguments) {
      // Without arguments the player's own map is used.
      msg::MapCreatures(c.out(), c.user().MapNumber);
    } else if (const auto map = IntegerArg(c.rest)) {
      msg::MapCreatures(c.out(), *map);
    } else {
      c.White("Mapa incorrecto. Utilice /nene MAPA.");
    }
  } else if (c.word == "/ONLINEMAP") {
    if (!c.has_arguments) {
      msg::OnlineInMap(c.out(), c.user().MapNumber);
    } else if (const auto map = IntegerArg(c.arg(0))) {
      msg::OnlineInMap(c.out(), *map);
    } else {
      c.White("Mapa incorrecto.");
    }
  } else if (c.word == "/TRIGGER") {
    if (!c.has_arguments) {
      msg::AskTrigger(c.out());
    } else if (const auto trigger = NumberValue(c.rest, NumberKind::Trigger)) {
      msg::SetTrigger(c.out(), static_cast<std::uint8_t>(*trigger));
    } else {
      c.White("Numero incorrecto. Utilice /trigger NUMERO.");
    }
  } else if (c.word == "/FORCEMIDI" || c.word == "/FORCEWAV") {
    // Arguments after the first are ignored.
    const auto number = c.has_arguments ? ByteArg(c.arg(0)) : std::nullopt;
    if (!number) {
      c.Reject();
    } else if (c.word == "/FORCEMIDI") {
      msg::MidiToAll(c.out(), *number);
    } else {
      msg::WaveToAll(c.out(), *number);
    }
  } else if (c.word == "/ACC" || c.word == "/RACC") {
    const auto creature = c.has_arguments ? IntegerArg(c.arg(0)) : std::nullopt;
    if (!creature) {
      c.Reject();
    } else if (c.word == "/ACC") {
      msg::CreateNpc(c.out(), *creature);
    } else {
      msg::CreateNpcRespawn(c.out(), *creature);
    }
  } else if (c.word == "/AI" || c.word == "/AC") {
    // Needs at least two args. The object is parsed only when the index parsed, so a set object
    // implies a set index, which is what allows *index below.
    const auto index = c.has_arguments && c.count() >= 2 ? ByteArg(c.arg(0)) : std::nullopt;
    const auto object = index ? IntegerArg(c.arg(1)) : std::nullopt;
    if (!object) {
      c.Reject();
    } else if (c.word == "/AI") {
      msg::RoyalArmour(c.out(), *index, *object);
    } else {
      msg::ChaosArmour(c.out(), *index, *object);
    }
  } else if (c.word == "/CI") {
    // The same chain as /AI: a set amount implies a set object.
    const auto object = c.has_arguments && c.count() >= 2 ? IntegerArg(c.arg(0)) : std::nullopt;
    const auto amount = object ? IntegerArg(c.arg(1)) : std::nullopt;
    if (amount) {
      msg::CreateObject(c.out(), *object, *amount);
    } else {
      c.Reject();
    }
  } else if (c.word == "/CHATCOLOR") {
    if (!c.has_arguments) {
      // Without arguments the fixed colour 0, 255, 0 is sent.
      msg::ChatColour(c.out(), 0, 255, 0);
      return true;
    }
    // Needs at least three args; extra ones are ignored, and each later value is parsed only if
    // the earlier one succeeded.
    const auto red = c.count() >= 3 ? ByteArg(c.arg(0)) : std::nullopt;
    const auto green = red ? ByteArg(c.arg(1)) : std::nullopt;
    const auto blue = green ? ByteArg(c.arg(2)) : std::nullopt;
    if (blue) {
      msg::ChatColour(c.out(), *red, *green, *blue);
    } else {
      c.Reject();
    }
  } else {
    return false;
  }
  return true;
}

// --- Teleports, sounds and map settings -------------------------------------------

void RunTelep(const Command& c) {
  constexpr std::string_view kWrong = "Valor incorrecto. Utilice /telep NICKNAME MAPA X Y.";
  // The game-master flag travels with every teleport message this function sends.
  const bool staff = UserIsGameMaster(c.ctx);
  const std::int16_t here = c.user().MapNumber;
  // Four or more args are read as name, map, x, y; extra args are ignored.
  if (c.count() >= 4) {
    const auto map = IntegerArg(c.arg(1));
    const auto x = ByteArg(c.arg(2));
    const auto y = ByteArg(c.arg(3));
    if (map && x && y) {
      msg::TeleportUser(c.out(), staff, c.arg(0), *map, *x, *y);
    } else {
      c.White(kWrong);
    }
  } else if (c.count() == 3) {
    const auto map = IntegerArg(c.arg(0));
    const auto x = ByteArg(c.arg(1));
    const auto y = ByteArg(c.arg(2));
    if (map && x && y) {
      msg::TeleportUser(c.out(), staff, kSelf, *map, *x, *y);
    } else if (x && y) {
      msg::TeleportUser(c.out(), staff, c.arg(0), here, *x, *y);
    } else {
      c.White(kWrong);
    }
  } else if (c.count() == 2) {
    const auto x = ByteArg(c.arg(0));
    const auto y = ByteArg(c.arg(1));
    if (x && y) {
      msg::TeleportUser(c.out(), staff, kSelf, here, *x, *y);
    } else {
      c.White(kWrong);
    }
  } else {
    c.White("Faltan par\xE1" "metros. Utilice /telep NICKNAME MAPA X Y.");
  }
}

// Map, x and y parse in a chain, so a set y implies all three are set. A bad map, x or y is
// rejected, while a bad optional fourth radius gets the usage text.
void RunTeleportCreate(const Command& c) {
  const auto map = c.count() >= 3 ? IntegerArg(c.arg(0)) : std::nullopt;
  const auto x = map ? ByteArg(c.arg(1)) : std::nullopt;
  const auto y = x ? ByteArg(c.arg(2)) : std::nullopt;
  if (!y) {
    c.Reject();
  } else if (c.count() == 3) {
    // Exactly three args send a radius of 0.
    msg::TeleportCreate(c.out(), *map, *x, *y, 0);
  } else if (const auto radius = ByteArg(c.arg(3))) {
    msg::TeleportCreate(c.out(), *map, *x, *y, *radius);
  } else {
    c.White("Valor incorrecto. Utilice /ct MAPA X Y RADIO(Opcional).");
  }
}

// One arg sends map 0 with the midi. Two or more args read midi and map, and ignore the rest.
void RunMidiToMap(const Command& c) {
  if (!c.has_arguments) {
    c.White("Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.");
  } else if (c.count() == 1) {
    if (const auto midi = ByteArg(c.arg(0))) {
      msg::MidiToMap(c.out(), *midi, 0);
    } else {
      c.White("Midi incorrecto. Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.");
    }
  } else {
    const auto midi = ByteArg(c.arg(0));
    const auto map = IntegerArg(c.arg(1));
    if (midi && map) {
      msg::MidiToMap(c.out(), *midi, *map);
    } else {
      c.White("Valor incorrecto. Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.");
    }
  }
}

// Only exactly one or exactly four args can succeed; two, three or five or more args fall through
// to the usage text.
void RunWaveToMap(const Command& c) {
  if (c.has_arguments && c.count() == 1) {
    if (const auto wave = ByteArg(c.arg(0))) {
      msg::WaveToMap(c.out(), *wave, 0, 0, 0);
      return;
    }
  } else if (c.count() == 4) {
    const auto wave = ByteArg(c.arg(0));
    const auto map = IntegerArg(c.arg(1));
    const auto x = ByteArg(c.arg(2));
    const auto y = ByteArg(c.arg(3));
    if (wave && map && x && y) {
      msg::WaveToMap(c.out(), *wave, *map, *x, *y);
      return;
    }
  }
  c.White("Utilice /forcewavmap WAV MAP X Y, siendo los \xFA" "ltimos 3 opcionales.");
}

// The whole rest must be a dotted IPv4 address, so a trailing space turns the last part into "4 "
// and the command is rejected.
void RunAddressCommand(const Command& c) {
  const auto address = c.has_arguments ? ParseIPv4(c.rest) : std::nullopt;
  if (!address) {
    c.Reject();
  } else if (c.word == "/IP2NICK") {
    msg::IPUsers(c.out(), *address);
  } else {
    msg::UnbanIP(c.out(), *address);
  }
}

void RunBanIP(const Command& c) {
  if (!c.has_arguments || c.count() < 2) {
    c.Reject();
    return;
  }
  const std::string_view target = c.arg(0);
  // target is the text before the first space of rest, and count() >= 2 means that space exists,
  // so target.size() + 1 stays within rest.
  const std::string_view reason = c.rest.substr(target.size() + 1);
  // A target that parses as IPv4 is sent as an address; anything else is sent as a name.
  if (const auto address = ParseIPv4(target)) {
    msg::BanIP(c.out(), true, *address, {}, reason);
  } else {
    msg::BanIP(c.out(), false, {}, target, reason);
  }
}

// "name-address": split at the first "-"; without one the whole rest is the
// name and the address is empty.
void RunSetUserMail(const Command& c) {
  // SplitLimited always returns at least one part, so parts[0] exists even before has_arguments is
  // checked. Example: "bob-x-y" gives "bob" and "x-y".
  const auto parts = SplitLimited(c.rest, '-', 2);
  if (!c.has_arguments || parts[0].empty()) {
    c.Reject();
    return;
  }
  msg::SetUserMail(c.out(), parts[0], parts.size() > 1 ? parts[1] : std::string_view{});
}

using BoolWriter = void (*)(clsByteQueue&, bool);

// Exactly one of the two writer pointers is set, matching the value kind of its row.
struct MapSetting {
  std::string_view key;
  // OnlyOne is on only for the exact text "1"; Boolean is on for any nonzero Long number; Text
  // passes the argument on as typed.
  enum { OnlyOne, Boolean, Text } value;
  BoolWriter bool_writer;
  TextWriter text_writer;
};

// Keys are compared against the upper-cased first argument.
const MapSetting kMapSettings[] = {
    {"PK", MapSetting::OnlyOne, msg::MapInfoPK, nullptr},
    {"BACKUP", MapSetting::OnlyOne, msg::MapInfoBackup, nullptr},
    {"ROBONPC", MapSetting::OnlyOne, msg::MapInfoNpcTheft, nullptr},
    {"OCULTARSINEFECTO", MapSetting::OnlyOne, msg::MapInfoNoHiding, nullptr},
    {"INVOCARSINEFECTO", MapSetting::OnlyOne, msg::MapInfoNoSummon, nullptr},
    {"MAGIASINEFECTO", MapSetting::Boolean, msg::MapInfoNoMagic, nullptr},
    {"INVISINEFECTO", MapSetting::Boolean, msg::MapInfoNoInvisible, nullptr},
    {"RESUSINEFECTO", MapSetting::Boolean, msg::MapInfoNoResurrect, nullptr},
    {"RESTRINGIR", MapSetting::Text, nullptr, msg::MapInfoRestrict},
    {"TERRENO", MapSetting::Text, nullptr, msg::MapInfoTerrain},
    {"ZONA", MapSetting::Text, nullptr, msg::MapInfoZone},
};

// Only arg(1) is used as the value, so Text settings take a single word. A key not found in the
// table does nothing and prints nothing.
void RunMapSetting(const Command& c) {
  if (!c.has_arguments || c.count() < 2) {
    c.Reject();
    return;
  }
  const std::string key = Cp1252ToUpper(c.arg(0));
  const std::string_view value = c.arg(1);
  for (const auto& setting : kMapSettings) {
    if (key != setting.key) continue;
    switch (setting.value) {
      case MapSetting::OnlyOne:
        // "01" is off here, while the same value is on for a Boolean setting.
        setting.bool_writer(c.out(), value == "1");
        break;
      case MapSetting::Boolean:
        // A value that is not a number cannot be read as on or off.
        if (const auto number = NumberValue(value, NumberKind::Long)) {
          setting.bool_writer(c.out(), *number != 0);
        } else {
          c.Reject();
        }
        break;
      case MapSetting::Text:
        setting.text_writer(c.out(), value);
        break;
    }
    return;
  }
}

// Exactly three args are needed. Every '+' in the value becomes a space, so "a+b" is sent as "a
// b".
void RunSetIniValue(const Command& c) {
  if (c.count() != 3) {
    c.White("Pr\xE1" "metros incorrectos. Utilice /SETINIVAR LLAVE CLAVE VALOR");
    return;
  }
  msg::SetIniValue(c.out(), c.arg(0), c.arg(1), ReplaceAll(c.arg(2), '+', ' '));
}

// --- Commands that act on the client itself ----------------------------------------

bool RunOtherCommand(const Command& c) {
  const std::string& w = c.word;
  if (w == "/SALIR") {
    // The paralysed check comes before the work macro is stopped, so a refused /SALIR leaves the
    // macro running.
    if (c.user().Paralysed) {
      c.Print("No puedes salir estando paralizado.", ConsoleStyleAt(ConsoleStyleId::Paralysed));
      return true;
    }
    // The work macro is stopped before the quit message is queued.
    c.ctx.windows->StopWorkMacro();
    msg::QuitGame(c.out());
  } else if (w == "/COMERCIAR") {
    if (c.DeadStop()) return true;
    // While the user is already trading, no second trade window is requested.
    if (c.user().Trading) {
      c.Info("Ya est\xE1" "s comerciando");
      return true;
    }
    msg::NpcTradeOpen(c.out());
  } else if (w == "/FUNDARCLAN") {
    if (c.user().Level < kClanFoundLevel) {
      c.White("Para fundar un clan ten\xE9" "s que ser nivel 45, tener 90 skills en liderazgo y haber recolectado "
              "los 3 amuletos de l\xED" "der.");
      return true;
    }
    msg::ClanFoundRequest(c.out());
  } else if (w == "/RETIRARTODO") {
    // This goes back through ParseChatLine, so the dead check and the Long range check of /RETIRAR
    // apply to the fixed amount.
    ParseChatLine(c.ctx, "/RETIRAR " + std::to_string(kWithdrawAllAmount));
  } else if (w == "/CONTRASE\xD1" "A") {
    c.ctx.windows->Open(WindowId::frmNewPassword);
  } else if (w == "/CMSG" || w == "/PMSG") {
    // This checks count() rather than has_arguments, so a rest made only of spaces is sent as the
    // message.
    if (c.count() >= 1) {
      (w == "/CMSG" ? msg::ClanChat : msg::PartyChat)(c.out(), c.rest);
    } else {
      c.White(kWriteMessage);
    }
  } else if (w == "/TELEP") {
    RunTelep(c);
  } else if (w == "/CT") {
    RunTeleportCreate(c);
  } else if (w == "/FORCEMIDIMAP") {
    RunMidiToMap(c);
  } else if (w == "/FORCEWAVMAP") {
    RunWaveToMap(c);
  } else if (w == "/SHOW") {
    // Only "SOS" and "INT" do anything, in any letter case; every other value, or no value, is
    // silent.
    const std::string what = Cp1252ToUpper(c.arg(0));
    if (what == "SOS") msg::SosList(c.out());
    if (what == "INT") msg::ServerWindowShow(c.out());
  } else if (w == "/BORRAR") {
    if (Cp1252ToUpper(c.arg(0)) == "SOS") msg::SosClear(c.out());
  } else if (w == "/IP2NICK" || w == "/UNBANIP") {
    RunAddressCommand(c);
  } else if (w == "/BANIP") {
    RunBanIP(c);
  } else if (w == "/AEMAIL") {
    RunSetUserMail(c);
  } else if (w == "/MODMAPINFO") {
    RunMapSetting(c);
  } else if (w == "/SETINIVAR") {
    RunSetIniValue(c);
  } else if (w == "/CERRARINVASION") {
    // For a player who is not a game master these three commands do nothing and print nothing.
    if (UserIsGameMaster(c.ctx)) msg::InvasionClose(c.out());
  } else if (w == "/PANELAPUESTAS") {
    if (UserIsGameMaster(c.ctx)) c.ctx.windows->Open(WindowId::FrmApuestasGM);
  } else if (w == "/EVENTOS") {
    if (UserIsGameMaster(c.ctx)) c.ctx.windows->Open(WindowId::frmPanelTorneo);
  } else {
    return false;
  }
  return true;
}

// The order of this function is the order of precedence: plain table, special plain words, text
// table, amount table, then the numeric, "@" and other groups.
void RunCommand(const Command& c) {
  for (const auto& command : kPlainCommands) {
    if (c.word != command.word) continue;
    // The writer is skipped when the row asks for a dead check and DeadStop has printed the dead
    // message.
    if (!command.dead_check || !c.DeadStop()) command.writer(c.out());
    return;
  }
  if (RunPlainSpecial(c)) return;
  for (const auto& command : kTextCommands) {
    // Returns the void call directly, which stops the search at the first matching row.
    if (c.word == command.word) return RunTextCommand(c, command);
  }
  for (const auto& command : kAmountCommands) {
    if (c.word == command.word) return RunAmountCommand(c, command);
  }
  if (RunNumericCommand(c) || RunAtCommand(c) || RunOtherCommand(c)) return;
  // Any other word is ignored without a word to the player.
}

// The first character of the word decides. "\" whispers to the name after it, "-" shouts the rest
// of the line without the "-", and anything else is said as typed.
void RunSpeech(const Command& c) {
  const char first = c.word.front();
  if (first == '\\') {
    if (c.DeadStop()) return;
    // The word is already upper case, which matches FindVisibleCharacter comparing upper-cased
    // names. Example: "\bob+smith hi" gives the target "BOB SMITH" and the text "hi".
    const std::string target = ReplaceAll(std::string_view(c.word).substr(1), '+', ' ');
    // When no visible character matches, nothing is sent and nothing is printed.
    if (const int index = FindVisibleCharacter(*c.ctx.chars, target)) {
      msg::Whisper(c.out(), static_cast<std::int16_t>(index), c.rest);
    }
  } else if (first == '-') {
    if (c.DeadStop()) return;
    // Shouts the whole typed line minus its first character, not just the rest after the word.
    msg::Shout(c.out(), c.line.substr(1));
  } else {
    // An empty line also reaches here, since its word is " ", and it is said as it is.
    msg::Say(c.out(), c.line);
  }
}

}  // namespace

// The entry point, also reached again by /RETIRARTODO.
void ParseChatLine(GameContext& ctx, std::string_view text) {
  const Command c = SplitLine(ctx, text);
  // SplitLine never leaves the word empty, so front() always reads a character.
  if (c.word.front() == '/') {
    RunCommand(c);
  } else {
    RunSpeech(c);
  }
}

// Forwards the text and its style unchanged to the console.
void ConsolePrint(GameContext& ctx, std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  bool bold, bool italic) {
  ctx.console->ConsoleAppend(text, red, green, blue, bold, italic);
}

// Walks the indices from 1 through HighestIndex, skipping missing and inactive entries, and
// returns the first match, or 0 when none matches. A name matches when it equals target or starts
// with target followed by " <": "BOB" matches "Bob <Clan>". Only the names are upper-cased here,
// so target must already be upper case.
int FindVisibleCharacter(const CharList& chars, std::string_view target) {
  if (target.empty()) return 0;
  const std::string tagged = std::string(target) + " <";
  for (int index = 1; index <= chars.HighestIndex(); ++index) {
    const Char* ch = chars.Find(index);
    if (ch == nullptr || !ch->Active) continue;
    const std::string name = Cp1252ToUpper(ch->Name);
    if (name == target || name.starts_with(tagged)) return index;
  }
  return 0;
}

bool UserIsGameMaster(const GameContext& ctx) {
  const Char* own = ctx.chars->Find(ctx.user->CharIndex);
  // Without its own character in the list, the user never counts as a game master.
  if (own == nullptr) return false;
  return (own->Rank >= 1 && own->Rank <= 5) || own->Rank == 25;
}

void RequestPing(GameContext& ctx) {
  // A nonzero PingSentAt means a ping is outstanding, so a second /PING before the reply sends
  // nothing.
  if (ctx.user->PingSentAt != 0) return;
  msg::Ping(*ctx.outgoing);
  // 0 means "no ping outstanding", so a ping at tick 0 is noted as tick 1.
  // Noted before the flush, so a reply can never find it unset.
  ctx.user->PingSentAt = std::max<std::int64_t>(1, ctx.clock->NowMs());
  // Sent immediately, so queued messages do not delay it.
  ctx.connection->FlushOutgoing();
}

// Accepts one optional sign and then decimal digits only: no spaces, no empty text and no lone
// sign. Examples: "-32768" fits Integer, "+5" fits Byte, "2147483648" fails Long, and
// "-2147483648" fits Long.
std::optional<std::int32_t> NumberValue(std::string_view text, NumberKind kind) {
  std::size_t pos = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    pos = 1;
  }
  if (pos == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const char d = text[pos];
    if (d < '0' || d > '9') return std::nullopt;
    value = value * 10 + (d - '0');
    if (value > 4294967296LL) value = 4294967296LL;  // far outside every range; stop growing
  }
  // The clamp above keeps the magnitude at most 2^32, so negating it cannot overflow and a clamped
  // value always fails every range below.
  if (negative) value = -value;
  std::int64_t low = 0, high = 0;
  switch (kind) {
    case NumberKind::Byte: low = 0, high = 255; break;
    case NumberKind::Integer: low = -32768, high = 32767; break;
    case NumberKind::Long: low = -2147483648LL, high = 2147483647LL; break;
    case NumberKind::Trigger: low = 0, high = 6; break;
  }
  if (value < low || value > high) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The same parsing as NumberValue, keeping only whether it succeeded.
bool IsValidNumber(std::string_view text, NumberKind kind) { return NumberValue(text, kind).has_value(); }

std::optional<std::array<std::uint8_t, 4>> ParseIPv4(std::string_view text) {
  const auto parts = SplitAll(text, '.');
  if (parts.size() != 4) return std::nullopt;
  std::array<std::uint8_t, 4> address{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto part = ByteArg(parts[i]);
    if (!part) return std::nullopt;
    address[i] = *part;
  }
  return address;
}

}  // namespace qv
