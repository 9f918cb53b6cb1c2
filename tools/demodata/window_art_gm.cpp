// Backgrounds of the game master's windows, from the layout their controls
// are placed by. The panel's window changes height with its tab, so it has
// one picture per tab, each with the frame and the plates of that tab.
#include "ui/gm_layout.h"
#include "window_art.h"

namespace qv::demo {
namespace {

namespace L = ui::gm_layout;
using Box = L::Box;

// The panel's picture names, one per tab: "frmPanelGm1" .. "frmPanelGm6".
constexpr const char* kPanelPictures[6] = {"frmPanelGm1", "frmPanelGm2", "frmPanelGm3",
                                           "frmPanelGm4", "frmPanelGm5", "frmPanelGm6"};

}  // namespace

std::vector<WindowLayout> GmWindowLayouts() {
  std::vector<WindowLayout> out;
  const L::PanelGmLayout& p = L::kPanelGm;
  for (int tab = 0; tab < 6; ++tab) {
    const bool player = tab == 2;
    const int count = L::kPanelGmTabButtons[tab];
    const int frame = p.FrameHeight(count, player);
    WindowLayout w{kPanelPictures[tab], p.w, frame + p.window_extra, static_cast<std::uint32_t>(120 + tab), {}, {}, {}};
    w.panels.push_back({p.tabs.x, p.tabs.y + p.tabs.h, p.tabs.w, frame + p.tabs_extra - p.tabs.h});
    if (player) w.panels.push_back(Around(p.users));
    L::ButtonFlow flow = p.buttons;
    if (player) flow.y = p.player_buttons_top;
    for (int i = 0; i < count; ++i) w.buttons.push_back(flow.At(i));
    if (player) w.buttons.push_back(p.refresh);
    w.buttons.push_back({p.close_x, frame + p.close_extra, p.close_w, p.close_h});
    out.push_back(std::move(w));
  }

  const L::PanelGmsLayout& t = L::kPanelGms;
  WindowLayout gms{"frmPanelGMS", t.window.w, t.window.h, 126, {t.anticheat_panel, Around(t.user)}, {}, {}};
  for (int i = 0; i < 13; ++i) gms.buttons.push_back(t.cities.At(i));
  for (Box b : {t.global, t.fall, t.captions, t.processes, t.close}) gms.buttons.push_back(b);
  out.push_back(std::move(gms));

  const L::HelpRequestsLayout& h = L::kHelpRequests;
  out.push_back({"frmMSG", h.window.w, h.window.h, 127, {Around(h.list)}, {h.close}, {}});
  const L::SpawnListLayout& s = L::kSpawnList;
  out.push_back({"frmSpawnList", s.window.w, s.window.h, 128, {Around(s.list)}, {s.summon, s.close}, {}});
  const L::FinderLayout& f = L::kFinder;
  out.push_back({"frmBuscar", f.window.w, f.window.h, 129,
                 {Around(f.objects), Around(f.npcs), Around(f.amount), Around(f.results), Around(f.object_numbers),
                  Around(f.npc_numbers)},
                 {f.search_objects, f.search_npcs, f.clear, f.close}, {}});
  const L::FollowLayout& fo = L::kFollow;
  out.push_back({"frmPanelSeguimiento", fo.window.w, fo.window.h, 130,
                 {Around(fo.health_bar), Around(fo.mana_bar)}, {fo.stop}, {}});
  const L::CaptionsLayout& c = L::kCaptions;
  out.push_back({"Vercaptions", c.window.w, c.window.h, 131, {Around(c.list)}, {c.close}, {}});
  return out;
}

}  // namespace qv::demo
