// The clan windows' backgrounds, drawn from the layout their controls are
// placed by: lists and text boxes sit in sunken panels, buttons on raised
// plates. The offer and rejection windows take one of five pictures by
// their kind; those are the same layout in JPEG, each with its own stone.
#include "canvas.h"
#include "engine/bmp_writer.h"
#include "jpeg_writer.h"
#include "ui/clan_layout.h"
#include "window_art.h"

namespace qv::demo {

// Builds a WindowLayout for each of the thirteen clan windows and for the five offer and rejection
// pictures. It renders each through WindowBackground and returns them keyed by game path: the
// windows as 24-bit BMPs, the pictures as JPEGs.
std::map<std::string, std::vector<std::uint8_t>> DrawClanWindowArt() {
  namespace L = ui::clan_layout;
  // Each alias refers to the shared layout constant the window's controls are placed from, so
  // moving a control there moves its panel or plate here too.
  const L::LeaderLayout& l = L::kLeader;
  const L::MemberLayout& m = L::kMember;
  const L::DirectoryLayout& d = L::kDirectory;
  const L::SheetLayout& s = L::kSheet;
  const L::NewsLayout& n = L::kNews;
  const L::FoundationLayout& f = L::kFoundation;
  const L::DetailsLayout& c = L::kDetails;
  const L::WebLayout& w = L::kWeb;
  const L::TextLayout& t = L::kText;
  const L::CharSheetLayout& p = L::kCharSheet;
  const L::OffersLayout& o = L::kOffers;
  const L::RequestLayout& r = L::kRequest;

  // The sheets' caption/value rows and the codex lines as one panel each.
  const L::Box sheet_rows{s.row_caption.x - 6, s.row_caption.y - 4, s.row_value.x + s.row_value.w - s.row_caption.x + 12,
                          s.row_step * s.rows + 6};
  // Spans eight codex lines: a codex_step of 20 makes it 8*20+4 = 164 pixels tall. It starts 6
  // pixels left of the codex caption but only 4 above the first codex line.
  const L::Box sheet_codex{s.codex_caption.x - 6, s.codex.y - 4, s.codex.w + 12, s.codex_step * 8 + 4};
  // Same span as the sheet's rows: from 6 pixels left of the caption column to 6 past the value
  // column's right edge. Caption x 20 and value x 120, w 80 give x 14 and width 120+80-20+12 =
  // 192.
  const L::Box char_rows{p.row_caption.x - 6, p.row_caption.y - 4, p.row_value.x + p.row_value.w - p.row_caption.x + 12,
                         p.row_step * p.rows + 6};
  std::vector<L::Box> codex_boxes = {Around(c.description)};
  // One rim per codex line, each moved down i*codex_step from the first, after the description's
  // rim.
  for (int i = 0; i < 8; ++i) codex_boxes.push_back(Around(c.codex.Down(i * c.codex_step)));

  // Seeds 301 to 313 are all distinct, so windows sharing a layout still get different stone, as
  // frmGuildSol and frmCommet do with the text layout. Panels are sunk, buttons raised, and no
  // window has item cells.
  const std::vector<WindowLayout> windows = {
      {"frmGuildLeader", l.window.w, l.window.h, 301,
       {Around(l.clans), Around(l.clans_filter), Around(l.members), Around(l.members_filter), Around(l.applicants),
        Around(l.news)},
       {l.clan_details, l.member_details, l.applicant_details, l.update, l.codex, l.web, l.peace, l.elections, l.close},
       {}},
      {"frmGuildMember", m.window.w, m.window.h, 302, {Around(m.clans), Around(m.search), Around(m.members)},
       {m.details, m.news, m.close}, {}},
      {"frmGuildAdm", d.window.w, d.window.h, 303, {Around(d.clans), Around(d.search)}, {d.details, d.close}, {}},
      {"frmGuildBrief", s.window.w, s.window.h, 304, {sheet_rows, sheet_codex, Around(s.description)},
       {s.peace, s.alliance, s.war, s.apply, s.close}, {}},
      {"frmGuildNews", n.window.w, n.window.h, 305, {Around(n.news), Around(n.wars), Around(n.allies)}, {n.accept}, {}},
      {"frmGuildFoundation", f.window.w, f.window.h, 306,
       {Around(f.name), Around(f.web), L::Box{f.option1.x - 6, f.option1.y - 4, f.option1.w + 12, 76}},
       {f.next, f.cancel}, {}},
      {"frmGuildDetails", c.window.w, c.window.h, 307, codex_boxes, {c.confirm, c.exit}, {}},
      {"frmGuildURL", w.window.w, w.window.h, 308, {Around(w.url)}, {w.accept}, {}},
      {"frmGuildSol", t.window.w, t.window.h, 309, {Around(t.text)}, {t.send, t.close}, {}},
      {"frmCharInfo", p.window.w, p.window.h, 310, {char_rows, Around(p.applications), Around(p.history)},
       {p.accept, p.reject, p.request, p.expel, p.close}, {}},
      {"frmCommet", t.window.w, t.window.h, 311, {Around(t.text)}, {t.send, t.close}, {}},
      {"frmPeaceProp", o.window.w, o.window.h, 312, {Around(o.list)}, {o.details, o.accept, o.reject, o.close}, {}},
      {"frmUserRequest", r.window.w, r.window.h, 313, {Around(r.text)}, {r.close}, {}},
  };
  std::map<std::string, std::vector<std::uint8_t>> files;
  // Keys come from the layout's name, so two entries with the same name would leave only the later
  // picture.
  for (const WindowLayout& window : windows)
    files["\\RECURSOS\\" + std::string(window.name) + ".bmp"] = EncodeBmp24(WindowBackground(window).Image());

  // These layouts leave their name empty because the key comes from file, which already carries
  // the .jpg extension.
  const struct {
    const char* file;
    WindowLayout layout;
  } pictures[] = {
      {"VentanaPropuestaAlianza.jpg", {"", t.window.w, t.window.h, 321, {Around(t.text)}, {t.send, t.close}, {}}},
      {"VentanaPropuestaPaz.jpg", {"", t.window.w, t.window.h, 322, {Around(t.text)}, {t.send, t.close}, {}}},
      {"VentanaMotivoRechazo.jpg", {"", t.window.w, t.window.h, 323, {Around(t.text)}, {t.send, t.close}, {}}},
      {"VentanaOfertaAlianza.jpg",
       {"", o.window.w, o.window.h, 324, {Around(o.list)}, {o.details, o.accept, o.reject, o.close}, {}}},
      {"VentanaOfertaPaz.jpg",
       {"", o.window.w, o.window.h, 325, {Around(o.list)}, {o.details, o.accept, o.reject, o.close}, {}}},
  };
  for (const auto& picture : pictures)
    files["\\RECURSOS\\" + std::string(picture.file)] = EncodeJpeg(WindowBackground(picture.layout).Image());
  return files;
}

}  // namespace qv::demo
