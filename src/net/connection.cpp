#include "net/connection.h"

#include <algorithm>

#include "base/clock.h"
#include "base/support_log.h"
#include "world/char_list.h"
#include "net/client_messages.h"
#include "net/dispatch.h"
#include "net/net_trace.h"

namespace qv {
namespace {

// The outgoing queue is emptied into the send buffer on every loop pass; this
// capacity only has to hold what the writers queue within one pass.
constexpr std::int32_t kOutgoingCapacity = 64 * 1024;
// The incoming queue grows when one message is larger than it (a long text);
// past this the stream is not believed.
constexpr std::int32_t kMaxIncomingCapacity = 1024 * 1024;
// The send buffer gives up past this (a peer that never reads).
constexpr std::size_t kMaxSendBuffer = 4 * 1024 * 1024;

}  // namespace

Connection::Connection(GameSocket& socket, GameContext& ctx) : socket_(socket), ctx_(ctx) {
  ctx_.connection = this;
  if (ctx_.outgoing->Capacity() < kOutgoingCapacity) ctx_.outgoing->SetCapacity(kOutgoingCapacity);
}

Connection::~Connection() {
  if (ctx_.connection == this) ctx_.connection = nullptr;
}

void Connection::Open(const std::string& host, std::uint16_t port) {
  if (socket_.IsConnected() || socket_.IsConnecting()) socket_.Close();
  // Nothing meant for the old connection may reach the new one.
  send_buffer_.clear();
  ctx_.outgoing->Clear();
  ctx_.incoming->Clear();
  ctx_.dispatch_held = false;
  ctx_.unbuilt_logged = {};
  socket_.Connect(host, port);
}

void Connection::SendLoginRequest() {
  UserState& u = *ctx_.user;
  clsByteQueue& out = *ctx_.outgoing;
  const AccountDataRecord& a = u.AccountData;
  switch (u.LoginState) {
    case LoginRequest::AccountCreate: msg::AccountCreate(out, a.Name, a.Password, a.Pin, a.Email); break;
    case LoginRequest::AccountLogin: msg::AccountLogin(out, a.Name, a.Password); break;
    case LoginRequest::AccountLoginChar: msg::AccountLoginChar(out, a.Name, a.Password, u.CharacterName); break;
    case LoginRequest::AccountCreateChar:
      msg::AccountCreateChar(out, a.Name, a.Password, u.CharacterName, static_cast<std::uint8_t>(u.NewCharClass),
                             static_cast<std::uint8_t>(u.NewCharRace), static_cast<std::uint8_t>(u.NewCharGender));
      break;
    case LoginRequest::AccountRemoveChar:
      msg::AccountRemoveChar(out, a.Name, a.Password, static_cast<std::uint8_t>(u.SelectedCharacterSlot));
      break;
    case LoginRequest::AccountRecover: msg::AccountRecover(out, a.Name, a.Pin, a.Email); break;
    case LoginRequest::AccountAddTemporal:
      msg::AccountAddTemporal(out, a.Name, a.Password, u.CharacterName, u.AddCharPassword, u.AddCharEmail,
                              u.AddCharPin);
      break;
    case LoginRequest::None: break;
  }
  FlushOutgoing();
}

void Connection::FlushOutgoing() {
  clsByteQueue& out = *ctx_.outgoing;
  if (out.Length() > 0) {
    ++activity_;
    const auto bytes = out.Bytes();
    if (NetTraceOn()) TraceClientMessages(bytes);
    std::vector<std::uint8_t> taken(bytes.begin(), bytes.end());
    out.Clear();
    WriteToSocket(taken);
  } else if (!send_buffer_.empty()) {
    WriteToSocket({});
  }
}

void Connection::WriteToSocket(std::span<const std::uint8_t> bytes) {
  // Bytes left over from a short write go first, so the order never changes.
  send_buffer_.insert(send_buffer_.end(), bytes.begin(), bytes.end());
  if (send_buffer_.empty()) return;
  if (!socket_.IsWritable()) {
    if (!socket_.IsConnecting() && !socket_.IsConnected()) {
      // No connection to send them on: they belonged to one that is gone.
      send_buffer_.clear();
      return;
    }
    if (send_buffer_.size() > kMaxSendBuffer) {
      LogError("La conexi\xF3n no acepta datos; se cierra.");
      Disconnect();
    }
    return;
  }
  const std::size_t sent = socket_.Write(send_buffer_);
  send_buffer_.erase(send_buffer_.begin(), send_buffer_.begin() + static_cast<std::ptrdiff_t>(sent));
  if (send_buffer_.size() > kMaxSendBuffer) {
    LogError("La conexi\xF3n no acepta datos; se cierra.");
    Disconnect();
  }
}

void Connection::TimerPing() {
  // Saturates instead of wrapping after about nine hours without pings.
  if (ping_ticks_ < INT16_MAX) ++ping_ticks_;
  if (ctx_.user->PingSentAt != 0 && ping_ticks_ > 2) {
    ping_ticks_ = 0;
    ctx_.user->PingSentAt = 0;
  }
}

void Connection::Disconnect() {
  socket_.Close();
  send_buffer_.clear();
  ctx_.incoming->Clear();
}

bool Connection::BudgetSpent() const {
  if (poll_bytes_ >= kDispatchBytesPerPoll) return true;
  return ctx_.clock != nullptr && ctx_.clock->NowMs() - poll_started_ms_ >= kDispatchMsPerPoll;
}

void Connection::Poll() {
  poll_started_ms_ = ctx_.clock != nullptr ? ctx_.clock->NowMs() : 0;
  poll_bytes_ = 0;
  // Events left when the budget is spent stay in the socket, in order.
  while (!BudgetSpent()) {
    const auto e = socket_.Poll();
    if (!e) break;
    ++activity_;
    switch (e->kind) {
      case SocketEventKind::Connected: OnConnected(); break;
      case SocketEventKind::DataArrived: OnDataArrived(); break;
      case SocketEventKind::Error: OnError(*e); break;
      case SocketEventKind::Closed: OnClosed(); break;
    }
  }
  // A message box that held dispatch may have been closed since, or the last
  // pass's budget left data behind: handle what waited in the queue and in
  // the socket.
  if (!ctx_.dispatch_held && socket_.IsConnected() && !BudgetSpent()) {
    Dispatch();
    OnDataArrived();
  }
}

void Connection::OnConnected() { ctx_.windows->SetSecondTimer(true); }

void Connection::OnDataArrived() {
  clsByteQueue& in = *ctx_.incoming;
  std::uint8_t buffer[4096];
  // Take only what fits, dispatch to make room, and take more; nothing
  // received is dropped. A single message larger than the queue grows it.
  while (true) {
    std::int32_t space = in.Capacity() - in.Length();
    if (space == 0) {
      // While a message box holds dispatch the rest waits in the socket.
      if (ctx_.dispatch_held) return;
      if (in.Capacity() >= kMaxIncomingCapacity) {
        LogError("Mensaje del servidor demasiado largo; se cierra la conexi\xF3n.");
        ctx_.console->ConsoleAppend(kConnectionLostText, 255, 0, 0, true, false);
        Disconnect();
        return;
      }
      in.SetCapacity(std::min(in.Capacity() * 2, kMaxIncomingCapacity));
      space = in.Capacity() - in.Length();
    }
    const std::size_t want = std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(space));
    const std::size_t got = socket_.Read(std::span<std::uint8_t>(buffer, want));
    if (got == 0) break;
    in.WriteBlock(std::span<const std::uint8_t>(buffer, got));
    poll_bytes_ += got;
    if (!ctx_.dispatch_held) Dispatch();
    if (!socket_.IsConnected() || BudgetSpent()) return;
  }
}

void Connection::Dispatch() {
  if (ctx_.incoming->Length() == 0) return;
  ++activity_;
  HandleIncomingData(ctx_);
}

void Connection::OnError(const SocketEvent& e) {
  if (e.code == kStillConnectingCode) {
    ctx_.windows->ShowNotice("Por favor espere, intentando completar conexion.", nullptr);
    return;
  }
  ctx_.windows->ShowNotice(e.description, nullptr);
  ctx_.windows->SetSecondTimer(false);
  Disconnect();
  if (!ctx_.windows->IsOpen(WindowId::frmCrearPersonaje)) ctx_.windows->Open(WindowId::frmConnect);
}

void Connection::OnClosed() {
  ctx_.windows->SetSecondTimer(false);
  Disconnect();
  const bool creation = ctx_.windows->IsOpen(WindowId::frmCrearPersonaje);
  if (creation)
    ctx_.windows->CloseAllExcept({WindowId::frmConnect, WindowId::frmCrearPersonaje});
  else
    ctx_.windows->CloseAllExcept({WindowId::frmConnect});
  if (!creation) ctx_.windows->Open(WindowId::frmConnect);
  ctx_.windows->Close(WindowId::frmMain);
  ResetSession();
}

void Connection::ResetSession() {
  UserState& u = *ctx_.user;
  u.MovementPaused = false;
  u.Meditating = false;
  u.NewCharClass = u.NewCharRace = u.NewCharGender = 0;
  u.AddCharEmail.clear();
  u.EchoValues = {};
  u.SkillValue = {};
  u.Attributes = {};
  u.ClassNumber = 0;
  u.FreeSkillPoints = 0;
  ctx_.windows->StopWorkMacro();
  ctx_.dispatch_held = false;
}

void ServerStatusProbe::Activate(const std::string& host, std::uint16_t port) {
  socket_.Close();
  status_ = Status::Checking;
  started_at_ = clock_.NowMs();
  socket_.Connect(host, port);
}

ServerStatusProbe::Status ServerStatusProbe::Poll() {
  if (status_ != Status::Checking) return status_;
  while (auto e = socket_.Poll()) {
    if (e->kind == SocketEventKind::Connected) {
      status_ = Status::Online;
      break;
    }
    if (e->kind == SocketEventKind::Error || e->kind == SocketEventKind::Closed) {
      status_ = Status::Offline;
      break;
    }
  }
  if (status_ == Status::Checking && clock_.NowMs() - started_at_ >= kTimeLimitMs) status_ = Status::Offline;
  // The probe's connection is used for nothing else.
  if (status_ != Status::Checking) socket_.Close();
  return status_;
}

}  // namespace qv
