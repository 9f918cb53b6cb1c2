#include "net/dispatch.h"

#include <exception>
#include <optional>
#include <string>

#include "base/support_log.h"
#include "net/handlers_status.h"
#include "world/map_size.h"
#include "net/net_trace.h"

namespace qv {
namespace {

HandlerTable BuildTable() {
  HandlerTable table{};
  for (const ServerMessageRow& row : kServerMessageRows) {
    HandlerEntry& entry = table[row.number];
    entry.name = row.name.data();  // the rows' names are string literals
    entry.handler = &ReadUnbuiltMessage;
    entry.min_size = ServerMessageMinSize(row);
    entry.flat = FlatLayoutOf(row);
  }
  RegisterLoginHandlers(table);
  RegisterWorldHandlers(table);
  RegisterStatusHandlers(table);
  RegisterConsoleHandlers(table);
  RegisterTradeHandlers(table);
  RegisterGameMasterHandlers(table);
  RegisterRankingHandlers(table);
  RegisterMarketHandlers(table);
  RegisterClanHandlers(table);
  RegisterPartyHandlers(table);
  RegisterQuestHandlers(table);
  RegisterEventHandlers(table);
  return table;
}

void LogHandlerFailure(std::uint8_t number, const std::exception& e) {
  LogError("Error en HandleIncomingData. N\xFAmero " + std::to_string(HandlerErrorNumber(e)) +
           " Descripci\xF3n: " + e.what() + " en paquete " + std::to_string(number));
}

// The stream cannot be followed past an unknown number: tell the player and
// close, instead of leaving a connection that silently handles nothing more.
void AbandonStream(GameContext& ctx, std::uint8_t number) {
  LogError("Paquete desconocido " + std::to_string(number) + " recibido del servidor; se cierra la conexi\xF3n.");
  ctx.console->ConsoleAppend(kConnectionLostText, 255, 0, 0, true, false);
  ctx.incoming->Clear();
  ctx.connection->Disconnect();
}

}  // namespace

const HandlerTable& ServerHandlers() {
  static const HandlerTable table = BuildTable();
  return table;
}

void ReadUnbuiltMessage(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  const DecodedServerMessage message = DecodeServerMessage(in.Bytes());
  if (message.status == ServerDecodeStatus::Incomplete) throw NotEnoughDataError();
  if (message.status != ServerDecodeStatus::Ok) throw ProtocolError("message without a row");
  in.Drop(static_cast<std::int32_t>(message.size));
  const std::uint8_t number = message.row->number;
  if (ctx.unbuilt_logged[number]) return;
  ctx.unbuilt_logged[number] = true;
  LogError("Paquete " + std::to_string(number) + " (" + std::string(message.row->name) +
           ") recibido y descartado: esa funci\xF3n del juego todav\xED" "a no est\xE1 disponible.");
}

const char* ServerMessageName(std::uint8_t number) {
  const char* name = ServerHandlers()[number].name;
  return name ? name : "";
}

void CheckTile(int x, int y) {
  if (!IsOnMap(x, y)) {
    throw ProtocolError("tile (" + std::to_string(x) + "," + std::to_string(y) + ") outside the map");
  }
}

void CheckCharIndex(int index) {
  if (index < 1 || index > 10000) throw ProtocolError("character index " + std::to_string(index) + " out of range");
}

DispatchStop HandleIncomingData(GameContext& ctx, std::int64_t* handled) {
  return HandleIncomingData(ctx, ServerHandlers(), handled);
}

DispatchStop HandleIncomingData(GameContext& ctx, const HandlerTable& table, std::int64_t* handled) {
  clsByteQueue& in = *ctx.incoming;
  std::int64_t count = 0;
  DispatchStop stop = DispatchStop::QueueEmpty;
  // The trace is started or stopped between runs, never by a handler.
  const bool trace = NetTraceOn();
  while (true) {
    if (ctx.dispatch_held) {
      stop = DispatchStop::Held;
      break;
    }
    if (in.Length() == 0) {
      stop = DispatchStop::QueueEmpty;
      break;
    }
    const std::uint8_t number = in.PeekByte();
    const HandlerEntry& entry = table[number];
    const MessageHandler handler = entry.handler;
    if (!handler) {
      AbandonStream(ctx, number);
      stop = DispatchStop::UnknownMessage;
      break;
    }
    if (in.Length() < entry.min_size || (entry.flat.strings && !FlatMessageQueued(entry.flat, in.Bytes()))) {
      stop = DispatchStop::Incomplete;
      break;
    }
    // The trace reads the message by its row before the handler takes it.
    std::optional<DecodedServerMessage> traced;
    if (trace) traced = DecodeServerMessage(in.Bytes());
    clsByteQueue::Checkpoint checkpoint(in);
    try {
      handler(ctx);
      checkpoint.Commit();
      ++count;
      if (traced) TraceServerMessage(*traced);
    } catch (const NotEnoughDataError&) {
      // Not all there yet: the checkpoint puts the message back, number
      // included, and it is read again when more bytes arrive.
      checkpoint.Rollback();
      stop = DispatchStop::Incomplete;
      break;
    } catch (const std::exception& e) {
      // The message was read but could not be used: drop it whole so the
      // stream goes on with the next one.
      if (checkpoint.Consumed() == 0) in.Drop(1);
      checkpoint.Commit();
      LogHandlerFailure(number, e);
      ++count;
      if (traced) TraceServerMessage(*traced);
    }
  }
  if (handled) *handled += count;
  return stop;
}

}  // namespace qv
