// Parties, quests, the trainer and duels. Parties and duels last as long as
// their players are in the world; quests are part of the character's record
// and are saved with it.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>

#include "dev_world_state.h"
#include "social_data.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;

// A party's member cap. It is also the length of each share array and the number of member rows
// sent to the client.
constexpr std::size_t kMaxMembers = 5;
// Pending join requests a party keeps, and the rows in the leader's request window.
constexpr std::size_t kMaxRequests = 10;
// The largest 32-bit value, held as int64_t so sums can be compared and clamped before narrowing.
constexpr std::int64_t kMaxLong = std::numeric_limits<std::int32_t>::max();

constexpr const char* kNoTarget = "Primero haz click izquierdo sobre el personaje.";
constexpr const char* kTooFar = "Est\xE1s demasiado lejos.";
constexpr const char* kNotInParty = "No perteneces a ning\xFAn grupo.";
constexpr const char* kNotLeader = "Solo el l\xED" "der del grupo puede hacer eso.";

// True when both axes differ by at most kSocialReach, ends included.
bool Near(int ax, int ay, int bx, int by) {
  return std::abs(ax - bx) <= kSocialReach && std::abs(ay - by) <= kSocialReach;
}

// Linear search of kQuests. It returns nullptr for a number no definition has, which callers use
// to pass over such records.
const QuestDefinition* QuestNumbered(int number) {
  for (const QuestDefinition& q : kQuests)
    if (q.number == number) return &q;
  return nullptr;
}

// Adds in 64 bits, then clamps to 0..int32 max. have 2147483000 plus 1000 gives 2147483647, and a
// negative total gives 0.
std::int32_t AddClamped(std::int32_t have, std::int64_t more) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(have + more, 0, kMaxLong));
}

// The name and the body and head numbers used for lists and summoning. When nothing sets them,
// body is 1 and head is 0.
struct CreatureLook {
  std::string name;
  int body = 1, head = 0;
};

// How a creature of this number looks where the maps place one; the demo's
// names when no map does.
CreatureLook LookOf(const WorldMaps& world, int npc) {
  // The first map in world.maps key order that places this creature number supplies its look.
  for (const auto& [number, map] : world.maps)
    if (map.World)
      for (const auto& c : map.World->Creatures)
        if (c.Number == npc) return {c.Name, c.Body, c.Head};
  // Fallback names for the demo creatures when no map places them, all with body 1 and head 0.
  switch (npc) {
    case kBatNpc: return {"Murci\xE9lago", 1, 0};
    case kSlimeNpc: return {"Babosa", 1, 0};
    case kSpiderNpc: return {"Ara\xF1" "a", 1, 0};
    default: return {"Criatura", 1, 0};
  }
}

}  // namespace

// All party, quest-offer, trainer and duel state, keyed by character index and kept in memory
// only.
struct DevWorld::SocialState {
  struct Party {
    // members[0] is the leader, and position i matches share slot i.
    std::vector<int> members;  // character indexes, the leader first
    // Percentages per member position. Positions past the last member hold 0.
    std::array<int, kMaxMembers> experience_share{}, gold_share{};
    std::vector<int> requests;  // who asked to join, oldest first
  };
  // Gains summed by ShareGains for the earnings window. They are reset when a member forms or
  // joins a party.
  struct Earnings {
    std::int64_t experience = 0, gold = 0;
  };
  // A pending challenge: who challenged, and the gold and MqP each side stakes.
  struct Challenge {
    int challenger = 0;
    std::int64_t gold = 0, mqp = 0;
  };
  std::map<int, Party> parties;  // by party number
  std::map<int, int> party_of;   // character index -> party number
  std::map<int, Earnings> earnings;
  // Party numbers only grow, so a number is never reused.
  int next_party = 1;
  std::map<int, int> offered_quest;          // character index -> quest number on offer
  std::set<int> summoned;                    // creatures the trainer called
  // One pending challenge per challenged character; a newer challenge replaces the older one.
  std::map<int, Challenge> challenges;       // by the challenged character's index
  // Stored in both directions so either side finds the duel.
  std::map<int, int> duels;                  // character index -> opponent, both ways
  // The same stake is stored under both duellists' indexes.
  std::map<int, std::pair<std::int64_t, std::int64_t>> stakes;  // gold and MqP of the duel under way
  // Wins keyed by character name, kept for the run only.
  std::map<std::string, int> duel_wins;

  // parties[] would create an empty party for a missing number, so every number in party_of must
  // stay present in parties.
  Party* PartyOf(int index) {
    auto it = party_of.find(index);
    return it == party_of.end() ? nullptr : &parties[it->second];
  }
  // Shares split evenly, the rest of 100 to the leader.
  static void EvenShares(Party& p) {
    // Needs at least one member, since it divides by n. For n = 3 it gives 34, 33, 33, and for n =
    // 1 it gives 100. Gold shares copy experience shares.
    const int n = static_cast<int>(p.members.size());
    p.experience_share.fill(0);
    p.gold_share.fill(0);
    for (int i = 0; i < n; ++i) {
      p.experience_share[static_cast<std::size_t>(i)] = 100 / n + (i == 0 ? 100 % n : 0);
      p.gold_share[static_cast<std::size_t>(i)] = p.experience_share[static_cast<std::size_t>(i)];
    }
  }
};

// Sends the text to c's client; it does nothing for a character without a session.
void DevWorld::Tell(Character& c, const std::string& text) {
  if (Session* s = SessionOf(c)) Info(*s, text);
}

// Starts a fresh social state, then the events.
void DevWorld::StartSocial() {
  social_ = std::make_shared<SocialState>();
  StartEvents();
}

// Returns true when handled. A double-click is claimed only for a quest giver or trainer on the
// tile, and the first in chars_ order wins.
bool DevWorld::HandleParty(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  using Id = ClientMessageId;
  switch (id) {
    case Id::DoubleClickTile:
      for (auto& [i, c] : chars_) {
        if (c->map != own.map || c->x != f[0].number || c->y != f[1].number) continue;
        if (c->npc_number == kQuestGiverNpc && c->session == 0) {
          own.target = c->index;
          QuestRequest(s, own);
          return true;
        }
        if (c->npc_number == kTrainerNpc && c->session == 0) {
          own.target = c->index;
          TrainerList(s, own);
          return true;
        }
      }
      return false;
    case Id::PartyCommand: PartyCommandRequest(s, own, f[0].number); return true;
    case Id::PartyReply: PartyReplyRequest(s, own, f[0].number, f[1].text); return true;
    case Id::PartyShare: PartyShareRequest(s, own, f); return true;
    case Id::PartyChat: {
      auto* party = social_->PartyOf(own.index);
      if (!party) {
        Info(s, kNotInParty);
        return true;
      }
      // Every member still in chars_ gets the line, the sender too.
      for (int m : party->members)
        if (auto it = chars_.find(m); it != chars_.end()) Tell(*it->second, "[Grupo] " + own.name + ": " + f[0].text);
      return true;
    }
    case Id::QuestRequest: QuestRequest(s, own); return true;
    case Id::QuestAccept: QuestAccept(s, own); return true;
    case Id::QuestList: SendQuestBook(s, own); return true;
    case Id::QuestDetails: SendQuestSheet(s, own, f[0].number); return true;
    case Id::QuestAbandon: QuestAbandon(s, own, f[0].number); return true;
    case Id::TrainerList: TrainerList(s, own); return true;
    case Id::TrainerPick: TrainerPick(s, own, f[0].number); return true;
    // The names come from f[3]; f[2] is not read here.
    case Id::DuelChallenge: DuelChallenge(s, own, f[0].number, f[1].number, f[3].text); return true;
    case Id::DuelAccept: DuelAccept(s, own, f[0].text); return true;
    case Id::DuelLeave: DuelLeave(own); return true;
    case Id::DuelKey: {
      // The three with the most duels won, best first.
      std::vector<std::pair<int, std::string>> best;
      // Wins are negated so an ascending sort puts the most wins first, with ties ordered by name.
      for (const auto& [name, wins] : social_->duel_wins) best.push_back({-wins, name});
      std::sort(best.begin(), best.end());
      std::string parts;
      // Always three slots joined with '-', left empty when there are fewer winners: one winner
      // with 3 wins gives "X (3)--".
      for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) parts += "-";
        if (i < best.size()) parts += best[i].second + " (" + std::to_string(-best[i].first) + ")";
      }
      Send(s, sm::Message(ServerMessage::SendRetos, {ServerField::String(parts)}));
      return true;
    }
    case Id::TournamentCreate:
    case Id::TournamentClose:
    case Id::TournamentRunningList:
    case Id::TournamentModeInfo:
    case Id::BetCreate:
    case Id::BetCancelAll:
    case Id::BetRefresh:
    case Id::BetResolve:
    case Id::EventJoin:
    case Id::EventInfo:
    case Id::EventLeave:
    case Id::BetList:
    case Id::BetPlace: return HandleEvents(s, own, id, f);
    default: return false;
  }
}

// Ends the events first, then the duel, so leaving loses the stake while the opponent is still
// found. Then the party, the offered quest, challenges to and from the character, and its join
// requests in every party.
void DevWorld::EndSocial(Character& own) {
  EndEvents(own);
  DuelLeave(own);
  LeaveParty(own);
  social_->offered_quest.erase(own.index);
  social_->challenges.erase(own.index);
  for (auto it = social_->challenges.begin(); it != social_->challenges.end();)
    it = it->second.challenger == own.index ? social_->challenges.erase(it) : std::next(it);
  for (auto& [number, party] : social_->parties) std::erase(party.requests, own.index);
}

// ---- Party -------------------------------------------------------------------

void DevWorld::SendPartyMembers(Character& c) {
  // Nothing is sent to a character without a session.
  Session* s = SessionOf(c);
  if (!s) return;
  auto* party = social_->PartyOf(c.index);
  std::vector<ServerField> fields;
  for (std::size_t i = 0; i < kMaxMembers; ++i) {
    // Rows past the party's members, or all rows when c has no party, are sent with an empty name
    // and zero shares.
    const bool present = party && i < party->members.size();
    std::string name;
    if (present)
      if (auto it = chars_.find(party->members[i]); it != chars_.end()) name = it->second->name;
    fields.push_back(ServerField::String(name));
    fields.push_back(ServerField::Byte(present ? party->experience_share[i] : 0));
    fields.push_back(ServerField::Byte(present ? party->gold_share[i] : 0));
  }
  // The bonuses come one by one as the party grows: two members, three, four, five.
  const std::size_t size = party ? party->members.size() : 0;
  // Four flags, one for each size from 2 to 5: a party of 3 sends true, true, false, false.
  for (std::size_t i = 0; i < 4; ++i) fields.push_back(ServerField::Boolean(size >= i + 2));
  Send(*s, BuildServerMessage(ServerMessage::PartyMemberInfo, fields));
}

// Command 1 shows one's party, asks to join the target's, or forms a party. 2 shows the leader's
// requests, 3 the earnings, 4 leaves, and any other number lists the members.
void DevWorld::PartyCommandRequest(Session& s, Character& own, int command) {
  auto& social = *social_;
  auto* party = social.PartyOf(own.index);
  switch (command) {
    case 1: {
      if (party) return SendPartyMembers(own);
      // Asking the party of the player clicked, or forming one's own.
      auto it = chars_.find(own.target);
      // The target must be another player. With no such target, or a target without a party, the
      // code falls through to forming a new party.
      if (it != chars_.end() && it->second->session != 0 && it->second.get() != &own) {
        Character& other = *it->second;
        auto* theirs = social.PartyOf(other.index);
        if (theirs) {
          if (other.map != own.map || !Near(own.x, own.y, other.x, other.y)) return Info(s, kTooFar);
          // The leader is members.front(). If the leader is gone from chars_, the request is
          // dropped without a message.
          Character* leader = chars_.count(theirs->members.front()) ? chars_[theirs->members.front()].get() : nullptr;
          if (!leader) return;
          // A repeated request is refused, and so is any past kMaxRequests.
          if (std::find(theirs->requests.begin(), theirs->requests.end(), own.index) != theirs->requests.end())
            return Info(s, "Ya has solicitado ingresar al grupo de " + leader->name + ".");
          if (theirs->requests.size() >= kMaxRequests) return Info(s, "El grupo de " + leader->name + " no acepta m\xE1s solicitudes.");
          theirs->requests.push_back(own.index);
          Tell(*leader, own.name + " solicita ingresar a tu grupo.");
          return Info(s, "Has solicitado ingresar al grupo de " + leader->name + ".");
        }
      }
      const int number = social.next_party++;
      SocialState::Party& formed = social.parties[number];
      formed.members.push_back(own.index);
      SocialState::EvenShares(formed);
      social.party_of[own.index] = number;
      social.earnings[own.index] = {};
      Info(s, "Has formado un grupo. Los dem\xE1s pueden pedirte ingresar haciendo click sobre ti.");
      Log(s, own.name + " forms a party");
      return SendPartyMembers(own);
    }
    case 2: {
      std::vector<ServerField> fields;
      // Only the leader sees names. Any other caller gets ten empty rows and a count of 0.
      for (std::size_t i = 0; i < kMaxRequests; ++i) {
        std::string name;
        if (party && party->members.front() == own.index && i < party->requests.size())
          if (auto it = chars_.find(party->requests[i]); it != chars_.end()) name = it->second->name;
        fields.push_back(ServerField::String(name));
      }
      Send(s, BuildServerMessage(ServerMessage::PartyRequests, fields));
      // The count after the list, so the leader reads it with the list filled.
      const std::size_t pending = party && party->members.front() == own.index ? party->requests.size() : 0;
      // Exactly one request takes the singular sentence; every other count, 0 included, takes the
      // plural.
      return Info(s, pending == 1 ? std::string("Tienes 1 solicitud de ingreso.")
                                  : "Tienes " + std::to_string(pending) + " solicitudes de ingreso.");
    }
    case 3: {
      // Outside a party zeros are sent. Inside, earnings[] creates a zero entry if none exists.
      const auto earned = party ? social.earnings[own.index] : SocialState::Earnings{};
      return Send(s, sm::Message(ServerMessage::PartyEarnings,
                                 {ServerField::Long(static_cast<std::int32_t>(std::min(earned.experience, kMaxLong))),
                                  ServerField::Long(static_cast<std::int32_t>(std::min(earned.gold, kMaxLong)))}));
    }
    case 4:
      if (!party) return Info(s, kNotInParty);
      return LeaveParty(own);
    default: {
      if (!party) return Info(s, kNotInParty);
      std::string names;
      for (int m : party->members)
        if (auto it = chars_.find(m); it != chars_.end()) names += (names.empty() ? "" : ", ") + it->second->name;
      return Info(s, "Miembros de tu grupo: " + names + ".");
    }
  }
}

void DevWorld::LeaveParty(Character& own) {
  auto& social = *social_;
  auto at = social.party_of.find(own.index);
  if (at == social.party_of.end()) return;
  const int number = at->second;
  SocialState::Party& party = social.parties[number];
  // Read before the member is removed from rest.
  const bool leader = party.members.front() == own.index;
  std::vector<int> rest = party.members;
  std::erase(rest, own.index);
  social.party_of.erase(at);
  social.earnings.erase(own.index);
  Tell(own, "Has abandonado el grupo.");
  // A two-member party ends when either one leaves. A three-member party whose non-leader leaves
  // goes on with two.
  if (leader || rest.size() < 2) {
    // Without its leader, or with one member left, the party ends.
    for (int m : rest) {
      social.party_of.erase(m);
      social.earnings.erase(m);
      if (auto it = chars_.find(m); it != chars_.end()) Tell(*it->second, "El grupo se ha disuelto.");
    }
    // The party_of entries are gone by now, so PartyOf can never reach the erased number.
    social.parties.erase(number);
    return;
  }
  party.members = rest;
  // Shares the leader set by hand are replaced by even shares.
  SocialState::EvenShares(party);
  for (int m : rest)
    if (auto it = chars_.find(m); it != chars_.end()) Tell(*it->second, own.name + " ha abandonado el grupo.");
}

void DevWorld::PartyReplyRequest(Session& s, Character& own, int reply, const std::string& name) {
  auto& social = *social_;
  auto* party = social.PartyOf(own.index);
  if (!party) return Info(s, kNotInParty);
  if (party->members.front() != own.index) return Info(s, kNotLeader);
  // The asker must be an online player named here, with a request in this party.
  Character* asker = PlayerNamed(name);
  if (!asker || std::find(party->requests.begin(), party->requests.end(), asker->index) == party->requests.end())
    return Info(s, name + " no ha solicitado ingresar a tu grupo.");
  // The request is consumed before the checks, so a refusal or a failed join both remove it.
  std::erase(party->requests, asker->index);
  // Any reply other than 1 refuses.
  if (reply != 1) {
    Tell(*asker, own.name + " ha rechazado tu solicitud.");
    return Info(s, "Has rechazado la solicitud de " + asker->name + ".");
  }
  // The asker may have formed or joined another party since asking.
  if (social.PartyOf(asker->index)) return Info(s, asker->name + " ya pertenece a otro grupo.");
  if (party->members.size() >= kMaxMembers) return Info(s, "Tu grupo est\xE1 completo.");
  // Members are told before the asker is added, so the asker gets only its own message.
  for (int m : party->members)
    if (auto it = chars_.find(m); it != chars_.end()) Tell(*it->second, asker->name + " se ha unido al grupo.");
  party->members.push_back(asker->index);
  SocialState::EvenShares(*party);
  // Same party number as the leader.
  social.party_of[asker->index] = social.party_of[own.index];
  social.earnings[asker->index] = {};
  Tell(*asker, "Te has unido al grupo de " + own.name + ".");
}

void DevWorld::PartyShareRequest(Session& s, Character& own, const std::vector<DecodedField>& f) {
  auto* party = social_->PartyOf(own.index);
  if (!party) return Info(s, kNotInParty);
  if (party->members.front() != own.index) return Info(s, kNotLeader);
  // A refusal comes with the shares in force, so the window stops showing
  // the ones refused as if they had been saved.
  const auto refuse = [&](const char* why) {
    Info(s, why);
    SendPartyMembers(own);
  };
  std::array<int, kMaxMembers> experience{}, gold{};
  int experience_sum = 0, gold_sum = 0;
  // Reads ten fields, an experience and a gold percentage for each row in order.
  for (std::size_t i = 0; i < kMaxMembers; ++i) {
    experience[i] = f[2 * i].number;
    gold[i] = f[2 * i + 1].number;
    // A share for an empty row would go to nobody.
    if (i >= party->members.size() && (experience[i] != 0 || gold[i] != 0))
      return refuse("No puedes dar porcentajes a un lugar vac\xEDo del grupo.");
    experience_sum += experience[i];
    gold_sum += gold[i];
  }
  // Each column must sum to exactly 100. Two members at 50/50 pass, while 60/50 is refused and the
  // current shares are resent.
  if (experience_sum != 100 || gold_sum != 100) return refuse("Los porcentajes deben sumar 100.");
  party->experience_share = experience;
  party->gold_share = gold;
  Info(s, "Porcentajes del grupo guardados.");
  SendPartyMembers(own);
}

void DevWorld::ShareGains(Character& earner, std::int64_t experience, std::int64_t gold) {
  // Negative gains are treated as 0.
  experience = std::max<std::int64_t>(experience, 0);
  gold = std::max<std::int64_t>(gold, 0);
  // Each share goes in as if earned alone: levels and their skill points too.
  const auto give = [&](Character& c, std::int64_t e, std::int64_t g) {
    GiveGold(c, g);
    GiveExperience(c, e);
  };
  // social_ is null before StartSocial; the earner then keeps everything.
  auto* party = social_ ? social_->PartyOf(earner.index) : nullptr;
  if (!party) return give(earner, experience, gold);
  std::int64_t experience_left = experience, gold_left = gold;
  std::vector<std::pair<Character*, std::pair<std::int64_t, std::int64_t>>> parts;
  for (std::size_t i = 0; i < party->members.size(); ++i) {
    auto it = chars_.find(party->members[i]);
    // A member gone from chars_ gets nothing, and its share falls into the leftover.
    if (it == chars_.end()) continue;
    // Integer division rounds down. 10 gold at 34/33/33 gives 3, 3, 3, leaving 1 for the earner;
    // 100 experience gives 34, 33, 33, leaving 0.
    const std::int64_t e = experience * party->experience_share[i] / 100, g = gold * party->gold_share[i] / 100;
    experience_left -= e;
    gold_left -= g;
    parts.push_back({it->second.get(), {e, g}});
  }
  // What the rounding leaves goes to whoever earned it.
  for (auto& [c, share] : parts)
    if (c == &earner) share = {share.first + experience_left, share.second + gold_left};
  for (auto& [c, share] : parts) {
    give(*c, share.first, share.second);
    SocialState::Earnings& earned = social_->earnings[c->index];
    earned.experience += share.first;
    earned.gold += share.second;
    // Every part is given and summed, but only non-zero parts send a message.
    if (share.first > 0 || share.second > 0)
      Tell(*c, "El grupo te da " + std::to_string(share.first) + " puntos de experiencia y " +
                   std::to_string(share.second) + " monedas de oro.");
  }
}

// ---- Quests --------------------------------------------------------------------

void DevWorld::QuestRequest(Session& s, Character& own) {
  // The target must be the quest giver without a session, on the same map and near.
  auto it = chars_.find(own.target);
  if (it == chars_.end() || it->second->npc_number != kQuestGiverNpc || it->second->session != 0)
    return Info(s, kNoTarget);
  Character& giver = *it->second;
  if (giver.map != own.map || !Near(own.x, own.y, giver.x, giver.y)) return Info(s, kTooFar);
  auto& quests = own.record.quests;
  // A quest whose goals are met is handed in first.
  for (auto q = quests.begin(); q != quests.end(); ++q) {
    if (q->state != kQuestActive) continue;
    const QuestDefinition* def = QuestNumbered(q->quest);
    if (!def) continue;
    if (def->kill_npc != 0 && q->kills < def->kill_amount) continue;
    Holdings h = HoldingsOf(own);
    // When the item is missing, this quest is passed over and the next one tried.
    if (def->item != 0 && !TakeFromHoldings(h, def->item, def->item_amount)) continue;
    // A reward that does not fit stops the hand-in with a message, and the holdings stay as they
    // were.
    if (def->reward_item != 0 && !AddToHoldings(h, def->reward_item, def->reward_amount, GraphicOf(def->reward_item), 10000))
      return Info(s, "No tienes espacio en tu inventario para la recompensa.");
    h.gold = AddClamped(h.gold, def->gold);
    ApplyHoldings(own, h);
    GiveExperience(own, def->experience);  // a reward can raise a level
    // The quest stays in the record as done, so it is never offered again.
    q->state = kQuestDone;
    q->kills = 0;
    return Info(s, std::string("\xA1Has completado la misi\xF3n ") + def->name + "! Recibes " + std::to_string(def->gold) +
                       " monedas de oro y " + std::to_string(def->experience) + " puntos de experiencia.");
  }
  // Offers the first definition, in kQuests order, that has no record yet, whether active or done.
  // Which quest was offered is remembered for QuestAccept.
  for (const QuestDefinition& def : kQuests) {
    const bool taken = std::any_of(quests.begin(), quests.end(), [&](const QuestRecord& r) { return r.quest == def.number; });
    if (taken) continue;
    social_->offered_quest[own.index] = def.number;
    std::vector<ServerField> f{ServerField::Byte(0), ServerField::String(def.name), ServerField::String(def.details),
                               ServerField::Byte(def.level)};
    // Each optional part is a 0/1 byte, followed by its fields only when the byte is 1.
    f.push_back(ServerField::Byte(def.kill_npc != 0 ? 1 : 0));
    if (def.kill_npc != 0) {
      f.push_back(ServerField::Integer(def.kill_amount));
      f.push_back(ServerField::String(LookOf(world_, def.kill_npc).name));
    }
    f.push_back(ServerField::Byte(def.item != 0 ? 1 : 0));
    if (def.item != 0) {
      f.push_back(ServerField::Integer(def.item_amount));
      f.push_back(ServerField::String(ObjectName(def.item)));
    }
    f.push_back(ServerField::Long(def.gold));
    f.push_back(ServerField::Long(def.experience));
    f.push_back(ServerField::Byte(def.reward_item != 0 ? 1 : 0));
    if (def.reward_item != 0) {
      f.push_back(ServerField::Integer(def.reward_amount));
      f.push_back(ServerField::String(ObjectName(def.reward_item)));
    }
    return Send(s, BuildServerMessage(ServerMessage::QuestSheet, f));
  }
  // Nothing is left to offer; the answer depends on whether a quest is still under way.
  const bool pending = std::any_of(quests.begin(), quests.end(), [](const QuestRecord& r) { return r.state == kQuestActive; });
  Info(s, pending ? "A\xFAn no has cumplido tu misi\xF3n. Vuelve cuando la termines."
                  : "No tengo m\xE1s misiones para ti.");
}

void DevWorld::QuestAccept(Session& s, Character& own) {
  auto offered = social_->offered_quest.find(own.index);
  if (offered == social_->offered_quest.end()) return Info(s, "No te han ofrecido ninguna misi\xF3n.");
  const QuestDefinition* def = QuestNumbered(offered->second);
  // The offer is consumed even when the checks below refuse.
  social_->offered_quest.erase(offered);
  if (!def) return;
  auto& quests = own.record.quests;
  if (std::any_of(quests.begin(), quests.end(), [&](const QuestRecord& r) { return r.quest == def->number; }))
    return Info(s, "Ya has tomado esa misi\xF3n.");
  if (own.record.level < def->level) return Info(s, "No tienes el nivel requerido para esa misi\xF3n.");
  quests.push_back({def->number, kQuestActive, 0});
  // Kept sorted by quest number, which is the book's order.
  std::sort(quests.begin(), quests.end(), [](const QuestRecord& a, const QuestRecord& b) { return a.quest < b.quest; });
  Info(s, std::string("Has aceptado la misi\xF3n ") + def->name + ".");
}

namespace {

// The character's quests under way, in the book's order.
std::vector<QuestRecord*> ActiveQuests(std::vector<QuestRecord>& quests) {
  // Records without a definition are left out, so callers may dereference QuestNumbered on what
  // this returns.
  std::vector<QuestRecord*> out;
  for (QuestRecord& q : quests)
    if (q.state == kQuestActive && QuestNumbered(q.quest)) out.push_back(&q);
  return out;
}

}  // namespace

void DevWorld::SendQuestBook(Session& s, Character& own) {
  const auto active = ActiveQuests(own.record.quests);
  // A count byte, then the names joined with '-', sent only when there is at least one.
  std::vector<ServerField> f{ServerField::Byte(static_cast<std::int32_t>(active.size()))};
  if (!active.empty()) {
    std::string names;
    for (const QuestRecord* q : active) names += (names.empty() ? "" : "-") + std::string(QuestNumbered(q->quest)->name);
    f.push_back(ServerField::String(names));
  }
  Send(s, BuildServerMessage(ServerMessage::QuestBook, f));
}

void DevWorld::SendQuestSheet(Session& s, Character& own, int position) {
  const auto active = ActiveQuests(own.record.quests);
  // position is 1-based in ActiveQuests order.
  if (position < 1 || position > static_cast<int>(active.size())) return;
  const QuestRecord& q = *active[static_cast<std::size_t>(position) - 1];
  const QuestDefinition& def = *QuestNumbered(q.quest);
  std::vector<ServerField> f{ServerField::Byte(1), ServerField::String(def.name), ServerField::String(def.details),
                             ServerField::Byte(def.level), ServerField::Byte(def.kill_npc != 0 ? 1 : 0)};
  if (def.kill_npc != 0) {
    f.push_back(ServerField::Integer(def.kill_amount));
    f.push_back(ServerField::String(LookOf(world_, def.kill_npc).name));
    // The kills so far appear only on this sheet, not on the offer sheet.
    f.push_back(ServerField::Integer(q.kills));
  }
  f.push_back(ServerField::Byte(def.item != 0 ? 1 : 0));
  if (def.item != 0) {
    f.push_back(ServerField::Integer(def.item_amount));
    f.push_back(ServerField::String(ObjectName(def.item)));
  }
  f.push_back(ServerField::Long(def.gold));
  f.push_back(ServerField::Long(def.experience));
  f.push_back(ServerField::Byte(def.reward_item != 0 ? 1 : 0));
  if (def.reward_item != 0) {
    f.push_back(ServerField::Integer(def.reward_amount));
    f.push_back(ServerField::String(ObjectName(def.reward_item)));
  }
  Send(s, BuildServerMessage(ServerMessage::QuestSheet, f));
}

void DevWorld::QuestAbandon(Session& s, Character& own, int position) {
  const auto active = ActiveQuests(own.record.quests);
  if (position < 1 || position > static_cast<int>(active.size())) return;
  const int number = active[static_cast<std::size_t>(position) - 1]->quest;
  // Every record with that number is removed, so the quest can be offered again.
  std::erase_if(own.record.quests, [&](const QuestRecord& r) { return r.quest == number; });
  Info(s, std::string("Has abandonado la misi\xF3n ") + QuestNumbered(number)->name + ".");
  SendQuestBook(s, own);
}

void DevWorld::CountQuestKill(Character& killer, int npc_number) {
  // Each active quest asking for this creature gains one kill until it reaches its amount. Kills
  // past the amount are not counted.
  for (QuestRecord* q : ActiveQuests(killer.record.quests)) {
    const QuestDefinition& def = *QuestNumbered(q->quest);
    if (def.kill_npc != npc_number || q->kills >= def.kill_amount) continue;
    ++q->kills;
    Tell(killer, std::string("Misi\xF3n ") + def.name + ": has matado " + std::to_string(q->kills) + " de " +
                     std::to_string(def.kill_amount) + ".");
  }
}

// ---- Trainer ---------------------------------------------------------------------

void DevWorld::TrainerList(Session& s, Character& own) {
  auto it = chars_.find(own.target);
  if (it == chars_.end() || it->second->npc_number != kTrainerNpc || it->second->session != 0)
    return Info(s, kNoTarget);
  if (it->second->map != own.map || !Near(own.x, own.y, it->second->x, it->second->y)) return Info(s, kTooFar);
  std::string list;
  // Creature names joined with '\0' in kTrainerCreatures order; the client picks them by 1-based
  // position.
  for (std::size_t i = 0; i < std::size(kTrainerCreatures); ++i)
    list += (i == 0 ? "" : std::string(1, '\0')) + LookOf(world_, kTrainerCreatures[i]).name;
  Send(s, sm::Message(ServerMessage::TrainerCreatures, {ServerField::String(list)}));
}

void DevWorld::TrainerPick(Session& s, Character& own, int position) {
  auto it = chars_.find(own.target);
  if (it == chars_.end() || it->second->npc_number != kTrainerNpc || it->second->session != 0)
    return Info(s, kNoTarget);
  Character& trainer = *it->second;
  if (trainer.map != own.map || !Near(own.x, own.y, trainer.x, trainer.y)) return Info(s, kTooFar);
  if (position < 1 || position > static_cast<int>(std::size(kTrainerCreatures)))
    return Info(s, "Elige una criatura de la lista.");
  // Drops creatures that no longer exist before counting against kMaxSummoned.
  std::erase_if(social_->summoned, [&](int index) { return !chars_.count(index); });
  if (social_->summoned.size() >= static_cast<std::size_t>(kMaxSummoned))
    return Info(s, "Ya hay demasiadas criaturas entrenando aqu\xED.");
  const int npc = kTrainerCreatures[position - 1];
  // The free tile is searched from the tile below the trainer; an x of 0 means none was found.
  const auto [x, y] = FreeTileNear(trainer.map, trainer.x, trainer.y + 1);
  if (x == 0) return Info(s, "No hay lugar para otra criatura.");
  const CreatureLook look = LookOf(world_, npc);
  Character* called = AddCreature(npc, CreatureLooks{look.name, look.body, look.head, 3}, trainer.map, x, y);
  if (!called) return Info(s, "No hay lugar para otra criatura.");
  // A summoned creature is flagged both on itself and in summoned, which TrainerPick counts.
  called->holds_ground = true;
  called->summoned = true;
  social_->summoned.insert(called->index);
  Info(s, "El entrenador invoca: " + called->name + ".");
}

// ---- Duels ---------------------------------------------------------------------

void DevWorld::DuelChallenge(Session& s, Character& own, std::int64_t gold, std::int64_t mqp, const std::string& names) {
  // A '-' in the names means more than one opponent, which is refused.
  if (names.find('-') != std::string::npos) return Info(s, "En este servidor solo hay duelos de uno contra uno.");
  Character* other = PlayerNamed(names);
  if (!other) return Info(s, "El usuario no est\xE1 online.");
  if (other == &own) return Info(s, "No puedes desafiarte a ti mismo.");
  // Negative stakes are ignored without a message.
  if (gold < 0 || mqp < 0) return;
  if (social_->duels.count(own.index) || social_->duels.count(other->index))
    return Info(s, "Ya hay un duelo en curso.");
  // Funds are checked now and again when the challenge is accepted.
  if (own.record.gold < gold || own.record.mqp < mqp) return Info(s, "No tienes lo que apuestas.");
  // Replaces any earlier challenge to the same character.
  social_->challenges[other->index] = {own.index, gold, mqp};
  Tell(*other, own.name + " te desaf\xED" "a a un duelo por " + std::to_string(gold) + " monedas de oro y " +
                   std::to_string(mqp) + " MqP. Escribe /ACEPTAR " + own.name + " para aceptar.");
  Info(s, "Has desafiado a " + other->name + ".");
}

void DevWorld::DuelAccept(Session& s, Character& own, const std::string& name) {
  auto it = social_->challenges.find(own.index);
  Character* challenger = PlayerNamed(name);
  // The named player must be the one recorded as the challenger.
  if (it == social_->challenges.end() || !challenger || it->second.challenger != challenger->index)
    return Info(s, name + " no te ha desafiado.");
  const SocialState::Challenge c = it->second;
  // The challenge is consumed before the remaining checks.
  social_->challenges.erase(it);
  if (social_->duels.count(own.index) || social_->duels.count(challenger->index)) return Info(s, "Ya hay un duelo en curso.");
  if (own.record.gold < c.gold || own.record.mqp < c.mqp || challenger->record.gold < c.gold ||
      challenger->record.mqp < c.mqp)
    return Info(s, "Alguno de los dos ya no tiene lo que se apuesta.");
  social_->duels[own.index] = challenger->index;
  social_->duels[challenger->index] = own.index;
  // The stake is kept with the duel: each side's stake moves to the winner.
  social_->challenges.erase(challenger->index);
  const std::string line = "\xA1" "Comienza el duelo entre " + challenger->name + " y " + own.name + "! Escribe /SALIRRETO para rendirte.";
  Tell(*challenger, line);
  Info(s, line);
  social_->stakes[own.index] = social_->stakes[challenger->index] = {c.gold, c.mqp};
}

// Whoever leaves loses. EndSocial calls this too, so leaving the world in a duel also loses it.
void DevWorld::DuelLeave(Character& own) {
  auto it = social_->duels.find(own.index);
  if (it == social_->duels.end()) return;
  const int other_index = it->second;
  social_->duels.erase(own.index);
  social_->duels.erase(other_index);
  // The stake is read before both entries are erased.
  const auto stake = social_->stakes[own.index];
  social_->stakes.erase(own.index);
  social_->stakes.erase(other_index);
  auto other = chars_.find(other_index);
  // When the opponent is gone, the duel ends without any transfer.
  if (other == chars_.end()) return;
  Character& winner = *other->second;
  // Giving up loses the stake to the other.
  Holdings loser_h = HoldingsOf(own), winner_h = HoldingsOf(winner);
  // Only what the winner's purse can take leaves the loser's: nothing is lost
  // at the limit.
  const std::int64_t gold = GoldThatFits(winner.record.gold, std::min<std::int64_t>(stake.first, own.record.gold));
  const std::int64_t mqp = GoldThatFits(winner.record.mqp, std::min<std::int64_t>(stake.second, own.record.mqp));
  loser_h.gold = static_cast<std::int32_t>(loser_h.gold - gold);
  winner_h.gold = AddClamped(winner_h.gold, gold);
  ApplyHoldings(own, loser_h);
  ApplyHoldings(winner, winner_h);
  // MqP is moved on the records directly, outside the holdings.
  own.record.mqp = static_cast<std::int32_t>(own.record.mqp - mqp);
  winner.record.mqp = AddClamped(winner.record.mqp, mqp);
  ++social_->duel_wins[winner.name];
  Tell(own, "Te has rendido. " + winner.name + " gana el duelo.");
  Tell(winner, own.name + " se ha rendido. \xA1Ganas el duelo!");
}

}  // namespace qv::devserver
