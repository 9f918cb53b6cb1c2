#pragma once
// The development server's tests read what it wrote as one line per
// message: its name and its fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/server_message_table.h"

namespace qv::devserver {

// A client message as the tests write it.
using W = std::function<void(clsByteQueue&)>;

// "Name field=value ..." of each message, as the network trace writes them.
inline std::vector<std::string> Described(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> out;
  std::span<const std::uint8_t> rest(bytes);
  while (!rest.empty()) {
    auto m = DecodeServerMessage(rest);
    if (m.status != ServerDecodeStatus::Ok) {
      ADD_FAILURE() << "undecodable output at message number " << int(rest[0]);
      break;
    }
    rest = rest.subspan(m.size);
    out.push_back(std::string(m.row->name) + " " + FormatServerFields(m.fields));
  }
  return out;
}

// The first message that starts with `start`, or "".
inline std::string Find(const std::vector<std::string>& messages, std::string_view start) {
  for (const auto& m : messages)
    if (m.starts_with(start)) return m;
  return {};
}

// Hands one session what `write` writes, as one block, and returns the
// bytes the world answered it.
inline std::vector<std::uint8_t> SendToWorld(DevWorld& world, SessionId id, const W& write) {
  clsByteQueue q;
  write(q);
  world.Receive(id, q.Bytes());
  return world.TakeOutput(id);
}

// The stored record of one of the account's characters (a failure when
// there is none).
inline CharacterRecord StoredCharacter(AccountStore& store, std::string_view account, std::string_view name) {
  for (auto& c : store.Characters(account))
    if (c.name == name) return c;
  ADD_FAILURE() << "no character " << name;
  return {};
}

}  // namespace qv::devserver
