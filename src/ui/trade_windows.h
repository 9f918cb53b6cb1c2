#pragma once
// The trade, bank, crafting, amount and exchange windows. The server's
// messages open and close them and keep their tables in the world picture
// (merchant, bank, player trade, exchange, recipes); the windows copy what
// they show from there and send the player's requests.
//
//   MerchantWindow     frmComerciar
//   BankWindow         frmBancoObj
//   PlayerTradeWindow  frmComerciarUsu
//   SmithWindow        frmHerrero
//   CarpenterWindow    frmCarp
//   AmountWindow       FrmCantidad
//   ExchangeWindow     FrmCanje
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/game_context.h"
#include "ui/console_model.h"
#include "ui/console_view.h"
#include "ui/form.h"
#include "ui/graphical_inventory.h"
#include "ui/input_context.h"
#include "ui/item_grid_view.h"

namespace qv::ui {

struct TradeWindowServices {
  GameContext& game;    // world picture, outgoing queue, console, sounds
  InputContext& input;  // the main inventory and the view's last tile (amount window)
  GrhDrawer draw_grh;   // item pictures; without one the cells show markers
};

// Registers the seven windows under their game names.
void RegisterTradeWindows(WindowManager& windows, TradeWindowServices& services);

// What the windows share: the world, the outgoing queue, the click sound and
// console lines.
class TradeForm : public Form {
 public:
  TradeForm(TradeWindowServices& s, std::string name, UiRect rect, std::string caption)
      : Form(std::move(name), rect, {}, std::move(caption)), s_(s) {}

 protected:
  UserState& User() { return *s_.game.user; }
  clsByteQueue& Out() { return *s_.game.outgoing; }
  void ClickSound() { s_.game.sound->PlayWaveFile("click.Wav"); }
  void Print(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold = false,
             bool italic = false) {
    s_.game.console->ConsoleAppend(text, r, g, b, bold, italic);
  }
  TradeWindowServices& s_;
};

class MerchantWindow final : public TradeForm {
 public:
  explicit MerchantWindow(TradeWindowServices& s);
  void Form_Load() override;
  void Form_Activate() override { Refill(); }
  // The own inventory and the merchant's goods again, as the world holds them.
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  clsGrapchicalInventory picInvUser, picInvNpc;
  TextBox cantidad;
  std::string Label1[4];
  bool label_shown[4] = {true, true, false, false};
  enum class Side { None, Merchant, Player } last_side = Side::None;

  void UserGridClicked();
  void MerchantGridClicked();
  void AmountChanged();
  // Buys the chosen goods; `short_text` is the line when gold is short.
  void Buy(std::string_view short_text);
  void Sell();

 private:
  void ShowHitAndDefence(std::int16_t type, std::int16_t min_hit, std::int16_t max_hit, std::int16_t min_def,
                         std::int16_t max_def);
  std::optional<std::int64_t> Amount() const;
  ItemGridView user_view_, npc_view_;
  clsGraphicalButton imgComprar, imgVender, imgCross;
};

class BankWindow final : public TradeForm {
 public:
  explicit BankWindow(TradeWindowServices& s);
  void Form_Load() override;
  void Form_Activate() override { Refill(); }
  // The own grid again from the inventory.
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  clsGrapchicalInventory PicBancoInv, PicInv;
  TextBox cantidad, CantidadOro;
  std::string Label1[8];
  bool label_shown[8] = {true, true, true, true, true, true, true, true};

  void BankGridClicked();
  void OwnGridClicked();
  void Withdraw();
  void Deposit();

 private:
  void TakeBankSlots();
  std::optional<std::int16_t> ItemAmount();
  ItemGridView bank_view_, own_view_;
  std::array<ItemSlot, 41> bank_seen_{};
  bool bank_taken_ = false;
  clsGraphicalButton withdrawArrow, depositArrow, imgDepositarOro, imgRetirarOro, imgCerrar;
};

class PlayerTradeWindow final : public TradeForm {
 public:
  explicit PlayerTradeWindow(TradeWindowServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  clsGrapchicalInventory picInvComercio, picInvOfertaProp, picInvOfertaOtro;
  clsGrapchicalInventory picInvOroProp, picInvOroOfertaProp, picInvOroOfertaOtro;
  TextBox txtAgregar, SendTxt;
  // Gold was chosen in the own copy or in the own offer (the gold cells).
  bool gold_in_copy = false, gold_in_offer = false;

  void Add();
  void Remove();
  void Confirm();

 private:
  void TakeWorld();
  void TakeConsole();
  ItemGridView views_[6];
  ConsoleModel console_;
  ConsoleView console_view_{console_, [](std::string_view) { return false; }};
  std::uint32_t console_seen_ = 0;
  bool console_taken_ = false;
  clsGraphicalButton imgAgregar, imgQuitar, imgConfirmar, imgAceptar, imgRechazar, imgCancelar;
};

// The smith (two lists) and the carpenter (one) share their window.
class CraftingWindow final : public TradeForm {
 public:
  enum class Trade { Smith, Carpenter };
  CraftingWindow(TradeWindowServices& s, Trade trade);
  void Form_Load() override;
  void Form_Activate() override { Refill(); }
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  ListBox lstArmas, lstArmaduras;
  bool armours_shown = false;

  void Build();

 private:
  Trade trade_;
  clsGraphicalButton Command1, Command2, Command3, Command4;
};

class AmountWindow final : public TradeForm {
 public:
  explicit AmountWindow(TradeWindowServices& s);
  void Form_Load() override;
  void Form_Activate() override;
  void DrawBody(FormCanvas& ui) override;

  TextBox Text1;

  void DropTyped();
  void DropAll();

 private:
  void Close();
  // Opened by dragging onto the view: the drop goes to that tile.
  bool to_tile_ = false;
  std::uint8_t tile_x_ = 0, tile_y_ = 0;
  clsGraphicalButton Image1, Image2;
};

class ExchangeWindow final : public TradeForm {
 public:
  explicit ExchangeWindow(TradeWindowServices& s);
  ~ExchangeWindow() override;
  void Form_Load() override;
  void Form_Activate() override { Refill(); }
  void Refill() override;
  void DrawBody(FormCanvas& ui) override;

  clsGrapchicalInventory PicCanje;
  std::string lblRequired;

  void GridClicked();
  void AskExchange();

 private:
  // The chosen offer, when it is one the server sent.
  const ExchangeOffer* ChosenOffer() const;
  ItemGridView view_;
  std::uint32_t detail_seen_ = 0;
  clsGraphicalButton imgCanje, Image1;
};

}  // namespace qv::ui
