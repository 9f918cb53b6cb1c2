#pragma once
// Where the party, quest, trainer and duel windows lie on the 800x600
// client area and where their controls sit, in window pixels. The windows
// place their controls by these numbers and the demo data draws their
// backgrounds by the same ones. Plain integers only: the art generator
// includes this without the UI library.
#include "ui/trade_layout.h"

namespace qv::ui::party_layout {

using trade_layout::Box;

// frmParty: five member rows (name, experience share, gold share), the four
// bonuses, "Guardar porcentajes", and the three buttons at the foot. The
// requests and the earnings are panels over the rows.
struct PartyLayout {
  Box window{170, 100, 460, 400};
  Box close{426, 6, 26, 22};
  Box name_header{20, 40, 200, 18};
  Box experience_header{240, 40, 90, 18};
  Box gold_header{340, 40, 90, 18};
  Box name{20, 62, 200, 22};  // member 0; the others follow
  Box experience{240, 62, 90, 22};
  Box gold{340, 62, 90, 22};
  int row_step = 28;
  Box bonus_caption{20, 212, 200, 18};
  Box bonus{20, 234, 48, 24};  // bonus 0; the others follow
  int bonus_step = 56;
  Box save{252, 234, 188, 24};
  Box requests{20, 346, 130, 30};
  Box reward{165, 346, 130, 30};
  Box leave{310, 346, 130, 30};
  // The panels.
  Box panel{20, 40, 420, 290};
  Box request_list{30, 50, 400, 220};
  Box accept{30, 284, 124, 30};
  Box reject{168, 284, 124, 30};
  Box back{306, 284, 124, 30};
  Box earned_experience_caption{40, 90, 200, 22};
  Box earned_experience{250, 90, 170, 22};
  Box earned_gold_caption{40, 124, 200, 22};
  Box earned_gold{250, 124, 170, 22};
};
inline constexpr PartyLayout kParty{};

// frmQuests: the book, the chosen quest's text, abandon and close.
struct QuestBookLayout {
  Box window{200, 90, 400, 420};
  Box list{20, 40, 360, 110};
  Box text{20, 162, 360, 196};
  Box abandon{20, 372, 170, 30};
  Box close{210, 372, 170, 30};
};
inline constexpr QuestBookLayout kQuestBook{};

// frmQuestInfo: the offer's text, accept and refuse.
struct QuestOfferLayout {
  Box window{220, 110, 360, 380};
  Box text{20, 40, 320, 276};
  Box accept{20, 332, 150, 30};
  Box refuse{190, 332, 150, 30};
};
inline constexpr QuestOfferLayout kQuestOffer{};

// frmEntrenador: the creatures, summon and close.
struct TrainerLayout {
  Box window{270, 150, 260, 300};
  Box list{20, 40, 220, 200};
  Box summon{20, 254, 105, 30};
  Box close{135, 254, 105, 30};
};
inline constexpr TrainerLayout kTrainer{};

// FrmDuelos: the placings at the top, the challenge's stakes and names, the
// clan challenge, and close.
struct DuelLayout {
  Box window{200, 60, 400, 480};
  Box placings_caption{20, 38, 360, 18};
  Box first{20, 58, 360, 20};
  Box second{20, 80, 360, 20};
  Box third{20, 102, 360, 20};
  Box caption_column{20, 140, 150, 22};  // the first caption; the others follow
  Box box_column{180, 140, 200, 22};
  int row_step = 30;
  Box send{20, 356, 170, 30};
  Box clan{20, 398, 150, 22};
  Box leader{180, 398, 200, 22};
  Box clan_send{20, 432, 170, 30};
  Box close{210, 432, 170, 30};
};
inline constexpr DuelLayout kDuel{};

// frmPanelTorneo: the new event's combos down the left, the class and
// faction boxes at the right, the prizes below, the running events at the
// lower right; the invasion page replaces them all.
struct EventPanelLayout {
  Box window{40, 20, 720, 560};
  Box combo_caption{20, 40, 170, 22};  // the first; the others follow
  Box combo{195, 40, 150, 22};
  int row_step = 28;
  Box classes_caption{370, 40, 330, 20};
  Box class_box{370, 62, 160, 22};  // class 1; two columns
  int class_column = 165, class_step = 24;
  Box factions_caption{370, 212, 330, 20};
  Box faction_box{370, 234, 160, 22};
  Box extras_caption{20, 300, 170, 22};  // the pot box, then the prize rows
  Box extras_box{195, 300, 150, 22};
  Box items_box{370, 286, 330, 22};
  Box running{370, 316, 330, 28};
  Box running_caption{370, 352, 150, 22};
  Box running_combo{525, 352, 150, 22};
  Box running_close{680, 352, 20, 22};
  Box running_line{370, 380, 330, 20};  // the first of four
  int running_step = 22;
  Box entrants{370, 470, 330, 70};
  Box create{20, 500, 150, 30};
  Box invasions{190, 500, 160, 30};
  Box close{686, 6, 26, 22};
  // The invasion page.
  Box invasion_caption{20, 60, 170, 22};
  Box invasion_box{195, 60, 320, 22};
  int invasion_step = 32;
  Box open_invasion{20, 200, 150, 30};
  Box back{190, 200, 150, 30};
};
inline constexpr EventPanelLayout kEventPanel{};

// FrmApuestas: the bets, the two stakes and the button.
struct BetLayout {
  Box window{250, 130, 300, 340};
  Box close{266, 6, 26, 22};
  Box list{20, 40, 260, 180};
  Box mqp_caption{20, 232, 56, 22};
  Box mqp{80, 232, 200, 22};
  Box gold_caption{20, 262, 56, 22};
  Box gold{80, 262, 200, 22};
  Box bet{20, 296, 260, 30};
};
inline constexpr BetLayout kBet{};

// FrmApuestasGM: the new bet at the top, the bettors and totals below, the
// prize and the two actions at the foot.
struct BetMasterLayout {
  Box window{110, 70, 580, 460};
  Box close{546, 6, 26, 22};
  Box description_caption{20, 40, 106, 22};
  Box description{130, 40, 430, 22};
  Box options_caption{20, 70, 540, 20};
  Box options{20, 92, 540, 22};
  Box amount_caption{20, 124, 390, 22};
  Box amount{410, 124, 150, 22};
  Box time_caption{20, 154, 390, 22};
  Box time{410, 154, 150, 22};
  Box send{20, 190, 140, 30};
  Box users{20, 234, 300, 150};
  Box mqp{330, 234, 150, 20};
  Box gold{330, 258, 150, 20};
  Box winner_caption{330, 290, 150, 20};
  Box winner{330, 312, 150, 22};
  Box award{330, 346, 150, 30};
  Box refresh{20, 404, 220, 30};
  Box cancel{260, 404, 220, 30};
};
inline constexpr BetMasterLayout kBetMaster{};

}  // namespace qv::ui::party_layout
