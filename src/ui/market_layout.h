#pragma once
// Where the market, travel, map, profile and notice windows lie on the
// 800x600 client area and where each of their controls sits, in window
// pixels. The windows place their controls by these numbers and the demo
// data draws their backgrounds by the same ones. Plain integers only: the
// art generator includes this without the UI library.
#include "ui/trade_layout.h"

namespace qv::ui::market_layout {

using Box = trade_layout::Box;
using Grid = trade_layout::Grid;

// FrmPjsMkv: the publications and their price at the left, the own
// characters, the ones to publish, the prices and the title at the right.
struct MarketLayout {
  Box window{100, 70, 600, 430};
  Box close{556, 6, 28, 24};
  Box published_caption{20, 36, 270, 18};
  Box published{20, 56, 270, 250};
  Box price{20, 314, 270, 18};
  Box info{20, 344, 130, 30};
  Box offers{160, 344, 130, 30};
  Box own_caption{310, 36, 130, 18};
  Box own{310, 56, 130, 140};
  Box to_publish_caption{450, 36, 130, 18};
  Box to_publish{450, 56, 130, 140};
  Box gold_caption{310, 210, 110, 18};
  Box gold{430, 208, 150, 22};
  Box coins_caption{310, 240, 110, 18};
  Box coins{430, 238, 150, 22};
  Box title_caption{310, 270, 270, 18};
  Box title{310, 290, 270, 22};
  Box publish{310, 344, 270, 30};
  Box hint{20, 388, 560, 30};
};
inline constexpr MarketLayout kMarket{};

// FrmInfoMkv: the publication's title and prices, its characters, the own
// characters and those offered in exchange.
struct PublicationLayout {
  Box window{130, 80, 540, 420};
  Box title{20, 38, 500, 20};
  Box gold_caption{20, 66, 60, 18};
  Box gold{84, 66, 160, 18};
  Box coins_caption{270, 66, 60, 18};
  Box coins{334, 66, 160, 18};
  Box characters_caption{20, 96, 160, 18};
  Box characters{20, 116, 160, 220};
  Box own_caption{190, 96, 160, 18};
  Box own{190, 116, 160, 220};
  Box offered_caption{360, 96, 160, 18};
  Box offered{360, 116, 160, 220};
  Box confirm{20, 370, 160, 30};
  Box leave{360, 370, 160, 30};
};
inline constexpr PublicationLayout kPublication{};

// FrmInfoMkvPjs: the character's values in two columns, the inventory and
// bank grids, the skill and spell lists.
struct SheetLayout {
  Box window{30, 10, 740, 580};
  Box name{20, 36, 330, 22};
  Box row_caption{20, 66, 100, 18};  // the first caption; the rows follow
  Box row_value{122, 66, 110, 18};
  int row_step = 20;
  Box values_panel{14, 62, 230, 266};
  Box attributes_panel{254, 62, 96, 130};
  Box attribute_caption{260, 66, 46, 18};
  Box attribute_value{308, 66, 36, 18};
  Box inventory_caption{370, 36, 160, 18};
  Grid inventory{370, 56, 5, 5};
  Box bank_caption{370, 226, 256, 18};
  Grid bank{370, 246, 8, 5};
  Box skills_caption{20, 340, 160, 18};
  Box skills{20, 360, 220, 200};
  // Under the bank grid, beside the skills.
  Box spells_caption{254, 414, 200, 18};
  Box spells{254, 434, 200, 126};
  Box back{590, 530, 130, 30};
};
inline constexpr SheetLayout kSheet{};

// FrmOfferMkv: the offers made above, those received below.
struct OffersLayout {
  Box window{130, 100, 540, 380};
  Box sent_caption{20, 36, 500, 18};
  Box sent{20, 56, 500, 110};
  Box received_caption{20, 176, 500, 18};
  Box received{20, 196, 500, 110};
  Box accept{20, 326, 160, 30};
  Box back{360, 326, 160, 30};
};
inline constexpr OffersLayout kOffers{};

// FrmViajes: the destinations and the chosen one's price.
struct TravelLayout {
  Box window{240, 140, 320, 300};
  Box destinations{20, 40, 280, 120};
  Box price_caption{20, 172, 80, 18};
  Box price{104, 172, 196, 18};
  Box travel{20, 246, 130, 30};
  Box cancel{170, 246, 130, 30};
};
inline constexpr TravelLayout kTravel{};

// frmMapa: the world map picture is the window's own; `Cerrar` at the foot.
struct WorldMapLayout {
  Box window{80, 40, 640, 520};
  Box close{540, 490, 90, 20};
};
inline constexpr WorldMapLayout kWorldMap{};

// frmPerfil: the character's line, then the achievements 6 to a row.
struct ProfileLayout {
  Box window{140, 50, 520, 500};
  Box name{20, 36, 240, 20};
  Box clan{270, 36, 230, 20};
  Box class_caption{20, 62, 60, 18};
  Box class_value{84, 62, 140, 18};
  Box race_caption{230, 62, 50, 18};
  Box race_value{284, 62, 120, 18};
  Box level_caption{410, 62, 50, 18};
  Box level_value{464, 62, 40, 18};
  Grid achievements{20, 96, 6, 4, 80, 80};
  int picture_inset = 8;  // the picture (and its cover) inside its cell
  Box info{0, 0, 260, 70};  // the tooltip panel, placed at the pointer
  Box close{380, 450, 120, 30};
};
inline constexpr ProfileLayout kProfile{};

// frmMensaje: the text and the close button.
struct NoticeLayout {
  Box window{200, 170, 400, 260};
  Box text{20, 40, 360, 160};
  Box close{140, 214, 120, 30};
};
inline constexpr NoticeLayout kNotice{};

}  // namespace qv::ui::market_layout
