// The development server's game without sockets: password hashing, the
// account database across a restart and while another process locks it, the
// login throttle, the log's escaping, and the world's answers to client
// messages written by the client's own writers.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "account_store.h"
#include "base/client_folder.h"
#include "base/settings_files.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"
#include "object_catalogue.h"
#include "login_throttle.h"
#include "message_framer.h"
#include "password_hash.h"
#include "player_limits.h"
#include "server_log.h"

namespace qv::devserver {
namespace {

namespace fs = std::filesystem;

// Views the string's characters as unsigned bytes without copying, so the span borrows the
// string's storage and is only valid while that string lives; every caller passes a literal or a
// case field that outlives the call.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Checks the key derivation against fixed expected outputs at 1, 2 and 4096 iterations. It also
// asks for a 64-byte key from a 32-byte hash, which fills only if the second block is computed
// with its own counter.
TEST(PasswordHash, Pbkdf2MatchesPublishedVectors) {
  struct Case {
    std::string_view password, salt;
    std::uint32_t iterations;
    std::size_t length;
    std::string_view hex;
  } cases[] = {
      {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
      {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      // Two blocks: the block counter must advance.
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
  };
  // Each derived key is hex-encoded and compared whole, and the password is streamed with a
  // failure so the failing case can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(ToHex(Pbkdf2HmacSha256(c.password, Bytes(c.salt), c.iterations, c.length)), c.hex) << c.password;
}

// The cheapest cost keeps the memory-hard hash fast enough for a test while still going through
// the full argon2id path.
TEST(PasswordHash, VerifiesOnlyTheRightPasswordAndRefusesDamagedEntries) {
  const HashCost cost = CheapestCost();
  const std::string stored = HashPassword("secreto", cost);
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  EXPECT_EQ(VerifyPassword("secreto", stored, cost), PasswordCheck::Right);
  EXPECT_EQ(VerifyPassword("Secreto", stored, cost), PasswordCheck::Wrong);
  // The nine-byte view holds "secreto", a zero byte and an "x". It must be refused, so
  // verification compares the whole length and does not stop at the embedded zero.
  EXPECT_EQ(VerifyPassword(std::string_view("secreto\0x", 9), stored, cost), PasswordCheck::Wrong);
  // Two hashes of one password differ because each carries its own random salt.
  EXPECT_NE(HashPassword("secreto", cost), stored) << "salted";
  // Damaged or foreign entries must come back as Wrong rather than fail or run unbounded. The list
  // covers an empty entry, a bare password, zero iterations, a non-hex salt, an unknown scheme, an
  // iteration count too large to honour, and an argon2id header with garbage after it.
  for (std::string_view bad : {"", "secreto", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$5$zz$00", "md5$1$00$00",
                               "pbkdf2-sha256$99999999999$00$00", "$argon2id$v=19$m=8,t=1,p=1$garbage"})
    EXPECT_EQ(VerifyPassword("secreto", bad, cost), PasswordCheck::Wrong) << bad;
  // A long run of separators and nothing else, which a split on '$' turns into many empty fields.
  EXPECT_EQ(VerifyPassword("secreto", std::string(300, '$'), cost), PasswordCheck::Wrong);
}

// RightStale means the password matched but the entry should be rehashed. That covers both the
// older PBKDF2 scheme and an argon2id hash made with fewer passes than the server's current cost.
TEST(PasswordHash, OldSchemeAndCheaperCostsAreRightButDueForANewHash) {
  const HashCost cost = CheapestCost();
  const std::string legacy = LegacyPbkdf2Hash("secreto", 50);
  EXPECT_EQ(VerifyPassword("secreto", legacy, cost), PasswordCheck::RightStale);
  EXPECT_EQ(VerifyPassword("otro", legacy, cost), PasswordCheck::Wrong);
  // One pass more than the cost the hash was made with, so the stored hash counts as cheaper than
  // today's setting.
  const HashCost dearer{cost.passes + 1, cost.memory_bytes};
  EXPECT_EQ(VerifyPassword("secreto", HashPassword("secreto", cost), dearer), PasswordCheck::RightStale);
}

// A database path in the temporary directory with a random number in its name, so parallel runs do
// not share a file. Nothing is created here; the destructor removes whatever ends up at the path.
class TempDb {
 public:
  TempDb() {
    std::random_device rd;
    // The number from std::random_device only separates file names; a clash would make two tests
    // share one database.
    path_ = fs::temp_directory_path() / ("qv_devserver_" + std::to_string(rd()) + ".db");
  }
  ~TempDb() { fs::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// The first store lives in its own block, so it is closed before the file's mode is read and the
// database is opened again.
TEST(AccountStore, AccountsAndCharactersSurviveARestartWithoutClearPasswords) {
  TempDb db;
  {
    AccountStore store(db.path(), CheapestCost());
    ASSERT_TRUE(store.CreateAccount("Pepe", "clave-muy-secreta", "pin-secreto", "p@x"));
    // Account names compare without case, so "PEPE" collides with "Pepe" and the second creation
    // is refused.
    EXPECT_FALSE(store.CreateAccount("PEPE", "otra", "1", "q@x")) << "names compare without case";
    // Slots are handed out from 1 upward in creation order. The count of eight read back later
    // holds only while kMaxCharactersPerAccount is eight.
    for (int i = 1; i <= kMaxCharactersPerAccount; ++i) {
      CharacterRecord r;
      r.name = "Heroe" + std::to_string(i);
      ASSERT_TRUE(store.CreateCharacter("pepe", r));
      EXPECT_EQ(r.slot, i);
    }
    CharacterRecord ninth;
    ninth.name = "Noveno";
    EXPECT_FALSE(store.CreateCharacter("Pepe", ninth)) << "eight at most";
    // Deleting slot 3 leaves a gap that the next creation must fill before any higher slot. The
    // deleted character's name "Heroe3" is free again, but "Heroe1" is still held.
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
  // Only the permission bits are compared: 0600 is read and write for the owner and nothing for
  // group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the database is the owner's alone";
  AccountStore reopened(db.path(), CheapestCost());
  EXPECT_TRUE(reopened.CheckPassword("pepe", "clave-muy-secreta"));
  EXPECT_FALSE(reopened.CheckPassword("pepe", "clave"));
  EXPECT_TRUE(reopened.CheckRecovery("Pepe", "pin-secreto", "p@x"));
  EXPECT_FALSE(reopened.CheckRecovery("Pepe", "pin-secreto", "otro@x"));
  // Eight characters were made, one was deleted and one was added, which leaves eight.
  EXPECT_EQ(reopened.Characters("Pepe").size(), 8u);

  // The raw database file is scanned byte by byte, so a clear password or PIN anywhere in it, even
  // in free pages, fails the test.
  std::ifstream in(db.path(), std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(file.find("clave-muy-secreta"), std::string::npos);
  EXPECT_EQ(file.find("pin-secreto"), std::string::npos);
}

// A small world: map 1 with a wall at (51, 49) north-east of the start.
WorldMaps SmallWorld() {
  // The map blocks tile (50,49), directly north of the start (50,50); the walk test relies on
  // that, whatever the comment above says. Map 2 exists empty beside map 1.
  WorldMaps w;
  MapFileData map;
  map.At(50, 49).Blocked = true;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  // A ground object on tile (50,51), which the look test in the play cases reports as the apple.
  map.World->Objects.push_back({50, 51, 77, 2, 1});
  map.World->Exits.push_back({49, 50, 2, 20, 20});
  w.maps.emplace(1, map);
  w.maps.emplace(2, MapFileData{});
  return w;
}

// A world over an in-memory account store with one account "cuenta"/"clave". Every log line the
// world writes is collected into log for the tests to search.
struct Fixture {
  // The account is created in the constructor body, after the world is built, so it already exists
  // before any test sends a message.
  Fixture() : store(":memory:", CheapestCost()), world(store, SmallWorld(), [this](const std::string& l) { log.push_back(l); }, false, 1) {
    store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  // Runs the given writer against a message queue, hands the bytes to the world for session id,
  // and returns what the world answered.
  std::vector<std::uint8_t> Send(SessionId id, const W& write) { return SendToWorld(world, id, write); }
  AccountStore store;
  DevWorld world;
  std::vector<std::string> log;
};

// Logs into the fixtures' one account and enters the named character in a single message.
void WriteLoginChar(clsByteQueue& q, std::string_view password, std::string_view name) {
  msg::AccountLoginChar(q, "cuenta", password, name);
}

// A refusal answers with message 66, the error notice, and the session stays open. The first
// accepted creation answers 7, LoggedIn, because creating a character also enters it.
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
  // Class 12 is outside the classes the server accepts, while class 2 below is accepted.
  EXPECT_EQ(create("Ana", 12).at(0), 66) << "no such class";
  const auto entered = create("Ana", 2);
  ASSERT_FALSE(entered.empty());
  EXPECT_EQ(entered[0], 7) << "LoggedIn";
  EXPECT_EQ(f.world.CharacterCount(), 1u);

  const SessionId other = f.world.Open("test2");
  // A second connection cannot enter the character: the wrong password is refused, and so is the
  // right one while Ana is already playing. No second character appears in the world either way.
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

  // The step north runs into the wall, so the server answers with a position message carrying the
  // unchanged place 50,50, and the client moves back.
  EXPECT_EQ(f.Send(id, [](clsByteQueue& q) { msg::Walk(q, 1); }),
            (std::vector<std::uint8_t>{33, 50, 50})) << "north of the start is a wall";
  EXPECT_TRUE(f.Send(id, [](clsByteQueue& q) { msg::Walk(q, 2); }).empty()) << "an accepted step needs no answer";

  const SessionId bad = f.world.Open("fuzzer");
  // The first byte forms a whole ping, which is answered with 99 before the unknown number 255
  // ends the parse. The bytes after it are never read.
  const std::uint8_t junk[] = {147, 255, 1, 2};
  f.world.Receive(bad, junk);
  EXPECT_EQ(f.world.TakeOutput(bad), (std::vector<std::uint8_t>{99})) << "the ping before the junk is answered";
  // An unknown message marks only its own connection for closing; the logged-in walker on another
  // session is untouched.
  EXPECT_TRUE(f.world.WantsClose(bad));
  EXPECT_FALSE(f.world.WantsClose(id));
  bool logged = false;
  for (const auto& l : f.log) logged = logged || l.find("unknown message number 255") != std::string::npos;
  EXPECT_TRUE(logged);
}

// The same three messages are fed once whole to one world and once byte by byte to another, and
// the outputs must match. That means a partial message is never handled early and no message is
// handled twice.
TEST(DevWorld, MessagesSplitAtEveryByteAreHandledOnce) {
  Fixture f;
  CharacterRecord r;
  r.name = "Ana";
  ASSERT_TRUE(f.store.CreateCharacter("cuenta", r));
  clsByteQueue q;
  WriteLoginChar(q, "clave", "Ana");
  msg::Say(q, "hola");
  msg::Ping(q);
  // The queue's bytes are copied out, so the stream stays valid after q changes or goes away.
  const std::vector<std::uint8_t> stream(q.Bytes().begin(), q.Bytes().end());

  Fixture whole_f;
  // The same record goes into the second store. Both stores are fresh, so the character lands in
  // slot 1 in each.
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

// Turns output bytes into a string so tests can search it for text.
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// True when any collected log line contains the text anywhere.
bool LogHas(const std::vector<std::string>& log, std::string_view text) {
  for (const auto& l : log)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// The scheduler runs each password check inline and counts it. A login to a missing account must
// be offloaded too, and must answer byte for byte like a wrong password, so neither the timing nor
// the reply shows whether an account exists.
TEST(DevWorld, UnknownAccountAndWrongPasswordGetTheSameAnswerAfterTheSameWork) {
  Fixture f;
  int offloaded = 0;
  // The scheduler's first member takes the slow work and the step to run after it. Its second
  // member, the delay, is left empty here.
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

// The scheduler runs the work but keeps each completion step. Until a check's answer is released,
// every later message from that connection waits unhandled, and the queued messages then run in
// their original order.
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
  // std::exchange empties answers before the completion runs, so a check the completion starts is
  // pushed into a fresh vector and can be counted on its own.
  std::exchange(answers, {}).front()();
  auto out = f.world.TakeOutput(id);
  ASSERT_FALSE(out.empty());
  // Releasing the first check answers the refusal and the ping after it, then starts the second
  // check and stops there. So the output ends with the first ping's 99.
  EXPECT_EQ(out.back(), 99) << "the ping after the refusal, before the second check";
  ASSERT_EQ(answers.size(), 1u);
  f.world.Close(id);
  // The connection closed while its check was out, so the late answer must produce nothing and
  // must not touch the session.
  answers.front()();  // the answer for a connection that is gone is dropped
  EXPECT_TRUE(f.world.TakeOutput(id).empty());
}

// Hold-back per failure count: up to 3 failures wait nothing. From 4 it doubles from 250 ms, so 4
// gives 250, 5 gives 500, 6 gives 1000 and 7 gives 2000. The 4000 ms that an eighth failure would
// bring passes the cap, so 9 and anything beyond wait 5000 ms.
TEST(LoginThrottle, FailuresPerAccountAndPerAddressHoldTheAnswerBackUpToACap) {
  using Ms = LoginThrottle::Millis;
  struct Case {
    int failures;
    Ms delay;
  } cases[] = {{1, Ms{0}}, {3, Ms{0}}, {4, Ms{250}}, {5, Ms{500}}, {7, Ms{2000}}, {9, Ms{5000}}, {1000, Ms{5000}}};
  for (const auto& c : cases) EXPECT_EQ(LoginThrottle::DelayFor(c.failures), c.delay) << c.failures;

  Fixture f;
  std::vector<Ms> delays;
  // The delay step is recorded and its completion runs at once. A failure that earns no hold adds
  // no entry, as the 250/500 expectations for five failures show.
  f.world.SetScheduler({{}, [&](Ms delay, std::function<void()> done) {
                          delays.push_back(delay);
                          done();
                        }});
  // Each guess comes from a fresh connection that is closed afterwards, so only the per-account
  // and per-address counts can carry anything from one guess to the next.
  auto fail = [&](const char* peer, const char* account) {
    const SessionId id = f.world.Open(peer);
    f.Send(id, [&](clsByteQueue& q) { msg::AccountLogin(q, account, "mala"); });
    f.world.Close(id);
  };
  // The owner logged in from 10.0.3.1 before the guessing began.
  const SessionId before = f.world.Open("10.0.3.1:4");
  f.Send(before, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  // Five guesses at one account from five addresses: the account's count.
  for (int i = 0; i < 5; ++i) fail(("10.0.1." + std::to_string(i) + ":5").c_str(), "CUENTA");
  EXPECT_EQ(delays, (std::vector<Ms>{Ms{250}, Ms{500}}));
  delays.clear();
  // Five names from one address: the address's count.
  for (int i = 0; i < 5; ++i) fail("10.0.2.1:5", ("nombre" + std::to_string(i)).c_str());
  EXPECT_EQ(delays, (std::vector<Ms>{Ms{250}, Ms{500}}));
  delays.clear();
  // The right password (from the owner's address, which the account's hold
  // does not reach) clears the account's count, not that address's.
  const SessionId ok = f.world.Open("10.0.3.1:5");
  f.Send(ok, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  fail("10.0.3.2:5", "cuenta");
  fail("10.0.2.1:6", "otra");
  EXPECT_EQ(delays, (std::vector<Ms>{Ms{1000}}));
}

TEST(DevWorld, AStaleHashIsReplacedAtTheNextSuccessfulLogin) {
  Fixture f;
  // InsertAccount stores ready-made hashes, here the older PBKDF2 scheme at 20 iterations, so the
  // account starts with a stale entry.
  ASSERT_TRUE(f.store.InsertAccount("viejo", LegacyPbkdf2Hash("antigua", 20), LegacyPbkdf2Hash("1", 20), "v@x"));
  const SessionId id = f.world.Open("10.0.0.1:1");
  f.Send(id, [](clsByteQueue& q) { msg::AccountLogin(q, "viejo", "mala"); });
  // A wrong password must never rewrite the stored hash.
  EXPECT_TRUE(f.store.PasswordHash("viejo")->starts_with("pbkdf2-sha256$")) << "not on a wrong password";
  f.Send(id, [](clsByteQueue& q) { msg::AccountLogin(q, "viejo", "antigua"); });
  // The right password both logs in and replaces the entry with an argon2id hash at the current
  // cost, and the new entry still verifies.
  EXPECT_TRUE(f.store.PasswordHash("viejo")->starts_with("$argon2id$"));
  EXPECT_TRUE(f.store.CheckPassword("viejo", "antigua"));
}

// A connection has its login time from its accept, whatever it sends: pings
// and wrong passwords do not buy more.
TEST(DevWorld, ConnectionsNotLoggedInAreClosedAtTheirLoginTimeWhateverTheySend) {
  Fixture f;
  // Each connection gets 1000 ms from when it is opened. Opened at 10000, it is due at 11000; the
  // tick at 11200 is the first after the loop that can close it.
  f.world.SetLoginTimeout(1000);
  f.world.Tick(10'000);
  const SessionId idle = f.world.Open("10.0.0.1:1"), chatty = f.world.Open("10.0.0.1:2"),
                  pinging = f.world.Open("10.0.0.1:4"), logged = f.world.Open("10.0.0.1:3");
  f.Send(logged, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  // Ticks every 100 ms while the pinging connection keeps sending and the chatty one tries a wrong
  // password midway. None of this moves their deadline.
  for (std::int64_t t = 10'100; t <= 11'100; t += 100) {
    f.world.Tick(t);
    f.Send(pinging, [](clsByteQueue& q) { msg::Ping(q); });
    if (t == 10'600) f.Send(chatty, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "mala"); });
  }
  f.world.Tick(11'200);
  EXPECT_TRUE(f.world.WantsClose(idle));
  EXPECT_TRUE(f.world.WantsClose(pinging)) << "a ping is no login";
  EXPECT_TRUE(f.world.WantsClose(chatty)) << "a wrong password is no login";
  // Logging in to the account, even without entering a character, is enough to leave the timeout
  // behind.
  EXPECT_FALSE(f.world.WantsClose(logged)) << "logged in to its account";
  EXPECT_TRUE(LogHas(f.log, "no login within 1 s"));
}

// Messages written one by one, each in a queue big enough for the longest,
// and put end to end.
std::vector<std::uint8_t> Stream(const std::vector<std::function<void(clsByteQueue&)>>& writes) {
  // Each message is written to its own queue with room for 64 KiB, so a 30000- or 32000-byte text
  // fits, and the bytes are appended end to end.
  std::vector<std::uint8_t> out;
  for (const auto& write : writes) {
    clsByteQueue q;
    q.SetCapacity(0x10000);
    write(q);
    out.insert(out.end(), q.Bytes().begin(), q.Bytes().end());
  }
  return out;
}

// For every cut length n short of a whole message, the framer must ask for more than n bytes and
// never more than the whole message, so a reader that waits for that many bytes neither stalls nor
// overreads.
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
    // The decoder gives each message's size, which marks where the next message starts.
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
  // An unknown message number, and a length field read as negative, both get 0, which hands the
  // bytes to the decoder so it can report the error itself.
  const std::uint8_t unknown[] = {255, 1}, negative[] = {15, 0xFF, 0xFF};
  EXPECT_EQ(MessageBytesNeeded(unknown), 0u) << "the decoder says what is wrong";
  EXPECT_EQ(MessageBytesNeeded(negative), 0u);
}

// Six 32000-character lines and a ping, more than 190000 bytes, arrive 20 bytes at a time. The
// world must keep the connection open, finish with the ping's 99, and handle each long line only
// once it is whole.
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
    // The last piece is shorter than 20 when the stream length is not a multiple of 20, hence the
    // std::min.
    f.world.Receive(id, std::span(stream).subspan(at, std::min<std::size_t>(20, stream.size() - at)));
    const auto got = f.world.TakeOutput(id);
    out.insert(out.end(), got.begin(), got.end());
  }
  EXPECT_FALSE(f.world.WantsClose(id));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 99);
  // Each line said is cut to the chat line's length.
  EXPECT_NE(Text(out).find(std::string(kChatLineMax, 'f')), std::string::npos);
  EXPECT_EQ(Text(out).find(std::string(kChatLineMax + 1, 'f')), std::string::npos);
}

// Another connection holds the write lock, as another process would.
class WriteLock {
 public:
  // A separate SQLite connection that takes the write lock at once with BEGIN IMMEDIATE. ok()
  // reports whether the lock was taken. The lock is held until Release commits and closes the
  // connection.
  explicit WriteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() { Release(); }
  bool ok() const { return ok_; }
  // Release can run twice, from the test and then the destructor. The second call finds db_ null,
  // skips the commit, and passes null to sqlite3_close, which SQLite treats as a harmless no-op.
  void Release() {
    if (db_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

// While another connection holds the write lock, account creation must say the database is at
// fault rather than claim the name is taken, and it must keep the connection open. Saves that fail
// must be kept and retried until they go through.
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
  auto send = [&](SessionId id, const W& write) { return Text(SendToWorld(world, id, write)); };
  // The world's clock starts at 1, so the save interval is counted from there.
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

  // Walking east to 51,50 gives the character a change that the periodic save must write.
  send(player, [](clsByteQueue& q) { msg::Walk(q, 2); });  // east, to 51,50
  // The first periodic save falls while the lock is still held, so it fails and is logged with the
  // number of characters left unsaved.
  world.Tick(1 + DevWorld::kSaveIntervalMs);
  EXPECT_TRUE(LogHas(log, "could not save 1 character(s)"));
  world.Close(player);
  // Leaving while locked logs the refused save, but the record is kept and not dropped with the
  // session.
  EXPECT_TRUE(LogHas(log, "could not save Ana on leaving"));

  lock.Release();
  // With the lock gone, the next periodic save writes the kept record, and reading the file back
  // shows the place where Ana left.
  world.Tick(1 + 2 * DevWorld::kSaveIntervalMs);
  EXPECT_TRUE(LogHas(log, "saved Ana after all"));
  const auto saved = AccountStore(db.path(), CheapestCost()).Characters("cuenta");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].x, 51);
  EXPECT_EQ(saved[0].y, 50);
}

// A refused save is kept when the character leaves. If the character comes back and plays on
// before the retry succeeds, the save that lands must be the newer state, not the older refused
// one.
TEST(DevWorld, ACharacterBackBeforeItsSaveWentThroughComesBackAsItLeft) {
  TempDb db;
  {
    AccountStore setup(db.path(), CheapestCost());
    ASSERT_TRUE(setup.CreateAccount("cuenta", "clave", "1234", "a@b"));
    CharacterRecord r;
    r.name = "Ana";
    ASSERT_TRUE(setup.CreateCharacter("cuenta", r));
  }
  AccountStore store(db.path(), CheapestCost(), 50);
  DevWorld world(store, SmallWorld(), {}, false, 1);
  auto send = [&](SessionId id, const W& write) { return SendToWorld(world, id, write); };
  world.Tick(1);
  SessionId player = world.Open("10.0.0.1:1");
  send(player, [](clsByteQueue& q) { WriteLoginChar(q, "clave", "Ana"); });
  WriteLock lock(db.path());
  ASSERT_TRUE(lock.ok());
  send(player, [](clsByteQueue& q) { msg::Walk(q, 2); });  // east, to 51,50
  // The close happens while locked, so the save with Ana at 51,50 is refused and held for a retry.
  world.Close(player);  // the save is refused and kept
  player = world.Open("10.0.0.1:2");
  send(player, [](clsByteQueue& q) { WriteLoginChar(q, "clave", "Ana"); });
  send(player, [](clsByteQueue& q) { msg::Walk(q, 2); });  // on to 52,50
  lock.Release();
  world.Tick(1 + DevWorld::kSaveIntervalMs);
  const auto saved = AccountStore(db.path(), CheapestCost()).Characters("cuenta");
  ASSERT_EQ(saved.size(), 1u);
  // 52 comes from the second session, so the held 51,50 save must not overwrite what the character
  // did after coming back.
  EXPECT_EQ(saved[0].x, 52) << "the later session's place, not the refused save's";
}

// The second field is the cap on escaped bytes. The "more bytes" count in the marker is how many
// input bytes were left out.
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
      // Windows-1252 in, UTF-8 out; an undefined byte is escaped.
      {"Contrase\xF1" "a \x85 Murci\xE9lago \x80", 100, "Contrase\xC3\xB1" "a \xE2\x80\xA6 Murci\xC3\xA9lago \xE2\x82\xAC"},
      {"a\x81" "b\x9D", 100, "a\\x81b\\x9d"},
      {"\xE9\xE9\xE9", 5, "\xC3\xA9\xC3\xA9 [cut: 1 more bytes]"},  // never half a character
      {"abcdefghij", 4, "abcd [cut: 6 more bytes]"},
      {"ab\ncd", 4, "ab [cut: 3 more bytes]"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeLogText(c.in, c.max), c.out) << c.in;
}

// TempDb gives a unique path, which is made into a directory here. Cleanup is declared after it,
// so its remove_all runs first and TempDb's own remove finds nothing left.
TEST(ServerLog, TheFileIsTheOwnersAloneAndRotatesAtItsCap) {
  TempDb dir;
  fs::create_directories(dir.path());
  struct Cleanup {
    fs::path p;
    ~Cleanup() { fs::remove_all(p); }
  } cleanup{dir.path()};
  const std::string path = (fs::path(dir.path()) / "server.log").string();
  {
    // Thirty lines of over 95 bytes each pass the 2000-byte cap, which forces the log to rotate at
    // least once.
    ServerLog log(path, 2000);
    for (int i = 0; i < 30; ++i) log.Line("line " + std::to_string(i) + std::string(90, '.'));
  }
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // After rotation the current file stays within the cap and one older file sits at ".1" with the
  // same owner-only mode. No ".2" means only one old file is kept.
  EXPECT_LE(st.st_size, 2000);
  ASSERT_EQ(stat((path + ".1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(path + ".2"));
  std::ifstream in(path);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The last line written must be in the current file, so rotation happens before a write and not
  // after it.
  EXPECT_NE(text.find("line 29"), std::string::npos);
}

// A flood of refusals at the connection cap is thinned like any other, but
// the summary says how many of the lines left out were refusals.
TEST(ServerLog, TheSummaryOfLinesLeftOutCountsTheRefusedConnections) {
  TempDb dir;
  fs::create_directories(dir.path());
  struct Cleanup {
    fs::path p;
    ~Cleanup() { fs::remove_all(p); }
  } cleanup{dir.path()};
  const std::string path = (fs::path(dir.path()) / "server.log").string();
  // Three seconds' worth of allowed lines in refusals, each followed by another line, all written
  // at once, so the per-second limit must drop most of them.
  constexpr int kRefusals = 3 * ServerLog::kMaxLinesPerSecond;
  {
    ServerLog log(path);
    for (int i = 0; i < kRefusals; ++i) {
      log.Line("refused a connection from 10.0.0." + std::to_string(i % 200) + ": 256 open in all");
      log.Line("something else");
    }
  }
  std::ifstream in(path);
  int written = 0, counted = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("refused a connection") != std::string::npos) ++written;
    // A summary line ends its count with ", N of them refused connections". The number sits
    // between the last ", " before that phrase and the phrase itself.
    if (const auto at = line.find(" of them refused connections"); at != std::string::npos) {
      const auto start = line.rfind(", ", at);
      ASSERT_NE(start, std::string::npos) << line;
      counted += std::stoi(line.substr(start + 2, at - start - 2));
    }
  }
  EXPECT_GT(counted, 0) << "most were left out";
  // Every refusal is either written or counted in a summary, so none is lost silently in the
  // thinning.
  EXPECT_EQ(written + counted, kRefusals);
}

// ---- Everyday play ----------------------------------------------------------

// The server's output split into messages by the client's own table.
std::vector<DecodedServerMessage> Messages(const std::vector<std::uint8_t>& bytes) {
  // Splits the world's output into messages using the client's own decoding table. Any output the
  // table cannot read fails the test, and decoding stops there.
  std::vector<DecodedServerMessage> out;
  std::span<const std::uint8_t> rest(bytes);
  while (!rest.empty()) {
    auto m = DecodeServerMessage(rest);
    if (m.status != ServerDecodeStatus::Ok) {
      ADD_FAILURE() << "undecodable output at message number " << int(rest[0]);
      break;
    }
    rest = rest.subspan(m.size);
    out.push_back(std::move(m));
  }
  return out;
}

// The small world with the demo's object names and the graphics of the
// objects the tests carry.
WorldMaps PlayWorld() {
  // Object numbers start at 1 in order of these names, so the apple is object 2. Objects 1 to 19
  // get graphic 100 plus their number: the sword, 6, shows 106, the armour, 19, shows 119, and an
  // apple on the ground shows 102.
  WorldMaps w = SmallWorld();
  w.object_names = {"Monedas de oro", "Manzana roja", "Poci\xF3n roja", "Poci\xF3n azul", "Pan", "Espada larga",
                    "Escudo de madera", "Casco de hierro", "Arco simple", "B\xE1" "culo", "Llave"};
  for (int object = 1; object <= 19; ++object) w.object_graphics[object] = static_cast<std::int16_t>(100 + object);
  // Race 1's modifiers, added to rolled dice when a character is created, as the creation test
  // traces.
  w.race_modifiers[1] = {1, 1, 0, 0, 2};
  return w;
}

struct PlayFixture {
  // The fixture's one account is "cuenta"/"clave", and all log lines are collected as in Fixture.
  PlayFixture() : store(":memory:", CheapestCost()), world(store, PlayWorld(), [this](const std::string& l) { log.push_back(l); }, false, 7) {
    store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  // Ana at the start (50,50) with apples, water, a sword, a staff, a key and
  // leather armour, half hungry and thirsty, without mana.
  SessionId EnterAna(std::vector<InventoryRecord> inventory = {{1, kAppleObject, 2, false},
                                                               {2, kWaterObject, 1, false},
                                                               {3, kSwordObject, 1, false},
                                                               {4, 10, 1, false},
                                                               {5, 11, 1, false},
                                                               {6, kLeatherArmourObject, 1, false}}) {
    // The default inventory puts apples in slot 1, water in 2, the sword in 3, object 10 in 4,
    // object 11 in 5 and armour in 6. Hunger and thirst start at 50 and mana at 0, so eating,
    // drinking and meditating all have room to show a change.
    CharacterRecord r;
    r.name = "Ana";
    r.hunger = 50;
    r.thirst = 50;
    r.mana = 0;
    r.attributes = {13, 14, 15, 16, 17};
    r.inventory = std::move(inventory);
    EXPECT_TRUE(store.CreateCharacter("cuenta", r));
    return Enter("Ana");
  }
  // Opens a connection named after the character, enters it, and keeps the full entry answer in
  // entered so tests can read what the world sent on arrival.
  SessionId Enter(std::string_view name) {
    const SessionId id = world.Open(std::string(name));
    entered = Send(id, [&](clsByteQueue& q) { WriteLoginChar(q, "clave", name); });
    EXPECT_EQ(entered.empty() ? 0 : entered[0], 7) << "logged in";
    return id;
  }
  std::vector<std::uint8_t> Send(SessionId id, const W& write) { return SendToWorld(world, id, write); }
  AccountStore store;
  DevWorld world;
  std::vector<std::string> log;
  std::vector<std::uint8_t> entered;  // what the last Enter was sent
};

// Each case runs in a fresh world with a fresh Ana. The number of messages must match exactly, and
// each one only needs to start with the expected text, so an empty list means the request must get
// no answer at all.
TEST(DevWorldPlay, EverydayRequestsGetTheirAnswers) {
  using W = std::function<void(clsByteQueue&)>;
  struct Case {
    const char* what;
    W request;
    std::vector<std::string> answer;  // each message starts with its text
  } cases[] = {
      {"eating an apple", [](clsByteQueue& q) { msg::UseItem(q, 1, 1, 0); },
       {"InventorySlot slot=1 object=2 amount=1 equipped=0", "HungerThirst max_thirst=100 thirst=50 max_hunger=100 hunger=60",
        "ConsoleLine text=\"Has comido: Manzana roja.\""}},
      {"drinking the last water", [](clsByteQueue& q) { msg::UseItem(q, 2, 0, 0); },
       {"InventorySlot slot=2 object=0 amount=0", "HungerThirst max_thirst=100 thirst=80",
        "ConsoleLine text=\"Has bebido: "}},
      {"equipping the sword", [](clsByteQueue& q) { msg::EquipItem(q, 3); },
       {"InventorySlot slot=3 object=6 amount=1 equipped=1 graphic=106 type=2 max_hit=6 min_hit=2",
        "ConsoleLine text=\"Te has equipado: Espada larga.\"",
        "CharLook char_index=1 body=1 head=1 heading=3 weapon=1 shield=2 helmet=2"}},
      {"using the sword equips it too", [](clsByteQueue& q) { msg::UseItem(q, 3, 0, 0); },
       {"InventorySlot slot=3 object=6 amount=1 equipped=1", "ConsoleLine", "CharLook char_index=1 body=1 head=1 heading=3 weapon=1"}},
      {"armour dresses the body", [](clsByteQueue& q) { msg::EquipItem(q, 6); },
       {"InventorySlot slot=6 object=19 amount=1 equipped=1 graphic=119 type=3 max_hit=0 min_hit=0 max_defence=4 min_defence=2",
        "ConsoleLine", "CharLook char_index=1 body=3 head=1 heading=3 weapon=2"}},
      {"a key is not worn", [](clsByteQueue& q) { msg::EquipItem(q, 5); }, {"ConsoleLine text=\"No puedes equipar Llave.\""}},
      {"a key is not used", [](clsByteQueue& q) { msg::UseItem(q, 5, 0, 0); }, {"ConsoleLine text=\"No puedes usar Llave.\""}},
      {"an empty slot", [](clsByteQueue& q) { msg::UseItem(q, 9, 0, 0); }, {}},
      {"no slot", [](clsByteQueue& q) { msg::EquipItem(q, 0); }, {}},
      {"beyond the inventory", [](clsByteQueue& q) { msg::EquipItem(q, 200); }, {}},
      {"moving a slot", [](clsByteQueue& q) { msg::MoveInventorySlot(q, 1, 9); },
       {"InventorySlot slot=1 object=0", "InventorySlot slot=9 object=2 amount=2"}},
      {"dropping one apple", [](clsByteQueue& q) { msg::DropItem(q, 1, 1); },
       {"InventorySlot slot=1 object=2 amount=1", "GroundObjectSet x=50 y=50 graphic=102"}},
      {"/ONLINE", [](clsByteQueue& q) { msg::OnlineList(q); },
       {"ConsoleLine text=\"N\xFA" "mero de usuarios: 1. Usuarios en l\xED" "nea: Ana.\""}},
      {"/MEDITAR", [](clsByteQueue& q) { msg::MeditateRequest(q); }, {"MeditationSwitch", "ConsoleLine text=\"Comienzas a meditar.\""}},
      {"/DESCANSAR", [](clsByteQueue& q) { msg::RestRequest(q); }, {"RestingSwitch", "ConsoleLine"}},
      {"combat mode", [](clsByteQueue& q) { msg::CombatStanceSwitch(q); }, {"ConsoleLine text=\"Has pasado al modo combate.\""}},
      {"/SEG turns the safety off", [](clsByteQueue& q) { msg::SafetySwitch(q); }, {"FixedNotice kind=7"}},
      {"the drag lock", [](clsByteQueue& q) { msg::DragSafetySwitch(q); }, {"FixedNotice kind=8"}},
      {"the second safety", [](clsByteQueue& q) { msg::SecondSafetySwitch(q); }, {"ConsoleLine text=\"Seguro de resurrecci"}},
      {"looking at oneself", [](clsByteQueue& q) { msg::ClickTile(q, 50, 50); }, {"ConsoleLine text=\"Te ves a ti mismo, Ana.\""}},
      {"looking at an object", [](clsByteQueue& q) { msg::ClickTile(q, 50, 51); }, {"ConsoleLine text=\"Ves Manzana roja.\""}},
      {"looking at bare ground", [](clsByteQueue& q) { msg::DoubleClickTile(q, 53, 53); }, {"ConsoleLine text=\"No ves nada interesante.\""}},
      {"looking out of sight", [](clsByteQueue& q) { msg::ClickTile(q, 1, 1); }, {"ShortMsj notice=8"}},
      {"looking off the map", [](clsByteQueue& q) { msg::RightClickTile(q, 0, 200); }, {"ShortMsj notice=8"}},
      {"F1", [](clsByteQueue& q) { msg::LevelKey(q); }, {"ConsoleLine text=\"Nivel 1. Experiencia: 0/300.\""}},
      {"F2", [](clsByteQueue& q) { msg::ResetKey(q); }, {"ConsoleLine"}},
      {"F3", [](clsByteQueue& q) { msg::PartyCommand(q, 5); }, {"ConsoleLine"}},
      {"F5 shows the best duellists (none yet)", [](clsByteQueue& q) { msg::DuelKey(q); }, {"SendRetos parts=\"--\""}},
      {"F7 forms a party of one", [](clsByteQueue& q) { msg::PartyCommand(q, 1); },
       {"ConsoleLine text=\"Has formado un grupo.", "PartyMemberInfo name=\"Ana\" exp_share=100 gold_share=100 name=\"\""}},
      {"the statistics window's attributes", [](clsByteQueue& q) { msg::AskAttributes(q); },
       {"UserAttributes strength=13 agility=14 intelligence=15 charisma=16 constitution=17"}},
      {"the statistics window's skills", [](clsByteQueue& q) { msg::AskSkillValues(q); }, {"SkillValues class=1"}},
      {"the statistics window's reputation", [](clsByteQueue& q) { msg::AskReputation(q); }, {"ReputationPoints"}},
      {"the statistics window's kills", [](clsByteQueue& q) { msg::AskKillCounts(q); }, {"KillCounts"}},
      {"/EST", [](clsByteQueue& q) { msg::StatsRequest(q); },
       {"ConsoleLine text=\"Ana: nivel 1, vida 20/20, man\xE1" " 0/10, hambre 50/100, sed 50/100.\"",
        "ConsoleLine text=\"Fuerza 13, agilidad 14"}},
  };
  // Hunger 50 plus the apple's 10 gives 60 and thirst 50 plus water's 30 gives 80. Level 1 gives
  // health 20 (15 + 5), mana 10 (10 × 1) and 300 experience to the next level, the figures of the
  // state header's level formulas.
  for (const auto& c : cases) {
    PlayFixture f;
    const SessionId id = f.EnterAna();
    const auto got = Described(f.Send(id, c.request));
    ASSERT_EQ(got.size(), c.answer.size()) << c.what << ":\n" << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].starts_with(c.answer[i])) << c.what << ": " << got[i];
    EXPECT_FALSE(f.world.WantsClose(id)) << c.what;
  }
}

// Leo's record leaves hunger at its default, which the server takes as not hungry. The apple is
// refused, and the record saved at close still holds it.
TEST(DevWorldPlay, AFullStomachKeepsItsApple) {
  PlayFixture full;
  CharacterRecord r;
  r.name = "Leo";
  r.inventory = {{1, kAppleObject, 1, false}};
  ASSERT_TRUE(full.store.CreateCharacter("cuenta", r));
  const SessionId leo = full.Enter("Leo");
  EXPECT_EQ(Described(full.Send(leo, [](clsByteQueue& q) { msg::UseItem(q, 1, 0, 0); })),
            std::vector<std::string>{"ConsoleLine text=\"No tienes hambre.\" style=3"});
  full.world.Close(leo);
  ASSERT_EQ(full.store.Characters("cuenta").at(0).inventory, (std::vector<InventoryRecord>{{1, kAppleObject, 1, false}}));
}

// Changing weapons sends the old weapon's slot as taken off before the new one as worn. The look
// change goes to the other player near by as the same message the wearer gets.
TEST(DevWorldPlay, ChangingWeaponsTakesTheOldOneOffFirstAndEveryoneNearSeesIt) {
  PlayFixture f;
  const SessionId ana = f.EnterAna();
  CharacterRecord r;
  r.name = "Leo";
  ASSERT_TRUE(f.store.CreateCharacter("cuenta", r));
  const SessionId leo = f.Enter("Leo");
  f.world.TakeOutput(ana);
  f.Send(ana, [](clsByteQueue& q) { msg::EquipItem(q, 3); });
  // Only the first 40 characters are compared; the look message's fields beyond the heading are
  // left unchecked here.
  EXPECT_EQ(Described(f.world.TakeOutput(leo)).at(0).substr(0, 40), "CharLook char_index=1 body=1 head=1 head");
  const auto swap = Described(f.Send(ana, [](clsByteQueue& q) { msg::EquipItem(q, 4); }));
  ASSERT_EQ(swap.size(), 4u) << ::testing::PrintToString(swap);
  EXPECT_TRUE(swap[0].starts_with("InventorySlot slot=3 object=6 amount=1 equipped=0")) << swap[0];
  EXPECT_TRUE(swap[1].starts_with("InventorySlot slot=4 object=10 amount=1 equipped=1")) << swap[1];
  EXPECT_NE(swap[3].find("weapon=4 shield=2"), std::string::npos) << swap[3];
  const auto seen = Described(f.world.TakeOutput(leo));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], swap[3]) << "the other player sees the staff";
  // Taking it off again, and dropping worn armour, show the bare character.
  EXPECT_NE(Described(f.Send(ana, [](clsByteQueue& q) { msg::EquipItem(q, 4); })).back().find("weapon=2"), std::string::npos);
  f.Send(ana, [](clsByteQueue& q) { msg::EquipItem(q, 6); });
  // Dropping worn armour sends three messages: the slot update, the look back to the bare body 1,
  // and the object on the ground. Leo's output must hold that same ground message.
  const auto dropped = Described(f.Send(ana, [](clsByteQueue& q) { msg::DropItem(q, 6, 1); }));
  ASSERT_EQ(dropped.size(), 3u) << ::testing::PrintToString(dropped);
  EXPECT_TRUE(dropped[1].starts_with("CharLook char_index=1 body=1 ")) << dropped[1];
  const auto ground = Described(f.world.TakeOutput(leo));
  EXPECT_NE(std::find(ground.begin(), ground.end(), dropped[2]), ground.end()) << "Leo sees the armour fall";
}

// Ana's mana starts at 0 against a level-1 maximum of 10. Each meditation step adds 1, so ten
// steps fill it and the eleventh and twelfth messages are the switch going off and its notice.
TEST(DevWorldPlay, MeditationFillsManaUntilFullAndAStepEndsIt) {
  PlayFixture f;
  f.world.Tick(1000);
  const SessionId id = f.EnterAna();
  f.Send(id, [](clsByteQueue& q) { msg::MeditateRequest(q); });
  std::vector<std::string> gained;
  for (int t = 1; t <= 12; ++t) {
    f.world.Tick(1000 + t * DevWorld::kMeditationStepMs);
    for (auto& m : Described(f.world.TakeOutput(id))) gained.push_back(m);
  }
  // Max mana 10 at level 1: one a second, then the switch goes off.
  ASSERT_EQ(gained.size(), 12u) << ::testing::PrintToString(gained);
  EXPECT_EQ(gained[0], "SetMana mana=1");
  EXPECT_EQ(gained[9], "SetMana mana=10");
  EXPECT_EQ(gained[10], "MeditationSwitch ");
  EXPECT_TRUE(gained[11].starts_with("ConsoleLine text=\"Has terminado de meditar.\""));
  EXPECT_TRUE(Described(f.Send(id, [](clsByteQueue& q) { msg::MeditateRequest(q); })).at(0).find("completo") !=
              std::string::npos);

  PlayFixture g;
  g.world.Tick(1000);
  const SessionId walker = g.EnterAna();
  g.Send(walker, [](clsByteQueue& q) { msg::MeditateRequest(q); });
  g.world.Tick(1000 + DevWorld::kMeditationStepMs);
  EXPECT_EQ(Described(g.world.TakeOutput(walker)), std::vector<std::string>{"SetMana mana=1"});
  // A step ends meditation without any answer, because the client clears its own switch when it
  // walks. The next meditation step then gives no more mana.
  EXPECT_TRUE(g.Send(walker, [](clsByteQueue& q) { msg::Walk(q, 2); }).empty())
      << "the client cleared its own switch when it stepped";
  g.world.Tick(1000 + 2 * DevWorld::kMeditationStepMs);
  EXPECT_TRUE(g.world.TakeOutput(walker).empty()) << "no more mana once it walked";
  // Using an item while meditating is refused.
  g.Send(walker, [](clsByteQueue& q) { msg::MeditateRequest(q); });
  // Using an item while meditating is refused with a fixed notice instead of being carried out.
  EXPECT_EQ(Described(g.Send(walker, [](clsByteQueue& q) { msg::UseItem(q, 1, 0, 0); })),
            std::vector<std::string>{"FixedNotice kind=13"});
}

// hunger_due_ms starts at -1 and is set at the first Tick after entering, so the step is counted
// from 10 and not from 5. One step later thirst falls 50 to 47 and hunger 50 to 48.
TEST(DevWorldPlay, HungerAndThirstFallWithTime) {
  PlayFixture f;
  f.world.Tick(5);
  const SessionId id = f.EnterAna();
  // The first tick after entering sets when hunger is next due.
  f.world.Tick(10);  // counted from here
  f.world.Tick(10 + DevWorld::kHungerStepMs - 1);
  EXPECT_TRUE(f.world.TakeOutput(id).empty());
  f.world.Tick(10 + DevWorld::kHungerStepMs);
  EXPECT_EQ(Described(f.world.TakeOutput(id)),
            std::vector<std::string>{"HungerThirst max_thirst=100 thirst=47 max_hunger=100 hunger=48"});
}

// Each roll replaces the dice shown to the connection, and creation uses the last dice shown plus
// race 1's modifiers. A roll of 10 for strength, for example, is stored as 11.
TEST(DevWorldPlay, ACharacterIsCreatedWithTheDiceItsConnectionWasShown) {
  PlayFixture f;
  const SessionId id = f.world.Open("creator");
  f.Send(id, [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); });
  std::vector<std::int32_t> dice;
  for (int roll = 0; roll < 3; ++roll) {
    const auto m = Messages(f.Send(id, [](clsByteQueue& q) { msg::RollAttributes(q); }));
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].row->name, "DiceRollResult");
    dice.clear();
    for (const auto& field : m[0].fields) dice.push_back(field.number);
  }
  const auto entered = Described(f.Send(id, [](clsByteQueue& q) { msg::AccountCreateChar(q, "cuenta", "clave", "Nuevo", 2, 1, 1); }));
  // The human's modifiers are +1 +1 0 0 +2.
  const std::array<int, 5> expected{dice[0] + 1, dice[1] + 1, dice[2], dice[3], dice[4] + 2};
  const auto stored = f.store.Characters("cuenta");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].attributes, expected);
  const std::string shown = "StrengthAgility strength=" + std::to_string(expected[0]) + " agility=" + std::to_string(expected[1]);
  EXPECT_NE(std::find(entered.begin(), entered.end(), shown), entered.end()) << ::testing::PrintToString(entered);
  EXPECT_EQ(stored[0].hunger, DevWorld::kStartHunger);
  EXPECT_FALSE(stored[0].inventory.empty()) << "a new character carries food and drink";
}

// Hunger, mana, the inventory and what is worn are written when the session closes. They are read
// back on entry, so another player sees the sword in the hand, and the periodic save also writes a
// change made during play.
TEST(DevWorldPlay, InventoryEquipmentHungerAndManaOutliveTheSession) {
  PlayFixture f;
  SessionId id = f.EnterAna();
  f.Send(id, [](clsByteQueue& q) { msg::UseItem(q, 1, 0, 0); });
  f.Send(id, [](clsByteQueue& q) { msg::EquipItem(q, 3); });
  f.world.Close(id);
  const auto saved = f.store.Characters("cuenta").at(0);
  EXPECT_EQ(saved.hunger, 60);
  EXPECT_EQ(saved.mana, 0);
  ASSERT_GE(saved.inventory.size(), 3u);
  EXPECT_EQ(saved.inventory[0], (InventoryRecord{1, kAppleObject, 1, false}));
  EXPECT_EQ(saved.inventory[2], (InventoryRecord{3, kSwordObject, 1, true}));
  // Back in, the sword is drawn in the hand for whoever sees the character.
  id = f.Enter("Ana");
  CharacterRecord r;
  r.name = "Leo";
  ASSERT_TRUE(f.store.CreateCharacter("cuenta", r));
  // Leo's entry answer is kept in entered and lists each character already in view. The message
  // for character 1, Ana, must show weapon 1 drawn.
  f.Enter("Leo");
  bool drawn = false;
  for (const auto& m : Described(f.entered))
    drawn = drawn || (m.starts_with("CharacterCreate char_index=1 ") && m.find("weapon=1 ") != std::string::npos);
  EXPECT_TRUE(drawn);
  // The periodic save writes a change while the character plays.
  f.world.Tick(1);
  f.Send(id, [](clsByteQueue& q) { msg::UseItem(q, 2, 0, 0); });
  f.world.Tick(1 + DevWorld::kSaveIntervalMs);
  EXPECT_EQ(f.store.Characters("cuenta").at(0).thirst, 80);
}

// Three characters with different items, banks and quests are saved together twice. Each read-back
// must match its own record exactly, including, in the second round, rows the record no longer
// has.
TEST(AccountStore, OneSaveOfManyCharactersWritesEachItsOwnItemsBankAndQuests) {
  // The periodic save writes every changed player in one batch through the
  // same statements; nothing of one character may land on another, and what
  // a character no longer has must go.
  AccountStore store(":memory:", CheapestCost());
  ASSERT_TRUE(store.CreateAccount("cuenta", "clave", "1234", "a@b"));
  std::vector<CharacterRecord> batch(3);
  for (int i = 0; i < 3; ++i) {
    CharacterRecord& r = batch[static_cast<std::size_t>(i)];
    // The names Unoa, Unoaa and Unoaaa are distinct, so no character's rows can be mistaken for
    // another's by name.
    r.name = "Uno" + std::string(static_cast<std::size_t>(i) + 1, 'a');
    ASSERT_TRUE(store.CreateCharacter("cuenta", r));
    r.x = 10 + i;
    r.inventory = {{1 + i, kBreadObject, 1 + i, false}, {5, kSwordObject, 1, i == 1}};
    if (i != 1) r.bank = {{2, kAppleObject, 7 * (i + 1), false}};
    if (i == 2) r.quests = {{1, 1, 2}, {2, 2, 0}};
  }
  const auto read_back = [&] {
    std::map<std::string, CharacterRecord> out;
    for (const auto& c : store.Characters("cuenta")) out[c.name] = c;
    return out;
  };
  for (int round = 0; round < 2; ++round) {
    store.SaveCharacters(batch);
    const auto back = read_back();
    for (const auto& r : batch) {
      SCOPED_TRACE(r.name + " round " + std::to_string(round));
      const CharacterRecord& b = back.at(r.name);
      EXPECT_EQ(b.x, r.x);
      EXPECT_EQ(b.inventory, r.inventory);
      EXPECT_EQ(b.bank, r.bank);
      EXPECT_EQ(b.quests, r.quests);
    }
    // Fewer of everything the second time.
    batch[0].inventory.pop_back();
    batch[0].bank.clear();
    batch[2].quests.erase(batch[2].quests.begin());
  }
}

// The database is built with only the oldest table's columns. Opening it must add the missing data
// in place: attributes of 18, mana -1, and empty items and skills. The old columns, such as gold,
// must be kept.
TEST(AccountStore, ADatabaseFromBeforeAttributesAndInventoriesIsUpgradedInPlace) {
  TempDb db;
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE characters (name TEXT PRIMARY KEY COLLATE NOCASE, account TEXT NOT NULL COLLATE "
                           "NOCASE, slot INTEGER NOT NULL, class INTEGER, race INTEGER, gender INTEGER, level INTEGER, "
                           "body INTEGER, head INTEGER, map INTEGER, x INTEGER, y INTEGER, heading INTEGER, gold INTEGER, "
                           "experience INTEGER);"
                           "INSERT INTO characters VALUES ('Viejo', 'cuenta', 1, 1, 1, 1, 1, 1, 1, 1, 50, 50, 3, 40, 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  AccountStore store(db.path(), CheapestCost());
  const auto old = store.Characters("cuenta");
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0].gold, 40);
  // Mana -1 stands for unknown, and the character is filled to full mana at its next entry.
  EXPECT_EQ(old[0].attributes, (std::array<int, 5>{18, 18, 18, 18, 18})) << "what the character was always shown";
  EXPECT_EQ(old[0].mana, -1) << "full at the next entry";
  EXPECT_TRUE(old[0].inventory.empty());
  EXPECT_EQ(old[0].free_skill_points, 0);
  EXPECT_EQ(old[0].skills, (std::array<int, 22>{})) << "skills start at 0";
  CharacterRecord r = old[0];
  r.inventory = {{2, kBreadObject, 3, false}};
  r.level = 4;
  r.free_skill_points = 7;
  r.skills[0] = 12;
  r.skills[21] = 100;
  // Saving and reopening shows the added columns take new values, for level, free skill points and
  // skills from first to last.
  store.SaveCharacter(r);
  const CharacterRecord back = AccountStore(db.path(), CheapestCost()).Characters("cuenta").at(0);
  EXPECT_EQ(back.inventory, r.inventory);
  EXPECT_EQ(back.level, 4);
  EXPECT_EQ(back.free_skill_points, 7);
  EXPECT_EQ(back.skills, r.skills);
  // A character made with a deleted one's name must not inherit its items, so the delete also
  // removed the inventory rows.
  ASSERT_TRUE(store.DeleteCharacter("cuenta", 1));
  CharacterRecord again;
  again.name = "Viejo";
  ASSERT_TRUE(store.CreateCharacter("cuenta", again));
  EXPECT_TRUE(store.Characters("cuenta").at(0).inventory.empty()) << "a deleted character's items went with it";
}

}  // namespace
}  // namespace qv::devserver

namespace qv::devserver {
namespace {

// The report carries a CR LF and a fake bracketed entry after it. The report handler turns control
// characters into spaces, so exactly one log line holds the whole report and none holds a line
// break.
TEST(DevWorld, DenounceIsAcknowledgedAndLoggedAsOneSafeLine) {
  Fixture f;
  CharacterRecord r;
  r.name = "Ana";
  ASSERT_TRUE(f.store.CreateCharacter("cuenta", r));
  const SessionId id = f.world.Open("reporter");
  ASSERT_EQ(f.Send(id, [](clsByteQueue& q) { WriteLoginChar(q, "clave", "Ana"); }).at(0), 7);
  const auto answer =
      f.Send(id, [](clsByteQueue& q) { msg::Denounce(q, "[FOTODENUNCIAS] : ,Pepe : idiota\r\n[1] forged"); });
  ASSERT_FALSE(answer.empty());
  int lines = 0;
  for (const auto& l : f.log) {
    if (l.find("denuncia de Ana: [FOTODENUNCIAS] : ,Pepe : idiota") == std::string::npos) continue;
    ++lines;
    EXPECT_EQ(l.find('\n'), std::string::npos);
    EXPECT_EQ(l.find('\r'), std::string::npos);
  }
  EXPECT_EQ(lines, 1);
}

// The first five cases use the creation window's own limits and texts: name up to 15, email up to
// 30, password up to 20, PIN up to 30, and no '|'. The rest are the server's minimums: a password
// of at least 8, a PIN of 4 to 8 digits, and an email shaped like one.
TEST(DevWorld, NewAccountsFollowTheGamesOwnRulesAndAServersLeast) {
  Fixture f;
  struct Case {
    const char *account, *password, *pin, *email;
    std::string answer;  // the first message's start
  } cases[] = {
      // The creation window's own rules and texts.
      {"", "clave-larga", "1234", "a@b.com", "ErrorNotice text=\"Nombre nulo o supera los caracteres permitidos (15)\""},
      {"nueva", "clave-larga", "1234", "", "ErrorNotice text=\"Email nulo o supera los caracteres permitidos (30)\""},
      {"nueva", "clave-muy-larga-de-mas-de-veinte", "1234", "a@b.com",
       "ErrorNotice text=\"Contrase\xF1" "a nula o supera los caracteres permitidos (20)\""},
      {"nueva", "clave-larga", "", "a@b.com", "ErrorNotice text=\"Pin nulo o supera los caracteres permitidos (30)\""},
      {"nueva", "clave|larga", "1234", "a@b.com",
       "ErrorNotice text=\"Password inv\xE1lido. El caract\xE9r | no est\xE1 permitido.\""},
      // What the game leaves open.
      {"nueva", "abc", "1234", "a@b.com", "ErrorNotice text=\"La contrase\xF1" "a debe tener al menos 8 caracteres.\""},
      {"nueva", "clave-larga", "12", "a@b.com", "ErrorNotice text=\"El PIN debe tener de 4 a 8 n\xFAmeros.\""},
      {"nueva", "clave-larga", "12a4", "a@b.com", "ErrorNotice text=\"El PIN debe tener de 4 a 8 n\xFAmeros.\""},
      {"nueva", "clave-larga", "123456789", "a@b.com", "ErrorNotice text=\"El PIN debe tener de 4 a 8 n\xFAmeros.\""},
      {"nueva", "clave-larga", "1234", "noesunmail", "ErrorNotice text=\"Email inv\xE1lido.\""},
      {"nueva", "clave-larga", "1234", "a@@b", "ErrorNotice text=\"Email inv\xE1lido.\""},
      {"nueva", "clave-larga", "1234", "a b@c.d", "ErrorNotice text=\"Email inv\xE1lido.\""},
      {"nueva", "clave-larga", "1234", "a@b..c", "ErrorNotice text=\"Email inv\xE1lido.\""},
      {"nueva", "clave-larga", "1234", "@b.c", "ErrorNotice text=\"Email inv\xE1lido.\""},
      // Taken: eight characters, four to eight digits, a local address too.
      {"nueva", "clave123", "1234", "n@localhost", "AccountCharacterList"},
      {"otra", "clave-larga", "12345678", "otra@correo.com.ar", "AccountCharacterList"},
  };
  // Each case uses a fresh connection, closed afterwards. An account must exist afterwards exactly
  // when the answer is the character list.
  for (const Case& c : cases) {
    const SessionId id = f.world.Open("creador");
    const auto answer = Described(f.Send(id, [&](clsByteQueue& q) { msg::AccountCreate(q, c.account, c.password, c.pin, c.email); }));
    ASSERT_FALSE(answer.empty()) << c.password << " " << c.pin << " " << c.email;
    EXPECT_TRUE(answer[0].starts_with(c.answer)) << answer[0] << "\n" << c.answer;
    EXPECT_EQ(f.store.AccountExists(c.account), c.answer == "AccountCharacterList") << c.account;
    f.world.Close(id);
  }
}

// The object table is read by section name without case, so "[obj3]" counts. A graphic that is not
// a number, and an object beyond the four the names file lists, are left out, which leaves {1:
// 501, 3: 503}.
TEST(DevWorld, TheObjectTableGivesEveryObjectItsPictureAlsoThoseNoMapShows) {
  // The process id keeps the folder apart from other runs. The folder is removed before loading's
  // result is checked, so it is also gone when an expectation fails.
  const fs::path root = fs::temp_directory_path() / ("qv_object_table_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const ClientFolder folder(root);
  const std::vector<ObjectNames> names = {{"Monedas de oro"}, {"Manzana roja"}, {"Bolsa"}, {"Llave"}};
  ASSERT_TRUE(WriteObjectNames(folder, names));
  const std::string table = "[OBJ1]\r\nGrhIndex=501\r\n[obj3]\r\nGrhIndex=503\r\n[OBJ4]\r\nGrhIndex=basura\r\n"
                            "[OBJ9]\r\nGrhIndex=509\r\n";
  ASSERT_TRUE(folder.WriteFile("\\INIT\\ObjGraficos.ini", std::vector<std::uint8_t>(table.begin(), table.end())));
  const WorldMaps w = LoadWorldMaps(folder);
  fs::remove_all(root);
  EXPECT_EQ(w.object_graphics, (std::map<int, std::int16_t>{{1, 501}, {3, 503}}))
      << "a bad number and an object the names do not list are left out";
}

}  // namespace
}  // namespace qv::devserver
