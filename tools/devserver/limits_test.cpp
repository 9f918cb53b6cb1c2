// What one player may make the server do for him: texts cut to the game's
// lengths, speech to a pace, and password checks to a budget that a flood
// against one account cannot take from the others.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "account_store.h"
#include "dev_world.h"
#include "hash_queue.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "player_limits.h"
#include "server_output.h"

namespace qv::devserver {
namespace {

// Writes one message with the case's writer and decodes it, failing the test if decoding does not
// succeed. The decoded fields are what the text limits then work on.
std::vector<DecodedField> Decoded(const W& write) {
  clsByteQueue q;
  // Leaves room for a String of 32767 characters plus its header.
  q.SetCapacity(0x10000);
  write(q);
  auto m = DecodeClientMessage(q.Bytes());
  EXPECT_EQ(m.status, DecodeStatus::Ok);
  return m.fields;
}

TEST(PlayerLimits, TypedTextsAreCutToTheirBoxesAndOtherLongTextsRefused) {
  using Id = ClientMessageId;
  // The longest String the wire carries, as the shout-flood test below also uses.
  const std::string huge(32767, 'x');
  struct Case {
    const char* what;
    Id id;
    W write;
    std::size_t field;
    std::size_t length;  // after the limits; 0 when refused
  } cases[] = {
      {"said", Id::Say, [&](clsByteQueue& q) { msg::Say(q, huge); }, 0, kChatLineMax},
      {"shouted", Id::Shout, [&](clsByteQueue& q) { msg::Shout(q, huge); }, 0, kChatLineMax},
      {"whispered", Id::Whisper, [&](clsByteQueue& q) { msg::Whisper(q, 3, huge); }, 1, kChatLineMax},
      {"a line of 160 stays whole", Id::Say, [](clsByteQueue& q) { msg::Say(q, std::string(160, 'a')); }, 0, 160},
      {"clan news", Id::ClanNews, [&](clsByteQueue& q) { msg::ClanNews(q, huge); }, 0, kClanNewsMax},
      {"application", Id::ClanApply, [&](clsByteQueue& q) { msg::ClanApply(q, "Clan", huge); }, 1,
       kClanApplicationMax},
      {"market title", Id::MarketPublish,
       [&](clsByteQueue& q) { msg::MarketPublish(q, 1, 0, "Ana", huge); }, 3, kMarketTitleMax},
      {"a name longer than any", Id::ClanAdmit, [&](clsByteQueue& q) { msg::ClanAdmit(q, huge); }, 0, 0},
      {"an account field", Id::AccountLogin, [&](clsByteQueue& q) { msg::AccountLogin(q, huge, "clave"); }, 4, 0},
  };
  // Each case checks three things: whether the message was refused, which field the limit reports,
  // and the cut length of that field when the message passes.
  for (auto& c : cases) {
    auto fields = Decoded(c.write);
    const TextLimitResult r = LimitTexts(c.id, fields);
    EXPECT_EQ(r.refused, c.length == 0) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
    // Refused cases check only the reported field index, not any text length.
    if (c.length != 0) {
      EXPECT_EQ(fields[c.field].text.size(), c.length) << c.what;
    }
  }
}

TEST(PlayerLimits, TheSpeechBudgetRefillsWithTimeAndAFloodEndsInADrop) {
  SpeechRate rate;
  std::int64_t now = 5000;
  // At one unchanging time the whole burst is granted, and the next line is the first refusal.
  for (int i = 0; i < SpeechRate::kSpeechBurst; ++i) EXPECT_EQ(rate.Take(now, 1), SpeechRate::Verdict::Speak) << i;
  EXPECT_EQ(rate.Take(now, 1), SpeechRate::Verdict::Slowed);
  EXPECT_TRUE(rate.FirstRefusal());
  // One refill interval buys back exactly one line's cost.
  now += SpeechRate::kSpeechRefillMs;
  EXPECT_EQ(rate.Take(now, 1), SpeechRate::Verdict::Speak) << "one line back per refill";
  EXPECT_EQ(rate.Take(now, 1), SpeechRate::Verdict::Slowed);
  // A shout costs kShoutCost, so it needs that many refill intervals saved up.
  now += SpeechRate::kSpeechRefillMs * SpeechRate::kShoutCost;
  EXPECT_EQ(rate.Take(now, SpeechRate::kShoutCost), SpeechRate::Verdict::Speak);
  // A time earlier than the last one adds no budget and must not fail.
  EXPECT_EQ(rate.Take(now - 100'000, 1), SpeechRate::Verdict::Slowed) << "a clock gone back gives nothing";
  SpeechRate::Verdict last = SpeechRate::Verdict::Speak;
  // Keeps asking at the same time until a Drop or kSpeechDropAfter tries, so a flood that goes on
  // turns Slowed into Drop.
  for (int i = 0; i < SpeechRate::kSpeechDropAfter && last != SpeechRate::Verdict::Drop; ++i) last = rate.Take(now, 1);
  EXPECT_EQ(last, SpeechRate::Verdict::Drop);
}

// One map, numbered 1, with a start position, so characters have somewhere to enter.
WorldMaps OpenMap() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  w.maps.emplace(1, map);
  return w;
}

struct World {
  // An in-memory store at the cheapest hash cost keeps logins quick. The logger lambda collects
  // lines for LogHas. `store` is declared before `world`, so it is built first and still exists
  // when `world` takes it.
  World() : store(":memory:", CheapestCost()), world(store, OpenMap(), [this](const std::string& l) { log.push_back(l); }, false, 1) {}
  SessionId Enter(const std::string& account, const std::string& name) {
    EXPECT_TRUE(store.CreateAccount(account, "clave", "1234", account + "@x"));
    CharacterRecord r;
    r.name = name;
    EXPECT_TRUE(store.CreateCharacter(account, r));
    // Each session gets its own address from the peer counter, so limits per address do not join
    // the players.
    const SessionId id = world.Open("10.1.0." + std::to_string(++peers) + ":1");
    clsByteQueue q;
    msg::AccountLoginChar(q, account, "clave", name);
    world.Receive(id, q.Bytes());
    // The login must come back with a "LoggedIn" message, or the test fails and names the
    // character.
    EXPECT_NE(Find(Described(world.TakeOutput(id)), "LoggedIn"), "") << name;
    return id;
  }
  bool LogHas(std::string_view text) const {
    for (const auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  AccountStore store;
  DevWorld world;
  std::vector<std::string> log;
  int peers = 0;
};

// 300 shouts of the longest String the wire carries, in one burst: the
// listeners get a few lines of at most 160 characters, the flooder is told
// once and then dropped, and the listeners stay.
TEST(DevWorldLimits, AFloodOfLongShoutsReachesTheListenersCutAndFewAndDropsTheFlooder) {
  World w;
  // Sets the world clock before anyone enters, so speech timing starts from a known time.
  w.world.Tick(1000);
  const SessionId flooder = w.Enter("ruidoso", "Ruidoso"), listener = w.Enter("oyente", "Oyente");
  (void)w.world.TakeOutput(flooder);
  (void)w.world.TakeOutput(listener);
  clsByteQueue q;
  q.SetCapacity(0x10000);
  std::size_t sent = 0;
  for (int i = 0; i < 300; ++i) {
    msg::Shout(q, std::string(32767, 'A'));
    sent += q.Bytes().size();
    w.world.Receive(flooder, q.Bytes());
    // Clearing the queue after each Receive makes every call carry exactly one shout.
    q.Clear();
  }
  const auto heard = w.world.TakeOutput(listener);
  std::size_t lines = 0;
  for (const std::string& m : Described(heard)) {
    if (!m.starts_with("ConsoleLine")) continue;
    ++lines;
    // 260 leaves room for a line of at most 160 characters plus the rest of the described message.
    EXPECT_LE(m.size(), 260u) << m.substr(0, 80);
  }
  // Only the speech burst's worth of shouts reach the listener, each shout taking kShoutCost of
  // the burst.
  EXPECT_EQ(lines, static_cast<std::size_t>(SpeechRate::kSpeechBurst / SpeechRate::kShoutCost));
  EXPECT_LT(heard.size(), 2000u) << "of " << sent << " bytes shouted";
  EXPECT_TRUE(w.world.WantsClose(flooder));
  EXPECT_FALSE(w.world.WantsClose(listener));
  const auto told = Described(w.world.TakeOutput(flooder));
  // The flooder is told exactly once, on the first refusal, not once per refused shout.
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [](const std::string& m) { return m.find("demasiado r") != std::string::npos; }),
            1);
  EXPECT_TRUE(w.LogHas("flooding the chat"));

  // A talker at an honest pace is never held back.
  for (int i = 0; i < 40; ++i) {
    // 600 ms between lines keeps the listener well inside the speech budget.
    w.world.Tick(2000 + i * 600);
    clsByteQueue line;
    msg::Say(line, "hola " + std::to_string(i));
    w.world.Receive(listener, line.Bytes());
  }
  const auto own = Described(w.world.TakeOutput(listener));
  EXPECT_EQ(std::count_if(own.begin(), own.end(), [](const std::string& m) { return m.starts_with("ConsoleLine"); }),
            40);
  EXPECT_FALSE(w.world.WantsClose(listener));
}

// A job the hashing threads would run, kept until the test runs it.
struct HeldHash {
  // `work` is the hashing itself; `done` delivers its result to the world.
  std::function<void()> work, done;
};

// Forty guesses at one account from fourteen addresses, then another
// account's login and the owner's from an address he used before: both are
// checked after a few hashes, not after the flood's, and most guesses are
// answered without any hash at all.
TEST(DevWorldLimits, AFloodOfGuessesAtOneAccountDoesNotStarveOtherLogins) {
  World w;
  ASSERT_TRUE(w.store.CreateAccount("victima", "clave", "1234", "v@x"));
  ASSERT_TRUE(w.store.CreateAccount("otra", "clave2", "1234", "o@x"));
  std::vector<HeldHash> pending;
  std::vector<std::function<void()>> held;
  // The first function queues hashing jobs so the test runs them one at a time. The second keeps
  // the held-back answers until the test releases them.
  w.world.SetScheduler({[&](std::function<void()> work, std::function<void()> done) {
                          pending.push_back({std::move(work), std::move(done)});
                        },
                        [&](std::chrono::milliseconds, std::function<void()> done) { held.push_back(std::move(done)); }});
  int hashes = 0;
  // Runs the oldest queued job and then its completion, counting each one as one hash.
  auto run_one = [&] {
    HeldHash job = std::move(pending.front());
    pending.erase(pending.begin());
    ++hashes;
    job.work();
    job.done();
  };
  auto login = [&](const std::string& peer, const std::string& account, const std::string& password) {
    const SessionId id = w.world.Open(peer);
    clsByteQueue q;
    msg::AccountLogin(q, account, password);
    w.world.Receive(id, q.Bytes());
    return id;
  };
  auto logged_in = [&](SessionId id) { return Find(Described(w.world.TakeOutput(id)), "AccountCharacterList") != ""; };

  // The owner logs in once before the flood, so this address is remembered as the owner's. The
  // hash count then restarts at zero.
  const SessionId before = login("192.0.2.7:1", "victima", "clave");
  run_one();
  ASSERT_TRUE(logged_in(before));
  hashes = 0;

  std::vector<SessionId> guessers;
  // i % 14 spreads the 40 guesses over 14 hosts, with a distinct port for each connection.
  for (int i = 0; i < 40; ++i)
    guessers.push_back(login("198.51.100." + std::to_string(i % 14) + ":" + std::to_string(1000 + i), "victima",
                             "mala" + std::to_string(i)));
  const SessionId other = login("203.0.113.5:1", "otra", "clave2");
  // Same host as the owner's first login, on another port.
  const SessionId owner = login("192.0.2.7:2", "victima", "clave");
  int other_after = -1, owner_after = -1;
  // Runs hashes only until both logins succeed, recording how many hashes each one waited for.
  while (!pending.empty() && (other_after < 0 || owner_after < 0)) {
    run_one();
    if (other_after < 0 && logged_in(other)) other_after = hashes;
    if (owner_after < 0 && logged_in(owner)) owner_after = hashes;
  }
  EXPECT_GE(other_after, 1);
  EXPECT_LE(other_after, 5) << "hashes before another account's login";
  EXPECT_GE(owner_after, 1);
  EXPECT_LE(owner_after, 5) << "hashes before the owner's login from his own address";
  while (!pending.empty()) run_one();
  // Guesses that arrive while their address or account is held back are answered without a hash.
  EXPECT_LE(hashes, 10) << "of 42 attempts";
  // std::exchange empties `held` before the answers run, so callbacks added while answering are
  // not caught in this loop.
  for (auto& answer : std::exchange(held, {})) answer();
  for (const SessionId g : guessers) {
    const auto answer = Described(w.world.TakeOutput(g));
    EXPECT_NE(Find(answer, "ErrorNotice"), "") << "every guess is answered";
    EXPECT_EQ(Find(answer, "AccountCharacterList"), "");
  }
}

TEST(HashQueue, KeysAreServedInTurnWithinTheBudgetAndAFullKeyTakesNoMore) {
  HashQueue queue(1);
  std::vector<std::string> ran;
  std::vector<std::function<void()>> finish;
  auto job = [&](std::string name) {
    // Records the job's name when it starts and keeps its finish callback, so the test decides
    // when each job ends.
    return [&, name](std::function<void()> finished) {
      ran.push_back(name);
      finish.push_back(std::move(finished));
    };
  };
  // With one worker, a0 starts at once. In the expected run list, a0 through a4 are accepted and
  // a5 is refused.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(queue.Add("a", job("a" + std::to_string(i))), i <= static_cast<int>(HashQueue::kMaxWaitingPerKey))
        << i;
  EXPECT_TRUE(queue.Add("b", job("b0")));
  EXPECT_TRUE(queue.Add("b", job("b1")));
  EXPECT_TRUE(queue.Add("c", job("c0")));
  // Finishing one job starts the next, so exactly one is running at every step.
  while (!finish.empty()) {
    EXPECT_EQ(queue.Running(), 1u);
    auto f = std::move(finish.front());
    finish.erase(finish.begin());
    f();
  }
  // Keys take turns in the order they started waiting: a, b, c, then a again. So a1 runs before
  // b0, and the remaining a jobs run after b and c are used up.
  EXPECT_EQ(ran, (std::vector<std::string>{"a0", "a1", "b0", "c0", "a2", "b1", "a3", "a4"}));
  EXPECT_EQ(queue.Running(), 0u);
  EXPECT_EQ(queue.Waiting(), 0u);
}

}  // namespace
}  // namespace qv::devserver
