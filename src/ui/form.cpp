/*
 * Implements Form and FormCanvas over ImGui. Each canvas call draws one control and registers a
 * ControlInfo in the manager's ControlRegistry under the pair (window name, control name), with
 * its screen rectangle, text and enabled state, so the manager and tests can find controls by
 * name. Game text is kept in CP1252 and converted to UTF-8 only for ImGui, then back again for
 * edited boxes. BeginFrame must run before a frame's draw calls: it hides every entry, and each
 * Add marks its entry visible again, so Find sees only what was drawn since. A blocked canvas
 * registers every control as disabled and ignores Esc presses routed to its controls.
 */
#include "ui/form.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "base/text_encoding.h"
#include "ui/escape_controls.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

// The plain look of ours, for windows and buttons without pictures.
constexpr ImU32 kPanelFill = IM_COL32(28, 30, 40, 255);
// The edge colour used for window frames, button outlines and empty picture boxes.
constexpr ImU32 kPanelEdge = IM_COL32(176, 148, 84, 255);
// Indexed by the button's Look cast to int, so there must be an entry for every Look value.
constexpr ImU32 kButtonFill[] = {IM_COL32(70, 56, 34, 255), IM_COL32(112, 88, 44, 255), IM_COL32(46, 36, 22, 255),
                                 IM_COL32(60, 60, 60, 255)};
constexpr ImU32 kButtonText = IM_COL32(240, 224, 180, 255);
constexpr ImU32 kDisabledText = IM_COL32(140, 140, 140, 255);
// Holds UTF-8 text, so a box's text is cut to 2047 bytes in UTF-8 form to leave room for the
// terminating zero.
constexpr std::size_t kEditBufferSize = 2048;

// Alpha is always 255, so a Colour is drawn fully opaque.
ImU32 ToImU32(Colour c) { return IM_COL32(c.r, c.g, c.b, 255); }

// Encodes the character as UTF-8 by hand, in one to three bytes, and asks the strict converter
// whether CP1252 has it. Example: U+00E9 is below 0x800, so it becomes 0xC3 (0xC0 | 0xE9>>6)
// followed by 0xA9 (0x80 | 0x29).
bool FitsCp1252(ImWchar c) {
  std::string utf8;
  const unsigned code = c;
  if (code < 0x80) {
    utf8 += static_cast<char>(code);
  } else if (code < 0x800) {
    utf8 += static_cast<char>(0xC0 | (code >> 6));
    utf8 += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | (code >> 12));
    utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (code & 0x3F));
  }
  return Utf8ToCp1252Strict(utf8).has_value();
}

// Steps back over `count` UTF-8 characters that end at `end`.
int BackOverCharacters(const char* text, int end, std::size_t count) {
  int pos = end;
  for (std::size_t i = 0; i < count && pos > 0; ++i) {
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  }
  return pos;
}

}  // namespace

// Shared with the input box of the window manager.
int TextBoxCallback(ImGuiInputTextCallbackData* data) {
  ui::TextBox& box = *static_cast<ui::TextBox*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
    const ImWchar c = data->EventChar;
    if (box.digits_only && (c < '0' || c > '9')) return 1;
    return FitsCp1252(c) ? 0 : 1;
  }
  if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
    std::string typed = Utf8ToCp1252(std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)));
    if (box.max_length > 0 && typed.size() > box.max_length) {
      // What was just typed or pasted (before the cursor) is refused.
      const int from = BackOverCharacters(data->Buf, data->CursorPos, typed.size() - box.max_length);
      data->DeleteChars(from, data->CursorPos - from);
      typed = Utf8ToCp1252(std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)));
      // The cursor may sit too near the start to remove enough, so the wanted text is cut as well,
      // and the rewrite below then puts the cut text into the buffer.
      if (typed.size() > box.max_length) typed.resize(box.max_length);
    }
    std::string wanted = typed;
    // on_change may alter the wanted text. Whenever the result differs from what the buffer shows,
    // the whole buffer is replaced with it.
    if (box.on_change) box.on_change(wanted);
    const std::string shown = Utf8ToCp1252(std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)));
    if (wanted != shown) {
      const std::string utf8 = Cp1252ToUtf8(wanted);
      data->DeleteChars(0, data->BufTextLen);
      data->InsertChars(0, utf8.c_str(), utf8.c_str() + utf8.size());
    }
  }
  return 0;
}

namespace {

// A filled panel with 4 px rounded corners, then a 2 px edge drawn over it.
void DrawFrame(ImDrawList* dl, const UiRect& r) {
  dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), kPanelFill, 4.0f);
  dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), kPanelEdge, 4.0f, 0, 2.0f);
}

}  // namespace

// Example: Indexed("txtName", 3) gives "txtName(3)".
std::string Indexed(std::string_view name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }

std::string_view ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "label";
    case ControlKind::ClickLabel: return "click_label";
    case ControlKind::TextBox: return "text_box";
    case ControlKind::ReadOnlyText: return "read_only_text";
    case ControlKind::Button: return "button";
    case ControlKind::Area: return "area";
    case ControlKind::ListBox: return "list";
    case ControlKind::ListRow: return "list_row";
    case ControlKind::ComboBox: return "combo";
    case ControlKind::CheckBox: return "check_box";
    case ControlKind::OptionButton: return "option_button";
    case ControlKind::Slider: return "slider";
    case ControlKind::TabStrip: return "tab_strip";
    case ControlKind::Tab: return "tab";
    case ControlKind::Picture: return "picture";
    case ControlKind::Bar: return "bar";
    case ControlKind::ItemGrid: return "item_grid";
  }
  // Reached only by a value outside the listed kinds.
  return "label";
}

// Text boxes count as pressable. Lists, combo boxes, sliders and tab strips do not, although their
// rows and tabs, registered as ListRow and Tab, do.
bool IsPressable(ControlKind kind) {
  switch (kind) {
    case ControlKind::ClickLabel:
    case ControlKind::Button:
    case ControlKind::Area:
    case ControlKind::ListRow:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::Tab:
    case ControlKind::ItemGrid:
    case ControlKind::TextBox:
      return true;
    default:
      return false;
  }
}

// Entries are kept, not erased, so FindAny still finds a control that was not drawn this frame.
void ControlRegistry::BeginFrame() {
  for (auto& [key, info] : controls_) info.visible = false;
}

// A second Add with the same window and name overwrites the first, so a control registered twice
// in a frame keeps the last data.
ControlInfo& ControlRegistry::Add(ControlInfo info) {
  info.visible = true;
  auto key = std::make_pair(info.window, info.name);
  ControlInfo& stored = controls_[std::move(key)];
  stored = std::move(info);
  return stored;
}

// Only controls drawn since the last BeginFrame.
const ControlInfo* ControlRegistry::Find(std::string_view window, std::string_view name) const {
  const ControlInfo* info = FindAny(window, name);
  return info && info->visible ? info : nullptr;
}

const ControlInfo* ControlRegistry::FindAny(std::string_view window, std::string_view name) const {
  const auto it = controls_.find(std::make_pair(std::string(window), std::string(name)));
  return it == controls_.end() ? nullptr : &it->second;
}

// Hidden controls are included too, in the registry's own order.
std::vector<const ControlInfo*> ControlRegistry::InWindow(std::string_view window) const {
  std::vector<const ControlInfo*> found;
  for (const auto& [key, info] : controls_)
    if (key.first == window) found.push_back(&info);
  return found;
}

// Removes every control whose window name `keep` rejects.
void ControlRegistry::KeepOnly(const std::function<bool(std::string_view)>& keep) {
  std::erase_if(controls_, [&](const auto& entry) { return !keep(entry.first.first); });
}

Form::Form(std::string name, UiRect rect, std::string background, std::string caption)
    : name_(std::move(name)), rect_(rect), background_(std::move(background)), caption_(std::move(caption)) {
  // Only an empty background gets the default. Example: "frmBanco" gives "\RECURSOS\frmBanco.bmp".
  if (background_.empty()) background_ = "\\RECURSOS\\" + name_ + ".bmp";
}

std::string_view Form::EscapeControl() const { return EscapeControlOf(name_); }

// Over the bare window, the last pressed button, if there is one, goes back to its normal picture.
void Form::PointerOver(float, float, bool over_control) {
  if (!over_control && LastPressed) LastPressed->ToggleToNormal();
}

// The mover holds a pointer to rect_, so dragging moves the same rectangle that drawing reads.
// Mover() returns it only after this call.
void Form::EnableDragging(int VerticalLimit) {
  mover_.Initialize(&rect_, VerticalLimit);
  movable_ = true;
}

// Every button gets the same kButtonPlate pictures, with this form as its owner.
void Form::InitButton(clsGraphicalButton& button, std::string name, UiRect rect, std::string caption,
                      bool start_disabled, bool click_sound) {
  button.Initialize(std::move(name), rect, ButtonPicturesFor(kButtonPlate), this, std::move(caption), start_disabled,
                    click_sound);
}

FormCanvas::FormCanvas(WindowManager& manager, Form& form, bool blocked)
    : manager_(manager), form_(form), blocked_(blocked) {}

// Example: a form at (200, 100) places a control at (20, 250) on screen at (220, 350).
UiRect FormCanvas::OnScreen(UiRect rect) const {
  rect.x += form_.Rect().x;
  rect.y += form_.Rect().y;
  return rect;
}

void FormCanvas::Place(UiRect rect) const { ImGui::SetCursorScreenPos(ImVec2(OnScreen(rect).x, OnScreen(rect).y)); }

ControlInfo& FormCanvas::Register(std::string_view name, UiRect rect, std::string text, ControlKind kind,
                                  bool enabled) {
  ControlInfo info;
  info.window = form_.Name();
  info.name = std::string(name);
  info.rect = OnScreen(rect);
  info.text = std::move(text);
  // A blocked canvas registers the control as disabled, whatever the caller passed.
  info.enabled = enabled && !blocked_;
  info.kind = kind;
  return manager_.Controls().Add(std::move(info));
}

// The registry gets the CP1252 text and ImGui gets UTF-8. Example of centring: a 60 px text in a
// 100 px rectangle starts 20 px in. Text wider than its rectangle starts at the left edge and is
// clipped. Unwrapped text is centred vertically, while wrapped text starts at the top.
void FormCanvas::Label(std::string_view name, UiRect rect, std::string_view text, Colour colour, Align align,
                       bool wrap) {
  Register(name, rect, std::string(text), ControlKind::Label);
  const std::string utf8 = Cp1252ToUtf8(text);
  const UiRect r = OnScreen(rect);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const float wrap_width = wrap ? r.w : 0.0f;
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap_width, utf8.c_str());
  float x = r.x;
  if (align == Align::Centre) x = r.x + std::max(0.0f, (r.w - extent.x) / 2);
  if (align == Align::Right) x = r.x + std::max(0.0f, r.w - extent.x);
  const float y = wrap ? r.y : r.y + std::max(0.0f, (r.h - extent.y) / 2);
  const ImVec4 clip(r.x, r.y, r.x + r.w, r.y + r.h);
  dl->AddText(font, size, ImVec2(x, y), ToImU32(colour), utf8.c_str(), nullptr, wrap_width, &clip);
}

// A click comes either from the mouse or from an Esc press the manager hands to this control.
// Label runs after the invisible button, so IsItemHovered still refers to the button. Label also
// registers the control as a plain Label, so the Register call after it overwrites that entry with
// the ClickLabel kind.
bool FormCanvas::ClickLabel(std::string_view name, UiRect rect, std::string_view text, Colour colour) {
  Place(rect);
  const bool clicked = ImGui::InvisibleButton(std::string(name).c_str(), ImVec2(rect.w, rect.h)) ||
                       (!blocked_ && manager_.TakeEscapePress(form_.Name(), name));
  Label(name, rect, text, ImGui::IsItemHovered() ? Colour{255, 230, 150} : colour);
  Register(name, rect, std::string(text), ControlKind::ClickLabel);
  return clicked;
}

// The text makes a round trip each frame: CP1252 into a UTF-8 buffer, edited by ImGui, and back to
// CP1252. `changed` is set only when the result differs from box.text.
TextBoxEvents FormCanvas::TextBox(std::string_view name, UiRect rect, ui::TextBox& box) {
  Register(name, rect, box.text, ControlKind::TextBox, box.enabled).masked = box.masked;
  char buffer[kEditBufferSize] = {};
  std::string utf8 = Cp1252ToUtf8(box.text);
  if (utf8.size() >= kEditBufferSize) utf8.resize(kEditBufferSize - 1);
  std::copy(utf8.begin(), utf8.end(), buffer);

  ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit |
                              ImGuiInputTextFlags_EnterReturnsTrue;
  if (box.masked) flags |= ImGuiInputTextFlags_Password;
  Place(rect);
  ImGui::PushItemWidth(rect.w);
  const std::string id = "##" + std::string(name);
  ImGui::BeginDisabled(!box.enabled);
  bool enter = false;
  if (box.multiline) {
    // Enter inserts a new line in a multi-line box, so `enter` stays false there.
    flags &= ~ImGuiInputTextFlags_EnterReturnsTrue;
    ImGui::InputTextMultiline(id.c_str(), buffer, sizeof buffer, ImVec2(rect.w, rect.h), flags, TextBoxCallback, &box);
  } else {
    enter = ImGui::InputText(id.c_str(), buffer, sizeof buffer, flags, TextBoxCallback, &box);
  }
  ImGui::EndDisabled();
  ImGui::PopItemWidth();
  TextBoxEvents events;
  std::string now = Utf8ToCp1252(buffer);
  if (now != box.text) {
    box.text = std::move(now);
    events.changed = true;
  }
  events.enter = enter;
  return events;
}

void FormCanvas::ReadOnlyText(std::string_view name, UiRect rect, std::string_view text) {
  Register(name, rect, std::string(text), ControlKind::ReadOnlyText);
  Place(rect);
  const std::string id = "##" + std::string(name);
  ImGui::BeginChild(id.c_str(), ImVec2(rect.w, rect.h), true);
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(Cp1252ToUtf8(text).c_str());
  ImGui::PopTextWrapPos();
  ImGui::EndChild();
}

// While the button awaits an answer, it is registered as disabled, drawn with the Disabled look,
// and any click is ignored. Otherwise the result is whatever Click returns. When the picture for
// the look fails to load, a fill from kButtonFill and an edge are drawn instead. The caption is
// centred over either one.
bool FormCanvas::Button(clsGraphicalButton& button) {
  const UiRect rect = button.Rect();
  button.SeeWindows(manager_.Revision());
  const bool waiting = button.AwaitingAnswer();
  Register(button.Name(), rect, button.Caption(), ControlKind::Button, button.IsEnabled() && !waiting);
  Place(rect);
  const bool clicked = ImGui::InvisibleButton(button.Name().c_str(), ImVec2(rect.w, rect.h)) ||
                       (!blocked_ && manager_.TakeEscapePress(form_.Name(), button.Name()));
  if (ImGui::IsItemHovered()) {
    button.MouseMove();
    if (button.IsEnabled() && !waiting) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  if (ImGui::IsItemActivated()) button.MouseDown();
  if (ImGui::IsItemDeactivated()) button.MouseUp();
  const bool acted = clicked && !waiting && button.Click(manager_.Sound());

  const UiRect r = OnScreen(rect);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const auto look = waiting ? clsGraphicalButton::Look::Disabled : button.CurrentLook();
  if (const Picture picture = manager_.Pictures().Load(button.PicturePath(look))) {
    dl->AddImage(picture.texture, ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h));
  } else {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), kButtonFill[static_cast<int>(look)], 3.0f);
    dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), kPanelEdge, 3.0f);
  }
  const std::string caption = Cp1252ToUtf8(button.Caption());
  const ImVec2 size = ImGui::CalcTextSize(caption.c_str());
  dl->AddText(ImVec2(r.x + (r.w - size.x) / 2, r.y + (r.h - size.y) / 2),
              look == clsGraphicalButton::Look::Disabled ? kDisabledText : kButtonText, caption.c_str());
  return acted;
}

// PushID(i) keeps rows with equal text apart in ImGui. Each row is registered as its own control,
// enabled unless the canvas is blocked. Its rectangle comes from ImGui, already in screen
// coordinates, so it does not go through OnScreen. A click also moves ListIndex to that row.
int FormCanvas::Rows(std::string_view name, ui::ListBox& list) {
  int clicked = -1;
  for (int i = 0; i < static_cast<int>(list.items.size()); ++i) {
    ImGui::PushID(i);
    const std::string& item = list.items[static_cast<std::size_t>(i)];
    if (ImGui::Selectable(Cp1252ToUtf8(item).c_str(), list.ListIndex == i)) {
      list.ListIndex = i;
      clicked = i;
    }
    // Each row is a control of its own: "lstPjs#2".
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ControlInfo row;
    row.window = form_.Name();
    row.name = std::string(name) + "#" + std::to_string(i);
    row.rect = UiRect{min.x, min.y, max.x - min.x, max.y - min.y};
    row.text = item;
    row.enabled = !blocked_;
    row.kind = ControlKind::ListRow;
    manager_.Controls().Add(std::move(row));
    ImGui::PopID();
  }
  return clicked;
}

int FormCanvas::ListBox(std::string_view name, UiRect rect, ui::ListBox& list) {
  // The list registers the selected item's text, or empty text when nothing is selected.
  ControlInfo& info = Register(name, rect, list.Selected() ? *list.Selected() : std::string(), ControlKind::ListBox);
  info.rows = list.items;
  info.selected = list.ListIndex;
  Place(rect);
  int clicked = -1;
  const std::string id = "##" + std::string(name);
  // BeginListBox returns false when the box is clipped. Then no rows are registered and -1 is
  // returned.
  if (ImGui::BeginListBox(id.c_str(), ImVec2(rect.w, rect.h))) {
    clicked = Rows(name, list);
    ImGui::EndListBox();
  }
  return clicked;
}

// Rows, and so their registry entries, exist only while the popup is open. The combo is passed
// where Rows takes a ListBox.
bool FormCanvas::ComboBox(std::string_view name, UiRect rect, ui::ComboBox& combo) {
  ControlInfo& info =
      Register(name, rect, combo.Selected() ? *combo.Selected() : std::string(), ControlKind::ComboBox);
  info.rows = combo.items;
  info.selected = combo.ListIndex;
  Place(rect);
  ImGui::PushItemWidth(rect.w);
  bool chosen = false;
  const std::string id = "##" + std::string(name);
  const std::string preview = combo.Selected() ? Cp1252ToUtf8(*combo.Selected()) : std::string();
  if (ImGui::BeginCombo(id.c_str(), preview.c_str(), ImGuiComboFlags_HeightLargest)) {
    chosen = Rows(name, combo) >= 0;
    ImGui::EndCombo();
  }
  ImGui::PopItemWidth();
  return chosen;
}

bool FormCanvas::CheckBox(std::string_view name, UiRect rect, std::string_view caption, bool& value) {
  // Registered as "1" or "0" from the value before this frame's click. The part after "##" keeps
  // ImGui's id unique without being shown.
  Register(name, rect, value ? "1" : "0", ControlKind::CheckBox);
  Place(rect);
  const std::string label = Cp1252ToUtf8(caption) + "##" + std::string(name);
  return ImGui::Checkbox(label.c_str(), &value);
}

// RadioButton sets `group` to `value` when clicked.
bool FormCanvas::OptionButton(std::string_view name, UiRect rect, std::string_view caption, int& group, int value) {
  Register(name, rect, group == value ? "1" : "0", ControlKind::OptionButton);
  Place(rect);
  const std::string label = Cp1252ToUtf8(caption) + "##" + std::string(name);
  return ImGui::RadioButton(label.c_str(), &group, value);
}

// `changing` is true on each frame the value moves. `released` is true only on the frame a drag
// that changed the value ends.
SliderEvents FormCanvas::Slider(std::string_view name, UiRect rect, ui::Slider& slider) {
  Register(name, rect, std::to_string(slider.value), ControlKind::Slider, slider.enabled);
  Place(rect);
  ImGui::PushItemWidth(rect.w);
  const std::string id = "##" + std::string(name);
  SliderEvents events;
  ImGui::BeginDisabled(!slider.enabled);
  events.changing = ImGui::SliderInt(id.c_str(), &slider.value, slider.min, slider.max);
  events.released = ImGui::IsItemDeactivatedAfterEdit();
  ImGui::EndDisabled();
  ImGui::PopItemWidth();
  return events;
}

// The tabs share the width equally. Example: 300 px and 3 tabs give 100 px each, with tab 2
// starting 200 px in. Clicking the tab already selected returns false. An empty list registers the
// strip with empty text and draws nothing.
bool FormCanvas::TabStrip(std::string_view name, UiRect rect, std::span<const std::string> tabs, int& selected) {
  Register(name, rect, selected >= 0 && selected < static_cast<int>(tabs.size())
                           ? tabs[static_cast<std::size_t>(selected)]
                           : std::string(),
           ControlKind::TabStrip);
  if (tabs.empty()) return false;
  bool changed = false;
  const float width = rect.w / static_cast<float>(tabs.size());
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    const UiRect tab{rect.x + width * static_cast<float>(i), rect.y, width, rect.h};
    const std::string tab_name = std::string(name) + "#" + std::to_string(i);
    Register(tab_name, tab, tabs[static_cast<std::size_t>(i)], ControlKind::Tab);
    Place(tab);
    ImGui::PushID(i);
    const bool on = selected == i;
    if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    if (ImGui::Button(Cp1252ToUtf8(tabs[static_cast<std::size_t>(i)]).c_str(), ImVec2(width, rect.h)) && !on) {
      selected = i;
      changed = true;
    }
    if (on) ImGui::PopStyleColor();
    ImGui::PopID();
  }
  return changed;
}

void FormCanvas::PictureBox(std::string_view name, UiRect rect, std::string_view game_path) {
  Register(name, rect, std::string(game_path), ControlKind::Picture);
  const UiRect r = OnScreen(rect);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // An empty path is not loaded, so an outlined frame is drawn in its place.
  const Picture picture = game_path.empty() ? Picture{} : manager_.Pictures().Load(game_path);
  if (picture) {
    dl->AddImage(picture.texture, ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h));
  } else {
    dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), kPanelEdge);
  }
}

void FormCanvas::Panel(UiRect rect) { DrawFrame(ImGui::GetWindowDrawList(), OnScreen(rect)); }

bool FormCanvas::EscapePressed() const {
  // An Esc the windows took for a close control is not this window's too.
  return !manager_.EscapeTaken() && ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
         ImGui::IsKeyPressed(ImGui::GetIO().KeyMap[ImGuiKey_Escape], false);
}

// The window itself, drawn by the manager around DrawBody.
void DrawFormBackground(WindowManager& manager, const Form& form) {
  const UiRect& r = form.Rect();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (const Picture picture = form.Background().empty() ? Picture{} : manager.Pictures().Load(form.Background())) {
    dl->AddImage(picture.texture, ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h));
  } else if (!form.PaintsOwnPlainLook()) {
    DrawFrame(dl, r);
  }
  // Our pictures hold no text: the caption is always drawn over them.
  if (!form.Caption().empty())
    dl->AddText(ImVec2(r.x + 12, r.y + 8), kButtonText, Cp1252ToUtf8(form.Caption()).c_str());
}

}  // namespace qv::ui
