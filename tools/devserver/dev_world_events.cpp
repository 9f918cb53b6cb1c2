// Events and bets run by game masters. A game master creates an event from
// the event panel; players enter it by its name with /INGRESAR, paying its
// fees into the event's pools. A game master opens one bet at a time from
// the bet master's window; players bet gold or MqP on one of its options and
// the winners share the pools when it is resolved. Everything lives in
// memory: a player who leaves gets back what he paid in, so nothing is owed
// to a character outside the world. Every request of the panels is checked
// here against the account's role, whatever the client showed its player.
#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>

#include "dev_world_state.h"
#include "world/events.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;

constexpr std::size_t kEventSlots = 5;  // the panel's running list has five entries
constexpr int kEventKinds = 10;
constexpr int kMinPlaces = 2, kMaxPlaces = 64;
constexpr int kMaxEventLevel = 47;
constexpr std::size_t kClassChecks = 11;
constexpr std::size_t kFirstClassField = 17;
constexpr std::size_t kMaxBetOptions = 20;
// Gold and MqP are kept as int32 in the character record and sent as Long fields, so every sum or
// balance is clamped to the int32 maximum widened to int64; the wider type keeps intermediate sums
// from wrapping.
constexpr std::int64_t kMaxLong = std::numeric_limits<std::int32_t>::max();

constexpr const char* kNotStaff = "Ese comando es solo para los Game Masters.";
constexpr const char* kNoBet = "No hay apuestas abiertas.";

// Case folding goes through unsigned char so bytes above 127 do not reach std::tolower as negative
// values. Event names and bet options are compared through this, so "Rojo" and "ROJO" match.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only spaces are stripped, not tabs. Empty or all-space input gives an empty string, which
// callers treat as a missing option or description.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Used both for chat text (", ") and for packet lists ("-" or ","). The separator goes before
// every item but the first, so an empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

// What entering an event costs, empty when nothing.
std::string FeeText(std::int64_t gold, std::int64_t mqp) {
  // For example, gold 100 and mqp 5 give "100 monedas de oro y 5 MqP", mqp 5 alone gives "5 MqP",
  // and zero or negative amounts are left out.
  std::string fee;
  if (gold > 0) fee += std::to_string(gold) + " monedas de oro";
  if (mqp > 0) fee += (fee.empty() ? "" : " y ") + std::to_string(mqp) + " MqP";
  return fee;
}

// These are the requests that HandleEvents refuses to non-game masters. Joining, leaving, event
// info, bet listing and placing bets stay open to every player.
bool IsPanelRequest(ClientMessageId id) {
  using Id = ClientMessageId;
  switch (id) {
    case Id::TournamentCreate:
    case Id::TournamentClose:
    case Id::TournamentRunningList:
    case Id::TournamentModeInfo:
    case Id::BetCreate:
    case Id::BetCancelAll:
    case Id::BetRefresh:
    case Id::BetResolve: return true;
    default: return false;
  }
}

}  // namespace

// Kept only in memory behind events_. Slot i of the array is position i+1 on the panel, which is
// how TournamentClose and TournamentModeInfo address it.
struct DevWorld::EventsState {
  struct Event {
    int kind = 0;
    int places = 0, min_level = 1, max_level = 1;
    std::int64_t gold_fee = 0, mqp_fee = 0;
    // Each pool is the sum of the fees paid by the current entrants. A leaver takes back exactly
    // one fee, which holds because an event's fees never change after it is created.
    std::int64_t gold_pool = 0, mqp_pool = 0;
    std::array<bool, kClassChecks> classes{};  // none ticked: every class
    std::int64_t cancel_at_ms = -1;            // -1: never
    std::vector<int> entrants;                 // character indexes, in joining order
  };
  struct Stake {
    // An index into Bet::options that PlaceBet has already reduced into range.
    int bettor = 0;
    std::size_t option = 0;
    std::int64_t gold = 0, mqp = 0;
  };
  struct Bet {
    int master = 0;  // the game master who opened it
    std::string description;
    std::vector<std::string> options;
    // PlaceBet refuses a new stake once stakes holds this many, so the bet takes at most this many
    // bettors.
    std::size_t max_bettors = 0;
    std::int64_t closes_at_ms = -1;  // -1: open until resolved
    std::vector<Stake> stakes;
  };
  std::array<std::optional<Event>, kEventSlots> events;
  // At most one bet exists at a time: CreateBet refuses while this is set, and resolving or
  // cancelling resets it.
  std::optional<Bet> bet;

  // The event's name is its kind's name, so this compares case-insensitively against the trimmed
  // text. CreateEvent refuses a second event of a kind already running, so at most one slot
  // matches.
  std::optional<std::size_t> SlotNamed(std::string_view name) const {
    for (std::size_t i = 0; i < kEventSlots; ++i)
      if (events[i] && Lower(EventKindName(events[i]->kind)) == Lower(Trimmed(name))) return i;
    return std::nullopt;
  }
  // JoinEvent refuses a character already entered anywhere, so at most one slot holds a given
  // index.
  std::optional<std::size_t> SlotOf(int index) const {
    for (std::size_t i = 0; i < kEventSlots; ++i)
      if (events[i] && std::count(events[i]->entrants.begin(), events[i]->entrants.end(), index)) return i;
    return std::nullopt;
  }
};

// Must run before any other event method, since all of them dereference events_ without checking
// it.
void DevWorld::StartEvents() { events_ = std::make_shared<EventsState>(); }

// Signed amounts: negative to charge, positive to pay. For example, a balance of 2,147,483,000
// plus 1,000 gold is clamped to 2,147,483,647, and a charge below zero stops at 0. The client is
// told only of gold changes, and only while the character has a session.
void DevWorld::MoveMoney(Character& c, std::int64_t gold, std::int64_t mqp) {
  MarkHoldings(c);
  c.record.gold = static_cast<std::int32_t>(std::clamp<std::int64_t>(c.record.gold + gold, 0, kMaxLong));
  c.record.mqp = static_cast<std::int32_t>(std::clamp<std::int64_t>(c.record.mqp + mqp, 0, kMaxLong));
  if (gold != 0)
    if (Session* s = SessionOf(c)) Send(*s, sm::SetGold(c.record.gold));
}

// Characters without a session (session 0) are skipped, so only connected players get the notice.
void DevWorld::Announce(const std::string& text) {
  for (auto& [index, c] : chars_)
    if (Session* s = c->session != 0 ? SessionOf(*c) : nullptr) Info(*s, text);
}

// Returns true when the message was one of the event or bet requests, even if it was refused, and
// false to let the caller try other handlers. The role check runs before dispatch, so a refused
// request never touches the state.
bool DevWorld::HandleEvents(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  using Id = ClientMessageId;
  if (IsPanelRequest(id) && !IsGameMaster(own)) {
    Log(s, "refused: " + std::string(kClientMessageLayouts[static_cast<std::size_t>(id)].name) + " from " + own.name +
               ", whose account is not a game master's");
    Info(s, kNotStaff);
    return true;
  }
  switch (id) {
    case Id::TournamentCreate: CreateEvent(s, own, f); return true;
    case Id::TournamentRunningList: {
      SendEventSlots(s);
      std::vector<std::string> names;
      for (const auto& e : events_->events)
        if (e) names.push_back(std::string(EventKindName(e->kind)));
      Info(s, names.empty() ? "No hay eventos en curso." : "Eventos en curso: " + Joined(names, ", ") + ".");
      return true;
    }
    case Id::TournamentModeInfo: SendEventInfo(s, f[0].number); return true;
    case Id::TournamentClose: {
      const int slot = f[0].number;
      if (slot < 1 || slot > static_cast<int>(kEventSlots) || !events_->events[static_cast<std::size_t>(slot - 1)])
        return Info(s, "No hay ning\xFAn evento en ese lugar."), true;
      Log(s, "game master " + own.name + " closes the event " +
                 std::string(EventKindName(events_->events[static_cast<std::size_t>(slot - 1)]->kind)));
      // DropEvent refunds every entrant before the panel is resent, so the game master sees the
      // slot already empty.
      DropEvent(static_cast<std::size_t>(slot - 1), "fue cerrado por un Game Master");
      SendEventSlots(s);
      return true;
    }
    case Id::EventJoin: JoinEvent(s, own, f[0].text); return true;
    case Id::EventInfo: DescribeEvents(s); return true;
    // The pools shrink by exactly what MoveMoney gives back, so gold_pool stays equal to entrants
    // times the gold fee.
    case Id::EventLeave: {
      const auto slot = events_->SlotOf(own.index);
      if (!slot) return Info(s, "No est\xE1s en ning\xFAn evento."), true;
      EventsState::Event& e = *events_->events[*slot];
      std::erase(e.entrants, own.index);
      e.gold_pool -= e.gold_fee;
      e.mqp_pool -= e.mqp_fee;
      MoveMoney(own, e.gold_fee, e.mqp_fee);
      Info(s, "Has salido del evento " + std::string(EventKindName(e.kind)) + ". Se te devolvi\xF3 la inscripci\xF3n.");
      return true;
    }
    case Id::BetCreate: CreateBet(s, own, f); return true;
    case Id::BetRefresh: SendBetTotals(s); return true;
    // Only bettors still present in chars_ get their stakes back. The bet is reset afterwards, so
    // SendBetTotals then reports an empty list and zero totals.
    case Id::BetCancelAll: {
      if (!events_->bet) return Info(s, kNoBet), true;
      for (const EventsState::Stake& st : events_->bet->stakes)
        if (auto c = chars_.find(st.bettor); c != chars_.end()) MoveMoney(*c->second, st.gold, st.mqp);
      Log(s, "game master " + own.name + " cancels the bet \"" + events_->bet->description + "\"");
      events_->bet.reset();
      Announce("Las apuestas fueron canceladas. Se devolvi\xF3 lo apostado.");
      SendBetTotals(s);
      return true;
    }
    case Id::BetResolve: ResolveBet(s, own, f[0].text); return true;
    // Byte(2) of the gamble packet carries the options joined by commas; the bet window uses it to
    // fill its option list.
    case Id::BetList: {
      if (!events_->bet) return Info(s, kNoBet), true;
      Info(s, "Apuesta: " + events_->bet->description);
      Send(s, sm::Message(ServerMessage::PacketGambleSv,
                          {ServerField::Byte(2), ServerField::String(Joined(events_->bet->options, ","))}));
      return true;
    }
    case Id::BetPlace: PlaceBet(s, own, f[0].number, f[1].number, f[2].number); return true;
    default: return false;
  }
}

// ---- Events --------------------------------------------------------------------

void DevWorld::CreateEvent(Session& s, Character& own, const std::vector<DecodedField>& f) {
  // The fields are read before any check. Kind, places, levels, fees, the cancel delay and the
  // eleven class ticks starting at field 17 are the layout of the create request.
  EventsState::Event e;
  e.kind = f[0].number;
  e.places = f[1].number;
  e.min_level = f[2].number;
  e.max_level = f[3].number;
  e.gold_fee = f[4].number;
  e.mqp_fee = f[5].number;
  const std::int64_t cancel_seconds = f[7].number;
  for (std::size_t i = 0; i < kClassChecks; ++i) e.classes[i] = f[kFirstClassField + i].number != 0;
  if (e.kind < 1 || e.kind > kEventKinds) return Info(s, "Esa modalidad no existe.");
  if (e.places < kMinPlaces || e.places > kMaxPlaces)
    return Info(s, "Los cupos deben ser entre " + std::to_string(kMinPlaces) + " y " + std::to_string(kMaxPlaces) + ".");
  if (e.min_level < 1 || e.max_level > kMaxEventLevel || e.min_level > e.max_level)
    return Info(s, "El nivel m\xEDnimo no puede ser mayor que el m\xE1ximo.");
  if (e.gold_fee < 0 || e.mqp_fee < 0 || cancel_seconds < 0) return Info(s, "Valores inv\xE1lidos.");
  // Since names come from kinds, this allows one running event per kind.
  if (events_->SlotNamed(EventKindName(e.kind))) return Info(s, "Ya hay un evento de esa modalidad en curso.");
  // The first empty slot is used, so a new event can land before one created earlier.
  auto free = std::find_if(events_->events.begin(), events_->events.end(), [](const auto& x) { return !x; });
  if (free == events_->events.end()) return Info(s, "No hay lugar para m\xE1s eventos. Cierra alguno primero.");
  // The automatic cancel is set only when the world clock is known (now_ms_ >= 0). For example,
  // 120 seconds at now 5,000 gives cancel_at_ms 125,000. Zero seconds leaves -1.
  if (cancel_seconds > 0 && now_ms_ >= 0) e.cancel_at_ms = now_ms_ + cancel_seconds * 1000;
  const std::string name(EventKindName(e.kind));
  Log(s, "game master " + own.name + " creates the event " + name + " with " + std::to_string(e.places) + " places");
  // The fee text is built before e is moved into the slot. Afterwards only the stored copy, made,
  // is read.
  const std::string fee = FeeText(e.gold_fee, e.mqp_fee);
  *free = std::move(e);
  const EventsState::Event& made = **free;
  Announce("Evento " + name + ": " + std::to_string(made.places) + " cupos, niveles " + std::to_string(made.min_level) +
           " a " + std::to_string(made.max_level) + ", inscripci\xF3n " + (fee.empty() ? "gratis" : fee) +
           ". Escribe /INGRESAR " + name + " para participar.");
  SendEventSlots(s);
}

// Byte(1) of the panel message lists the kind of each of the five slots in order, with 0 for an
// empty slot.
void DevWorld::SendEventSlots(Session& s) {
  std::array<int, kEventSlots> kinds{};
  for (std::size_t i = 0; i < kEventSlots; ++i) kinds[i] = events_->events[i] ? events_->events[i]->kind : 0;
  Send(s, sm::Message(ServerMessage::TournamentPanel,
                      {ServerField::Byte(1), ServerField::Byte(kinds[0]), ServerField::Byte(kinds[1]),
                       ServerField::Byte(kinds[2]), ServerField::Byte(kinds[3]), ServerField::Byte(kinds[4])}));
}

// Byte(2) carries the entrant count, places, levels and both pools, cast to int32. Entrants
// missing from chars_ are counted but left out of the "-"-joined name list.
void DevWorld::SendEventInfo(Session& s, int slot) {
  if (slot < 1 || slot > static_cast<int>(kEventSlots) || !events_->events[static_cast<std::size_t>(slot - 1)])
    return Info(s, "No hay ning\xFAn evento en ese lugar.");
  const EventsState::Event& e = *events_->events[static_cast<std::size_t>(slot - 1)];
  std::vector<std::string> names;
  for (int index : e.entrants)
    if (auto c = chars_.find(index); c != chars_.end()) names.push_back(c->second->name);
  Send(s, sm::Message(ServerMessage::TournamentPanel,
                      {ServerField::Byte(2), ServerField::Byte(static_cast<int>(e.entrants.size())),
                       ServerField::Byte(e.places), ServerField::Byte(e.min_level), ServerField::Byte(e.max_level),
                       ServerField::Long(static_cast<std::int32_t>(e.gold_pool)),
                       ServerField::Long(static_cast<std::int32_t>(e.mqp_pool)), ServerField::String(Joined(names, "-"))}));
  Info(s, "Evento " + std::string(EventKindName(e.kind)) + ": " + std::to_string(e.entrants.size()) + "/" +
              std::to_string(e.places) + " inscriptos.");
}

// Lists every running event in slot order, with the same join hint the creation announcement
// gives.
void DevWorld::DescribeEvents(Session& s) {
  bool any = false;
  for (const auto& slot : events_->events) {
    if (!slot) continue;
    const EventsState::Event& e = *slot;
    const std::string name(EventKindName(e.kind)), fee = FeeText(e.gold_fee, e.mqp_fee);
    Info(s, "Evento " + name + ": " + std::to_string(e.entrants.size()) + "/" + std::to_string(e.places) +
                " inscriptos, niveles " + std::to_string(e.min_level) + " a " + std::to_string(e.max_level) +
                ", inscripci\xF3n " + (fee.empty() ? "gratis" : fee) + ", premio " + std::to_string(e.gold_pool) +
                " monedas de oro y " + std::to_string(e.mqp_pool) + " MqP. Escribe /INGRESAR " + name +
                " para participar.");
    any = true;
  }
  if (!any) Info(s, "No hay eventos en curso.");
}

// The checks run in this order: the event exists, the caller is not a game master and not already
// entered, then level, class, places and funds. No money moves until every check has passed.
void DevWorld::JoinEvent(Session& s, Character& own, const std::string& name) {
  const auto slot = events_->SlotNamed(name);
  if (!slot) return Info(s, "No hay ning\xFAn evento llamado " + name + ".");
  if (IsGameMaster(own)) return Info(s, "Los Game Masters no participan de los eventos.");
  if (events_->SlotOf(own.index)) return Info(s, "Ya est\xE1s inscripto en un evento.");
  EventsState::Event& e = *events_->events[*slot];
  const std::string event_name(EventKindName(e.kind));
  if (own.record.level < e.min_level || own.record.level > e.max_level)
    return Info(s, "Tu nivel no te permite participar: el evento es para niveles " + std::to_string(e.min_level) + " a " +
                       std::to_string(e.max_level) + ".");
  // No box ticked means any class may enter. Otherwise class numbers 1 to 11 map to
  // classes[cls-1], and any other class number is refused.
  const bool any_class = std::none_of(e.classes.begin(), e.classes.end(), [](bool b) { return b; });
  const int cls = own.record.class_number;
  if (!any_class && (cls < 1 || cls > static_cast<int>(kClassChecks) || !e.classes[static_cast<std::size_t>(cls - 1)]))
    return Info(s, "Tu clase no puede participar de este evento.");
  if (static_cast<int>(e.entrants.size()) >= e.places) return Info(s, "El evento no tiene m\xE1s cupos.");
  if (own.record.gold < e.gold_fee) return Info(s, "No tienes el oro de la inscripci\xF3n.");
  if (own.record.mqp < e.mqp_fee) return Info(s, "No tienes los MqP de la inscripci\xF3n.");
  // The fee is taken from the character before the pools grow by the same amount, which keeps the
  // pool invariant a leaver relies on.
  MoveMoney(own, -e.gold_fee, -e.mqp_fee);
  e.gold_pool += e.gold_fee;
  e.mqp_pool += e.mqp_fee;
  e.entrants.push_back(own.index);
  Log(s, own.name + " enters the event " + event_name);
  Info(s, "Te has inscripto en el evento " + event_name + ". Escribe /SALIREVENTO para salir.");
  // The game masters follow the entries without asking the panel again.
  for (auto& [index, c] : chars_)
    if (IsGameMaster(*c))
      Tell(*c, own.name + " se inscribi\xF3 en el evento " + event_name + " (" + std::to_string(e.entrants.size()) + "/" +
                   std::to_string(e.places) + ").");
  // A full event no longer waits for entrants, so clearing cancel_at_ms stops EventsTick from
  // dropping it.
  if (static_cast<int>(e.entrants.size()) == e.places) {
    e.cancel_at_ms = -1;
    Announce("Cupos completos en el evento " + event_name + ".");
  }
}

// The event is moved out and its slot cleared before the refunds and the announcement. Entrants
// who are no longer in chars_ get nothing back.
void DevWorld::DropEvent(std::size_t slot, const std::string& why) {
  EventsState::Event e = std::move(*events_->events[slot]);
  events_->events[slot].reset();
  for (int index : e.entrants)
    if (auto c = chars_.find(index); c != chars_.end()) MoveMoney(*c->second, e.gold_fee, e.mqp_fee);
  Announce("El evento " + std::string(EventKindName(e.kind)) + " " + why + "." +
           (e.entrants.empty() || (e.gold_fee == 0 && e.mqp_fee == 0) ? "" : " Se devolvi\xF3 la inscripci\xF3n."));
}

// The caller passes the current time. Any event whose cancel time has come is dropped with
// refunds, and events set to -1 are never dropped here.
void DevWorld::EventsTick(std::int64_t now_ms) {
  for (std::size_t i = 0; i < kEventSlots; ++i) {
    const auto& e = events_->events[i];
    if (e && e->cancel_at_ms >= 0 && now_ms >= e->cancel_at_ms)
      DropEvent(i, "se cancel\xF3 porque no se completaron los cupos");
  }
}

// Runs for a character leaving the world. His event fee and any bet stakes return to his record,
// and his stakes are erased so a later resolve or cancel cannot pay him twice.
void DevWorld::EndEvents(Character& own) {
  if (const auto slot = events_->SlotOf(own.index)) {
    EventsState::Event& e = *events_->events[*slot];
    std::erase(e.entrants, own.index);
    e.gold_pool -= e.gold_fee;
    e.mqp_pool -= e.mqp_fee;
    MoveMoney(own, e.gold_fee, e.mqp_fee);
  }
  if (events_->bet) {
    auto& stakes = events_->bet->stakes;
    for (const EventsState::Stake& st : stakes)
      if (st.bettor == own.index) MoveMoney(own, st.gold, st.mqp);
    std::erase_if(stakes, [&](const EventsState::Stake& st) { return st.bettor == own.index; });
  }
}

// ---- Bets ----------------------------------------------------------------------

void DevWorld::CreateBet(Session& s, Character& own, const std::vector<DecodedField>& f) {
  // Only one bet at a time. The game master must resolve or cancel the current one first.
  if (events_->bet) return Info(s, "Ya hay una apuesta abierta. Resu\xE9lvela o canc\xE9lala primero.");
  EventsState::Bet b;
  std::size_t start = 0;
  const std::string& text = f[0].text;
  // Splits on commas. The condition start <= size lets the last piece, even an empty one, be read.
  // For example, "Rojo, azul,,rojo" gives ["Rojo", "azul"]: the empty piece is dropped, and "rojo"
  // repeats "Rojo" ignoring case.
  while (start <= text.size()) {
    // When no comma is left, find returns npos and min turns it into size. start then becomes
    // size+1, which ends the loop.
    const std::size_t end = std::min(text.find(',', start), text.size());
    std::string option = Trimmed(std::string_view(text).substr(start, end - start));
    const bool repeated = std::any_of(b.options.begin(), b.options.end(),
                                      [&](const std::string& o) { return Lower(o) == Lower(option); });
    if (!option.empty() && !repeated) b.options.push_back(std::move(option));
    start = end + 1;
  }
  if (b.options.size() < 2) return Info(s, "La apuesta necesita al menos dos opciones, separadas por ','.");
  if (b.options.size() > kMaxBetOptions)
    return Info(s, "La apuesta puede tener hasta " + std::to_string(kMaxBetOptions) + " opciones.");
  b.description = Trimmed(f[1].text);
  if (b.description.empty()) return Info(s, "No puedes dejar la descripci\xF3n vacia");
  // Field 2 is the betting time in minutes and field 3 the bettor limit. Both must be positive.
  if (f[2].number <= 0 || f[3].number <= 0) return Info(s, "Valores inv\xE1lidos.");
  b.max_bettors = static_cast<std::size_t>(f[3].number);
  // The minutes are widened to int64 before the multiply, so large values do not overflow int. For
  // example, 10 minutes at now 0 closes at 600,000 ms. With no known clock the bet stays open
  // until resolved.
  if (now_ms_ >= 0) b.closes_at_ms = now_ms_ + std::int64_t{f[2].number} * 60000;
  b.master = own.index;
  Log(s, "game master " + own.name + " opens the bet \"" + b.description + "\"");
  const std::string line = "Nueva apuesta: " + b.description + " (" + Joined(b.options, ", ") + "), " +
                           std::to_string(f[2].number) + " minutos para apostar. Escribe /APUESTAS para apostar.";
  events_->bet = std::move(b);
  Announce(line);
}

void DevWorld::PlaceBet(Session& s, Character& own, int option, std::int64_t gold, std::int64_t mqp) {
  if (!events_->bet) return Info(s, kNoBet);
  EventsState::Bet& b = *events_->bet;
  if (b.closes_at_ms >= 0 && now_ms_ >= b.closes_at_ms) return Info(s, "El tiempo para apostar termin\xF3.");
  if (IsGameMaster(own)) return Info(s, "Los Game Masters no pueden apostar.");
  // The bet window adds the options again each time the list is asked for,
  // so a position past the first copy names the same option.
  if (option < 0) return Info(s, "Esa opci\xF3n no existe.");
  // For example, with 3 options, position 4 names option 1. Negative positions were refused just
  // above, so the cast cannot wrap.
  const std::size_t chosen = static_cast<std::size_t>(option) % b.options.size();
  if (gold < 0 || mqp < 0 || (gold == 0 && mqp == 0)) return Info(s, "Debes elegir que apostar");
  if (std::any_of(b.stakes.begin(), b.stakes.end(), [&](const auto& st) { return st.bettor == own.index; }))
    return Info(s, "Ya has apostado.");
  // Duplicates were ruled out just above, so this counts distinct bettors against max_bettors.
  if (b.stakes.size() >= b.max_bettors) return Info(s, "Ya no se aceptan m\xE1s apostadores.");
  if (own.record.gold < gold || own.record.mqp < mqp) return Info(s, "No tienes lo que apuestas.");
  MoveMoney(own, -gold, -mqp);
  b.stakes.push_back({own.index, chosen, gold, mqp});
  Log(s, own.name + " bets " + std::to_string(gold) + " gold and " + std::to_string(mqp) + " MqP on " + b.options[chosen]);
  Info(s, "Has apostado por " + b.options[chosen] + ".");
  // The opening game master's window is refreshed only while he is online.
  if (auto m = chars_.find(b.master); m != chars_.end())
    if (Session* ms = SessionOf(*m->second)) SendBetTotals(*ms);
}

// Byte(0) sends the bettors' names joined by "-", and Byte(1) sends MqP then gold, each capped at
// the int32 maximum. With no bet open, it sends an empty list and zeros.
void DevWorld::SendBetTotals(Session& s) {
  std::vector<std::string> names;
  std::int64_t gold = 0, mqp = 0;
  if (events_->bet)
    for (const EventsState::Stake& st : events_->bet->stakes) {
      if (auto c = chars_.find(st.bettor); c != chars_.end()) names.push_back(c->second->name);
      gold += st.gold;
      mqp += st.mqp;
    }
  Send(s, sm::Message(ServerMessage::PacketGambleSv, {ServerField::Byte(0), ServerField::String(Joined(names, "-"))}));
  Send(s, sm::Message(ServerMessage::PacketGambleSv,
                      {ServerField::Byte(1), ServerField::Long(static_cast<std::int32_t>(std::min(mqp, kMaxLong))),
                       ServerField::Long(static_cast<std::int32_t>(std::min(gold, kMaxLong)))}));
}

void DevWorld::ResolveBet(Session& s, Character& own, const std::string& winner) {
  if (!events_->bet) return Info(s, kNoBet);
  EventsState::Bet& b = *events_->bet;
  const auto found = std::find_if(b.options.begin(), b.options.end(),
                                  [&](const std::string& o) { return Lower(o) == Lower(Trimmed(winner)); });
  if (found == b.options.end()) return Info(s, "Esa opci\xF3n no existe. Opciones: " + Joined(b.options, ", ") + ".");
  const std::size_t win = static_cast<std::size_t>(found - b.options.begin());
  // Both currencies are summed over every stake, and separately over the stakes on the winning
  // option only.
  std::int64_t gold_pool = 0, mqp_pool = 0, gold_won = 0, mqp_won = 0;
  for (const auto& st : b.stakes) {
    gold_pool += st.gold;
    mqp_pool += st.mqp;
    if (st.option == win) gold_won += st.gold, mqp_won += st.mqp;
  }
  Log(s, "game master " + own.name + " resolves the bet \"" + b.description + "\" for " + *found);
  // Each pool goes to those who bet that currency on the winner, in
  // proportion to their stakes; the part lost to rounding goes to the first
  // of them. A pool nobody won with is given back to whoever paid into it.
  const auto share = [&](std::int64_t pool, std::int64_t won, auto stake_of) {
    // For example, a pool of 100 with winners staking 1 and 2 (won 3) pays 33 and 66. The 1 left
    // over goes to the first winner, giving 34 and 66. A pool of 0 pays nobody.
    std::vector<std::int64_t> pay(b.stakes.size(), 0);
    if (pool == 0) return pay;
    std::int64_t given = 0;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < b.stakes.size(); ++i) {
      const std::int64_t mine = stake_of(b.stakes[i]);
      // When nobody picked the winner in this currency, each stake is repaid at its own size and
      // first stays empty, so nothing is added.
      if (won == 0) {
        pay[i] = mine;
      } else if (b.stakes[i].option == win && mine > 0) {
        pay[i] = pool * mine / won;
        given += pay[i];
        if (!first) first = i;
      }
    }
    if (first) pay[*first] += pool - given;
    return pay;
  };
  const auto gold_pay = share(gold_pool, gold_won, [](const auto& st) { return st.gold; });
  const auto mqp_pay = share(mqp_pool, mqp_won, [](const auto& st) { return st.mqp; });
  // Bettors missing from chars_ are skipped, and their payout is not kept anywhere.
  for (std::size_t i = 0; i < b.stakes.size(); ++i) {
    auto c = chars_.find(b.stakes[i].bettor);
    if (c == chars_.end()) continue;
    MoveMoney(*c->second, gold_pay[i], mqp_pay[i]);
    if (b.stakes[i].option == win && (gold_pay[i] > 0 || mqp_pay[i] > 0))
      Tell(*c->second, "\xA1Ganaste la apuesta! Recibes " + std::to_string(gold_pay[i]) + " monedas de oro y " +
                           std::to_string(mqp_pay[i]) + " MqP.");
  }
  Announce("La apuesta \"" + b.description + "\" termin\xF3. Gan\xF3: " + *found + ".");
  // b refers into the optional, so the bet is reset only after its last use, just before the panel
  // refresh.
  events_->bet.reset();
  SendBetTotals(s);
}

}  // namespace qv::devserver
