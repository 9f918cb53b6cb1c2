// Server messages that move the client between its screens (account window,
// game, connect window), the account's character list, the attributes of the
// creation window and a few staff tools.
#include <string>
#include <vector>

#include "base/random.h"
#include "world/char_list.h"
#include "net/client_messages.h"
#include "net/dispatch.h"

namespace qv {
namespace {

// Field n (from 1) of text split at sep; the last field runs to the end. A
// search that finds nothing starts the next one from the beginning, so an n
// past the number of fields wraps round.
std::string GetTextFieldImpl(std::string_view text, int n, char sep) {
  std::size_t start = 0;  // where the field begins
  std::size_t search_from = 0;
  for (int i = 1; i < n; ++i) {
    const std::size_t found = text.find(sep, search_from);
    if (found == std::string_view::npos) {
      start = 0;
      search_from = 0;
    } else {
      start = found + 1;
      search_from = found + 1;
    }
  }
  const std::size_t end = text.find(sep, start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

void SetConnected(GameContext& ctx) {
  UserState& u = *ctx.user;
  for (WindowId w : {WindowId::frmCrearPersonaje, WindowId::frmConnect, WindowId::FrmCuenta}) ctx.windows->Close(w);
  const Char* own = ctx.chars->Find(u.CharIndex);
  u.Staff = own && own->Rank >= 1 && own->Rank <= 5;
  ctx.windows->Open(WindowId::frmMain);
  u.ShowFps = true;
  u.MovementLocked = false;
  u.EchoValues = {};
}

// 7: no fields.
void HandleLoggedIn(GameContext& ctx) {
  ctx.incoming->ReadByte();
  UserState& u = *ctx.user;
  u.InGame = true;
  u.ShowNames = true;
  SetConnected(ctx);
  if (ctx.tips_enabled && u.FirstLoginSinceStart && ctx.tip_count > 0) {
    u.TipNumber = RandomInRange(1, ctx.tip_count);
    ctx.windows->Open(WindowId::frmtip);
    ctx.windows->Refill(WindowId::frmtip);
    u.FirstLoginSinceStart = false;
  }
}

// 13: no fields. The server logs the player out.
void HandleForceDisconnect(GameContext& ctx) {
  ctx.incoming->ReadByte();
  UserState& u = *ctx.user;
  ctx.connection->Disconnect();
  ctx.windows->Close(WindowId::frmMain);
  ctx.sound->StopAllSounds();
  ctx.windows->Open(WindowId::frmConnect);
  u.CombatStance = u.Resting = u.Paralysed = u.MovementPaused = false;
  u.Blind = u.Meditating = u.Sailing = u.Mounted = false;
  u.FreeSkillPoints = 0;
  u.Trading = false;
  u.TravellingHome = false;
  ctx.engine->ResetFireSound();
  ctx.console->ClearConsole();
  ctx.engine->ClearClanMessages();
  ctx.engine->RemoveAllDialogs();
  ctx.chars->ClearAllInvisible();
  u.HiddenMarker = 0;
  ctx.windows->CloseAllExcept({WindowId::frmConnect});
  u.InventorySlots = {};
  ctx.sound->PlayMidi(2, -1);
}

std::array<std::uint8_t, kAttributeCount + 1> ReadAttributes(clsByteQueue& in) {
  std::array<std::uint8_t, kAttributeCount + 1> a{};
  for (int i = 1; i <= kAttributeCount; ++i) a[static_cast<std::size_t>(i)] = in.ReadByte();
  return a;
}

// 61: Byte x 5 attributes.
void HandleUserAttributes(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->Attributes = ReadAttributes(*ctx.incoming);
  ctx.user->AttributesReady = true;
}

// 66: String text. The box is modal: dispatch waits until it is closed; then,
// at the connect window, the connection ends so the next request opens a
// fresh one.
void HandleErrorNotice(GameContext& ctx) {
  ctx.incoming->ReadByte();
  const std::string text = ctx.incoming->ReadASCIIString();
  ctx.dispatch_held = true;
  GameContext* c = &ctx;
  ctx.windows->ShowNotice(text, [c] {
    c->dispatch_held = false;
    if (c->windows->IsOpen(WindowId::frmConnect) && !c->windows->IsOpen(WindowId::frmCrearPersonaje))
      c->connection->Disconnect();
  });
}

// 78: Byte x 5 attributes.
void HandleDiceRollResult(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->Attributes = ReadAttributes(*ctx.incoming);
  ctx.windows->Refill(WindowId::frmCrearPersonaje);
}

// 102: no fields. Nothing about the player's machine is sent: the answer
// carries an empty text and no titles.
void HandleCaptionsRequest(GameContext& ctx) {
  ctx.incoming->ReadByte();
  msg::CaptionsReply(*ctx.outgoing, "", 0);
}

// 103: String user name, String titles ("#"-separated), Byte number of titles.
void HandleCaptionsList(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::string user = in.ReadASCIIString();
  const std::string titles = in.ReadASCIIString();
  const int count = in.ReadByte();
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) list.push_back(GetTextFieldImpl(titles, i, '#'));
  ctx.user->CaptionsUser = user;
  ctx.user->CaptionsTitles = std::move(list);
  ctx.windows->Open(WindowId::Vercaptions);
  ctx.windows->Refill(WindowId::Vercaptions);
}

// 111: no fields. Answered with an empty list.
void HandleProcessListRequest(GameContext& ctx) {
  ctx.incoming->ReadByte();
  msg::ProcessListReply(*ctx.outgoing, "");
}

// 126: no fields. Only the notice; nothing on the player's machine is ended.
void HandleClientCloseOrder(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.dispatch_held = true;
  GameContext* c = &ctx;
  ctx.windows->ShowNotice("Advertido", [c] { c->dispatch_held = false; });
}

// 127: Long points.
void HandleExchangePoints(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.user->ExchangePointsValue = ctx.incoming->ReadLong();
}

// 128: Byte gender, Byte race.
void HandleChangeHeadOpen(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int gender = in.ReadByte();
  const int race = in.ReadByte();
  ctx.user->NewCharGender = static_cast<std::int16_t>(gender);
  ctx.user->NewCharRace = static_cast<std::int16_t>(race);
  ctx.windows->Open(WindowId::FrmNewCara);
  ctx.windows->Refill(WindowId::FrmNewCara);
}

// 138: Byte slot (0..2), Long value.
void HandleEchoValueSet(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int slot = in.ReadByte();
  const std::int32_t value = in.ReadLong();
  if (slot >= kEchoValueCount) throw ProtocolError("echo value slot " + std::to_string(slot) + " outside 0..2");
  ctx.user->EchoValues[static_cast<std::size_t>(slot)] = value;
}

// 139: 8 x (String name, Byte kept, Byte class, Byte level, Byte race).
void HandleAccountCharacterList(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  std::array<AccountCharacter, kAccountCharacterCount + 1> list{};
  for (int i = 1; i <= kAccountCharacterCount; ++i) {
    AccountCharacter& e = list[static_cast<std::size_t>(i)];
    e.Name = in.ReadASCIIString();
    e.Kept = in.ReadByte();
    e.ClassNumber = in.ReadByte();
    e.Level = in.ReadByte();
    e.RaceNumber = in.ReadByte();
  }
  ctx.user->AccountCharacters = std::move(list);
  if (!ctx.windows->IsOpen(WindowId::FrmCuenta)) ctx.windows->Open(WindowId::FrmCuenta);
  ctx.windows->Refill(WindowId::FrmCuenta);
}

// 140: no fields.
void HandleSearchWindowOpen(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.windows->Open(WindowId::frmBuscar);
}

// 141: Integer number, Boolean object (true) or creature (false), String text.
void HandleSearchResultLine(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int number = in.ReadInteger();
  const bool is_object = in.ReadBoolean();
  const std::string text = in.ReadASCIIString();
  ctx.user->SearchLines.push_back(SearchResultLine{number, is_object, text});
  ctx.windows->Refill(WindowId::frmBuscar);
}

}  // namespace

std::string GetTextField(std::string_view text, int n, char separator) { return GetTextFieldImpl(text, n, separator); }

void RegisterLoginHandlers(HandlerTable& t) {
  SetHandler(t, ServerMessage::LoggedIn, HandleLoggedIn);
  SetHandler(t, ServerMessage::ForceDisconnect, HandleForceDisconnect);
  SetHandler(t, ServerMessage::UserAttributes, HandleUserAttributes);
  SetHandler(t, ServerMessage::ErrorNotice, HandleErrorNotice);
  SetHandler(t, ServerMessage::DiceRollResult, HandleDiceRollResult);
  SetHandler(t, ServerMessage::CaptionsRequest, HandleCaptionsRequest);
  SetHandler(t, ServerMessage::CaptionsList, HandleCaptionsList);
  SetHandler(t, ServerMessage::ProcessListRequest, HandleProcessListRequest);
  SetHandler(t, ServerMessage::ClientCloseOrder, HandleClientCloseOrder);
  SetHandler(t, ServerMessage::ExchangePoints, HandleExchangePoints);
  SetHandler(t, ServerMessage::ChangeHeadOpen, HandleChangeHeadOpen);
  SetHandler(t, ServerMessage::EchoValueSet, HandleEchoValueSet);
  SetHandler(t, ServerMessage::AccountCharacterList, HandleAccountCharacterList);
  SetHandler(t, ServerMessage::SearchWindowOpen, HandleSearchWindowOpen);
  SetHandler(t, ServerMessage::SearchResultLine, HandleSearchResultLine);
}

}  // namespace qv
