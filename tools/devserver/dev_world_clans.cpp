// Clans on the development server: founding, codex, web page and news, the
// directory and clan sheets, applications and their answers, members leaving
// or expelled, diplomacy between clans and the clan chat. Only the leader
// admits, rejects, expels, edits the clan's texts or deals with other clans;
// every such request from anybody else is refused with a console line.
//
// Founding follows the game's own text ("tenés que ser nivel 45, tener 90
// skills en liderazgo y haber recolectado los 3 amuletos de líder"): the
// client offers /FUNDARCLAN only from level 45, and the founding takes the
// three amulets. A game master founds with /FUNDARCLANGM, under the game
// masters' own alignment and without the rule. A leader's /FUNDARCLAN opens
// the founding window without a founding, to rewrite the clan's texts.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "clan_store.h"
#include "dev_world_state.h"
#include "object_catalogue.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;
using F = ServerField;

constexpr std::uint8_t kInfoStyle = 3;
constexpr const char* kNotLeader = "No eres el l\xED" "der de tu clan.";
constexpr const char* kNoClan = "No perteneces a ning\xFAn clan.";
constexpr const char* kUnknownClan = "No existe ese clan.";
// ValidClanName refuses any name longer than this many bytes, so a 31-letter name is rejected with
// "Nombre de clan inválido." and no truncation.
constexpr std::size_t kClanNameMax = 30;
constexpr std::size_t kTextMax = 1024;  // longest clan text kept
// The alignment a game master's founding carries. The founding window's options choose only 0 to
// 2, so this value is reached only through the game master's path in ClanFoundAlignment.
// AlignmentName shows it as "Game Master".
constexpr int kGameMasterAlignment = 3;

// Joins the items with a NUL byte between each pair and none at the end, so {"A","B"} gives the
// three bytes A, NUL, B. One item gives that item, and an empty list gives an empty string.
// CodexLines splits the same form back.
std::string Nul(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += '\0';
    s += items[i];
  }
  return s;
}

// Compares byte by byte, ignoring case; strings of different lengths never match. Each char is
// cast to unsigned char before std::tolower, because passing a negative char, such as a Latin-1
// accented byte, is undefined.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Letters and single blanks inside, no more than 30 characters.
bool ValidClanName(std::string_view name) {
  // A leading or trailing blank is refused here. That guarantees name[0] is a letter, so the loop
  // below only looks at name[i - 1] when i is at least 1. Example: "Los  Lobos" fails at its
  // second blank because the byte before it is also a blank.
  if (name.empty() || name.size() > kClanNameMax || name.front() == ' ' || name.back() == ' ') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == ' ' ? name[i - 1] == ' ' : !std::isalpha(c)) return false;
  }
  return true;
}

// Splits on NUL bytes and always returns at least one line: an empty codex gives one empty line,
// and "a", NUL, NUL, "b" gives {"a", "", "b"}. Empty lines are kept, so callers count the
// non-empty ones themselves.
std::vector<std::string> CodexLines(std::string_view codex) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nul = codex.find('\0', start);
    lines.emplace_back(codex.substr(start, nul == std::string_view::npos ? codex.npos : nul - start));
    if (nul == std::string_view::npos) return lines;
    start = nul + 1;
  }
}

// Only 0, 1 and the game masters' 3 have names of their own; 2 and every other value show as
// "Neutral".
const char* AlignmentName(int alignment) {
  switch (alignment) {
    case 0: return "Armada Real";
    case 1: return "Legi\xF3n Oscura";
    case kGameMasterAlignment: return "Game Master";
    default: return "Neutral";
  }
}

// The founding date, taken in UTC with the POSIX gmtime_r and written as day/month/year. The ten
// characters and the terminator fit the 16-byte buffer.
std::string Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%d/%m/%Y", &tm);
  return text;
}

// Truncates by bytes to kTextMax; shorter texts come back as they are.
std::string Cut(std::string text) {
  if (text.size() > kTextMax) text.resize(kTextMax);
  return text;
}

}  // namespace

std::string DevWorld::ShownName(const Character& c) const {
  return c.clan.empty() ? c.name : c.name + " <" + c.clan + ">";
}

// Reads the clan from the store; a character with no clan there gets the empty tag.
void DevWorld::LoadClan(Character& c) { c.clan = clans_->ClanOf(c.name).value_or(""); }

// Changes only online characters (session not 0) whose name matches regardless of case. The stored
// membership is not touched here, so callers update the store first (Join, Leave, Dissolve) and
// then call this to refresh the in-memory tag and the name that viewers see.
void DevWorld::SetClan(const std::string& character, const std::string& clan) {
  for (auto& [index, c] : chars_) {
    if (c->session == 0 || !SameName(c->name, character)) continue;
    c->clan = clan;
    // Everyone in range (the player too) sees the name with its new tag;
    // status 0: the demo has no criminals or factions.
    SendToViewers(*c,
                  sm::Message(ServerMessage::CharStatusAndName,
                              {F::Integer(c->index), F::Byte(0), F::String(ShownName(*c))}),
                  nullptr);
  }
}

// Returns the first online character in chars_ whose name matches regardless of case, or null when
// that player is offline.
DevWorld::Character* DevWorld::OnlinePlayer(std::string_view name) {
  for (auto& [index, c] : chars_)
    if (c->session != 0 && SameName(c->name, name)) return c.get();
  return nullptr;
}

// Does nothing when the player is offline or has no session, so notices to an absent leader or
// applicant are simply lost.
void DevWorld::TellPlayer(std::string_view name, const std::string& text) {
  if (Character* c = OnlinePlayer(name))
    if (Session* s = SessionOf(*c)) Info(*s, text);
}

// Builds the message once and sends it to every online character whose in-memory tag matches the
// clan. Because it goes by the tag, callers order it against SetClan on purpose: ClanLeave sends
// before clearing the tag so the leaver hears it, while ClanExpel clears first and tells the
// expelled player separately.
void DevWorld::ClanLine(const std::string& clan, const std::string& text) {
  const auto line = sm::Message(ServerMessage::ClanConsoleLine, {F::String(text)});
  for (auto& [index, c] : chars_)
    if (c->session != 0 && SameName(c->clan, clan))
      if (Session* s = SessionOf(*c)) Send(*s, line);
}

// Three answers: a clanless player, or one whose tag names a clan the store no longer returns,
// gets only the directory. The leader gets the directory, members, news and applicants; any other
// member gets the directory and members.
void DevWorld::SendClanPanel(Session& s, Character& own) {
  const std::vector<std::string> names = clans_->ClanNames();
  if (own.clan.empty()) return Send(s, sm::Message(ServerMessage::GuildDirectory, {F::String(Nul(names))}));
  const std::optional<ClanRecord> clan = clans_->Clan(own.clan);
  if (!clan) return Send(s, sm::Message(ServerMessage::GuildDirectory, {F::String(Nul(names))}));
  const std::vector<std::string> members = clans_->Members(clan->name);
  if (SameName(clan->leader, own.name)) {
    Send(s, sm::Message(ServerMessage::GuildLeaderPanel, {F::String(Nul(names)), F::String(Nul(members)),
                                                          F::String(clan->news),
                                                          F::String(Nul(clans_->Applicants(clan->name)))}));
  } else {
    Send(s, sm::Message(ServerMessage::GuildMemberPanel, {F::String(Nul(names)), F::String(Nul(members))}));
  }
}

// The sheet's window expects at least eight codex lines, so a shorter codex is padded with empty
// ones. A longer one is sent whole. The war and alliance fields are counts of related clans, not
// their names.
void DevWorld::SendClanSheet(Session& s, const std::string& name) {
  const std::optional<ClanRecord> c = clans_->Clan(name);
  if (!c) return Info(s, kUnknownClan);
  std::vector<std::string> codex = CodexLines(c->codex);
  if (codex.size() < 8) codex.resize(8);
  Send(s, sm::Message(ServerMessage::GuildSheet,
                      {F::String(c->name), F::String(c->founder), F::String(c->created), F::String(c->leader),
                       F::String(c->web), F::Integer(static_cast<int>(clans_->Members(c->name).size())),
                       F::Boolean(clans_->ElectionsOpen(c->name)), F::String(AlignmentName(c->alignment)),
                       F::Integer(static_cast<int>(clans_->Related(c->name, ClanRelation::War).size())),
                       F::Integer(static_cast<int>(clans_->Related(c->name, ClanRelation::Alliance).size())),
                       F::String(""), F::String(Nul(codex)), F::String(c->description)}));
}

// An online character's sheet is built from the live record, since the stored one may lag behind.
// An offline one comes from the store, and its bank gold is sent as 0. The clans applied to are
// joined with the byte 0xBA, and the level is clamped to 0..255 to fit its Byte field.
void DevWorld::SendCharacterSheet(Session& s, const std::string& name) {
  const Character* online = OnlinePlayer(name);
  std::optional<ClanStore::StoredCharacter> stored;
  if (online) {
    const CharacterRecord& r = online->record;
    stored = ClanStore::StoredCharacter{online->name, r.race, r.class_number, r.gender, r.level, r.gold};
  } else {
    stored = clans_->Character(name);
  }
  if (!stored) return Info(s, "No existe ese personaje.");
  std::string applications;
  for (const std::string& clan : clans_->ApplicationsOf(stored->name))
    applications += (applications.empty() ? "" : "\xBA") + clan;
  const std::int32_t bank = online ? online->record.bank_gold : 0;
  Send(s, sm::Message(ServerMessage::CharacterSheet,
                      {F::String(stored->name), F::Byte(stored->race), F::Byte(stored->class_number),
                       F::Byte(stored->gender), F::Byte(std::clamp(stored->level, 0, 255)),
                       F::Long(static_cast<std::int32_t>(stored->gold)), F::Long(bank), F::Long(1000),
                       F::String(applications), F::String(clans_->ClanOf(stored->name).value_or("")), F::String(""),
                       F::Boolean(false), F::Boolean(false), F::Long(0), F::Long(0)}));
}

// Tells the player why the request is refused, so callers only need to stop and return true when
// this gives nothing. A tag naming a clan the store no longer has counts as having no clan.
std::optional<ClanRecord> DevWorld::LedClan(Session& s, const Character& own) {
  std::optional<ClanRecord> clan = own.clan.empty() ? std::nullopt : clans_->Clan(own.clan);
  if (!clan) {
    Info(s, kNoClan);
    return std::nullopt;
  }
  if (!SameName(clan->leader, own.name)) {
    Info(s, kNotLeader);
    return std::nullopt;
  }
  return clan;
}

// Needs a foundings_ entry: -1 from ClanFoundRequest means the alignment is still unchosen, and 3
// comes from a game master's request. Fields are f[0] description, f[1] name, f[2] web and f[3]
// codex. The founding rule is checked again here because the inventory may have changed since the
// window opened.
void DevWorld::FoundClan(Session& s, Character& own, const std::vector<DecodedField>& f) {
  const auto founding = foundings_.find(own.index);
  if (founding == foundings_.end()) return Info(s, "Primero escribe /FUNDARCLAN.");
  if (founding->second < 0) return Info(s, "Primero elige la alineaci\xF3n del clan.");
  const std::string& name = f[1].text;
  if (!ValidClanName(name)) return Info(s, "Nombre de clan inv\xE1lido.");
  const std::vector<std::string> codex = CodexLines(f[3].text);
  // The count is taken on the text as sent, before Cut shortens what is stored.
  if (std::count_if(codex.begin(), codex.end(), [](const std::string& l) { return !l.empty(); }) < 4)
    return Info(s, "El codex debe tener al menos cuatro mandamientos.");
  if (!own.clan.empty()) return Info(s, "Ya perteneces a un clan.");
  const bool by_game_master = founding->second == kGameMasterAlignment;
  if (by_game_master ? !IsGameMaster(own) : !MeetsFoundingRule(own))
    return Info(s, "No cumples los requisitos para fundar un clan.");
  ClanRecord c;
  c.name = name;
  c.founder = c.leader = own.name;
  c.created = Today();
  c.alignment = founding->second;
  c.description = Cut(f[0].text);
  c.web = Cut(f[2].text);
  c.codex = Cut(f[3].text);
  // A duplicate name fails here while the foundings_ entry is kept, so the player can resubmit
  // with another name without reopening the window.
  if (!clans_->Found(c)) return Info(s, "Ya existe un clan con ese nombre.");
  foundings_.erase(founding);
  if (!by_game_master) {
    // Amulets are taken from the pack slots in order until kClanFoundAmulets are gone. With
    // kClanFoundAmulets at 3, slot 2 holding 1 and slot 5 holding 4, one comes from slot 2, which
    // is emptied to Item{}, and two from slot 5, which keeps 2. Each touched slot is re-sent.
    int due = kClanFoundAmulets;
    for (int slot = 1; slot <= kPackSlots && due > 0; ++slot) {
      Item& item = own.inventory[static_cast<std::size_t>(slot)];
      if (item.object_number != kLeaderAmuletObject) continue;
      const int taken = std::min(due, item.amount);
      due -= taken;
      item.amount -= taken;
      if (item.amount == 0) item = Item{};
      SendInventorySlot(s, slot);
    }
    MarkHoldings(own);
  }
  Log(s, own.name + " founds the clan " + c.name);
  Info(s, "\xA1Has fundado el clan " + name + "!");
  // Runs last so viewers see the founder's name with the new tag only after the clan exists in the
  // store.
  SetClan(own.name, c.name);
}

// Amulets are summed across every pack slot, so separate stacks count together. The skills array
// is 0-based, hence kLeadershipSkill - 1.
bool DevWorld::MeetsFoundingRule(const Character& c) const {
  int amulets = 0;
  for (int slot = 1; slot <= kPackSlots; ++slot) {
    const Item& item = c.inventory[static_cast<std::size_t>(slot)];
    if (item.object_number == kLeaderAmuletObject) amulets += item.amount;
  }
  return c.record.level >= kClanFoundLevel &&
         c.record.skills[static_cast<std::size_t>(kLeadershipSkill - 1)] >= kClanFoundLeadership &&
         amulets >= kClanFoundAmulets;
}

bool DevWorld::HandleClans(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  using Id = ClientMessageId;
  // Elections, votes, dissolving and resuming are handled first. A false result from here means
  // the message is not a clan message at all.
  if (HandleClanRule(s, own, id, f)) return true;
  switch (id) {
    case Id::AskClanPanel: SendClanPanel(s, own); return true;
    case Id::ClanFoundRequest:
      if (!own.clan.empty()) {
        const auto clan = clans_->Clan(own.clan);
        if (clan && SameName(clan->leader, own.name))
          Send(s, sm::Message(ServerMessage::GuildFoundationShow, {}));
        else
          Info(s, "Ya perteneces a un clan.");
      } else if (!MeetsFoundingRule(own)) {
        Info(s, "Para fundar un clan ten\xE9s que ser nivel 45, tener 90 skills en liderazgo y haber recolectado "
                "los 3 amuletos de l\xED" "der.");
      } else {
        // Marks a founding as begun with its alignment still to choose; FoundClan refuses details
        // until ClanFoundAlignment replaces the -1.
        foundings_[own.index] = -1;
        Send(s, sm::Message(ServerMessage::GuildFoundationStart, {}));
      }
      return true;
    case Id::ClanFoundAlignment: {
      const int alignment = f[0].number;
      const auto founding = foundings_.find(own.index);
      // A game master's founding needs no prior /FUNDARCLAN: this creates the entry itself. A
      // non-game master asking for it is only logged, not told.
      if (alignment == kGameMasterAlignment) {
        if (!IsGameMaster(own)) return Log(s, "refused: a game master's clan founding from " + own.name), true;
        if (!own.clan.empty()) return Info(s, "Ya perteneces a un clan."), true;
        foundings_[own.index] = kGameMasterAlignment;
        Send(s, sm::Message(ServerMessage::GuildFoundationStart, {}));
        return true;
      }
      // The founding window's options choose among the players' three; a
      // game master's founding keeps its own alignment (4 and 5 are none).
      if (founding != foundings_.end() && founding->second != kGameMasterAlignment && alignment >= 0 &&
          alignment <= 2)
        founding->second = alignment;
      return true;
    }
    case Id::ClanFoundDetails: FoundClan(s, own, f); return true;
    // f[0] is the description and f[1] the codex, held to the same four-commandment minimum as a
    // founding; both are cut to kTextMax when stored.
    case Id::ClanCodex:
      if (const auto clan = LedClan(s, own)) {
        const std::vector<std::string> codex = CodexLines(f[1].text);
        if (std::count_if(codex.begin(), codex.end(), [](const std::string& l) { return !l.empty(); }) < 4)
          return Info(s, "El codex debe tener al menos cuatro mandamientos."), true;
        clans_->SetCodex(clan->name, Cut(f[0].text), Cut(f[1].text));
        Info(s, "Codex actualizado.");
      }
      return true;
    case Id::ClanWebsite:
      if (const auto clan = LedClan(s, own)) {
        clans_->SetWeb(clan->name, Cut(f[0].text));
        Info(s, "P\xE1gina web actualizada.");
      }
      return true;
    case Id::ClanNews:
      if (const auto clan = LedClan(s, own)) {
        clans_->SetNews(clan->name, Cut(f[0].text));
        Info(s, "Noticias actualizadas.");
      }
      return true;
    case Id::ClanNewsShow: {
      const auto clan = own.clan.empty() ? std::nullopt : clans_->Clan(own.clan);
      if (!clan) return Info(s, kNoClan), true;
      Send(s, sm::Message(ServerMessage::GuildNewsBoard,
                          {F::String(clan->news), F::String(Nul(clans_->Related(clan->name, ClanRelation::War))),
                           F::String(Nul(clans_->Related(clan->name, ClanRelation::Alliance)))}));
      return true;
    }
    case Id::ClanDetails: SendClanSheet(s, f[0].text); return true;
    case Id::ClanApply: {
      const auto clan = clans_->Clan(f[0].text);
      // A dissolved clan answers as if it did not exist, so nobody can apply to it while it waits
      // to be resumed.
      if (!clan || clans_->Dissolved(clan->name)) return Info(s, kUnknownClan), true;
      if (!own.clan.empty()) return Info(s, "Ya perteneces a un clan."), true;
      // Apply returns false for a second application from the same character to the same clan.
      if (!clans_->Apply(clan->name, own.name, Cut(f[1].text))) return Info(s, "Ya enviaste una solicitud a ese clan."), true;
      Info(s, "Tu solicitud fue enviada al clan " + clan->name + ".");
      TellPlayer(clan->leader, own.name + " solicit\xF3 ingresar a tu clan.");
      return true;
    }
    case Id::ClanMemberInfo:
      if (const auto clan = LedClan(s, own)) {
        const auto member = clans_->ClanOf(f[0].text);
        // A leader may look at both members and applicants; anybody else is refused even if the
        // name exists.
        const bool ours = (member && SameName(*member, clan->name)) || clans_->Application(clan->name, f[0].text);
        if (!ours) return Info(s, "Ese personaje no es miembro ni aspirante de tu clan."), true;
        // An applicant's sheet comes with his application, held by the
        // request window until the sheet's request button shows it.
        if (const auto text = clans_->Application(clan->name, f[0].text))
          Send(s, sm::Message(ServerMessage::GuildApplicationText, {F::String(*text)}));
        SendCharacterSheet(s, f[0].text);
      }
      return true;
    case Id::ClanApplicantInfo:
      if (const auto clan = LedClan(s, own)) {
        const auto text = clans_->Application(clan->name, f[0].text);
        if (!text) return Info(s, "Ese personaje no pidi\xF3 ingresar a tu clan."), true;
        Send(s, sm::Message(ServerMessage::GuildApplicationShow, {F::String(*text)}));
      }
      return true;
    case Id::ClanAdmit:
      if (const auto clan = LedClan(s, own)) {
        if (!clans_->Application(clan->name, f[0].text)) return Info(s, "Ese personaje no pidi\xF3 ingresar a tu clan."), true;
        // An applicant who joined another clan meanwhile has the stale application dropped instead
        // of being admitted twice.
        if (clans_->ClanOf(f[0].text)) {
          clans_->DropApplication(clan->name, f[0].text);
          return Info(s, "Ese personaje ya pertenece a un clan."), true;
        }
        // The store is joined first, then the tag is set, so the new member already carries it and
        // receives the clan line below.
        clans_->Join(f[0].text, clan->name);
        SetClan(f[0].text, clan->name);
        TellPlayer(f[0].text, "\xA1" "Fuiste aceptado en el clan " + clan->name + "!");
        ClanLine(clan->name, f[0].text + " ingres\xF3 al clan.");
      }
      return true;
    case Id::ClanRejectApplicant:
      if (const auto clan = LedClan(s, own)) {
        if (!clans_->Application(clan->name, f[0].text)) return Info(s, "Ese personaje no pidi\xF3 ingresar a tu clan."), true;
        clans_->DropApplication(clan->name, f[0].text);
        TellPlayer(f[0].text, "El clan " + clan->name + " rechaz\xF3 tu solicitud: " + f[1].text);
        Info(s, "Solicitud rechazada.");
      }
      return true;
    case Id::ClanExpel:
      if (const auto clan = LedClan(s, own)) {
        const auto member = clans_->ClanOf(f[0].text);
        if (!member || !SameName(*member, clan->name)) return Info(s, "Ese personaje no es miembro de tu clan."), true;
        // Compared by name against the leader, so a leader naming himself is refused rather than
        // left leading a clan he is not in.
        if (SameName(f[0].text, clan->leader)) return Info(s, "No puedes echarte a ti mismo."), true;
        // The tag is cleared before the clan line, so the expelled player gets only the direct
        // notice below.
        clans_->Leave(f[0].text);
        SetClan(f[0].text, "");
        TellPlayer(f[0].text, "Fuiste echado del clan " + clan->name + ".");
        ClanLine(clan->name, f[0].text + " fue echado del clan.");
      }
      return true;
    case Id::ClanLeave: {
      const auto clan = own.clan.empty() ? std::nullopt : clans_->Clan(own.clan);
      if (!clan) return Info(s, kNoClan), true;
      if (SameName(clan->leader, own.name)) return Info(s, "El l\xED" "der no puede salir del clan."), true;
      clans_->Leave(own.name);
      // Sent while the leaver still carries the tag, so he sees it too; clearing the tag
      // afterwards removes him from later clan lines.
      ClanLine(clan->name, own.name + " sali\xF3 del clan.");
      SetClan(own.name, "");
      Info(s, "Saliste del clan " + clan->name + ".");
      return true;
    }
    case Id::ClanChat:
      if (own.clan.empty()) return Info(s, kNoClan), true;
      // An empty line is dropped silently; longer ones are cut to kTextMax.
      if (!f[0].text.empty()) ClanLine(own.clan, own.name + "> " + Cut(f[0].text));
      return true;
    case Id::ClanOnlineList: {
      if (own.clan.empty()) return Info(s, kNoClan), true;
      std::string list;
      for (const auto& [index, c] : chars_)
        if (c->session != 0 && SameName(c->clan, own.clan)) list += (list.empty() ? "" : ", ") + c->name;
      Info(s, "Miembros del clan en l\xED" "nea: " + list + ".");
      return true;
    }
    case Id::ClanPeaceOffer:
    case Id::ClanAllianceOffer:
      if (const auto clan = LedClan(s, own)) {
        const auto other = clans_->Clan(f[0].text);
        // Naming one's own clan is answered as an unknown clan. Peace can be offered only at war;
        // an alliance can be offered from any relation but an existing alliance.
        if (!other || SameName(other->name, clan->name)) return Info(s, kUnknownClan), true;
        const bool peace = id == Id::ClanPeaceOffer;
        const ClanRelation now = clans_->RelationOf(clan->name, other->name);
        if (peace && now != ClanRelation::War) return Info(s, "No est\xE1s en guerra con ese clan."), true;
        if (!peace && now == ClanRelation::Alliance) return Info(s, "Ya son aliados."), true;
        clans_->Propose(clan->name, other->name, peace ? ClanProposalKind::Peace : ClanProposalKind::Alliance,
                        Cut(f[1].text));
        Info(s, "Propuesta enviada.");
        TellPlayer(other->leader, "El clan " + clan->name + " te ofrece " + (peace ? "la paz." : "una alianza."));
      }
      return true;
    case Id::ClanPeaceList:
      if (const auto clan = LedClan(s, own)) {
        // One window shows one kind: peace offers first, else alliance offers.
        const auto peace = clans_->ProposalsTo(clan->name, ClanProposalKind::Peace);
        const auto alliance = clans_->ProposalsTo(clan->name, ClanProposalKind::Alliance);
        if (!peace.empty())
          Send(s, sm::Message(ServerMessage::PeaceOffers, {F::String(Nul(peace))}));
        else if (!alliance.empty())
          Send(s, sm::Message(ServerMessage::AllianceOffers, {F::String(Nul(alliance))}));
        else
          Info(s, "No hay propuestas para tu clan.");
      }
      return true;
    case Id::ClanPeaceText:
    case Id::ClanAllianceText:
      if (const auto clan = LedClan(s, own)) {
        const auto kind = id == Id::ClanPeaceText ? ClanProposalKind::Peace : ClanProposalKind::Alliance;
        // Looks up the offer made by the clan named in f[0] to the leader's clan, and shows it in
        // the application text window.
        const auto text = clans_->Proposal(f[0].text, clan->name, kind);
        if (!text) return Info(s, "No hay tal propuesta."), true;
        Send(s, sm::Message(ServerMessage::GuildApplicationShow, {F::String(*text)}));
      }
      return true;
    case Id::ClanPeaceAccept:
    case Id::ClanAllianceAccept:
    case Id::ClanPeaceReject:
    case Id::ClanAllianceReject:
      if (const auto clan = LedClan(s, own)) {
        const bool peace = id == Id::ClanPeaceAccept || id == Id::ClanPeaceReject;
        const bool accept = id == Id::ClanPeaceAccept || id == Id::ClanAllianceAccept;
        const auto kind = peace ? ClanProposalKind::Peace : ClanProposalKind::Alliance;
        const auto other = clans_->Clan(f[0].text);
        // The proposal must exist from the other clan to this one. It is dropped whether accepted
        // or rejected, so it cannot be answered twice.
        if (!other || !clans_->Proposal(other->name, clan->name, kind)) return Info(s, "No hay tal propuesta."), true;
        clans_->DropProposal(other->name, clan->name, kind);
        if (accept) {
          clans_->SetRelation(clan->name, other->name, peace ? ClanRelation::Peace : ClanRelation::Alliance);
          const std::string what = peace ? " firmaron la paz." : " son ahora aliados.";
          ClanLine(clan->name, "Los clanes " + clan->name + " y " + other->name + what);
          ClanLine(other->name, "Los clanes " + clan->name + " y " + other->name + what);
        } else {
          Info(s, "Propuesta rechazada.");
          TellPlayer(other->leader, "El clan " + clan->name + " rechaz\xF3 tu propuesta.");
        }
      }
      return true;
    case Id::ClanDeclareWar:
      if (const auto clan = LedClan(s, own)) {
        const auto other = clans_->Clan(f[0].text);
        if (!other || SameName(other->name, clan->name)) return Info(s, kUnknownClan), true;
        // War needs no proposal or consent from the other clan; the relation is simply set to war.
        clans_->SetRelation(clan->name, other->name, ClanRelation::War);
        ClanLine(clan->name, "\xA1Tu clan declar\xF3 la guerra al clan " + other->name + "!");
        ClanLine(other->name, "\xA1" "El clan " + clan->name + " declar\xF3 la guerra a tu clan!");
      }
      return true;
    default: return false;
  }
}

}  // namespace qv::devserver
