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

}  // namespace qv::ui::party_layout
