// Handlers of the duel placings, the game master's event panel and the bet
// windows.
#include <string>

#include "base/text_lists.h"
#include "base/text_encoding.h"
#include "net/dispatch.h"

namespace qv {
namespace {

// SendRetos: String of three parts separated by "-", upper-cased into the
// duel window's placings.
void HandleSendRetos(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::vector<std::string> parts = SplitList(in.ReadASCIIString(), '-');
  // Missing parts leave their placing empty.
  for (std::size_t i = 0; i < ctx.user->DuelPlacings.size(); ++i)
    ctx.user->DuelPlacings[i] = i < parts.size() ? Cp1252ToUpper(parts[i]) : std::string();
  ctx.windows->Open(WindowId::FrmDuelos);
}

// TournamentPanel: Byte kind; kind 1: five Bytes of event kinds; kind 2:
// Byte entrants, Byte places, Byte minimum level, Byte maximum level, Long
// gold pool, Long coin pool, String entrants separated by "-". Other kinds
// carry nothing.
void HandleTournamentPanel(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int kind = in.ReadByte();
  EventsTable& events = *ctx.user;
  if (kind == 1) {
    for (int& e : events.RunningEvents) e = in.ReadByte();
  } else if (kind == 2) {
    RunningEventInfo info;
    info.Entrants = in.ReadByte();
    info.Places = in.ReadByte();
    info.MinLevel = in.ReadByte();
    info.MaxLevel = in.ReadByte();
    info.GoldPool = in.ReadLong();
    info.CoinPool = in.ReadLong();
    for (const std::string& name : SplitList(in.ReadASCIIString(), '-')) info.EntrantNames.push_back(Cp1252ToUpper(name));
    events.RunningEvent = std::move(info);
  } else {
    return;
  }
  ctx.windows->Refill(WindowId::frmPanelTorneo);
}

// PacketGambleSv: Byte kind; 0: String bettors separated by "-"; 1: Long
// coins, Long gold; 2: String bets separated by ",". Other kinds carry
// nothing.
void HandlePacketGambleSv(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int kind = in.ReadByte();
  EventsTable& events = *ctx.user;
  switch (kind) {
    case 0:
      events.Bettors = SplitList(in.ReadASCIIString(), '-');
      ctx.windows->Refill(WindowId::FrmApuestasGM);
      return;
    case 1:
      events.BetCoins = in.ReadLong();
      events.BetGold = in.ReadLong();
      return;
    case 2:
      for (std::string& bet : SplitList(in.ReadASCIIString(), ',')) events.BetsPending.push_back(std::move(bet));
      ctx.windows->Open(WindowId::FrmApuestas);
      ctx.windows->Refill(WindowId::FrmApuestas);
      return;
    default:
      return;
  }
}

}  // namespace

void RegisterEventHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::SendRetos, &HandleSendRetos);
  SetHandler(table, ServerMessage::TournamentPanel, &HandleTournamentPanel);
  SetHandler(table, ServerMessage::PacketGambleSv, &HandlePacketGambleSv);
}

}  // namespace qv
