#pragma once
// The skills window and the two ranking windows.
//
//   SkillsWindow        frmSkills3   attributes, reputation, kill counts and
//                                    the skills, where free points are placed
//   RankingMenuWindow   FrmRanking   one button per ranking
//   RankingTableWindow  FrmRanking2  the ten places of the ranking asked for
//
// The skills window opens only once the server has answered the requests
// for its figures: OpenSkillsWindow sends them and PollSkillsWindow, called
// every frame, shows the window when the answers are in, without stopping
// the program meanwhile.
#include <array>
#include <cstdint>
#include <string>

#include "net/game_context.h"
#include "ui/form.h"
#include "world/skills.h"

namespace qv::ui {

class WindowManager;

struct SkillsWindowServices {
  GameContext& game;
  // Where an opening of the skills window stands.
  enum class Step { None, SkillValues, Figures } step = Step::None;
  std::int64_t step_started_ms = 0;
};

// How long an opening waits for each answer before it gives up with a
// console line.
inline constexpr std::int64_t kSkillsWaitMs = 10000;

void RegisterSkillsWindows(WindowManager& windows, SkillsWindowServices& services);
void RegisterRankingWindows(WindowManager& windows, GameContext& game);

// The statistics button and the "+" label.
void OpenSkillsWindow(SkillsWindowServices& services);
void PollSkillsWindow(WindowManager& windows, SkillsWindowServices& services);

// The placing of free points, apart from the window: the value each skill
// shows, the points placed on it since the window loaded, and the points
// still free. Skill n is [n].
struct SkillPlacing {
  SkillPlacing(const SkillsAndAttributes& user);
  // True when the click changed something.
  bool Plus(int skill);
  bool Minus(int skill);
  std::array<std::uint8_t, kSkillCount> ShownValues() const;

  int free_points = 0;  // FreeSkillPoints when the window loaded
  int remaining = 0;
  std::array<int, kSkillCount + 1> shown{}, added{};
};

class SkillsWindow final : public Form {
 public:
  explicit SkillsWindow(SkillsWindowServices& s);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  SkillPlacing placing;
  void Accept();

 private:
  void DrawFigures(FormCanvas& ui);
  void DrawSkills(FormCanvas& ui);
  SkillsWindowServices& s_;
  std::array<clsGraphicalButton, kSkillCount + 1> plus_, minus_;
  clsGraphicalButton imgAceptar, imgCancelar;
};

class RankingMenuWindow final : public Form {
 public:
  explicit RankingMenuWindow(GameContext& game);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

 private:
  GameContext& game_;
  std::array<clsGraphicalButton, 6> rankings_;
  clsGraphicalButton Image1;
};

class RankingTableWindow final : public Form {
 public:
  explicit RankingTableWindow(GameContext& game);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;

  // What place i (0..9) shows.
  static std::string PlaceText(const std::string& name, std::int32_t value);

 private:
  GameContext& game_;
  clsGraphicalButton Image1;
};

}  // namespace qv::ui
