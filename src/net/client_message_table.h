#pragma once
// The layout of every message the client sends, stated once. The writers of
// client_messages.h, the decoder below, the tests and the development server
// all read this table, so a layout can only be wrong in one place.
//
// Each row: name, message number, sub-number (kNoSub when the message has
// none), keyword (the account requests of message 123 are told apart by a
// String after the three version Bytes), and the fields after the number and
// sub-number in wire order, one letter each:
//   b Byte   o Boolean   i Integer (16 bits)   l Long (32 bits)
//   s String (Integer length, then Windows-1252 bytes)
//   a the target of BanIP: a Boolean "by address", then four Bytes when true
//     or a String when false
// All multi-byte values are little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class clsByteQueue;

inline constexpr std::int16_t kNoSub = -1;
inline constexpr std::uint8_t kGameMasterMessage = 92;
inline constexpr std::uint8_t kAccountMessage = 123;

// The version this client announces in its account requests.
inline constexpr std::uint8_t kClientVersionMajor = 0;
inline constexpr std::uint8_t kClientVersionMinor = 5;
inline constexpr std::uint8_t kClientVersionRevision = 1;

// clang-format off
#define QV_CLIENT_MESSAGES(X) \
  /* Movement, combat, items and the world view */ \
  X(Walk,                 19,  kNoSub, "", "b") \
  X(TurnTo,               44,  kNoSub, "", "b") \
  X(Attack,               47,  kNoSub, "", "") \
  X(PickUpItem,            3,  kNoSub, "", "") \
  X(UseItem,               1,  kNoSub, "", "bbl")      /* slot, how, echo value */ \
  X(EquipItem,            43,  kNoSub, "", "b") \
  X(DropItem,             68,  kNoSub, "", "bi")       /* slot, amount */ \
  X(DropItemAt,          171,  kNoSub, "", "bbbi")     /* x, y, slot, amount */ \
  X(MoveInventorySlot,   174,  kNoSub, "", "bbb")      /* from, to, 1 */ \
  X(UseSkill,             29,  kNoSub, "", "b") \
  X(SkillOnTile,          35,  kNoSub, "", "bbb")      /* x, y, skill */ \
  X(CastSpell,            77,  kNoSub, "", "b") \
  X(SpellDescription,     42,  kNoSub, "", "b") \
  X(SpellMove,            65,  kNoSub, "", "ob")       /* up, spell slot */ \
  X(ClickTile,            80,  kNoSub, "", "bb") \
  X(DoubleClickTile,      69,  kNoSub, "", "bb") \
  X(RightClickTile,      163,  kNoSub, "", "bb") \
  X(MeditateRequest,      70,  kNoSub, "", "") \
  X(RestRequest,          76,  kNoSub, "", "") \
  X(CombatStanceSwitch,   21,  kNoSub, "", "") \
  X(SafetySwitch,         22,  kNoSub, "", "") \
  X(SecondSafetySwitch,   23,  kNoSub, "", "") \
  X(DragSafetySwitch,    172,  kNoSub, "", "") \
  X(KeyEight,              2,  kNoSub, "", "") \
  X(CastPatternReport,    84,  kNoSub, "", "") \
  X(PanelTabSwitch,      173,  kNoSub, "", "bbll")     /* tab, slot, cursor x, cursor y */ \
  X(QuitGame,             79,  kNoSub, "", "") \
  X(FallCommand,         100,  kNoSub, "", "") \
  X(AbandonCommand,      135,  kNoSub, "", "") \
  X(GoHome,              152,  kNoSub, "", "") \
  X(Travel,              149,  kNoSub, "", "b") \
  /* Chat and the player's own texts */ \
  X(Say,                  15,  kNoSub, "", "s") \
  X(Shout,                16,  kNoSub, "", "s") \
  X(Whisper,              18,  kNoSub, "", "is")       /* char index, text */ \
  X(GlobalChat,           91,  kNoSub, "", "s") \
  X(GlobalChatSwitch,     93,  kNoSub, "", "") \
  X(CouncilChat,         124,  kNoSub, "", "s") \
  X(RoleQuestion,        125,  kNoSub, "", "s") \
  X(GMCall,              126,  kNoSub, "", "") \
  X(Consultation,        157,  kNoSub, "", "") \
  X(Denounce,            138,  kNoSub, "", "s") \
  X(SendSolicitude,      159,  kNoSub, "", "s") \
  X(SetDescription,      127,  kNoSub, "", "s") \
  X(RenameCharacter,      34,  kNoSub, "", "s") \
  X(ChangeHead,          148,  kNoSub, "", "i") \
  /* Information and account-wide requests */ \
  X(AskAttributes,        25,  kNoSub, "", "") \
  X(AskSkillValues,       10,  kNoSub, "", "") \
  X(AskReputation,         6,  kNoSub, "", "") \
  X(AskKillCounts,         5,  kNoSub, "", "") \
  X(AssignSkills,         45,  kNoSub, "", "bbbbbbbbbbbbbbbbbbbbbb")  /* points added to skills 1..22 */ \
  X(StatsRequest,        108,  kNoSub, "", "") \
  X(HelpRequest,         107,  kNoSub, "", "") \
  X(OnlineList,           78,  kNoSub, "", "") \
  X(UptimeRequest,       114,  kNoSub, "", "") \
  X(LevelKey,             95,  kNoSub, "", "") \
  X(ResetKey,             96,  kNoSub, "", "") \
  X(EventInfo,            82,  kNoSub, "", "") \
  X(RankingRequest,      158,  kNoSub, "", "b") \
  X(PenaltyList,         129,  kNoSub, "", "s") \
  X(PenaltiesOf,          99,  kNoSub, "", "s") \
  X(Ping,                147,  kNoSub, "", "") \
  X(PollInfo,            118,  kNoSub, "", "") \
  X(PollVote,            134,  kNoSub, "", "b") \
  X(SentinelAnswer,      121,  kNoSub, "", "i") \
  X(CountdownStart,       94,  kNoSub, "", "b") \
  X(TierGold,             87,  kNoSub, "", "") \
  X(TierSilver,           88,  kNoSub, "", "") \
  X(TierBronze,           89,  kNoSub, "", "") \
  X(PremiumCommand,      161,  kNoSub, "", "") \
  X(RaiseFame,           178,  kNoSub, "", "") \
  X(PowerCommand,        160,  kNoSub, "", "") \
  /* Non-player characters, bank, crafting and exchange */ \
  X(NpcTradeOpen,        109,  kNoSub, "", "") \
  X(NpcTradeClose,         7,  kNoSub, "", "") \
  X(NpcTradeBuy,          48,  kNoSub, "", "bi")       /* merchant slot, amount */ \
  X(NpcTradeSell,         61,  kNoSub, "", "bi")       /* inventory slot, amount */ \
  X(BankOpen,            110,  kNoSub, "", "") \
  X(BankClose,            26,  kNoSub, "", "") \
  X(BankWithdrawItem,     49,  kNoSub, "", "bi") \
  X(BankDepositItem,      63,  kNoSub, "", "bi") \
  X(BankWithdrawGold,    136,  kNoSub, "", "l") \
  X(BankDepositGold,     137,  kNoSub, "", "l") \
  X(BankBalance,          81,  kNoSub, "", "") \
  X(TrainerList,          75,  kNoSub, "", "") \
  X(TrainerPick,          46,  kNoSub, "", "b") \
  X(PetStay,              83,  kNoSub, "", "") \
  X(PetFollow,            85,  kNoSub, "", "") \
  X(PetRelease,           86,  kNoSub, "", "") \
  X(ResurrectRequest,    105,  kNoSub, "", "") \
  X(HealRequest,         106,  kNoSub, "", "") \
  X(FactionEnlist,       111,  kNoSub, "", "") \
  X(FactionInfo,         112,  kNoSub, "", "") \
  X(FactionReward,       113,  kNoSub, "", "") \
  X(ShareNpc,            155,  kNoSub, "", "") \
  X(StopSharingNpc,      156,  kNoSub, "", "") \
  X(PayBail,             101,  kNoSub, "", "l") \
  X(BetGold,             141,  kNoSub, "", "i") \
  X(ForgeItem,            31,  kNoSub, "", "i") \
  X(CarveItem,            32,  kNoSub, "", "i") \
  X(ExchangeObject,       13,  kNoSub, "", "iii")      /* offered object, first price object, last value */ \
  X(ExchangeObjectInfo,   33,  kNoSub, "", "iii") \
  X(ExchangeRaise,       139,  kNoSub, "", "") \
  /* Player-to-player trade */ \
  X(PlayerTradeChat,      11,  kNoSub, "", "s") \
  X(PlayerTradeOffer,     51,  kNoSub, "", "blb")      /* inventory slot, amount, offer slot */ \
  X(PlayerTradeConfirm,    9,  kNoSub, "", "") \
  X(PlayerTradeAccept,    27,  kNoSub, "", "") \
  X(PlayerTradeReject,    28,  kNoSub, "", "") \
  X(PlayerTradeCancel,     8,  kNoSub, "", "") \
  /* Account requests: version Bytes, keyword, then the request's fields */ \
  X(AccountLogin,        123,  kNoSub, "Login$Account",       "bbbsss")     /* account, password */ \
  X(AccountCreate,       123,  kNoSub, "Create$Account",      "bbbsssss")   /* account, password, PIN, e-mail */ \
  X(AccountLoginChar,    123,  kNoSub, "LoginChar$Account",   "bbbssss")    /* account, password, character */ \
  X(AccountCreateChar,   123,  kNoSub, "CreateChar$Account",  "bbbssssbbb") /* account, password, character, class, race, gender */ \
  X(AccountRemoveChar,   123,  kNoSub, "RemoveChar$Account",  "bbbsssb")    /* account, password, slot */ \
  X(AccountRecover,      123,  kNoSub, "Recover$Account",     "bbbssss")    /* account, PIN, e-mail */ \
  X(AccountAddTemporal,  123,  kNoSub, "AddTemporal$Account", "bbbsssssss") /* account, password, character, its password, e-mail, PIN */ \
  X(RollAttributes,       14,  kNoSub, "", "") \
  X(ChangePassword,      130,  kNoSub, "", "ss") \
  X(ChangePin,           131,  kNoSub, "", "ss") \
  /* Replies to the server's checks; staff tools without the game-master prefix */ \
  X(SecurityReport,       17,  kNoSub, "", "ss") \
  X(ProcessListReply,     20,  kNoSub, "", "s") \
  X(CaptionsReply,       133,  kNoSub, "", "sb") \
  X(AskCaptions,         132,  kNoSub, "", "s") \
  X(ViewUserProcesses,     4,  kNoSub, "", "s") \
  /* Clans */ \
  X(AskClanPanel,         24,  kNoSub, "", "") \
  X(ClanFoundRequest,    142,  kNoSub, "", "") \
  X(ClanFoundAlignment,  143,  kNoSub, "", "b") \
  X(ClanFoundDetails,     36,  kNoSub, "", "ssss")     /* description, name, website, codex */ \
  X(ClanCodex,            50,  kNoSub, "", "ss")       /* description, codex */ \
  X(ClanWebsite,          60,  kNoSub, "", "s") \
  X(ClanNews,            103,  kNoSub, "", "s") \
  X(ClanNewsShow,        153,  kNoSub, "", "") \
  X(ClanDetails,          74,  kNoSub, "", "s") \
  X(ClanApply,            73,  kNoSub, "", "ss")       /* clan, application */ \
  X(ClanMemberInfo,      104,  kNoSub, "", "s") \
  X(ClanApplicantInfo,    41,  kNoSub, "", "s") \
  X(ClanAdmit,            67,  kNoSub, "", "s") \
  X(ClanRejectApplicant,  71,  kNoSub, "", "ss")       /* character, reason */ \
  X(ClanExpel,           102,  kNoSub, "", "s") \
  X(ClanLeave,            59,  kNoSub, "", "") \
  X(ClanElections,        72,  kNoSub, "", "") \
  X(ClanVote,            128,  kNoSub, "", "s") \
  X(ClanChat,            119,  kNoSub, "", "s") \
  X(ClanOnlineList,      122,  kNoSub, "", "") \
  X(ClanPeaceOffer,       37,  kNoSub, "", "ss") \
  X(ClanAllianceOffer,    38,  kNoSub, "", "ss") \
  X(ClanPeaceList,        57,  kNoSub, "", "") \
  X(ClanPeaceText,        40,  kNoSub, "", "s") \
  X(ClanAllianceText,     39,  kNoSub, "", "s") \
  X(ClanPeaceAccept,      52,  kNoSub, "", "s") \
  X(ClanAllianceAccept,   55,  kNoSub, "", "s") \
  X(ClanPeaceReject,      54,  kNoSub, "", "s") \
  X(ClanAllianceReject,   53,  kNoSub, "", "s") \
  X(ClanDeclareWar,       58,  kNoSub, "", "s") \
  X(ClanDissolve,        165,  0,      "", "") \
  X(ClanResume,          165,  1,      "", "s") \
  /* Party */ \
  X(PartyCommand,        115,  kNoSub, "", "b") \
  X(PartyReply,          116,  kNoSub, "", "bs")       /* 1 accept or 2 reject, requester */ \
  X(PartyShare,          117,  kNoSub, "", "bbbbbbbbbb") /* experience and gold percent of members 0..4 */ \
  X(PartyChat,           120,  kNoSub, "", "s") \
  /* Duels and clan duels */ \
  X(DuelChallenge,        12,  0,      "", "llis")     /* gold stake, MqP stake, red potions, opponents */ \
  X(DuelAccept,           12,  1,      "", "s") \
  X(DuelLeave,            12,  2,      "", "") \
  X(ClanDuelByLeader,     12,  3,      "", "s") \
  X(ClanDuelChallenge,    12,  4,      "", "s") \
  X(DuelKey,              12,  5,      "", "") \
  /* Tournaments and events: TournamentCreate ends with 11 class and 4 faction Bytes */ \
  X(TournamentCreate,    164,  1,      "", "bbbbllllboiiliioo" "bbbbbbbbbbb" "bbbb") \
  X(TournamentClose,     164,  2,      "", "b") \
  X(TournamentRunningList, 164, 3,     "", "") \
  X(TournamentModeInfo,  164,  4,      "", "b") \
  X(EventJoin,           164,  5,      "", "s") \
  X(EventLeave,          164,  6,      "", "") \
  /* Bets */ \
  X(BetCreate,           179,  0,      "", "ssib")     /* options, description, duration, maximum bettors */ \
  X(BetCancelAll,        179,  1,      "", "") \
  X(BetPlace,            179,  3,      "", "bll")      /* option, gold, MqP */ \
  X(BetRefresh,          179,  4,      "", "") \
  X(BetList,             179,  6,      "", "") \
  X(BetResolve,          179,  7,      "", "s") \
  /* Quests */ \
  X(QuestRequest,        166,  kNoSub, "", "") \
  X(QuestAccept,         167,  kNoSub, "", "") \
  X(QuestList,           168,  kNoSub, "", "") \
  X(QuestDetails,        169,  kNoSub, "", "b") \
  X(QuestAbandon,        170,  kNoSub, "", "b") \
  /* Character market */ \
  X(MarketListRequest,   180,  kNoSub, "", "") \
  X(MarketCharInfo,      182,  kNoSub, "", "b") \
  X(MarketCharSheet,     187,  kNoSub, "", "sb")       /* character, entry */ \
  X(MarketConfirm,       181,  kNoSub, "", "bs")       /* entry, offered characters */ \
  X(MarketPublish,       183,  kNoSub, "", "llssb")    /* gold, MqP, characters, title, 0 */ \
  X(MarketSwapOffer,     184,  kNoSub, "", "ss")       /* PIN, character */ \
  X(MarketBuy,           185,  kNoSub, "", "s") \
  X(MarketWithdraw,      186,  kNoSub, "", "") \
  X(MarketAcceptOffer,   189,  kNoSub, "", "sb")       /* PIN, offer */ \
  /* Game masters: staff chat and announcements */ \
  X(GMChat,               92,  1,   "", "s") \
  X(GMComment,            92,  7,   "", "s") \
  X(RoleMasterChat,       92,  45,  "", "s") \
  X(ServerChat,           92,  46,  "", "s") \
  X(RoyalChat,            92,  56,  "", "s") \
  X(ChaosChat,            92,  57,  "", "s") \
  X(CitizenChat,          92,  58,  "", "s") \
  X(CriminalChat,         92,  59,  "", "s") \
  X(TalkAsNpc,            92,  60,  "", "s") \
  X(SystemChat,           92,  88,  "", "s") \
  X(ChatColour,           92,  130, "", "bbb") \
  X(MapChat,              92,  141, "", "s") \
  /* Game masters: lists and look-ups */ \
  X(OnlineRoyal,          92,  3,   "", "") \
  X(OnlineChaos,          92,  4,   "", "") \
  X(ServerTime,           92,  8,   "", "") \
  X(WhereIs,              92,  9,   "", "s") \
  X(MapCreatures,         92,  10,  "", "i") \
  X(SosList,              92,  14,  "", "") \
  X(UserListRequest,      92,  19,  "", "") \
  X(WorkingList,          92,  20,  "", "") \
  X(HidingList,           92,  21,  "", "") \
  X(UserInfo,             92,  25,  "", "s") \
  X(UserStats,            92,  26,  "", "s") \
  X(UserGold,             92,  27,  "", "s") \
  X(UserInventory,        92,  28,  "", "s") \
  X(UserBank,             92,  29,  "", "s") \
  X(UserSkills,           92,  30,  "", "s") \
  X(OnlineGMs,            92,  32,  "", "") \
  X(OnlineInMap,          92,  33,  "", "i") \
  X(CreatureListRequest,  92,  41,  "", "") \
  X(UserIP,               92,  47,  "", "s") \
  X(IPUsers,              92,  48,  "", "bbbb") \
  X(ClanOnlineMembers,    92,  49,  "", "s") \
  X(FloorItems,           92,  64,  "", "") \
  X(AskTrigger,           92,  70,  "", "") \
  X(BanIPList,            92,  71,  "", "") \
  X(ClanMembers,          92,  73,  "", "s") \
  X(LastIP,               92,  87,  "", "s") \
  X(UserMail,             92,  100, "", "s") \
  X(ClanChatView,         92,  106, "", "s") \
  X(DiskSerialOf,         92,  138, "", "s") \
  X(SearchNpc,            92,  150, "", "s") \
  X(SearchObject,         92,  151, "", "s") \
  X(SearchPanel,          92,  152, "", "") \
  /* Game masters: own character and movement */ \
  X(ShowNameSwitch,       92,  2,   "", "") \
  X(GoNear,               92,  5,   "", "s") \
  X(TeleportToTarget,     92,  11,  "", "") \
  X(TeleportUser,         92,  12,  "", "sibb")      /* name, map, x, y */ \
  X(GoToUser,             92,  16,  "", "s") \
  X(InvisibleSwitch,      92,  17,  "", "") \
  X(GMPanelOpen,          92,  18,  "", "") \
  X(SummonUser,           92,  40,  "", "s") \
  X(SailingSwitchGM,      92,  93,  "", "") \
  X(IgnoredSwitch,        92,  131, "", "") \
  X(FollowUser,           92,  137, "", "s") \
  X(ImpersonateSwitch,    92,  142, "", "") \
  X(MimicSwitch,          92,  143, "", "") \
  /* Game masters: discipline and character administration */ \
  X(WantedCommand,        92,  6,   "", "s") \
  X(SilenceUser,          92,  13,  "", "s") \
  X(SosRemove,            92,  15,  "", "s") \
  X(JailUser,             92,  22,  "", "ssb")       /* name, reason, minutes */ \
  X(WarnUser,             92,  24,  "", "ss") \
  X(ReviveUser,           92,  31,  "", "s") \
  X(PardonUser,           92,  34,  "", "s") \
  X(KickUser,             92,  35,  "", "s") \
  X(ExecuteUser,          92,  36,  "", "s") \
  X(BanUser,              92,  37,  "", "ss") \
  X(UnbanUser,            92,  38,  "", "s") \
  X(RoyalCouncilAccept,   92,  62,  "", "s") \
  X(ChaosCouncilAccept,   92,  63,  "", "s") \
  X(StupidOn,             92,  65,  "", "s") \
  X(StupidOff,            92,  66,  "", "s") \
  X(CouncilKick,          92,  68,  "", "s") \
  X(BanIPReload,          92,  72,  "", "") \
  X(ClanBan,              92,  74,  "", "s") \
  X(BanIP,                92,  75,  "", "as")        /* target, reason */ \
  X(UnbanIP,              92,  76,  "", "bbbb") \
  X(ChaosExpel,           92,  79,  "", "s") \
  X(RoyalExpel,           92,  80,  "", "s") \
  X(RemovePenalty,        92,  83,  "", "sbs")       /* name, number, text */ \
  X(ConvictUser,          92,  96,  "", "s") \
  X(PardonChaos,          92,  97,  "", "s") \
  X(PardonRoyal,          92,  98,  "", "s") \
  X(ClanExpelUser,        92,  99,  "", "s") \
  X(SetUserPassword,      92,  101, "", "ss") \
  X(SetUserMail,          92,  102, "", "ss") \
  X(SetUserName,          92,  103, "", "ss") \
  X(KickAll,              92,  123, "", "") \
  X(SlotOf,               92,  135, "", "sb") \
  X(DiskSerialBan,        92,  139, "", "s") \
  X(DiskSerialUnban,      92,  140, "", "s") \
  X(SwapCharacters,       92,  144, "", "ss") \
  X(LarryCommand,         92,  145, "", "sb") \
  X(GodPower,             92,  146, "", "bss")       /* grant, name, text */ \
  X(GivePoints,           92,  147, "", "is")        /* points, name */ \
  /* Game masters: creatures, objects, tiles, sounds and events */ \
  X(KillTargetNpc,        92,  23,  "", "") \
  X(NpcFollowMe,          92,  39,  "", "") \
  X(SpawnCreature,        92,  42,  "", "i") \
  X(ResetNpcInventory,    92,  43,  "", "") \
  X(CleanWorld,           92,  44,  "", "") \
  X(TeleportCreate,       92,  50,  "", "ibbb")      /* map, x, y, radius */ \
  X(TeleportDestroy,      92,  51,  "", "") \
  X(RainSwitch,           92,  52,  "", "") \
  X(SetTileDescription,   92,  53,  "", "s") \
  X(MidiToMap,            92,  54,  "", "bi")        /* music, map */ \
  X(WaveToMap,            92,  55,  "", "bibb")      /* sound, map, x, y */ \
  X(DestroyAreaItems,     92,  61,  "", "") \
  X(SetTrigger,           92,  69,  "", "b") \
  X(CreateObject,         92,  77,  "", "ii")        /* object, amount */ \
  X(DestroyTileItems,     92,  78,  "", "") \
  X(MidiToAll,            92,  81,  "", "b") \
  X(WaveToAll,            92,  82,  "", "b") \
  X(TileBlockSwitch,      92,  84,  "", "") \
  X(KillNpcNoRespawn,     92,  85,  "", "") \
  X(KillAreaNpcs,         92,  86,  "", "") \
  X(CreateNpc,            92,  89,  "", "i") \
  X(CreateNpcRespawn,     92,  90,  "", "i") \
  X(RoyalArmour,          92,  91,  "", "bi")        /* index, object */ \
  X(ChaosArmour,          92,  92,  "", "bi") \
  X(NightSwitch,          92,  122, "", "") \
  X(TournamentGMAction,   92,  148, "", "ssbi")      /* name, description, invasion value, map */ \
  X(InvasionClose,        92,  149, "", "") \
  /* Game masters: map settings */ \
  X(MapInfoPK,            92,  108, "", "o") \
  X(MapInfoBackup,        92,  109, "", "o") \
  X(MapInfoRestrict,      92,  110, "", "s") \
  X(MapInfoNoMagic,       92,  111, "", "o") \
  X(MapInfoNoInvisible,   92,  112, "", "o") \
  X(MapInfoNoResurrect,   92,  113, "", "o") \
  X(MapInfoTerrain,       92,  114, "", "s") \
  X(MapInfoZone,          92,  115, "", "s") \
  X(MapInfoNpcTheft,      92,  116, "", "o") \
  X(MapInfoNoHiding,      92,  117, "", "o") \
  X(MapInfoNoSummon,      92,  118, "", "o") \
  /* Game masters: server administration */ \
  X(DumpSecurity,         92,  67,  "", "") \
  X(ServerOpenSwitch,     92,  94,  "", "") \
  X(ServerShutdown,       92,  95,  "", "") \
  X(SentinelSwitch,       92,  104, "", "") \
  X(ServerBackup,         92,  105, "", "") \
  X(SaveMapCommand,       92,  107, "", "") \
  X(SaveCharacters,       92,  119, "", "") \
  X(SosClear,             92,  120, "", "") \
  X(ServerWindowShow,     92,  121, "", "") \
  X(ReloadNpcs,           92,  124, "", "") \
  X(ReloadServerIni,      92,  125, "", "") \
  X(ReloadSpells,         92,  126, "", "") \
  X(ReloadObjects,        92,  127, "", "") \
  X(ServerRestart,        92,  128, "", "") \
  X(AutoUpdateReset,      92,  129, "", "") \
  X(SetIniValue,          92,  136, "", "sss")       /* section, key, value */
// clang-format on

enum class ClientMessageId : std::uint16_t {
#define QV_CLIENT_MESSAGE_ID(name, number, sub, keyword, fields) name,
  QV_CLIENT_MESSAGES(QV_CLIENT_MESSAGE_ID)
#undef QV_CLIENT_MESSAGE_ID
};

struct ClientMessageLayout {
  std::string_view name;
  std::uint8_t number;
  std::int16_t sub;          // kNoSub when the message has none
  std::string_view keyword;  // empty unless an account request
  std::string_view fields;   // one letter per field, see the top of this file
};

inline constexpr ClientMessageLayout kClientMessageLayouts[] = {
#define QV_CLIENT_MESSAGE_ROW(name, number, sub, keyword, fields) \
  ClientMessageLayout{#name, number, sub, keyword, fields},
    QV_CLIENT_MESSAGES(QV_CLIENT_MESSAGE_ROW)
#undef QV_CLIENT_MESSAGE_ROW
};

inline constexpr std::size_t kClientMessageCount = std::size(kClientMessageLayouts);

constexpr const ClientMessageLayout& LayoutOf(ClientMessageId id) {
  return kClientMessageLayouts[static_cast<std::size_t>(id)];
}

// The row named so, or null.
const ClientMessageLayout* FindClientMessageLayout(std::string_view name);

// Fields that carry a password or a PIN, by their position among the fields
// after the number and sub-number (an account request's three version Bytes
// and keyword count). Nothing that shows messages (the network trace) may
// show them.
struct SecretClientField {
  ClientMessageId message;
  std::uint8_t field;
};
inline constexpr SecretClientField kSecretClientFields[] = {
    {ClientMessageId::AccountLogin, 5},        // password
    {ClientMessageId::AccountCreate, 5},       // password
    {ClientMessageId::AccountCreate, 6},       // PIN
    {ClientMessageId::AccountLoginChar, 5},    // password
    {ClientMessageId::AccountCreateChar, 5},   // password
    {ClientMessageId::AccountRemoveChar, 5},   // password
    {ClientMessageId::AccountRecover, 5},      // PIN
    {ClientMessageId::AccountAddTemporal, 5},  // password
    {ClientMessageId::AccountAddTemporal, 7},  // the character's password
    {ClientMessageId::AccountAddTemporal, 9},  // the character's PIN
    {ClientMessageId::ChangePassword, 0},      // both boxes of the password window
    {ClientMessageId::ChangePassword, 1},
    {ClientMessageId::ChangePin, 0},           // both boxes of the PIN window
    {ClientMessageId::ChangePin, 1},
    {ClientMessageId::MarketSwapOffer, 0},     // PIN
    {ClientMessageId::MarketAcceptOffer, 0},   // PIN
    {ClientMessageId::SetUserPassword, 1},     // the password a game master sets
};

constexpr bool IsSecretClientField(const ClientMessageLayout& layout, std::size_t field) {
  for (const SecretClientField& secret : kSecretClientFields) {
    if (&LayoutOf(secret.message) == &layout && secret.field == field) return true;
  }
  return false;
}

// One decoded field. Byte, Boolean, Integer and Long fill `number`; String
// fills `text`. The BanIP target decodes as a Boolean followed by either four
// Bytes or a String.
struct DecodedField {
  char kind = 'b';
  std::int32_t number = 0;
  std::string text;
  bool operator==(const DecodedField&) const = default;
};

enum class DecodeStatus {
  Ok,          // a whole message was recognised
  Incomplete,  // the bytes so far begin a known message but do not hold all of it
  Unknown,     // no client message starts with these bytes
  Malformed,   // a known message whose String length is negative
};

struct DecodedClientMessage {
  DecodeStatus status = DecodeStatus::Unknown;
  const ClientMessageLayout* layout = nullptr;  // set when Ok
  std::vector<DecodedField> fields;             // after the number and sub-number
  std::size_t size = 0;                         // bytes the message takes, when Ok
};

// Recognises the client message at the front of `bytes` by the table above.
// Nothing is consumed; a caller drops `size` bytes to move on.
DecodedClientMessage DecodeClientMessage(std::span<const std::uint8_t> bytes);
DecodedClientMessage DecodeClientMessage(const clsByteQueue& queue);

}  // namespace qv
