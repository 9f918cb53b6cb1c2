#pragma once
// Where the trade, bank, crafting, amount and exchange windows lie on the
// 800x600 client area, and where each of their controls sits, in window
// pixels. The windows place their controls by these numbers and the demo
// data draws their backgrounds (panels, item cells, button plates) by the
// same ones, so a picture always fits the window drawn over it. Plain
// integers only: the art generator includes this without the UI library.
namespace qv::ui::trade_layout {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr Box Down(int dy) const { return {x, y + dy, w, h}; }
};

// An item grid: `columns` x `rows` cells of cell_w x cell_h pixels.
struct Grid {
  int x = 0, y = 0, columns = 0, rows = 0, cell_w = 32, cell_h = 32;
  constexpr Box Rect() const { return {x, y, columns * cell_w, rows * cell_h}; }
  constexpr int Cells() const { return columns * rows; }
};

// The captions the window draws at (12, 8) stay above this line; the
// backgrounds draw a band along it.
inline constexpr int kCaptionBandY = 30;

// The gold cells of the player trade: one cell two tiles wide.
constexpr Grid GoldCell(int x, int y) { return {x, y, 1, 1, 64, 32}; }

// frmComerciar: the merchant's goods at the left, the own inventory at the
// right (a drag out of it to the left sells), the chosen item's lines under
// the goods, the amount and the two buttons under the inventory.
struct MerchantLayout {
  Box window{90, 90, 620, 344};
  Box close{576, 6, 28, 24};
  Box goods_caption{20, 36, 320, 18};
  Box inventory_caption{376, 36, 224, 18};
  Grid goods{20, 56, 10, 5};
  Grid inventory{376, 56, 7, 5};
  Box info_panel{20, 228, 320, 96};
  Box info_row{28, 236, 304, 18};  // Label1(0); the others follow
  int info_step = 20;
  Box amount_caption{376, 234, 90, 18};
  Box amount{470, 232, 130, 22};
  Box buy{376, 270, 108, 30};
  Box sell{492, 270, 108, 30};
};
inline constexpr MerchantLayout kMerchant{};

// frmBancoObj: the vault and the own inventory side by side with the arrows
// and the amount between them, each one's chosen item under it, the gold at
// the foot.
struct BankLayout {
  Box window{100, 90, 600, 410};
  Box close{556, 6, 28, 24};
  Box vault_caption{20, 36, 256, 18};
  Box inventory_caption{356, 36, 224, 18};
  Grid vault{20, 56, 8, 5};
  Grid inventory{356, 56, 7, 5};
  Box withdraw{292, 72, 48, 28};
  Box deposit{292, 112, 48, 28};
  Box amount_caption{292, 156, 48, 18};
  Box amount{292, 178, 48, 22};
  // Each side: the item's name, then up to three caption/value rows.
  Box vault_panel{20, 228, 256, 90};
  Box vault_name{28, 234, 240, 18};
  Box vault_row_caption{28, 254, 92, 18};
  Box vault_row_value{122, 254, 146, 18};
  Box inventory_panel{356, 228, 224, 90};
  Box inventory_name{364, 234, 208, 18};
  Box inventory_row_caption{364, 254, 92, 18};
  Box inventory_row_value{458, 254, 114, 18};
  int row_step = 20;
  Box gold_panel{20, 332, 560, 62};
  Box bank_gold_caption{28, 340, 140, 18};
  Box bank_gold{172, 340, 170, 18};
  Box gold_amount_caption{28, 366, 140, 18};
  Box gold_amount{172, 364, 110, 22};
  Box deposit_gold{356, 360, 108, 28};
  Box withdraw_gold{472, 360, 108, 28};
};
inline constexpr BankLayout kBank{};

// frmComerciarUsu: the own inventory's copy, the own offer and the partner's
// offer, each with its gold cell; the amount with "Agregar", "Quitar" by the
// own offer's gold, the three answers, the trade console, the chat line and
// "Cancelar".
struct PlayerTradeLayout {
  Box window{70, 52, 660, 496};
  Box copy_caption{20, 36, 224, 18};
  Box own_offer_caption{260, 36, 200, 18};
  Box peer_offer_caption{480, 36, 160, 18};
  Grid copy{20, 56, 7, 5};
  Grid own_offer{260, 56, 5, 4};
  Grid peer_offer{480, 56, 5, 4};
  Grid own_gold = GoldCell(20, 226);
  Grid own_offer_gold = GoldCell(260, 194);
  Grid peer_offer_gold = GoldCell(480, 194);
  Box amount_caption{92, 222, 152, 18};
  Box amount{92, 246, 70, 22};
  Box add{168, 244, 76, 26};
  Box remove{332, 194, 88, 32};
  Box confirm{260, 236, 160, 28};
  Box accept{480, 236, 78, 28};
  Box reject{562, 236, 78, 28};
  Box console{20, 286, 620, 156};
  Box chat{20, 456, 500, 22};
  Box cancel{530, 454, 110, 26};
};
inline constexpr PlayerTradeLayout kPlayerTrade{};

// frmHerrero and frmCarp share the window: the smith's two tabs over the
// list, the carpenter's longer list, build and close at the foot.
struct CraftingLayout {
  Box window{250, 110, 300, 360};
  Box weapons_tab{20, 40, 124, 28};
  Box armours_tab{156, 40, 124, 28};
  Box smith_list{20, 80, 260, 220};
  Box carpenter_list{20, 40, 260, 260};
  Box build{20, 314, 124, 30};
  Box close{156, 314, 124, 30};
};
inline constexpr CraftingLayout kCrafting{};

// FrmCantidad: the question, the box, drop the amount, drop everything.
struct AmountLayout {
  Box window{280, 228, 240, 144};
  Box question{20, 38, 200, 18};
  Box amount{20, 60, 200, 22};
  Box drop{20, 98, 96, 30};
  Box drop_all{124, 98, 96, 30};
};
inline constexpr AmountLayout kAmount{};

// FrmCanje: the prizes, their details at the right, what the chosen one
// asks for below, exchange and close at the foot.
struct ExchangeLayout {
  Box window{130, 98, 540, 404};
  Grid prizes{20, 56, 8, 5};
  Box details_panel{292, 56, 228, 116};
  Box detail_caption{300, 62, 150, 18};  // the first row; the others follow
  Box detail_value{452, 62, 62, 18};
  int detail_step = 22;
  Box required_caption{20, 228, 200, 18};
  Box required{20, 250, 500, 94};
  Box exchange{20, 358, 120, 30};
  Box close{400, 358, 120, 30};
};
inline constexpr ExchangeLayout kExchange{};

}  // namespace qv::ui::trade_layout
