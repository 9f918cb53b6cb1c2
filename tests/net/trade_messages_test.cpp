// The trade, bank, exchange and crafting messages: what each leaves in the
// world picture, which windows it opens, closes or refills and what it sends,
// the same whether the bytes arrive whole or split at any byte.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "base/clock.h"
#include "base/log_watch.h"
#include "world/char_list.h"
#include "world/map_grid.h"
#include "net/client_messages.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/server_message_table.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using F = ServerField;

class RecordingWindows final : public WindowEvents {
 public:
  void Open(WindowId id) override {
    log += "open " + std::string(WindowName(id)) + ";";
    open.insert(id);
  }
  void Close(WindowId id) override {
    log += "close " + std::string(WindowName(id)) + ";";
    open.erase(id);
  }
  bool IsOpen(WindowId id) const override { return open.count(id) != 0; }
  void Refill(WindowId id) override { log += "refill " + std::string(WindowName(id)) + ";"; }
  std::string log;
  std::set<WindowId> open;
};

struct Session {
  Session() {
    ctx.incoming = &incoming;
    ctx.outgoing = &outgoing;
    ctx.user = &user;
    ctx.chars = chars.get();
    ctx.map = map.get();
    ctx.clock = &clock;
    ctx.console = &console;
    ctx.sound = &sound;
    ctx.windows = &windows;
    ctx.engine = &engine;
    ctx.connection = &connection;
    objects.resize(20);
    objects[4].name = "Espada";
    objects[11].name = "Oro";
    objects[14].name = "Lingote";
    ctx.objects = &objects;
  }
  // Feed appends the bytes and runs the dispatcher once; a message cut short stays in incoming
  // until a later Feed completes it, which the split runs rely on.
  void Feed(std::span<const std::uint8_t> bytes) {
    incoming.WriteBlock(bytes);
    HandleIncomingData(ctx);
  }
  // Sent drains outgoing, so each call returns only what was sent since the previous call.
  Bytes Sent() {
    Bytes b(static_cast<std::size_t>(outgoing.Length()));
    if (!b.empty()) outgoing.ReadBlock(b, outgoing.Length());
    return b;
  }
  // What the messages may change, as one comparable text.
  std::string State() {
    // Sent is called at the end, so State also drains outgoing, and a second State call shows no
    // sent bytes.
    std::ostringstream o;
    const UserState& u = user;
    o << "trading=" << u.Trading << " exchanging=" << u.Exchanging << " bank_gold=" << u.BankGold
      << " windows=" << windows.log << " partner=" << u.Trade.PartnerName << " confirm=" << u.Trade.ConfirmEnabled
      << " accept=" << u.Trade.AcceptEnabled << "\n";
    // Colour parts are cast to int because a uint8_t streams as a character, not a number.
    for (const TradeConsoleLine& l : u.Trade.Console)
      o << "console " << l.text << " " << int(l.style.colour.r) << "," << int(l.style.colour.g) << ","
        << int(l.style.colour.b) << (l.style.bold ? " bold" : "") << "\n";
    // Offer cells are read from index 1 up to kTradeOfferSlots. A cell with both object and amount
    // at 0 is skipped, so only filled cells show up.
    for (int i = 1; i <= kTradeOfferSlots; ++i) {
      const TradeCell& p = u.Trade.PeerOffer[static_cast<std::size_t>(i)];
      const TradeCell& m = u.Trade.OwnOffer[static_cast<std::size_t>(i)];
      if (p.ObjectNumber || p.Amount) o << "peer " << i << " " << p.ObjectNumber << " " << p.Name << " x" << p.Amount << "\n";
      if (m.ObjectNumber || m.Amount) o << "own offer " << i << " " << m.ObjectNumber << " x" << m.Amount << "\n";
    }
    o << "peer gold " << u.Trade.PeerOfferGold.Amount << "\n";
    for (int i = 1; i <= kInventorySlotCount; ++i) {
      const TradeCell& c = u.Trade.OwnCopy[static_cast<std::size_t>(i)];
      if (c.ObjectNumber) o << "copy " << i << " " << c.ObjectNumber << " x" << c.Amount << "\n";
    }
    o << "offers=" << u.ExchangeOffersReceived;
    // The loop is capped at kExchangeOfferCount, so a received count larger than the array never
    // reads past it.
    for (int i = 1; i <= u.ExchangeOffersReceived && i <= kExchangeOfferCount; ++i) {
      const ExchangeOffer& e = u.ExchangeOffers[static_cast<std::size_t>(i)];
      o << " [" << int(e.RequiredCount) << " prize " << e.PrizeObject << "x" << e.PrizeAmount << " g" << e.PrizeGraphic
        << " f" << e.Fourth << "]";
    }
    const ExchangeDetails& d = u.ExchangeDetail;
    o << " detail " << d.A1 << "/" << d.B1 << " " << d.A2 << "/" << d.B2 << " " << d.A3 << "/" << d.B3 << " "
      << d.Points << " " << int(d.DropFlag) << "\n";
    // The three recipe lists always print in the same order, one line each, so a row landing in
    // the wrong list changes the text.
    for (const auto* list : {&u.SmithWeaponRecipes, &u.SmithArmourRecipes, &u.CarpentryRecipeRows}) {
      o << "recipes";
      for (const RecipeRow& r : *list) o << " [" << r.Text << " -> " << r.Object << "]";
      o << "\n";
    }
    const Bytes sent = Sent();
    o << "sent";
    for (std::uint8_t b : sent) o << " " << int(b);
    return o.str();
  }

  clsByteQueue incoming, outgoing;
  UserState user;
  std::unique_ptr<CharList> chars = std::make_unique<CharList>();
  std::unique_ptr<MapGrid> map = std::make_unique<MapGrid>();
  FakeClock clock{5000};
  NullConsoleSink console;
  NullSoundSink sound;
  RecordingWindows windows;
  NullEngineEvents engine;
  NullConnectionControl connection;
  std::vector<ObjectNames> objects;
  GameContext ctx;
};

using Setup = std::function<void(Session&)>;
using Check = std::function<void(Session&)>;

// A Case's setup may be empty and is checked before each call. Its bytes are fed in one go, and
// check runs on a session of its own.
struct Case {
  const char* name;
  Setup setup;
  Bytes bytes;
  Check check;
};

// Join concatenates messages so that several of them arrive in one stream and can be split between
// any two bytes.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Expected runs a writer on a fresh queue and returns its bytes, for comparison with what a
// session sent.
Bytes Expected(const std::function<void(clsByteQueue&)>& write) {
  clsByteQueue q;
  write(q);
  Bytes b(static_cast<std::size_t>(q.Length()));
  if (!b.empty()) q.ReadBlock(b, q.Length());
  return b;
}

// TradeOpen puts seven of object 5 in inventory slot 3 and 900 gold before the open message. The
// refused-offer case expects slot 3's copy to return to 7. The window log is cleared so checks see
// only the case's own calls.
void TradeOpen(Session& s) {
  s.user.InventorySlots[3].ObjectNumber = 5;
  s.user.InventorySlots[3].Amount = 7;
  s.user.InventorySlots[3].Name = "Espada";
  s.user.Gold = 900;
  s.Feed(BuildServerMessage(ServerMessage::UserTradeOpened, {F::String("Ana")}));
  s.windows.log.clear();
}

std::vector<Case> Cases() {
  // This stream carries two offers. The check reads 15 as offer 1's first required object and the
  // last field, 4, as offer 2's Fourth.
  const Bytes opened_exchange = BuildServerMessage(
      ServerMessage::ExchangeOpened,
      {F::Byte(2), F::Byte(1), F::Integer(15), F::Integer(3), F::Integer(5), F::Integer(1), F::Integer(700),
       F::Integer(9), F::Byte(0), F::Integer(12), F::Integer(50), F::Integer(0), F::Integer(4)});
  return {
      {"merchant opens and closes", {},
       Join({BuildServerMessage(ServerMessage::NpcTradeOpened, {}), BuildServerMessage(ServerMessage::NpcTradeClosed, {})}),
       [](Session& s) {
         // NpcTradeOpened and NpcTradeClosed only open and close the merchant window; Trading
         // stays false.
         EXPECT_FALSE(s.user.Trading);
         EXPECT_EQ(s.windows.log, "open frmComerciar;close frmComerciar;");
       }},
      {"merchant refresh while hidden changes nothing", {}, BuildServerMessage(ServerMessage::NpcTradeRefresh, {}),
       [](Session& s) { EXPECT_EQ(s.windows.log, ""); }},
      {"bank opens with its gold, gold changes, refresh, close", {},
       Join({BuildServerMessage(ServerMessage::BankOpened, {F::Long(123456)}),
             BuildServerMessage(ServerMessage::BankGoldChanged, {F::Long(99)}),
             BuildServerMessage(ServerMessage::BankRefresh, {}), BuildServerMessage(ServerMessage::BankClosed, {})}),
       [](Session& s) {
         // The later gold change overwrites the 123456 from opening, and the refresh shows up as a
         // refill between the open and the close.
         EXPECT_EQ(s.user.BankGold, 99);
         EXPECT_FALSE(s.user.Trading);
         EXPECT_EQ(s.windows.log, "open frmBancoObj;refill frmBancoObj;close frmBancoObj;");
       }},
      {"exchange with offers opens", {}, opened_exchange,
       [](Session& s) {
         EXPECT_TRUE(s.user.Exchanging);
         EXPECT_EQ(s.user.ExchangeOffersReceived, 2);
         EXPECT_EQ(s.user.ExchangeOffers[1].Required[0].Object, 15);
         EXPECT_EQ(s.user.ExchangeOffers[2].Fourth, 4);
         EXPECT_NE(s.windows.log.find("open FrmCanje"), std::string::npos);
       }},
      {"exchange with no offers does nothing", {}, BuildServerMessage(ServerMessage::ExchangeOpened, {F::Byte(0)}),
       [](Session& s) {
         // A count of 0 leaves Exchanging false and calls no window at all.
         EXPECT_FALSE(s.user.Exchanging);
         EXPECT_EQ(s.windows.log, "");
       }},
      {"exchange detail", {},
       BuildServerMessage(ServerMessage::ExchangeDetail, {F::Integer(1), F::Integer(2), F::Integer(3), F::Integer(4),
                                                          F::Integer(5), F::Integer(6), F::Long(70000), F::Byte(1)}),
       [](Session& s) {
         // The six integers fill A1, B1, A2, B2, A3 and B3 in order, so the sixth, 6, is B3. The
         // long is Points.
         EXPECT_EQ(s.user.ExchangeDetail.B3, 6);
         EXPECT_EQ(s.user.ExchangeDetail.Points, 70000);
       }},
      {"player trade opens with its four lines, the copy and the carried gold", {},
       BuildServerMessage(ServerMessage::UserTradeOpened, {F::String("Ana")}),
       [](Session& s) {
         // Opening a player trade writes four console lines, and the first is coloured 228,199,27.
         EXPECT_TRUE(s.user.Trading);
         EXPECT_EQ(s.user.Trade.Console.size(), 4u);
         EXPECT_EQ(s.user.Trade.Console[0].style.colour, (Colour{228, 199, 27}));
         EXPECT_EQ(s.user.Trade.PartnerName, "Ana");
         EXPECT_EQ(s.windows.log, "open frmComerciarUsu;");
       }},
      {"peer offer, confirmation, inline-coloured chat and close", TradeOpen,
       Join({BuildServerMessage(ServerMessage::UserTradePeerOffer,
                                {F::Byte(2), F::Integer(5), F::Long(40000), F::Integer(77), F::Byte(2), F::Integer(9),
                                 F::Integer(3), F::Integer(0), F::Integer(0), F::Long(12)}),
             BuildServerMessage(ServerMessage::UserTradePeerOffer,
                                {F::Byte(21), F::Integer(12), F::Long(5000), F::Integer(511), F::Byte(0), F::Integer(0),
                                 F::Integer(0), F::Integer(0), F::Integer(0), F::Long(0)}),
             BuildServerMessage(ServerMessage::UserTradePeerConfirmed, {}),
             BuildServerMessage(ServerMessage::UserTradeChat, {F::String("Hola~999~0~0~1~0"), F::Byte(3)})}),
       [](Session& s) {
         // Slot 2 takes object 5 and gets the name at objects[4]. Slot 21 fills PeerOfferGold
         // instead of a PeerOffer cell. The console grows from 4 to 8 lines: one per offer, one
         // for the confirmation, and the chat. Only the text before the first ~ is shown. The
         // later fields set the style: a red field of 999 is stored as 255, and the 1 sets the
         // flag that State prints as bold.
         const PlayerTrade& t = s.user.Trade;
         EXPECT_EQ(t.PeerOffer[2].Name, "Espada");
         EXPECT_EQ(t.PeerOffer[2].Amount, 40000);
         EXPECT_EQ(t.PeerOfferGold.Amount, 5000);
         ASSERT_EQ(t.Console.size(), 8u);
         EXPECT_EQ(t.Console[4].text, "Ana ha modificado su oferta.");
         EXPECT_EQ(t.Console[6].text, "Ana ha confirmado su oferta!");
         EXPECT_EQ(t.Console[7].text, "Hola");
         EXPECT_EQ(t.Console[7].style, (TextStyle{Colour{255, 0, 0}, true, false}));
       }},
      {"peer offer of object 0 empties the cell", TradeOpen,
       BuildServerMessage(ServerMessage::UserTradePeerOffer,
                          {F::Byte(1), F::Integer(0), F::Long(3), F::Integer(0), F::Byte(0), F::Integer(0),
                           F::Integer(0), F::Integer(0), F::Integer(0), F::Long(0)}),
       [](Session& s) {
         // Object 0 leaves the name empty, but the amount 3 is still stored.
         EXPECT_EQ(s.user.Trade.PeerOffer[1].Name, "");
         EXPECT_EQ(s.user.Trade.PeerOffer[1].Amount, 3);
       }},
      {"refused offer gives the units back and disables Confirmar",
       [](Session& s) {
         TradeOpen(s);
         s.user.Trade.OwnCopy[3].Amount = 2;
         s.user.Trade.OwnOffer[1] = s.user.Trade.OwnCopy[3];
         s.user.Trade.OwnOffer[1].Amount = 5;
       },
       BuildServerMessage(ServerMessage::UserTradeOfferRefused, {F::Byte(1)}),
       [](Session& s) {
         // Offer slot 1 held 5 units taken from copy slot 3, which had 2 left. The refusal puts
         // the 5 back (2+5=7), empties the offer, disables Confirmar and appends a console line.
         EXPECT_EQ(s.user.Trade.OwnCopy[3].Amount, 7);
         EXPECT_EQ(s.user.Trade.OwnOffer[1].Amount, 0);
         EXPECT_FALSE(s.user.Trade.ConfirmEnabled);
         EXPECT_EQ(s.user.Trade.Console.back().text, "\xA1No puedes comerciar ese objeto!");
       }},
      {"player trade closes", TradeOpen, BuildServerMessage(ServerMessage::UserTradeClosed, {}),
       [](Session& s) {
         // Closing clears Trading and the console. The log holds only the close, because TradeOpen
         // cleared the open.
         EXPECT_FALSE(s.user.Trading);
         EXPECT_TRUE(s.user.Trade.Console.empty());
         EXPECT_EQ(s.windows.log, "close frmComerciarUsu;");
       }},
      {"recipe lists fill their tables",
       [](Session& s) { s.user.CarpentryRecipeRows = {{"old", 1}, {"older", 2}, {"oldest", 3}}; },
       Join({BuildServerMessage(ServerMessage::SmithWeaponRecipes,
                                {F::Integer(2), F::String("Daga"), F::Integer(1), F::Integer(2), F::Integer(3),
                                 F::Integer(40), F::String("Hacha"), F::Integer(4), F::Integer(0), F::Integer(0),
                                 F::Integer(41)}),
             BuildServerMessage(ServerMessage::SmithArmorRecipes, {F::Integer(0)}),
             BuildServerMessage(ServerMessage::CarpentryRecipes,
                                {F::Integer(1), F::String("Arco"), F::Integer(8), F::Integer(60)})}),
       [](Session& s) {
         // Each weapon row's text is its name plus its three numbers in parentheses, and its
         // Object is the last integer. An armour count of 0 gives an empty list. Carpentry
         // replaces the three old rows with one row that shows a single number.
         ASSERT_EQ(s.user.SmithWeaponRecipes.size(), 2u);
         EXPECT_EQ(s.user.SmithWeaponRecipes[1].Text, "Hacha (4,0,0)");
         EXPECT_EQ(s.user.SmithWeaponRecipes[1].Object, 41);
         EXPECT_TRUE(s.user.SmithArmourRecipes.empty());
         ASSERT_EQ(s.user.CarpentryRecipeRows.size(), 1u);
         EXPECT_EQ(s.user.CarpentryRecipeRows[0].Text, "Arco (8)");
       }},
      {"smith opens while not working, even with a recipe remembered",
       [](Session& s) { s.user.RememberedRecipe = 40; }, BuildServerMessage(ServerMessage::SmithingOpened, {}),
       [](Session& s) {
         // Without WorkMacroRunning the smith window opens and nothing is sent, even with a recipe
         // remembered.
         EXPECT_EQ(s.windows.log, "open frmHerrero;");
         EXPECT_TRUE(s.Sent().empty());
       }},
      {"smith and carpenter resend the remembered recipe while working",
       [](Session& s) {
         s.user.RememberedRecipe = 40;
         s.user.WorkMacroRunning = true;
       },
       Join({BuildServerMessage(ServerMessage::SmithingOpened, {}), BuildServerMessage(ServerMessage::CarpentryOpened, {})}),
       [](Session& s) {
         // With WorkMacroRunning no window opens. Each opener sends one message for recipe 40: the
         // smith's forge first, then the carpenter's carve.
         EXPECT_EQ(s.windows.log, "");
         EXPECT_EQ(s.Sent(), Join({Expected([](clsByteQueue& q) { msg::ForgeItem(q, 40); }),
                                   Expected([](clsByteQueue& q) { msg::CarveItem(q, 40); })}));
       }},
  };
}

// Each case runs on separate sessions. The whole run checks that the queue drains and gives the
// reference State. The checked run applies the case's check apart from that, because both the
// check and State drain outgoing. Then every cut from 1 to size-1 must reproduce the reference
// text exactly.
TEST(TradeMessages, EachActsOnceWholeOrSplitAtEveryByte) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Session whole;
    if (c.setup) c.setup(whole);
    // Discards anything the setup sent, so that only the case's own output is compared.
    whole.Sent();
    whole.Feed(c.bytes);
    EXPECT_EQ(whole.incoming.Length(), 0);
    Session checked;
    if (c.setup) c.setup(checked);
    checked.Sent();
    checked.Feed(c.bytes);
    c.check(checked);
    const std::string expected = whole.State();
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      Session s;
      if (c.setup) c.setup(s);
      s.Sent();
      s.Feed(std::span(c.bytes).first(cut));
      s.Feed(std::span(c.bytes).subspan(cut));
      // ASSERT stops at the first differing cut, so one broken case reports a single split point.
      ASSERT_EQ(s.State(), expected) << "split at " << cut;
    }
  }
}

// Three malformed messages are followed by a valid one in a single feed. The bank gold reaching 5
// and the drained queue show that each bad message is consumed whole without disturbing the next.
// The kept row and the false Exchanging show that nothing from them is applied.
TEST(TradeMessages, BadListsAreDroppedWholeAndTheStreamGoesOn) {
  test::LogWatch log;
  Bytes too_many_rows = BuildServerMessage(ServerMessage::CarpentryRecipes, {F::Integer(0)});
  {
    // The count says kRecipeRowsMax+1, and the inclusive loop writes exactly that many rows of a
    // name and two integers. The message is complete; only its row count is over the limit.
    std::vector<F> fields{F::Integer(kRecipeRowsMax + 1)};
    for (int i = 0; i <= kRecipeRowsMax; ++i) {
      fields.push_back(F::String("x"));
      fields.push_back(F::Integer(1));
      fields.push_back(F::Integer(2));
    }
    too_many_rows = BuildServerMessage(ServerMessage::CarpentryRecipes, fields);
  }
  // One offer declares 31 required items, each written as two integers, followed by four trailing
  // integers.
  std::vector<F> offer{F::Byte(1), F::Byte(31)};
  for (int i = 0; i < 31; ++i) {
    offer.push_back(F::Integer(1));
    offer.push_back(F::Integer(1));
  }
  for (int i = 0; i < 4; ++i) offer.push_back(F::Integer(1));
  const Bytes too_many_items = BuildServerMessage(ServerMessage::ExchangeOpened, offer);
  // Slot 22 is one past the slot 21 that the peer offer case uses for gold.
  const Bytes bad_slot = BuildServerMessage(ServerMessage::UserTradePeerOffer,
                                            {F::Byte(22), F::Integer(5), F::Long(1), F::Integer(1), F::Byte(0),
                                             F::Integer(0), F::Integer(0), F::Integer(0), F::Integer(0), F::Long(0)});
  Session s;
  s.user.CarpentryRecipeRows = {{"kept", 7}};
  s.Feed(Join({too_many_rows, too_many_items, bad_slot, BuildServerMessage(ServerMessage::BankGoldChanged, {F::Long(5)})}));
  EXPECT_EQ(s.incoming.Length(), 0);
  EXPECT_EQ(s.user.CarpentryRecipeRows.size(), 1u);
  EXPECT_FALSE(s.user.Exchanging);
  EXPECT_EQ(s.user.BankGold, 5);
}

}  // namespace
}  // namespace qv
