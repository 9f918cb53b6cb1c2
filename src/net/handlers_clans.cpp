// Handlers of the clan messages: they keep the clan table of the world
// picture (clan, member and applicant lists, the clan and character sheets,
// the news board, the offers, the application text, the founding flag) and
// open or refill the clan windows, which take their lists from that table.
#include <string>
#include <utility>
#include <vector>

#include "net/dispatch.h"

namespace qv {
namespace {

// Opens the window and has it take its rows again (an open window keeps its
// own copies of the lists for its filters).
void Show(GameContext& ctx, WindowId id) {
  ctx.windows->Open(id);
  ctx.windows->Refill(id);
}

// GuildDirectory: NUL list of clan names.
void HandleGuildDirectory(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  ctx.user->ClanNames = SplitNulList(in.ReadASCIIString());
  Show(ctx, WindowId::frmGuildAdm);
}

// GuildNewsBoard: String news, NUL list of clans at war, NUL list of allies.
void HandleGuildNewsBoard(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  std::string news = in.ReadASCIIString();
  std::vector<std::string> wars = SplitNulList(in.ReadASCIIString());
  std::vector<std::string> allies = SplitNulList(in.ReadASCIIString());
  ClanTable& c = *ctx.user;
  c.ClanNewsText = ClanTextForDisplay(news);
  c.ClanWars = std::move(wars);
  c.ClanAllies = std::move(allies);
  Show(ctx, WindowId::frmGuildNews);
}

// GuildApplicationText / GuildApplicationShow: String text. Only the second
// shows the request window.
template <bool shown>
void HandleApplicationText(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  ctx.user->ClanApplicationShown = ClanTextForDisplay(in.ReadASCIIString());
  if (shown)
    Show(ctx, WindowId::frmUserRequest);
  else
    ctx.windows->Refill(WindowId::frmUserRequest);
}

// AllianceOffers / PeaceOffers: NUL list of clan names.
template <ClanProposal kind>
void HandleOffers(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  ClanTable& c = *ctx.user;
  c.ClanOffers = SplitNulList(in.ReadASCIIString());
  // The window takes its picture by the kind as it loads.
  if (c.ClanOfferKind != kind && ctx.windows->IsOpen(WindowId::frmPeaceProp)) ctx.windows->Close(WindowId::frmPeaceProp);
  c.ClanOfferKind = kind;
  Show(ctx, WindowId::frmPeaceProp);
}

// CharacterSheet: String name, Byte race, Byte class, Byte gender, Byte
// level, Long gold, Long bank gold, Long reputation, String applications,
// String current clan, String clan history, Boolean royal army, Boolean dark
// legion, Long citizens killed, Long criminals killed.
void HandleCharacterSheet(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  ClanCharacterSheet s;
  s.Name = in.ReadASCIIString();
  s.Race = in.ReadByte();
  s.Class = in.ReadByte();
  s.Gender = in.ReadByte();
  s.Level = in.ReadByte();
  s.Gold = in.ReadLong();
  s.BankGold = in.ReadLong();
  s.Reputation = in.ReadLong();
  s.Applications = ClanTextForDisplay(in.ReadASCIIString());
  s.Clan = in.ReadASCIIString();
  s.ClanHistory = ClanTextForDisplay(in.ReadASCIIString());
  s.RoyalArmy = in.ReadBoolean();
  s.DarkLegion = in.ReadBoolean();
  s.CitizensKilled = in.ReadLong();
  s.CriminalsKilled = in.ReadLong();
  ctx.user->CharSheet = std::move(s);
  Show(ctx, WindowId::frmCharInfo);
}

// GuildLeaderPanel: NUL list of clan names, NUL list of members, String
// news, NUL list of applicants.
void HandleGuildLeaderPanel(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  std::vector<std::string> clans = SplitNulList(in.ReadASCIIString());
  std::vector<std::string> members = SplitNulList(in.ReadASCIIString());
  std::string news = in.ReadASCIIString();
  std::vector<std::string> applicants = SplitNulList(in.ReadASCIIString());
  ClanTable& c = *ctx.user;
  c.ClanNames = std::move(clans);
  c.ClanMemberNames = std::move(members);
  c.ClanPanelNews = ClanTextForDisplay(news);
  c.ClanApplicants = std::move(applicants);
  Show(ctx, WindowId::frmGuildLeader);
}

// GuildMemberPanel: NUL list of clan names, NUL list of members.
void HandleGuildMemberPanel(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  std::vector<std::string> clans = SplitNulList(in.ReadASCIIString());
  std::vector<std::string> members = SplitNulList(in.ReadASCIIString());
  ClanTable& c = *ctx.user;
  c.ClanNames = std::move(clans);
  c.ClanMemberNames = std::move(members);
  Show(ctx, WindowId::frmGuildMember);
}

// GuildSheet: String name, String founder, String creation date, String
// leader, String web page, Integer members, Boolean elections open, String
// alignment, Integer enemies, Integer allies, String anti-faction text, NUL
// list of at least eight codex lines, String description.
void HandleGuildSheet(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  ClanSheet s;
  s.Name = in.ReadASCIIString();
  s.Founder = in.ReadASCIIString();
  s.Created = in.ReadASCIIString();
  s.Leader = in.ReadASCIIString();
  s.Web = in.ReadASCIIString();
  s.Members = in.ReadInteger();
  s.ElectionsOpen = in.ReadBoolean();
  s.Alignment = in.ReadASCIIString();
  s.Enemies = in.ReadInteger();
  s.Allies = in.ReadInteger();
  s.AntiFaction = in.ReadASCIIString();
  const std::vector<std::string> codex = SplitNulList(in.ReadASCIIString());
  s.Description = ClanTextForDisplay(in.ReadASCIIString());
  // Read whole first, so a short codex drops the whole sheet and the window
  // never shows one half filled.
  if (codex.size() < static_cast<std::size_t>(kClanCodexLines))
    throw ProtocolError("a clan sheet with " + std::to_string(codex.size()) + " codex lines");
  for (int i = 0; i < kClanCodexLines; ++i)
    s.Codex[static_cast<std::size_t>(i)] = codex[static_cast<std::size_t>(i)];
  ctx.user->ClanSheetShown = std::move(s);
  Show(ctx, WindowId::frmGuildBrief);
}

// GuildFoundationStart / GuildFoundationShow: no fields. Only the first
// starts a founding; the second lets the leader rewrite the codex.
template <bool founding>
void HandleGuildFoundation(GameContext& ctx) {
  ctx.incoming->ReadByte();
  if (founding) ctx.user->ClanFounding = true;
  ctx.windows->Open(WindowId::frmGuildFoundation);
}

}  // namespace

void RegisterClanHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::GuildDirectory, &HandleGuildDirectory);
  SetHandler(table, ServerMessage::GuildNewsBoard, &HandleGuildNewsBoard);
  SetHandler(table, ServerMessage::GuildApplicationText, &HandleApplicationText<false>);
  SetHandler(table, ServerMessage::AllianceOffers, &HandleOffers<ClanProposal::Alliance>);
  SetHandler(table, ServerMessage::PeaceOffers, &HandleOffers<ClanProposal::Peace>);
  SetHandler(table, ServerMessage::CharacterSheet, &HandleCharacterSheet);
  SetHandler(table, ServerMessage::GuildLeaderPanel, &HandleGuildLeaderPanel);
  SetHandler(table, ServerMessage::GuildMemberPanel, &HandleGuildMemberPanel);
  SetHandler(table, ServerMessage::GuildSheet, &HandleGuildSheet);
  SetHandler(table, ServerMessage::GuildFoundationStart, &HandleGuildFoundation<true>);
  SetHandler(table, ServerMessage::GuildApplicationShow, &HandleApplicationText<true>);
  SetHandler(table, ServerMessage::GuildFoundationShow, &HandleGuildFoundation<false>);
}

}  // namespace qv
