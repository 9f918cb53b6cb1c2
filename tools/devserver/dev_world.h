#pragma once
// The development server's game: sessions, the account requests and a small
// living world (maps read from a client folder, players, wandering creatures
// and items on the ground). No sockets here: the network front end hands in
// received bytes and takes each session's output, so tests and the fuzzer
// drive the same code.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account_store.h"
#include "clan_store.h"
#include "keepers.h"
#include "trade.h"
#include "engine/map_writer.h"
#include "hash_queue.h"
#include "login_throttle.h"
#include "net/client_message_table.h"
#include "net/server_messages.h"
#include "spatial_index.h"

namespace qv {
class ClientFolder;
}

namespace qv::devserver {

using SessionId = std::uint32_t;
using LogLine = std::function<void(const std::string&)>;

// Where the demo folder keeps each object's picture for the server (see
// LoadWorldMaps); the demo data generator writes it.
inline constexpr std::string_view kObjectGraphicsFile = "\\INIT\\ObjGraficos.ini";

// The maps of a client folder, read once.
struct WorldMaps {
  std::map<int, MapFileData> maps;
  // Object number -> graphic, from the objects lying on the maps and the
  // server's object table.
  std::map<int, std::int16_t> object_graphics;
  // The client's object names ("\INIT\Obj.dat"), object 1 first.
  std::vector<std::string> object_names;
  // The creation window's race modifiers ("\Init\CharInfo.dat"), by race
  // 1..5 and attribute; the window shows the roll plus these as the
  // character's attributes.
  std::array<std::array<int, kAttributeCount>, 6> race_modifiers{};
};
WorldMaps LoadWorldMaps(const ClientFolder& folder);

// Where the world's slow work runs. Left empty, everything runs at once on
// the caller's thread (tests, the fuzzer).
struct Scheduler {
  // Runs `work` away from the world's thread, then `done` on it.
  std::function<void(std::function<void()> work, std::function<void()> done)> offload;
  // Runs `done` on the world's thread after a delay.
  std::function<void(std::chrono::milliseconds delay, std::function<void()> done)> later;
};

class DevWorld {
 public:
  // Pending input of one session beyond which it is closed: longer than any
  // message the client can send.
  static constexpr std::size_t kMaxPendingInput = 8 * 0x8000 + 64;
  static constexpr std::int64_t kCreatureStepMs = 1500;
  // Characters in the world are written back this often when they changed.
  static constexpr std::int64_t kSaveIntervalMs = 2000;
  // A connection that has not logged in to an account is closed this long
  // after its accept, whatever it sent meanwhile.
  static constexpr std::int64_t kDefaultLoginTimeoutMs = 60000;
  // A meditating character regains a tenth of its mana (at least 1) this often.
  static constexpr std::int64_t kMeditationStepMs = 1000;
  // Hunger and thirst fall by these amounts each time a character has been
  // this long in the world.
  static constexpr std::int64_t kHungerStepMs = 60000;
  static constexpr int kHungerFall = 2, kThirstFall = 3;
  static constexpr int kMaxHunger = 100, kMaxThirst = 100;
  // New characters start somewhat hungry and thirsty, with no mana.
  static constexpr int kStartHunger = 70, kStartThirst = 70;
  // ...and with skill points to place in the skills window.
  static constexpr int kStartSkillPoints = 10;

  DevWorld(AccountStore& store, WorldMaps maps, LogLine log, bool verbose, std::uint32_t seed = std::random_device{}());
  ~DevWorld();

  SessionId Open(std::string peer);
  // Bytes that arrived for the session; handles every whole message.
  void Receive(SessionId id, std::span<const std::uint8_t> bytes);
  // The peer is gone: the character leaves the world.
  void Close(SessionId id);
  // Output waiting for the session (taken out). Value moved since the last
  // call (items, gold, the ground) is committed to the database first, so a
  // player is never told of a change a crash could undo; while the database
  // refuses, the output of the players concerned waits for the next save.
  std::vector<std::uint8_t> TakeOutput(SessionId id);
  bool HasOutput(SessionId id) const;
  std::size_t OutputSize(SessionId id) const;
  // The server wants the connection closed once its output has left.
  bool WantsClose(SessionId id) const;
  // Logged in to an account; and, before that, whether a password check of
  // the session is under way (the network front end makes room at its
  // connection cap with the others first).
  bool LoggedIn(SessionId id) const;
  bool CheckingPassword(SessionId id) const;
  std::vector<SessionId> Sessions() const;
  // The sessions that were given output or told to close since the last
  // call, each once: all the network front end needs to look at after a
  // turn of its loop, whatever the number of connections.
  std::vector<SessionId> TakeReady();
  // Moves the creatures, saves changed characters and closes connections
  // idle before login; call a few times a second with a steady clock.
  void Tick(std::int64_t now_ms);

  void SetScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }
  // 0: never.
  void SetLoginTimeout(std::int64_t ms) { login_timeout_ms_ = ms; }
  // Writes every changed character now; false when the database refused
  // (logged, and tried again at the next save).
  bool SaveChanged();

  // Number of characters in the world (players and creatures).
  std::size_t CharacterCount() const;

  // Creates the account with one character when it does not exist yet (the
  // demo's). False when it could not.
  bool EnsureAccount(const std::string& account, const std::string& password, const std::string& character);
  // The demo's tour (dev_world_demo.cpp), after EnsureAccount made `account`:
  // on the first run its characters get the gold for the ferry there and
  // back and a clan founder joins them; and a market keeper's account keeps
  // a character published on the market. False when the database refused.
  bool PrepareDemoTour(const std::string& account, const std::string& founder);

 private:
  struct Session;
  struct Character;
  struct Item;
  struct SocialState;

 public:
  // Experience and gold a character earns: inside a party they are split by
  // the shares the leader set among the members and counted as each one's
  // earnings; outside one the earner keeps them.
  void ShareGains(Character& earner, std::int64_t experience, std::int64_t gold);
  // A creature of this number fell to the character: its kill quests count it.
  void CountQuestKill(Character& killer, int npc_number);
  // The player in the world by name, without regard to case; null when none.
  Character* PlayerNamed(std::string_view name);
  // The one check of the game masters' role: a player's character whose
  // account has it.
  bool IsGameMaster(const Character& c) const;

 private:
  // Party, quests, the trainer and duels (dev_world_party.cpp). True when the
  // message was theirs.
  bool HandleParty(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  // The quest giver and the trainer are creatures of the maps, known by
  // their numbers (social_data.h); this sets up what the world keeps of
  // parties, offers, summons and duels.
  void StartSocial();
  // The player leaves: his party, duel and challenges are let go.
  void EndSocial(Character& own);
  void PartyCommandRequest(Session& s, Character& own, int command);
  void PartyReplyRequest(Session& s, Character& own, int reply, const std::string& name);
  void PartyShareRequest(Session& s, Character& own, const std::vector<DecodedField>& f);
  void SendPartyMembers(Character& c);
  void LeaveParty(Character& own);
  void QuestRequest(Session& s, Character& own);
  void QuestAccept(Session& s, Character& own);
  void SendQuestBook(Session& s, Character& own);
  void SendQuestSheet(Session& s, Character& own, int position);
  void QuestAbandon(Session& s, Character& own, int position);
  void TrainerList(Session& s, Character& own);
  void TrainerPick(Session& s, Character& own, int position);
  void DuelChallenge(Session& s, Character& own, std::int64_t gold, std::int64_t mqp, const std::string& names);
  void DuelAccept(Session& s, Character& own, const std::string& name);
  void DuelLeave(Character& own);
  void Tell(Character& c, const std::string& text);

  void Handle(Session& s, const DecodedClientMessage& m);
  void HandleAccount(Session& s, ClientMessageId id, const std::vector<DecodedField>& f);
  void ProcessInput(Session& s);
  // The player's texts cut or refused by their lengths, and speech by its
  // pace; false when the message is not to be served.
  bool WithinLimits(Session& s, DecodedClientMessage& m);
  template <class F>
  void Guarded(Session& s, std::string_view what, bool close_on_error, F&& f);
  Session* Find(SessionId id);
  // Checks `secret` against `stored` (a missing account's decoy when empty)
  // off the world's thread, holds a failure back as the throttle says, then
  // runs one of the two on the session if it is still there; its further
  // messages wait meanwhile.
  void CheckSecret(Session& s, const std::string& account, std::optional<std::string> stored, std::string secret,
                   bool renew_stale, std::function<void(Session&)> right, std::function<void(Session&)> wrong);
  // Runs a password hash (`work`, then `done` on the world's thread) within
  // the hashing budget, queued by `key`; false when that key's queue is full.
  bool Hash(const std::string& key, std::function<void()> work, std::function<void()> done);
  void Authenticate(Session& s, const std::string& account, const std::string& password,
                    std::function<void(Session&)> then);
  void CreateAccount(Session& s, const std::string& account, const std::string& password, const std::string& pin,
                     const std::string& email);
  void SendCharacterList(Session& s, const std::string& account);
  void CreateCharacter(Session& s, const std::string& account, const std::vector<DecodedField>& f);
  void EnterWorld(Session& s, CharacterRecord record);
  void LeaveWorld(Session& s);
  void Refuse(Session& s, const std::string& why, bool close);

  // The world.
  Character* CharOf(const Session& s);
  struct CreatureLooks {
    std::string name;
    int body = 0, head = 0, heading = 3;
  };
  // Puts a creature on the tile (which the caller has found free) and shows
  // it to those who see the tile; null when the world has no index left.
  Character* AddCreature(int npc_number, const CreatureLooks& looks, int map, int x, int y);
  int AllocateIndex();
  bool TileFree(int map, int x, int y) const;
  std::pair<int, int> FreeTileNear(int map, int x, int y) const;
  void PlaceOnMap(Character& c, int map, int x, int y);
  void ShowWorldTo(Session& s, Character& own);
  void SendArea(Session& s, Character& own, int old_x, int old_y, bool fresh);
  void AnnounceArrival(Character& c);
  void AnnounceDeparture(Character& c);
  bool MoveCharacter(Character& c, int heading);
  void Walk(Session& s, int heading);
  void ChangeMap(Session& s, Character& c, int map, int x, int y);
  void Speak(Character& c, const std::string& text, bool whole_map);
  void PickUp(Session& s);
  void Drop(Session& s, int slot, int amount, int x, int y);
  void DropGold(Session& s, Character& own, int amount, int x, int y);
  // Says why when the tile cannot take what the player drops.
  bool MayDropAt(Session& s, const Character& own, int x, int y);
  void SendInventorySlot(Session& s, int slot);
  void HandlePlay(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  void UseItem(Session& s, Character& own, int slot);
  void Equip(Session& s, Character& own, int slot);
  void MoveSlot(Session& s, Character& own, int from, int to);
  void Consume(Session& s, Character& own, int slot);
  void Meditate(Session& s, Character& own);
  void StopMeditating(Session& s, Character& own, const std::string& why, bool tell_client);
  void Look(Session& s, Character& own, int x, int y);
  void SendLooks(Character& c);
  // "/ROSTRO" (head -1) opens the head window; a number from it changes the
  // face when the race and gender have that head (dev_world_heads.cpp).
  void ChangeHead(Session& s, Character& own, int head);
  void OnlineList(Session& s);
  void Info(Session& s, const std::string& text);
  std::string ObjectName(int object) const;
  void SyncRecord(Character& c);
  void GiveStartingKit(CharacterRecord& r, bool whole_kit);
  std::array<int, kAttributeCount> AttributesFromRoll(Session& s, int race);
  std::string MapName(int map) const;

  // Keepers and trades between players (dev_world_commerce.cpp). True when
  // the message was theirs.
  bool HandleCommerce(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  // The denounce message: logged, and acknowledged in the console.
  bool HandleReports(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  // The player leaves: an open trade is called off and the windows forgotten.
  void EndCommerce(Character& own);
  // The character market, travel, profiles and the crier
  // (dev_world_market.cpp). True when the message was theirs.
  bool HandleMarket(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  bool InWorld(std::string_view character) const;
  void Travel(Session& s, Character& own, int destination);
  void SendProfile(Session& s, const Character& c);
  void SendMarketLists(Session& s, Character& own);
  void MarketPublish(Session& s, Character& own, std::int64_t gold, std::int64_t coins, const std::string& names,
                     const std::string& title);
  void MarketSheet(Session& s, const std::string& name, int entry);
  void MarketOffer(Session& s, Character& own, int entry, const std::string& names);
  void MarketAccept(Session& s, Character& own, const std::string& pin, int offer);
  void SellAtOnce(Session& s, Character& own, const MarketPublicationRecord& p, const MarketOfferRecord& o);
  // The sale with what is marked and the given characters out of the world,
  // in one transaction; false (nothing written) when it could not be made.
  bool CommitSale(Session& s, const MarketPublicationRecord& p, const MarketOfferRecord& o,
                  const std::vector<CharacterRecord>& offline);
  Character* TargetKeeper(Session& s, Character& own, KeeperKind kind, bool quiet = false);
  void OpenKeeper(Session& s, Character& own, Character& keeper);
  void OpenMerchant(Session& s, Character& own);
  void OpenBank(Session& s, Character& own);
  void Buy(Session& s, Character& own, int slot, int amount);
  void Sell(Session& s, Character& own, int slot, int amount);
  void BankDeposit(Session& s, Character& own, int slot, int amount);
  void BankWithdraw(Session& s, Character& own, int slot, int amount);
  void BankGold(Session& s, Character& own, std::int64_t amount, bool deposit);
  void SendBankSlot(Session& s, const Character& own, int slot);
  void Craft(Session& s, Character& own, int product, bool smith);
  const ExchangeOffer* FindExchangeOffer(int prize, int first_required, int number) const;
  void ExchangeInfo(Session& s, Character& own, int prize, int first_required, int number);
  void Exchange(Session& s, Character& own, int prize, int first_required, int number);
  void RequestTrade(Session& s, Character& own, Character& other);
  void TradeOfferChange(Session& s, Character& own, int slot, std::int64_t amount, int offer_slot);
  void TradeConfirm(Session& s, Character& own);
  void TradeAccept(Session& s, Character& own);
  void EndTrade(Character& own, const std::string& partner_line, const std::string& own_line);
  void SendPeerOfferCell(Character& own, int offer_slot);
  void TradeChat(Character& own, const std::string& text);
  Holdings HoldingsOf(const Character& c) const;
  // Sets the character's items and gold and tells its client what changed.
  void ApplyHoldings(Character& c, const Holdings& h);
  std::int16_t GraphicOf(int object) const;

  // Game masters (dev_world_gm.cpp): the staff messages of the panels,
  // served only to characters of accounts with the role; true when the
  // message was theirs (served or refused).
  bool HandleGameMaster(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  // Moves a player to the free tile nearest (map, x, y) and shows it there.
  void Teleport(Character& c, int map, int x, int y);
  void SendHelpRequests(Session& s);
  void SearchCatalogue(Session& s, const std::string& text, bool objects);
  void Follow(Session& s, Character& own, const std::string& name);
  // Lays `amount` of the object on the ground at the game master's feet.
  void CreateObjectAt(Session& s, Character& own, int object, int amount);
  // The followers' panels take the figures of whom they follow.
  void UpdateFollowers();
  // The player leaves: help requests, follows and captions asked about it go.
  void EndGameMaster(Character& own);
  // Combat, magic, skills and rankings (dev_world_combat.cpp). True when the
  // message was theirs.
  bool HandleCombat(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  // Every kill's reward goes through here: experience and gold for the
  // killer or shared by its party, levels, kill counts and kill quests (a
  // player's kills; a creature's bring nothing).
  void AwardKill(Character& killer, Character& victim);
  // Adds experience, raising levels (with free skill points) as it passes
  // them, and tells the player.
  void GiveExperience(Character& c, std::int64_t experience);
  void GiveGold(Character& c, std::int64_t gold);
  // What a player entering the world learns of its fighting state.
  void EnterCombat(Session& s, Character& own);
  // Brings killed creatures back once their time is up.
  void CombatTick(std::int64_t now_ms);
  void Attack(Session& s, Character& own);
  // One blow or spell of `amount` from `attacker` at `victim`; kills it at 0.
  void Wound(Character& attacker, Character& victim, int amount, int part, bool spell);
  void CreatureStrikes(Character& creature, Character& player);
  void Die(Character& victim, Character* killer);
  void Resurrect(Session& s, Character& own);
  void CastAt(Session& s, Character& own, int x, int y);
  void AssignSkills(Session& s, Character& own, const std::vector<DecodedField>& f);
  void SendSkills(Session& s, const Character& own);
  void SendWholeStats(Session& s, const Character& own);
  void SendRanking(Session& s, int ranking);
  // The character on the tile (the one with the lowest index), or null.
  Character* CharacterAt(int map, int x, int y);
  // Why the player may not harm `victim`, or nothing when it may.
  std::optional<std::string> CannotHarm(const Character& own, const Character& victim) const;
  // Events and bets run by game masters (dev_world_events.cpp). True when
  // the message was theirs (served or refused).
  struct EventsState;
  bool HandleEvents(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  void StartEvents();
  // The player leaves: his entry fee and his stake go back to him.
  void EndEvents(Character& own);
  // Events whose cancel time passed without their places taken are called off.
  void EventsTick(std::int64_t now_ms);
  void CreateEvent(Session& s, Character& own, const std::vector<DecodedField>& f);
  void JoinEvent(Session& s, Character& own, const std::string& name);
  // "/INFOEVENTO": what every running event asks and offers, for any player.
  void DescribeEvents(Session& s);
  // Removes the event in the slot (0-based), giving every entrant his fee back.
  void DropEvent(std::size_t slot, const std::string& why);
  void SendEventSlots(Session& s);
  void SendEventInfo(Session& s, int slot);
  void CreateBet(Session& s, Character& own, const std::vector<DecodedField>& f);
  void PlaceBet(Session& s, Character& own, int option, std::int64_t gold, std::int64_t mqp);
  void SendBetTotals(Session& s);
  void ResolveBet(Session& s, Character& own, const std::string& winner);
  // Adds (or with negative amounts takes) gold and MqP, telling the client the gold.
  void MoveMoney(Character& c, std::int64_t gold, std::int64_t mqp);
  // A console line to every player in the world.
  void Announce(const std::string& text);
  // Clans (dev_world_clans.cpp). True when the message was theirs.
  // The game's own founding rule: level 45, 90 in leadership and the three
  // leader's amulets, which the founding takes.
  static constexpr int kClanFoundLevel = 45;
  static constexpr int kClanFoundLeadership = 90;
  static constexpr int kLeadershipSkill = 16;  // "Liderazgo", skills counted from 1
  static constexpr int kClanFoundAmulets = 3;
  bool MeetsFoundingRule(const Character& c) const;
  // Clan governance (dev_world_clan_rule.cpp): elections and votes,
  // dissolving and resuming. True when the message was theirs.
  bool HandleClanRule(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  bool HandleClans(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f);
  // The name others see: "Name <Clan>" for a clan member.
  std::string ShownName(const Character& c) const;
  void LoadClan(Character& c);
  // The character's clan changed: its tag is shown again to all in range.
  void SetClan(const std::string& character, const std::string& clan);
  Character* OnlinePlayer(std::string_view name);
  void TellPlayer(std::string_view name, const std::string& text);
  // A clan console line to every member in the world.
  void ClanLine(const std::string& clan, const std::string& text);
  void SendClanPanel(Session& s, Character& own);
  void SendClanSheet(Session& s, const std::string& name);
  void SendCharacterSheet(Session& s, const std::string& name);
  // The clan the player leads; a console line and nothing when he leads none.
  std::optional<ClanRecord> LedClan(Session& s, const Character& own);
  void FoundClan(Session& s, Character& own, const std::vector<DecodedField>& f);

  // Value between owners (dev_world_holdings.cpp): whatever changes what a
  // player carries or keeps in the bank, or what lies on the ground, marks it
  // here, and everything marked is written in one transaction before any
  // output leaves; the periodic save writes the rest (place, hunger...).
  void MarkHoldings(Character& c);
  void MarkGround(int map, int x, int y);
  std::vector<GroundRecord> PendingGround() const;
  // Writes what is marked; false (logged, kept marked) when the database refused.
  bool CommitHoldings();
  // After a save that wrote everything marked.
  void HoldingsSaved();
  // The ground as the database keeps it, or the maps' laid into it the first time.
  void LoadGround();

  server::Packet CreateMessage(const Character& c) const;
  void Send(Session& s, const server::Packet& p);
  void MarkReady(Session& s);
  void CloseSession(Session& s);
  // Every character is indexed by the tile it stands on.
  void Place(Character& c);
  void Unplace(Character& c);
  void SendToViewers(const Character& c, const server::Packet& p, const Character* except);
  Session* SessionOf(const Character& c);
  void Log(const Session& s, const std::string& text);

  AccountStore& store_;
  WorldMaps world_;
  LogLine log_;
  bool verbose_;
  std::mt19937 rng_;
  std::map<SessionId, std::unique_ptr<Session>> sessions_;
  std::map<int, std::unique_ptr<Character>> chars_;  // by char index
  SpatialIndex<Character> where_;
  std::vector<SessionId> ready_;
  std::map<std::tuple<int, int, int>, Item> ground_;  // (map, x, y) -> item
  SessionId next_session_ = 1;
  std::int64_t last_creature_step_ = 0;
  Scheduler scheduler_;
  LoginThrottle throttle_;
  // As many hashes at once as the network front end has hashing threads.
  static constexpr std::size_t kHashBudget = 2;
  HashQueue hashes_{kHashBudget};
  std::int64_t login_timeout_ms_ = kDefaultLoginTimeoutMs;
  std::int64_t now_ms_ = -1;  // the last Tick's time; -1 before the first
  std::int64_t last_save_ = 0;
  std::int64_t first_tick_ = -1;
  std::int64_t last_meditation_step_ = 0;
  // Trades under way, one entry per side, by character index.
  struct PlayerTrade {
    int partner = 0;
    TradeOffer offer;
  };
  std::map<int, PlayerTrade> trades_;
  // Who asked whom to trade (character indexes), until the other asks back.
  std::map<int, int> trade_requests_;
  // Creatures a game master can summon: one of each kind the maps hold, by
  // creature number.
  struct SpawnKind {
    int npc_number = 0;
    CreatureLooks looks;
  };
  std::vector<SpawnKind> spawn_kinds_;
  // Help requests by the sender's name, oldest first: the list's text.
  std::vector<std::pair<std::string, std::string>> help_requests_;
  // Follower's character index -> followed character index.
  std::map<int, int> following_;
  // Whose window titles were asked for -> the game masters who asked.
  std::map<int, std::vector<int>> captions_asked_;
  // Creatures killed, brought back at their home tile when `due_ms` passes.
  struct Respawn {
    int npc_number = 0;
    CreatureLooks looks;
    int map = 0, x = 0, y = 0;
    std::int64_t due_ms = 0;
  };
  std::vector<Respawn> respawns_;
  // Marked by MarkHoldings (character indexes) and MarkGround.
  std::set<int> holdings_dirty_;
  std::set<std::tuple<int, int, int>> ground_dirty_;
  // The last commit of marked value failed: not tried again (nor output of
  // the players concerned let out) until a save succeeds.
  bool commit_failed_ = false;
  // Characters that left while the database refused their save.
  std::map<std::string, CharacterRecord> unsaved_;
  std::unique_ptr<ClanStore> clans_;
  // Foundings under way by character index: the alignment chosen, -1 none yet.
  std::map<int, int> foundings_;
  // Accounts whose market publications sell at once at their price (the
  // demo's market keeper).
  std::vector<std::string> market_keepers_;
  // Parties, quest offers, summons and duels (dev_world_party.cpp).
  std::shared_ptr<SocialState> social_;
  // Events and bets (dev_world_events.cpp).
  std::shared_ptr<EventsState> events_;
};

}  // namespace qv::devserver
