// The development server's game without sockets: password hashing, the
// account database across a restart and while another process locks it, the
// login throttle, the log's escaping, and the world's answers to client
// messages written by the client's own writers.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "login_throttle.h"
#include "message_framer.h"
#include "password_hash.h"
#include "server_log.h"

namespace qv::devserver {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(PasswordHash, Pbkdf2MatchesPublishedVectors) {
  struct Case {
    std::string_view password, salt;
    std::uint32_t iterations;
    std::size_t length;
    std::string_view hex;
  } cases[] = {
      {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
      {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      // Two blocks: the block counter must advance.
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToHex(Pbkdf2HmacSha256(c.password, Bytes(c.salt), c.iterations, c.length)), c.hex) << c.password;
}

TEST(PasswordHash, VerifiesOnlyTheRightPasswordAndRefusesDamagedEntries) {
  const HashCost cost = CheapestCost();
  const std::string stored = HashPassword("secreto", cost);
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  EXPECT_EQ(VerifyPassword("secreto", stored, cost), PasswordCheck::Right);
  EXPECT_EQ(VerifyPassword("Secreto", stored, cost), PasswordCheck::Wrong);
  EXPECT_EQ(VerifyPassword(std::string_view("secreto\0x", 9), stored, cost), PasswordCheck::Wrong);
  EXPECT_NE(HashPassword("secreto", cost), stored) << "salted";
  for (std::string_view bad : {"", "secreto", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$5$zz$00", "md5$1$00$00",
                               "pbkdf2-sha256$99999999999$00$00", "$argon2id$v=19$m=8,t=1,p=1$garbage"})
    EXPECT_EQ(VerifyPassword("secreto", bad, cost), PasswordCheck::Wrong) << bad;
  EXPECT_EQ(VerifyPassword("secreto", std::string(300, '$'), cost), PasswordCheck::Wrong);
}

TEST(PasswordHash, OldSchemeAndCheaperCostsAreRightButDueForANewHash) {
  const HashCost cost = CheapestCost();
  const std::string legacy = LegacyPbkdf2Hash("secreto", 50);
  EXPECT_EQ(VerifyPassword("secreto", legacy, cost), PasswordCheck::RightStale);
  EXPECT_EQ(VerifyPassword("otro", legacy, cost), PasswordCheck::Wrong);
  const HashCost dearer{cost.passes + 1, cost.memory_bytes};
  EXPECT_EQ(VerifyPassword("secreto", HashPassword("secreto", cost), dearer), PasswordCheck::RightStale);
}

class TempDb {
 public:
  TempDb() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("qv_devserver_" + std::to_string(rd()) + ".db");
  }
  ~TempDb() { fs::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

TEST(AccountStore, AccountsAndCharactersSurviveARestartWithoutClearPasswords) {
  TempDb db;
  {
    AccountStore store(db.path(), CheapestCost());
    ASSERT_TRUE(store.CreateAccount("Pepe", "clave-muy-secreta", "pin-secreto", "p@x"));
    EXPECT_FALSE(store.CreateAccount("PEPE", "otra", "1", "q@x")) << "names compare without case";
    for (int i = 1; i <= kMaxCharactersPerAccount; ++i) {
      CharacterRecord r;
      r.name = "Heroe" + std::to_string(i);
      ASSERT_TRUE(store.CreateCharacter("pepe", r));
      EXPECT_EQ(r.slot, i);
    }
    CharacterRecord ninth;
    ninth.name = "Noveno";
    EXPECT_FALSE(store.CreateCharacter("Pepe", ninth)) << "eight at most";
    ASSERT_TRUE(store.DeleteCharacter("Pepe", 3));
    CharacterRecord again;
    again.name = "Heroe1";
    EXPECT_FALSE(store.CreateCharacter("Pepe", again)) << "name taken";
    again.name = "Nuevo";
    ASSERT_TRUE(store.CreateCharacter("Pepe", again));
    EXPECT_EQ(again.slot, 3) << "the freed slot is reused";
  }
  struct stat st {};
  ASSERT_EQ(stat(db.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the database is the owner's alone";
  AccountStore reopened(db.path(), CheapestCost());
  EXPECT_TRUE(reopened.CheckPassword("pepe", "clave-muy-secreta"));
  EXPECT_FALSE(reopened.CheckPassword("pepe", "clave"));
  EXPECT_TRUE(reopened.CheckRecovery("Pepe", "pin-secreto", "p@x"));
  EXPECT_FALSE(reopened.CheckRecovery("Pepe", "pin-secreto", "otro@x"));
  EXPECT_EQ(reopened.Characters("Pepe").size(), 8u);

  std::ifstream in(db.path(), std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(file.find("clave-muy-secreta"), std::string::npos);
  EXPECT_EQ(file.find("pin-secreto"), std::string::npos);
}

// A small world: map 1 with a wall at (51, 49) north-east of the start.
WorldMaps SmallWorld() {
  WorldMaps w;
  MapFileData map;
  map.At(50, 49).Blocked = true;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  map.World->Objects.push_back({50, 51, 77, 2, 1});
  map.World->Exits.push_back({49, 50, 2, 20, 20});
  w.maps.emplace(1, map);
  w.maps.emplace(2, MapFileData{});
  return w;
}

struct Fixture {
  Fixture() : store(":memory:", CheapestCost()), world(store, SmallWorld(), [this](const std::string& l) { log.push_back(l); }, false, 1) {
    store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  std::vector<std::uint8_t> Send(SessionId id, const std::function<void(clsByteQueue&)>& write) {
    clsByteQueue q;
    write(q);
    world.Receive(id, q.Bytes());
    return world.TakeOutput(id);
  }
  AccountStore store;
  DevWorld world;
  std::vector<std::string> log;
};

void WriteLoginChar(clsByteQueue& q, std::string_view password, std::string_view name) {
  msg::AccountLoginChar(q, "cuenta", password, name);
}

TEST(DevWorld, CreatesACharacterAndRefusesWrongPasswordsAndNames) {
  Fixture f;
  const SessionId id = f.world.Open("test");
  auto create = [&](std::string_view name, int cls) {
    return f.Send(id, [&](clsByteQueue& q) {
      msg::AccountCreateChar(q, "cuenta", "clave", name, static_cast<msg::Byte>(cls), 1, 1);
    });
  };
  EXPECT_EQ(create("ab", 1).at(0), 66) << "too short: an error notice";
  EXPECT_EQ(create("Ana*", 1).at(0), 66) << "illegal character";
  EXPECT_EQ(create("Ana", 12).at(0), 66) << "no such class";
  const auto entered = create("Ana", 2);
  ASSERT_FALSE(entered.empty());
  EXPECT_EQ(entered[0], 7) << "LoggedIn";
  EXPECT_EQ(f.world.CharacterCount(), 1u);

  const SessionId other = f.world.Open("test2");
  EXPECT_EQ(f.Send(other, [](clsByteQueue& q) { WriteLoginChar(q, "mala", "Ana"); }).at(0), 66);
  EXPECT_EQ(f.Send(other, [](clsByteQueue& q) { WriteLoginChar(q, "clave", "Ana"); }).at(0), 66)
      << "already playing";
  EXPECT_EQ(f.world.CharacterCount(), 1u);
}

TEST(DevWorld, BlockedStepIsCorrectedAndUnknownNumbersCloseOnlyThatConnection) {
  Fixture f;
  CharacterRecord r;
  r.name = "Ana";
  ASSERT_TRUE(f.store.CreateCharacter("cuenta", r));
  const SessionId id = f.world.Open("walker");
  ASSERT_EQ(f.Send(id, [](clsByteQueue& q) { WriteLoginChar(q, "clave", "Ana"); }).at(0), 7);

  EXPECT_EQ(f.Send(id, [](clsByteQueue& q) { msg::Walk(q, 1); }),
            (std::vector<std::uint8_t>{33, 50, 50})) << "north of the start is a wall";
  EXPECT_TRUE(f.Send(id, [](clsByteQueue& q) { msg::Walk(q, 2); }).empty()) << "an accepted step needs no answer";

  const SessionId bad = f.world.Open("fuzzer");
  const std::uint8_t junk[] = {147, 255, 1, 2};
  f.world.Receive(bad, junk);
  EXPECT_EQ(f.world.TakeOutput(bad), (std::vector<std::uint8_t>{99})) << "the ping before the junk is answered";
  EXPECT_TRUE(f.world.WantsClose(bad));
  EXPECT_FALSE(f.world.WantsClose(id));
  bool logged = false;
  for (const auto& l : f.log) logged = logged || l.find("unknown message number 255") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(DevWorld, MessagesSplitAtEveryByteAreHandledOnce) {
  Fixture f;
  CharacterRecord r;
  r.name = "Ana";
  ASSERT_TRUE(f.store.CreateCharacter("cuenta", r));
  clsByteQueue q;
  WriteLoginChar(q, "clave", "Ana");
  msg::Say(q, "hola");
  msg::Ping(q);
  const std::vector<std::uint8_t> stream(q.Bytes().begin(), q.Bytes().end());

  Fixture whole_f;
  ASSERT_TRUE(whole_f.store.CreateCharacter("cuenta", r));
  const SessionId w = whole_f.world.Open("whole");
  whole_f.world.Receive(w, stream);
  const auto expected = whole_f.world.TakeOutput(w);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.back(), 99);

  const SessionId id = f.world.Open("bytes");
  for (std::uint8_t b : stream) f.world.Receive(id, std::span(&b, 1));
  EXPECT_EQ(f.world.TakeOutput(id), expected);
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

bool LogHas(const std::vector<std::string>& log, std::string_view text) {
  for (const auto& l : log)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST(DevWorld, UnknownAccountAndWrongPasswordGetTheSameAnswerAfterTheSameWork) {
  Fixture f;
  int offloaded = 0;
  f.world.SetScheduler({[&](std::function<void()> work, std::function<void()> done) {
                          ++offloaded;
                          work();
                          done();
                        },
                        {}});
  const SessionId id = f.world.Open("10.0.0.1:1");
  const auto wrong = f.Send(id, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "mala"); });
  EXPECT_EQ(offloaded, 1);
  const auto unknown = f.Send(id, [](clsByteQueue& q) { msg::AccountLogin(q, "nadie", "mala"); });
  EXPECT_EQ(offloaded, 2) << "a missing account is checked against a decoy hash all the same";
  EXPECT_EQ(wrong, unknown);
  EXPECT_NE(Text(wrong).find("Cuenta o contrase\xF1" "a incorrecta."), std::string::npos);
  const auto right = f.Send(id, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  EXPECT_EQ(offloaded, 3);
  EXPECT_FALSE(right.empty());
  EXPECT_NE(right, wrong);
}

TEST(DevWorld, MessagesAfterAPendingCheckWaitForItsAnswerAndKeepTheirOrder) {
  Fixture f;
  std::vector<std::function<void()>> answers;
  f.world.SetScheduler({[&](std::function<void()> work, std::function<void()> done) {
                          work();
                          answers.push_back(std::move(done));
                        },
                        {}});
  const SessionId id = f.world.Open("10.0.0.1:1");
  clsByteQueue q;
  msg::AccountLogin(q, "cuenta", "mala");
  msg::Ping(q);
  msg::AccountLogin(q, "cuenta", "clave");
  msg::Ping(q);
  f.world.Receive(id, q.Bytes());
  EXPECT_TRUE(f.world.TakeOutput(id).empty()) << "nothing answered while the first check is out";
  ASSERT_EQ(answers.size(), 1u);
  std::exchange(answers, {}).front()();
  auto out = f.world.TakeOutput(id);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 99) << "the ping after the refusal, before the second check";
  ASSERT_EQ(answers.size(), 1u);
  f.world.Close(id);
  answers.front()();  // the answer for a connection that is gone is dropped
  EXPECT_TRUE(f.world.TakeOutput(id).empty());
}

TEST(LoginThrottle, FailuresPerAccountAndPerAddressHoldTheAnswerBackUpToACap) {
  using Ms = LoginThrottle::Millis;
  struct Case {
    int failures;
    Ms delay;
  } cases[] = {{1, Ms{0}}, {3, Ms{0}}, {4, Ms{250}}, {5, Ms{500}}, {7, Ms{2000}}, {9, Ms{5000}}, {1000, Ms{5000}}};
  for (const auto& c : cases) EXPECT_EQ(LoginThrottle::DelayFor(c.failures), c.delay) << c.failures;

  Fixture f;
  std::vector<Ms> delays;
  f.world.SetScheduler({{}, [&](Ms delay, std::function<void()> done) {
                          delays.push_back(delay);
                          done();
                        }});
  auto fail = [&](const char* peer, const char* account) {
    const SessionId id = f.world.Open(peer);
    f.Send(id, [&](clsByteQueue& q) { msg::AccountLogin(q, account, "mala"); });
    f.world.Close(id);
  };
  // Five guesses at one account from five addresses: the account's count.
  for (int i = 0; i < 5; ++i) fail(("10.0.1." + std::to_string(i) + ":5").c_str(), "CUENTA");
  EXPECT_EQ(delays, (std::vector<Ms>{Ms{250}, Ms{500}}));
  delays.clear();
  // Five names from one address: the address's count.
  for (int i = 0; i < 5; ++i) fail("10.0.2.1:5", ("nombre" + std::to_string(i)).c_str());
  EXPECT_EQ(delays, (std::vector<Ms>{Ms{250}, Ms{500}}));
  delays.clear();
  // The right password clears the account's count, not that address's.
  const SessionId ok = f.world.Open("10.0.3.1:5");
  f.Send(ok, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  fail("10.0.3.2:5", "cuenta");
  fail("10.0.2.1:6", "otra");
  EXPECT_EQ(delays, (std::vector<Ms>{Ms{1000}}));
}

TEST(DevWorld, AStaleHashIsReplacedAtTheNextSuccessfulLogin) {
  Fixture f;
  ASSERT_TRUE(f.store.InsertAccount("viejo", LegacyPbkdf2Hash("antigua", 20), LegacyPbkdf2Hash("1", 20), "v@x"));
  const SessionId id = f.world.Open("10.0.0.1:1");
  f.Send(id, [](clsByteQueue& q) { msg::AccountLogin(q, "viejo", "mala"); });
  EXPECT_TRUE(f.store.PasswordHash("viejo")->starts_with("pbkdf2-sha256$")) << "not on a wrong password";
  f.Send(id, [](clsByteQueue& q) { msg::AccountLogin(q, "viejo", "antigua"); });
  EXPECT_TRUE(f.store.PasswordHash("viejo")->starts_with("$argon2id$"));
  EXPECT_TRUE(f.store.CheckPassword("viejo", "antigua"));
}

TEST(DevWorld, ConnectionsIdleBeforeLoginAreClosedOthersAreNot) {
  Fixture f;
  f.world.SetLoginTimeout(1000);
  f.world.Tick(10'000);
  const SessionId idle = f.world.Open("10.0.0.1:1"), chatty = f.world.Open("10.0.0.1:2"),
                  logged = f.world.Open("10.0.0.1:3");
  f.Send(logged, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  f.world.Tick(10'600);
  f.Send(chatty, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "mala"); });
  f.world.Tick(11'100);
  EXPECT_TRUE(f.world.WantsClose(idle));
  EXPECT_FALSE(f.world.WantsClose(chatty)) << "its last message was 500 ms ago";
  f.world.Tick(13'000);
  EXPECT_TRUE(f.world.WantsClose(chatty));
  EXPECT_FALSE(f.world.WantsClose(logged)) << "logged in to its account";
  EXPECT_TRUE(LogHas(f.log, "no login within 1 s"));
}

// Messages written one by one, each in a queue big enough for the longest,
// and put end to end.
std::vector<std::uint8_t> Stream(const std::vector<std::function<void(clsByteQueue&)>>& writes) {
  std::vector<std::uint8_t> out;
  for (const auto& write : writes) {
    clsByteQueue q;
    q.SetCapacity(0x10000);
    write(q);
    out.insert(out.end(), q.Bytes().begin(), q.Bytes().end());
  }
  return out;
}

TEST(MessageFramer, EveryPrefixOfAMessageNeedsMoreAndTheWholeNeedsNothing) {
  const std::vector<std::uint8_t> all = Stream({[](clsByteQueue& q) { msg::Say(q, std::string(30000, 'a')); },
                                                [](clsByteQueue& q) {
                                                  msg::AccountCreate(q, "cuenta", std::string(5000, 'p'), "1234", "a@b");
                                                },
                                                [](clsByteQueue& q) { msg::DropItemAt(q, 1, 2, 3, 4); },
                                                [](clsByteQueue& q) { msg::Whisper(q, 7, "hola"); }});
  std::size_t at = 0;
  int messages = 0;
  while (at < all.size()) {
    const auto m = DecodeClientMessage(std::span(all).subspan(at));
    ASSERT_EQ(m.status, DecodeStatus::Ok);
    const auto whole = std::span(all).subspan(at, m.size);
    for (std::size_t n = 0; n < whole.size(); ++n) {
      const std::size_t need = MessageBytesNeeded(whole.first(n));
      ASSERT_GT(need, n) << "message " << messages << " cut at " << n;
      ASSERT_LE(need, whole.size()) << "message " << messages << " cut at " << n;
    }
    EXPECT_EQ(MessageBytesNeeded(whole), 0u);
    at += m.size;
    ++messages;
  }
  EXPECT_EQ(messages, 4);
  // The length of a long String is known from its first two bytes.
  EXPECT_EQ(MessageBytesNeeded(std::span(all).first(10)), 3u + 30000u);
  const std::uint8_t unknown[] = {255, 1}, negative[] = {15, 0xFF, 0xFF};
  EXPECT_EQ(MessageBytesNeeded(unknown), 0u) << "the decoder says what is wrong";
  EXPECT_EQ(MessageBytesNeeded(negative), 0u);
}

TEST(DevWorld, LongMessagesInTwentyBytePiecesAreHandledWhole) {
  Fixture f;
  CharacterRecord r;
  r.name = "Ana";
  ASSERT_TRUE(f.store.CreateCharacter("cuenta", r));
  const SessionId id = f.world.Open("10.0.0.1:1");
  ASSERT_EQ(f.Send(id, [](clsByteQueue& q) { WriteLoginChar(q, "clave", "Ana"); }).at(0), 7);
  std::vector<std::function<void(clsByteQueue&)>> writes;
  for (int i = 0; i < 6; ++i)
    writes.push_back([i](clsByteQueue& q) { msg::Say(q, std::string(32000, static_cast<char>('a' + i))); });
  writes.push_back([](clsByteQueue& q) { msg::Ping(q); });
  const std::vector<std::uint8_t> stream = Stream(writes);
  ASSERT_GT(stream.size(), 190'000u);
  std::vector<std::uint8_t> out;
  for (std::size_t at = 0; at < stream.size(); at += 20) {
    f.world.Receive(id, std::span(stream).subspan(at, std::min<std::size_t>(20, stream.size() - at)));
    const auto got = f.world.TakeOutput(id);
    out.insert(out.end(), got.begin(), got.end());
  }
  EXPECT_FALSE(f.world.WantsClose(id));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 99);
  EXPECT_NE(Text(out).find(std::string(32000, 'f')), std::string::npos);
}

// Another connection holds the write lock, as another process would.
class WriteLock {
 public:
  explicit WriteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() { Release(); }
  bool ok() const { return ok_; }
  void Release() {
    if (db_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

TEST(DevWorld, ALockedDatabaseIsReportedAsSuchAndTheSaveIsRetriedNotLost) {
  TempDb db;
  {
    AccountStore setup(db.path(), CheapestCost());
    ASSERT_TRUE(setup.CreateAccount("cuenta", "clave", "1234", "a@b"));
    CharacterRecord r;
    r.name = "Ana";
    ASSERT_TRUE(setup.CreateCharacter("cuenta", r));
  }
  std::vector<std::string> log;
  AccountStore store(db.path(), CheapestCost(), 50);
  DevWorld world(store, SmallWorld(), [&](const std::string& l) { log.push_back(l); }, false, 1);
  auto send = [&](SessionId id, const std::function<void(clsByteQueue&)>& write) {
    clsByteQueue q;
    write(q);
    world.Receive(id, q.Bytes());
    return Text(world.TakeOutput(id));
  };
  world.Tick(1);
  const SessionId player = world.Open("10.0.0.1:1");
  ASSERT_EQ(send(player, [](clsByteQueue& q) { WriteLoginChar(q, "clave", "Ana"); }).at(0), 7);

  WriteLock lock(db.path());
  ASSERT_TRUE(lock.ok());
  const SessionId creator = world.Open("10.0.0.1:2");
  const std::string answer =
      send(creator, [](clsByteQueue& q) { msg::AccountCreate(q, "nueva", "clave123", "1234", "n@x"); });
  EXPECT_EQ(answer.find("Ya existe"), std::string::npos) << "never a lie about the name";
  EXPECT_NE(answer.find("base de datos"), std::string::npos) << answer;
  EXPECT_TRUE(LogHas(log, "database is locked"));
  EXPECT_FALSE(world.WantsClose(creator)) << "the player may try again";

  send(player, [](clsByteQueue& q) { msg::Walk(q, 2); });  // east, to 51,50
  world.Tick(1 + DevWorld::kSaveIntervalMs);
  EXPECT_TRUE(LogHas(log, "could not save 1 character(s)"));
  world.Close(player);
  EXPECT_TRUE(LogHas(log, "could not save Ana on leaving"));

  lock.Release();
  world.Tick(1 + 2 * DevWorld::kSaveIntervalMs);
  EXPECT_TRUE(LogHas(log, "saved Ana after all"));
  const auto saved = AccountStore(db.path(), CheapestCost()).Characters("cuenta");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].x, 51);
  EXPECT_EQ(saved[0].y, 50);
}

TEST(ServerLog, ControlCharactersAreEscapedAndLongTextIsCut) {
  struct Case {
    std::string_view in;
    std::size_t max;
    std::string_view out;
  } cases[] = {
      {"admin\r\n12:00:00 [1 x] logged in to account admin", 100,
       "admin\\x0d\\x0a12:00:00 [1 x] logged in to account admin"},
      {"tab\there\x1b[2J", 100, "tab\\x09here\\x1b[2J"},
      {"a\\x0a", 100, "a\\x5cx0a"},  // a backslash cannot fake an escape
      {"Contrase\xF1" "a \x85", 100, "Contrase\xF1" "a \\x85"},
      {"abcdefghij", 4, "abcd [cut: 6 more bytes]"},
      {"ab\ncd", 4, "ab [cut: 3 more bytes]"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeLogText(c.in, c.max), c.out) << c.in;
}

TEST(ServerLog, TheFileIsTheOwnersAloneAndRotatesAtItsCap) {
  TempDb dir;
  fs::create_directories(dir.path());
  struct Cleanup {
    fs::path p;
    ~Cleanup() { fs::remove_all(p); }
  } cleanup{dir.path()};
  const std::string path = (fs::path(dir.path()) / "server.log").string();
  {
    ServerLog log(path, 2000);
    for (int i = 0; i < 30; ++i) log.Line("line " + std::to_string(i) + std::string(90, '.'));
  }
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_LE(st.st_size, 2000);
  ASSERT_EQ(stat((path + ".1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(path + ".2"));
  std::ifstream in(path);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("line 29"), std::string::npos);
}

}  // namespace
}  // namespace qv::devserver
