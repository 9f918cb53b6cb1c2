// Every client message writer, byte for byte, from one table of cases; the
// decoder must recognise each case as the message that wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/support_log.h"
#include "net/byte_queue.h"
#include "net/client_message_table.h"
#include "net/client_messages.h"
#include "net/client_requests.h"
#include "net/game_context.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Built at its full size: GCC 12 misreads a grow-by-insert after a two-byte
// start as writing past it (-Warray-bounds).
Bytes Str(std::string_view text) {
  // Builds a wire String: two length Bytes, low first, then the text. "ab" gives 2, 0, 'a', 'b'.
  Bytes out(2 + text.size());
  // The length is written low Byte first, so a 300-character text would start 44, 1.
  out[0] = static_cast<std::uint8_t>(text.size() & 0xFF);
  out[1] = static_cast<std::uint8_t>(text.size() >> 8);
  // The text follows the two length Bytes with no terminator.
  std::copy(text.begin(), text.end(), out.begin() + 2);
  return out;
}

// Pieces are appended in the order given.
Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes out;
  for (const auto& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

// Copies the queued bytes without removing them, so the same queue can still be decoded
// afterwards.
Bytes Queued(const clsByteQueue& q) { return Bytes(q.Bytes().begin(), q.Bytes().end()); }

// The name must equal the decoder's layout name for the writer. The test compares the two and uses
// the names to check that every layout row has a case.
struct WriterCase {
  std::string name;
  std::function<void(clsByteQueue&)> write;
  Bytes expected;
};

// Plain writers: Bytes are written as 10 + field position, Integers as
// 0x0102 + position, Longs as 0x01020304 + position, Strings as "s" and the
// position, so a field written in the wrong place or order shows at once.
const std::vector<WriterCase>& WriterCases() {
  // The table is built once, on first call, inside a static initialiser and shared by every test
  // that walks it. Plain rows come first and the special rows are appended after them.
  static const std::vector<WriterCase> cases = [] {
    // Worked through the rule, DropItem(q, 10, 259) writes 68, then the Byte 10 at position 0,
    // then the Integer 0x0102 + 1 = 259 at position 1, low Byte first as 3, 1. 16909060 is
    // 0x01020304 and goes out as 4, 3, 2, 1, and "s0" as 2, 0, 's', '0'. Rows under 92, 12, 164,
    // 165 and 179 carry a second Byte before their fields, so ChatColour(10, 11, 12) is 92, 130,
    // 10, 11, 12.
    std::vector<WriterCase> all = {
    {"Walk", [](clsByteQueue& q) { msg::Walk(q, 10); }, {19, 10}},
    {"TurnTo", [](clsByteQueue& q) { msg::TurnTo(q, 10); }, {44, 10}},
    {"Attack", [](clsByteQueue& q) { msg::Attack(q); }, {47}},
    {"PickUpItem", [](clsByteQueue& q) { msg::PickUpItem(q); }, {3}},
    {"EquipItem", [](clsByteQueue& q) { msg::EquipItem(q, 10); }, {43, 10}},
    {"DropItem", [](clsByteQueue& q) { msg::DropItem(q, 10, 259); }, {68, 10, 3, 1}},
    {"UseSkill", [](clsByteQueue& q) { msg::UseSkill(q, 10); }, {29, 10}},
    {"SkillOnTile", [](clsByteQueue& q) { msg::SkillOnTile(q, 10, 11, 12); }, {35, 10, 11, 12}},
    {"CastSpell", [](clsByteQueue& q) { msg::CastSpell(q, 10); }, {77, 10}},
    {"SpellDescription", [](clsByteQueue& q) { msg::SpellDescription(q, 10); }, {42, 10}},
    {"SpellMove", [](clsByteQueue& q) { msg::SpellMove(q, true, 11); }, {65, 1, 11}},
    {"ClickTile", [](clsByteQueue& q) { msg::ClickTile(q, 10, 11); }, {80, 10, 11}},
    {"DoubleClickTile", [](clsByteQueue& q) { msg::DoubleClickTile(q, 10, 11); }, {69, 10, 11}},
    {"RightClickTile", [](clsByteQueue& q) { msg::RightClickTile(q, 10, 11); }, {163, 10, 11}},
    {"MeditateRequest", [](clsByteQueue& q) { msg::MeditateRequest(q); }, {70}},
    {"RestRequest", [](clsByteQueue& q) { msg::RestRequest(q); }, {76}},
    {"CombatStanceSwitch", [](clsByteQueue& q) { msg::CombatStanceSwitch(q); }, {21}},
    {"SafetySwitch", [](clsByteQueue& q) { msg::SafetySwitch(q); }, {22}},
    {"SecondSafetySwitch", [](clsByteQueue& q) { msg::SecondSafetySwitch(q); }, {23}},
    {"DragSafetySwitch", [](clsByteQueue& q) { msg::DragSafetySwitch(q); }, {172}},
    {"KeyEight", [](clsByteQueue& q) { msg::KeyEight(q); }, {2}},
    {"CastPatternReport", [](clsByteQueue& q) { msg::CastPatternReport(q); }, {84}},
    {"PanelTabSwitch", [](clsByteQueue& q) { msg::PanelTabSwitch(q, 10, 11, 16909062, 16909063); }, {173, 10, 11, 6, 3, 2, 1, 7, 3, 2, 1}},
    {"QuitGame", [](clsByteQueue& q) { msg::QuitGame(q); }, {79}},
    {"FallCommand", [](clsByteQueue& q) { msg::FallCommand(q); }, {100}},
    {"AbandonCommand", [](clsByteQueue& q) { msg::AbandonCommand(q); }, {135}},
    {"GoHome", [](clsByteQueue& q) { msg::GoHome(q); }, {152}},
    {"Travel", [](clsByteQueue& q) { msg::Travel(q, 10); }, {149, 10}},
    {"Say", [](clsByteQueue& q) { msg::Say(q, "s0"); }, {15, 2, 0, 's', '0'}},
    {"Shout", [](clsByteQueue& q) { msg::Shout(q, "s0"); }, {16, 2, 0, 's', '0'}},
    {"Whisper", [](clsByteQueue& q) { msg::Whisper(q, 258, "s1"); }, {18, 2, 1, 2, 0, 's', '1'}},
    {"GlobalChat", [](clsByteQueue& q) { msg::GlobalChat(q, "s0"); }, {91, 2, 0, 's', '0'}},
    {"GlobalChatSwitch", [](clsByteQueue& q) { msg::GlobalChatSwitch(q); }, {93}},
    {"CouncilChat", [](clsByteQueue& q) { msg::CouncilChat(q, "s0"); }, {124, 2, 0, 's', '0'}},
    {"RoleQuestion", [](clsByteQueue& q) { msg::RoleQuestion(q, "s0"); }, {125, 2, 0, 's', '0'}},
    {"GMCall", [](clsByteQueue& q) { msg::GMCall(q); }, {126}},
    {"Consultation", [](clsByteQueue& q) { msg::Consultation(q); }, {157}},
    {"Denounce", [](clsByteQueue& q) { msg::Denounce(q, "s0"); }, {138, 2, 0, 's', '0'}},
    {"SendSolicitude", [](clsByteQueue& q) { msg::SendSolicitude(q, "s0"); }, {159, 2, 0, 's', '0'}},
    {"SetDescription", [](clsByteQueue& q) { msg::SetDescription(q, "s0"); }, {127, 2, 0, 's', '0'}},
    {"RenameCharacter", [](clsByteQueue& q) { msg::RenameCharacter(q, "s0"); }, {34, 2, 0, 's', '0'}},
    {"ChangeHead", [](clsByteQueue& q) { msg::ChangeHead(q, 258); }, {148, 2, 1}},
    {"AskAttributes", [](clsByteQueue& q) { msg::AskAttributes(q); }, {25}},
    {"AskSkillValues", [](clsByteQueue& q) { msg::AskSkillValues(q); }, {10}},
    {"AskReputation", [](clsByteQueue& q) { msg::AskReputation(q); }, {6}},
    {"AskKillCounts", [](clsByteQueue& q) { msg::AskKillCounts(q); }, {5}},
    {"StatsRequest", [](clsByteQueue& q) { msg::StatsRequest(q); }, {108}},
    {"HelpRequest", [](clsByteQueue& q) { msg::HelpRequest(q); }, {107}},
    {"OnlineList", [](clsByteQueue& q) { msg::OnlineList(q); }, {78}},
    {"UptimeRequest", [](clsByteQueue& q) { msg::UptimeRequest(q); }, {114}},
    {"LevelKey", [](clsByteQueue& q) { msg::LevelKey(q); }, {95}},
    {"ResetKey", [](clsByteQueue& q) { msg::ResetKey(q); }, {96}},
    {"EventInfo", [](clsByteQueue& q) { msg::EventInfo(q); }, {82}},
    {"RankingRequest", [](clsByteQueue& q) { msg::RankingRequest(q, 10); }, {158, 10}},
    {"PenaltyList", [](clsByteQueue& q) { msg::PenaltyList(q, "s0"); }, {129, 2, 0, 's', '0'}},
    {"PenaltiesOf", [](clsByteQueue& q) { msg::PenaltiesOf(q, "s0"); }, {99, 2, 0, 's', '0'}},
    {"Ping", [](clsByteQueue& q) { msg::Ping(q); }, {147}},
    {"PollInfo", [](clsByteQueue& q) { msg::PollInfo(q); }, {118}},
    {"PollVote", [](clsByteQueue& q) { msg::PollVote(q, 10); }, {134, 10}},
    {"SentinelAnswer", [](clsByteQueue& q) { msg::SentinelAnswer(q, 258); }, {121, 2, 1}},
    {"CountdownStart", [](clsByteQueue& q) { msg::CountdownStart(q, 10); }, {94, 10}},
    {"TierGold", [](clsByteQueue& q) { msg::TierGold(q); }, {87}},
    {"TierSilver", [](clsByteQueue& q) { msg::TierSilver(q); }, {88}},
    {"TierBronze", [](clsByteQueue& q) { msg::TierBronze(q); }, {89}},
    {"PremiumCommand", [](clsByteQueue& q) { msg::PremiumCommand(q); }, {161}},
    {"RaiseFame", [](clsByteQueue& q) { msg::RaiseFame(q); }, {178}},
    {"PowerCommand", [](clsByteQueue& q) { msg::PowerCommand(q); }, {160}},
    {"NpcTradeOpen", [](clsByteQueue& q) { msg::NpcTradeOpen(q); }, {109}},
    {"NpcTradeClose", [](clsByteQueue& q) { msg::NpcTradeClose(q); }, {7}},
    {"NpcTradeBuy", [](clsByteQueue& q) { msg::NpcTradeBuy(q, 10, 259); }, {48, 10, 3, 1}},
    {"NpcTradeSell", [](clsByteQueue& q) { msg::NpcTradeSell(q, 10, 259); }, {61, 10, 3, 1}},
    {"BankOpen", [](clsByteQueue& q) { msg::BankOpen(q); }, {110}},
    {"BankClose", [](clsByteQueue& q) { msg::BankClose(q); }, {26}},
    {"BankWithdrawItem", [](clsByteQueue& q) { msg::BankWithdrawItem(q, 10, 259); }, {49, 10, 3, 1}},
    {"BankDepositItem", [](clsByteQueue& q) { msg::BankDepositItem(q, 10, 259); }, {63, 10, 3, 1}},
    {"BankWithdrawGold", [](clsByteQueue& q) { msg::BankWithdrawGold(q, 16909060); }, {136, 4, 3, 2, 1}},
    {"BankDepositGold", [](clsByteQueue& q) { msg::BankDepositGold(q, 16909060); }, {137, 4, 3, 2, 1}},
    {"BankBalance", [](clsByteQueue& q) { msg::BankBalance(q); }, {81}},
    {"TrainerList", [](clsByteQueue& q) { msg::TrainerList(q); }, {75}},
    {"TrainerPick", [](clsByteQueue& q) { msg::TrainerPick(q, 10); }, {46, 10}},
    {"PetStay", [](clsByteQueue& q) { msg::PetStay(q); }, {83}},
    {"PetFollow", [](clsByteQueue& q) { msg::PetFollow(q); }, {85}},
    {"PetRelease", [](clsByteQueue& q) { msg::PetRelease(q); }, {86}},
    {"ResurrectRequest", [](clsByteQueue& q) { msg::ResurrectRequest(q); }, {105}},
    {"HealRequest", [](clsByteQueue& q) { msg::HealRequest(q); }, {106}},
    {"FactionEnlist", [](clsByteQueue& q) { msg::FactionEnlist(q); }, {111}},
    {"FactionInfo", [](clsByteQueue& q) { msg::FactionInfo(q); }, {112}},
    {"FactionReward", [](clsByteQueue& q) { msg::FactionReward(q); }, {113}},
    {"ShareNpc", [](clsByteQueue& q) { msg::ShareNpc(q); }, {155}},
    {"StopSharingNpc", [](clsByteQueue& q) { msg::StopSharingNpc(q); }, {156}},
    {"PayBail", [](clsByteQueue& q) { msg::PayBail(q, 16909060); }, {101, 4, 3, 2, 1}},
    {"BetGold", [](clsByteQueue& q) { msg::BetGold(q, 258); }, {141, 2, 1}},
    {"ForgeItem", [](clsByteQueue& q) { msg::ForgeItem(q, 258); }, {31, 2, 1}},
    {"CarveItem", [](clsByteQueue& q) { msg::CarveItem(q, 258); }, {32, 2, 1}},
    {"ExchangeObject", [](clsByteQueue& q) { msg::ExchangeObject(q, 258, 259, 260); }, {13, 2, 1, 3, 1, 4, 1}},
    {"ExchangeObjectInfo", [](clsByteQueue& q) { msg::ExchangeObjectInfo(q, 258, 259, 260); }, {33, 2, 1, 3, 1, 4, 1}},
    {"ExchangeRaise", [](clsByteQueue& q) { msg::ExchangeRaise(q); }, {139}},
    {"PlayerTradeChat", [](clsByteQueue& q) { msg::PlayerTradeChat(q, "s0"); }, {11, 2, 0, 's', '0'}},
    {"PlayerTradeOffer", [](clsByteQueue& q) { msg::PlayerTradeOffer(q, 10, 16909061, 12); }, {51, 10, 5, 3, 2, 1, 12}},
    {"PlayerTradeConfirm", [](clsByteQueue& q) { msg::PlayerTradeConfirm(q); }, {9}},
    {"PlayerTradeAccept", [](clsByteQueue& q) { msg::PlayerTradeAccept(q); }, {27}},
    {"PlayerTradeReject", [](clsByteQueue& q) { msg::PlayerTradeReject(q); }, {28}},
    {"PlayerTradeCancel", [](clsByteQueue& q) { msg::PlayerTradeCancel(q); }, {8}},
    {"RollAttributes", [](clsByteQueue& q) { msg::RollAttributes(q); }, {14}},
    {"ChangePassword", [](clsByteQueue& q) { msg::ChangePassword(q, "s0", "s1"); }, {130, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"ChangePin", [](clsByteQueue& q) { msg::ChangePin(q, "s0", "s1"); }, {131, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"SecurityReport", [](clsByteQueue& q) { msg::SecurityReport(q, "s0", "s1"); }, {17, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"ProcessListReply", [](clsByteQueue& q) { msg::ProcessListReply(q, "s0"); }, {20, 2, 0, 's', '0'}},
    {"CaptionsReply", [](clsByteQueue& q) { msg::CaptionsReply(q, "s0", 11); }, {133, 2, 0, 's', '0', 11}},
    {"AskCaptions", [](clsByteQueue& q) { msg::AskCaptions(q, "s0"); }, {132, 2, 0, 's', '0'}},
    {"ViewUserProcesses", [](clsByteQueue& q) { msg::ViewUserProcesses(q, "s0"); }, {4, 2, 0, 's', '0'}},
    {"GMChat", [](clsByteQueue& q) { msg::GMChat(q, "s0"); }, {92, 1, 2, 0, 's', '0'}},
    {"GMComment", [](clsByteQueue& q) { msg::GMComment(q, "s0"); }, {92, 7, 2, 0, 's', '0'}},
    {"RoleMasterChat", [](clsByteQueue& q) { msg::RoleMasterChat(q, "s0"); }, {92, 45, 2, 0, 's', '0'}},
    {"ServerChat", [](clsByteQueue& q) { msg::ServerChat(q, "s0"); }, {92, 46, 2, 0, 's', '0'}},
    {"RoyalChat", [](clsByteQueue& q) { msg::RoyalChat(q, "s0"); }, {92, 56, 2, 0, 's', '0'}},
    {"ChaosChat", [](clsByteQueue& q) { msg::ChaosChat(q, "s0"); }, {92, 57, 2, 0, 's', '0'}},
    {"CitizenChat", [](clsByteQueue& q) { msg::CitizenChat(q, "s0"); }, {92, 58, 2, 0, 's', '0'}},
    {"CriminalChat", [](clsByteQueue& q) { msg::CriminalChat(q, "s0"); }, {92, 59, 2, 0, 's', '0'}},
    {"TalkAsNpc", [](clsByteQueue& q) { msg::TalkAsNpc(q, "s0"); }, {92, 60, 2, 0, 's', '0'}},
    {"SystemChat", [](clsByteQueue& q) { msg::SystemChat(q, "s0"); }, {92, 88, 2, 0, 's', '0'}},
    {"ChatColour", [](clsByteQueue& q) { msg::ChatColour(q, 10, 11, 12); }, {92, 130, 10, 11, 12}},
    {"MapChat", [](clsByteQueue& q) { msg::MapChat(q, "s0"); }, {92, 141, 2, 0, 's', '0'}},
    {"OnlineRoyal", [](clsByteQueue& q) { msg::OnlineRoyal(q); }, {92, 3}},
    {"OnlineChaos", [](clsByteQueue& q) { msg::OnlineChaos(q); }, {92, 4}},
    {"ServerTime", [](clsByteQueue& q) { msg::ServerTime(q); }, {92, 8}},
    {"WhereIs", [](clsByteQueue& q) { msg::WhereIs(q, "s0"); }, {92, 9, 2, 0, 's', '0'}},
    {"MapCreatures", [](clsByteQueue& q) { msg::MapCreatures(q, 258); }, {92, 10, 2, 1}},
    {"SosList", [](clsByteQueue& q) { msg::SosList(q); }, {92, 14}},
    {"UserListRequest", [](clsByteQueue& q) { msg::UserListRequest(q); }, {92, 19}},
    {"WorkingList", [](clsByteQueue& q) { msg::WorkingList(q); }, {92, 20}},
    {"HidingList", [](clsByteQueue& q) { msg::HidingList(q); }, {92, 21}},
    {"UserInfo", [](clsByteQueue& q) { msg::UserInfo(q, "s0"); }, {92, 25, 2, 0, 's', '0'}},
    {"UserStats", [](clsByteQueue& q) { msg::UserStats(q, "s0"); }, {92, 26, 2, 0, 's', '0'}},
    {"UserGold", [](clsByteQueue& q) { msg::UserGold(q, "s0"); }, {92, 27, 2, 0, 's', '0'}},
    {"UserInventory", [](clsByteQueue& q) { msg::UserInventory(q, "s0"); }, {92, 28, 2, 0, 's', '0'}},
    {"UserBank", [](clsByteQueue& q) { msg::UserBank(q, "s0"); }, {92, 29, 2, 0, 's', '0'}},
    {"UserSkills", [](clsByteQueue& q) { msg::UserSkills(q, "s0"); }, {92, 30, 2, 0, 's', '0'}},
    {"OnlineGMs", [](clsByteQueue& q) { msg::OnlineGMs(q); }, {92, 32}},
    {"OnlineInMap", [](clsByteQueue& q) { msg::OnlineInMap(q, 258); }, {92, 33, 2, 1}},
    {"CreatureListRequest", [](clsByteQueue& q) { msg::CreatureListRequest(q); }, {92, 41}},
    {"UserIP", [](clsByteQueue& q) { msg::UserIP(q, "s0"); }, {92, 47, 2, 0, 's', '0'}},
    {"ClanOnlineMembers", [](clsByteQueue& q) { msg::ClanOnlineMembers(q, "s0"); }, {92, 49, 2, 0, 's', '0'}},
    {"FloorItems", [](clsByteQueue& q) { msg::FloorItems(q); }, {92, 64}},
    {"AskTrigger", [](clsByteQueue& q) { msg::AskTrigger(q); }, {92, 70}},
    {"BanIPList", [](clsByteQueue& q) { msg::BanIPList(q); }, {92, 71}},
    {"ClanMembers", [](clsByteQueue& q) { msg::ClanMembers(q, "s0"); }, {92, 73, 2, 0, 's', '0'}},
    {"LastIP", [](clsByteQueue& q) { msg::LastIP(q, "s0"); }, {92, 87, 2, 0, 's', '0'}},
    {"UserMail", [](clsByteQueue& q) { msg::UserMail(q, "s0"); }, {92, 100, 2, 0, 's', '0'}},
    {"ClanChatView", [](clsByteQueue& q) { msg::ClanChatView(q, "s0"); }, {92, 106, 2, 0, 's', '0'}},
    {"DiskSerialOf", [](clsByteQueue& q) { msg::DiskSerialOf(q, "s0"); }, {92, 138, 2, 0, 's', '0'}},
    {"SearchNpc", [](clsByteQueue& q) { msg::SearchNpc(q, "s0"); }, {92, 150, 2, 0, 's', '0'}},
    {"SearchObject", [](clsByteQueue& q) { msg::SearchObject(q, "s0"); }, {92, 151, 2, 0, 's', '0'}},
    {"SearchPanel", [](clsByteQueue& q) { msg::SearchPanel(q); }, {92, 152}},
    {"ShowNameSwitch", [](clsByteQueue& q) { msg::ShowNameSwitch(q); }, {92, 2}},
    {"GoNear", [](clsByteQueue& q) { msg::GoNear(q, "s0"); }, {92, 5, 2, 0, 's', '0'}},
    {"TeleportToTarget", [](clsByteQueue& q) { msg::TeleportToTarget(q); }, {92, 11}},
    {"GoToUser", [](clsByteQueue& q) { msg::GoToUser(q, "s0"); }, {92, 16, 2, 0, 's', '0'}},
    {"InvisibleSwitch", [](clsByteQueue& q) { msg::InvisibleSwitch(q); }, {92, 17}},
    {"GMPanelOpen", [](clsByteQueue& q) { msg::GMPanelOpen(q); }, {92, 18}},
    {"SummonUser", [](clsByteQueue& q) { msg::SummonUser(q, "s0"); }, {92, 40, 2, 0, 's', '0'}},
    {"SailingSwitchGM", [](clsByteQueue& q) { msg::SailingSwitchGM(q); }, {92, 93}},
    {"IgnoredSwitch", [](clsByteQueue& q) { msg::IgnoredSwitch(q); }, {92, 131}},
    {"FollowUser", [](clsByteQueue& q) { msg::FollowUser(q, "s0"); }, {92, 137, 2, 0, 's', '0'}},
    {"ImpersonateSwitch", [](clsByteQueue& q) { msg::ImpersonateSwitch(q); }, {92, 142}},
    {"MimicSwitch", [](clsByteQueue& q) { msg::MimicSwitch(q); }, {92, 143}},
    {"WantedCommand", [](clsByteQueue& q) { msg::WantedCommand(q, "s0"); }, {92, 6, 2, 0, 's', '0'}},
    {"SilenceUser", [](clsByteQueue& q) { msg::SilenceUser(q, "s0"); }, {92, 13, 2, 0, 's', '0'}},
    {"SosRemove", [](clsByteQueue& q) { msg::SosRemove(q, "s0"); }, {92, 15, 2, 0, 's', '0'}},
    {"JailUser", [](clsByteQueue& q) { msg::JailUser(q, "s0", "s1", 12); }, {92, 22, 2, 0, 's', '0', 2, 0, 's', '1', 12}},
    {"WarnUser", [](clsByteQueue& q) { msg::WarnUser(q, "s0", "s1"); }, {92, 24, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"ReviveUser", [](clsByteQueue& q) { msg::ReviveUser(q, "s0"); }, {92, 31, 2, 0, 's', '0'}},
    {"PardonUser", [](clsByteQueue& q) { msg::PardonUser(q, "s0"); }, {92, 34, 2, 0, 's', '0'}},
    {"KickUser", [](clsByteQueue& q) { msg::KickUser(q, "s0"); }, {92, 35, 2, 0, 's', '0'}},
    {"ExecuteUser", [](clsByteQueue& q) { msg::ExecuteUser(q, "s0"); }, {92, 36, 2, 0, 's', '0'}},
    {"BanUser", [](clsByteQueue& q) { msg::BanUser(q, "s0", "s1"); }, {92, 37, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"UnbanUser", [](clsByteQueue& q) { msg::UnbanUser(q, "s0"); }, {92, 38, 2, 0, 's', '0'}},
    {"RoyalCouncilAccept", [](clsByteQueue& q) { msg::RoyalCouncilAccept(q, "s0"); }, {92, 62, 2, 0, 's', '0'}},
    {"ChaosCouncilAccept", [](clsByteQueue& q) { msg::ChaosCouncilAccept(q, "s0"); }, {92, 63, 2, 0, 's', '0'}},
    {"StupidOn", [](clsByteQueue& q) { msg::StupidOn(q, "s0"); }, {92, 65, 2, 0, 's', '0'}},
    {"StupidOff", [](clsByteQueue& q) { msg::StupidOff(q, "s0"); }, {92, 66, 2, 0, 's', '0'}},
    {"CouncilKick", [](clsByteQueue& q) { msg::CouncilKick(q, "s0"); }, {92, 68, 2, 0, 's', '0'}},
    {"BanIPReload", [](clsByteQueue& q) { msg::BanIPReload(q); }, {92, 72}},
    {"ClanBan", [](clsByteQueue& q) { msg::ClanBan(q, "s0"); }, {92, 74, 2, 0, 's', '0'}},
    {"ChaosExpel", [](clsByteQueue& q) { msg::ChaosExpel(q, "s0"); }, {92, 79, 2, 0, 's', '0'}},
    {"RoyalExpel", [](clsByteQueue& q) { msg::RoyalExpel(q, "s0"); }, {92, 80, 2, 0, 's', '0'}},
    {"RemovePenalty", [](clsByteQueue& q) { msg::RemovePenalty(q, "s0", 11, "s2"); }, {92, 83, 2, 0, 's', '0', 11, 2, 0, 's', '2'}},
    {"ConvictUser", [](clsByteQueue& q) { msg::ConvictUser(q, "s0"); }, {92, 96, 2, 0, 's', '0'}},
    {"PardonChaos", [](clsByteQueue& q) { msg::PardonChaos(q, "s0"); }, {92, 97, 2, 0, 's', '0'}},
    {"PardonRoyal", [](clsByteQueue& q) { msg::PardonRoyal(q, "s0"); }, {92, 98, 2, 0, 's', '0'}},
    {"ClanExpelUser", [](clsByteQueue& q) { msg::ClanExpelUser(q, "s0"); }, {92, 99, 2, 0, 's', '0'}},
    {"SetUserPassword", [](clsByteQueue& q) { msg::SetUserPassword(q, "s0", "s1"); }, {92, 101, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"SetUserMail", [](clsByteQueue& q) { msg::SetUserMail(q, "s0", "s1"); }, {92, 102, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"SetUserName", [](clsByteQueue& q) { msg::SetUserName(q, "s0", "s1"); }, {92, 103, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"KickAll", [](clsByteQueue& q) { msg::KickAll(q); }, {92, 123}},
    {"SlotOf", [](clsByteQueue& q) { msg::SlotOf(q, "s0", 11); }, {92, 135, 2, 0, 's', '0', 11}},
    {"DiskSerialBan", [](clsByteQueue& q) { msg::DiskSerialBan(q, "s0"); }, {92, 139, 2, 0, 's', '0'}},
    {"DiskSerialUnban", [](clsByteQueue& q) { msg::DiskSerialUnban(q, "s0"); }, {92, 140, 2, 0, 's', '0'}},
    {"SwapCharacters", [](clsByteQueue& q) { msg::SwapCharacters(q, "s0", "s1"); }, {92, 144, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"LarryCommand", [](clsByteQueue& q) { msg::LarryCommand(q, "s0", 11); }, {92, 145, 2, 0, 's', '0', 11}},
    {"GodPower", [](clsByteQueue& q) { msg::GodPower(q, 10, "s1", "s2"); }, {92, 146, 10, 2, 0, 's', '1', 2, 0, 's', '2'}},
    {"GivePoints", [](clsByteQueue& q) { msg::GivePoints(q, 258, "s1"); }, {92, 147, 2, 1, 2, 0, 's', '1'}},
    {"KillTargetNpc", [](clsByteQueue& q) { msg::KillTargetNpc(q); }, {92, 23}},
    {"NpcFollowMe", [](clsByteQueue& q) { msg::NpcFollowMe(q); }, {92, 39}},
    {"SpawnCreature", [](clsByteQueue& q) { msg::SpawnCreature(q, 258); }, {92, 42, 2, 1}},
    {"ResetNpcInventory", [](clsByteQueue& q) { msg::ResetNpcInventory(q); }, {92, 43}},
    {"CleanWorld", [](clsByteQueue& q) { msg::CleanWorld(q); }, {92, 44}},
    {"TeleportCreate", [](clsByteQueue& q) { msg::TeleportCreate(q, 258, 11, 12, 13); }, {92, 50, 2, 1, 11, 12, 13}},
    {"TeleportDestroy", [](clsByteQueue& q) { msg::TeleportDestroy(q); }, {92, 51}},
    {"RainSwitch", [](clsByteQueue& q) { msg::RainSwitch(q); }, {92, 52}},
    {"SetTileDescription", [](clsByteQueue& q) { msg::SetTileDescription(q, "s0"); }, {92, 53, 2, 0, 's', '0'}},
    {"MidiToMap", [](clsByteQueue& q) { msg::MidiToMap(q, 10, 259); }, {92, 54, 10, 3, 1}},
    {"WaveToMap", [](clsByteQueue& q) { msg::WaveToMap(q, 10, 259, 12, 13); }, {92, 55, 10, 3, 1, 12, 13}},
    {"DestroyAreaItems", [](clsByteQueue& q) { msg::DestroyAreaItems(q); }, {92, 61}},
    {"SetTrigger", [](clsByteQueue& q) { msg::SetTrigger(q, 10); }, {92, 69, 10}},
    {"CreateObject", [](clsByteQueue& q) { msg::CreateObject(q, 258, 259); }, {92, 77, 2, 1, 3, 1}},
    {"DestroyTileItems", [](clsByteQueue& q) { msg::DestroyTileItems(q); }, {92, 78}},
    {"MidiToAll", [](clsByteQueue& q) { msg::MidiToAll(q, 10); }, {92, 81, 10}},
    {"WaveToAll", [](clsByteQueue& q) { msg::WaveToAll(q, 10); }, {92, 82, 10}},
    {"TileBlockSwitch", [](clsByteQueue& q) { msg::TileBlockSwitch(q); }, {92, 84}},
    {"KillNpcNoRespawn", [](clsByteQueue& q) { msg::KillNpcNoRespawn(q); }, {92, 85}},
    {"KillAreaNpcs", [](clsByteQueue& q) { msg::KillAreaNpcs(q); }, {92, 86}},
    {"CreateNpc", [](clsByteQueue& q) { msg::CreateNpc(q, 258); }, {92, 89, 2, 1}},
    {"CreateNpcRespawn", [](clsByteQueue& q) { msg::CreateNpcRespawn(q, 258); }, {92, 90, 2, 1}},
    {"RoyalArmour", [](clsByteQueue& q) { msg::RoyalArmour(q, 10, 259); }, {92, 91, 10, 3, 1}},
    {"ChaosArmour", [](clsByteQueue& q) { msg::ChaosArmour(q, 10, 259); }, {92, 92, 10, 3, 1}},
    {"NightSwitch", [](clsByteQueue& q) { msg::NightSwitch(q); }, {92, 122}},
    {"TournamentGMAction", [](clsByteQueue& q) { msg::TournamentGMAction(q, "s0", "s1", 12, 261); }, {92, 148, 2, 0, 's', '0', 2, 0, 's', '1', 12, 5, 1}},
    {"InvasionClose", [](clsByteQueue& q) { msg::InvasionClose(q); }, {92, 149}},
    {"MapInfoPK", [](clsByteQueue& q) { msg::MapInfoPK(q, true); }, {92, 108, 1}},
    {"MapInfoBackup", [](clsByteQueue& q) { msg::MapInfoBackup(q, true); }, {92, 109, 1}},
    {"MapInfoRestrict", [](clsByteQueue& q) { msg::MapInfoRestrict(q, "s0"); }, {92, 110, 2, 0, 's', '0'}},
    {"MapInfoNoMagic", [](clsByteQueue& q) { msg::MapInfoNoMagic(q, true); }, {92, 111, 1}},
    {"MapInfoNoInvisible", [](clsByteQueue& q) { msg::MapInfoNoInvisible(q, true); }, {92, 112, 1}},
    {"MapInfoNoResurrect", [](clsByteQueue& q) { msg::MapInfoNoResurrect(q, true); }, {92, 113, 1}},
    {"MapInfoTerrain", [](clsByteQueue& q) { msg::MapInfoTerrain(q, "s0"); }, {92, 114, 2, 0, 's', '0'}},
    {"MapInfoZone", [](clsByteQueue& q) { msg::MapInfoZone(q, "s0"); }, {92, 115, 2, 0, 's', '0'}},
    {"MapInfoNpcTheft", [](clsByteQueue& q) { msg::MapInfoNpcTheft(q, true); }, {92, 116, 1}},
    {"MapInfoNoHiding", [](clsByteQueue& q) { msg::MapInfoNoHiding(q, true); }, {92, 117, 1}},
    {"MapInfoNoSummon", [](clsByteQueue& q) { msg::MapInfoNoSummon(q, true); }, {92, 118, 1}},
    {"DumpSecurity", [](clsByteQueue& q) { msg::DumpSecurity(q); }, {92, 67}},
    {"ServerOpenSwitch", [](clsByteQueue& q) { msg::ServerOpenSwitch(q); }, {92, 94}},
    {"ServerShutdown", [](clsByteQueue& q) { msg::ServerShutdown(q); }, {92, 95}},
    {"SentinelSwitch", [](clsByteQueue& q) { msg::SentinelSwitch(q); }, {92, 104}},
    {"ServerBackup", [](clsByteQueue& q) { msg::ServerBackup(q); }, {92, 105}},
    {"SaveMapCommand", [](clsByteQueue& q) { msg::SaveMapCommand(q); }, {92, 107}},
    {"SaveCharacters", [](clsByteQueue& q) { msg::SaveCharacters(q); }, {92, 119}},
    {"SosClear", [](clsByteQueue& q) { msg::SosClear(q); }, {92, 120}},
    {"ServerWindowShow", [](clsByteQueue& q) { msg::ServerWindowShow(q); }, {92, 121}},
    {"ReloadNpcs", [](clsByteQueue& q) { msg::ReloadNpcs(q); }, {92, 124}},
    {"ReloadServerIni", [](clsByteQueue& q) { msg::ReloadServerIni(q); }, {92, 125}},
    {"ReloadSpells", [](clsByteQueue& q) { msg::ReloadSpells(q); }, {92, 126}},
    {"ReloadObjects", [](clsByteQueue& q) { msg::ReloadObjects(q); }, {92, 127}},
    {"ServerRestart", [](clsByteQueue& q) { msg::ServerRestart(q); }, {92, 128}},
    {"AutoUpdateReset", [](clsByteQueue& q) { msg::AutoUpdateReset(q); }, {92, 129}},
    {"SetIniValue", [](clsByteQueue& q) { msg::SetIniValue(q, "s0", "s1", "s2"); }, {92, 136, 2, 0, 's', '0', 2, 0, 's', '1', 2, 0, 's', '2'}},
    {"AskClanPanel", [](clsByteQueue& q) { msg::AskClanPanel(q); }, {24}},
    {"ClanFoundRequest", [](clsByteQueue& q) { msg::ClanFoundRequest(q); }, {142}},
    {"ClanFoundAlignment", [](clsByteQueue& q) { msg::ClanFoundAlignment(q, 10); }, {143, 10}},
    {"ClanFoundDetails", [](clsByteQueue& q) { msg::ClanFoundDetails(q, "s0", "s1", "s2", "s3"); }, {36, 2, 0, 's', '0', 2, 0, 's', '1', 2, 0, 's', '2', 2, 0, 's', '3'}},
    {"ClanCodex", [](clsByteQueue& q) { msg::ClanCodex(q, "s0", "s1"); }, {50, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"ClanWebsite", [](clsByteQueue& q) { msg::ClanWebsite(q, "s0"); }, {60, 2, 0, 's', '0'}},
    {"ClanNews", [](clsByteQueue& q) { msg::ClanNews(q, "s0"); }, {103, 2, 0, 's', '0'}},
    {"ClanNewsShow", [](clsByteQueue& q) { msg::ClanNewsShow(q); }, {153}},
    {"ClanDetails", [](clsByteQueue& q) { msg::ClanDetails(q, "s0"); }, {74, 2, 0, 's', '0'}},
    {"ClanApply", [](clsByteQueue& q) { msg::ClanApply(q, "s0", "s1"); }, {73, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"ClanMemberInfo", [](clsByteQueue& q) { msg::ClanMemberInfo(q, "s0"); }, {104, 2, 0, 's', '0'}},
    {"ClanApplicantInfo", [](clsByteQueue& q) { msg::ClanApplicantInfo(q, "s0"); }, {41, 2, 0, 's', '0'}},
    {"ClanAdmit", [](clsByteQueue& q) { msg::ClanAdmit(q, "s0"); }, {67, 2, 0, 's', '0'}},
    {"ClanRejectApplicant", [](clsByteQueue& q) { msg::ClanRejectApplicant(q, "s0", "s1"); }, {71, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"ClanExpel", [](clsByteQueue& q) { msg::ClanExpel(q, "s0"); }, {102, 2, 0, 's', '0'}},
    {"ClanLeave", [](clsByteQueue& q) { msg::ClanLeave(q); }, {59}},
    {"ClanElections", [](clsByteQueue& q) { msg::ClanElections(q); }, {72}},
    {"ClanVote", [](clsByteQueue& q) { msg::ClanVote(q, "s0"); }, {128, 2, 0, 's', '0'}},
    {"ClanChat", [](clsByteQueue& q) { msg::ClanChat(q, "s0"); }, {119, 2, 0, 's', '0'}},
    {"ClanOnlineList", [](clsByteQueue& q) { msg::ClanOnlineList(q); }, {122}},
    {"ClanPeaceOffer", [](clsByteQueue& q) { msg::ClanPeaceOffer(q, "s0", "s1"); }, {37, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"ClanAllianceOffer", [](clsByteQueue& q) { msg::ClanAllianceOffer(q, "s0", "s1"); }, {38, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"ClanPeaceList", [](clsByteQueue& q) { msg::ClanPeaceList(q); }, {57}},
    {"ClanPeaceText", [](clsByteQueue& q) { msg::ClanPeaceText(q, "s0"); }, {40, 2, 0, 's', '0'}},
    {"ClanAllianceText", [](clsByteQueue& q) { msg::ClanAllianceText(q, "s0"); }, {39, 2, 0, 's', '0'}},
    {"ClanPeaceAccept", [](clsByteQueue& q) { msg::ClanPeaceAccept(q, "s0"); }, {52, 2, 0, 's', '0'}},
    {"ClanAllianceAccept", [](clsByteQueue& q) { msg::ClanAllianceAccept(q, "s0"); }, {55, 2, 0, 's', '0'}},
    {"ClanPeaceReject", [](clsByteQueue& q) { msg::ClanPeaceReject(q, "s0"); }, {54, 2, 0, 's', '0'}},
    {"ClanAllianceReject", [](clsByteQueue& q) { msg::ClanAllianceReject(q, "s0"); }, {53, 2, 0, 's', '0'}},
    {"ClanDeclareWar", [](clsByteQueue& q) { msg::ClanDeclareWar(q, "s0"); }, {58, 2, 0, 's', '0'}},
    {"ClanDissolve", [](clsByteQueue& q) { msg::ClanDissolve(q); }, {165, 0}},
    {"ClanResume", [](clsByteQueue& q) { msg::ClanResume(q, "s0"); }, {165, 1, 2, 0, 's', '0'}},
    {"PartyCommand", [](clsByteQueue& q) { msg::PartyCommand(q, 10); }, {115, 10}},
    {"PartyReply", [](clsByteQueue& q) { msg::PartyReply(q, 10, "s1"); }, {116, 10, 2, 0, 's', '1'}},
    {"PartyChat", [](clsByteQueue& q) { msg::PartyChat(q, "s0"); }, {120, 2, 0, 's', '0'}},
    {"DuelChallenge", [](clsByteQueue& q) { msg::DuelChallenge(q, 16909060, 16909061, 260, "s3"); }, {12, 0, 4, 3, 2, 1, 5, 3, 2, 1, 4, 1, 2, 0, 's', '3'}},
    {"DuelAccept", [](clsByteQueue& q) { msg::DuelAccept(q, "s0"); }, {12, 1, 2, 0, 's', '0'}},
    {"DuelLeave", [](clsByteQueue& q) { msg::DuelLeave(q); }, {12, 2}},
    {"ClanDuelByLeader", [](clsByteQueue& q) { msg::ClanDuelByLeader(q, "s0"); }, {12, 3, 2, 0, 's', '0'}},
    {"ClanDuelChallenge", [](clsByteQueue& q) { msg::ClanDuelChallenge(q, "s0"); }, {12, 4, 2, 0, 's', '0'}},
    {"DuelKey", [](clsByteQueue& q) { msg::DuelKey(q); }, {12, 5}},
    {"TournamentClose", [](clsByteQueue& q) { msg::TournamentClose(q, 10); }, {164, 2, 10}},
    {"TournamentRunningList", [](clsByteQueue& q) { msg::TournamentRunningList(q); }, {164, 3}},
    {"TournamentModeInfo", [](clsByteQueue& q) { msg::TournamentModeInfo(q, 10); }, {164, 4, 10}},
    {"EventJoin", [](clsByteQueue& q) { msg::EventJoin(q, "s0"); }, {164, 5, 2, 0, 's', '0'}},
    {"EventLeave", [](clsByteQueue& q) { msg::EventLeave(q); }, {164, 6}},
    {"BetCreate", [](clsByteQueue& q) { msg::BetCreate(q, "s0", "s1", 260, 13); }, {179, 0, 2, 0, 's', '0', 2, 0, 's', '1', 4, 1, 13}},
    {"BetCancelAll", [](clsByteQueue& q) { msg::BetCancelAll(q); }, {179, 1}},
    {"BetPlace", [](clsByteQueue& q) { msg::BetPlace(q, 10, 16909061, 16909062); }, {179, 3, 10, 5, 3, 2, 1, 6, 3, 2, 1}},
    {"BetRefresh", [](clsByteQueue& q) { msg::BetRefresh(q); }, {179, 4}},
    {"BetList", [](clsByteQueue& q) { msg::BetList(q); }, {179, 6}},
    {"BetResolve", [](clsByteQueue& q) { msg::BetResolve(q, "s0"); }, {179, 7, 2, 0, 's', '0'}},
    {"QuestRequest", [](clsByteQueue& q) { msg::QuestRequest(q); }, {166}},
    {"QuestAccept", [](clsByteQueue& q) { msg::QuestAccept(q); }, {167}},
    {"QuestList", [](clsByteQueue& q) { msg::QuestList(q); }, {168}},
    {"QuestDetails", [](clsByteQueue& q) { msg::QuestDetails(q, 10); }, {169, 10}},
    {"QuestAbandon", [](clsByteQueue& q) { msg::QuestAbandon(q, 10); }, {170, 10}},
    {"MarketListRequest", [](clsByteQueue& q) { msg::MarketListRequest(q); }, {180}},
    {"MarketCharInfo", [](clsByteQueue& q) { msg::MarketCharInfo(q, 10); }, {182, 10}},
    {"MarketCharSheet", [](clsByteQueue& q) { msg::MarketCharSheet(q, "s0", 11); }, {187, 2, 0, 's', '0', 11}},
    {"MarketConfirm", [](clsByteQueue& q) { msg::MarketConfirm(q, 10, "s1"); }, {181, 10, 2, 0, 's', '1'}},
    {"MarketSwapOffer", [](clsByteQueue& q) { msg::MarketSwapOffer(q, "s0", "s1"); }, {184, 2, 0, 's', '0', 2, 0, 's', '1'}},
    {"MarketBuy", [](clsByteQueue& q) { msg::MarketBuy(q, "s0"); }, {185, 2, 0, 's', '0'}},
    {"MarketWithdraw", [](clsByteQueue& q) { msg::MarketWithdraw(q); }, {186}},
    {"MarketAcceptOffer", [](clsByteQueue& q) { msg::MarketAcceptOffer(q, "s0", 11); }, {189, 2, 0, 's', '0', 11}},
    };
    // Writers with a rule or a fixed field of their own.
    const std::array<std::uint8_t, 22> skill_points{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                                    12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    // Every setting gets a distinct value so that a misplaced field shows in the expected bytes.
    // The 5, 6 and 7 go out as four-Byte Longs (5, 0, 0, 0 and so on), 0x01020304 as 4, 3, 2, 1
    // and 0x0102 as 2, 1. The two -1 prize choices appear as two and as four 0xFF Bytes.
    msg::TournamentSettings t;
    t.modality = 1, t.places = 2, t.minimum_level = 3, t.maximum_level = 4;
    t.gold_fee = 5, t.mqp_fee = 6, t.seconds_to_start = 7, t.seconds_to_cancel = 0x01020304;
    t.team_size = 9, t.give_pot = true, t.red_potions = 11, t.mqp_prize_choice = -1;
    t.gold_prize_choice = -1, t.prize_object = 0x0102, t.prize_amount = 15;
    t.items_allowed = false, t.winner_stays = true;
    // The eleven class flags and then the four faction flags go out one Byte each, last in the
    // message after winner_stays.
    t.classes = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    t.factions = {0, 1, 1, 0};
    // UseItem(25, 1, 0x01020304) gives 1, 25, 1, 4, 3, 2, 1, while slot 26 is refused in the last
    // writer test; DropItemAt takes slot 25 and refuses 30. PanelTabSwitch(2, 7, 640, -1) pins 7
    // going out as 255, unlike the 11 in the plain row, with 640 as 128, 2, 0, 0 and -1 as four
    // 0xFF. MoveInventorySlot appends a fixed 1, and PartyShare interleaves its two columns member
    // by member: 50, 100, then 50, 0, then zeros.
    const std::vector<WriterCase> special = {
        {"UseItem", [](clsByteQueue& q) { msg::UseItem(q, 25, 1, 0x01020304); }, {1, 25, 1, 4, 3, 2, 1}},
        {"DropItemAt", [](clsByteQueue& q) { msg::DropItemAt(q, 10, 11, 25, 0x0102); }, {171, 10, 11, 25, 2, 1}},
        {"PanelTabSwitch", [](clsByteQueue& q) { msg::PanelTabSwitch(q, 2, 7, 640, -1); },
         {173, 2, 255, 128, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"MoveInventorySlot", [](clsByteQueue& q) { msg::MoveInventorySlot(q, 3, 7); }, {174, 3, 7, 1}},
        {"AssignSkills", [skill_points](clsByteQueue& q) { msg::AssignSkills(q, skill_points); },
         Join({{45}, Bytes(skill_points.begin(), skill_points.end())})},
        {"PartyShare", [](clsByteQueue& q) { msg::PartyShare(q, {50, 50, 0, 0, 0}, {100, 0, 0, 0, 0}); },
         {117, 50, 100, 50, 0, 0, 0, 0, 0, 0, 0}},
        {"TournamentCreate", [t](clsByteQueue& q) { msg::TournamentCreate(q, t); },
         {164, 1, 1, 2, 3, 4, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 4, 3, 2, 1, 9, 1, 11, 0, 0xFF, 0xFF,
          0xFF, 0xFF, 0xFF, 0xFF, 2, 1, 15, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0}},
        {"MarketPublish", [](clsByteQueue& q) { msg::MarketPublish(q, 0x01020304, -2, "ab", "cd"); },
         Join({{183, 4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF}, Str("ab"), Str("cd"), {0}})},
        {"IPUsers", [](clsByteQueue& q) { msg::IPUsers(q, std::array<std::uint8_t, 4>{10, 0, 0, 1}); },
         {92, 48, 10, 0, 0, 1}},
        {"UnbanIP", [](clsByteQueue& q) { msg::UnbanIP(q, std::array<std::uint8_t, 4>{192, 168, 1, 2}); },
         {92, 76, 192, 168, 1, 2}},
        {"TeleportUser", [](clsByteQueue& q) { msg::TeleportUser(q, true, "YO", 1, 50, 50); },
         {92, 12, 2, 0, 'Y', 'O', 1, 0, 50, 50}},
        {"BanIP",
         [](clsByteQueue& q) { msg::BanIP(q, true, std::array<std::uint8_t, 4>{10, 0, 0, 1}, "ignored", "r"); },
         {92, 75, 1, 10, 0, 0, 1, 1, 0, 'r'}},
        {"BanIP", [](clsByteQueue& q) { msg::BanIP(q, false, {}, "ab", "r"); },
         {92, 75, 0, 2, 0, 'a', 'b', 1, 0, 'r'}},
        {"AccountLogin", [](clsByteQueue& q) { msg::AccountLogin(q, "cuenta", "clave"); },
         Join({{123, 0, 5, 1}, Str("Login$Account"), Str("cuenta"), Str("clave")})},
        {"AccountCreate", [](clsByteQueue& q) { msg::AccountCreate(q, "cuenta", "clave", "1234", "a@b.c"); },
         Join({{123, 0, 5, 1}, Str("Create$Account"), Str("cuenta"), Str("clave"), Str("1234"), Str("a@b.c")})},
        {"AccountLoginChar", [](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", "Pepe"); },
         Join({{123, 0, 5, 1}, Str("LoginChar$Account"), Str("cuenta"), Str("clave"), Str("Pepe")})},
        {"AccountCreateChar",
         [](clsByteQueue& q) { msg::AccountCreateChar(q, "cuenta", "clave", "Pepe", 3, 2, 1); },
         Join({{123, 0, 5, 1}, Str("CreateChar$Account"), Str("cuenta"), Str("clave"), Str("Pepe"), {3, 2, 1}})},
        {"AccountRemoveChar", [](clsByteQueue& q) { msg::AccountRemoveChar(q, "cuenta", "clave", 8); },
         Join({{123, 0, 5, 1}, Str("RemoveChar$Account"), Str("cuenta"), Str("clave"), {8}})},
        {"AccountRecover", [](clsByteQueue& q) { msg::AccountRecover(q, "cuenta", "1234", "a@b.c"); },
         Join({{123, 0, 5, 1}, Str("Recover$Account"), Str("cuenta"), Str("1234"), Str("a@b.c")})},
        {"AccountAddTemporal",
         [](clsByteQueue& q) { msg::AccountAddTemporal(q, "cuenta", "clave", "Pepe", "pj", "p@j.c", "99"); },
         Join({{123, 0, 5, 1}, Str("AddTemporal$Account"), Str("cuenta"), Str("clave"), Str("Pepe"), Str("pj"),
               Str("p@j.c"), Str("99")})},
    };
    // Among the special rows, MarketPublish writes -2 as 0xFE, 0xFF, 0xFF, 0xFF and ends with a
    // fixed 0. TeleportUser writes the Integer 1 as 1, 0 between the name and two Bytes. BanIP by
    // address writes 1 and four address Bytes and leaves the name out, while BanIP by name writes
    // 0 and the name. Every account row starts 123, 0, 5, 1 and a keyword String such as
    // "Login$Account" before its own fields.
    all.insert(all.end(), special.begin(), special.end());
    // PanelTabSwitch and BanIP each appear twice, so the table has more rows than distinct names.
    return all;
  }();
  // Returns a reference to the one static vector.
  return cases;
}

// Each case is written to its own empty queue, so the bytes compared are exactly that writer's.
// The decoder must then read the whole queue as one message of the same name, with a size equal to
// the full expected length.
TEST(MessagesWriters, EveryWriterQueuesExactlyItsBytesAndDecodesBack) {
  // Holds the names seen; once all cases have run it is checked against every layout row, and a
  // repeated name counts once.
  std::set<std::string> covered;
  for (const auto& c : WriterCases()) {
    SCOPED_TRACE(c.name);
    clsByteQueue q;
    c.write(q);
    EXPECT_EQ(Queued(q), c.expected);

    // The test that reads two messages in a row drops the decoded size itself before decoding the
    // next one.
    const auto decoded = DecodeClientMessage(q);
    // ASSERT ends the case before decoded.layout is read.
    ASSERT_EQ(decoded.status, DecodeStatus::Ok);
    // Names are compared rather than numbers, so a writer that produced another message's bytes
    // would be caught by getting that message's layout.
    EXPECT_EQ(decoded.layout->name, c.name);
    EXPECT_EQ(decoded.size, c.expected.size());
    covered.insert(c.name);
  }
  // No row of the layout table is left without a byte-exact case.
  for (const auto& layout : kClientMessageLayouts) EXPECT_TRUE(covered.count(std::string(layout.name))) << layout.name;
}

// Every prefix of a valid message, from empty up to one Byte short, must read as Incomplete, never
// as Ok for some shorter message, Unknown or Malformed. For a 7-Byte message that is seven checks,
// n = 0 to 6.
TEST(MessagesWriters, EveryShorterPrefixIsIncomplete) {
  for (const auto& c : WriterCases()) {
    SCOPED_TRACE(c.name);
    for (std::size_t n = 0; n < c.expected.size(); ++n) {
      // The span covers only the first n Bytes of the expected message.
      EXPECT_EQ(DecodeClientMessage(std::span(c.expected.data(), n)).status, DecodeStatus::Incomplete) << n;
    }
  }
}

// Two messages sit in one queue. The decoder reports only the first and its size, and dropping
// that size brings Walk to the front.
TEST(MessagesWriters, DecoderReadsTheFieldsOfAMessage) {
  clsByteQueue q;
  msg::BanIP(q, false, {}, "Pepe", "spam");
  msg::Walk(q, 3);
  const auto first = DecodeClientMessage(q);
  ASSERT_EQ(first.status, DecodeStatus::Ok);
  // Each decoded field is a type letter, a number and a text. BanIP by name gives the 'o' field
  // with 0 and then its two Strings, with no address among the fields.
  const std::vector<DecodedField> expected{{'o', 0, {}}, {'s', 0, "Pepe"}, {'s', 0, "spam"}};
  EXPECT_EQ(first.fields, expected);
  // Drop takes the decoded size as std::int32_t.
  q.Drop(static_cast<std::int32_t>(first.size));
  const auto second = DecodeClientMessage(q);
  ASSERT_EQ(second.status, DecodeStatus::Ok);
  EXPECT_EQ(second.layout->name, "Walk");
  // Walk's single Byte field carries 3 and no text.
  EXPECT_EQ(second.fields, (std::vector<DecodedField>{{'b', 3, {}}}));
}

TEST(MessagesWriters, DecoderRefusesWhatNoClientSends) {
  // Numbers and sub-numbers with no layout, and a keyword that no account row uses, read as
  // Unknown. A String length of 0xFF 0xFF, which is -1 when read as signed, is Malformed even
  // though a Byte follows it.
  const std::vector<std::tuple<std::string, Bytes, DecodeStatus>> cases = {
      {"number never sent", {56}, DecodeStatus::Unknown},
      {"number beyond the catalogue", {191}, DecodeStatus::Unknown},
      {"game-master sub-number 133", {92, 133}, DecodeStatus::Unknown},
      {"bet sub-number 5", {179, 5}, DecodeStatus::Unknown},
      {"account keyword unknown", Join({{123, 0, 5, 1}, Str("Steal$Account")}), DecodeStatus::Unknown},
      {"negative String length", {15, 0xFF, 0xFF, 'a'}, DecodeStatus::Malformed},
  };
  for (const auto& [what, bytes, status] : cases) {
    EXPECT_EQ(DecodeClientMessage(bytes).status, status) << what;
  }
}

// Every layout row must be unique both by number, sub-number and keyword together and by name. Its
// field letters must all come from b, o, i, l, s and a.
TEST(MessagesWriters, LayoutTableIsConsistent) {
  std::set<std::tuple<int, int, std::string_view>> keys;
  std::set<std::string_view> names;
  std::set<int> gm_subs;
  for (const auto& layout : kClientMessageLayouts) {
    // insert(...).second is false for a repeat, which fails the check and reports the row's name.
    EXPECT_TRUE(keys.insert({layout.number, layout.sub, layout.keyword}).second) << layout.name;
    EXPECT_TRUE(names.insert(layout.name).second) << layout.name;
    // find_first_not_of yields npos only when every letter is one of the six.
    EXPECT_EQ(layout.fields.find_first_not_of("boilsa"), std::string_view::npos) << layout.name;
    // Only rows under the game-master number contribute sub-numbers.
    if (layout.number == kGameMasterMessage) gm_subs.insert(layout.sub);
  }
  // Game-master sub-numbers 1..131 and 135..152, nothing else.
  std::set<int> expected_subs;
  // The expected set is 1 to 152 without 132, 133 and 134, which agrees with the decoder refusing
  // sub-number 133.
  for (int s = 1; s <= 152; ++s) {
    if (s < 132 || s > 134) expected_subs.insert(s);
  }
  EXPECT_EQ(gm_subs, expected_subs);
  // No layout may use these numbers; 56 and 191 are also the numbers the decoder refuses.
  for (int never : {56, 62, 64, 66, 150, 151, 188, 190, 191}) {
    for (const auto& layout : kClientMessageLayouts) EXPECT_NE(layout.number, never) << layout.name;
  }
}

// The server judges the party's shares and answers a refusal with those in
// force, so columns that do not sum to 100 are written as they are.
TEST(MessagesWriters, PartySharesAreWrittenWhateverTheirSums) {
  // Here 60 + 50 = 110 and 90 still go out unchanged, interleaved member by member: 60, 90, then
  // 50, 0, then zeros.
  clsByteQueue q;
  msg::PartyShare(q, {60, 50, 0, 0, 0}, {90, 0, 0, 0, 0});
  const std::vector<std::uint8_t> expected{117, 60, 90, 50, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(q.Bytes().begin(), q.Bytes().end()), expected);
}

TEST(MessagesWriters, RefusedArgumentsWriteNothing) {
  // Each call carries one argument the writer refuses: a slot outside its range, an address of the
  // wrong length, or TeleportUser with false.
  const std::vector<std::pair<std::string, std::function<void(clsByteQueue&)>>> cases = {
      {"UseItem on the gold marker", [](clsByteQueue& q) { msg::UseItem(q, 26, 0, 0); }},
      {"DropItemAt slot 30", [](clsByteQueue& q) { msg::DropItemAt(q, 1, 1, 30, 1); }},
      {"IPUsers with three Bytes", [](clsByteQueue& q) { msg::IPUsers(q, std::array<std::uint8_t, 3>{1, 2, 3}); }},
      {"UnbanIP with five Bytes",
       [](clsByteQueue& q) { msg::UnbanIP(q, std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}); }},
      {"BanIP by a short address",
       [](clsByteQueue& q) { msg::BanIP(q, true, std::array<std::uint8_t, 3>{1, 2, 3}, "x", "r"); }},
      {"TeleportUser by a player", [](clsByteQueue& q) { msg::TeleportUser(q, false, "YO", 1, 50, 50); }},
  };
  for (const auto& [what, write] : cases) {
    clsByteQueue q;
    write(q);
    // A refused call must leave the fresh queue empty, not partly written.
    EXPECT_EQ(q.Length(), 0) << what;
  }
}

// A message that does not fit whole is dropped whole and logged without its
// fields: half a message would shift every later one on the server's side.
TEST(MessagesWriters, AMessageThatDoesNotFitIsDroppedWholeAndLoggedWithoutSecrets) {
  // The observer collects every support log line written during the writes. It is cleared before
  // the checks, so later tests do not feed this vector.
  std::vector<std::string> logged;
  SetSupportLogObserver([&](std::string_view line) { logged.emplace_back(line); });
  clsByteQueue q;
  // A capacity of 30 leaves room for Walk's 2 Bytes but not for the 36 Bytes of the login after
  // it.
  q.SetCapacity(30);
  // Walk fits and stays in the queue.
  msg::Walk(q, 1);
  msg::AccountLogin(q, "cuenta", "secreto");  // 1 + 3 + 15 + 8 + 9 bytes: too many
  msg::Say(q, std::string(40000, 'a'));       // longer than a String can say
  // An empty function removes the observer.
  SetSupportLogObserver({});
  // Only Walk remains; neither refused message left any part of itself in the queue.
  EXPECT_EQ(Queued(q), (Bytes{19, 1}));
  // Exactly two lines are expected, one for each refused message and none for Walk.
  ASSERT_EQ(logged.size(), 2u);
  // None of the logged lines may contain the password.
  for (const auto& line : logged) EXPECT_EQ(line.find("secreto"), std::string::npos) << line;
}

TEST(MessagesWriters, ClanTextsTravelOnOneLine) {
  // In an application text, commas become ';' and each CR LF becomes the single Byte 0xBA, giving
  // "a;b", 0xBA, "c".
  EXPECT_EQ(msg::ClanApplicationText("a,b\r\nc"), "a;b\xBA" "c");
  // Each CR LF, the trailing one included, becomes 0xBA.
  EXPECT_EQ(msg::ClanTextOnOneLine("uno\r\ndos\r\n"), "uno\xBA" "dos\xBA");
  // In a rejection reason, both commas and CR LF become one space each.
  EXPECT_EQ(msg::ClanRejectionReason("no,gracias\r\nadios"), "no gracias adios");
  // The six entries are joined with a NUL between each pair: four letters and five NULs, nine
  // Bytes in all. The two empty entries leave NULs side by side at the end.
  const std::vector<std::string> codex{"a", "b", "c", "d", "", ""};
  // The length argument keeps the embedded NULs, which the literal alone would lose at the first
  // one.
  EXPECT_EQ(msg::JoinClanCodex(codex), std::string("a\0b\0c\0d\0\0", 9));
}

// Counts flushes instead of sending anything, so the test can see how often the requests flush.
class CountingConnection final : public ConnectionControl {
 public:
  void FlushOutgoing() override { ++flushes; }
  int flushes = 0;
};

// AssignSkillValues sends only the difference between the shown values and the stored ones. shown
// is indexed from 0 while SkillValue is indexed from 1, so shown[0] pairs with skill 1.
TEST(MessagesRequests, SkillPointsAreTheDifferenceToTheStoredValues) {
  clsByteQueue out;
  UserState user;
  CountingConnection connection;
  GameContext ctx;
  // The context only points at these locals, and all of them outlive the calls made through it.
  ctx.outgoing = &out;
  ctx.user = &user;
  ctx.connection = &connection;
  // Every other skill is stored as 0, matching its zero shown value, so its difference is 0.
  user.SkillValue[1] = 10;
  user.SkillValue[22] = 5;
  // Holds kSkillCount values, all zero-initialised.
  std::array<std::uint8_t, kSkillCount> shown{};
  shown[0] = 12;  // skill 1: 10 -> 12
  shown[21] = 5;  // skill 22 unchanged
  AssignSkillValues(ctx, shown);
  // The message is 45 followed by one difference Byte per skill: 12 - 10 = 2 for skill 1 and 0
  // everywhere else, skill 22 included since 5 - 5 = 0.
  Bytes expected(23, 0);
  expected[0] = 45;
  expected[1] = 2;
  EXPECT_EQ(Queued(out), expected);
  // The stored value takes on the shown one once the request is queued.
  EXPECT_EQ(user.SkillValue[1], 12);

  // Cleared so the next check sees only the bytes of the two requests.
  out.Clear();
  RequestStatistics(ctx);
  RequestDiceRoll(ctx);
  // RequestStatistics queues 25, 10, 6 and 5, and RequestDiceRoll queues 14. These are the numbers
  // of AskAttributes, AskSkillValues, AskReputation, AskKillCounts and RollAttributes in the
  // writer table.
  EXPECT_EQ(Queued(out), (Bytes{25, 10, 6, 5, 14}));
  // Two flushes are counted across all three calls made on this context.
  EXPECT_EQ(connection.flushes, 2);
}

}  // namespace
}  // namespace qv
