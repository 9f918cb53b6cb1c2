// Handlers of the game master's list messages: the spawn list and the help
// requests are added to (never cleared), the panel is shown, and the panel's
// user list is taken only while the panel is on screen.
#include <string>
#include <string_view>
#include <vector>

#include "base/text_lists.h"
#include "net/dispatch.h"

namespace qv {
namespace {

std::vector<std::string> ReadNulList(GameContext& ctx) {
  ctx.incoming->ReadByte();
  return SplitNulList(ctx.incoming->ReadASCIIString());
}

void Append(std::vector<std::string>& to, std::vector<std::string> rows) {
  to.insert(to.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

// SpawnCatalogue (106): String NUL list of creature names.
void HandleSpawnCatalogue(GameContext& ctx) {
  Append(ctx.user->SpawnArrived, ReadNulList(ctx));
  ctx.windows->Open(WindowId::frmSpawnList);
  ctx.windows->Refill(WindowId::frmSpawnList);
}

// SosEntries (107): String NUL list of help requests.
void HandleSosEntries(GameContext& ctx) {
  Append(ctx.user->HelpRequestsArrived, ReadNulList(ctx));
  ctx.windows->Open(WindowId::frmMSG);
  ctx.windows->Refill(WindowId::frmMSG);
}

// GmPanelShow (108): no fields.
void HandleGmPanelShow(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.windows->Open(WindowId::frmPanelGm);
}

// GmPanelUserList (109): String NUL list of user names. A list for a panel
// that is not on screen is read and dropped.
void HandleGmPanelUserList(GameContext& ctx) {
  std::vector<std::string> users = ReadNulList(ctx);
  if (!ctx.windows->IsOpen(WindowId::frmPanelGm)) return;
  ctx.user->GmUserList = std::move(users);
  ctx.windows->Refill(WindowId::frmPanelGm);
}

}  // namespace

void RegisterGameMasterHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::SpawnCatalogue, &HandleSpawnCatalogue);
  SetHandler(table, ServerMessage::SosEntries, &HandleSosEntries);
  SetHandler(table, ServerMessage::GmPanelShow, &HandleGmPanelShow);
  SetHandler(table, ServerMessage::GmPanelUserList, &HandleGmPanelUserList);
}

}  // namespace qv
