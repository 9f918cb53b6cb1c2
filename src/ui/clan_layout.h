#pragma once
// Where the thirteen clan windows lie on the 800x600 client area and where
// each of their controls sits, in window pixels. The windows place their
// controls by these numbers and the demo data draws their backgrounds by
// the same ones. Plain integers only: the art generator includes this
// without the UI library.
#include "ui/trade_layout.h"

namespace qv::ui::clan_layout {

using trade_layout::Box;

// frmGuildLeader: clans, members and applicants side by side, each with its
// filter or detail button, the news under them and two rows of buttons.
struct LeaderLayout {
  Box window{120, 30, 560, 540};
  Box clans_caption{20, 36, 164, 18};
  Box clans{20, 56, 164, 190};
  Box clans_filter{20, 252, 164, 22};
  Box clan_details{20, 280, 164, 28};
  Box members_caption{198, 36, 164, 18};  // "Miembros" holds the count
  Box members{198, 56, 164, 190};
  Box members_filter{198, 252, 164, 22};
  Box member_details{198, 280, 164, 28};
  Box applicants_caption{376, 36, 164, 18};
  Box applicants{376, 56, 164, 218};
  Box applicant_details{376, 280, 164, 28};
  Box news_caption{20, 318, 520, 18};
  Box news{20, 338, 520, 110};
  Box update{20, 458, 124, 28};
  Box codex{152, 458, 124, 28};
  Box web{284, 458, 124, 28};
  Box peace{416, 458, 124, 28};
  Box elections{20, 496, 124, 28};
  Box close{416, 496, 124, 28};
};
inline constexpr LeaderLayout kLeader{};

// frmGuildMember: the clans with their filter at the left, the members at
// the right, three buttons at the foot.
struct MemberLayout {
  Box window{200, 90, 400, 420};
  Box clans_caption{20, 36, 170, 18};
  Box clans{20, 56, 170, 260};
  Box search{20, 322, 170, 22};
  Box count{210, 36, 170, 18};
  Box members{210, 56, 170, 288};
  Box details{20, 364, 112, 30};
  Box news{144, 364, 112, 30};
  Box close{268, 364, 112, 30};
};
inline constexpr MemberLayout kMember{};

// frmGuildAdm: the clan directory, its filter, details and close.
struct DirectoryLayout {
  Box window{250, 100, 300, 400};
  Box clans{20, 40, 260, 262};
  Box search{20, 308, 260, 22};
  Box details{20, 348, 124, 30};
  Box close{156, 348, 124, 30};
};
inline constexpr DirectoryLayout kDirectory{};

// frmGuildBrief: ten caption/value rows at the left, the codex at the
// right, the description under both, the buttons at the foot.
struct SheetLayout {
  Box window{110, 30, 580, 540};
  Box row_caption{20, 40, 100, 18};
  Box row_value{124, 40, 150, 18};
  int row_step = 22;
  int rows = 10;
  Box codex_caption{290, 40, 270, 18};
  Box codex{290, 62, 270, 20};
  int codex_step = 24;
  Box description_caption{20, 300, 540, 18};
  Box description{20, 320, 540, 120};
  Box peace{20, 452, 170, 28};
  Box alliance{205, 452, 170, 28};
  Box war{390, 452, 170, 28};
  Box apply{20, 494, 170, 28};
  Box close{390, 494, 170, 28};
};
inline constexpr SheetLayout kSheet{};

// frmGuildNews: the news, the clans at war and the allies, accept.
struct NewsLayout {
  Box window{200, 80, 400, 440};
  Box news{20, 40, 360, 200};
  Box wars_caption{20, 250, 175, 18};
  Box wars{20, 270, 175, 110};
  Box allies_caption{205, 250, 175, 18};
  Box allies{205, 270, 175, 110};
  Box accept{140, 394, 120, 30};
};
inline constexpr NewsLayout kNews{};

// frmGuildFoundation: name, web page, the three alignments, next and cancel.
struct FoundationLayout {
  Box window{230, 140, 340, 310};
  Box name_caption{20, 40, 300, 18};
  Box name{20, 60, 300, 22};
  Box web_caption{20, 92, 300, 18};
  Box web{20, 112, 300, 22};
  Box alignment_caption{20, 146, 300, 18};
  Box option1{20, 168, 300, 20};
  Box option2{20, 192, 300, 20};
  Box option3{20, 216, 300, 20};
  Box next{20, 260, 140, 30};
  Box cancel{180, 260, 140, 30};
};
inline constexpr FoundationLayout kFoundation{};

// frmGuildDetails: the description, the eight codex lines, confirm and exit.
struct DetailsLayout {
  Box window{150, 30, 500, 540};
  Box description_caption{20, 36, 460, 18};
  Box description{20, 56, 460, 110};
  Box codex_caption{20, 176, 460, 18};
  Box codex{20, 198, 460, 22};
  int codex_step = 30;
  Box confirm{20, 492, 140, 30};
  Box exit{340, 492, 140, 30};
};
inline constexpr DetailsLayout kDetails{};

// frmGuildURL: the address and accept.
struct WebLayout {
  Box window{250, 240, 300, 130};
  Box caption{20, 34, 260, 18};
  Box url{20, 54, 260, 22};
  Box accept{90, 88, 120, 30};
};
inline constexpr WebLayout kWeb{};

// frmGuildSol and frmCommet: a line naming the clan or character, the text,
// send and close.
struct TextLayout {
  Box window{220, 150, 360, 300};
  Box about{20, 36, 320, 18};
  Box text{20, 58, 320, 180};
  Box send{20, 254, 150, 30};
  Box close{190, 254, 150, 30};
};
inline constexpr TextLayout kText{};

// frmCharInfo: thirteen caption/value rows, the applications and the clan
// history, the four leader's answers and close.
struct CharSheetLayout {
  Box window{150, 20, 500, 560};
  Box row_caption{20, 40, 110, 18};
  Box row_value{134, 40, 346, 18};
  int row_step = 20;
  int rows = 13;
  Box applications_caption{20, 310, 225, 18};
  Box applications{20, 330, 225, 120};
  Box history_caption{255, 310, 225, 18};
  Box history{255, 330, 225, 120};
  Box accept{20, 464, 108, 28};
  Box reject{137, 464, 108, 28};
  Box request{255, 464, 108, 28};
  Box expel{372, 464, 108, 28};
  Box close{372, 510, 108, 28};
};
inline constexpr CharSheetLayout kCharSheet{};

// frmPeaceProp: the offering clans and four buttons.
struct OffersLayout {
  Box window{250, 130, 300, 340};
  Box list{20, 40, 260, 200};
  Box details{20, 254, 124, 28};
  Box accept{156, 254, 124, 28};
  Box reject{20, 292, 124, 28};
  Box close{156, 292, 124, 28};
};
inline constexpr OffersLayout kOffers{};

// frmUserRequest: the application and close.
struct RequestLayout {
  Box window{230, 170, 340, 260};
  Box text{20, 40, 300, 160};
  Box close{110, 214, 120, 30};
};
inline constexpr RequestLayout kRequest{};

}  // namespace qv::ui::clan_layout
