// Arbitrary client bytes, in varying chunk sizes, through the development
// server's decoder and game: it must never crash, and a session it closes
// must not disturb the other one.
#include <cstddef>
#include <cstdint>
#include <span>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"

namespace {

using namespace qv::devserver;

WorldMaps SmallWorld() {
  WorldMaps w;
  qv::MapFileData map;
  map.At(50, 49).Blocked = true;
  map.World = qv::MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  map.World->Objects.push_back({50, 51, 77, 2, 1});
  map.World->Exits.push_back({49, 50, 2, 20, 20});
  map.World->Creatures.push_back({52, 52, 1, 8, 0, 3, "Babosa"});
  w.maps.emplace(1, map);
  w.maps.emplace(2, qv::MapFileData{});
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static AccountStore store(":memory:", CheapestCost());
  static const bool ready = [] {
    store.CreateAccount("a", "b", "c", "d@e");
    CharacterRecord r;
    r.name = "Ana";
    store.CreateCharacter("a", r);
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  DevWorld world(store, SmallWorld(), nullptr, true, 7);
  const SessionId fuzzed = world.Open("fuzz");
  const SessionId bystander = world.Open("other");
  // Half the inputs start in the world, so the in-game messages are reached.
  if (data[0] & 1) {
    qv::clsByteQueue q;
    qv::msg::AccountLoginChar(q, "a", "b", "Ana");
    world.Receive(fuzzed, q.Bytes());
  }
  const std::size_t chunk = 1 + (data[0] >> 1);
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  while (!rest.empty()) {
    const std::size_t n = rest.size() < chunk ? rest.size() : chunk;
    world.Receive(fuzzed, rest.first(n));
    rest = rest.subspan(n);
    world.Tick(static_cast<std::int64_t>(rest.size()) * 1000);
    (void)world.TakeOutput(fuzzed);
  }
  if (world.WantsClose(bystander)) __builtin_trap();
  world.Close(fuzzed);
  return 0;
}
