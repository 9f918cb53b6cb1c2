// The development server's game without sockets: password hashing against
// published vectors, the account database across a restart, and the world's
// answers to client messages written by the client's own writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "password_hash.h"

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
  const std::string stored = HashPassword("secreto", 50);
  EXPECT_TRUE(VerifyPassword("secreto", stored));
  EXPECT_FALSE(VerifyPassword("Secreto", stored));
  EXPECT_NE(HashPassword("secreto", 50), stored) << "salted";
  for (std::string_view bad : {"", "secreto", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$5$zz$00", "md5$1$00$00",
                               "pbkdf2-sha256$99999999999$00$00"})
    EXPECT_FALSE(VerifyPassword("secreto", bad)) << bad;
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
    AccountStore store(db.path(), 10);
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
  AccountStore reopened(db.path(), 10);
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
  Fixture() : store(":memory:", 10), world(store, SmallWorld(), [this](const std::string& l) { log.push_back(l); }, false, 1) {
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

}  // namespace
}  // namespace qv::devserver
