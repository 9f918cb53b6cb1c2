#include "net/dispatch.h"

#include <exception>
#include <string>

#include "core/support_log.h"
#include "net/handlers_status.h"

namespace qv {
namespace {

// Names of the server messages by number; numbers left out have none.
constexpr std::pair<int, const char*> kMessageNames[] = {
    {1, "PacketGambleSv"}, {2, "SendRetos"}, {3, "ShortMsj"}, {4, "DescNpcs"}, {5, "PalabrasMagicas"},
    {7, "LoggedIn"}, {8, "ClearAllBubbles"}, {9, "ClearCharBubble"}, {10, "SailingSwitch"},
    {11, "MountSwitch"}, {12, "DamageNumber"}, {13, "ForceDisconnect"}, {14, "NpcTradeClosed"},
    {15, "BankClosed"}, {16, "NpcTradeOpened"}, {17, "BankOpened"}, {18, "ExchangeOpened"},
    {19, "ExchangeDetail"}, {20, "UserTradeOpened"}, {21, "UserTradeClosed"}, {22, "UserTradePeerConfirmed"},
    {23, "UserTradeChat"}, {24, "SmithingOpened"}, {25, "CarpentryOpened"}, {26, "SetStamina"},
    {27, "SetMana"}, {28, "SetHealth"}, {29, "SetGold"}, {30, "BankGoldChanged"}, {31, "UpdateExp"},
    {32, "MapChange"}, {33, "OwnPosition"}, {34, "SpeechBubble"}, {35, "ConsoleLine"},
    {36, "ClanConsoleLine"}, {37, "NoticeWindow"}, {38, "StoreUserNumber"}, {39, "OwnCharIndex"},
    {40, "CharacterCreate"}, {41, "CharErase"}, {42, "CharRename"}, {43, "CharStep"}, {44, "OwnCharStep"},
    {45, "CharLook"}, {46, "GroundObjectSet"}, {47, "GroundObjectClear"}, {48, "TileBlockSet"},
    {49, "MusicPlay"}, {50, "SoundPlay"}, {51, "GuildDirectory"}, {52, "AreaEnter"},
    {53, "MovementPauseSwitch"}, {54, "MovementLockSwitch"}, {55, "CharEffect"}, {56, "UpdateUserStats"},
    {57, "TargetRequest"}, {58, "InventorySlot"}, {59, "BankSlot"}, {60, "SpellSlot"},
    {61, "UserAttributes"}, {62, "SmithWeaponRecipes"}, {63, "SmithArmorRecipes"},
    {64, "CarpentryRecipes"}, {65, "RestingSwitch"}, {66, "ErrorNotice"}, {67, "BlindStart"},
    {68, "DizzyStart"}, {69, "DiscardedText"}, {70, "MerchantSlot"}, {71, "HungerThirst"},
    {72, "ReputationPoints"}, {73, "KillCounts"}, {74, "SkillPointsGained"}, {75, "ForumPostReceived"},
    {76, "NoOperation"}, {77, "CharInvisibility"}, {78, "DiceRollResult"}, {79, "MeditationSwitch"},
    {80, "BlindEnd"}, {81, "DizzyEnd"}, {82, "SkillValues"}, {83, "TrainerCreatures"},
    {84, "GuildNewsBoard"}, {85, "GuildApplicationText"}, {86, "AllianceOffers"}, {87, "PeaceOffers"},
    {88, "CharacterSheet"}, {89, "GuildLeaderPanel"}, {90, "GuildMemberPanel"}, {91, "GuildSheet"},
    {92, "GuildFoundationStart"}, {93, "ParalysisSwitch"}, {94, "GuildApplicationShow"},
    {95, "NpcTradeRefresh"}, {96, "BankRefresh"}, {97, "UserTradePeerOffer"}, {98, "DiscardedFlag"},
    {99, "PingReply"}, {100, "CharStatusAndName"}, {101, "CharStrikeAnim"}, {102, "CaptionsRequest"},
    {103, "CaptionsList"}, {106, "SpawnCatalogue"}, {107, "SosEntries"}, {108, "GmPanelShow"},
    {109, "GmPanelUserList"}, {110, "CharHeading"}, {111, "ProcessListRequest"},
    {112, "GuildFoundationShow"}, {114, "StrengthAgility"}, {115, "StrengthOnly"}, {116, "AgilityOnly"},
    {117, "FixedNotice"}, {118, "WorkEnded"}, {119, "UserTradeOfferRefused"}, {120, "FollowedStats"},
    {121, "FollowPanel"}, {122, "RankingTable"}, {123, "QuestSheet"}, {124, "QuestBook"},
    {125, "TravelWindowOpen"}, {126, "ClientCloseOrder"}, {127, "ExchangePoints"}, {128, "ChangeHeadOpen"},
    {129, "ProfileSheet"}, {130, "TournamentPanel"}, {131, "MarketLists"}, {132, "MarketAccountInfo"},
    {133, "MarketCharacterSheet"}, {134, "MarketPrice"}, {135, "PartyMemberInfo"}, {136, "PartyRequests"},
    {137, "PartyEarnings"}, {138, "EchoValueSet"}, {139, "AccountCharacterList"},
    {140, "SearchWindowOpen"}, {141, "SearchResultLine"},
};

HandlerTable BuildTable() {
  HandlerTable table{};
  for (const auto& [number, name] : kMessageNames) table[static_cast<std::size_t>(number)].name = name;
  RegisterLoginHandlers(table);
  RegisterWorldHandlers(table);
  RegisterStatusHandlers(table);
  RegisterConsoleHandlers(table);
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

const char* ServerMessageName(std::uint8_t number) {
  const char* name = ServerHandlers()[number].name;
  return name ? name : "";
}

void CheckTile(int x, int y) {
  if (x < 1 || x > 100 || y < 1 || y > 100) {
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
    if (in.Length() < entry.min_size) {
      stop = DispatchStop::Incomplete;
      break;
    }
    clsByteQueue::Checkpoint checkpoint(in);
    try {
      handler(ctx);
      checkpoint.Commit();
      ++count;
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
    }
  }
  if (handled) *handled += count;
  return stop;
}

}  // namespace qv
