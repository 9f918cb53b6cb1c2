#pragma once
// Where the skills window and the two ranking windows lie on the 800x600
// client area and where their controls sit, in window pixels. The windows
// place their controls by these numbers and the demo data draws their
// backgrounds by the same ones. Plain integers only: the art generator
// includes this without the UI library.
namespace qv::ui::skills_layout {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr Box Down(int dy) const { return {x, y + dy, w, h}; }
  constexpr Box Right(int dx) const { return {x + dx, y, w, h}; }
};

// frmSkills3: the level line along the top; attributes, reputation and kill
// counts in three panels down the left; the 22 skills in two columns of 11
// at the right, each a name, a minus button, the value and a plus button;
// the free points and the two buttons under them.
struct SkillsLayout {
  Box window{10, 40, 780, 520};
  Box datos{20, 36, 740, 18};
  Box attributes_panel{16, 62, 236, 116};
  Box reputation_panel{16, 186, 236, 156};
  Box kills_panel{16, 350, 236, 136};
  // The first row of each panel: a caption at the left, the value at the right.
  Box row_caption{24, 68, 172, 18};
  Box row_value{168, 68, 76, 18};
  int row_step = 20;
  Box skills_panel{264, 62, 504, 392};
  int skill_rows = 11;
  int skill_column_step = 246;
  int skill_row_step = 34;
  Box skill_name{272, 72, 168, 18};  // skill 1; 2 to 11 below, 12 to 22 in the next column
  Box minus{440, 70, 22, 22};
  Box value{464, 72, 28, 18};
  Box plus{494, 70, 22, 22};
  Box points_caption{272, 472, 110, 20};
  Box points{384, 472, 40, 20};
  Box accept{572, 466, 90, 30};
  Box cancel{670, 466, 90, 30};
};
inline constexpr SkillsLayout kSkills{};

// FrmRanking: six buttons, one per ranking, in two columns, and the close
// button under them.
struct RankingMenuLayout {
  Box window{250, 150, 300, 260};
  Box first{24, 48, 120, 36};  // ImgFrags; the others follow down, then across
  int column_step = 132;
  int row_step = 48;
  Box close{90, 204, 120, 32};
};
inline constexpr RankingMenuLayout kRankingMenu{};

// FrmRanking2: the chosen ranking's picture as a banner, the ten places,
// the close button.
struct RankingTableLayout {
  Box window{230, 70, 340, 440};
  Box banner{20, 36, 300, 60};
  Box places_panel{20, 104, 300, 280};
  Box place{32, 112, 276, 22};  // Label1(0); the others follow
  int place_step = 27;
  Box close{110, 396, 120, 32};
};
inline constexpr RankingTableLayout kRankingTable{};

}  // namespace qv::ui::skills_layout
