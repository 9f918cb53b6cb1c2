// Whole, well-formed client messages with fuzzed fields through the
// development server's game: raw bytes rarely make a message that decodes,
// so the input here picks a row of the client's message table and its
// field values, and the message is written by that row. Two players (one a
// game master) stand in a village with its keepers, creatures, the quest
// giver and the trainer, so the feature handlers are reached, not only the
// decoder. The server must never crash, and must answer or ignore, never
// close the other player for what this one sent.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "account_store.h"
#include "dev_world.h"
#include "keepers.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "social_data.h"

namespace {

using namespace qv::devserver;

class Input {
 public:
  explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Empty() const { return at_ >= bytes_.size(); }
  std::uint32_t Take(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(Next()) << (8 * i);
    return v;
  }
  // Mostly names the world knows, so lookups find someone; else fuzzed text,
  // now and then longer than any box allows.
  std::string Text() {
    static constexpr std::string_view kKnown[] = {"Ana", "Beto", "a", "b", "clave", "1234", "Clan", "Babosa", ""};
    const std::uint8_t pick = Next();
    if (pick < 2 * std::size(kKnown)) return std::string(kKnown[pick % std::size(kKnown)]);
    std::size_t length = Next();
    if (pick == 255) length = 200 + 8 * Take(1);
    std::string out;
    for (std::size_t i = 0; i < length && !Empty(); ++i) out.push_back(static_cast<char>(Next()));
    out.resize(length, 'x');
    return out;
  }

 private:
  std::uint8_t Next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void WriteField(qv::clsByteQueue& q, char kind, Input& in) {
  switch (kind) {
    case 'b': q.WriteByte(static_cast<std::uint8_t>(in.Take(1))); break;
    case 'o': q.WriteBoolean(in.Take(1) & 1); break;
    case 'i': q.WriteInteger(static_cast<std::int16_t>(in.Take(2))); break;
    case 'l': q.WriteLong(static_cast<std::int32_t>(in.Take(4))); break;
    case 's': q.WriteASCIIString(in.Text()); break;
    case 'a':
      if (in.Take(1) & 1) {
        q.WriteBoolean(true);
        for (int i = 0; i < 4; ++i) q.WriteByte(static_cast<std::uint8_t>(in.Take(1)));
      } else {
        q.WriteBoolean(false);
        q.WriteASCIIString(in.Text());
      }
      break;
    default: break;
  }
}

// One message of the row the input picks, its fields from the input.
std::vector<std::uint8_t> NextMessage(Input& in) {
  const auto& row = qv::kClientMessageLayouts[in.Take(2) % qv::kClientMessageCount];
  qv::clsByteQueue q;
  q.SetCapacity(0x20000);
  q.WriteByte(row.number);
  if (row.sub != qv::kNoSub) q.WriteByte(static_cast<std::uint8_t>(row.sub));
  for (std::size_t i = 0; i < row.fields.size(); ++i) {
    // An account request names itself by its keyword after the version.
    if (!row.keyword.empty() && i == 3) {
      q.WriteASCIIString(row.keyword);
      continue;
    }
    WriteField(q, row.fields[i], in);
  }
  return {q.Bytes().begin(), q.Bytes().end()};
}

WorldMaps Village() {
  WorldMaps w;
  qv::MapFileData map;
  map.At(45, 45).Blocked = true;
  map.World = qv::MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  map.World->Objects.push_back({50, 51, 77, 2, 1});
  map.World->Exits.push_back({40, 50, 2, 20, 20});
  const int npcs[] = {kBatNpc,     kSlimeNpc,      kMerchantNpc,     kBankerNpc, kSmithNpc,     kCarpenterNpc,
                      kExchangeNpc, kTravelKeeperNpc, kCrierNpc, kQuestGiverNpc, kTrainerNpc};
  std::uint8_t x = 47;
  for (const int npc : npcs) map.World->Creatures.push_back({x++, 48, static_cast<std::int16_t>(npc), 8, 0, 3, "Npc"});
  w.maps.emplace(1, map);
  w.maps.emplace(2, qv::MapFileData{});
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // A database of its own for every input, so a run replays alone.
  AccountStore store(":memory:", CheapestCost());
  for (const char* account : {"a", "b"}) store.CreateAccount(account, "clave", "1234", std::string(account) + "@e");
  CharacterRecord ana, beto;
  ana.name = "Ana";
  ana.level = 50;
  ana.gold = 100000;
  beto.name = "Beto";
  store.CreateCharacter("a", ana);
  store.CreateCharacter("b", beto);
  store.SetGameMaster("a", true);
  DevWorld world(store, Village(), nullptr, false, 7);
  world.Tick(1000);
  const SessionId fuzzed = world.Open("10.0.0.1:1");
  const SessionId other = world.Open("10.0.0.2:1");
  Input in({data, size});
  // The fuzzed player is the game master or the plain one, by the first byte.
  const bool master = in.Take(1) & 1;
  for (const auto& [id, account, name] : {std::tuple{fuzzed, master ? "a" : "b", master ? "Ana" : "Beto"},
                                          std::tuple{other, master ? "b" : "a", master ? "Beto" : "Ana"}}) {
    qv::clsByteQueue q;
    qv::msg::AccountLoginChar(q, account, "clave", name);
    world.Receive(id, q.Bytes());
  }
  std::int64_t now = 1000;
  for (int n = 0; n < 64 && !in.Empty() && !world.WantsClose(fuzzed); ++n) {
    const auto message = NextMessage(in);
    world.Receive(fuzzed, message);
    now += 50 + 10 * static_cast<std::int64_t>(in.Take(1));
    world.Tick(now);
    (void)world.TakeOutput(fuzzed);
    (void)world.TakeOutput(other);
  }
  if (world.WantsClose(other)) __builtin_trap();
  world.Close(fuzzed);
  world.Close(other);
  // What the world saved must still read back.
  (void)store.Characters("a");
  (void)store.Characters("b");
  return 0;
}
