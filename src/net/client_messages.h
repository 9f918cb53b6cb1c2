/*
 * Declares the writers that turn each player or game-master action into one client message on a
 * clsByteQueue, plus four text helpers for clan messages and the TournamentSettings bundle. Every
 * writer is a free function that takes the queue by reference first and the message fields after
 * it. The fields use the fixed-width aliases below, so the parameter type a caller passes sets the
 * width on the wire. Writers return void, so a caller cannot tell a written message from a refused
 * one by the call itself. Messages sit in the queue in the order the writers are called, and the
 * clan helpers only build strings that a caller then hands to a clan writer.
 */
#pragma once
// One writer per client message, named as the message. Each appends exactly
// its message to the outgoing queue, in the layout of client_message_table.h,
// and never sends anything itself: the main loop flushes the queue.
//
// A writer never fails outward. It writes nothing when it refuses its
// arguments (noted at the writer) or when the whole message would not fit
// into the queue (logged), so the queue never holds a partial message.
//
// Field types: Byte std::uint8_t, Boolean bool, Integer std::int16_t,
// Long std::int32_t, String std::string_view (Windows-1252 bytes).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/client_message_table.h"

namespace qv {

// Only declared here. Every writer takes the queue by reference, which needs no complete type, so
// code that builds or flushes a queue must include the queue's own header.
class clsByteQueue;

namespace msg {

using Byte = std::uint8_t;
using Integer = std::int16_t;
using Long = std::int32_t;
using Text = std::string_view;

// Inventory slots from this one on are never sent as an item slot (26 is the
// gold marker of the inventory).
inline constexpr Byte kFirstNonItemSlot = 26;

// --- Movement, combat, items and the world view -----------------------------
void Walk(clsByteQueue& out, Byte heading);
// The heading travels as one Byte, so a wider value converted at the call wraps modulo 256 before
// the writer sees it: 257 arrives as 1.
void TurnTo(clsByteQueue& out, Byte heading);
void Attack(clsByteQueue& out);
void PickUpItem(clsByteQueue& out);
// Writes nothing for slot 26 and above.
void UseItem(clsByteQueue& out, Byte slot, Byte how, Long echo_value);
// No refusal is noted for this writer, so under the header's rule the slot Byte is written as
// given, with no test against kFirstNonItemSlot.
void EquipItem(clsByteQueue& out, Byte slot);
// The amount is an Integer, so the largest count one message can name is 32767. A count of 40000
// converted to std::int16_t arrives as -25536, so callers clamp before the call.
void DropItem(clsByteQueue& out, Byte slot, Integer amount);
// Writes nothing for slot 26 and above.
void DropItemAt(clsByteQueue& out, Byte x, Byte y, Byte slot, Integer amount);
// Both slots are plain Bytes with no noted refusal, so the writer does not check them against the
// item range.
void MoveInventorySlot(clsByteQueue& out, Byte from_slot, Byte to_slot);
void UseSkill(clsByteQueue& out, Byte skill);
// Tile coordinates are Bytes, so a position is sent unchanged only while each axis lies in 0..255.
void SkillOnTile(clsByteQueue& out, Byte x, Byte y, Byte skill);
void CastSpell(clsByteQueue& out, Byte spell_slot);
void SpellDescription(clsByteQueue& out, Byte spell_slot);
void SpellMove(clsByteQueue& out, bool up, Byte spell_slot);
// The three click writers share the x and y Byte parameters; which one is called decides the
// message that is appended.
void ClickTile(clsByteQueue& out, Byte x, Byte y);
void DoubleClickTile(clsByteQueue& out, Byte x, Byte y);
void RightClickTile(clsByteQueue& out, Byte x, Byte y);
void MeditateRequest(clsByteQueue& out);
void RestRequest(clsByteQueue& out);
void CombatStanceSwitch(clsByteQueue& out);
void SafetySwitch(clsByteQueue& out);
void SecondSafetySwitch(clsByteQueue& out);
void DragSafetySwitch(clsByteQueue& out);
void KeyEight(clsByteQueue& out);
void CastPatternReport(clsByteQueue& out);
// Tab 1 = spells, 2 = inventory; the inventory tab always sends slot 255.
void PanelTabSwitch(clsByteQueue& out, Byte tab, Byte selected_slot, Long cursor_x, Long cursor_y);
void QuitGame(clsByteQueue& out);
void FallCommand(clsByteQueue& out);
void AbandonCommand(clsByteQueue& out);
void GoHome(clsByteQueue& out);
// The destination is a single Byte, so at most 256 distinct values can be named.
void Travel(clsByteQueue& out, Byte destination);

// --- Chat and the player's own texts ----------------------------------------
void Say(clsByteQueue& out, Text text);
void Shout(clsByteQueue& out, Text text);
// The target is named by a character index as an Integer, not by a name, so the caller must
// resolve the name to its index before writing.
void Whisper(clsByteQueue& out, Integer char_index, Text text);
void GlobalChat(clsByteQueue& out, Text text);
void GlobalChatSwitch(clsByteQueue& out);
void CouncilChat(clsByteQueue& out, Text text);
void RoleQuestion(clsByteQueue& out, Text text);
void GMCall(clsByteQueue& out);
void Consultation(clsByteQueue& out);
void Denounce(clsByteQueue& out, Text text);
void SendSolicitude(clsByteQueue& out, Text text);
void SetDescription(clsByteQueue& out, Text text);
void RenameCharacter(clsByteQueue& out, Text new_name);
// The head number is an Integer, so head numbers above 255 still fit, up to 32767.
void ChangeHead(clsByteQueue& out, Integer head);

// --- Information and account-wide requests -----------------------------------
void AskAttributes(clsByteQueue& out);
void AskSkillValues(clsByteQueue& out);
void AskReputation(clsByteQueue& out);
void AskKillCounts(clsByteQueue& out);
// Points added to skills 1..22, in skill order.
void AssignSkills(clsByteQueue& out, const std::array<Byte, 22>& points);
void StatsRequest(clsByteQueue& out);
void HelpRequest(clsByteQueue& out);
void OnlineList(clsByteQueue& out);
void UptimeRequest(clsByteQueue& out);
void LevelKey(clsByteQueue& out);
void ResetKey(clsByteQueue& out);
void EventInfo(clsByteQueue& out);
// The ranking kind is one Byte chosen by the caller; this header gives no meaning to its values.
void RankingRequest(clsByteQueue& out, Byte ranking);
void PenaltyList(clsByteQueue& out, Text character);
void PenaltiesOf(clsByteQueue& out, Text character);
// Only the bytes; the rule of one outstanding ping is RequestPing's
// (chat_parser.h).
void Ping(clsByteQueue& out);
void PollInfo(clsByteQueue& out);
void PollVote(clsByteQueue& out, Byte option);
// The code is an Integer, so a typed answer must lie in -32768..32767 to arrive unchanged.
void SentinelAnswer(clsByteQueue& out, Integer code);
// Seconds travel as a Byte, so 255 is the longest countdown one message can name. A value of 300
// converted at the call wraps to 44.
void CountdownStart(clsByteQueue& out, Byte seconds);
void TierGold(clsByteQueue& out);
void TierSilver(clsByteQueue& out);
void TierBronze(clsByteQueue& out);
void PremiumCommand(clsByteQueue& out);
void RaiseFame(clsByteQueue& out);
void PowerCommand(clsByteQueue& out);

// --- Non-player characters, bank, crafting and exchange ---------------------
void NpcTradeOpen(clsByteQueue& out);
void NpcTradeClose(clsByteQueue& out);
// The slot here is the merchant's, not the player's inventory, so the kFirstNonItemSlot bound does
// not apply to it.
void NpcTradeBuy(clsByteQueue& out, Byte merchant_slot, Integer amount);
// The inventory slot is written as given, because no refusal is noted for this writer.
void NpcTradeSell(clsByteQueue& out, Byte inventory_slot, Integer amount);
void BankOpen(clsByteQueue& out);
void BankClose(clsByteQueue& out);
void BankWithdrawItem(clsByteQueue& out, Byte bank_slot, Integer amount);
void BankDepositItem(clsByteQueue& out, Byte inventory_slot, Integer amount);
// Gold moves as a Long, up to 2147483647, while item counts in the bank writers stop at Integer's
// 32767.
void BankWithdrawGold(clsByteQueue& out, Long amount);
void BankDepositGold(clsByteQueue& out, Long amount);
void BankBalance(clsByteQueue& out);
void TrainerList(clsByteQueue& out);
void TrainerPick(clsByteQueue& out, Byte creature);
void PetStay(clsByteQueue& out);
void PetFollow(clsByteQueue& out);
void PetRelease(clsByteQueue& out);
void ResurrectRequest(clsByteQueue& out);
void HealRequest(clsByteQueue& out);
void FactionEnlist(clsByteQueue& out);
void FactionInfo(clsByteQueue& out);
void FactionReward(clsByteQueue& out);
void ShareNpc(clsByteQueue& out);
void StopSharingNpc(clsByteQueue& out);
// The bail is a Long like the bank gold writers.
void PayBail(clsByteQueue& out, Long amount);
// Unlike the Long bank amounts, the bet is an Integer, so a bet above 32767 cannot be expressed.
void BetGold(clsByteQueue& out, Integer amount);
void ForgeItem(clsByteQueue& out, Integer item);
void CarveItem(clsByteQueue& out, Integer item);
// This writer and ExchangeObjectInfo take the same three Integers in the same order, so one
// offer's values can feed both.
void ExchangeObject(clsByteQueue& out, Integer offered_object, Integer price_object, Integer last_value);
void ExchangeObjectInfo(clsByteQueue& out, Integer offered_object, Integer price_object, Integer last_value);
void ExchangeRaise(clsByteQueue& out);

// --- Player-to-player trade --------------------------------------------------
void PlayerTradeChat(clsByteQueue& out, Text text);
// Slot 26 with offer slot 21 is the gold; a negative amount takes back.
void PlayerTradeOffer(clsByteQueue& out, Byte inventory_slot, Long amount, Byte offer_slot);
// The confirm, accept, reject and cancel writers carry no fields; the server knows which trade
// they belong to.
void PlayerTradeConfirm(clsByteQueue& out);
void PlayerTradeAccept(clsByteQueue& out);
void PlayerTradeReject(clsByteQueue& out);
void PlayerTradeCancel(clsByteQueue& out);

// --- Account requests (message 123 with this client's version) --------------
// The password and PIN arguments are secrets: no writer logs its arguments.
void AccountLogin(clsByteQueue& out, Text account, Text password);
void AccountCreate(clsByteQueue& out, Text account, Text password, Text pin, Text email);
void AccountLoginChar(clsByteQueue& out, Text account, Text password, Text character);
// Class, race and gender each travel as one Byte, after the three texts.
void AccountCreateChar(clsByteQueue& out, Text account, Text password, Text character, Byte class_number,
                       Byte race, Byte gender);
// The character is chosen by slot number, not by name, unlike AccountLoginChar.
void AccountRemoveChar(clsByteQueue& out, Text account, Text password, Byte character_slot);
void AccountRecover(clsByteQueue& out, Text account, Text pin, Text email);
// Six texts are written; pass them in the declared order, because they are all the same type and
// the compiler cannot catch a swap.
void AccountAddTemporal(clsByteQueue& out, Text account, Text password, Text character, Text character_password,
                        Text character_email, Text character_pin);
void RollAttributes(clsByteQueue& out);
// Both entries are passed through. No refusal is noted for this writer, so a mismatch between
// first and second is not caught here and must be checked by the caller if wanted.
void ChangePassword(clsByteQueue& out, Text first, Text second);
void ChangePin(clsByteQueue& out, Text first, Text second);

// --- Replies to the server's checks; staff tools without the prefix ---------
void SecurityReport(clsByteQueue& out, Text first, Text second);
void ProcessListReply(clsByteQueue& out, Text list);
// One Text of captions followed by a single Byte value.
void CaptionsReply(clsByteQueue& out, Text captions, Byte value);
void AskCaptions(clsByteQueue& out, Text character);
void ViewUserProcesses(clsByteQueue& out, Text character);

// --- Clans --------------------------------------------------------------------
void AskClanPanel(clsByteQueue& out);
void ClanFoundRequest(clsByteQueue& out);
// The alignment is one Byte, separate from the founding texts that ClanFoundDetails carries.
void ClanFoundAlignment(clsByteQueue& out, Byte alignment);
// The codex argument is the result of JoinClanCodex. That string holds 0 bytes, so make the Text
// from the std::string itself: a string_view built from c_str() stops at the first 0 and would
// drop every line after the first.
void ClanFoundDetails(clsByteQueue& out, Text description, Text clan, Text website, Text codex);
// JoinClanCodex of the lines "a", "b", "c" gives a, 0, b, 0, c, five bytes with a 0 between each
// pair. Pass that whole string as the codex.
void ClanCodex(clsByteQueue& out, Text description, Text codex);
void ClanWebsite(clsByteQueue& out, Text address);
// When the news comes from a multi-line box, run it through ClanTextOnOneLine first. For example,
// "a", CR LF, "b", LF, "c" becomes "aºbºc": the CR LF pair gives one º, not two.
void ClanNews(clsByteQueue& out, Text news);
void ClanNewsShow(clsByteQueue& out);
void ClanDetails(clsByteQueue& out, Text clan);
// Pass the application through ClanApplicationText. For example, "hi, all", LF, "thanks" becomes
// "hi; allºthanks".
void ClanApply(clsByteQueue& out, Text clan, Text application);
void ClanMemberInfo(clsByteQueue& out, Text character);
void ClanApplicantInfo(clsByteQueue& out, Text character);
void ClanAdmit(clsByteQueue& out, Text character);
// Pass the reason through ClanRejectionReason. For example, "no, thanks" becomes "no  thanks",
// because the comma turns into a space beside the existing one.
void ClanRejectApplicant(clsByteQueue& out, Text character, Text reason);
void ClanExpel(clsByteQueue& out, Text character);
void ClanLeave(clsByteQueue& out);
void ClanElections(clsByteQueue& out);
void ClanVote(clsByteQueue& out, Text character);
void ClanChat(clsByteQueue& out, Text text);
void ClanOnlineList(clsByteQueue& out);
void ClanPeaceOffer(clsByteQueue& out, Text clan, Text text);
void ClanAllianceOffer(clsByteQueue& out, Text clan, Text text);
void ClanPeaceList(clsByteQueue& out);
void ClanPeaceText(clsByteQueue& out, Text clan);
void ClanAllianceText(clsByteQueue& out, Text clan);
void ClanPeaceAccept(clsByteQueue& out, Text clan);
void ClanAllianceAccept(clsByteQueue& out, Text clan);
void ClanPeaceReject(clsByteQueue& out, Text clan);
void ClanAllianceReject(clsByteQueue& out, Text clan);
void ClanDeclareWar(clsByteQueue& out, Text clan);
void ClanDissolve(clsByteQueue& out);
void ClanResume(clsByteQueue& out, Text clan);

// Clan texts typed in multi-line boxes travel on one line: each line break
// (CR LF, or a lone CR or LF) becomes "º".
std::string ClanTextOnOneLine(std::string_view text);
// The application of ClanApply: commas become ";" first, then line breaks "º".
std::string ClanApplicationText(std::string_view text);
// The reason of ClanRejectApplicant: commas and line breaks become spaces.
std::string ClanRejectionReason(std::string_view text);
// The codex travels as one String with its lines separated by a 0 byte.
std::string JoinClanCodex(std::span<const std::string> lines);

// --- Party --------------------------------------------------------------------
void PartyCommand(clsByteQueue& out, Byte command);
// The requester is named by text; the reply itself is one Byte.
void PartyReply(clsByteQueue& out, Byte reply, Text requester);
// Percents of members 0..4, written as given: the server refuses columns
// that do not sum to 100 and answers with the shares in force.
void PartyShare(clsByteQueue& out, const std::array<Byte, 5>& experience_percent,
                const std::array<Byte, 5>& gold_percent);
void PartyChat(clsByteQueue& out, Text text);

// --- Duels and clan duels -----------------------------------------------------
void DuelChallenge(clsByteQueue& out, Long gold_stake, Long mqp_stake, Integer red_potions, Text opponents);
// The challenger is given by name as Text, not by index.
void DuelAccept(clsByteQueue& out, Text challenger);
void DuelLeave(clsByteQueue& out);
void ClanDuelByLeader(clsByteQueue& out, Text leader);
void ClanDuelChallenge(clsByteQueue& out, Text clan);
void DuelKey(clsByteQueue& out);

// --- Tournaments and events ---------------------------------------------------
struct TournamentSettings {
  // Every member defaults to 0 or false, so a value-initialised TournamentSettings starts with
  // zero in each field and the caller fills in only what applies.
  Byte modality = 0, places = 0, minimum_level = 0, maximum_level = 0;
  // Fees and both countdowns are Longs, so seconds_to_start can exceed the 255 a Byte allows; ten
  // minutes is 600.
  Long gold_fee = 0, mqp_fee = 0, seconds_to_start = 0, seconds_to_cancel = 0;
  // The team size is a Byte, so teams larger than 255 cannot be expressed.
  Byte team_size = 0;
  bool give_pot = false;
  // The red potion count is an Integer, like red_potions in DuelChallenge.
  Integer red_potions = 0, mqp_prize_choice = 0;
  // The gold prize is a Long, while the mqp prize choice above is only an Integer.
  Long gold_prize_choice = 0;
  // The prize object and its amount are both Integers, so the amount tops out at 32767.
  Integer prize_object = 0, prize_amount = 0;
  bool items_allowed = false, winner_stays = false;
  // Index 0 stands for class 1, so allowing only classes 1 and 3 means the array 1, 0, 1, then
  // eight zeros.
  std::array<Byte, 11> classes{};   // 1 = allowed, classes 1..11
  // Fixed at four entries, so a caller can never send more or fewer.
  std::array<Byte, 4> factions{};
};
// Takes the settings by const reference, so the writer reads them and cannot change the caller's
// copy.
void TournamentCreate(clsByteQueue& out, const TournamentSettings& settings);
// The modality Byte here matches TournamentSettings::modality, the one used when the tournament
// was created.
void TournamentClose(clsByteQueue& out, Byte modality);
void TournamentRunningList(clsByteQueue& out);
void TournamentModeInfo(clsByteQueue& out, Byte modality);
void EventJoin(clsByteQueue& out, Text event);
void EventLeave(clsByteQueue& out);

// --- Bets -----------------------------------------------------------------------
void BetCreate(clsByteQueue& out, Text options, Text description, Integer duration, Byte maximum_bettors);
void BetCancelAll(clsByteQueue& out);
// The option is a Byte index here, while BetResolve names the winner as Text.
void BetPlace(clsByteQueue& out, Byte option, Long gold, Long mqp);
void BetRefresh(clsByteQueue& out);
void BetList(clsByteQueue& out);
// The winning option is sent as text, not as the Byte that BetPlace uses.
void BetResolve(clsByteQueue& out, Text winning_option);

// --- Quests ---------------------------------------------------------------------
void QuestRequest(clsByteQueue& out);
void QuestAccept(clsByteQueue& out);
void QuestList(clsByteQueue& out);
void QuestDetails(clsByteQueue& out, Byte quest);
// The quest is named by a Byte, as in QuestDetails.
void QuestAbandon(clsByteQueue& out, Byte quest);

// --- Character market -----------------------------------------------------------
void MarketListRequest(clsByteQueue& out);
void MarketCharInfo(clsByteQueue& out, Byte entry);
// Sends both the character name and the market entry Byte.
void MarketCharSheet(clsByteQueue& out, Text character, Byte entry);
void MarketConfirm(clsByteQueue& out, Byte entry, Text offered_characters);
// Both prices are Longs, and the characters for sale travel as a single Text.
void MarketPublish(clsByteQueue& out, Long gold_price, Long mqp_price, Text characters, Text title);
void MarketSwapOffer(clsByteQueue& out, Text pin, Text character);
void MarketBuy(clsByteQueue& out, Text character);
void MarketWithdraw(clsByteQueue& out);
// The offer is chosen by a Byte number, and the pin travels as Text.
void MarketAcceptOffer(clsByteQueue& out, Text pin, Byte offer);

// --- Game masters (message 92 and a sub-number) ---------------------------------
void GMChat(clsByteQueue& out, Text text);
void GMComment(clsByteQueue& out, Text comment);
void RoleMasterChat(clsByteQueue& out, Text text);
void ServerChat(clsByteQueue& out, Text text);
void RoyalChat(clsByteQueue& out, Text text);
void ChaosChat(clsByteQueue& out, Text text);
void CitizenChat(clsByteQueue& out, Text text);
void CriminalChat(clsByteQueue& out, Text text);
void TalkAsNpc(clsByteQueue& out, Text text);
void SystemChat(clsByteQueue& out, Text text);
// Each colour channel is a Byte in 0..255, written as given; for example, 255, 128, 0.
void ChatColour(clsByteQueue& out, Byte red, Byte green, Byte blue);
void MapChat(clsByteQueue& out, Text text);

void OnlineRoyal(clsByteQueue& out);
void OnlineChaos(clsByteQueue& out);
void ServerTime(clsByteQueue& out);
void WhereIs(clsByteQueue& out, Text name);
// The map is an Integer, so maps numbered above 255 fit, up to 32767.
void MapCreatures(clsByteQueue& out, Integer map);
void SosList(clsByteQueue& out);
void UserListRequest(clsByteQueue& out);
void WorkingList(clsByteQueue& out);
void HidingList(clsByteQueue& out);
void UserInfo(clsByteQueue& out, Text name);
void UserStats(clsByteQueue& out, Text name);
void UserGold(clsByteQueue& out, Text name);
void UserInventory(clsByteQueue& out, Text name);
void UserBank(clsByteQueue& out, Text name);
void UserSkills(clsByteQueue& out, Text name);
void OnlineGMs(clsByteQueue& out);
void OnlineInMap(clsByteQueue& out, Integer map);
void CreatureListRequest(clsByteQueue& out);
void UserIP(clsByteQueue& out, Text name);
// Writes nothing unless the address holds exactly four Bytes.
void IPUsers(clsByteQueue& out, std::span<const Byte> address);
// Takes the clan by name; contrast IPUsers, which needs a four-Byte address.
void ClanOnlineMembers(clsByteQueue& out, Text clan);
void FloorItems(clsByteQueue& out);
void AskTrigger(clsByteQueue& out);
void BanIPList(clsByteQueue& out);
void ClanMembers(clsByteQueue& out, Text clan);
void LastIP(clsByteQueue& out, Text name);
void UserMail(clsByteQueue& out, Text name);
void ClanChatView(clsByteQueue& out, Text clan);
void DiskSerialOf(clsByteQueue& out, Text name);
void SearchNpc(clsByteQueue& out, Text search);
void SearchObject(clsByteQueue& out, Text search);
void SearchPanel(clsByteQueue& out);

void ShowNameSwitch(clsByteQueue& out);
void GoNear(clsByteQueue& out, Text name);
void TeleportToTarget(clsByteQueue& out);
// Writes nothing unless the sender is a game master: every path to a
// teleport (the view click, the travel panel, "/TELEP") passes here.
void TeleportUser(clsByteQueue& out, bool sender_is_game_master, Text name, Integer map, Byte x, Byte y);
// This writer carries no game-master flag and has no noted refusal, unlike TeleportUser.
void GoToUser(clsByteQueue& out, Text name);
void InvisibleSwitch(clsByteQueue& out);
void GMPanelOpen(clsByteQueue& out);
void SummonUser(clsByteQueue& out, Text name);
void SailingSwitchGM(clsByteQueue& out);
void IgnoredSwitch(clsByteQueue& out);
void FollowUser(clsByteQueue& out, Text name);
void ImpersonateSwitch(clsByteQueue& out);
void MimicSwitch(clsByteQueue& out);

void WantedCommand(clsByteQueue& out, Text name);
void SilenceUser(clsByteQueue& out, Text name);
void SosRemove(clsByteQueue& out, Text name);
// Minutes travel as a Byte, so 255 is the longest jail one message can name.
void JailUser(clsByteQueue& out, Text name, Text reason, Byte minutes);
void WarnUser(clsByteQueue& out, Text name, Text reason);
void ReviveUser(clsByteQueue& out, Text name);
void PardonUser(clsByteQueue& out, Text name);
void KickUser(clsByteQueue& out, Text name);
void ExecuteUser(clsByteQueue& out, Text name);
void BanUser(clsByteQueue& out, Text name, Text reason);
void UnbanUser(clsByteQueue& out, Text name);
void RoyalCouncilAccept(clsByteQueue& out, Text name);
void ChaosCouncilAccept(clsByteQueue& out, Text name);
void StupidOn(clsByteQueue& out, Text name);
void StupidOff(clsByteQueue& out, Text name);
void CouncilKick(clsByteQueue& out, Text name);
void BanIPReload(clsByteQueue& out);
void ClanBan(clsByteQueue& out, Text clan);
// By address: writes nothing unless the address holds exactly four Bytes,
// and the name is not written. By name: the address is not written.
void BanIP(clsByteQueue& out, bool by_address, std::span<const Byte> address, Text name, Text reason);
// Writes nothing unless the address holds exactly four Bytes.
void UnbanIP(clsByteQueue& out, std::span<const Byte> address);
void ChaosExpel(clsByteQueue& out, Text name);
void RoyalExpel(clsByteQueue& out, Text name);
// The penalty is picked by a Byte number, and a text goes with it.
void RemovePenalty(clsByteQueue& out, Text name, Byte number, Text text);
void ConvictUser(clsByteQueue& out, Text name);
void PardonChaos(clsByteQueue& out, Text name);
void PardonRoyal(clsByteQueue& out, Text name);
void ClanExpelUser(clsByteQueue& out, Text name);
void SetUserPassword(clsByteQueue& out, Text name, Text password);
void SetUserMail(clsByteQueue& out, Text name, Text email);
void SetUserName(clsByteQueue& out, Text name, Text new_name);
void KickAll(clsByteQueue& out);
void SlotOf(clsByteQueue& out, Text name, Byte slot);
void DiskSerialBan(clsByteQueue& out, Text name);
void DiskSerialUnban(clsByteQueue& out, Text name);
void SwapCharacters(clsByteQueue& out, Text first, Text second);
void LarryCommand(clsByteQueue& out, Text name, Byte kind);
void GodPower(clsByteQueue& out, Byte grant, Text name, Text text);
// The points come before the name here, unlike most game-master writers, which take the name
// first.
void GivePoints(clsByteQueue& out, Integer points, Text name);

void KillTargetNpc(clsByteQueue& out);
void NpcFollowMe(clsByteQueue& out);
void SpawnCreature(clsByteQueue& out, Integer creature);
void ResetNpcInventory(clsByteQueue& out);
void CleanWorld(clsByteQueue& out);
// The destination map is an Integer; x, y and radius are each a Byte.
void TeleportCreate(clsByteQueue& out, Integer map, Byte x, Byte y, Byte radius);
void TeleportDestroy(clsByteQueue& out);
void RainSwitch(clsByteQueue& out);
void SetTileDescription(clsByteQueue& out, Text text);
void MidiToMap(clsByteQueue& out, Byte music, Integer map);
// The sound is a Byte, the map an Integer, and the tile two Bytes.
void WaveToMap(clsByteQueue& out, Byte sound, Integer map, Byte x, Byte y);
void DestroyAreaItems(clsByteQueue& out);
void SetTrigger(clsByteQueue& out, Byte trigger);
// Both object and amount are Integers, so one message creates at most 32767 of an object.
void CreateObject(clsByteQueue& out, Integer object, Integer amount);
void DestroyTileItems(clsByteQueue& out);
void MidiToAll(clsByteQueue& out, Byte music);
void WaveToAll(clsByteQueue& out, Byte sound);
void TileBlockSwitch(clsByteQueue& out);
void KillNpcNoRespawn(clsByteQueue& out);
void KillAreaNpcs(clsByteQueue& out);
void CreateNpc(clsByteQueue& out, Integer creature);
void CreateNpcRespawn(clsByteQueue& out, Integer creature);
// The index is a Byte and the object an Integer; ChaosArmour takes the same pair.
void RoyalArmour(clsByteQueue& out, Byte index, Integer object);
void ChaosArmour(clsByteQueue& out, Byte index, Integer object);
void NightSwitch(clsByteQueue& out);
// Two texts, then a Byte value and an Integer map, in that order.
void TournamentGMAction(clsByteQueue& out, Text name, Text description, Byte invasion_value, Integer map);
void InvasionClose(clsByteQueue& out);

// Most map flags travel as the Boolean field type.
void MapInfoPK(clsByteQueue& out, bool value);
void MapInfoBackup(clsByteQueue& out, bool value);
// Restrict, Terrain and Zone take a Text value rather than a Boolean.
void MapInfoRestrict(clsByteQueue& out, Text value);
void MapInfoNoMagic(clsByteQueue& out, bool value);
void MapInfoNoInvisible(clsByteQueue& out, bool value);
void MapInfoNoResurrect(clsByteQueue& out, bool value);
void MapInfoTerrain(clsByteQueue& out, Text value);
void MapInfoZone(clsByteQueue& out, Text value);
void MapInfoNpcTheft(clsByteQueue& out, bool value);
void MapInfoNoHiding(clsByteQueue& out, bool value);
void MapInfoNoSummon(clsByteQueue& out, bool value);

void DumpSecurity(clsByteQueue& out);
void ServerOpenSwitch(clsByteQueue& out);
void ServerShutdown(clsByteQueue& out);
void SentinelSwitch(clsByteQueue& out);
void ServerBackup(clsByteQueue& out);
void SaveMapCommand(clsByteQueue& out);
void SaveCharacters(clsByteQueue& out);
void SosClear(clsByteQueue& out);
void ServerWindowShow(clsByteQueue& out);
void ReloadNpcs(clsByteQueue& out);
void ReloadServerIni(clsByteQueue& out);
void ReloadSpells(clsByteQueue& out);
void ReloadObjects(clsByteQueue& out);
void ServerRestart(clsByteQueue& out);
void AutoUpdateReset(clsByteQueue& out);
// Section, key and value are three separate texts, written in that order.
void SetIniValue(clsByteQueue& out, Text section, Text key, Text value);

}  // namespace msg
}  // namespace qv
