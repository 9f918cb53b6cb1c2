#pragma once
// The layout of every message the server sends, stated once. The dispatcher's
// names and fewest bytes, the reader of messages whose windows are not built
// yet, the network trace, the development server's writers and the tests'
// message builders all come from this table.
//
// Each row: name, message number, and the fields after the number Byte in
// wire order. A field is a type letter and a name:
//   b:x Byte   o:x Boolean (reads true only for 1)   i:x Integer (16 bits)
//   l:x Long (32 bits)   f:x Single (32-bit float)
//   s:x String (Integer length, then that many Windows-1252 bytes; a negative
//       length reads as the empty text, as the byte queue reads it)
// and groups of fields:
//   N(...)        the group N times
//   *x(...)       the group as many times as the value of the earlier field x
//                 (none for 0 or less)
//   ?x>0(...)     the group only when field x is above 0
//   ?x(...)       the group only when field x is not 0 (a Boolean: is true)
//   ?!x(...)      the group only when field x is 0 (a Boolean: is false)
//   x{1:(...) 2:(...)}  the group of the case equal to field x; any other
//                 value carries no further fields
//   x{notice}     the fields of numbered notice x (net/notices.cpp)
// A field name refers to the nearest earlier field of that name. All
// multi-byte values are little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// clang-format off
#define QV_SERVER_MESSAGES(X) \
  X(PacketGambleSv,           1, "b:kind kind{0:(s:users) 1:(l:coins l:gold) 2:(s:bets)}") \
  X(SendRetos,                2, "s:parts") \
  X(ShortMsj,                 3, "i:notice b:style notice{notice}") \
  X(DescNpcs,                 4, "i:char_index i:description") \
  X(PalabrasMagicas,          5, "i:char_index b:spell b:r b:g b:b") \
  X(LoggedIn,                 7, "") \
  X(ClearAllBubbles,          8, "") \
  X(ClearCharBubble,          9, "i:char_index") \
  X(SailingSwitch,           10, "") \
  X(MountSwitch,             11, "b:speed") \
  X(DamageNumber,            12, "b:x b:y l:amount b:kind") \
  X(ForceDisconnect,         13, "") \
  X(NpcTradeClosed,          14, "") \
  X(BankClosed,              15, "") \
  X(NpcTradeOpened,          16, "") \
  X(BankOpened,              17, "l:bank_gold") \
  X(ExchangeOpened,          18, "b:offers *offers(b:items *items(i:object i:amount) i:prize_object i:prize_amount " \
                                 "i:prize_graphic i:fourth)") \
  X(ExchangeDetail,          19, "i:a1 i:b1 i:a2 i:b2 i:a3 i:b3 l:points b:drop") \
  X(UserTradeOpened,         20, "s:partner") \
  X(UserTradeClosed,         21, "") \
  X(UserTradePeerConfirmed,  22, "") \
  X(UserTradeChat,           23, "s:text b:style") \
  X(SmithingOpened,          24, "") \
  X(CarpentryOpened,         25, "") \
  X(SetStamina,              26, "i:stamina") \
  X(SetMana,                 27, "i:mana") \
  X(SetHealth,               28, "i:health") \
  X(SetGold,                 29, "l:gold") \
  X(BankGoldChanged,         30, "l:bank_gold") \
  X(UpdateExp,               31, "l:experience") \
  X(MapChange,               32, "i:map s:name i:version") \
  X(OwnPosition,             33, "b:x b:y") \
  X(SpeechBubble,            34, "s:text i:char_index b:r b:g b:b") \
  X(ConsoleLine,             35, "s:text b:style") \
  X(ClanConsoleLine,         36, "s:text") \
  X(NoticeWindow,            37, "s:text") \
  X(StoreUserNumber,         38, "i:number") \
  X(OwnCharIndex,            39, "i:char_index") \
  X(CharacterCreate,         40, "i:char_index i:body i:head b:heading b:x b:y i:weapon i:shield i:helmet i:effect " \
                                 "i:effect_loops s:name b:status b:rank") \
  X(CharErase,               41, "i:char_index") \
  X(CharRename,              42, "i:char_index s:name") \
  X(CharStep,                43, "i:char_index b:x b:y") \
  X(OwnCharStep,             44, "b:heading") \
  X(CharLook,                45, "i:char_index i:body i:head b:heading i:weapon i:shield i:helmet i:effect " \
                                 "i:effect_loops") \
  X(GroundObjectSet,         46, "b:x b:y i:graphic") \
  X(GroundObjectClear,       47, "b:x b:y") \
  X(TileBlockSet,            48, "b:x b:y o:blocked") \
  X(MusicPlay,               49, "b:music i:loops") \
  X(SoundPlay,               50, "b:sound b:x b:y") \
  X(GuildDirectory,          51, "s:clans") \
  X(AreaEnter,               52, "b:x b:y") \
  X(MovementPauseSwitch,     53, "") \
  X(MovementLockSwitch,      54, "") \
  X(CharEffect,              55, "i:char_index i:effect i:effect_loops") \
  X(UpdateUserStats,         56, "i:max_health i:health i:max_mana i:mana i:max_stamina i:stamina l:gold b:level " \
                                 "l:exp_to_next l:experience b:hidden o:combat_stance i:char_index") \
  X(TargetRequest,           57, "b:skill") \
  X(InventorySlot,           58, "b:slot i:object i:amount o:equipped ?object>0(i:graphic b:type i:max_hit " \
                                 "i:min_hit i:max_defence i:min_defence f:value)") \
  X(BankSlot,                59, "b:slot i:object i:amount ?object>0(i:graphic b:type i:max_hit i:min_hit " \
                                 "i:max_defence i:min_defence l:value)") \
  X(SpellSlot,               60, "b:slot i:spell s:name") \
  X(UserAttributes,          61, "b:strength b:agility b:intelligence b:charisma b:constitution") \
  X(SmithWeaponRecipes,      62, "i:count *count(s:name i:m1 i:m2 i:m3 i:object)") \
  X(SmithArmorRecipes,       63, "i:count *count(s:name i:m1 i:m2 i:m3 i:object)") \
  X(CarpentryRecipes,        64, "i:count *count(s:name i:m1 i:object)") \
  X(RestingSwitch,           65, "") \
  X(ErrorNotice,             66, "s:text") \
  X(BlindStart,              67, "") \
  X(DizzyStart,              68, "") \
  X(DiscardedText,           69, "s:text i:number") \
  X(MerchantSlot,            70, "b:slot i:object ?object>0(i:amount f:value b:price_mqp b:price_divevadu " \
                                 "i:graphic b:type i:max_hit i:min_hit i:max_defence i:min_defence)") \
  X(HungerThirst,            71, "b:max_thirst b:thirst b:max_hunger b:hunger") \
  X(ReputationPoints,        72, "l:assassin l:bandit l:burgher l:thief l:noble l:plebeian l:average") \
  X(KillCounts,              73, "l:citizens l:criminals l:users i:creatures b:class l:jail") \
  X(SkillPointsGained,       74, "i:points") \
  X(ForumPostReceived,       75, "b:kind s:title s:author s:text") \
  X(NoOperation,             76, "") \
  X(CharInvisibility,        77, "i:char_index o:invisible") \
  X(DiceRollResult,          78, "b:strength b:agility b:intelligence b:charisma b:constitution") \
  X(MeditationSwitch,        79, "") \
  X(BlindEnd,                80, "") \
  X(DizzyEnd,                81, "") \
  X(SkillValues,             82, "b:class 22(b:value b:percent)") \
  X(TrainerCreatures,        83, "s:creatures") \
  X(GuildNewsBoard,          84, "s:news s:wars s:allies") \
  X(GuildApplicationText,    85, "s:text") \
  X(AllianceOffers,          86, "s:clans") \
  X(PeaceOffers,             87, "s:clans") \
  X(CharacterSheet,          88, "s:name b:race b:class b:gender b:level l:gold l:bank_gold l:reputation " \
                                 "s:applications s:clan s:clan_history o:royal_army o:dark_legion l:citizens " \
                                 "l:criminals") \
  X(GuildLeaderPanel,        89, "s:clans s:members s:news s:applicants") \
  X(GuildMemberPanel,        90, "s:clans s:members") \
  X(GuildSheet,              91, "s:name s:founder s:created s:leader s:web i:members o:elections s:alignment " \
                                 "i:enemies i:allies s:anti_faction s:codex s:description") \
  X(GuildFoundationStart,    92, "") \
  X(ParalysisSwitch,         93, "") \
  X(GuildApplicationShow,    94, "s:text") \
  X(NpcTradeRefresh,         95, "") \
  X(BankRefresh,             96, "") \
  X(UserTradePeerOffer,      97, "b:slot i:object l:amount i:graphic b:type i:max_hit i:min_hit i:max_defence " \
                                 "i:min_defence l:value") \
  X(DiscardedFlag,           98, "o:flag") \
  X(PingReply,               99, "") \
  X(CharStatusAndName,      100, "i:char_index b:status s:name") \
  X(CharStrikeAnim,         101, "i:char_index b:kind") \
  X(CaptionsRequest,        102, "") \
  X(CaptionsList,           103, "s:user s:titles b:count") \
  X(SpawnCatalogue,         106, "s:creatures") \
  X(SosEntries,             107, "s:requests") \
  X(GmPanelShow,            108, "") \
  X(GmPanelUserList,        109, "s:users") \
  X(CharHeading,            110, "i:char_index b:heading") \
  X(ProcessListRequest,     111, "") \
  X(GuildFoundationShow,    112, "") \
  X(StrengthAgility,        114, "b:strength b:agility") \
  X(StrengthOnly,           115, "b:strength") \
  X(AgilityOnly,            116, "b:agility") \
  X(FixedNotice,            117, "b:kind kind{14:(b:part i:damage) 15:(l:damage) 16:(i:char_index) " \
                                 "17:(i:char_index b:part i:damage) 18:(i:char_index b:part i:damage) 19:(b:skill) " \
                                 "20:(i:char_index l:experience) 21:(i:char_index) 22:(l:experience) " \
                                 "23:(b:maps i:seconds s:destination)}") \
  X(WorkEnded,              118, "") \
  X(UserTradeOfferRefused,  119, "b:slot") \
  X(FollowedStats,          120, "i:max_health i:health i:max_mana i:mana") \
  X(FollowPanel,            121, "o:show") \
  X(RankingTable,           122, "s:names s:values") \
  X(QuestSheet,             123, "b:mode s:name s:details b:level b:kills *kills(i:amount s:creature ?mode(i:killed)) " \
                                 "b:items *items(i:amount s:item) l:gold l:experience b:rewards " \
                                 "*rewards(i:amount s:item)") \
  X(QuestBook,              124, "b:count ?count(s:names)") \
  X(TravelWindowOpen,       125, "") \
  X(ClientCloseOrder,       126, "") \
  X(ExchangePoints,         127, "l:points") \
  X(ChangeHeadOpen,         128, "b:gender b:race") \
  X(ProfileSheet,           129, "b:kind kind{1:(s:name_clan b:class b:race b:level 24(b:achievement))}") \
  X(TournamentPanel,        130, "b:kind kind{1:(5(b:event)) 2:(b:entrants b:places b:min_level b:max_level " \
                                 "l:gold l:coins s:entrants_list)}") \
  X(MarketLists,            131, "s:published s:offers_made s:offers_received") \
  X(MarketAccountInfo,      132, "s:title s:characters l:gold l:coins b:unused") \
  X(MarketCharacterSheet,   133, "b:level b:class b:race b:fame i:life i:mana l:gold l:assassin l:bandit " \
                                 "o:criminal o:colour b:gold_flag b:premium 25(i:object i:amount i:graphic) " \
                                 "40(i:object i:amount i:graphic) 22(b:skill) 35(b:spell) 5(b:attribute)") \
  X(MarketPrice,            134, "o:exchange_only ?!exchange_only(l:gold l:coins)") \
  X(PartyMemberInfo,        135, "5(s:name b:exp_share b:gold_share) 4(o:bonus)") \
  X(PartyRequests,          136, "10(s:name)") \
  X(PartyEarnings,          137, "l:experience l:gold") \
  X(EchoValueSet,           138, "b:slot l:value") \
  X(AccountCharacterList,   139, "8(s:name b:kept b:class b:level b:race)") \
  X(SearchWindowOpen,       140, "") \
  X(SearchResultLine,       141, "i:number o:is_object s:text")
// clang-format on

enum class ServerMessage : std::uint8_t {
#define QV_SERVER_MESSAGE_ID(name, number, layout) name = number,
  QV_SERVER_MESSAGES(QV_SERVER_MESSAGE_ID)
#undef QV_SERVER_MESSAGE_ID
};

struct ServerMessageRow {
  std::string_view name;
  std::uint8_t number;
  std::string_view layout;  // see the top of this file
};

inline constexpr ServerMessageRow kServerMessageRows[] = {
#define QV_SERVER_MESSAGE_ROW(name, number, layout) ServerMessageRow{#name, number, layout},
    QV_SERVER_MESSAGES(QV_SERVER_MESSAGE_ROW)
#undef QV_SERVER_MESSAGE_ROW
};

inline constexpr std::size_t kServerMessageCount = std::size(kServerMessageRows);
static_assert(kServerMessageCount == 137, "every assigned server message number has one row");

// The row of a number, or null for a number the server never sends.
const ServerMessageRow* FindServerMessageRow(std::uint8_t number);
const ServerMessageRow& RowOf(ServerMessage id);

// Fewest bytes the message can have, number Byte included: a String counts
// its 2-byte length, a counted list, a condition or a case nothing.
std::int32_t ServerMessageMinSize(const ServerMessageRow& row);

// A layout of plain fields only (no groups or cases) that carries Strings,
// as the fixed bytes before each String's length and after the last one:
// enough to tell from the queued bytes whether the whole message is there
// without reading it. `strings` is 0 for a layout without Strings, or with
// groups, or with more Strings than kMaxStrings (then the reads alone tell).
struct FlatServerLayout {
  static constexpr int kMaxStrings = 4;
  std::uint8_t strings = 0;
  std::array<std::uint16_t, kMaxStrings> before{};  // counted from the end of the previous String
  std::uint16_t after = 0;
};
FlatServerLayout FlatLayoutOf(const ServerMessageRow& row);

// Whether the whole message of a flat layout (number Byte included) is at the
// front of `bytes`. A negative String length counts as empty, as the byte
// queue reads it.
inline bool FlatMessageQueued(const FlatServerLayout& layout, std::span<const std::uint8_t> bytes) {
  std::size_t pos = 1;
  for (int i = 0; i < layout.strings; ++i) {
    pos += layout.before[static_cast<std::size_t>(i)];
    if (bytes.size() < pos + 2) return false;
    const auto n = static_cast<std::int16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    pos += 2 + static_cast<std::size_t>(n > 0 ? n : 0);
  }
  return bytes.size() >= pos + layout.after;
}

// A layout text that does not follow the grammar above: a programming error,
// raised when the row is first used.
class LayoutError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Checks every row once; throws LayoutError naming the first bad row.
void CheckServerMessageLayouts();

// One field's value. Byte, Boolean, Integer and Long use `number`, Single
// `real`, String `text`. Decoding fills `name` from the layout.
struct ServerField {
  char kind = 'b';
  std::int32_t number = 0;
  float real = 0;
  std::string text;
  std::string_view name;

  static ServerField Byte(std::int32_t v) { return {'b', v, 0, {}, {}}; }
  static ServerField Boolean(bool v) { return {'o', v ? 1 : 0, 0, {}, {}}; }
  static ServerField Integer(std::int32_t v) { return {'i', v, 0, {}, {}}; }
  static ServerField Long(std::int32_t v) { return {'l', v, 0, {}, {}}; }
  static ServerField Single(float v) { return {'f', 0, v, {}, {}}; }
  static ServerField String(std::string_view v) { return {'s', 0, 0, std::string(v), {}}; }
};

// Values that do not fit their row (wrong kind or count, a number out of its
// type's range): a programming error of the writer or the test.
class LayoutMismatch : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The message's bytes from its field values in wire order (the fields of a
// group as many times as it is present). A String longer than 32767 bytes is
// cut, since its length is a signed 16-bit count. Throws LayoutMismatch.
std::vector<std::uint8_t> BuildServerMessage(ServerMessage id, std::span<const ServerField> fields);
std::vector<std::uint8_t> BuildServerMessage(ServerMessage id, std::initializer_list<ServerField> fields);

enum class ServerDecodeStatus {
  Ok,          // a whole message
  Incomplete,  // a known number whose message has not fully arrived
  Unknown,     // a number the server never sends
};

struct DecodedServerMessage {
  ServerDecodeStatus status = ServerDecodeStatus::Unknown;
  const ServerMessageRow* row = nullptr;  // set unless Unknown
  std::vector<ServerField> fields;        // when Ok, in wire order
  std::size_t size = 0;                   // bytes the message takes, when Ok
};

// Reads the message at the front of `bytes` by its row; nothing is consumed.
DecodedServerMessage DecodeServerMessage(std::span<const std::uint8_t> bytes);

// "name=value" pairs, one per field, separated by spaces; texts in double
// quotes with quotes, backslashes and control bytes escaped.
std::string FormatServerFields(std::span<const ServerField> fields);

// Field values for a well-formed message of the row, drawn at random: small
// counts (0..3), short texts, and numbers from 1 to 50 so that indexes,
// tiles and kinds mostly fall within what the client holds.
std::vector<ServerField> RandomServerFields(ServerMessage id, std::mt19937& random);

}  // namespace qv
