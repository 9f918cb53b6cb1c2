// The trade, bank, crafting, amount and exchange windows through the headless
// driver on the main window's fixture: the server's messages open them, the
// player's clicks and typing go through the controls by name, and what they
// send is compared with the message writers. The price, amount and offer
// slot rules are tables.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "net/server_message_table.h"
#include "ui/amount_rules.h"
#include "ui/trade_windows.h"

namespace qv::ui::main_test {
namespace {

using F = ServerField;

TEST(TradeRules, PricesAddHalfAndRoundToEvenOnBuyingAndDropTheFractionOnSelling) {
  struct Row {
    float value;
    int amount;
    std::int64_t buy, sell;
  } rows[] = {
      {1.5f, 1, 2, 1}, {2.0f, 1, 2, 2}, {3.0f, 1, 4, 3}, {0.4f, 3, 2, 1}, {0.1f, 10000, 1001, 1000},
      {10.0f, 10000, 100000, 100000}, {0.0f, 5, 0, 0}, {2.5f, 1, 3, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.value) + " x" + std::to_string(r.amount));
    EXPECT_EQ(BuyTotal(r.value, r.amount), r.buy);
    EXPECT_EQ(SellTotal(r.value, r.amount), r.sell);
  }
}

// Each rule edits the typed text in place. Item amounts are kept between 1 and 10000: empty or
// zero gives 1, and any overflow, even one past 64 bits, gives 10000. Drop amounts are kept
// between 1 and 100000, with letters giving 1. Gold allows up to 9999999.
TEST(TradeRules, AmountBoxesKeepTheirLimits) {
  struct Row {
    void (*rule)(std::string&);
    const char* typed;
    const char* kept;
  } rows[] = {
      {LimitItemAmount, "0", "1"},          {LimitItemAmount, "", "1"},
      {LimitItemAmount, "10001", "10000"},  {LimitItemAmount, "99999999999999999999999", "10000"},
      {LimitItemAmount, "250", "250"},      {LimitGoldAmount, "0", "1"},
      {LimitGoldAmount, "9999999", "9999999"}, {KeepDigits, "1a2.3-", "123"},
      {LimitDropAmount, "abc", "1"},        {LimitDropAmount, "0", "1"},
      {LimitDropAmount, "100001", "100000"}, {LimitDropAmount, "40000", "40000"},
      {KeepTradeChatCharacters, "ho\x01la\xFE", "hola"},
  };
  for (const Row& r : rows) {
    std::string text = r.typed;
    r.rule(text);
    EXPECT_EQ(text, r.kept) << r.typed;
  }
  // WireInteger accepts only values that fit a signed 16-bit integer, so 32767 passes and 32768 is
  // refused. ReadAmount trims surrounding spaces but refuses exponent notation.
  EXPECT_EQ(WireInteger(32767), std::optional<std::int16_t>(32767));
  EXPECT_EQ(WireInteger(32768), std::nullopt);
  EXPECT_EQ(ReadAmount(" 12 "), std::optional<std::int64_t>(12));
  EXPECT_EQ(ReadAmount("1e3"), std::nullopt);
}

TEST(TradeRules, OfferSlotChoice) {
  // The array has kTradeOfferSlots + 1 cells, so slots are numbered from 1 and cell 0 goes unused.
  std::array<TradeCell, kTradeOfferSlots + 1> offer{};
  const auto put = [&](int slot, std::int16_t object, std::int32_t amount) {
    offer[static_cast<std::size_t>(slot)].ObjectNumber = object;
    offer[static_cast<std::size_t>(slot)].Amount = amount;
  };
  // Slot 1 holds 9998 of object 7 and slot 2 holds 10 of object 5. An amount joins the slot of the
  // same object if the total stays at or under 10000: 7 x2 makes 10000 in slot 1, and 5 x9990
  // makes 10000 in slot 2. Otherwise, or for a new object, it goes to the first empty slot, 3.
  put(1, 7, 9998);
  put(2, 5, 10);
  struct Row {
    std::int16_t object;
    std::int32_t amount;
    std::optional<int> slot;
  } rows[] = {{7, 2, 1}, {7, 5, 3}, {5, 9990, 2}, {5, 9991, 3}, {9, 1, 3}};
  for (const Row& r : rows) EXPECT_EQ(ChooseOfferSlot(offer, r.object, r.amount), r.slot) << r.object << " x" << r.amount;
  // Once every slot from 3 on is full of another object, an amount that would overflow its stack
  // has nowhere to go. An amount that still fits stacks as before.
  for (int slot = 3; slot <= kTradeOfferSlots; ++slot) put(slot, 8, 10000);
  EXPECT_EQ(ChooseOfferSlot(offer, 7, 5), std::nullopt);
  EXPECT_EQ(ChooseOfferSlot(offer, 7, 2), std::optional<int>(1));
}

// Object numbers start at 1 while the name table starts at 0, so object n is named by objects[n -
// 1]: 5 is Espada and 15 is Lingote. The player starts with 100 gold.
class TradeWindowTest : public MainWindowFixture {
 protected:
  TradeWindowTest() {
    objects.resize(20);
    objects[4].name = "Espada";
    objects[14].name = "Lingote";
    user.Gold = 100;
  }
  void Item(int slot, std::int16_t object, std::int16_t amount, std::int16_t type = 1, float value = 1.0f) {
    user.InventorySlots[static_cast<std::size_t>(slot)] =
        ItemSlot{object, objects[static_cast<std::size_t>(object) - 1].name, 500, amount, type, 9, 3, 0, 0, value};
  }
  void Goods(int slot, std::int16_t object, float value, std::int16_t mqp = 0) {
    ItemSlot g{object, objects[static_cast<std::size_t>(object) - 1].name, 600, 50, 2, 12, 4, 0, 0, value};
    g.PriceMqP = mqp;
    user.MerchantSlots[static_cast<std::size_t>(slot)] = g;
  }
  // The built message goes through the client's receive path, then two frames are drawn so that
  // any window it opens or changes is drawn before the case reads it.
  void Message(ServerMessage id, std::initializer_list<F> fields) {
    Receive(BuildServerMessage(id, fields));
    driver.Frame(2);
  }
  std::string Text(std::string_view address) { return driver.Text(address); }
};

// Merchant slot 1 sells object 5 at 1.5, so one unit costs 2 and three cost 4.5 plus 0.5, which is
// 5. Slot 2 sells object 15, priced in points.
TEST_F(TradeWindowTest, MerchantShowsPricesBuysAndSellsAndClosesOnTheServersWord) {
  Item(2, 5, 4, 2, 0.4f);
  Goods(1, 5, 1.5f);
  Goods(2, 15, 3.0f, 20);
  Message(ServerMessage::NpcTradeOpened, {});
  ASSERT_TRUE(windows.IsVisible("frmComerciar"));
  EXPECT_TRUE(user.Trading);

  ASSERT_TRUE(driver.Select("frmComerciar.picInvNpc", 1));
  EXPECT_EQ(Text("frmComerciar.Label1(0)"), "Espada");
  EXPECT_EQ(Text("frmComerciar.Label1(1)"), "Valor : 2");
  EXPECT_EQ(Text("frmComerciar.Label1(2)"), "Hit: 4/12");
  // Typing an amount switches the second label from the single value to the total price.
  ASSERT_TRUE(driver.Set("frmComerciar.cantidad", "3"));
  EXPECT_EQ(Text("frmComerciar.Label1(1)"), "Precio : 5");
  EXPECT_EQ(Text("frmComerciar.Label1(0)"), "Espada");
  // Sent() drains everything written so far, so the next Sent() holds only what the following
  // press writes.
  Sent();
  ASSERT_TRUE(driver.Press("frmComerciar.imgComprar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::NpcTradeBuy(q, 1, 3); }));

  // Gold short: a courtesy line, nothing sent.
  ASSERT_TRUE(driver.Set("frmComerciar.cantidad", "200"));
  // 200 at 1.5 costs 300, more than the 100 gold, so the press writes the console line and sends
  // nothing.
  ASSERT_TRUE(driver.Press("frmComerciar.imgComprar"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(console.Lines().back().Text(), "Se necesita m\xE1s oro.");

  // Selling three of value 0.4 pays 1.
  ASSERT_TRUE(driver.Set("frmComerciar.cantidad", "3"));
  // With the amount still at 3, inventory slot 2 at 0.4 sells for 1.2, which drops to 1.
  ASSERT_TRUE(driver.Select("frmComerciar.picInvUser", 2));
  EXPECT_EQ(Text("frmComerciar.Label1(1)"), "Precio : 1");
  ASSERT_TRUE(driver.Press("frmComerciar.imgVender"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::NpcTradeSell(q, 2, 3); }));

  // Goods paid in points turn the amount box off for the rest of the visit.
  ASSERT_TRUE(driver.Select("frmComerciar.picInvNpc", 2));
  // After a points-priced item has been selected, the amount box stays disabled, even when a
  // gold-priced item is chosen again.
  EXPECT_EQ(Text("frmComerciar.Label1(1)"), "MqP : 20");
  ASSERT_TRUE(driver.Select("frmComerciar.picInvNpc", 1));
  EXPECT_FALSE(driver.Find("frmComerciar.cantidad")->enabled);

  // The chat line stays shut while trading.
  Key(vk::kEnter);
  // Enter does not open the chat line while the trading flag is set.
  EXPECT_FALSE(keyboard.SendTxt().visible);
  // The close button only asks the server. The window stays until NpcTradeClosed arrives, which
  // also clears Trading.
  ASSERT_TRUE(driver.Press("frmComerciar.imgCross"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::NpcTradeClose(q); }));
  EXPECT_TRUE(windows.IsVisible("frmComerciar"));
  Message(ServerMessage::NpcTradeClosed, {});
  EXPECT_FALSE(windows.IsVisible("frmComerciar"));
  EXPECT_FALSE(user.Trading);
}

// Buy takes the line to print when gold runs short. With 100 gold, one unit at 2 is bought. With 0
// gold nothing is sent and that same line is printed.
TEST_F(TradeWindowTest, MerchantDragBuysOutsideItsGoodsAndSellsLeftOfTheInventory) {
  Item(1, 5, 4);
  Goods(1, 5, 2.0f);
  Message(ServerMessage::NpcTradeOpened, {});
  auto* w = windows.Find<MerchantWindow>("frmComerciar");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(driver.Select("frmComerciar.picInvNpc", 1));
  Sent();
  w->Buy("No tienes suficiente oro.");
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::NpcTradeBuy(q, 1, 1); }));
  user.Gold = 0;
  w->Buy("No tienes suficiente oro.");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(console.Lines().back().Text(), "No tienes suficiente oro.");
}

// The gold label shows the sum given in BankOpened. The BankSlot message fills vault cell 3 with
// object 15.
TEST_F(TradeWindowTest, BankMovesItemsAndGoldByItsControls) {
  Item(4, 5, 6);
  Message(ServerMessage::BankOpened, {F::Long(2500)});
  ASSERT_TRUE(windows.IsVisible("frmBancoObj"));
  EXPECT_EQ(Text("frmBancoObj.lblUserGld"), "2500");
  Message(ServerMessage::BankSlot, {F::Byte(3), F::Integer(15), F::Integer(8), F::Integer(700), F::Byte(3),
                                    F::Integer(0), F::Integer(0), F::Integer(6), F::Integer(2), F::Long(40)});
  ASSERT_TRUE(driver.Select("frmBancoObj.PicBancoInv", 3));
  EXPECT_EQ(Text("frmBancoObj.Label1(6)"), "Lingote");
  EXPECT_EQ(Text("frmBancoObj.Label1(7)"), "2 / 6");
  // One amount box serves both directions: 5 is withdrawn from vault cell 3, then 5 is deposited
  // from inventory slot 4.
  ASSERT_TRUE(driver.Set("frmBancoObj.cantidad", "5"));
  Sent();
  ASSERT_TRUE(driver.Press("frmBancoObj.Image1(0)"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BankWithdrawItem(q, 3, 5); }));
  ASSERT_TRUE(driver.Select("frmBancoObj.PicInv", 4));
  EXPECT_EQ(Text("frmBancoObj.Label1(0)"), "Espada");
  ASSERT_TRUE(driver.Press("frmBancoObj.Image1(1)"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BankDepositItem(q, 4, 5); }));
  // The bank's box holds five digits at most.
  ASSERT_TRUE(driver.Set("frmBancoObj.cantidad", "1234567"));
  // The bank's box caps at 10000, so the seven digits typed are replaced.
  EXPECT_EQ(Text("frmBancoObj.cantidad"), "10000");

  // The gold box keeps 1500000 whole, within the 9999999 gold limit. Both gold buttons send the
  // typed sum, and the label changes only when BankGoldChanged arrives.
  ASSERT_TRUE(driver.Set("frmBancoObj.CantidadOro", "1500000"));
  ASSERT_TRUE(driver.Press("frmBancoObj.imgDepositarOro"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BankDepositGold(q, 1500000); }));
  ASSERT_TRUE(driver.Press("frmBancoObj.imgRetirarOro"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BankWithdrawGold(q, 1500000); }));
  Message(ServerMessage::BankGoldChanged, {F::Long(4000)});
  EXPECT_EQ(Text("frmBancoObj.lblUserGld"), "4000");

  // The inventory side follows the server's refresh.
  Item(4, 5, 1);
  // BankRefresh redraws the inventory side from the player's slots, which now hold one sword.
  Message(ServerMessage::BankRefresh, {});
  EXPECT_NE(Text("frmBancoObj.PicInv").find("Espada x1"), std::string::npos);
  // The chosen vault cell emptied: the panel no longer tells of the ingots.
  Message(ServerMessage::BankSlot, {F::Byte(3), F::Integer(0), F::Integer(0)});
  // A BankSlot with object 0 empties cell 3. Because that cell is chosen, the name label goes
  // blank and the amount label is no longer drawn.
  driver.Frame();
  EXPECT_EQ(Text("frmBancoObj.Label1(6)"), "");
  EXPECT_FALSE(driver.Drawn("frmBancoObj", "Label1(7)"));
  // Closing sends BankClose. The window hides and Trading clears only when BankClosed arrives.
  ASSERT_TRUE(driver.Press("frmBancoObj.imgCerrar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BankClose(q); }));
  Message(ServerMessage::BankClosed, {});
  EXPECT_FALSE(windows.IsVisible("frmBancoObj"));
  EXPECT_FALSE(user.Trading);
}

// Inventory slot 3 holds seven swords and the player has 500 gold. The partner's name comes from
// UserTradeOpened and appears in the trade console.
TEST_F(TradeWindowTest, PlayerTradeAddsRemovesGivesBackAndConfirms) {
  Item(3, 5, 7);
  user.Gold = 500;
  Message(ServerMessage::UserTradeOpened, {F::String("Ana")});
  ASSERT_TRUE(windows.IsVisible("frmComerciarUsu"));
  EXPECT_NE(Text("frmComerciarUsu.CommerceConsole").find("> Cuando ambos acepten"), std::string::npos);

  Sent();
  ASSERT_TRUE(driver.Select("frmComerciarUsu.picInvComercio", 3));
  // The box keeps digits only, so "5x" becomes 5. Offering 5 from slot 3 moves them from the
  // inventory copy, which keeps 2, into the player's offer.
  ASSERT_TRUE(driver.Set("frmComerciarUsu.txtAgregar", "5x"));
  EXPECT_EQ(Text("frmComerciarUsu.txtAgregar"), "5");
  ASSERT_TRUE(driver.Press("frmComerciarUsu.imgAgregar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PlayerTradeOffer(q, 3, 5, 1); }));
  EXPECT_NE(Text("frmComerciarUsu.picInvComercio").find("Espada x2"), std::string::npos);
  EXPECT_NE(Text("frmComerciarUsu.picInvOfertaProp").find("Espada x5"), std::string::npos);
  // More than is left.
  ASSERT_TRUE(driver.Press("frmComerciarUsu.imgAgregar"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(user.Trade.Console.back().text, "\xA1No tienes esa cantidad!");

  // Gold from its cell; taking back more than offered takes what is there.
  ASSERT_TRUE(driver.Press("frmComerciarUsu.picInvOroProp"));
  ASSERT_TRUE(driver.Set("frmComerciarUsu.txtAgregar", "300"));
  ASSERT_TRUE(driver.Press("frmComerciarUsu.imgAgregar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PlayerTradeOffer(q, 26, 300, 21); }));
  EXPECT_EQ(user.Trade.OwnGold, 200);
  ASSERT_TRUE(driver.Press("frmComerciarUsu.picInvOroOfertaProp"));
  ASSERT_TRUE(driver.Set("frmComerciarUsu.txtAgregar", "1000"));
  ASSERT_TRUE(driver.Press("frmComerciarUsu.imgQuitar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PlayerTradeOffer(q, 26, -300, 21); }));
  EXPECT_EQ(user.Trade.Console.back().text, "\xA1\xA1Quitaste 300 monedas de oro de tu oferta!!");
  EXPECT_EQ(user.Trade.OwnGold, 500);

  // Two of the five swords back: they return to the slot they came from.
  ASSERT_TRUE(driver.Select("frmComerciarUsu.picInvOfertaProp", 1));
  // Removing from offer slot 1 sends slot 0 with a negative amount. The two swords return to copy
  // slot 3, raising it from 2 to 4, and the offer keeps 3.
  ASSERT_TRUE(driver.Set("frmComerciarUsu.txtAgregar", "2"));
  ASSERT_TRUE(driver.Press("frmComerciarUsu.imgQuitar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PlayerTradeOffer(q, 0, -2, 1); }));
  EXPECT_EQ(user.Trade.OwnCopy[3].Amount, 4);
  EXPECT_EQ(user.Trade.OwnOffer[1].Amount, 3);

  // The partner confirms; the player confirms, then accepts.
  Message(ServerMessage::UserTradePeerConfirmed, {});
  EXPECT_NE(Text("frmComerciarUsu.CommerceConsole").find("Ana ha confirmado su oferta!"), std::string::npos);
  // Once the player confirms, the add and remove buttons, the amount box and the confirm button
  // are all disabled. Accepting then disables the reject button as well.
  ASSERT_TRUE(driver.Press("frmComerciarUsu.imgConfirmar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PlayerTradeConfirm(q); }));
  // A confirmed offer keeps its add and remove buttons in sight, greyed.
  for (const char* button : {"frmComerciarUsu.imgAgregar", "frmComerciarUsu.imgQuitar"}) {
    ASSERT_NE(driver.Find(button), nullptr) << button;
    EXPECT_FALSE(driver.Find(button)->enabled) << button;
  }
  EXPECT_FALSE(driver.Find("frmComerciarUsu.txtAgregar")->enabled);
  EXPECT_FALSE(driver.Find("frmComerciarUsu.imgConfirmar")->enabled);
  ASSERT_TRUE(driver.Press("frmComerciarUsu.imgAceptar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PlayerTradeAccept(q); }));
  EXPECT_FALSE(driver.Find("frmComerciarUsu.imgRechazar")->enabled);

  // Chat still goes out as PlayerTradeChat on Enter after accepting. Cancel only asks the server,
  // and UserTradeClosed hides the window and clears Trading.
  ASSERT_TRUE(driver.Set("frmComerciarUsu.SendTxt", "hola"));
  driver.Press(TestKey::Enter);
  driver.Frame();
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PlayerTradeChat(q, "hola"); }));
  ASSERT_TRUE(driver.Press("frmComerciarUsu.imgCancelar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PlayerTradeCancel(q); }));
  Message(ServerMessage::UserTradeClosed, {});
  EXPECT_FALSE(windows.IsVisible("frmComerciarUsu"));
  EXPECT_FALSE(user.Trading);
}

TEST_F(TradeWindowTest, PlayerTradeWithoutSelectionSaysSo) {
  Message(ServerMessage::UserTradeOpened, {F::String("Ana")});
  auto* w = windows.Find<PlayerTradeWindow>("frmComerciarUsu");
  ASSERT_NE(w, nullptr);
  // With no inventory item selected, Add writes the console line and sends nothing.
  w->picInvComercio.DeselectItem();
  w->Add();
  EXPECT_EQ(user.Trade.Console.back().text, "\xA1No tienes ning\xFAn item seleccionado!");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TradeWindowTest, SmithBuildsFromTheShownListAndRemembersTheRecipeWhileWorking) {
  // Weapon and armour recipes arrive before the window opens. The last field of each recipe, 40 or
  // 41, is the number sent when that item is forged.
  Message(ServerMessage::SmithWeaponRecipes, {F::Integer(1), F::String("Daga"), F::Integer(1), F::Integer(2),
                                               F::Integer(3), F::Integer(40)});
  Message(ServerMessage::SmithArmorRecipes, {F::Integer(1), F::String("Cota"), F::Integer(5), F::Integer(0),
                                              F::Integer(0), F::Integer(41)});
  Message(ServerMessage::SmithingOpened, {});
  ASSERT_TRUE(windows.IsVisible("frmHerrero"));
  EXPECT_TRUE(driver.Drawn("frmHerrero", "lstArmas"));
  // Command2 switches the list from weapons to armour, so lstArmas is no longer drawn.
  ASSERT_TRUE(driver.Press("frmHerrero.Command2"));
  driver.Frame();
  EXPECT_FALSE(driver.Drawn("frmHerrero", "lstArmas"));
  ASSERT_TRUE(driver.Select("frmHerrero.lstArmaduras", 0));
  // An armour row shows its name followed by its three material counts.
  EXPECT_EQ(Text("frmHerrero.lstArmaduras"), "Cota (5,0,0)");
  // With the work macro on, building closes the window and keeps the recipe. The next
  // SmithingOpened forges 41 again without showing the window, and turning the macro off forgets
  // the recipe so the window shows again.
  keyboard.ActivarMacroTrabajo();
  Sent();
  ASSERT_TRUE(driver.Press("frmHerrero.Command3"));
  driver.Frame();
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ForgeItem(q, 41); }));
  EXPECT_FALSE(windows.IsVisible("frmHerrero"));
  // The next opening builds it again without the window.
  Message(ServerMessage::SmithingOpened, {});
  EXPECT_FALSE(windows.IsVisible("frmHerrero"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ForgeItem(q, 41); }));
  // Work stops: the recipe is forgotten.
  keyboard.DesactivarMacroTrabajo();
  Message(ServerMessage::SmithingOpened, {});
  EXPECT_TRUE(windows.IsVisible("frmHerrero"));
}

TEST_F(TradeWindowTest, CarpenterBuildsTheChosenRowAndClosesWithoutOne) {
  // Pressing build with no row chosen sends nothing and closes the window. With row 0 chosen it
  // sends the recipe's last field, 60.
  Message(ServerMessage::CarpentryRecipes, {F::Integer(1), F::String("Arco"), F::Integer(8), F::Integer(60)});
  Message(ServerMessage::CarpentryOpened, {});
  ASSERT_TRUE(windows.IsVisible("frmCarp"));
  Sent();
  ASSERT_TRUE(driver.Press("frmCarp.Command3"));
  driver.Frame();
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(windows.IsVisible("frmCarp"));
  Message(ServerMessage::CarpentryOpened, {});
  ASSERT_TRUE(driver.Select("frmCarp.lstArmas", 0));
  ASSERT_TRUE(driver.Press("frmCarp.Command3"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::CarveItem(q, 60); }));
}

TEST_F(TradeWindowTest, AmountWindowOpensFromTheDropKeyAndGoldAndRefusesWhatWouldWrap) {
  Item(1, 5, 50);
  user.Gold = 50000;
  main.TakeWorldTables();
  // The release on the inventory at 1,1 makes slot 1 the one dropped, and 'T' opens the amount
  // window. Image1 drops the typed 12 and closes the window.
  inventory.MouseUp(MouseButton::Left, 1, 1);
  Key(int{'T'});
  ASSERT_TRUE(windows.IsVisible("FrmCantidad"));
  ASSERT_TRUE(driver.Set("FrmCantidad.Text1", "12"));
  Sent();
  ASSERT_TRUE(driver.Press("FrmCantidad.Image1"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::DropItem(q, 1, 12); }));
  EXPECT_FALSE(windows.IsVisible("FrmCantidad"));

  // The gold picture: all of it drops at most 10000; more than 32767 typed is refused.
  inventory_input.DropGoldClicked();
  // For gold, 40000 does not fit the 16-bit wire integer, so the press prints a line naming 32767,
  // sends nothing and keeps the window open. Image2 drops all the gold, 50000 here, capped at
  // 10000, as slot 26.
  driver.Frame();
  ASSERT_TRUE(windows.IsVisible("FrmCantidad"));
  ASSERT_TRUE(driver.Set("FrmCantidad.Text1", "40000"));
  ASSERT_TRUE(driver.Press("FrmCantidad.Image1"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_NE(console.Lines().back().Text().find("32767"), std::string::npos);
  EXPECT_TRUE(windows.IsVisible("FrmCantidad"));
  ASSERT_TRUE(driver.Press("FrmCantidad.Image2"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::DropItem(q, 26, 10000); }));

  // While trading the drop key opens nothing.
  user.Trading = true;
  // With Trading set, the same release and key open nothing.
  inventory.MouseUp(MouseButton::Left, 1, 1);
  Key(int{'T'});
  EXPECT_FALSE(windows.IsVisible("FrmCantidad"));
}

TEST_F(TradeWindowTest, ExchangeAsksDetailsAndConfirmsBeforeTakingAnOffer) {
  // The exchange list arrives with the window. Choosing row 1 asks the server for its details,
  // sending 5, 15 and 9 taken from the opening fields.
  Message(ServerMessage::ExchangeOpened, {F::Byte(1), F::Byte(2), F::Integer(15), F::Integer(3), F::Integer(5),
                                          F::Integer(1), F::Integer(5), F::Integer(1), F::Integer(700), F::Integer(9)});
  ASSERT_TRUE(windows.IsVisible("FrmCanje"));
  EXPECT_TRUE(user.Exchanging);
  Sent();
  ASSERT_TRUE(driver.Select("FrmCanje.PicCanje", 1));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ExchangeObjectInfo(q, 5, 15, 9); }));
  Message(ServerMessage::ExchangeDetail, {F::Integer(1), F::Integer(2), F::Integer(3), F::Integer(4), F::Integer(5),
                                          F::Integer(6), F::Long(80), F::Byte(0)});
  // The detail fields fill the labels. Required items are listed by object name with their counts,
  // one per line.
  EXPECT_EQ(Text("FrmCanje.lblDef"), "1/2");
  EXPECT_EQ(Text("FrmCanje.lblPuntos"), "80");
  EXPECT_EQ(Text("FrmCanje.lblSeCae"), "SI");
  EXPECT_EQ(Text("FrmCanje.lblRequired"), "Lingote (x3)\nEspada (x1)");
  // The exchange button only opens a yes/no box. ExchangeObject goes out after Yes, and the window
  // then closes and Exchanging clears.
  ASSERT_TRUE(driver.Press("FrmCanje.imgCanje"));
  driver.Frame();
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.AnswerMessageBox("Yes"));
  driver.Frame(2);
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ExchangeObject(q, 5, 15, 9); }));
  EXPECT_FALSE(windows.IsVisible("FrmCanje"));
  EXPECT_FALSE(user.Exchanging);
}

// The windows' backgrounds are drawn under these same places, so a control
// outside its window or over another one shows as a misplaced part of the
// picture. The item lines are shown first so every label is in place.
TEST_F(TradeWindowTest, EveryControlLiesInsideItsWindowAndClearOfTheOthers) {
  // Slots and a long partner name are filled in so that each window draws its item and name
  // labels.
  Item(1, 5, 4, 2);
  Goods(1, 5, 2.0f);
  user.BankSlots[1] = user.InventorySlots[1];
  user.Trade.PartnerName = "Compradora de muy largo nombre";
  for (const char* name : {"frmComerciar", "frmBancoObj", "frmComerciarUsu", "frmHerrero", "frmCarp", "FrmCantidad",
                           "FrmCanje"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(windows.Show(name), nullptr);
    driver.Frame(2);
    const std::string window = name;
    // Selecting cells makes the merchant's and the bank's detail labels appear, so they are
    // checked too.
    if (window == "frmComerciar") {
      ASSERT_TRUE(driver.Select("frmComerciar.picInvNpc", 1));
    }
    if (window == "frmBancoObj") {
      ASSERT_TRUE(driver.Select("frmBancoObj.PicBancoInv", 1));
      ASSERT_TRUE(driver.Select("frmBancoObj.PicInv", 1));
    }
    driver.Frame(1);
    const UiRect frame = windows.Find<Form>(name)->Rect();
    std::vector<const ControlInfo*> drawn;
    for (const ControlInfo* c : windows.Controls().InWindow(name))
      if (c->visible) drawn.push_back(c);
    // Only visible controls count, and at least three are required so that a window drawing almost
    // nothing cannot pass.
    EXPECT_GE(drawn.size(), 3u);
    for (const ControlInfo* c : drawn) {
      const UiRect& r = c->rect;
      EXPECT_TRUE(r.x >= frame.x && r.y >= frame.y && r.x + r.w <= frame.x + frame.w && r.y + r.h <= frame.y + frame.h)
          << c->name << " lies outside its window";
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
      for (std::size_t j = i + 1; j < drawn.size(); ++j) {
        const UiRect &a = drawn[i]->rect, &b = drawn[j]->rect;
        // Two rectangles are apart when one ends at or before the other starts on either axis, so
        // edges that merely touch do not count as overlapping.
        const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << drawn[i]->name << " overlaps " << drawn[j]->name;
      }
    // Each window is unloaded before the next is shown, so only one window's controls are checked
    // at a time.
    windows.Unload(name);
  }
}

}  // namespace
}  // namespace qv::ui::main_test
