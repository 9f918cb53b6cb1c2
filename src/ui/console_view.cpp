#include "ui/console_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/text_encoding.h"
#include "ui/console_model.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

constexpr ImU32 kConsoleFill = IM_COL32(0, 0, 0, 230);
constexpr ImU32 kConsoleEdge = IM_COL32(90, 78, 58, 255);
constexpr float kInnerPad = 4.0f;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Cp1252ToLower(text[i]) != prefix[i]) return false;
  return true;
}

// One piece of a line drawn in one style without a break inside.
struct Piece {
  std::string_view text;
  const TextStyle* style = nullptr;
  int link = -1;  // index among the console's links, -1 when not one
};

}  // namespace

std::vector<LinkSpan> FindLinks(std::string_view text) {
  std::vector<LinkSpan> links;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool word_start = i == 0 || IsBlank(text[i - 1]);
    const std::string_view rest = text.substr(i);
    if (word_start && (StartsWithNoCase(rest, "http://") || StartsWithNoCase(rest, "https://"))) {
      std::size_t end = i;
      while (end < text.size() && !IsBlank(text[end])) ++end;
      links.push_back({i, end});
      i = end;
    } else {
      ++i;
    }
  }
  return links;
}

bool ConsoleView::Draw(WindowManager& windows, const Form& form, std::string_view name, UiRect rect) {
  const bool changed = first_frame_ || model_.Revision() != drawn_revision_;
  first_frame_ = false;
  drawn_revision_ = model_.Revision();

  const ImVec2 origin = ImGui::GetWindowPos();
  const ImVec2 top_left(origin.x + rect.x, origin.y + rect.y);
  windows.Controls()
      .Add(ControlInfo{form.Name(), std::string(name), UiRect{top_left.x, top_left.y, rect.w, rect.h},
                       model_.PlainText(), true})
      .kind = ControlKind::ReadOnlyText;

  ImDrawList* frame = ImGui::GetWindowDrawList();
  frame->AddRectFilled(top_left, ImVec2(top_left.x + rect.w, top_left.y + rect.h), kConsoleFill);
  frame->AddRect(top_left, ImVec2(top_left.x + rect.w, top_left.y + rect.h), kConsoleEdge);

  // A child without a border has no padding of its own: the margin is
  // left around it instead.
  ImGui::SetCursorPos(ImVec2(rect.x + kInnerPad, rect.y + kInnerPad));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kInnerPad, kInnerPad));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  const std::string id = std::string(name) + "##console";
  // The console never takes the keyboard: it is read and clicked, not typed in.
  // The box holds whole lines: scrolled to the end, its top line is whole
  // too, not cut in half by the box's edge.
  const float line_height = ImGui::GetTextLineHeight();
  const float rows = std::max(1.0f, std::floor((rect.h - 2 * kInnerPad) / line_height));
  ImGui::BeginChild(id.c_str(), ImVec2(rect.w - 2 * kInnerPad, rows * line_height), false, ImGuiWindowFlags_NoNav);

  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  float y = 0.0f;
  int link_count = 0;
  int link_piece = 0;  // ImGui ids: a link cut by a style change is two pieces

  for (const ConsoleLine& line : model_.Lines()) {
    // Addresses are found in the line as a whole, then cut along the runs.
    const std::string whole = line.Text();
    const std::vector<LinkSpan> spans = FindLinks(whole);
    const int first_link = link_count;
    link_count += static_cast<int>(spans.size());

    std::vector<Piece> pieces;
    std::size_t offset = 0;
    for (const ConsoleRun& run : line.runs) {
      std::size_t i = 0;
      const std::string_view text = run.text;
      while (i < text.size()) {
        const std::size_t at = offset + i;
        int link = -1;
        std::size_t cut = text.size();
        for (std::size_t s = 0; s < spans.size(); ++s) {
          if (at >= spans[s].begin && at < spans[s].end) {
            link = first_link + static_cast<int>(s);
            cut = std::min(cut, spans[s].end - offset);
          } else if (spans[s].begin > at) {
            cut = std::min(cut, spans[s].begin - offset);
          }
        }
        // Words break at blanks so that wrapping keeps them whole.
        if (link < 0) {
          std::size_t j = i;
          while (j < cut && !IsBlank(text[j])) ++j;
          while (j < cut && IsBlank(text[j])) ++j;
          cut = std::max(j, i + 1);
        }
        pieces.push_back(Piece{text.substr(i, cut - i), &run.style, link});
        i = cut;
      }
      offset += run.text.size();
    }

    float x = 0.0f;
    for (const Piece& piece : pieces) {
      const std::string utf8 = Cp1252ToUtf8(piece.text);
      const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, utf8.c_str()).x;
      if (x > 0.0f && x + w > width) {
        x = 0.0f;
        y += line_height;
      }
      const ImVec2 at(start.x + x, start.y + y);
      const TextStyle& st = *piece.style;
      const ImU32 colour = IM_COL32(st.colour.r, st.colour.g, st.colour.b, 255);
      // One font face only: bold is drawn twice a pixel apart, italic as a
      // small slant of the second copy.
      dl->AddText(font, size, at, colour, utf8.c_str());
      if (st.bold) dl->AddText(font, size, ImVec2(at.x + 1.0f, at.y), colour, utf8.c_str());
      if (st.italic && !st.bold) dl->AddText(font, size, ImVec2(at.x + 0.5f, at.y - 0.5f), colour, utf8.c_str());
      if (piece.link >= 0) {
        dl->AddLine(ImVec2(at.x, at.y + line_height - 1), ImVec2(at.x + w, at.y + line_height - 1), colour);
        ImGui::SetCursorScreenPos(at);
        const std::string link_name = std::string(name) + ".link(" + std::to_string(piece.link) + ")";
        ImGui::PushID(link_piece++);
        if (ImGui::InvisibleButton("link", ImVec2(std::max(w, 1.0f), line_height))) {
          const LinkSpan& span = spans[static_cast<std::size_t>(piece.link - first_link)];
          if (open_link_) open_link_(std::string_view(whole).substr(span.begin, span.end - span.begin));
        }
        ImGui::PopID();
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        windows.Controls()
            .Add(ControlInfo{form.Name(), link_name, UiRect{at.x, at.y, w, line_height}, std::string(piece.text), true})
            .kind = ControlKind::Area;
      }
      x += w;
    }
    y += line_height;
  }

  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(width, std::max(y, 1.0f)));
  // The end of the text, a whole number of lines below the top: at the end
  // the box's top line is whole.
  const float end = std::max(0.0f, y - rows * line_height);
  if (changed) scroll_to_end_ = true;
  if (scroll_to_end_) {
    if (ImGui::GetScrollY() == end) scroll_to_end_ = false;
    else ImGui::SetScrollY(end);
  }
  ImGui::EndChild();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  return changed;
}

}  // namespace qv::ui
