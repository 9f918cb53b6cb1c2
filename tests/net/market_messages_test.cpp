// The market, travel, profile and notice messages: what each leaves in the
// world picture and which windows it opens, the same whether the bytes
// arrive whole, split at any byte or one byte at a time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "net_fixture.h"
#include "net/server_message_table.h"

namespace qv::net_test {
namespace {

using F = ServerField;

// The market, profile and notice tables and the open windows, as text.
std::string Describe(const World& w) {
  // The text covers every table that the market, profile and notice messages fill, plus the open
  // windows and the World's own State. Equal texts therefore mean equal results for all three ways
  // of feeding.
  std::ostringstream o;
  const UserState& u = w.user;
  o << "published";
  for (const std::string& p : u.MarketPublished) o << " [" << p << "]";
  o << "\nmade";
  for (const MarketOffer& m : u.MarketOffersMade) o << " [" << m.Account << "|" << m.Characters << "]";
  o << "\nreceived";
  for (const MarketOffer& m : u.MarketOffersReceived) o << " [" << m.Account << "|" << m.Characters << "]";
  o << "\ninfo " << u.MarketInfo.Title << " " << u.MarketInfo.Gold << " " << u.MarketInfo.Coins;
  for (const std::string& c : u.MarketInfo.Characters) o << " [" << c << "]";
  const MarketSheet& s = u.MarketCharacter;
  o << "\nsheet " << int(s.Level) << " " << int(s.ClassNumber) << " " << int(s.RaceNumber) << " " << int(s.Fame) << " "
    << s.Life << " " << s.Mana << " " << s.Gold << " " << s.Assassin << " " << s.Bandit << " " << s.Criminal
    << s.RedStatus << " " << int(s.GoldUser) << int(s.PremiumUser);
  // Inventory and Bank are walked from 1 up to and including their slot constants, so both are
  // indexed from 1. Skills, Spells and Attributes are walked whole.
  for (int i = 1; i <= kMarketSheetInventorySlots; ++i)
    o << " i" << s.Inventory[i].ObjectNumber << "x" << s.Inventory[i].Amount << "g" << s.Inventory[i].GraphicIndex
      << s.Inventory[i].Name;
  for (int i = 1; i <= kMarketSheetBankSlots; ++i) o << " b" << s.Bank[i].ObjectNumber << s.Bank[i].Name;
  for (auto v : s.Skills) o << " k" << int(v);
  for (auto v : s.Spells) o << " p" << int(v);
  for (auto v : s.Attributes) o << " a" << int(v);
  o << "\nprice " << u.MarketPrice.Known << u.MarketPrice.ExchangeOnly << " " << u.MarketPrice.Gold << " "
    << u.MarketPrice.Coins;
  const ProfileRecord& p = u.Profile;
  o << "\nprofile " << p.Name << "<" << p.Clan << "> " << int(p.ClassNumber) << " " << int(p.RaceNumber) << " "
    << int(p.Level);
  for (auto a : p.Achievements) o << int(a);
  o << "\nnotice " << u.NoticeText << "\nopen";
  for (WindowId id : w.windows.open) o << " " << WindowName(id);
  o << "\n" << w.State();
  return o.str();
}

// The check runs only on the World fed whole. The split and byte-by-byte Worlds are compared to it
// through Describe.
struct Case {
  const char* name;
  Bytes bytes;
  std::function<void(const World&)> check;
};

// The whole feed must leave nothing in incoming. Its Describe text then becomes the reference that
// every other way of feeding must reproduce.
void RunMarketCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World whole;
    whole.Feed(c.bytes);
    EXPECT_EQ(whole.incoming.Length(), 0) << "not consumed whole";
    c.check(whole);
    const std::string expected = Describe(whole);
    // Only interior cuts are tried, because cut 0 or cut size would just be the whole feed again.
    // A 5-byte message is cut after bytes 1, 2, 3 and 4, and ASSERT_EQ ends the case at the first
    // cut that differs.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      World w;
      w.Feed(std::span(c.bytes).first(cut));
      w.Feed(std::span(c.bytes).subspan(cut));
      ASSERT_EQ(Describe(w), expected) << "split at " << cut;
    }
    World bytewise;
    // Each byte is fed as a one-element span over the loop variable.
    for (std::uint8_t b : c.bytes) bytewise.Feed(std::span(&b, 1));
    EXPECT_EQ(Describe(bytewise), expected) << "one byte at a time";
  }
}

// Reads the open set directly instead of calling IsOpen on the windows object.
bool Open(const World& w, WindowId id) { return w.windows.open.count(id) > 0; }

// The checks read the leading fields back in the order of Describe's sheet line: level 45, class
// 3, race 2, fame 7, life 320, mana -5, gold 1234567, then 8, 9, the two Booleans, and the Bytes 0
// and 2. After these come 25 inventory triples, 40 bank triples, 22 skill Bytes, 35 spell Bytes
// and 5 attribute Bytes.
std::vector<F> SheetFields() {
  std::vector<F> f = {F::Byte(45), F::Byte(3), F::Byte(2), F::Byte(7), F::Integer(320), F::Integer(-5),
                      F::Long(1234567), F::Long(8), F::Long(9), F::Boolean(true), F::Boolean(false), F::Byte(0), F::Byte(2)};
  for (int i = 1; i <= 25; ++i) {
    // Slot 1 carries object 3, amount 10 and graphic 77; slot 2 carries object -1, and the rest
    // carry 0. The check expects the name "Daga" for slot 1 and "(Vacio)" for both -1 and 0.
    f.push_back(F::Integer(i == 1 ? 3 : i == 2 ? -1 : 0));
    f.push_back(F::Integer(i == 1 ? 10 : 0));
    f.push_back(F::Integer(i == 1 ? 77 : 0));
  }
  for (int i = 1; i <= 40; ++i) {
    // Only bank slot 40 holds anything: object 5 with amount 1.
    f.push_back(F::Integer(i == 40 ? 5 : 0));
    f.push_back(F::Integer(i == 40 ? 1 : 0));
    f.push_back(F::Integer(0));
  }
  // The skill Bytes run 0 to 21, so Skills[i] equals i. Only the first spell is nonzero (4), and
  // the attributes run 18 to 22.
  for (int i = 0; i < 22; ++i) f.push_back(F::Byte(i));
  for (int i = 0; i < 35; ++i) f.push_back(F::Byte(i == 0 ? 4 : 0));
  for (int i = 0; i < 5; ++i) f.push_back(F::Byte(18 + i));
  return f;
}

TEST(MarketMessages, FillTheTablesAndOpenTheirWindows) {
  using std::string_literals::operator""s;
  const std::vector<F> sheet = SheetFields();
  RunMarketCases({
      {"notice", BuildServerMessage(ServerMessage::NoticeWindow, {F::String("Bienvenido")}),
       [](const World& w) {
         EXPECT_EQ(w.user.NoticeText, "Bienvenido");
         EXPECT_TRUE(Open(w, WindowId::frmMensaje));
       }},
      {"forum post is read and shows nothing",
       BuildServerMessage(ServerMessage::ForumPostReceived,
                          {F::Byte(1), F::String("t"), F::String("a"), F::String("texto")}),
       [](const World& w) {
         // The forum post is read in full, yet it opens no window and writes nothing to the
         // support log.
         EXPECT_TRUE(w.windows.open.empty());
         EXPECT_TRUE(w.support_log.empty());
       }},
      {"travel window", BuildServerMessage(ServerMessage::TravelWindowOpen, {}),
       [](const World& w) { EXPECT_TRUE(Open(w, WindowId::FrmViajes)); }},
      {"profile of a character in a clan",
       BuildServerMessage(ServerMessage::ProfileSheet,
                          {F::Byte(1), F::String("Ana-Los Lobos"), F::Byte(2), F::Byte(3), F::Byte(40), F::Byte(1),
                           F::Byte(0), F::Byte(5), F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0),
                           F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0),
                           F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0), F::Byte(0),
                           F::Byte(0), F::Byte(9)}),
       [](const World& w) {
         // "Ana-Los Lobos" is split at the '-' into name and clan. The 24 Bytes after the level
         // fill Achievements in order, giving 1 at index 0, 5 at 2 and 9 at 23.
         EXPECT_EQ(w.user.Profile.Name, "Ana");
         EXPECT_EQ(w.user.Profile.Clan, "Los Lobos");
         EXPECT_EQ(w.user.Profile.Level, 40);
         EXPECT_EQ(w.user.Profile.Achievements[0], 1);
         EXPECT_EQ(w.user.Profile.Achievements[2], 5);
         EXPECT_EQ(w.user.Profile.Achievements[23], 9);
         EXPECT_TRUE(Open(w, WindowId::frmPerfil));
       }},
      {"profile of another kind carries nothing", BuildServerMessage(ServerMessage::ProfileSheet, {F::Byte(2)}),
       [](const World& w) { EXPECT_TRUE(w.windows.open.empty()); }},
      {"market lists with an empty slot and offers with and without characters",
       BuildServerMessage(ServerMessage::MarketLists,
                          {F::String("Ana\0\0Beto"s), F::String("cuentab|PEPE-LUIS"),
                           F::String("cuentac|\0cuentad"s)}),
       [](const World& w) {
         // Published names are separated by NUL, so "Ana\0\0Beto" keeps an empty slot between
         // them. An offer is account|characters, and a received entry with nothing after the | or
         // with no | at all gets empty characters.
         EXPECT_EQ(w.user.MarketPublished, (std::vector<std::string>{"Ana", "", "Beto"}));
         EXPECT_EQ(w.user.MarketOffersMade, (std::vector<MarketOffer>{{"cuentab", "PEPE-LUIS"}}));
         EXPECT_EQ(w.user.MarketOffersReceived, (std::vector<MarketOffer>{{"cuentac", ""}, {"cuentad", ""}}));
         EXPECT_TRUE(Open(w, WindowId::FrmPjsMkv));
       }},
      {"empty market lists hold no rows",
       BuildServerMessage(ServerMessage::MarketLists, {F::String(""), F::String(""), F::String("")}),
       [](const World& w) {
         // Empty strings give no rows at all, rather than one empty row like the empty middle slot
         // above.
         EXPECT_TRUE(w.user.MarketPublished.empty());
         EXPECT_TRUE(w.user.MarketOffersMade.empty());
         EXPECT_TRUE(w.user.MarketOffersReceived.empty());
       }},
      {"publication information",
       BuildServerMessage(ServerMessage::MarketAccountInfo,
                          {F::String("Vendo dos guerreros"), F::String("ANA-BETO"), F::Long(1500000), F::Long(250),
                           F::Byte(7)}),
       [](const World& w) {
         // The character list "ANA-BETO" is split at the '-'.
         EXPECT_EQ(w.user.MarketInfo.Title, "Vendo dos guerreros");
         EXPECT_EQ(w.user.MarketInfo.Characters, (std::vector<std::string>{"ANA", "BETO"}));
         EXPECT_EQ(w.user.MarketInfo.Gold, 1500000);
         EXPECT_EQ(w.user.MarketInfo.Coins, 250);
         EXPECT_TRUE(Open(w, WindowId::FrmInfoMkv));
       }},
      {"character sheet with its grids, skills, spells and attributes",
       BuildServerMessage(ServerMessage::MarketCharacterSheet, sheet),
       [](const World& w) {
         // Mana -5 comes back as a signed value and Criminal and RedStatus keep their Booleans.
         // Both the -1 and the 0 objects show the empty-slot name.
         const MarketSheet& s = w.user.MarketCharacter;
         EXPECT_EQ(s.Level, 45);
         EXPECT_EQ(s.Mana, -5);
         EXPECT_EQ(s.Gold, 1234567);
         EXPECT_TRUE(s.Criminal);
         EXPECT_FALSE(s.RedStatus);
         EXPECT_EQ(s.PremiumUser, 2);
         EXPECT_EQ(s.Inventory[1].Name, "Daga");
         EXPECT_EQ(s.Inventory[1].Amount, 10);
         EXPECT_EQ(s.Inventory[1].GraphicIndex, 77);
         EXPECT_EQ(s.Inventory[2].Name, "(Vacio)");
         EXPECT_EQ(s.Inventory[25].Name, "(Vacio)");
         EXPECT_EQ(s.Bank[40].ObjectNumber, 5);
         EXPECT_EQ(s.Skills[21], 21);
         EXPECT_EQ(s.Spells[0], 4);
         EXPECT_EQ(s.Attributes[4], 22);
         EXPECT_TRUE(Open(w, WindowId::FrmInfoMkvPjs));
       }},
      {"price for gold and coins", BuildServerMessage(ServerMessage::MarketPrice, {F::Boolean(false), F::Long(5000), F::Long(30)}),
       [](const World& w) {
         // A false exchange-only flag is followed by the gold and coin Longs. Receiving a price
         // marks it Known and opens the market window.
         EXPECT_TRUE(w.user.MarketPrice.Known);
         EXPECT_FALSE(w.user.MarketPrice.ExchangeOnly);
         EXPECT_EQ(w.user.MarketPrice.Gold, 5000);
         EXPECT_EQ(w.user.MarketPrice.Coins, 30);
         EXPECT_TRUE(Open(w, WindowId::FrmPjsMkv));
       }},
      // Exchange only reads no price: the notice after it is a message of its own.
      {"price for exchange only reads no price",
       Join({BuildServerMessage(ServerMessage::MarketPrice, {F::Boolean(true)}),
             BuildServerMessage(ServerMessage::NoticeWindow, {F::String("x")})}),
       [](const World& w) {
         // With the flag true no Longs are read, so Gold stays 0. The next bytes are taken as the
         // notice message, whose text arrives.
         EXPECT_TRUE(w.user.MarketPrice.ExchangeOnly);
         EXPECT_EQ(w.user.MarketPrice.Gold, 0);
         EXPECT_EQ(w.user.NoticeText, "x");
       }},
  });
}

TEST(MarketMessages, WindowsAlreadyOpenAreNotOpenedAgain) {
  // The travel window and the market window (for a price) are shown only
  // when hidden: a second Open would bring them forward over what the
  // player is doing.
  struct CountingWindows final : WindowEvents {
    // Open only counts calls, and IsOpen reports a window once it has been counted. The second
    // travel message and the second price therefore find their windows already open.
    void Open(WindowId id) override { ++opens[id]; }
    bool IsOpen(WindowId id) const override { return opens.count(id) > 0; }
    std::map<WindowId, int> opens;
  };
  World w;
  CountingWindows windows;
  // The World now reports window events to the local counter, which must outlive the Feed.
  w.ctx.windows = &windows;
  w.Feed(Join({BuildServerMessage(ServerMessage::TravelWindowOpen, {}),
               BuildServerMessage(ServerMessage::TravelWindowOpen, {}),
               BuildServerMessage(ServerMessage::MarketPrice, {F::Boolean(true)}),
               BuildServerMessage(ServerMessage::MarketPrice, {F::Boolean(false), F::Long(1), F::Long(2)})}));
  // The exchange-only price and the full price both target FrmPjsMkv, yet only the first of them
  // opens it.
  EXPECT_EQ(windows.opens[WindowId::FrmViajes], 1);
  EXPECT_EQ(windows.opens[WindowId::FrmPjsMkv], 1);
}

}  // namespace
}  // namespace qv::net_test
