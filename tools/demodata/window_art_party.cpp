// The party window's three pages and its bonus marks, and the quest, trainer
// and duel windows' backgrounds, drawn from the layout their controls are
// placed by so the panels sit under the controls.
#include <cmath>

#include "engine/bmp_writer.h"
#include "jpeg_writer.h"
#include "ui/party_layout.h"
#include "window_art.h"

namespace qv::demo {
namespace {

namespace L = ui::party_layout;
using Box = L::Box;

// Stretches a row's box down to cover rows rows spaced step apart. First at y 50, h 20, with five
// rows of step 24, gives h 20+4*24 = 116, ending at y 166 where the fifth row ends.
Box Rows(Box first, int rows, int step) { return {first.x, first.y, first.w, first.h + (rows - 1) * step}; }

// The mark a bonus shows: a green tick when it holds, a red cross when not.
Canvas BonusMark(bool on) {
  // Sized to the bonus slot, so each mark fills exactly one slot.
  const L::PartyLayout& l = L::kParty;
  Canvas c(l.bonus.w, l.bonus.h);
  const Rgb back = on ? Rgb{22, 58, 30} : Rgb{62, 22, 22};
  c.FillRect(0, 0, c.Width(), c.Height(), back);
  const Rgb rim = on ? Rgb{90, 200, 110} : Rgb{220, 80, 70};
  // A one-pixel rim on each edge, in the same colour as the tick or cross.
  c.FillRect(0, 0, c.Width(), 1, rim);
  c.FillRect(0, c.Height() - 1, c.Width(), 1, rim);
  c.FillRect(0, 0, 1, c.Height(), rim);
  c.FillRect(c.Width() - 1, 0, 1, c.Height(), rim);
  // The centre is kept in floating point, so an odd size puts it on a half pixel: width 25 gives
  // 12.5.
  const float cx = static_cast<float>(c.Width()) / 2, cy = static_cast<float>(c.Height()) / 2;
  if (on) {
    // A tick: a short stroke down from 9 left of centre, then a longer one up to 9 right and 7
    // above.
    c.Line(cx - 9, cy, cx - 3, cy + 6, rim, 3.0f);
    c.Line(cx - 3, cy + 6, cx + 9, cy - 7, rim, 3.0f);
  } else {
    // A cross: two diagonals reaching 7 pixels each way from the centre.
    c.Line(cx - 7, cy - 7, cx + 7, cy + 7, rim, 3.0f);
    c.Line(cx - 7, cy + 7, cx + 7, cy - 7, rim, 3.0f);
  }
  return c;
}

}  // namespace

std::map<std::string, std::vector<std::uint8_t>> DrawPartyWindowArt() {
  const L::PartyLayout& p = L::kParty;
  const L::QuestBookLayout& b = L::kQuestBook;
  const L::QuestOfferLayout& o = L::kQuestOffer;
  const L::TrainerLayout& t = L::kTrainer;
  const L::DuelLayout& d = L::kDuel;
  const int w = p.window.w, h = p.window.h;
  std::map<std::string, std::vector<std::uint8_t>> files;
  // The members page: the five rows, the bonuses and the three buttons.
  const Box bonuses{p.bonus.x - 4, p.bonus.y - 4, 3 * p.bonus_step + p.bonus.w + 8, p.bonus.h + 8};
  // The bonuses panel spans four slots, the last 3*bonus_step past the first, plus 4 pixels of
  // margin. Bonus w 24 and step 30 give a width of 90+24+8 = 122.
  files["\\RECURSOS\\Grupos\\GrupoMiembros.jpg"] = EncodeJpeg(
      DrawWindowBackground({w, h, 91,
                            {Around(Rows(p.name, 5, p.row_step)), Around(Rows(p.experience, 5, p.row_step)),
                             Around(Rows(p.gold, 5, p.row_step)), bonuses},
                            {p.requests, p.reward, p.leave, p.save}})
          .Image());
  files["\\RECURSOS\\Grupos\\GrupoSolicitudes.jpg"] = EncodeJpeg(
      DrawWindowBackground({w, h, 92, {p.panel, Around(p.request_list)}, {p.accept, p.reject, p.back}}).Image());
  files["\\RECURSOS\\Grupos\\GrupoObtenido.jpg"] = EncodeJpeg(
      DrawWindowBackground(
          {w, h, 93, {p.panel, Around(p.earned_experience), Around(p.earned_gold)}, {p.back}})
          .Image());
  files["\\RECURSOS\\Grupos\\SI.JPG"] = EncodeJpeg(BonusMark(true).Image());
  files["\\RECURSOS\\Grupos\\NO.JPG"] = EncodeJpeg(BonusMark(false).Image());

  // Captures files by reference, so each call adds its window to the map that is returned.
  const auto bmp = [&](const char* name, const WindowPlan& plan) {
    files["\\RECURSOS\\" + std::string(name) + ".bmp"] = EncodeBmp24(DrawWindowBackground(plan).Image());
  };
  bmp("frmQuests", {b.window.w, b.window.h, 94, {Around(b.list), Around(b.text)}, {b.abandon, b.close}});
  bmp("frmQuestInfo", {o.window.w, o.window.h, 95, {Around(o.text)}, {o.accept, o.refuse}});
  bmp("frmEntrenador", {t.window.w, t.window.h, 96, {Around(t.list)}, {t.summon, t.close}});
  // Runs from 4 pixels above the first place to 4 below the third's bottom. First y 60 and third y
  // 120, h 20, give a height of 120+20-60+8 = 88.
  const Box placings{d.first.x - 4, d.first.y - 4, d.first.w + 8, d.third.y + d.third.h - d.first.y + 8};
  const Box boxes = Around(Rows(d.box_column, 5, d.row_step));
  bmp("FrmDuelos", {d.window.w, d.window.h, 97, {placings, boxes, Around(d.leader)}, {d.send, d.clan_send, d.close}});
  const L::EventPanelLayout& e = L::kEventPanel;
  const Box combos = Around(Rows(e.combo, 9, e.row_step));
  // Two columns of class boxes over six rows; the faction panel below uses the same width over two
  // rows.
  const Box checks{e.class_box.x - 4, e.class_box.y - 4, 2 * e.class_column + 4, 6 * e.class_step + 4};
  const Box factions{e.faction_box.x - 4, e.faction_box.y - 4, 2 * e.class_column + 4, 2 * e.class_step + 4};
  const Box running{e.running_line.x - 4, e.running_line.y - 4, e.running_line.w + 8, 4 * e.running_step + 4};
  // The extras panel starts one row_step below extras_box and covers four rows.
  bmp("frmPanelTorneo", {e.window.w, e.window.h, 98,
                         {combos, checks, factions, Around(Rows(e.extras_box.Down(e.row_step), 4, e.row_step)), running,
                          Around(e.entrants)},
                         {e.create, e.invasions, e.running}});
  const L::BetLayout& bet = L::kBet;
  bmp("FrmApuestas", {bet.window.w, bet.window.h, 99, {Around(bet.list), Around(bet.mqp), Around(bet.gold)}, {bet.bet}});
  const L::BetMasterLayout& m = L::kBetMaster;
  bmp("FrmApuestasGM", {m.window.w, m.window.h, 100,
                        {Around(m.description), Around(m.options), Around(m.users), Around(m.winner)},
                        {m.send, m.award, m.refresh, m.cancel}});
  return files;
}

}  // namespace qv::demo
