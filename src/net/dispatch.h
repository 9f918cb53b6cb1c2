#pragma once
// Server message dispatch. Every server message is one Byte, its number,
// followed by the fields that number implies; there is no length field, so
// each handler must read exactly its layout.
//
// Handler contract:
// - A handler is a plain function of the GameContext. It reads its own number
//   Byte again first, then its fields, straight from ctx.incoming.
// - The dispatcher holds a byte-queue Checkpoint around every handler. A short
//   read (NotEnoughDataError) anywhere in the handler rolls the whole message
//   back, number Byte included, and dispatch waits for more bytes. So a
//   handler never tests sizes or copies the queue: it just reads.
// - A handler reads all its fields before it changes anything, so that a
//   message split at any byte is acted on once, when its last byte arrives.
// - A bad value in a message that was read whole (an index out of range, a
//   style past its table) is reported by throwing ProtocolError (or any
//   std::exception) after the read: the dispatcher drops that message, logs
//   one line and goes on with the next one.
// - A handler that catches its own errors and logs them must let
//   NotEnoughDataError through.
// - A handler that opens a message box sets ctx.dispatch_held until the box
//   is closed; dispatch resumes on the next poll after that.
//
// Handlers are registered by feature: each handlers_*.cpp file defines one
// Register*Handlers function that fills its entries of the table.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/game_context.h"
#include "net/server_message_table.h"

namespace qv {

using MessageHandler = void (*)(GameContext&);

struct HandlerEntry {
  const char* name = nullptr;        // the message's name, for logs
  MessageHandler handler = nullptr;  // nullptr = a number the server never sends
  // Fewest bytes the message can have, number Byte included, from its row of
  // the message table. With fewer queued the handler is not even called: a
  // short read costs an exception, and most blocks end inside a message.
  std::int32_t min_size = 1;
  // For a message of plain fields with Strings: where their lengths are, so
  // that one that has not fully arrived waits without its handler being
  // called (a short read inside the handler costs an exception).
  FlatServerLayout flat;
};

using HandlerTable = std::array<HandlerEntry, 256>;

// A message that was read whole but carries a value the client cannot use.
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The table, built once: every number of the message table gets its name,
// its fewest bytes and the reader of messages whose feature is not built yet
// (ReadUnbuiltMessage); the Register*Handlers functions below then put in
// the handlers that exist.
const HandlerTable& ServerHandlers();

// Reads a message by its row alone and drops it; the first one of each number
// in a session (GameContext::unbuilt_logged) writes one support-log line
// with its name.
void ReadUnbuiltMessage(GameContext& ctx);

// Name of a message number ("" when it has none).
const char* ServerMessageName(std::uint8_t number);

// Fill the entries of each group (handlers_login.cpp, handlers_world.cpp,
// handlers_status.cpp, handlers_console.cpp, handlers_trade.cpp). Each sets handlers only; the
// names and fewest bytes come from the message table.
void RegisterLoginHandlers(HandlerTable& table);
void RegisterWorldHandlers(HandlerTable& table);
void RegisterStatusHandlers(HandlerTable& table);
void RegisterConsoleHandlers(HandlerTable& table);
void RegisterTradeHandlers(HandlerTable& table);
void RegisterGameMasterHandlers(HandlerTable& table);  // handlers_gm.cpp
void RegisterRankingHandlers(HandlerTable& table);
void RegisterMarketHandlers(HandlerTable& table);
void RegisterClanHandlers(HandlerTable& table);
void RegisterPartyHandlers(HandlerTable& table);
void RegisterQuestHandlers(HandlerTable& table);
void RegisterEventHandlers(HandlerTable& table);

// Puts a message's handler into the table.
inline void SetHandler(HandlerTable& table, ServerMessage message, MessageHandler handler) {
  table[static_cast<std::uint8_t>(message)].handler = handler;
}

// Result of one dispatch run, for the connection and the tests.
enum class DispatchStop : std::uint8_t {
  QueueEmpty,        // every message handled
  Incomplete,        // the front message has not fully arrived
  Held,              // a message box is open
  UnknownMessage,    // a number the server never sends: logged, connection closed
};

// Handles messages from the front of ctx.incoming until the queue is empty, a
// message is incomplete, dispatch is held, or an unassigned number arrives.
// Returns why it stopped; `handled` (when given) counts the messages handled.
DispatchStop HandleIncomingData(GameContext& ctx, std::int64_t* handled = nullptr);

// Same, against a table of the caller's (tests, the fuzzer).
DispatchStop HandleIncomingData(GameContext& ctx, const HandlerTable& table, std::int64_t* handled = nullptr);

// Reads helpers shared by handlers: a tile coordinate, char index or heading
// checked against its range; they throw ProtocolError when out of range.
void CheckTile(int x, int y);
void CheckCharIndex(int index);

// Field n (counted from 1) of a text split at one separator; the last field
// runs to the end, and an n past the number of fields wraps round to the
// first fields.
std::string GetTextField(std::string_view text, int n, char separator);

// Console line written when the server sends something the client cannot
// follow and the connection is closed.
inline constexpr const char* kConnectionLostText =
    "Se perdi\xF3 la conexi\xF3n con el servidor.";

}  // namespace qv
