// Fighting on the development server: blows at the character in front,
// the two spells of the spell list cast on a tile, creatures that strike
// back, die, reward their killer and come back later, players who die and
// are resurrected at the village; the skills window's figures, free skill
// points and the ranking tables.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "dev_world.h"
#include "dev_world_state.h"
#include "object_catalogue.h"
#include "world/skills.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;

std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }
std::int16_t I(int v) { return static_cast<std::int16_t>(v); }

constexpr std::uint8_t kInfoStyle = 3;
constexpr int kMaxLevel = 47;
constexpr int kPointsPerLevel = 5;
constexpr int kMagicSkill = 1;
// Reputation: a creature killed adds to nobility, a player killed to the
// assassin's points; everybody starts with the plebeian's.
constexpr std::int32_t kNoblePoints = 10, kMurderPoints = 30, kPlebeianPoints = 30;
// A creature killed comes back at its home tile after this long.
constexpr std::int64_t kRespawnMs = 15000;
// The village's guard (creature 6) keeps the peace and cannot be fought.
constexpr int kGuardNpc = 6;
// Effects of the client folder: 1 healing, 3 lightning, 6 blood, 7 level up.
constexpr int kHealEffect = 1, kDartEffect = 3, kBloodEffect = 6, kLevelUpEffect = 7;
// Damage numbers: 1 pale (healing), 2 red (harm).
constexpr std::uint8_t kHealNumber = 1, kHarmNumber = 2;

struct CreatureKind {
  int npc_number = 0;
  int health = 0, min_hit = 0, max_hit = 0;
  int experience = 0, gold = 0;
};
// The village's practice dummy: it stands still and never hits back.
constexpr int kDummyNpc = 10;
// The demo's creatures (bat, slime, spider, the dummy); any other number
// fights as the last row.
constexpr std::array<CreatureKind, 5> kCreatureKinds = {{
    {1, 12, 1, 3, 25, 8},
    {2, 20, 1, 4, 40, 15},
    {3, 34, 2, 6, 70, 30},
    {kDummyNpc, 20, 0, 0, 20, 5},
    {0, 20, 1, 4, 30, 10},
}};

const CreatureKind& KindOf(int npc_number) {
  for (const auto& k : kCreatureKinds)
    if (k.npc_number == npc_number) return k;
  return kCreatureKinds.back();
}

struct Spell {
  int number = 0;  // in the client's spell table
  const char* name = "";
  int mana = 0, min = 0, max = 0;
  bool heals = false;
  int effect = 0;
};
// The spell list every player has, slot 1 first (the slots EnterWorld sends).
constexpr std::array<Spell, 2> kSpellBook = {{
    {1, "Curar heridas leves", 5, 8, 14, true, kHealEffect},
    {2, "Dardo m\xE1gico", 6, 6, 12, false, kDartEffect},
}};

const Spell* SpellOf(int number) {
  for (const auto& sp : kSpellBook)
    if (sp.number == number) return &sp;
  return nullptr;
}

sm::Packet Notice(std::uint8_t kind, std::initializer_list<ServerField> more = {}) {
  std::vector<ServerField> fields{ServerField::Byte(kind)};
  fields.insert(fields.end(), more.begin(), more.end());
  return BuildServerMessage(ServerMessage::FixedNotice, fields);
}

bool Peaceful(int npc_number) { return KeeperOf(npc_number) != KeeperKind::None || npc_number == kGuardNpc; }

// The tile in front of a character facing `heading`.
std::pair<int, int> Ahead(int x, int y, int heading) {
  switch (heading) {
    case 1: return {x, y - 1};
    case 2: return {x + 1, y};
    case 3: return {x, y + 1};
    case 4: return {x - 1, y};
    default: return {x, y};
  }
}

// A creature's blow reaches the four tiles beside it, no further.
template <class Placed>
bool WithinReach(const Placed& a, const Placed& b) {
  return a.map == b.map && std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
}

}  // namespace

bool CreatureStaysPut(int npc_number) { return npc_number == kDummyNpc; }

bool DevWorld::HandleCombat(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  switch (id) {
    case ClientMessageId::Attack: Attack(s, own); return true;
    case ClientMessageId::CastSpell: {
      const int slot = f[0].number;
      if (slot < 1 || slot > static_cast<int>(kSpellBook.size())) return true;
      own.pending_spell = kSpellBook[static_cast<std::size_t>(slot - 1)].number;
      return true;
    }
    case ClientMessageId::UseSkill:
      if (f[0].number != kMagicSkill) {
        Info(s, "Esa habilidad no se usa en este servidor.");
        return true;
      }
      if (own.dead) {
        Info(s, "\xA1\xA1" "Est\xE1s muerto!!");
        return true;
      }
      if (own.pending_spell == 0) {
        Info(s, "Primero elige un hechizo.");
        return true;
      }
      Send(s, sm::Message(ServerMessage::TargetRequest, {ServerField::Byte(kMagicSkill)}));
      return true;
    case ClientMessageId::SkillOnTile:
      if (f[2].number != kMagicSkill) return false;
      CastAt(s, own, f[0].number, f[1].number);
      return true;
    case ClientMessageId::ResurrectRequest: Resurrect(s, own); return true;
    case ClientMessageId::AskSkillValues: SendSkills(s, own); return true;
    case ClientMessageId::AskReputation: {
      // Nobility grows with the creatures a character has rid the land of;
      // every player here is a citizen, so each one killed is a murder. The
      // average weighs the good against the bad, and below 0 the window
      // calls the character a criminal.
      const std::int32_t assassin = kMurderPoints * own.record.users_killed, bandit = 0, burgher = 0, thief = 0;
      const std::int32_t noble = kNoblePoints * own.record.creatures_killed, plebeian = kPlebeianPoints;
      Send(s, sm::Message(ServerMessage::ReputationPoints,
                          {ServerField::Long(assassin), ServerField::Long(bandit), ServerField::Long(burgher),
                           ServerField::Long(thief), ServerField::Long(noble), ServerField::Long(plebeian),
                           ServerField::Long((-assassin - bandit + burgher - thief + noble + plebeian) / 6)}));
      return true;
    }
    case ClientMessageId::AskKillCounts:
      // Every player killed was a citizen: there are no criminals here.
      Send(s, sm::Message(ServerMessage::KillCounts,
                          {ServerField::Long(own.record.users_killed), ServerField::Long(0),
                           ServerField::Long(own.record.users_killed),
                           ServerField::Integer(std::min<std::int32_t>(own.record.creatures_killed, 32767)),
                           ServerField::Byte(own.record.class_number), ServerField::Long(0)}));
      return true;
    case ClientMessageId::AssignSkills: AssignSkills(s, own, f); return true;
    case ClientMessageId::RankingRequest: SendRanking(s, f[0].number); return true;
    default: return false;
  }
}

void DevWorld::EnterCombat(Session& s, Character& own) {
  // The client adds what it is told to what it had: start it from nothing.
  Send(s, sm::Message(ServerMessage::SkillPointsGained, {ServerField::Integer(-1)}));
  if (own.record.free_skill_points > 0)
    Send(s, sm::Message(ServerMessage::SkillPointsGained, {ServerField::Integer(own.record.free_skill_points)}));
}

DevWorld::Character* DevWorld::CharacterAt(int map, int x, int y) {
  Character* found = nullptr;
  where_.ForEachInBucket(map, x, y, [&](Character* c) {
    if (c->x == x && c->y == y && (!found || c->index < found->index)) found = c;
  });
  return found;
}

std::optional<std::string> DevWorld::CannotHarm(const Character& own, const Character& victim) const {
  if (&own == &victim) return "No puedes atacarte a ti mismo.";
  if (victim.session == 0 && Peaceful(victim.npc_number)) return "No puedes atacar a " + victim.name + ".";
  if (victim.session != 0 && victim.dead) return "No puedes atacar a un esp\xEDritu.";
  if (victim.session != 0 && own.safety) return "Para atacar a otros jugadores quita el seguro (/SEG).";
  return std::nullopt;
}

void DevWorld::Attack(Session& s, Character& own) {
  if (own.dead) return Info(s, "\xA1\xA1" "Est\xE1s muerto!!");
  if (own.meditating) StopMeditating(s, own, "Dejas de meditar.", true);
  const auto [x, y] = Ahead(own.x, own.y, own.heading);
  SendToViewers(own, sm::Message(ServerMessage::CharStrikeAnim, {ServerField::Integer(own.index), ServerField::Byte(1)}),
                nullptr);
  Character* victim = CharacterAt(own.map, x, y);
  if (!victim || victim == &own) return;
  if (auto why = CannotHarm(own, *victim)) return Info(s, *why);
  std::uniform_int_distribution<int> chance(1, 100), part(1, 6);
  if (chance(rng_) > 85) {
    Send(s, Notice(5));
    if (Session* other = SessionOf(*victim)) Send(*other, Notice(16, {ServerField::Integer(own.index)}));
    return;
  }
  // Bare hands do 1 to 3, a weapon its own damage; strength adds a little.
  int low = 1, high = 3;
  for (const Item& item : own.inventory) {
    const ObjectInfo& info = ObjectInfoOf(item.object_number);
    if (item.equipped && info.use == ObjectUse::Weapon && info.max_hit > 0) {
      low = std::max(1, info.min_hit);
      high = std::max(low, info.max_hit);
    }
  }
  std::uniform_int_distribution<int> damage(low, high);
  Wound(own, *victim, damage(rng_) + own.record.attributes[0] / 6, part(rng_), false);
}

void DevWorld::Wound(Character& attacker, Character& victim, int amount, int part, bool spell) {
  amount = std::max(1, amount);
  Session* attacker_session = SessionOf(attacker);
  Session* victim_session = SessionOf(victim);
  if (victim.session == 0 && victim.max_health == 0) victim.max_health = victim.health = KindOf(victim.npc_number).health;
  SendToViewers(victim, sm::Message(ServerMessage::DamageNumber, {ServerField::Byte(victim.x), ServerField::Byte(victim.y),
                                                                   ServerField::Long(amount), ServerField::Byte(kHarmNumber)}),
                nullptr);
  victim.health = std::max(0, victim.health - amount);
  if (attacker_session) {
    if (spell)
      Info(*attacker_session, "Le has quitado " + std::to_string(amount) + " puntos de vida a " + victim.name + ".");
    else if (victim_session)
      Send(*attacker_session, Notice(18, {ServerField::Integer(victim.index), ServerField::Byte(part),
                                          ServerField::Integer(amount)}));
    else
      Send(*attacker_session, Notice(15, {ServerField::Long(amount)}));
  }
  if (victim_session) {
    if (spell)
      Info(*victim_session, attacker.name + " te ha quitado " + std::to_string(amount) + " puntos de vida.");
    else
      Send(*victim_session, Notice(17, {ServerField::Integer(attacker.index), ServerField::Byte(part),
                                        ServerField::Integer(amount)}));
    Send(*victim_session, sm::Message(ServerMessage::SetHealth, {ServerField::Integer(victim.health)}));
  }
  if (victim.health > 0) {
    // A creature hit by a player hits back now and then.
    std::uniform_int_distribution<int> chance(1, 100);
    if (victim.session == 0 && attacker.session != 0 && KindOf(victim.npc_number).max_hit > 0 &&
        WithinReach(victim, attacker) && chance(rng_) <= 60)
      CreatureStrikes(victim, attacker);
    return;
  }
  if (victim.session != 0) {
    AwardKill(attacker, victim);
    return Die(victim, &attacker);
  }
  // A creature: its killer is rewarded while the client still knows its
  // name, then it leaves until its time to come back (a summoned one for good).
  AwardKill(attacker, victim);
  SendToViewers(victim, sm::Message(ServerMessage::CharEffect, {ServerField::Integer(victim.index),
                                                                ServerField::Integer(kBloodEffect), ServerField::Integer(0)}),
                nullptr);
  if (!victim.summoned)
    respawns_.push_back({victim.npc_number, {victim.name, victim.body, victim.head, 3}, victim.map, victim.home_x,
                         victim.home_y, std::max<std::int64_t>(now_ms_, 0) + kRespawnMs});
  AnnounceDeparture(victim);
  Unplace(victim);
  chars_.erase(victim.index);
}

void DevWorld::CreatureStrikes(Character& creature, Character& player) {
  Session* s = SessionOf(player);
  if (!s || player.dead) return;
  SendToViewers(creature, sm::Message(ServerMessage::CharStrikeAnim, {ServerField::Integer(creature.index), ServerField::Byte(1)}),
                nullptr);
  std::uniform_int_distribution<int> chance(1, 100), part(1, 6);
  if (chance(rng_) <= 30) return Send(*s, Notice(1));
  const CreatureKind& kind = KindOf(creature.npc_number);
  std::uniform_int_distribution<int> damage(kind.min_hit, kind.max_hit);
  const int amount = damage(rng_);
  player.health = std::max(0, player.health - amount);
  SendToViewers(player, sm::Message(ServerMessage::DamageNumber, {ServerField::Byte(player.x), ServerField::Byte(player.y),
                                                                   ServerField::Long(amount), ServerField::Byte(kHarmNumber)}),
                nullptr);
  Send(*s, Notice(14, {ServerField::Byte(part(rng_)), ServerField::Integer(amount)}));
  Send(*s, sm::Message(ServerMessage::SetHealth, {ServerField::Integer(player.health)}));
  if (player.health == 0) Die(player, &creature);
}

void DevWorld::AwardKill(Character& killer, Character& victim) {
  Session* s = SessionOf(killer);
  if (!s) return;
  std::int64_t experience = 0, gold = 0;
  if (victim.session == 0) {
    const CreatureKind& kind = KindOf(victim.npc_number);
    experience = kind.experience;
    gold = kind.gold;
    ++killer.record.creatures_killed;
  } else {
    experience = 20 + 10 * victim.record.level;
    ++killer.record.users_killed;
  }
  Send(*s, Notice(20, {ServerField::Integer(victim.index), ServerField::Long(static_cast<std::int32_t>(experience))}));
  // A party shares what its members earn; kill quests count creatures.
  ShareGains(killer, experience, gold);
  if (victim.session == 0) CountQuestKill(killer, victim.npc_number);
}

void DevWorld::GiveGold(Character& c, std::int64_t gold) {
  Session* s = SessionOf(c);
  if (!s || gold <= 0) return;
  MarkHoldings(c);
  // What passes the purse's limit is not earned (a purse near it never shrinks).
  c.record.gold += GoldThatFits(c.record.gold, gold);
  Send(*s, sm::SetGold(c.record.gold));
  Info(*s, "Has ganado " + std::to_string(gold) + " monedas de oro.");
}

void DevWorld::GiveExperience(Character& c, std::int64_t experience) {
  Session* s = SessionOf(c);
  if (!s || experience <= 0) return;
  CharacterRecord& r = c.record;
  std::int64_t total = std::min<std::int64_t>(r.experience + experience, 2000000000);
  bool levelled = false;
  while (r.level < kMaxLevel && total >= ExperienceToNext(r.level)) {
    total -= ExperienceToNext(r.level);
    ++r.level;
    r.free_skill_points += kPointsPerLevel;
    levelled = true;
    Info(*s, "\xA1Has subido al nivel " + std::to_string(r.level) + "! Ganas " + std::to_string(kPointsPerLevel) +
                 " puntos de skill para asignar.");
    Send(*s, sm::Message(ServerMessage::SkillPointsGained, {ServerField::Integer(kPointsPerLevel)}));
  }
  r.experience = static_cast<std::int32_t>(total);
  if (!levelled) return Send(*s, sm::Message(ServerMessage::UpdateExp, {ServerField::Long(r.experience)}));
  c.max_health = c.health = MaxHealthAt(r.level);
  c.max_mana = MaxManaAt(r.level);
  SendToViewers(c, sm::Message(ServerMessage::CharEffect, {ServerField::Integer(c.index),
                                                           ServerField::Integer(kLevelUpEffect), ServerField::Integer(0)}),
                nullptr);
  SendWholeStats(*s, c);
}

void DevWorld::SendWholeStats(Session& s, const Character& own) {
  sm::UserStats stats;
  stats.max_health = I(own.max_health);
  stats.health = I(own.health);
  stats.max_mana = I(own.max_mana);
  stats.mana = I(own.mana);
  stats.max_stamina = I(own.max_stamina);
  stats.stamina = I(own.stamina);
  stats.gold = own.record.gold;
  stats.level = B(own.record.level);
  stats.exp_to_next = ExperienceToNext(own.record.level);
  stats.experience = own.record.experience;
  stats.combat_stance = own.combat;
  stats.char_index = I(own.index);
  Send(s, sm::UpdateUserStats(stats));
}

void DevWorld::Die(Character& victim, Character* killer) {
  Session* s = SessionOf(victim);
  if (!s) return;
  victim.health = 0;
  victim.dead = true;
  victim.pending_spell = 0;
  if (victim.meditating) StopMeditating(*s, victim, "", true);
  if (killer && killer->session != 0)
    Send(*s, Notice(21, {ServerField::Integer(killer->index)}));
  else
    Send(*s, Notice(2));
  SendWholeStats(*s, victim);
  SendLooks(victim);
  Info(*s, "Has muerto. Escribe /RESUCITAR para volver a la vida en el pueblo.");
}

void DevWorld::Resurrect(Session& s, Character& own) {
  if (!own.dead) return Info(s, "No est\xE1s muerto.");
  own.dead = false;
  own.health = own.max_health;
  // Back at the village: the first map's start.
  int map = world_.maps.count(1) ? 1 : own.map;
  const auto& world = world_.maps.at(map).World;
  const int x = world && world->StartX ? world->StartX : 50, y = world && world->StartY ? world->StartY : 50;
  ChangeMap(s, own, map, x, y);
  SendWholeStats(s, own);
  SendToViewers(own, sm::Message(ServerMessage::CharEffect, {ServerField::Integer(own.index), ServerField::Integer(kHealEffect),
                                                             ServerField::Integer(0)}),
                nullptr);
  Info(s, "Has vuelto a la vida.");
}

void DevWorld::CastAt(Session& s, Character& own, int x, int y) {
  const Spell* spell = SpellOf(std::exchange(own.pending_spell, 0));
  if (!spell) return;
  if (own.dead) return Info(s, "\xA1\xA1" "Est\xE1s muerto!!");
  if (std::abs(x - own.x) > 8 || std::abs(y - own.y) > 6) return Info(s, "Est\xE1s demasiado lejos.");
  Character* target = CharacterAt(own.map, x, y);
  if (!target) return Info(s, "No hay nadie ah\xED.");
  if (spell->heals) {
    if (target->session == 0) return Info(s, "Solo puedes curar a otros jugadores.");
    if (target->dead) return Info(s, "No puedes curar a un esp\xEDritu.");
  } else if (auto why = CannotHarm(own, *target)) {
    return Info(s, *why);
  }
  if (own.mana < spell->mana) return Info(s, "No tienes suficiente man\xE1.");
  if (own.meditating) StopMeditating(s, own, "Dejas de meditar.", true);
  own.mana -= spell->mana;
  Send(s, sm::Message(ServerMessage::SetMana, {ServerField::Integer(own.mana)}));
  SendToViewers(own, sm::Message(ServerMessage::PalabrasMagicas, {ServerField::Integer(own.index), ServerField::Byte(spell->number),
                                                                  ServerField::Byte(0), ServerField::Byte(255), ServerField::Byte(255)}),
                nullptr);
  SendToViewers(*target, sm::Message(ServerMessage::CharEffect, {ServerField::Integer(target->index),
                                                                 ServerField::Integer(spell->effect), ServerField::Integer(0)}),
                nullptr);
  std::uniform_int_distribution<int> amount(spell->min, spell->max);
  const int points = amount(rng_) + own.record.attributes[2] / 6;
  if (!spell->heals) return Wound(own, *target, points, 1, true);
  const int healed = std::min(points, target->max_health - target->health);
  target->health += healed;
  SendToViewers(*target, sm::Message(ServerMessage::DamageNumber, {ServerField::Byte(target->x), ServerField::Byte(target->y),
                                                                    ServerField::Long(healed), ServerField::Byte(kHealNumber)}),
                nullptr);
  Session* other = SessionOf(*target);
  if (other) Send(*other, sm::Message(ServerMessage::SetHealth, {ServerField::Integer(target->health)}));
  if (target == &own) return Info(s, "Te has curado " + std::to_string(healed) + " puntos de vida.");
  Info(s, "Has curado a " + target->name + " " + std::to_string(healed) + " puntos de vida.");
  if (other) Info(*other, own.name + " te ha curado " + std::to_string(healed) + " puntos de vida.");
}

void DevWorld::SendSkills(Session& s, const Character& own) {
  std::vector<ServerField> fields{ServerField::Byte(own.record.class_number)};
  for (int v : own.record.skills) {
    fields.push_back(ServerField::Byte(v));
    fields.push_back(ServerField::Byte(0));
  }
  Send(s, BuildServerMessage(ServerMessage::SkillValues, fields));
}

// The client sends, for each skill, the points it placed (as a Byte). All of
// them are taken or none: a request that places more points than the
// character has, raises a skill past 100 or one its class may not raise is
// refused and the client is told the figures as they stand.
void DevWorld::AssignSkills(Session& s, Character& own, const std::vector<DecodedField>& f) {
  CharacterRecord& r = own.record;
  int placed = 0;
  bool valid = f.size() == static_cast<std::size_t>(kSkillCount);
  for (int i = 0; valid && i < kSkillCount; ++i) {
    const int add = f[static_cast<std::size_t>(i)].number;
    if (add == 0) continue;
    if (add < 0 || add > kMaxSkillValue || r.skills[static_cast<std::size_t>(i)] + add > kMaxSkillValue ||
        SkillLockedForClass(r.class_number, i + 1))
      valid = false;
    placed += add;
  }
  if (!valid || placed > r.free_skill_points) {
    Info(s, "No puedes asignar esos puntos de skill.");
    SendSkills(s, own);
    Send(s, sm::Message(ServerMessage::SkillPointsGained, {ServerField::Integer(-1)}));
    if (r.free_skill_points > 0)
      Send(s, sm::Message(ServerMessage::SkillPointsGained, {ServerField::Integer(r.free_skill_points)}));
    return;
  }
  if (placed == 0) return;
  for (int i = 0; i < kSkillCount; ++i) r.skills[static_cast<std::size_t>(i)] += f[static_cast<std::size_t>(i)].number;
  r.free_skill_points -= placed;
  Info(s, "Has asignado " + std::to_string(placed) + (placed == 1 ? " punto" : " puntos") + " de skill.");
}

void DevWorld::SendRanking(Session& s, int ranking) {
  // Tables by number: 1 kills of players, 3 levels, 4 gold. The others
  // (tournaments, duels, clans) have nothing to rank here and come empty.
  std::vector<RankingRow> rows;
  std::optional<RankingKind> kind;
  if (ranking == 1) kind = RankingKind::UsersKilled;
  if (ranking == 3) kind = RankingKind::Level;
  if (ranking == 4) kind = RankingKind::Gold;
  if (kind) {
    SaveChanged();  // the players in the world as they stand now
    rows = store_.Ranking(*kind, 10);
  }
  std::string names, values;
  for (std::size_t i = 0; i < 10; ++i) {
    if (i > 0) {
      names += '-';
      values += '-';
    }
    if (i < rows.size()) {
      // A name is letters and blanks; a separator in one would shift the table.
      std::string name = rows[i].name;
      std::replace(name.begin(), name.end(), '-', ' ');
      names += name;
      values += std::to_string(rows[i].value);
    } else {
      values += '0';
    }
  }
  Send(s, sm::Message(ServerMessage::RankingTable, {ServerField::String(names), ServerField::String(values)}));
}

void DevWorld::CombatTick(std::int64_t now_ms) {
  for (auto it = respawns_.begin(); it != respawns_.end();) {
    if (it->due_ms > now_ms) {
      ++it;
      continue;
    }
    const auto [x, y] = FreeTileNear(it->map, it->x, it->y);
    if (x != 0) {
      Character* c = AddCreature(it->npc_number, it->looks, it->map, x, y);
      if (c) {
        // Home stays where the creature first stood.
        c->home_x = it->x;
        c->home_y = it->y;
      }
    }
    it = respawns_.erase(it);
  }
}

}  // namespace qv::devserver
