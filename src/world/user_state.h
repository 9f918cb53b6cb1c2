#pragma once
// UserState: everything the client knows about the player's own character
// apart from the map and the other characters, as the server reports it,
// plus the account and login values the connect and account windows fill.
// One record for the whole program; it starts all zero and false.
//
// It is made of parts by what they describe, so code that needs one part
// takes that part (`const Vitals&`) and the rest stays out of its way. A
// feature's own table (trade, exchange, recipes, clan, party, quests,
// market...) goes in its own world/<feature>.h beside these and joins the
// list below, as the bank and merchant tables do.
#include "world/account.h"
#include "world/bank.h"
#include "world/captions.h"
#include "world/clans.h"
#include "world/crafting.h"
#include "world/equipment.h"
#include "world/events.h"
#include "world/exchange.h"
#include "world/followed.h"
#include "world/gm_tables.h"
#include "world/inventory.h"
#include "world/item_slot.h"
#include "world/market.h"
#include "world/merchant.h"
#include "world/party.h"
#include "world/place.h"
#include "world/ranking.h"
#include "world/quests.h"
#include "world/search_results.h"
#include "world/session.h"
#include "world/skills.h"
#include "world/switches.h"
#include "world/trade.h"
#include "world/vitals.h"

namespace qv {

struct UserState : Place,
                   Vitals,
                   SkillsAndAttributes,
                   Equipment,
                   InventoryTable,
                   BankTable,
                   MerchantTable,
                   FollowedCharacter,
                   Switches,
                   SessionState,
                   AccountState,
                   SearchResults,
                   CaptionsTable,
                   PlayerTradeTable,
                   ExchangeTable,
                   CraftingTable,
                   GameMasterTables,
                   RankingTableState,
                   MarketTable,
                   ProfileTable,
                   NoticeTable,
                   ClanTable,

                   PartyTable,
                   QuestTable,
                   EventsTable {};

}  // namespace qv
