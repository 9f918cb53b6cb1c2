// Handlers of the party messages: the member rows with their shares and
// bonuses, the requests to join and the party's earnings. They keep the
// party table of the world picture; the party window takes its rows from it.
#include <string>

#include "net/dispatch.h"

namespace qv {
namespace {

// PartyMemberInfo: five times (String name, Byte experience share, Byte gold
// share), then four Booleans (the bonuses).
void HandlePartyMemberInfo(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  PartyTable party;
  for (PartyMemberRow& row : party.PartyMembers) {
    row.Name = in.ReadASCIIString();
    row.ExperienceShare = in.ReadByte();
    row.GoldShare = in.ReadByte();
  }
  for (bool& bonus : party.PartyBonuses) bonus = in.ReadBoolean();
  PartyTable& mine = *ctx.user;
  mine.PartyMembers = party.PartyMembers;
  mine.PartyBonuses = party.PartyBonuses;
  if (!ctx.windows->IsOpen(WindowId::frmParty)) ctx.windows->Open(WindowId::frmParty);
  ctx.windows->Refill(WindowId::frmParty);
}

// PartyRequests: ten Strings; the empty ones are not listed.
void HandlePartyRequests(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  std::vector<std::string> names;
  for (int i = 0; i < kPartyRequestRows; ++i) {
    std::string name = in.ReadASCIIString();
    if (!name.empty()) names.push_back(std::move(name));
  }
  ctx.user->PartyRequestNames = std::move(names);
  ctx.windows->Refill(WindowId::frmParty);
}

// PartyEarnings: Long experience, Long gold.
void HandlePartyEarnings(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::int32_t experience = in.ReadLong();
  const std::int32_t gold = in.ReadLong();
  ctx.user->PartyExperienceEarned = experience;
  ctx.user->PartyGoldEarned = gold;
}

}  // namespace

void RegisterPartyHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::PartyMemberInfo, &HandlePartyMemberInfo);
  SetHandler(table, ServerMessage::PartyRequests, &HandlePartyRequests);
  SetHandler(table, ServerMessage::PartyEarnings, &HandlePartyEarnings);
}

}  // namespace qv
