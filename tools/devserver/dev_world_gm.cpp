// The game masters' side of the world: the panels' user list, teleports to
// and from players, creatures summoned from the spawn list, the finder's
// searches, the help requests players send, the follow panel, window titles
// and invisibility. Every staff message is checked here against the
// account's role, whatever the client showed its player; one from an account
// without it is refused with one log line and changes nothing.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "dev_world_state.h"
#include "world/map_size.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;

constexpr std::uint8_t kInfoStyle = 3;
// Search answers stop after this many lines.
constexpr int kMaxSearchLines = 100;
constexpr const char* kNotOnline = "El usuario no est\xE1 online.";
constexpr const char* kNotStaff = "Ese comando es solo para los Game Masters.";
// The most units of one object a game master creates at once: one stack.
constexpr int kMaxCreatedAmount = 10000;

// Lowers byte by byte through the unsigned char cast, which keeps bytes above 127 out of the
// negative range std::tolower does not accept; multi-byte letters are not folded as units.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Case-insensitive equality used for every player-name match below, so "ab" and "AB" name the same
// player.
bool SameName(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// A NUL list: the items joined by one NUL character each.
std::string NulList(const std::vector<std::string>& items) {
  std::string out;
  // Separators go only between items, so {"ab", "cd"} gives "ab\0cd", one item gives just that
  // item, and an empty vector gives an empty string.
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? std::string(1, '\0') : std::string()) + items[i];
  return out;
}

// "hh:mm:ss ": the client reads the sender's name after these nine characters.
std::string ClockStamp() {
  // Local server time: at 14:05:09 the result is "14:05:09 ", nine characters with the trailing
  // space, which the help-request entries and the server-time reply both reuse.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S ", &parts);
  return text;
}

// A message counts as staff-only when its layout carries the game masters' message number; the
// caption request and the process view are added by id because their layouts carry other numbers.
bool IsStaffMessage(ClientMessageId id) {
  const ClientMessageLayout& layout = kClientMessageLayouts[static_cast<std::size_t>(id)];
  return layout.number == kGameMasterMessage || id == ClientMessageId::AskCaptions ||
         id == ClientMessageId::ViewUserProcesses;
}

}  // namespace

// Only a character with a live session can count as a game master, so offline staff never appear
// in GM lists or get notices.
bool DevWorld::IsGameMaster(const Character& c) const { return c.session != 0 && c.game_master; }

// Returns the first online character whose name matches case-insensitively, in the iteration order
// of chars_, or null when nobody matches.
DevWorld::Character* DevWorld::PlayerNamed(std::string_view name) {
  for (auto& [index, c] : chars_)
    if (c->session != 0 && SameName(c->name, name)) return c.get();
  return nullptr;
}

// Does nothing without a session or with a map number the world does not hold; the coordinates go
// on to ChangeMap as given.
void DevWorld::Teleport(Character& c, int map, int x, int y) {
  Session* s = SessionOf(c);
  if (!s || !world_.maps.count(map)) return;
  ChangeMap(*s, c, map, x, y);
}

void DevWorld::SendHelpRequests(Session& s) {
  // An empty list answers with an info line instead of an empty NUL list.
  if (help_requests_.empty()) return Info(s, "No hay pedidos de ayuda.");
  std::vector<std::string> entries;
  // Only the stored entry text is sent, in the vector's order, which is the order the requests
  // were last made.
  for (const auto& [name, entry] : help_requests_) entries.push_back(entry);
  Send(s, sm::Message(ServerMessage::SosEntries, {ServerField::String(NulList(entries))}));
}

// Matching is a case-insensitive substring test, so an empty text matches every named entry; both
// branches stop at kMaxSearchLines sent lines.
void DevWorld::SearchCatalogue(Session& s, const std::string& text, bool objects) {
  const std::string wanted = Lower(text);
  int lines = 0;
  // Each line carries the number the panel acts on, the objects/creatures flag, and a display text
  // such as "12 - name".
  const auto line = [&](int number, const std::string& name) {
    Send(s, sm::Message(ServerMessage::SearchResultLine,
                        {ServerField::Integer(number), ServerField::Boolean(objects),
                         ServerField::String(std::to_string(number) + " - " + name)}));
    ++lines;
  };
  if (objects) {
    // Object numbers are the name index plus one, and unnamed slots are skipped, so index 11 is
    // listed as 12.
    for (std::size_t i = 0; i < world_.object_names.size() && lines < kMaxSearchLines; ++i)
      if (!world_.object_names[i].empty() && Lower(world_.object_names[i]).find(wanted) != std::string::npos)
        line(static_cast<int>(i) + 1, world_.object_names[i]);
  } else {
    // Creatures are listed by their own npc_number, not by their row in the spawn list.
    for (const SpawnKind& k : spawn_kinds_)
      if (lines < kMaxSearchLines && Lower(k.looks.name).find(wanted) != std::string::npos)
        line(k.npc_number, k.looks.name);
  }
  // With no match the panel still gets one line, numbered 0, carrying the not-found text.
  if (lines == 0)
    Send(s, sm::Message(ServerMessage::SearchResultLine,
                        {ServerField::Integer(0), ServerField::Boolean(objects),
                         ServerField::String(objects ? "No se encontr\xF3 ning\xFAn objeto." : "No se encontr\xF3 ning\xFAn NPC.")}));
}

// following_ maps a follower's index to one followed index, so following someone new replaces the
// earlier target.
void DevWorld::Follow(Session& s, Character& own, const std::string& name) {
  // "1" is the panel's own word for "stop following".
  if (name == "1") {
    // Stopping sends nothing back; the panel already knows it asked to stop.
    following_.erase(own.index);
    return;
  }
  Character* target = PlayerNamed(name);
  if (!target) return Info(s, kNotOnline);
  following_[own.index] = target->index;
  Log(s, "game master " + own.name + " follows " + target->name);
  Send(s, sm::Message(ServerMessage::FollowPanel, {ServerField::Boolean(true)}));
  // Sends the first stats at once instead of waiting for the next update.
  UpdateFollowers();
}

// Sends each follower the followed character's health and mana; pairs whose follower has no
// session or whose target is gone are skipped but kept in the map.
void DevWorld::UpdateFollowers() {
  for (const auto& [follower, followed] : following_) {
    auto f = chars_.find(follower);
    auto t = chars_.find(followed);
    Session* s = f == chars_.end() ? nullptr : SessionOf(*f->second);
    if (!s || t == chars_.end()) continue;
    const Character& c = *t->second;
    // Field order is max health, health, max mana, mana.
    Send(*s, sm::Message(ServerMessage::FollowedStats, {ServerField::Integer(c.max_health), ServerField::Integer(c.health),
                                                        ServerField::Integer(c.max_mana), ServerField::Integer(c.mana)}));
  }
}

// Clears everything keyed to this character as staff: his own help request, what he follows, who
// follows him, and captions still pending from him.
void DevWorld::EndGameMaster(Character& own) {
  std::erase_if(help_requests_, [&](const auto& r) { return r.first == own.name; });
  following_.erase(own.index);
  // Erasing while iterating needs the iterator returned by erase, so the loop only advances by
  // hand when it keeps an entry.
  for (auto it = following_.begin(); it != following_.end();) {
    if (it->second != own.index) {
      ++it;
      continue;
    }
    auto f = chars_.find(it->first);
    // Followers still online get their follow panel closed before their entry goes.
    if (Session* s = f == chars_.end() ? nullptr : SessionOf(*f->second))
      Send(*s, sm::Message(ServerMessage::FollowPanel, {ServerField::Boolean(false)}));
    it = following_.erase(it);
  }
  // captions_asked_ is keyed by the player asked, so this drops pending caption requests aimed at
  // this character.
  captions_asked_.erase(own.index);
}

void DevWorld::CreateObjectAt(Session& s, Character& own, int object, int amount) {
  // Object numbers run from 1 to the number of names, and a slot with an empty name counts as
  // missing.
  if (object < 1 || object > static_cast<int>(world_.object_names.size()) ||
      world_.object_names[static_cast<std::size_t>(object) - 1].empty())
    return Info(s, "No existe ese objeto.");
  if (amount < 1 || amount > kMaxCreatedAmount)
    return Info(s, "La cantidad debe ser entre 1 y " + std::to_string(kMaxCreatedAmount) + ".");
  // On the game master's tile, or the nearest one beside it with nothing on it.
  const auto& map = world_.maps.at(own.map);
  // Ring 0 is the game master's own tile, ring 1 the eight around it, scanned row by row from the
  // top-left: at (50,50), if (50,50) is taken, (49,49) is tried next, then (50,49). Ring 1 passes
  // over the centre again but it fails the same tests.
  for (int r = 0; r <= 1; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int x = own.x + dx, y = own.y + dy;
        // A tile is skipped if it is off the map, already holds a ground object, or is blocked.
        if (!IsOnMap(x, y) || ground_.count({own.map, x, y}) || map.At(x, y).Blocked) continue;
        const std::int16_t graphic = GraphicOf(object);
        // The trailing false is the object's fourth field as stored on the ground.
        ground_[{own.map, x, y}] = {object, amount, graphic, false};
        // Marked after the ground entry is written, so the mark refers to the new object.
        MarkGround(own.map, x, y);
        const auto set = sm::GroundObjectSet(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), graphic);
        Send(s, set);
        // The creator got the update just above, so he is excluded from the viewers' send.
        SendToViewers(own, set, &own);
        Log(s, "game master " + own.name + " creates " + std::to_string(amount) + " of object " + std::to_string(object));
        return Info(s, "Has creado " + std::to_string(amount) + " " + ObjectName(object) + ".");
      }
  Info(s, "No hay lugar en el suelo para el objeto.");
}

// Returns false only for a message that is neither one of the two player messages below nor a
// staff message, so the caller can handle it; everything else, refusals included, returns true.
bool DevWorld::HandleGameMaster(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  using Id = ClientMessageId;
  // Messages every player sends that the game masters' windows read.
  if (id == Id::GMCall) {
    // One request per player: asking again removes the old entry, and the new one goes to the end
    // with a fresh time.
    std::erase_if(help_requests_, [&](const auto& r) { return r.first == own.name; });
    help_requests_.emplace_back(own.name, ClockStamp() + own.name + "-Pide ayuda en el mapa " + std::to_string(own.map));
    Log(s, own.name + " asks the game masters for help");
    // Every online game master gets a notice pointing to the list command.
    for (auto& [index, c] : chars_)
      if (IsGameMaster(*c))
        if (Session* gm = SessionOf(*c)) Info(*gm, own.name + " pide ayuda. /SHOW SOS para ver los pedidos.");
    Info(s, "Tu pedido de ayuda fue enviado a los Game Masters.");
    return true;
  }
  // A player's answer to a caption request; one that nobody asked for is dropped silently.
  if (id == Id::CaptionsReply) {
    auto asked = captions_asked_.find(own.index);
    if (asked == captions_asked_.end()) return true;
    // Forwarded to every game master who asked; asking twice before the answer lists him twice, so
    // he gets it twice.
    for (int gm_index : asked->second) {
      auto gm = chars_.find(gm_index);
      if (Session* to = gm == chars_.end() ? nullptr : SessionOf(*gm->second))
        Send(*to, sm::Message(ServerMessage::CaptionsList, {ServerField::String(own.name), ServerField::String(f[0].text),
                                                             ServerField::Byte(f[1].number)}));
    }
    // The entry goes once answered, so a second reply is ignored.
    captions_asked_.erase(asked);
    return true;
  }
  // From here on only staff messages are handled, and each is checked against the account's role.
  if (!IsStaffMessage(id)) return false;
  const std::string_view name = kClientMessageLayouts[static_cast<std::size_t>(id)].name;
  if (!IsGameMaster(own)) {
    Log(s, "refused: " + std::string(name) + " from " + own.name + ", whose account is not a game master's");
    Info(s, kNotStaff);
    return true;
  }

  // Resolves a name field to an online character and tells the game master when nobody by that
  // name is online.
  const auto target = [&](std::size_t field) -> Character* {
    Character* c = PlayerNamed(f[field].text);
    if (!c) Info(s, kNotOnline);
    return c;
  };
  switch (id) {
    case Id::GMPanelOpen: Send(s, sm::Message(ServerMessage::GmPanelShow, {})); break;
    // Lists every character with a session, staff included, in chars_ order.
    case Id::UserListRequest: {
      std::vector<std::string> names;
      for (const auto& [index, c] : chars_)
        if (c->session != 0) names.push_back(c->name);
      Send(s, sm::Message(ServerMessage::GmPanelUserList, {ServerField::String(NulList(names))}));
      break;
    }
    case Id::GoToUser:
    case Id::GoNear:
      if (Character* c = target(0)) {
        Log(s, "game master " + own.name + " goes to " + c->name);
        // Going to a player lands on the player's own tile; both ids take this one path.
        Teleport(own, c->map, c->x, c->y);
      }
      break;
    case Id::SummonUser:
      if (Character* c = target(0)) {
        Log(s, "game master " + own.name + " brings " + c->name);
        // The summoned player is told before the move, while his session still answers to the old
        // map.
        if (Session* cs = SessionOf(*c)) Info(*cs, own.name + " te ha trasportado.");
        Teleport(*c, own.map, own.x, own.y);
      }
      break;
    case Id::WarnUser:
      // The warned player reads why, and the game's "Advertido" notice
      // comes with it.
      if (Character* c = target(0)) {
        // The reason is cut to its first 200 characters before anyone sees it.
        const std::string reason = f[1].text.substr(0, 200);
        Log(s, "game master " + own.name + " warns " + c->name);
        if (Session* cs = SessionOf(*c)) {
          Info(*cs, own.name + " te ha advertido: " + reason);
          Send(*cs, sm::Message(ServerMessage::ClientCloseOrder, {}));
        }
        Info(s, c->name + " fue advertido.");
      }
      break;
    case Id::MidiToMap:
    case Id::WaveToMap:
    case Id::MidiToAll:
    case Id::WaveToAll: {
      // Everyone on the map hears it (map 0 is the game master's own), or
      // everyone in the world.
      const bool everywhere = id == Id::MidiToAll || id == Id::WaveToAll;
      const bool music = id == Id::MidiToMap || id == Id::MidiToAll;
      // Example: MidiToMap with map field 0 from a game master on map 5 plays on map 5; the
      // world-wide ids ignore the field.
      const int map = everywhere ? 0 : f[1].number == 0 ? own.map : f[1].number;
      if (!everywhere && !world_.maps.count(map)) {
        Info(s, "Ese mapa no existe.");
        break;
      }
      const auto byte = [&](std::size_t i) { return ServerField::Byte(static_cast<std::uint8_t>(f[i].number)); };
      // A tune loops; a sound for the whole world has no tile to come from.
      std::vector<ServerField> fields{byte(0)};
      // Music gets the tune number and -1; a map sound gets the sound number and the tile from
      // fields 2 and 3; a world sound gets the tile 0,0.
      if (music)
        fields.push_back(ServerField::Integer(-1));
      else if (everywhere)
        fields.insert(fields.end(), {ServerField::Byte(0), ServerField::Byte(0)});
      else
        fields.insert(fields.end(), {byte(2), byte(3)});
      // The packet is built once and the same bytes go to every listener.
      const auto packet = BuildServerMessage(music ? ServerMessage::MusicPlay : ServerMessage::SoundPlay, fields);
      for (auto& [index, c] : chars_)
        if (c->session != 0 && (everywhere || c->map == map))
          if (Session* cs = SessionOf(*c)) Send(*cs, packet);
      Log(s, "game master " + own.name + (music ? " plays music " : " plays sound ") + std::to_string(f[0].number) +
                 (everywhere ? " everywhere" : " on map " + std::to_string(map)));
      break;
    }
    case Id::StupidOn:
    case Id::StupidOff:
      // The client staggers the player's steps while he is dizzy.
      if (Character* c = target(0)) {
        const bool on = id == Id::StupidOn;
        Log(s, "game master " + own.name + (on ? " dizzies " : " steadies ") + c->name);
        if (Session* cs = SessionOf(*c))
          Send(*cs, sm::Message(on ? ServerMessage::DizzyStart : ServerMessage::DizzyEnd, {}));
        Info(s, c->name + (on ? " est\xE1 mareado." : " ya no est\xE1 mareado."));
      }
      break;
    case Id::TileBlockSwitch: {
      // The tile the game master stands on; he may still step off it.
      auto m = world_.maps.find(own.map);
      if (m == world_.maps.end()) break;
      // A reference into the map, so the toggle changes the world's tile itself.
      bool& blocked = m->second.At(own.x, own.y).Blocked;
      blocked = !blocked;
      Log(s, "game master " + own.name + (blocked ? " blocks " : " frees ") + "map " + std::to_string(own.map) + " " +
                 std::to_string(own.x) + "," + std::to_string(own.y));
      SendToViewers(own, sm::TileBlockSet(static_cast<std::uint8_t>(own.x), static_cast<std::uint8_t>(own.y), blocked),
                    nullptr);
      break;
    }
    case Id::WhereIs:
      if (Character* c = target(0))
        Info(s, "Ubicaci\xF3n de " + c->name + ": mapa " + std::to_string(c->map) + ", " + std::to_string(c->x) + ", " +
                    std::to_string(c->y) + ".");
      break;
    case Id::TeleportUser: {
      // "YO" in any case means the game master himself; any other name must be online.
      Character* c = SameName(f[0].text, "YO") ? &own : target(0);
      if (!c) break;
      // Only the map number is checked here.
      if (!world_.maps.count(f[1].number)) {
        Info(s, "Ese mapa no existe.");
        break;
      }
      Log(s, "game master " + own.name + " sends " + c->name + " to map " + std::to_string(f[1].number));
      Teleport(*c, f[1].number, f[2].number, f[3].number);
      break;
    }
    case Id::CreatureListRequest: {
      std::vector<std::string> names;
      for (const SpawnKind& k : spawn_kinds_) names.push_back(k.looks.name);
      if (names.empty()) Info(s, "No hay criaturas para invocar.");
      else Send(s, sm::Message(ServerMessage::SpawnCatalogue, {ServerField::String(NulList(names))}));
      break;
    }
    case Id::SpawnCreature:
    case Id::CreateNpc:
    case Id::CreateNpcRespawn: {
      // The spawn list counts its rows from 1; "/ACC" names the creature's number.
      const SpawnKind* kind = nullptr;
      // SpawnCreature picks a row from 1 to the list size; the other two search by npc_number, and
      // on duplicate numbers the last row wins.
      if (id == Id::SpawnCreature) {
        if (f[0].number >= 1 && f[0].number <= static_cast<int>(spawn_kinds_.size()))
          kind = &spawn_kinds_[static_cast<std::size_t>(f[0].number) - 1];
      } else {
        for (const SpawnKind& k : spawn_kinds_)
          if (k.npc_number == f[0].number) kind = &k;
      }
      if (!kind) {
        Info(s, "No existe esa criatura.");
        break;
      }
      const auto [x, y] = FreeTileNear(own.map, own.x, own.y);
      // FreeTileNear reports no free tile with an x of 0, and AddCreature can also refuse with
      // null.
      Character* c = x == 0 ? nullptr : AddCreature(kind->npc_number, kind->looks, own.map, x, y);
      if (!c) {
        Info(s, "No hay lugar para la criatura.");
        break;
      }
      // Only the spawn that asks for it comes back after a death.
      c->summoned = id != Id::CreateNpcRespawn;
      Log(s, "game master " + own.name + " summons " + c->name + " at " + std::to_string(x) + "," + std::to_string(y));
      Info(s, "Has invocado a " + c->name + ".");
      break;
    }
    case Id::SearchPanel: Send(s, sm::Message(ServerMessage::SearchWindowOpen, {})); break;
    case Id::SearchObject: SearchCatalogue(s, f[0].text, true); break;
    case Id::SearchNpc: SearchCatalogue(s, f[0].text, false); break;
    case Id::SosList: SendHelpRequests(s); break;
    // The name matches case-insensitively, and the removal is logged even when nothing matched.
    case Id::SosRemove: {
      const auto before = help_requests_.size();
      std::erase_if(help_requests_, [&](const auto& r) { return SameName(r.first, f[0].text); });
      Log(s, "game master " + own.name + " removes the help request of " + f[0].text);
      Info(s, before != help_requests_.size() ? "Pedido de ayuda de " + f[0].text + " borrado."
                                              : "No hay pedido de ayuda de " + f[0].text + ".");
      break;
    }
    case Id::SosClear:
      help_requests_.clear();
      Info(s, "Pedidos de ayuda borrados.");
      break;
    case Id::FollowUser: Follow(s, own, f[0].text); break;
    case Id::InvisibleSwitch:
      own.invisible = !own.invisible;
      // Viewers are told first, then the speech bubble is cleared only on turning invisible.
      SendToViewers(own, sm::Message(ServerMessage::CharInvisibility,
                                     {ServerField::Integer(own.index), ServerField::Boolean(own.invisible)}),
                    nullptr);
      // What he said before vanishing must not hang over an empty tile.
      if (own.invisible)
        SendToViewers(own, sm::Message(ServerMessage::ClearCharBubble, {ServerField::Integer(own.index)}), nullptr);
      Info(s, own.invisible ? "Ahora eres invisible." : "Ya no eres invisible.");
      break;
    case Id::AskCaptions:
      if (Character* c = target(0)) {
        // The asked player's index keys a list of asking game masters, read back when his answer
        // arrives.
        captions_asked_[c->index].push_back(own.index);
        if (Session* cs = SessionOf(*c)) Send(*cs, sm::Message(ServerMessage::CaptionsRequest, {}));
      }
      break;
    case Id::OnlineGMs: {
      std::string list;
      for (const auto& [index, c] : chars_)
        if (IsGameMaster(*c)) list += (list.empty() ? "" : ", ") + c->name;
      Info(s, "GMs en l\xEDnea: " + list + ".");
      break;
    }
    case Id::ServerTime: Info(s, "Hora del servidor: " + ClockStamp()); break;
    case Id::CreateObject: CreateObjectAt(s, own, f[0].number, f[1].number); break;
    // A staff message with no case here is refused with a notice, and nothing changes.
    default: Info(s, "Este servidor no atiende ese comando."); break;
  }
  return true;
}

}  // namespace qv::devserver
