/*
 * Opens the skills window once the server has answered, keeps the placing of free points, and runs
 * the two ranking windows. OpenSkillsWindow asks for the skill values; PollSkillsWindow then asks
 * for the statistics and shows frmSkills3 when the skills, attributes and stats flags are all set,
 * or gives up with a console line. SkillsWindow rebuilds its SkillPlacing at every load; the plus
 * and minus buttons change it, and Accept sends the shown values and writes the remaining points
 * back. The ranking menu sends a ranking request and remembers its picture, and the table window
 * draws the ten places from the user state.
 */
#include "ui/skills_windows.h"

#include <imgui.h>

#include <memory>
#include <string_view>

#include "base/clock.h"
#include "base/text_encoding.h"
#include "net/client_messages.h"
#include "net/client_requests.h"
#include "ui/game_lists.h"
#include "ui/skills_layout.h"
#include "ui/window_looks.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

// Every place and size below comes from skills_layout.h, which the window
// backgrounds are drawn from too.
namespace L = skills_layout;

// Shown as a tooltip over a locked skill's row; it goes through Cp1252ToUtf8 before ImGui gets it.
constexpr std::string_view kLockedSkillTip = "Tu clase no puede asignar puntos a esta habilidad.";

// Turns a layout box into a UiRect of floats, e.g. Box{440, 70, 22, 22} gives {440, 70, 22, 22}.
constexpr UiRect R(L::Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}

constexpr Colour kCaption{236, 220, 170};
constexpr Colour kValue{255, 255, 255};
// The status line's colours: the first for a criminal, the second for a citizen.
constexpr Colour kCriminal{255, 128, 128};
constexpr Colour kCitizen{0, 192, 192};

constexpr std::string_view kSkillsWindow = "frmSkills3";
constexpr std::string_view kRankingMenu = "FrmRanking";
constexpr std::string_view kRankingTable = "FrmRanking2";

// "imgMas1" to "imgMas21" and "ImgMas22"; the same for "Menos".
std::string SkillButtonName(std::string_view kind, int skill) {
  // Only the skill numbered kSkillCount gets the capital prefix, e.g. ("Mas", 5) gives "imgMas5".
  return std::string(skill == kSkillCount ? "Img" : "img") + std::string(kind) + std::to_string(skill);
}

ButtonPictures SkillButtonPictures(std::string_view kind) {
  // The normal, rollover and pressed pictures, e.g. for "Mas" "\RECURSOS\BotonMasSkills.jpg" and
  // so on; the fourth entry stays empty.
  const std::string stem = "\\RECURSOS\\Boton" + std::string(kind);
  return {stem + "Skills.jpg", stem + "RolloverSkills.jpg", stem + "ClickSkills.jpg", {}};
}

struct RankingButton {
  const char* name;
  const char* caption;
  int ranking;
  const char* picture;
};
// The ranking number is the byte sent in RankingRequest, and the picture becomes the table's
// banner. The order sets the placing: entry i goes to column i / 3, row i % 3.
constexpr std::array<RankingButton, 6> kRankingButtons = {{
    {"ImgFrags", "Frags", 1, "\\Recursos\\RankingFrags.jpg"},
    {"ImgTorneo", "Torneos", 2, "\\Recursos\\RankingTorneos.jpg"},
    {"ImgNivel", "Nivel", 3, "\\Recursos\\CiudadanosMatados.jpg"},
    {"ImgOro", "Oro", 4, "\\Recursos\\RankingOro.jpg"},
    {"ImgReto", "Retos", 5, "\\Recursos\\RankingRetos.jpg"},
    {"ImgClan", "Clanes", 6, "\\Recursos\\CriminalesMatados.jpg"},
}};

}  // namespace

// ---- Opening the skills window ----------------------------------------------

void OpenSkillsWindow(SkillsWindowServices& s) {
  GameContext& g = s.game;
  // The flag is cleared before asking, so an earlier answer cannot pass for this one.
  g.user->SkillsReady = false;
  msg::AskSkillValues(*g.outgoing);
  // The request is flushed at once; with no clock both the step's start and now are 0.
  g.connection->FlushOutgoing();
  s.step = SkillsWindowServices::Step::SkillValues;
  s.step_started_ms = g.clock ? g.clock->NowMs() : 0;
}

void PollSkillsWindow(WindowManager& windows, SkillsWindowServices& s) {
  using Step = SkillsWindowServices::Step;
  if (s.step == Step::None) return;
  GameContext& g = s.game;
  UserState& u = *g.user;
  const std::int64_t now = g.clock ? g.clock->NowMs() : 0;
  if (s.step == Step::SkillValues && u.SkillsReady) {
    u.SkillsReady = false;
    // All three flags are cleared before the statistics are asked for, so only answers that arrive
    // after this point let the next step finish; SkillsReady must come in again as well.
    u.AttributesReady = u.StatsReady = false;
    RequestStatistics(g);
    s.step = Step::Figures;
    s.step_started_ms = now;
    return;
  }
  if (s.step == Step::Figures && u.SkillsReady && u.AttributesReady && u.StatsReady) {
    s.step = Step::None;
    windows.Show(kSkillsWindow);
    // The flags are cleared again so a later opening starts from nothing.
    u.SkillsReady = u.AttributesReady = u.StatsReady = false;
    return;
  }
  // The timer restarts with each step, so each step gets up to kSkillsWaitMs: a step begun at 5000
  // gives up at the first poll after 15000. With no clock both times stay 0 and it never gives up.
  if (now - s.step_started_ms > kSkillsWaitMs) {
    s.step = Step::None;
    g.console->ConsoleAppend("El servidor no envi\xF3 tus estad\xEDsticas. Intenta de nuevo.", 255, 128, 128, false,
                             false);
  }
}

// ---- Placing points -----------------------------------------------------------

SkillPlacing::SkillPlacing(const SkillsAndAttributes& user)
    : free_points(user.FreeSkillPoints), remaining(user.FreeSkillPoints) {
  // Index 0 is unused; added starts at zero for every skill.
  for (int skill = 1; skill <= kSkillCount; ++skill) shown[static_cast<std::size_t>(skill)] = user.SkillValue[static_cast<std::size_t>(skill)];
}

bool SkillPlacing::Plus(int skill) {
  if (skill < 1 || skill > kSkillCount) return false;
  const auto i = static_cast<std::size_t>(skill);
  // No point is placed when none are free or when the skill already shows kMaxSkillValue.
  if (remaining <= 0 || shown[i] >= kMaxSkillValue) return false;
  ++shown[i];
  ++added[i];
  --remaining;
  return true;
}

bool SkillPlacing::Minus(int skill) {
  if (skill < 1 || skill > kSkillCount) return false;
  const auto i = static_cast<std::size_t>(skill);
  // Only points added since the load can be taken back, so a skill never drops below its value at
  // load; remaining equal to free_points means nothing was placed.
  if (remaining >= free_points || shown[i] <= 0 || added[i] <= 0) return false;
  --shown[i];
  --added[i];
  ++remaining;
  return true;
}

// Skill n goes to out[n - 1], and each shown value is cast to a byte.
std::array<std::uint8_t, kSkillCount> SkillPlacing::ShownValues() const {
  std::array<std::uint8_t, kSkillCount> out{};
  for (int skill = 1; skill <= kSkillCount; ++skill)
    out[static_cast<std::size_t>(skill - 1)] = static_cast<std::uint8_t>(shown[static_cast<std::size_t>(skill)]);
  return out;
}

// ---- frmSkills3 -----------------------------------------------------------------

SkillsWindow::SkillsWindow(SkillsWindowServices& s)
    : Form(std::string(kSkillsWindow), R(L::kSkills.window), {}, "Skills"), placing(*s.game.user), s_(s) {}

void SkillsWindow::Form_Load() {
  const L::SkillsLayout& l = L::kSkills;
  // Added points start again at every load: points placed and then
  // cancelled are forgotten.
  placing = SkillPlacing(*s_.game.user);
  const int class_number = s_.game.user->ClassNumber;
  for (int skill = 1; skill <= kSkillCount; ++skill) {
    // Eleven rows a column: skill 11 is column 0, row 10 (dy 340); skill 12 starts column 1 (dx
    // 246, dy 0).
    const int column = (skill - 1) / l.skill_rows, row = (skill - 1) % l.skill_rows;
    const int dx = column * l.skill_column_step, dy = row * l.skill_row_step;
    // The lock is passed to both buttons of the row; DrawSkills uses the same test for its
    // tooltip.
    const bool locked = SkillLockedForClass(class_number, skill);
    const auto i = static_cast<std::size_t>(skill);
    plus_[i].Initialize(SkillButtonName("Mas", skill), R(l.plus.Right(dx).Down(dy)), SkillButtonPictures("Mas"), this,
                        "+", locked);
    minus_[i].Initialize(SkillButtonName("Menos", skill), R(l.minus.Right(dx).Down(dy)), SkillButtonPictures("Menos"),
                         this, "-", locked);
  }
  InitButton(imgAceptar, "imgAceptar", R(l.accept), "Aceptar");
  InitButton(imgCancelar, "imgCancelar", R(l.cancel), "Cancelar");
  EnableDragging();
}

void SkillsWindow::Accept() {
  // Every skill's shown value is sent, not only the added points; the local free points take the
  // remainder without waiting for the server.
  AssignSkillValues(s_.game, placing.ShownValues());
  s_.game.user->FreeSkillPoints = static_cast<std::int16_t>(placing.remaining);
  // Unloading means the next opening loads again, and Form_Load rebuilds the placing.
  Windows().Unload(Name());
}

void SkillsWindow::DrawFigures(FormCanvas& ui) {
  const L::SkillsLayout& l = L::kSkills;
  const UserState& u = *s_.game.user;
  // The first row boxes belong to the attributes panel; each panel moves them down by its offset,
  // and row n by n * row_step more. An empty caption lets the value span from the caption's left
  // to the value's right, left-aligned, e.g. x 24 with width 168 + 76 - 24 = 220.
  const auto rows = [&](const L::Box& panel, int first_index, std::string_view array,
                        std::initializer_list<std::pair<const char*, std::string>> items) {
    // For the reputation panel this is 186 - 62 = 124.
    const int dy = panel.y - l.attributes_panel.y;
    int n = 0;
    for (const auto& [caption, value] : items) {
      const int index = first_index + n;
      const L::Box caption_box = l.row_caption.Down(dy + n * l.row_step);
      const L::Box value_box = l.row_value.Down(dy + n * l.row_step);
      if (caption[0] != '\0') ui.Label(Indexed(std::string(array) + "Caption", index), R(caption_box), caption, kCaption);
      ui.Label(Indexed(array, index), R(caption[0] != '\0' ? value_box : L::Box{caption_box.x, caption_box.y,
                                                                            value_box.x + value_box.w - caption_box.x,
                                                                            caption_box.h}),
               value, kValue, caption[0] != '\0' ? Align::Right : Align::Left);
      ++n;
    }
  };
  // Attributes are read at indices 1 to 5.
  const auto a = [&](int i) { return std::to_string(u.Attributes[static_cast<std::size_t>(i)]); };
  rows(l.attributes_panel, 1, "Atri",
       {{"Fuerza:", a(1)}, {"Agilidad:", a(2)}, {"Inteligencia:", a(3)}, {"Carisma:", a(4)}, {"Constituci\xF3n:", a(5)}});
  const auto r = [&](int i) { return std::to_string(u.ReputationFigures[static_cast<std::size_t>(i)]); };
  rows(l.reputation_panel, 1, "Label4",
       {{"Asesino:", r(0)}, {"Bandido:", r(1)}, {"", "Burgues: " + r(2)}, {"Ladr\xF3n:", r(3)}, {"Noble:", r(4)},
        {"Plebe:", r(5)}});
  // A negative reputation figure 6 marks the character as criminal.
  const bool criminal = u.ReputationFigures[6] < 0;
  // Drawn as a seventh row of the reputation panel: y = 68 + 124 + 6 * 20 = 312.
  ui.Label("Label4(7)", R(l.row_caption.Down(l.reputation_panel.y - l.attributes_panel.y + 6 * l.row_step)),
           criminal ? "Status: CRIMINAL" : "Status: Ciudadano", criminal ? kCriminal : kCitizen);
  const KillFigureRecord& k = u.KillFigures;
  // The kill rows are numbered from 0, unlike the other two panels.
  rows(l.kills_panel, 0, "Label6",
       {{"Criminales Matados:", std::to_string(k.CriminalsKilled)},
        {"Ciudadanos Matados:", std::to_string(k.CitizensKilled)},
        {"Usuarios Matados:", std::to_string(k.UsersKilled)},
        {"NPCs matados:", std::to_string(k.CreaturesKilled)},
        {"Clase:", k.ClassName},
        {"Tiempo restante en carcel:", std::to_string(k.JailTimeLeft)}});
}

void SkillsWindow::DrawSkills(FormCanvas& ui) {
  const L::SkillsLayout& l = L::kSkills;
  for (int skill = 1; skill <= kSkillCount; ++skill) {
    const int column = (skill - 1) / l.skill_rows, row = (skill - 1) % l.skill_rows;
    const int dx = column * l.skill_column_step, dy = row * l.skill_row_step;
    const auto i = static_cast<std::size_t>(skill);
    const UiRect name = R(l.skill_name.Right(dx).Down(dy));
    {
      // The longest names are drawn smaller rather than into the minus button.
      const ShrinkToFit fit(SkillNames[i - 1], name.w - 6);
      ui.Label(Indexed("lblSkill", skill), name, SkillNames[i - 1], kCaption);
    }
    ui.Label(Indexed("text1", skill), R(l.value.Right(dx).Down(dy)), std::to_string(placing.shown[i]), kValue,
             Align::Centre);
    // Plus and Minus refuse clicks they cannot honour, so such clicks change nothing.
    if (ui.Button(minus_[i])) placing.Minus(skill);
    if (ui.Button(plus_[i])) placing.Plus(skill);
    // Why the row's buttons are grey, anywhere along the row.
    if (SkillLockedForClass(s_.game.user->ClassNumber, skill)) {
      const UiRect plus = R(l.plus.Right(dx).Down(dy));
      const ImVec2 o = ImGui::GetWindowPos();
      if (ImGui::IsWindowHovered() &&
          ImGui::IsMouseHoveringRect(ImVec2(o.x + name.x, o.y + plus.y), ImVec2(o.x + plus.x + plus.w, o.y + plus.y + plus.h)))
        ImGui::SetTooltip("%s", Cp1252ToUtf8(kLockedSkillTip).c_str());
    }
  }
}

void SkillsWindow::DrawBody(FormCanvas& ui) {
  const L::SkillsLayout& l = L::kSkills;
  const UserState& u = *s_.game.user;
  ui.Label("lbldatos", R(l.datos),
           "Nivel: " + std::to_string(u.Level) + " Experiencia: " + std::to_string(u.Experience) + "/" +
               std::to_string(u.ExpToNext),
           kValue);
  DrawFigures(ui);
  DrawSkills(ui);
  ui.Label("lblPuntos", R(l.points_caption), "Puntos libres:", kCaption);
  ui.Label("puntos", R(l.points), std::to_string(placing.remaining), kValue);
  // Returning stops the rest of the body once the window is unloaded.
  if (ui.Button(imgAceptar)) return Accept();
  // Escape acts as Cancel; the placed points are lost because the next load rebuilds them.
  if (ui.Button(imgCancelar) || ui.EscapePressed()) return Windows().Unload(Name());
}

// ---- FrmRanking -------------------------------------------------------------------

RankingMenuWindow::RankingMenuWindow(GameContext& game)
    : Form(std::string(kRankingMenu), R(L::kRankingMenu.window), {}, "Ranking"), game_(game) {}

void RankingMenuWindow::Form_Load() {
  const L::RankingMenuLayout& l = L::kRankingMenu;
  for (std::size_t i = 0; i < rankings_.size(); ++i) {
    // For example, ImgOro (i = 3) lands in column 1, row 0, at x 24 + 132 = 156.
    const int column = static_cast<int>(i) / 3, row = static_cast<int>(i) % 3;
    InitButton(rankings_[i], kRankingButtons[i].name, R(l.first.Right(column * l.column_step).Down(row * l.row_step)),
               kRankingButtons[i].caption);
  }
  InitButton(Image1, "Image1", R(l.close), "Cerrar");
  EnableDragging();
}

void RankingMenuWindow::DrawBody(FormCanvas& ui) {
  for (std::size_t i = 0; i < rankings_.size(); ++i) {
    if (!ui.Button(rankings_[i])) continue;
    // The picture is kept in the user state, where the table window reads its banner; the request
    // only goes into the outgoing queue and is not flushed here.
    game_.user->RankingPicture = kRankingButtons[i].picture;
    msg::RankingRequest(*game_.outgoing, static_cast<msg::Byte>(kRankingButtons[i].ranking));
  }
  if (ui.Button(Image1) || ui.EscapePressed()) Windows().Unload(Name());
}

// ---- FrmRanking2 ------------------------------------------------------------------

RankingTableWindow::RankingTableWindow(GameContext& game)
    : Form(std::string(kRankingTable), R(L::kRankingTable.window), {}, "Ranking de personajes"), game_(game) {}

void RankingTableWindow::Form_Load() {
  InitButton(Image1, "Image1", R(L::kRankingTable.close), "Cerrar");
  EnableDragging();
}

std::string RankingTableWindow::PlaceText(const std::string& name, std::int32_t value) {
  // An empty name shows the vacant text whatever the value.
  if (name.empty()) return "<Vacante>";
  return name + " : " + std::to_string(value);
}

void RankingTableWindow::DrawBody(FormCanvas& ui) {
  const L::RankingTableLayout& l = L::kRankingTable;
  const UserState& u = *game_.user;
  ui.PictureBox("picRanking", R(l.banner), u.RankingPicture);
  // Place i sits at y 112 + 27 * i, its number in the first 28 pixels and the text from 30 pixels
  // in.
  for (int i = 0; i < kRankingRows; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const L::Box place = l.place.Down(i * l.place_step);
    ui.Label(Indexed("lblPuesto", i), R({place.x, place.y, 28, place.h}), std::to_string(i + 1) + ".", kCaption);
    ui.Label(Indexed("Label1", i), R({place.x + 30, place.y, place.w - 30, place.h}),
             PlaceText(u.RankingNames[at], u.RankingValues[at]), kValue);
  }
  if (ui.Button(Image1) || ui.EscapePressed()) Windows().Unload(Name());
}

// ---- Registration -----------------------------------------------------------------

void RegisterSkillsWindows(WindowManager& windows, SkillsWindowServices& services) {
  // The factory keeps a reference to services, so they must outlive the manager's use of it.
  windows.Register(std::string(kSkillsWindow), [&services] { return std::make_unique<SkillsWindow>(services); });
}

void RegisterRankingWindows(WindowManager& windows, GameContext& game) {
  // Both factories hold the game by reference and build a fresh window each time the name is
  // loaded.
  windows.Register(std::string(kRankingMenu), [&game] { return std::make_unique<RankingMenuWindow>(game); });
  windows.Register(std::string(kRankingTable), [&game] { return std::make_unique<RankingTableWindow>(game); });
}

}  // namespace qv::ui
