/*
 * Runs the development server's world. Bytes from each connection are framed by ProcessInput,
 * checked by WithinLimits, and dispatched by Handle to the account, movement, chat, item and play
 * handlers. Replies gather in the session's out buffer, and its id is queued in ready_ for the
 * caller to drain through TakeReady and TakeOutput. Password checks go through CheckSecret and
 * Hash, which may run on a scheduler; while one is out, the session's later messages wait. Players
 * and map creatures share chars_, keyed by index, and the spatial index where_, which bounds who
 * is told of steps, speech and looks. Tick drives meditation, hunger, login timeouts, periodic
 * saves and creature roaming.
 */
#include "dev_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <utility>

#include "account_rules.h"
#include "dev_world_state.h"
#include "social_data.h"
#include "message_framer.h"
#include "object_catalogue.h"
#include "player_limits.h"
#include "base/client_folder.h"
#include "base/ini_file.h"
#include "base/settings_files.h"
#include "ui/game_lists.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;

// AllocateIndex scans 1..kMaxCharIndex for a free index and returns 0 when all are taken, so both
// the creature loader and EnterWorld read 0 as a full world.
constexpr int kMaxCharIndex = 10000;
// Slots are used directly as indexes 1..kInventorySlots of a character's inventory array, so
// element 0 is never read or written by this file.
constexpr int kInventorySlots = kPackSlots;  // slots above 25 are the gold marker and beyond
// EnterWorld clamps stored amounts to this, and PickUp fills a slot only up to it, leaving the
// remainder on the ground.
constexpr int kMaxStack = 10000;     // units of one object in one slot
constexpr std::int16_t kNoPart = 2;  // the empty entry of the weapon, shield and helmet tables

// The part of an inventory slot that LooksOf needs; CreateMessage and SendLooks leave the list
// empty for a dead character, so a ghost shows no equipment.
struct DevWorldItemView {
  int object = 0;
  bool equipped = false;
};
// Tick checks a creature's next tile against home_x/home_y, so a creature whose home is x 50 stays
// within x 47..53.
constexpr int kCreatureRoam = 3;     // tiles a creature strays from its home
constexpr int kFirstMap = 1;
constexpr std::uint8_t kInfoStyle = 3;  // console style of the server's notes
constexpr std::uint8_t kChatStyle = 0;
constexpr std::uint8_t kWhisperStyle = 20;
constexpr std::uint8_t kGameMasterRankBits = 8;  // rank 3 on the client

// The client keeps a 27x27 window of the map around the player, in steps of
// nine tiles; what lies outside it is dropped, so the server sends exactly
// what lies inside.
struct Area {
  // All four bounds are inclusive, so a window spans 27 tiles on each axis.
  int min_x, max_x, min_y, max_y;
  bool Contains(int x, int y) const { return x >= min_x && x <= max_x && y >= min_y && y <= max_y; }
};
// The window starts one nine-tile block before the player's block. For x 23: 23/9 = 2, 2*9-9 = 9,
// so x runs from 9 to 35. For x 5 it runs from -9 to 17, so bounds can leave the map, and SendArea
// clamps them to 1..100.
Area AreaAround(int x, int y) {
  const int min_x = (x / 9) * 9 - 9, min_y = (y / 9) * 9 - 9;
  return {min_x, min_x + 26, min_y, min_y + 26};
}

// Maps are 100 by 100 with 1-based coordinates; TileFree, MayDropAt and Look test this before they
// touch a tile.
bool InMap(int x, int y) { return x >= 1 && x <= 100 && y >= 1 && y <= 100; }

// Heading 1 steps to y-1, 2 to x+1, 3 to y+1 and 4 to x-1. Any other value gives (0, 0), which
// MoveCharacter treats as a refused step.
std::pair<int, int> StepOf(int heading) {
  switch (heading) {
    case 1: return {0, -1};
    case 2: return {1, 0};
    case 3: return {0, 1};
    case 4: return {-1, 0};
    default: return {0, 0};
  }
}

// Plain narrowing casts with no range check; map coordinates (1..100) and character indexes (at
// most kMaxCharIndex) fit.
std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }
std::int16_t I(int v) { return static_cast<std::int16_t>(v); }

// Texts the player sees (Windows-1252).
// One answer for a missing account and a wrong password, so that guessing
// does not tell which accounts exist.
constexpr const char* kBadLogin = "Cuenta o contrase\xF1" "a incorrecta.";
// Sent by Guarded when a handler throws, and by CheckSecret when hashing itself fails.
constexpr const char* kServerError =
    "Error del servidor: la base de datos no respondi\xF3. Intente de nuevo m\xE1s tarde.";
constexpr const char* kAccountTaken = "Ya existe una cuenta con ese nombre.";
constexpr const char* kNameTaken = "Ya existe un personaje con ese nombre.";
constexpr const char* kAccountFull = "No puedes tener m\xE1s personajes en esta cuenta.";
constexpr const char* kNoCharacter = "El personaje no existe en esta cuenta.";
constexpr const char* kAlreadyPlaying = "El personaje ya est\xE1 conectado.";
constexpr const char* kWorldFull = "El mundo est\xE1 lleno.";
constexpr const char* kNotOnline = "El usuario no est\xE1 online.";
// Only account messages get this answer; WithinLimits drops other messages with over-long texts
// without answering.
constexpr const char* kTooLong = "El pedido trae un texto demasiado largo.";
// WithinLimits sends this only on the first refusal of a run, so a flooding client gets one
// notice, not one per dropped line.
constexpr const char* kSpeakingTooFast = "Hablas demasiado r\xE1pido; espera un momento.";

// Returns a message naming the first offending byte, embedded as it is; byte 8 is refused even
// where IsLegalCharacter accepts it. Text with no illegal byte, including empty text, gives
// nullopt.
std::optional<std::string> CheckLegalText(std::string_view text, std::string_view what) {
  for (unsigned char c : text)
    if (!IsLegalCharacter(c) || c == 8)
      return std::string(what) + " inv\xE1lido. El car\xE1" "cter " + std::string(1, static_cast<char>(c)) +
             " no est\xE1 permitido.";
  return std::nullopt;
}

}  // namespace

// Per-connection state, owned by sessions_. Deferred password answers look a session up again by
// id, because it may have been closed in the meantime.
struct DevWorld::Session {
  SessionId id = 0;
  std::string peer;
  std::string address;  // the peer without its port
  // `in` holds received bytes not yet consumed; `out` holds encoded packets until TakeOutput swaps
  // them out.
  std::vector<std::uint8_t> in, out;
  std::size_t need = 0;  // bytes the message at the front of `in` needs at least
  // Set by CloseSession; Receive then ignores new bytes, and ProcessInput stops decoding and drops
  // what is buffered.
  bool close = false;
  bool ready = false;       // listed in ready_
  bool waiting = false;     // a password check is out; later messages wait
  bool processing = false;  // inside ProcessInput
  bool authenticated = false;
  // When the connection was opened (-1: stamped at the next Tick): it has
  // the login time from then to log in, whatever else it sends meanwhile.
  std::int64_t opened_ms = -1;
  // 0 means no character in the world, and CharOf then returns null.
  int char_index = 0;  // in the world with this character
  // The last dice the creation window showed; the next character created on
  // this connection gets them.
  std::optional<std::array<std::uint8_t, kAttributeCount>> roll;
  std::string account;  // the account whose character is in the world
  // The chat budget that WithinLimits charges for each message with a speech cost.
  SpeechRate speech;
};

namespace {

std::string AddressOf(const std::string& peer) {
  const auto colon = peer.rfind(':');
  return colon == std::string::npos ? peer : peer.substr(0, colon);
}

// A change only to a field not compared here, such as body, name or attributes, does not make
// SaveChanged write the record.
bool Unchanged(const CharacterRecord& a, const CharacterRecord& b) {
  return a.map == b.map && a.x == b.x && a.y == b.y && a.heading == b.heading && a.gold == b.gold &&
         a.experience == b.experience && a.hunger == b.hunger && a.thirst == b.thirst && a.mana == b.mana &&
         a.health == b.health && a.stamina == b.stamina && a.combat == b.combat && a.head == b.head &&
         a.inventory == b.inventory && a.bank_gold == b.bank_gold && a.bank == b.bank && a.mqp == b.mqp &&
         a.level == b.level && a.free_skill_points == b.free_skill_points && a.skills == b.skills &&
         a.creatures_killed == b.creatures_killed && a.users_killed == b.users_killed && a.quests == b.quests;
}

// Wraps a one-byte FixedNotice. Switch handlers send a pair of kinds for on and off; SafetySwitch,
// for instance, sends 6 when safety is on and 7 when it is off.
sm::Packet Notice(std::uint8_t kind) {
  return sm::Message(ServerMessage::FixedNotice, {ServerField::Byte(kind)});
}

}  // namespace

// Maps are read from number 1 upward, and loading stops at the first file that is missing or fails
// to decode, so a gap at map 5 leaves maps 6 and up unloaded.
WorldMaps LoadWorldMaps(const ClientFolder& folder) {
  WorldMaps w;
  for (int n = 1; n < 1000; ++n) {
    const auto bytes = folder.ReadFile(MapFilePath(n));
    if (!bytes) break;
    auto map = DecodeMapFile(*bytes);
    if (!map) break;
    if (map->World)
      for (const auto& o : map->World->Objects) w.object_graphics.emplace(o.ObjectNumber, o.Graphic);
    w.maps.emplace(n, std::move(*map));
  }
  for (const auto& o : LoadObjectNames(folder)) w.object_names.push_back(o.name);
  // The client's object table has names only; the pictures of objects no map
  // shows (prizes, goods, rewards) come from the server's own table, written
  // with the client folder: "[OBJn]" sections with a "GrhIndex" key each.
  if (const auto table = folder.ReadFile(kObjectGraphicsFile)) {
    // IniLookup reads the table as text; the byte buffer must outlive this view, which it does
    // within this block.
    const std::string_view text(reinterpret_cast<const char*>(table->data()), table->size());
    for (std::size_t n = 1; n <= w.object_names.size(); ++n) {
      const long graphic = std::strtol(IniLookup(text, "OBJ" + std::to_string(n), "GrhIndex").c_str(), nullptr, 10);
      // Only graphics from 1 to 32767 are taken, so the value fits the int16 field; a missing or
      // non-numeric key parses as 0 and is skipped.
      if (graphic > 0 && graphic <= 32767) w.object_graphics[static_cast<int>(n)] = static_cast<std::int16_t>(graphic);
    }
  }
  // Each key is the race name with its spaces removed, followed by one of these suffixes: a race
  // named "Ab Cd" is looked up as "AbCdFuerza", "AbCdAgilidad" and so on.
  static constexpr const char* kAttributeKeys[] = {"Fuerza", "Agilidad", "Inteligencia", "Carisma", "Constitucion"};
  // Races are 1-based, so entry 0 of race_modifiers is unused. Values are rounded to the nearest
  // integer with lround ("1.5" gives 2), and an unparsable value gives 0.
  for (std::size_t race = 1; race <= 5 && race <= RaceNames.size(); ++race) {
    std::string key(RaceNames[race - 1]);
    std::erase(key, ' ');
    for (int a = 0; a < kAttributeCount; ++a)
      w.race_modifiers[race][static_cast<std::size_t>(a)] =
          static_cast<int>(std::lround(
              std::strtod(ReadIniValue(folder, "\\Init\\CharInfo.dat", "MODRAZA", key + kAttributeKeys[a]).c_str(),
                          nullptr)));
  }
  return w;
}

// Seeds ground_ with every map object and adds one creature for each map creature. spawn_kinds_
// keeps the first looks seen for each npc number and is then sorted by that number. LoadGround and
// StartSocial run only after all maps are seeded.
DevWorld::DevWorld(AccountStore& store, WorldMaps maps, LogLine log, bool verbose, std::uint32_t seed)
    : store_(store), world_(std::move(maps)), log_(std::move(log)), verbose_(verbose), rng_(seed),
      clans_(std::make_unique<ClanStore>(store.Handle())) {
  for (const auto& [number, map] : world_.maps) {
    if (!map.World) continue;
    for (const auto& o : map.World->Objects)
      if (InMap(o.X, o.Y) && o.ObjectNumber > 0) ground_[{number, o.X, o.Y}] = {o.ObjectNumber, std::max<int>(1, o.Amount), o.Graphic};
    for (const auto& cr : map.World->Creatures) {
      if (!InMap(cr.X, cr.Y)) continue;
      // A heading outside 1..4 defaults to 3, the same default EnterWorld uses for players.
      const CreatureLooks looks{cr.Name, cr.Body, cr.Head, cr.Heading >= 1 && cr.Heading <= 4 ? cr.Heading : 3};
      if (std::none_of(spawn_kinds_.begin(), spawn_kinds_.end(),
                       [&](const SpawnKind& k) { return k.npc_number == cr.Number; }))
        spawn_kinds_.push_back({cr.Number, looks});
      // A null result means no index is free; the rest of this map's creatures are skipped, and
      // every later map's first creature fails the same way.
      if (!AddCreature(cr.Number, looks, number, cr.X, cr.Y)) break;
    }
  }
  std::sort(spawn_kinds_.begin(), spawn_kinds_.end(),
            [](const SpawnKind& a, const SpawnKind& b) { return a.npc_number < b.npc_number; });
  LoadGround();
  StartSocial();
}

// Returns null when no index is free. The creature is placed in where_ before it enters chars_,
// and AnnounceArrival then tells each player whose window holds the tile. Home is set to the start
// tile, which bounds its roaming in Tick.
DevWorld::Character* DevWorld::AddCreature(int npc_number, const CreatureLooks& looks, int map, int x, int y) {
  const int index = AllocateIndex();
  if (index == 0) return nullptr;
  auto c = std::make_unique<Character>();
  c->index = index;
  c->name = looks.name;
  c->npc_number = npc_number;
  c->body = looks.body;
  c->head = looks.head;
  c->heading = looks.heading;
  c->map = map;
  c->x = c->home_x = x;
  c->y = c->home_y = y;
  Character& placed = *c;
  Place(placed);
  chars_[index] = std::move(c);
  AnnounceArrival(placed);
  return &placed;
}

DevWorld::~DevWorld() = default;

// ---- Sessions -------------------------------------------------------------

SessionId DevWorld::Open(std::string peer) {
  auto s = std::make_unique<Session>();
  // Ids only grow while the server runs, so a late answer for a closed session never reaches a
  // newer one.
  s->id = next_session_++;
  s->peer = std::move(peer);
  s->address = AddressOf(s->peer);
  s->opened_ms = now_ms_;
  const SessionId id = s->id;
  Log(*s, "connected");
  sessions_[id] = std::move(s);
  return id;
}

// LeaveWorld runs before the session is erased, so the character is saved and announced as gone
// while its session still exists; an unknown id is ignored.
void DevWorld::Close(SessionId id) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  LeaveWorld(*it->second);
  Log(*it->second, "disconnected");
  sessions_.erase(it);
}

// Pending holdings are committed first. While a commit has failed, a session whose character has
// uncommitted holdings gets nothing: its bytes stay queued until HoldingsSaved marks it ready
// again.
std::vector<std::uint8_t> DevWorld::TakeOutput(SessionId id) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return {};
  if (!commit_failed_) CommitHoldings();
  if (commit_failed_ && holdings_dirty_.count(it->second->char_index)) return {};
  return std::exchange(it->second->out, {});
}

bool DevWorld::HasOutput(SessionId id) const {
  auto it = sessions_.find(id);
  return it != sessions_.end() && !it->second->out.empty();
}

std::size_t DevWorld::OutputSize(SessionId id) const {
  auto it = sessions_.find(id);
  return it == sessions_.end() ? 0 : it->second->out.size();
}

// An existing account is only checked against the password. A new one is created with the password
// given for both password and PIN and an e-mail of account@localhost. Its first character is class
// 3, race 1, gender 1, with 12..18 dice plus race 1's modifiers and the whole kit. Returns false
// if any store step refuses.
bool DevWorld::EnsureAccount(const std::string& account, const std::string& password, const std::string& character) {
  if (store_.AccountExists(account)) return store_.CheckPassword(account, password);
  if (!store_.CreateAccount(account, password, password, account + "@localhost")) return false;
  CharacterRecord r;
  r.name = character;
  r.class_number = 3;
  r.body = 3;
  r.race = 1;
  r.gender = 1;
  const auto heads = HeadList(1, 1);
  r.head = heads.empty() ? 1 : heads.front();
  r.gold = 100;
  std::uniform_int_distribution<int> die(12, 18);
  for (int a = 0; a < kAttributeCount; ++a)
    r.attributes[static_cast<std::size_t>(a)] = die(rng_) + world_.race_modifiers[1][static_cast<std::size_t>(a)];
  // The demo's character carries something of everything the server serves.
  GiveStartingKit(r, true);
  return store_.CreateCharacter(account, r);
}

// An unknown id counts as wanting to close, so the caller drops connections the world no longer
// knows.
bool DevWorld::WantsClose(SessionId id) const {
  auto it = sessions_.find(id);
  return it == sessions_.end() || it->second->close;
}

bool DevWorld::LoggedIn(SessionId id) const {
  auto it = sessions_.find(id);
  return it != sessions_.end() && it->second->authenticated;
}

bool DevWorld::CheckingPassword(SessionId id) const {
  auto it = sessions_.find(id);
  return it != sessions_.end() && it->second->waiting;
}

std::vector<SessionId> DevWorld::Sessions() const {
  std::vector<SessionId> ids;
  for (const auto& [id, s] : sessions_) ids.push_back(id);
  return ids;
}

// Counts creatures as well as players, since both live in chars_.
std::size_t DevWorld::CharacterCount() const { return chars_.size(); }

void DevWorld::Log(const Session& s, const std::string& text) {
  if (log_) log_("[" + std::to_string(s.id) + " " + s.peer + "] " + text);
}

// With `close`, the buffered input is discarded so nothing after the refused message is decoded;
// without it the refusal is only logged.
void DevWorld::Refuse(Session& s, const std::string& why, bool close) {
  Log(s, "refused: " + why + (close ? "; closing" : ""));
  if (close) {
    CloseSession(s);
    s.in.clear();
  }
}

void DevWorld::CloseSession(Session& s) {
  s.close = true;
  MarkReady(s);
}

// The ready flag keeps a session in ready_ at most once between two TakeReady calls, however many
// packets it gets.
void DevWorld::MarkReady(Session& s) {
  if (s.ready) return;
  s.ready = true;
  ready_.push_back(s.id);
}

// Ids of sessions closed since they were queued can come back; Find skips them when the flags are
// cleared, and the caller's lookups fail the same way.
std::vector<SessionId> DevWorld::TakeReady() {
  std::vector<SessionId> out = std::exchange(ready_, {});
  for (SessionId id : out)
    if (Session* s = Find(id)) s->ready = false;
  return out;
}

// Both must be called with the coordinates where_ has; ChangeMap calls Unplace before changing map
// or position and Place after.
void DevWorld::Place(Character& c) { where_.Insert(&c, c.map, c.x, c.y); }
void DevWorld::Unplace(Character& c) { where_.Remove(&c, c.map, c.x, c.y); }

DevWorld::Session* DevWorld::Find(SessionId id) {
  auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : it->second.get();
}

// The size limit is checked after processing, so only bytes left undecoded count: a large batch of
// complete messages passes, while one oversized partial message closes the connection.
void DevWorld::Receive(SessionId id, std::span<const std::uint8_t> bytes) {
  Session* found = Find(id);
  if (!found || found->close) return;
  Session& s = *found;
  s.in.insert(s.in.end(), bytes.begin(), bytes.end());
  ProcessInput(s);
  if (s.in.size() > kMaxPendingInput) Refuse(s, "message too long or too many waiting", true);
}

// Any std::exception from `f` becomes a server error notice plus a refusal; with close_on_error
// false, used for account requests, the connection stays open.
template <class F>
void DevWorld::Guarded(Session& s, std::string_view what, bool close_on_error, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // A database or logic failure is reported as such and ends at most this
    // connection, never the server.
    Send(s, sm::ErrorNotice(kServerError));
    Refuse(s, std::string(what) + " failed: " + e.what(), close_on_error);
  }
}

// Decodes complete messages from the front of `in` and handles them in order. It stops when the
// session closes, a password check is out, or the next message is incomplete. Consumed bytes are
// erased once, after the loop.
void DevWorld::ProcessInput(Session& s) {
  // A check answered at once (no worker threads) comes back in here from
  // Handle; the outer call goes on with the next message.
  if (s.processing) return;
  s.processing = true;
  std::size_t used = 0;
  // `waiting` halts the loop, so messages behind a password check stay buffered in order until the
  // check's answer calls ProcessInput again.
  while (!s.close && !s.waiting && used < s.in.size()) {
    const auto rest = std::span(s.in).subspan(used);
    // `need` skips a decode until enough bytes have arrived: after 5 bytes decode as Incomplete,
    // need becomes 6 and nothing is tried again until a sixth byte comes.
    if (rest.size() < s.need) break;
    // A nonzero result is the byte count the framer wants before it can decode, so the loop waits
    // for it.
    s.need = MessageBytesNeeded(rest);
    if (s.need != 0) break;
    auto m = DecodeClientMessage(rest);
    if (m.status == DecodeStatus::Incomplete) {
      s.need = rest.size() + 1;
      break;
    }
    if (m.status == DecodeStatus::Unknown) {
      Refuse(s, "unknown message number " + std::to_string(rest[0]), true);
      break;
    }
    if (m.status == DecodeStatus::Malformed) {
      Refuse(s, "malformed message " + std::to_string(rest[0]), true);
      break;
    }
    // Consumed before the limits are checked, so a message refused by WithinLimits is still
    // removed from the buffer.
    used += m.size;
    const bool account = m.layout->number == kAccountMessage;
    if (verbose_) Log(s, std::string("message ") + std::string(m.layout->name));
    if (!WithinLimits(s, m)) continue;
    // An error in an account request leaves the connection open; an error in any other message
    // closes it.
    Guarded(s, m.layout->name, !account, [&] { Handle(s, m); });
  }
  if (s.close) {
    s.in.clear();
    s.need = 0;
  } else {
    s.in.erase(s.in.begin(), s.in.begin() + static_cast<std::ptrdiff_t>(std::min(used, s.in.size())));
  }
  s.processing = false;
}

void DevWorld::Send(Session& s, const server::Packet& p) {
  s.out.insert(s.out.end(), p.begin(), p.end());
  MarkReady(s);
}

DevWorld::Session* DevWorld::SessionOf(const Character& c) {
  if (c.session == 0) return nullptr;
  auto it = sessions_.find(c.session);
  return it == sessions_.end() ? nullptr : it->second.get();
}

DevWorld::Character* DevWorld::CharOf(const Session& s) {
  auto it = chars_.find(s.char_index);
  return it == chars_.end() ? nullptr : it->second.get();
}

// ---- Messages -------------------------------------------------------------

bool DevWorld::WithinLimits(Session& s, DecodedClientMessage& m) {
  // The message id is the layout's position in kClientMessageLayouts, the same derivation Handle
  // uses.
  const auto id = static_cast<ClientMessageId>(m.layout - kClientMessageLayouts);
  // A text over its limit refuses the whole message; a text merely cut is shortened and the
  // message is still handled.
  const TextLimitResult texts = LimitTexts(id, m.fields);
  if (texts.refused) {
    Log(s, std::string(m.layout->name) + " refused: a text of " + std::to_string(texts.length) + " bytes in field " +
               std::to_string(texts.field));
    if (m.layout->number == kAccountMessage) Send(s, sm::ErrorNotice(kTooLong));
    return false;
  }
  if (texts.cut > 0 && verbose_)
    Log(s, std::string(m.layout->name) + ": a text of " + std::to_string(texts.length) + " bytes cut");
  // Messages with a cost of 0 skip the chat budget; the clock is clamped at 0 for the limiter
  // because now_ms_ can be negative before the first Tick.
  const int cost = SpeechCost(id);
  if (cost == 0) return true;
  switch (s.speech.Take(std::max<std::int64_t>(now_ms_, 0), cost)) {
    case SpeechRate::Verdict::Speak: return true;
    // A slowed line is dropped, and the player is told only on the first refusal of the run.
    case SpeechRate::Verdict::Slowed:
      if (s.speech.FirstRefusal()) {
        Log(s, "speaking too fast; lines dropped until the pace falls");
        Send(s, sm::ConsoleLine(kSpeakingTooFast, kInfoStyle));
      }
      return false;
    // Too many refusals in a row closes the connection.
    case SpeechRate::Verdict::Drop:
      Refuse(s, "flooding the chat (" + std::to_string(SpeechRate::kSpeechDropAfter) + " lines refused in a row)",
             true);
      return false;
  }
  return false;
}

// Account requests, dice rolls and pings are served without a character; every other message is
// ignored until the session has one in the world.
void DevWorld::Handle(Session& s, const DecodedClientMessage& m) {
  const auto id = static_cast<ClientMessageId>(m.layout - kClientMessageLayouts);
  const auto& f = m.fields;
  if (m.layout->number == kAccountMessage) return HandleAccount(s, id, f);
  if (id == ClientMessageId::RollAttributes) {
    // Each attribute gets 12..18; the roll is kept on the session for the next character created
    // on it.
    std::uniform_int_distribution<int> die(12, 18);
    std::array<std::uint8_t, kAttributeCount> roll{};
    for (auto& v : roll) v = B(die(rng_));
    s.roll = roll;
    Send(s, sm::DiceRollResult(roll));
    return;
  }
  if (id == ClientMessageId::Ping) return Send(s, sm::PingReply());

  Character* own = CharOf(s);
  if (!own) {
    if (verbose_) Log(s, std::string("ignored before entering the world: ") + std::string(m.layout->name));
    return;
  }
  switch (id) {
    case ClientMessageId::Walk: return Walk(s, f[0].number);
    case ClientMessageId::TurnTo:
      // Only headings 1..4 are taken; viewers are told, but not the turning player, whose client
      // has turned already.
      if (f[0].number >= 1 && f[0].number <= 4) {
        own->heading = f[0].number;
        SendToViewers(*own, sm::CharHeading(I(own->index), B(own->heading)), own);
      }
      return;
    case ClientMessageId::Say: return Speak(*own, f[0].text, false);
    case ClientMessageId::Shout: return Speak(*own, f[0].text, true);
    case ClientMessageId::Whisper: {
      // The target is looked up by character index. A creature (no session) or a player on another
      // map gets the same "not online" answer as a missing one.
      auto it = chars_.find(f[0].number);
      Session* peer = it == chars_.end() ? nullptr : SessionOf(*it->second);
      if (!peer || it->second->map != own->map) return Send(s, sm::ConsoleLine(kNotOnline, kInfoStyle));
      Send(*peer, sm::ConsoleLine(own->name + " te susurra: " + f[1].text, kWhisperStyle));
      Send(s, sm::ConsoleLine("Le susurraste a " + it->second->name + ": " + f[1].text, kWhisperStyle));
      return;
    }
    case ClientMessageId::PickUpItem: return PickUp(s);
    case ClientMessageId::DropItem: return Drop(s, f[0].number, f[1].number, own->x, own->y);
    // This message carries the tile first (fields 0 and 1), then the slot and the amount.
    case ClientMessageId::DropItemAt: return Drop(s, f[2].number, f[3].number, f[0].number, f[1].number);
    // LeaveWorld runs before the disconnect packet, so the character is saved and removed before
    // the client is told to go.
    case ClientMessageId::QuitGame:
      LeaveWorld(s);
      Send(s, sm::ForceDisconnect());
      CloseSession(s);
      return;
    default: {
      const std::size_t before = s.out.size();
      // The handlers are tried in this order until one takes the id; HandlePlay takes what all the
      // others decline.
      if (!HandleGameMaster(s, *own, id, f) && !HandleReports(s, *own, id, f) && !HandleCommerce(s, *own, id, f) &&
          !HandleMarket(s, *own, id, f) && !HandleClans(s, *own, id, f) && !HandleParty(s, *own, id, f) &&
          !HandleCombat(s, *own, id, f))
        HandlePlay(s, *own, id, f);
      // The output size before and after tells whether any handler answered.
      if (verbose_ && s.out.size() == before) Log(s, std::string("no answer to ") + std::string(m.layout->name));
      return;
    }
  }
}

// Checks `secret` against `stored`, then calls `right` or `wrong` on the session. A missing hash
// is replaced by the store's decoy, so absent accounts cost the same hashing. `work` touches only
// the shared Outcome, so it may run elsewhere; `done` updates the throttle, may renew a stale
// hash, and answers, possibly after the throttle's delay.
void DevWorld::CheckSecret(Session& s, const std::string& account, std::optional<std::string> stored,
                           std::string secret, bool renew_stale, std::function<void(Session&)> right,
                           std::function<void(Session&)> wrong) {
  struct Outcome {
    PasswordCheck verdict = PasswordCheck::Wrong;
    std::string renewed, error;
  };
  auto outcome = std::make_shared<Outcome>();
  const bool exists = stored.has_value();
  // Renewal is asked for only when the caller wants it and the account exists, so a decoy hash is
  // never written back.
  auto work = [outcome, hash = stored ? std::move(*stored) : store_.DecoyHash(), secret = std::move(secret),
               cost = store_.Cost(), renew = renew_stale && exists] {
    try {
      outcome->verdict = VerifyPassword(secret, hash, cost);
      if (renew && outcome->verdict == PasswordCheck::RightStale) outcome->renewed = HashPassword(secret, cost);
    } catch (const std::exception& e) {
      outcome->error = e.what();
    }
  };
  auto done = [this, id = s.id, address = s.address, account, exists, outcome, right = std::move(right),
               wrong = std::move(wrong)] {
    // An absent account never passes, even if the secret happens to match the decoy.
    const bool ok = exists && outcome->verdict != PasswordCheck::Wrong && outcome->error.empty();
    std::chrono::milliseconds delay{0};
    if (ok) {
      throttle_.Succeeded(account, address);
    } else if (outcome->error.empty()) {
      // Counted even when the asker has gone: hanging up must not dodge it.
      delay = throttle_.Failed(account, address, LoginThrottle::Clock::now());
    }
    auto answer = [this, id, ok, outcome, right, wrong] {
      Session* s = Find(id);
      if (!s) return;
      s->waiting = false;
      if (!outcome->error.empty()) {
        Send(*s, sm::ErrorNotice(kServerError));
        Log(*s, "password check failed: " + outcome->error);
      } else {
        Guarded(*s, "account request", false, [&] { ok ? right(*s) : wrong(*s); });
      }
      ProcessInput(*s);
    };
    // The renewed hash is stored before the answer; if storing fails it is only logged and the
    // login still goes through.
    if (ok && !outcome->renewed.empty()) {
      Session* s = Find(id);
      try {
        store_.SetPasswordHash(account, outcome->renewed);
        if (s) Log(*s, "password hash of " + account + " renewed");
      } catch (const std::exception& e) {
        if (s) Log(*s, "could not renew the password hash of " + account + ": " + e.what());
      }
    }
    // Without a `later` hook the delay cannot be waited out, so the answer is given at once.
    if (delay.count() > 0 && scheduler_.later) {
      scheduler_.later(delay, std::move(answer));
    } else {
      answer();
    }
  };
  s.waiting = true;
  // A guess while its address or account is held back is not checked: it is
  // answered as wrong (and counted) when the hold ends, at no hashing cost.
  if (throttle_.Holding(account, s.address, LoginThrottle::Clock::now()).count() > 0) {
    if (verbose_) Log(s, "password of " + account + " not checked: held back after failures");
    return done();
  }
  // Checks are queued per key: "owner:" or "account:" as throttle_.OwnersAddress decides, followed
  // by the lowercased account, so "ABC" from another address queues under "account:abc".
  std::string key = throttle_.OwnersAddress(account, s.address) ? "owner:" : "account:";
  for (unsigned char c : account) key.push_back(static_cast<char>(std::tolower(c)));
  // A full queue for the key leaves Outcome at its default verdict of Wrong, so the refused guess
  // is counted and answered like a wrong one.
  if (!Hash(key, std::move(work), done)) {
    Log(s, "password of " + account + " not checked: " + std::to_string(HashQueue::kMaxWaitingPerKey) +
               " checks of it waiting already");
    done();
  }
}

// Without an offload hook the work and its answer run inline and the call always succeeds.
// Otherwise the job joins hashes_ under `key`; `finished` frees its queue place before `done`, so
// the next check of the same key can start. False means the key's queue is full.
bool DevWorld::Hash(const std::string& key, std::function<void()> work, std::function<void()> done) {
  if (!scheduler_.offload) {
    work();
    done();
    return true;
  }
  return hashes_.Add(key, [this, work = std::move(work), done = std::move(done)](std::function<void()> finished) {
    scheduler_.offload(work, [finished = std::move(finished), done] {
      finished();
      done();
    });
  });
}

// The stored hash is read before hashing and may be renewed on success; `then` runs only after the
// session is marked authenticated.
void DevWorld::Authenticate(Session& s, const std::string& account, const std::string& password,
                            std::function<void(Session&)> then) {
  auto stored = store_.PasswordHash(account);
  const bool exists = stored.has_value();
  CheckSecret(
      s, account, std::move(stored), password, true,
      [this, then = std::move(then)](Session& s) {
        s.authenticated = true;
        then(s);
      },
      [this, account, exists](Session& s) {
        Send(s, sm::ErrorNotice(kBadLogin));
        Log(s, exists ? "login refused: wrong password for " + account : "login refused: no account " + account);
      });
}

// The name is checked up front to answer quickly, but InsertAccount can still refuse when another
// request took it while hashing ran, giving the same "taken" answer. On success the session is
// logged in to the account and gets its character list.
void DevWorld::CreateAccount(Session& s, const std::string& account, const std::string& password,
                             const std::string& pin, const std::string& email) {
  if (store_.AccountExists(account)) return Send(s, sm::ErrorNotice(kAccountTaken));
  struct Hashes {
    std::string password, pin, error;
  };
  auto hashes = std::make_shared<Hashes>();
  auto work = [hashes, password, pin, cost = store_.Cost()] {
    try {
      hashes->password = HashPassword(password, cost);
      hashes->pin = HashPassword(pin, cost);
    } catch (const std::exception& e) {
      hashes->error = e.what();
    }
  };
  auto done = [this, id = s.id, hashes, account, email] {
    Session* s = Find(id);
    if (!s) return;
    s->waiting = false;
    Guarded(*s, "AccountCreate", false, [&] {
      if (!hashes->error.empty()) throw std::runtime_error(hashes->error);
      if (!store_.InsertAccount(account, hashes->password, hashes->pin, email))
        return Send(*s, sm::ErrorNotice(kAccountTaken));
      s->authenticated = true;
      Log(*s, "account created: " + account);
      SendCharacterList(*s, account);
    });
    ProcessInput(*s);
  };
  s.waiting = true;
  std::string key = "create:";
  for (unsigned char c : account) key.push_back(static_cast<char>(std::tolower(c)));
  // A full queue sets an error, so `done` throws inside Guarded and the player gets the
  // server-error notice while the connection stays open.
  if (!Hash(key, std::move(work), done)) {
    hashes->error = "too many requests to make this account at once";
    done();
  }
}

// Rows are indexed by slot 1..8; characters in other slots are left out, and unfilled rows are
// sent empty.
void DevWorld::SendCharacterList(Session& s, const std::string& account) {
  std::array<sm::AccountCharacterRow, 8> rows{};
  const auto list = store_.Characters(account);
  for (const auto& c : list)
    if (c.slot >= 1 && c.slot <= 8)
      rows[static_cast<std::size_t>(c.slot - 1)] = {c.name, B(c.class_number), B(c.level), B(c.race)};
  Send(s, sm::AccountCharacterList(rows));
}

void DevWorld::HandleAccount(Session& s, ClientMessageId id, const std::vector<DecodedField>& f) {
  // Fields 0..3 are the version Bytes and the keyword; the request's own follow.
  const std::string& account = f[4].text;
  switch (id) {
    // All three checks run in order and stop at the first problem; only a clean request starts
    // hashing.
    case ClientMessageId::AccountCreate: {
      const std::string &password = f[5].text, &pin = f[6].text, &email = f[7].text;
      auto problem = ValidateNewAccount(account, email, password, password, pin);
      if (!problem) problem = CheckLegalText(account, "Nombre");
      if (!problem) problem = CheckAccountSecrets(password, pin, email);
      if (problem) return Send(s, sm::ErrorNotice(*problem));
      return CreateAccount(s, account, password, pin, email);
    }
    case ClientMessageId::AccountLogin:
      // Every request below re-checks the password in field 5 and runs its action only after a
      // right answer.
      return Authenticate(s, account, f[5].text, [this, account](Session& s) {
        Log(s, "logged in to account " + account);
        SendCharacterList(s, account);
      });
    case ClientMessageId::AccountLoginChar:
      return Authenticate(s, account, f[5].text, [this, account, name = f[6].text](Session& s) {
        // Character names are compared byte by byte, ignoring ASCII case.
        for (const auto& c : store_.Characters(account))
          if (c.name.size() == name.size() &&
              std::equal(c.name.begin(), c.name.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
              }))
          {
            // Set before entering, so EnterWorld can ask whether the account is a game master's.
            s.account = account;
            return EnterWorld(s, c);
          }
        Send(s, sm::ErrorNotice(kNoCharacter));
      });
    case ClientMessageId::AccountCreateChar:
      return Authenticate(s, account, f[5].text, [this, account, f](Session& s) { CreateCharacter(s, account, f); });
    case ClientMessageId::AccountRemoveChar:
      return Authenticate(s, account, f[5].text, [this, account, slot = f[6].number](Session& s) {
        // A character that is in the world under that name cannot be deleted.
        for (const auto& c : store_.Characters(account))
          if (c.slot == slot)
            for (const auto& [index, ch] : chars_)
              if (ch->session != 0 && ch->name == c.name) return Send(s, sm::ErrorNotice(kAlreadyPlaying));
        if (!store_.DeleteCharacter(account, slot)) return Send(s, sm::ErrorNotice(kNoCharacter));
        Log(s, "character in slot " + std::to_string(slot) + " of " + account + " deleted");
        SendCharacterList(s, account);
      });
    case ClientMessageId::AccountRecover: {
      // Nothing is sent anywhere from here: the answer says what a real
      // server would have done. A wrong e-mail counts as a wrong PIN.
      auto data = store_.RecoveryData(account);
      std::optional<std::string> pin_hash;
      // The PIN hash is used only when the e-mail matches exactly; otherwise the decoy stands in
      // and the verdict is wrong, so both mismatches look alike.
      if (data && data->email == f[6].text) pin_hash = data->pin_hash;
      auto answer = [this, account](bool ok) {
        return [this, account, ok](Session& s) {
          Log(s, "recovery asked for " + account + (ok ? " (data match)" : " (no match)"));
          Send(s, sm::ErrorNotice(ok ? "Se enviaron los datos de la cuenta a su correo."
                                     : "Los datos no corresponden a ninguna cuenta."));
        };
      };
      // `false` keeps a stale PIN hash as it is.
      return CheckSecret(s, account, std::move(pin_hash), f[5].text, false, answer(true), answer(false));
    }
    default:
      Log(s, "not served: account request " + f[3].text);
      return Send(s, sm::ErrorNotice("Este servidor no atiende ese pedido."));
  }
}

// Refuses bad names and out-of-range choices (class 1..11, race 1..5, gender 1..2) before touching
// the store. The body follows the class: class 9 gives 1 + 8 % 7 = 2. A refusal from
// CreateCharacter is answered as a full account; on success the new character enters the world at
// once.
void DevWorld::CreateCharacter(Session& s, const std::string& account, const std::vector<DecodedField>& f) {
  const std::string& name = f[6].text;
  const int class_number = f[7].number, race = f[8].number, gender = f[9].number;
  auto problem = CheckCharacterName(name);
  if (!problem) problem = CheckLegalText(name, "Nombre");
  if (!problem && (name.front() == ' ' || name.back() == ' ')) problem = "Nombre inv\xE1lido.";
  if (!problem && (class_number < 1 || class_number > 11 || race < 1 || race > 5 || gender < 1 || gender > 2))
    problem = "Los datos del personaje son inv\xE1lidos.";
  if (problem) return Send(s, sm::ErrorNotice(*problem));
  if (store_.CharacterNameTaken(name)) return Send(s, sm::ErrorNotice(kNameTaken));
  CharacterRecord r;
  r.name = name;
  r.class_number = class_number;
  r.race = race;
  r.gender = gender;
  r.body = 1 + (class_number - 1) % 7;  // the dressed bodies of the demo folder
  const auto heads = HeadList(race, gender);
  r.head = heads.empty() ? 1 : heads.front();
  r.gold = 100;
  r.attributes = AttributesFromRoll(s, race);
  GiveStartingKit(r, false);
  if (!store_.CreateCharacter(account, r)) return Send(s, sm::ErrorNotice(kAccountFull));
  // A new character needs new dice.
  s.roll.reset();
  std::string attributes;
  for (int a : r.attributes) attributes += (attributes.empty() ? "" : " ") + std::to_string(a);
  Log(s, "character created: " + name + " in " + account + " with attributes " + attributes);
  EnterWorld(s, r);
}

// ---- The world ------------------------------------------------------------

int DevWorld::AllocateIndex() {
  for (int i = 1; i <= kMaxCharIndex; ++i)
    if (!chars_.count(i)) return i;
  return 0;
}

std::string DevWorld::MapName(int map) const { return "Mapa " + std::to_string(map); }

// Off the map is never free. A map number with no loaded map has no blocked flags, so only
// occupancy is checked there.
bool DevWorld::TileFree(int map, int x, int y) const {
  if (!InMap(x, y)) return false;
  auto m = world_.maps.find(map);
  if (m != world_.maps.end() && m->second.At(x, y).Blocked) return false;
  bool free = true;
  // The bucket can hold characters on nearby tiles, so the exact tile is compared.
  where_.ForEachInBucket(map, x, y, [&](const Character* c) { free = free && !(c->x == x && c->y == y); });
  return free;
}

// Searches rings of growing radius r, testing only each ring's border: r 0 is the tile itself, and
// r 1 its eight neighbours, top row first, left to right. {0, 0} means none within radius 99,
// which callers read as failure since 0 is never a map coordinate.
std::pair<int, int> DevWorld::FreeTileNear(int map, int x, int y) const {
  for (int r = 0; r < 100; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if ((std::abs(dx) == r || std::abs(dy) == r) && TileFree(map, x + dx, y + dy)) return {x + dx, y + dy};
  return {0, 0};
}

namespace {

// What a character looks like with what it has equipped.
sm::CharacterLooks LooksOf(int body, int head, int heading, std::span<const DevWorldItemView> items) {
  sm::CharacterLooks looks;
  looks.body = I(body);
  looks.head = I(head);
  looks.heading = B(heading);
  looks.weapon = looks.shield = looks.helmet = kNoPart;
  for (const auto& item : items) {
    if (!item.equipped) continue;
    const ObjectInfo& info = ObjectInfoOf(item.object);
    switch (info.use) {
      case ObjectUse::Weapon: looks.weapon = I(info.looks); break;
      case ObjectUse::Shield: looks.shield = I(info.looks); break;
      case ObjectUse::Helmet: looks.helmet = I(info.looks); break;
      case ObjectUse::Armour: looks.body = I(info.looks); break;
      default: break;
    }
  }
  return looks;
}

}  // namespace

// A dead character is drawn with the ghost body and head and none of its equipment.
server::Packet DevWorld::CreateMessage(const Character& c) const {
  std::vector<DevWorldItemView> items;
  // A ghost shows nothing it wears.
  if (!c.dead)
    for (const auto& i : c.inventory) items.push_back({i.object_number, i.equipped});
  const auto looks = LooksOf(c.dead ? kGhostBody : c.body, c.dead ? kGhostHead : c.head, c.heading, items);
  // A game master's name shows in the staff colour.
  return sm::CharacterCreate(I(c.index), looks, B(c.x), B(c.y), ShownName(c), 0, IsGameMaster(c) ? kGameMasterRankBits : 0);
}

// Sent to every viewer, the owner included (no exception), with the last two parts sent as 0.
void DevWorld::SendLooks(Character& c) {
  std::vector<DevWorldItemView> items;
  if (!c.dead)
    for (const auto& i : c.inventory) items.push_back({i.object_number, i.equipped});
  const auto l = LooksOf(c.dead ? kGhostBody : c.body, c.dead ? kGhostHead : c.head, c.heading, items);
  SendToViewers(c, sm::Message(ServerMessage::CharLook,
                               {ServerField::Integer(c.index), ServerField::Integer(l.body), ServerField::Integer(l.head),
                                ServerField::Byte(l.heading), ServerField::Integer(l.weapon),
                                ServerField::Integer(l.shield), ServerField::Integer(l.helmet), ServerField::Integer(0),
                                ServerField::Integer(0)}),
                nullptr);
}

// where_ supplies nearby candidates; each one is told only if the tile lies inside that viewer's
// own window, which matches what its client keeps.
void DevWorld::SendToViewers(const Character& c, const server::Packet& p, const Character* except) {
  where_.ForEachNear(c.map, c.x, c.y, [&](Character* other) {
    if (other == except) return;
    Session* viewer = SessionOf(*other);
    if (viewer && AreaAround(other->x, other->y).Contains(c.x, c.y)) Send(*viewer, p);
  });
}

// Tells the player about everything in the area of (x, y) that was not in the
// area of (old_x, old_y); `fresh` sends all of it.
void DevWorld::SendArea(Session& s, Character& own, int old_x, int old_y, bool fresh) {
  // Windows move in nine-tile blocks, so a step within one block leaves nothing new to send.
  const Area now = AreaAround(own.x, own.y), before = AreaAround(old_x, old_y);
  Send(s, sm::AreaEnter(B(own.x), B(own.y)));
  std::vector<const Character*> seen;
  where_.ForEachNear(own.map, own.x, own.y, [&](const Character* c) {
    if (c != &own && now.Contains(c->x, c->y) && (fresh || !before.Contains(c->x, c->y))) seen.push_back(c);
  });
  // In the order of their indexes, as the client would list them.
  std::sort(seen.begin(), seen.end(), [](const Character* a, const Character* b) { return a->index < b->index; });
  for (const Character* c : seen) Send(s, CreateMessage(*c));
  // The ground is kept by (map, x, y): one range of each column in view.
  for (int x = std::max(1, now.min_x); x <= std::min(100, now.max_x); ++x) {
    // ground_ is ordered by (map, x, y), so each column's tiles in view are one contiguous range
    // from lower_bound up to (map, x, max_y).
    for (auto it = ground_.lower_bound({own.map, x, now.min_y});
         it != ground_.end() && it->first <= std::make_tuple(own.map, x, now.max_y); ++it) {
      const auto [map, gx, gy] = it->first;
      if (fresh || !before.Contains(gx, gy)) Send(s, sm::GroundObjectSet(B(gx), B(gy), it->second.graphic));
    }
  }
}

// The order matters to the client: the map first, then its own character, then which index is its
// own, then everything around it.
void DevWorld::ShowWorldTo(Session& s, Character& own) {
  Send(s, sm::MapChange(I(own.map), MapName(own.map), 1));
  Send(s, CreateMessage(own));
  Send(s, sm::OwnCharIndex(I(own.index)));
  SendArea(s, own, own.x, own.y, true);
}

void DevWorld::AnnounceArrival(Character& c) { SendToViewers(c, CreateMessage(c), &c); }
void DevWorld::AnnounceDeparture(Character& c) { SendToViewers(c, sm::CharErase(I(c.index)), &c); }

// Turns a stored record into a live character and shows it the world. It refuses a name already
// played, leaves any current character, picks a loaded map and a free tile, rebuilds the inventory
// and figures, and only then sends the entry messages and announces the arrival.
void DevWorld::EnterWorld(Session& s, CharacterRecord record) {
  // A name held by a character with a session is already played, whichever account holds it.
  for (const auto& [i, c] : chars_)
    if (c->session != 0 && c->name == record.name) return Send(s, sm::ErrorNotice(kAlreadyPlaying));
  // A session plays one character; the old one is saved and removed first.
  if (s.char_index != 0) LeaveWorld(s);
  const int index = AllocateIndex();
  if (index == 0 || world_.maps.empty()) return Send(s, sm::ErrorNotice(kWorldFull));
  // A character whose last save the database refused comes back as it left,
  // not as the database still has it; the next save writes it.
  bool unsaved = false;
  if (auto it = unsaved_.find(record.name); it != unsaved_.end()) {
    record = std::move(it->second);
    unsaved_.erase(it);
    unsaved = true;
  }

  auto c = std::make_unique<Character>();
  Character& own = *c;
  own.index = index;
  own.name = record.name;
  own.session = s.id;
  own.body = record.body;
  own.head = record.head;
  own.heading = record.heading >= 1 && record.heading <= 4 ? record.heading : 3;
  // The saved map if it is loaded; otherwise kFirstMap if loaded; otherwise the lowest loaded
  // number.
  int map = world_.maps.count(record.map) ? record.map : world_.maps.begin()->first;
  if (!world_.maps.count(record.map) && world_.maps.count(kFirstMap)) map = kFirstMap;
  int x = record.x, y = record.y;
  // A replaced map or an off-map position sends the character to the map's start tile, or to 50,50
  // when the map gives none.
  if (map != record.map || !InMap(x, y)) {
    const auto& world = world_.maps.at(map).World;
    x = world && world->StartX ? world->StartX : 50;
    y = world && world->StartY ? world->StartY : 50;
  }
  const auto [fx, fy] = FreeTileNear(map, x, y);
  if (fx == 0) return Send(s, sm::ErrorNotice(kWorldFull));
  own.map = map;
  own.x = fx;
  own.y = fy;
  own.record = std::move(record);
  // Slots the database holds twice or out of range are dropped here, and the
  // next save writes the inventory as it stands.
  for (const auto& item : own.record.inventory) {
    // Entries with a slot out of range or no object or amount are skipped; when the store has a
    // slot twice, the first entry wins.
    if (item.slot < 1 || item.slot > kInventorySlots || item.object <= 0 || item.amount <= 0) continue;
    Item& held = own.inventory[static_cast<std::size_t>(item.slot)];
    if (held.object_number != 0) continue;
    const auto g = world_.object_graphics.find(item.object);
    // Equipped stays set only for objects that can be equipped.
    held = {item.object, std::min(item.amount, kMaxStack),
            g == world_.object_graphics.end() ? std::int16_t{0} : g->second,
            item.equipped && IsEquipment(ObjectInfoOf(item.object).use)};
  }
  // Leaving and coming back heals nothing: the figures are those the
  // character left with (full for characters saved before they were kept).
  const auto kept = [](int saved, int most) { return saved < 0 ? most : std::min(saved, most); };
  own.max_health = MaxHealthAt(own.record.level);
  own.health = kept(own.record.health, own.max_health);
  // Health 0 brings the character back as a ghost.
  own.dead = own.health == 0;
  own.max_mana = MaxManaAt(own.record.level);
  own.mana = kept(own.record.mana, own.max_mana);
  own.max_stamina = kMaxStamina;
  own.stamina = kept(own.record.stamina, own.max_stamina);
  // The client takes its combat mode from the entry's figures, so the mode
  // the player left in holds for his first spell.
  own.combat = own.record.combat;
  own.hunger = std::clamp(own.record.hunger, 0, kMaxHunger);
  own.thirst = std::clamp(own.record.thirst, 0, kMaxThirst);
  // `saved` is the baseline SaveChanged compares against; a record restored from unsaved_ gets an
  // empty baseline, so the next save is sure to write it.
  own.saved = own.record;
  if (unsaved) own.saved = {};
  own.game_master = !s.account.empty() && store_.IsGameMaster(s.account);
  LoadClan(own);
  Place(own);
  chars_[index] = std::move(c);
  s.char_index = index;
  Log(s, own.name + " enters map " + std::to_string(own.map) + " at " + std::to_string(own.x) + "," +
             std::to_string(own.y) + " as character " + std::to_string(index));

  // A game master's client takes its own character's staff rank (and shows
  // its staff labels) when it is told it is in, so it sees its character
  // first; a player's is told first, as clients of this server expect.
  if (IsGameMaster(own)) {
    ShowWorldTo(s, own);
    Send(s, sm::LoggedIn());
  } else {
    Send(s, sm::LoggedIn());
    ShowWorldTo(s, own);
  }
  SendWholeStats(s, own);
  Send(s, sm::HungerThirst(kMaxThirst, B(own.thirst), kMaxHunger, B(own.hunger)));
  Send(s, sm::StrengthAgility(B(own.record.attributes[0]), B(own.record.attributes[1])));
  Send(s, Notice(own.safety ? 6 : 7));
  // Only occupied slots are sent.
  for (int i = 1; i <= kInventorySlots; ++i)
    if (own.inventory[static_cast<std::size_t>(i)].object_number > 0) SendInventorySlot(s, i);
  // Every character gets the same two spells in slots 1 and 2.
  Send(s, sm::SpellSlot(1, 1, "Curar heridas leves"));
  Send(s, sm::SpellSlot(2, 2, "Dardo m\xE1gico"));
  EnterCombat(s, own);
  Send(s, sm::ConsoleLine("Bienvenido a Quorvane, " + own.name + ".", kInfoStyle));
  AnnounceArrival(own);
}

// char_index is cleared first, so CharOf finds nothing for this session from here on. Commerce,
// game-master state, any clan founding and social state are ended before holdings are committed;
// the character leaves where_ and chars_ last.
void DevWorld::LeaveWorld(Session& s) {
  Character* own = CharOf(s);
  s.char_index = 0;
  if (!own) return;
  EndCommerce(*own);
  EndGameMaster(*own);
  foundings_.erase(own->index);
  EndSocial(*own);
  // Written with whatever else is marked, so a drop just before leaving
  // goes together with its ground tile.
  MarkHoldings(*own);
  if (!CommitHoldings()) {
    // Kept and tried again with the next save, so a locked database loses
    // nothing while the server runs.
    Log(s, "could not save " + own->name + " on leaving; will retry");
    // Kept by name, so EnterWorld restores this record when the character comes back before a save
    // succeeds.
    unsaved_[own->name] = own->record;
    // The index is freed below and can go to another character, so its dirty mark must not carry
    // over.
    holdings_dirty_.erase(own->index);
  }
  AnnounceDeparture(*own);
  Log(s, own->name + " leaves the world");
  Unplace(*own);
  chars_.erase(own->index);
}

// Moves a character one tile if the tile is free, telling the players who see
// it; false when the step is refused.
bool DevWorld::MoveCharacter(Character& c, int heading) {
  // The heading is set even when the step is then refused, so a blocked character still turns.
  const auto [dx, dy] = StepOf(heading);
  if (dx == 0 && dy == 0) return false;
  c.heading = heading;
  const int nx = c.x + dx, ny = c.y + dy;
  if (!TileFree(c.map, nx, ny)) return false;
  const int ox = c.x, oy = c.y;
  c.x = nx;
  c.y = ny;
  where_.Move(&c, c.map, ox, oy, nx, ny);
  // Each message is built once, and only when somebody needs it.
  std::optional<server::Packet> step, create, erase;
  // Each viewer near either tile gets a step if it sees both tiles, a create if it sees only the
  // new one, or an erase if it sees only the old one.
  where_.ForEachNearEither(c.map, ox, oy, nx, ny, [&](Character* other) {
    if (other == &c) return;
    Session* viewer = SessionOf(*other);
    if (!viewer) return;
    const Area area = AreaAround(other->x, other->y);
    const bool was = area.Contains(ox, oy), is = area.Contains(nx, ny);
    if (was && is) Send(*viewer, step ? *step : *(step = sm::CharStep(I(c.index), B(nx), B(ny))));
    else if (is) Send(*viewer, create ? *create : *(create = CreateMessage(c)));
    else if (was) Send(*viewer, erase ? *erase : *(erase = sm::CharErase(I(c.index))));
  });
  // Characters that come into view of a walking player, or leave it.
  if (Session* own = SessionOf(c)) {
    const Area before = AreaAround(ox, oy), now = AreaAround(nx, ny);
    // The player's own window shifts only when the block changes: x 17 to 18 moves min_x from 0 to
    // 9, and SendArea then sends what came into view.
    if (before.min_x != now.min_x || before.min_y != now.min_y) SendArea(*own, c, ox, oy, false);
  }
  return true;
}

void DevWorld::Walk(Session& s, int heading) {
  // Handle only calls this with a character in the world, so CharOf is not null here.
  Character& own = *CharOf(s);
  // The client stops meditating by itself when it steps.
  if (own.meditating) StopMeditating(s, own, "", false);
  if (own.resting) {
    // A resting client stays where it is: get up, and keep it there.
    own.resting = false;
    Send(s, sm::Message(ServerMessage::RestingSwitch, {}));
    Info(s, "Te levantas.");
    Send(s, sm::OwnPosition(B(own.x), B(own.y)));
    return;
  }
  if (!MoveCharacter(own, heading)) {
    // The client moved already: put it back where the server has it.
    Send(s, sm::OwnPosition(B(own.x), B(own.y)));
    if (verbose_) Log(s, "step refused at " + std::to_string(own.x) + "," + std::to_string(own.y));
    return;
  }
  const auto& world = world_.maps.at(own.map).World;
  if (!world) return;
  // After a successful step, an exit on the new tile moves the player, provided the exit's map is
  // loaded.
  for (const auto& exit : world->Exits)
    if (exit.X == own.x && exit.Y == own.y && world_.maps.count(exit.Map))
      return ChangeMap(s, own, exit.Map, exit.DestX, exit.DestY);
}

// Departure is announced first. If the destination has no free tile the character stays where it
// was, and the arrival is announced again to restore it for its viewers.
void DevWorld::ChangeMap(Session& s, Character& c, int map, int x, int y) {
  AnnounceDeparture(c);
  const auto [fx, fy] = FreeTileNear(map, x, y);
  if (fx == 0) {
    AnnounceArrival(c);
    return;
  }
  Unplace(c);
  c.map = map;
  c.x = fx;
  c.y = fy;
  Place(c);
  Log(s, c.name + " goes to map " + std::to_string(map));
  // Speech bubbles hang on character numbers, which the new map's
  // characters take over.
  Send(s, sm::Message(ServerMessage::ClearAllBubbles, {}));
  ShowWorldTo(s, c);
  AnnounceArrival(c);
}

// Listeners are every player on the map for a shout, otherwise those near the speaker. A bubble
// goes only to those whose window holds the speaker, and the console line to those plus, for a
// shout, the rest of the map. The speaker is among the listeners, so it sees its own line.
void DevWorld::Speak(Character& c, const std::string& text, bool whole_map) {
  const auto bubble = sm::SpeechBubble(text, I(c.index), 255, 255, 255);
  const auto line = sm::ConsoleLine(c.name + ": " + text, kChatStyle);
  const auto tell = [&](Character* other) {
    Session* listener = SessionOf(*other);
    if (!listener) return;
    const bool near = AreaAround(other->x, other->y).Contains(c.x, c.y);
    if (near) Send(*listener, bubble);
    if (near || whole_map) Send(*listener, line);
  };
  if (whole_map) where_.ForEachOnMap(c.map, tell);
  else where_.ForEachNear(c.map, c.x, c.y, tell);
}

// An empty slot sends a default item, which clears the slot on the client.
void DevWorld::SendInventorySlot(Session& s, int slot) {
  const Character& own = *CharOf(s);
  const Item& item = own.inventory[static_cast<std::size_t>(slot)];
  sm::InventoryItem out;
  if (item.object_number > 0) {
    const ObjectInfo& info = ObjectInfoOf(item.object_number);
    out.object_number = I(item.object_number);
    out.amount = I(item.amount);
    out.equipped = item.equipped;
    out.graphic = item.graphic;
    out.object_type = info.type;
    out.max_hit = I(info.max_hit);
    out.min_hit = I(info.min_hit);
    out.max_defence = I(info.max_defence);
    out.min_defence = I(info.min_defence);
    out.value = info.value;
  }
  Send(s, sm::InventorySlot(B(slot), out));
}

// Gold goes to the purse up to what GoldThatFits allows. Any other object stacks on a slot holding
// the same object, or else the first empty slot, up to kMaxStack. Anything that does not fit stays
// on the ground, for example 5 of 10 when the slot already holds 9995. The tile is cleared for the
// player and its viewers only when everything was taken.
void DevWorld::PickUp(Session& s) {
  Character& own = *CharOf(s);
  auto it = ground_.find({own.map, own.x, own.y});
  if (it == ground_.end()) return Send(s, sm::ConsoleLine("No hay nada aqu\xED.", kInfoStyle));
  Item item = it->second;
  if (item.object_number == kGoldObject) {
    // A purse holds what a Long does; the rest stays on the ground.
    const std::int32_t taken = GoldThatFits(own.record.gold, item.amount);
    // Also reached when the purse is already full.
    if (taken <= 0) return Info(s, "No puedes cargar tanto oro.");
    own.record.gold += taken;
    MarkHoldings(own);
    MarkGround(own.map, own.x, own.y);
    Send(s, sm::SetGold(own.record.gold));
    if (taken < item.amount) {
      it->second.amount -= taken;
      return;
    }
  } else {
    int slot = 0;
    for (int i = 1; i <= kInventorySlots && slot == 0; ++i)
      if (own.inventory[static_cast<std::size_t>(i)].object_number == item.object_number) slot = i;
    for (int i = 1; i <= kInventorySlots && slot == 0; ++i)
      if (own.inventory[static_cast<std::size_t>(i)].object_number == 0) slot = i;
    if (slot == 0) return Send(s, sm::ConsoleLine("No puedes cargar m\xE1s objetos.", kInfoStyle));
    Item& held = own.inventory[static_cast<std::size_t>(slot)];
    // A new slot starts at 0 units, unequipped, with the ground item's graphic; the amount is
    // filled in below.
    if (held.object_number == 0) held = {item.object_number, 0, item.graphic, false};
    const int taken = std::min(item.amount, kMaxStack - held.amount);
    if (taken <= 0) return Info(s, "No puedes cargar m\xE1s objetos.");
    held.amount += taken;
    MarkHoldings(own);
    MarkGround(own.map, own.x, own.y);
    SendInventorySlot(s, slot);
    // What does not fit stays on the ground.
    if (taken < item.amount) {
      it->second.amount -= taken;
      return;
    }
  }
  ground_.erase(it);
  const auto clear = sm::GroundObjectClear(B(own.x), B(own.y));
  Send(s, clear);
  SendToViewers(own, clear, &own);
}

// Allowed only on the player's tile or one of its eight neighbours, inside the map, not blocked
// and free of ground items, so each tile holds at most one pile and piles never merge.
bool DevWorld::MayDropAt(Session& s, const Character& own, int x, int y) {
  // Things fall on the player's tile or one next to it, never across the map.
  if (InMap(x, y) && std::abs(x - own.x) <= 1 && std::abs(y - own.y) <= 1 && !ground_.count({own.map, x, y}) &&
      !world_.maps.at(own.map).At(x, y).Blocked)
    return true;
  Send(s, sm::ConsoleLine("No puedes tirar el objeto ah\xED.", kInfoStyle));
  return false;
}

// The gold slot goes to DropGold. The amount is capped at what the slot holds: asking to drop 5 of
// 3 drops 3 and empties the slot, and a worn item that falls this way changes the character's
// looks.
void DevWorld::Drop(Session& s, int slot, int amount, int x, int y) {
  Character& own = *CharOf(s);
  if (slot == kGoldMarkerSlot) return DropGold(s, own, amount, x, y);
  if (slot < 1 || slot > kInventorySlots || amount < 1) return;
  Item& held = own.inventory[static_cast<std::size_t>(slot)];
  if (held.object_number == 0) return;
  if (!MayDropAt(s, own, x, y)) return;
  const int n = std::min(amount, held.amount);
  // A dropped item is always unequipped on the ground.
  ground_[{own.map, x, y}] = {held.object_number, n, held.graphic, false};
  MarkHoldings(own);
  MarkGround(own.map, x, y);
  held.amount -= n;
  const bool was_worn = held.equipped && held.amount == 0;
  if (held.amount == 0) held = {};
  SendInventorySlot(s, slot);
  if (was_worn) SendLooks(own);
  const auto set = sm::GroundObjectSet(B(x), B(y), ground_[{own.map, x, y}].graphic);
  Send(s, set);
  SendToViewers(own, set, &own);
}

// At most what is carried falls, as one pile of coins the pick-up turns back
// into gold.
void DevWorld::DropGold(Session& s, Character& own, int amount, int x, int y) {
  // The amount is capped at the gold carried; nothing falls when that leaves less than 1.
  const int n = std::min(amount, own.record.gold);
  if (n < 1 || !MayDropAt(s, own, x, y)) return;
  own.record.gold -= n;
  ground_[{own.map, x, y}] = {kGoldObject, n, GraphicOf(kGoldObject), false};
  MarkHoldings(own);
  MarkGround(own.map, x, y);
  Send(s, sm::SetGold(own.record.gold));
  const auto set = sm::GroundObjectSet(B(x), B(y), ground_[{own.map, x, y}].graphic);
  Send(s, set);
  SendToViewers(own, set, &own);
}

// Copies live state into each player's record and batches those that differ from their last save,
// plus every record kept in unsaved_. Everything is written with the pending ground in one call.
// If the call throws, nothing is marked saved and false is returned; the next interval tries
// again. Creatures have no session and are never saved here.
bool DevWorld::SaveChanged() {
  std::vector<CharacterRecord> batch;
  std::vector<Character*> changed;
  for (auto& [i, c] : chars_) {
    if (c->session == 0) continue;
    SyncRecord(*c);
    if (Unchanged(c->record, c->saved)) continue;
    batch.push_back(c->record);
    changed.push_back(c.get());
  }
  for (const auto& [name, r] : unsaved_) batch.push_back(r);
  // What is marked (a changed character of it is in the batch) goes with it.
  if (batch.empty() && ground_dirty_.empty()) {
    HoldingsSaved();
    return true;
  }
  try {
    store_.SaveCharacters(batch, PendingGround());
  } catch (const std::exception& e) {
    if (log_) log_("could not save " + std::to_string(batch.size()) + " character(s): " + e.what() + "; will retry");
    return false;
  }
  for (Character* c : changed) {
    c->saved = c->record;
    if (verbose_)
      if (Session* s = SessionOf(*c))
        Log(*s, "saved " + c->name + " at " + std::to_string(c->map) + " " + std::to_string(c->x) + "," +
                    std::to_string(c->y));
  }
  for (const auto& [name, r] : unsaved_)
    if (log_) log_("saved " + name + " after all");
  unsaved_.clear();
  HoldingsSaved();
  return true;
}

// When a commit had failed, every session with queued output is marked ready again, so the answers
// held back by TakeOutput now go out.
void DevWorld::HoldingsSaved() {
  holdings_dirty_.clear();
  ground_dirty_.clear();
  if (!std::exchange(commit_failed_, false)) return;
  if (log_) log_("what the players traded is written; their answers go out");
  for (auto& [id, s] : sessions_)
    if (!s->out.empty()) MarkReady(*s);
}

// Sets now_ms_ first, so everything done in this tick uses the new time. Every periodic step
// restarts when the clock goes back.
void DevWorld::Tick(std::int64_t now_ms) {
  now_ms_ = now_ms;
  CombatTick(now_ms);
  EventsTick(now_ms);
  if (first_tick_ < 0) first_tick_ = last_meditation_step_ = now_ms;
  if (now_ms - last_meditation_step_ >= kMeditationStepMs || now_ms < last_meditation_step_) {
    last_meditation_step_ = now_ms;
    for (auto& [i, c] : chars_) {
      Session* s = SessionOf(*c);
      if (!s || !c->meditating) continue;
      // Each meditation step adds a tenth of the maximum, at least 1: a maximum of 45 gains 4 per
      // step. Meditation ends by itself at full mana.
      c->mana = std::min(c->max_mana, c->mana + std::max(1, c->max_mana / 10));
      Send(*s, sm::Message(ServerMessage::SetMana, {ServerField::Integer(c->mana)}));
      if (c->mana >= c->max_mana) StopMeditating(*s, *c, "Has terminado de meditar.", true);
    }
    UpdateFollowers();
  }
  // Hunger counts each character's own time in the world since it entered;
  // a clock that went back starts the count again.
  for (auto& [i, c] : chars_) {
    Session* s = SessionOf(*c);
    if (!s) continue;
    // A character first seen here, or a clock that went back more than one step, starts a fresh
    // countdown.
    if (c->hunger_due_ms < 0 || now_ms < c->hunger_due_ms - kHungerStepMs) c->hunger_due_ms = now_ms + kHungerStepMs;
    if (now_ms < c->hunger_due_ms) continue;
    c->hunger_due_ms = now_ms + kHungerStepMs;
    if (c->hunger > 0 || c->thirst > 0) {
      c->hunger = std::max(0, c->hunger - kHungerFall);
      c->thirst = std::max(0, c->thirst - kThirstFall);
      Send(*s, sm::HungerThirst(kMaxThirst, B(c->thirst), kMaxHunger, B(c->hunger)));
    }
  }
  for (auto& [id, s] : sessions_) {
    // Stamps sessions opened before the first tick, and their login time starts from here.
    if (s->opened_ms < 0) s->opened_ms = now_ms;
    // The timeout applies only to unauthenticated sessions that have no check out and are not
    // already closing.
    if (login_timeout_ms_ > 0 && !s->authenticated && !s->waiting && !s->close &&
        now_ms - s->opened_ms > login_timeout_ms_)
      Refuse(*s, "no login within " + std::to_string(login_timeout_ms_ / 1000) + " s", true);
  }
  if (now_ms - last_save_ >= kSaveIntervalMs || now_ms < last_save_) {
    last_save_ = now_ms;
    SaveChanged();
  }
  // Creatures move at most once per kCreatureStepMs; nothing past this point runs more often.
  if (now_ms - last_creature_step_ < kCreatureStepMs) return;
  last_creature_step_ = now_ms;
  std::uniform_int_distribution<int> heading(1, 4), chance(0, 2);
  // Each creature that may roam tries a step with a one-in-three chance, in a random heading; a
  // step that would leave its roam square is skipped, and MoveCharacter may still refuse a blocked
  // tile.
  for (auto& [i, c] : chars_) {
    // Keepers stay at their counters, the quest giver and the trainer at
    // their posts, and what the trainer calls up where it was put.
    if (c->session != 0 || c->holds_ground || KeeperOf(c->npc_number) != KeeperKind::None || CreatureStaysPut(c->npc_number) ||
        StandsStill(c->npc_number) || c->npc_number == kTravelKeeperNpc || c->npc_number == kCrierNpc ||
        chance(rng_) != 0)
      continue;
    const int h = heading(rng_);
    const auto [dx, dy] = StepOf(h);
    if (std::abs(c->x + dx - c->home_x) > kCreatureRoam || std::abs(c->y + dy - c->home_y) > kCreatureRoam) continue;
    MoveCharacter(*c, h);
  }
}

// ---- Everyday play ---------------------------------------------------------

void DevWorld::Info(Session& s, const std::string& text) { Send(s, sm::ConsoleLine(text, kInfoStyle)); }

// Object numbers are 1-based while the name list is 0-based; a number out of range or with an
// empty name gets the generic "un objeto".
std::string DevWorld::ObjectName(int object) const {
  if (object >= 1 && static_cast<std::size_t>(object) <= world_.object_names.size() &&
      !world_.object_names[static_cast<std::size_t>(object - 1)].empty())
    return world_.object_names[static_cast<std::size_t>(object - 1)];
  return "un objeto";
}

// The inventory is rebuilt from occupied slots in slot order, which is the form EnterWorld reads
// back.
void DevWorld::SyncRecord(Character& c) {
  c.record.map = c.map;
  c.record.x = c.x;
  c.record.y = c.y;
  c.record.heading = c.heading;
  c.record.hunger = c.hunger;
  c.record.thirst = c.thirst;
  c.record.mana = c.mana;
  c.record.health = c.health;
  c.record.stamina = c.stamina;
  c.record.combat = c.combat;
  c.record.head = c.head;
  c.record.inventory.clear();
  for (int slot = 1; slot <= kInventorySlots; ++slot) {
    const Item& item = c.inventory[static_cast<std::size_t>(slot)];
    if (item.object_number > 0) c.record.inventory.push_back({slot, item.object_number, item.amount, item.equipped});
  }
}

// Sets starting hunger, thirst, no mana and starting skill points. Kit objects go to slots 1, 2, 3
// and so on in list order, none equipped; the whole kit adds four more objects after the first
// five.
void DevWorld::GiveStartingKit(CharacterRecord& r, bool whole_kit) {
  r.hunger = kStartHunger;
  r.thirst = kStartThirst;
  r.mana = 0;  // gained by meditating
  // A newcomer places a few skill points at once, as levels give more later.
  r.free_skill_points = kStartSkillPoints;
  std::vector<std::pair<int, int>> kit = {
      {kAppleObject, 5}, {kWaterObject, 5}, {kRedPotionObject, 2}, {kBluePotionObject, 2}, {kSwordObject, 1}};
  if (whole_kit)
    kit.insert(kit.end(), {{kBreadObject, 3}, {kWoodShieldObject, 1}, {kIronHelmetObject, 1}, {kLeatherArmourObject, 1}});
  r.inventory.clear();
  int slot = 1;
  for (const auto& [object, amount] : kit) r.inventory.push_back({slot++, object, amount, false});
}

// Each attribute is its die plus the race's modifier, clamped to 1..99: a 14 with a modifier of -2
// gives 12. `race` indexes race_modifiers directly, so callers pass 1..5; the dice stay on the
// session until CreateCharacter resets them.
std::array<int, kAttributeCount> DevWorld::AttributesFromRoll(Session& s, int race) {
  if (!s.roll) {
    // The creation window always rolls before it creates; a client that did
    // not gets dice of the server's all the same.
    std::uniform_int_distribution<int> die(12, 18);
    std::array<std::uint8_t, kAttributeCount> roll{};
    for (auto& v : roll) v = B(die(rng_));
    s.roll = roll;
    Log(s, "character created without a dice roll; rolled for it");
  }
  std::array<int, kAttributeCount> out{};
  for (std::size_t a = 0; a < out.size(); ++a)
    out[a] = std::clamp((*s.roll)[a] + world_.race_modifiers[static_cast<std::size_t>(race)][a], 1, 99);
  return out;
}

void DevWorld::Consume(Session& s, Character& own, int slot) {
  Item& held = own.inventory[static_cast<std::size_t>(slot)];
  // One unit is used; the slot is emptied when none remain.
  if (--held.amount <= 0) held = {};
  SendInventorySlot(s, slot);
}

void DevWorld::UseItem(Session& s, Character& own, int slot) {
  if (slot < 1 || slot > kInventorySlots) return;
  const Item& held = own.inventory[static_cast<std::size_t>(slot)];
  if (held.object_number == 0) return;
  // While meditating, nothing can be used.
  if (own.meditating) return Send(s, Notice(13));
  const ObjectInfo& info = ObjectInfoOf(held.object_number);
  const std::string name = ObjectName(held.object_number);
  switch (info.use) {
    case ObjectUse::Food:
      // Eating is refused at full hunger, and a meal raises it at most to the maximum.
      if (own.hunger >= kMaxHunger) return Info(s, "No tienes hambre.");
      own.hunger = std::min(kMaxHunger, own.hunger + info.hunger);
      Consume(s, own, slot);
      Send(s, sm::HungerThirst(kMaxThirst, B(own.thirst), kMaxHunger, B(own.hunger)));
      return Info(s, "Has comido: " + name + ".");
    case ObjectUse::Drink:
      if (own.thirst >= kMaxThirst) return Info(s, "No tienes sed.");
      own.thirst = std::min(kMaxThirst, own.thirst + info.thirst);
      Consume(s, own, slot);
      Send(s, sm::HungerThirst(kMaxThirst, B(own.thirst), kMaxHunger, B(own.hunger)));
      return Info(s, "Has bebido: " + name + ".");
    case ObjectUse::Potion: {
      // A potion is drunk only if it would restore health or mana that is short; one unit then
      // restores both when both apply.
      const bool heals = info.health > 0 && own.health < own.max_health;
      const bool restores = info.mana > 0 && own.mana < own.max_mana;
      if (!heals && !restores) return Info(s, "No necesitas beber eso ahora.");
      Consume(s, own, slot);
      if (heals) {
        own.health = std::min(own.max_health, own.health + info.health);
        Send(s, sm::Message(ServerMessage::SetHealth, {ServerField::Integer(own.health)}));
      }
      if (restores) {
        own.mana = std::min(own.max_mana, own.mana + info.mana);
        Send(s, sm::Message(ServerMessage::SetMana, {ServerField::Integer(own.mana)}));
      }
      return Info(s, "Has bebido: " + name + ".");
    }
    case ObjectUse::Weapon:
    case ObjectUse::Armour:
    case ObjectUse::Shield:
    case ObjectUse::Helmet: return Equip(s, own, slot);
    default: return Info(s, "No puedes usar " + name + ".");
  }
}

// Puts on the slot's item, taking off what was worn in its place, or takes
// it off when it is worn already.
void DevWorld::Equip(Session& s, Character& own, int slot) {
  // Only one item of each use can be worn.
  if (slot < 1 || slot > kInventorySlots) return;
  Item& held = own.inventory[static_cast<std::size_t>(slot)];
  if (held.object_number == 0) return;
  const ObjectUse use = ObjectInfoOf(held.object_number).use;
  if (!IsEquipment(use)) return Info(s, "No puedes equipar " + ObjectName(held.object_number) + ".");
  if (held.equipped) {
    held.equipped = false;
    SendInventorySlot(s, slot);
    Info(s, "Te has quitado: " + ObjectName(held.object_number) + ".");
    return SendLooks(own);
  }
  // What comes off goes first, so the status panel clears its label before
  // the new item sets it.
  for (int other = 1; other <= kInventorySlots; ++other) {
    Item& worn = own.inventory[static_cast<std::size_t>(other)];
    // Any other worn item of the same use is taken off first.
    if (other != slot && worn.equipped && ObjectInfoOf(worn.object_number).use == use) {
      worn.equipped = false;
      SendInventorySlot(s, other);
    }
  }
  held.equipped = true;
  SendInventorySlot(s, slot);
  Info(s, "Te has equipado: " + ObjectName(held.object_number) + ".");
  SendLooks(own);
}

// Swaps whole slots, empty ones and the equipped flag included, and resends both.
void DevWorld::MoveSlot(Session& s, Character& own, int from, int to) {
  if (from < 1 || from > kInventorySlots || to < 1 || to > kInventorySlots || from == to) return;
  std::swap(own.inventory[static_cast<std::size_t>(from)], own.inventory[static_cast<std::size_t>(to)]);
  SendInventorySlot(s, from);
  SendInventorySlot(s, to);
}

// Toggles meditation; starting is refused at full mana.
void DevWorld::Meditate(Session& s, Character& own) {
  if (own.meditating) return StopMeditating(s, own, "Dejas de meditar.", true);
  if (own.mana >= own.max_mana) return Info(s, "Tu man\xE1 ya est\xE1 completo.");
  own.meditating = true;
  Send(s, sm::Message(ServerMessage::MeditationSwitch, {}));
  Info(s, "Comienzas a meditar.");
}

// `tell_client` flips the client's switch back; a client that stepped has
// cleared its own.
void DevWorld::StopMeditating(Session& s, Character& own, const std::string& why, bool tell_client) {
  own.meditating = false;
  if (tell_client) Send(s, sm::Message(ServerMessage::MeditationSwitch, {}));
  if (!why.empty()) Info(s, why);
}

// Tiles outside the player's window get a short fixed message. On a tile holding several
// characters the lowest index is described. Players are shown with their level; creatures get
// their name plus a description request for their npc number. Otherwise the ground item, with its
// amount when above 1, is described.
void DevWorld::Look(Session& s, Character& own, int x, int y) {
  if (!InMap(x, y) || !AreaAround(own.x, own.y).Contains(x, y))
    return Send(s, sm::Message(ServerMessage::ShortMsj, {ServerField::Integer(8), ServerField::Byte(kInfoStyle)}));
  const Character* c = nullptr;
  where_.ForEachInBucket(own.map, x, y, [&](const Character* o) {
    if (o->x == x && o->y == y && (!c || o->index < c->index)) c = o;
  });
  if (c) {
    if (c == &own) return Info(s, "Te ves a ti mismo, " + own.name + ".");
    if (c->session == 0) {
      Info(s, "Ves a " + c->name + ".");
      // The client bubbles the creature's own description from its table.
      if (c->npc_number > 0)
        Send(s, sm::Message(ServerMessage::DescNpcs, {ServerField::Integer(I(c->index)), ServerField::Integer(I(c->npc_number))}));
      return;
    }
    return Info(s, "Ves a " + c->name + ", nivel " + std::to_string(c->record.level) + ".");
  }
  if (auto it = ground_.find({own.map, x, y}); it != ground_.end()) {
    const Item& item = it->second;
    return Info(s, "Ves " + ObjectName(item.object_number) +
                       (item.amount > 1 ? " (" + std::to_string(item.amount) + ")" : std::string()) + ".");
  }
  Info(s, "No ves nada interesante.");
}

// Only characters with a session are listed, sorted by plain byte order.
void DevWorld::OnlineList(Session& s) {
  std::vector<std::string> names;
  for (const auto& [i, c] : chars_)
    if (c->session != 0) names.push_back(c->name);
  std::sort(names.begin(), names.end());
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  Info(s, "N\xFAmero de usuarios: " + std::to_string(names.size()) + ". Usuarios en l\xEDnea: " + list + ".");
}

// Most entries are toggles that flip a flag on the character and confirm it to the player.
void DevWorld::HandlePlay(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  const auto& a = own.record.attributes;
  switch (id) {
    case ClientMessageId::UseItem: return UseItem(s, own, f[0].number);
    case ClientMessageId::EquipItem: return Equip(s, own, f[0].number);
    case ClientMessageId::MoveInventorySlot: return MoveSlot(s, own, f[0].number, f[1].number);
    case ClientMessageId::OnlineList: return OnlineList(s);
    case ClientMessageId::MeditateRequest: return Meditate(s, own);
    case ClientMessageId::RestRequest:
      own.resting = !own.resting;
      Send(s, sm::Message(ServerMessage::RestingSwitch, {}));
      return Info(s, own.resting ? "Te acomodas y comienzas a descansar." : "Te levantas.");
    case ClientMessageId::ChangeHead: return ChangeHead(s, own, f[0].number);
    case ClientMessageId::CombatStanceSwitch:
      own.combat = !own.combat;
      return Info(s, own.combat ? "Has pasado al modo combate." : "Has salido del modo combate.");
    case ClientMessageId::SafetySwitch:
      own.safety = !own.safety;
      return Send(s, Notice(own.safety ? 6 : 7));
    case ClientMessageId::DragSafetySwitch:
      own.drag_lock = !own.drag_lock;
      return Send(s, Notice(own.drag_lock ? 8 : 9));
    case ClientMessageId::SecondSafetySwitch:
      own.second_safety = !own.second_safety;
      return Info(s, own.second_safety ? "Seguro de resurrecci\xF3n activado." : "Seguro de resurrecci\xF3n desactivado.");
    case ClientMessageId::ClickTile:
    case ClientMessageId::DoubleClickTile:
    case ClientMessageId::RightClickTile: return Look(s, own, f[0].number, f[1].number);
    case ClientMessageId::LevelKey:
      return Info(s, "Nivel " + std::to_string(own.record.level) + ". Experiencia: " +
                         std::to_string(own.record.experience) + "/" +
                         std::to_string(ExperienceToNext(own.record.level)) + ".");
    case ClientMessageId::ResetKey: return Info(s, "Tu personaje no tiene nada que reiniciar en este servidor.");
    case ClientMessageId::AskAttributes:
      return Send(s, sm::Message(ServerMessage::UserAttributes,
                                 {ServerField::Byte(a[0]), ServerField::Byte(a[1]), ServerField::Byte(a[2]),
                                  ServerField::Byte(a[3]), ServerField::Byte(a[4])}));
    case ClientMessageId::StatsRequest:
      Info(s, own.name + ": nivel " + std::to_string(own.record.level) + ", vida " + std::to_string(own.health) + "/" +
                  std::to_string(own.max_health) + ", man\xE1 " + std::to_string(own.mana) + "/" +
                  std::to_string(own.max_mana) + ", hambre " + std::to_string(own.hunger) + "/" +
                  std::to_string(kMaxHunger) + ", sed " + std::to_string(own.thirst) + "/" + std::to_string(kMaxThirst) +
                  ".");
      return Info(s, "Fuerza " + std::to_string(a[0]) + ", agilidad " + std::to_string(a[1]) + ", inteligencia " +
                         std::to_string(a[2]) + ", carisma " + std::to_string(a[3]) + ", constituci\xF3n " +
                         std::to_string(a[4]) + ".");
    case ClientMessageId::HelpRequest:
      Info(s, "Comandos: /ONLINE, /MEDITAR, /DESCANSAR, /SEG, /EST, /UPTIME, /SALIR.");
      return Info(s, "Teclas: usar, equipar, tirar y levantar objetos; click sobre el mapa para mirar.");
    case ClientMessageId::UptimeRequest: {
      // Whole minutes since the first tick: 150000 ms gives 2.
      const std::int64_t minutes = first_tick_ < 0 ? 0 : (now_ms_ - first_tick_) / 60000;
      return Info(s, "Servidor en l\xEDnea desde hace " + std::to_string(minutes) + " minutos.");
    }
    case ClientMessageId::PanelTabSwitch:
      return;  // the client's own view; nothing to answer
    default:
      return;
  }
}

}  // namespace qv::devserver
