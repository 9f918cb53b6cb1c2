/*
 * Keeps the named windows as slots in drawing order, builds each form lazily from its factory, and
 * queues message boxes to be shown one at a time. Draw runs the frame: it routes Esc, restarts the
 * controls registry, draws each visible form (blocked when another modal is on top or a box is
 * open), draws the front box, and only then frees unloaded forms and drops controls of windows
 * that went away. Slot pointers are looked up again after anything that can run form code, since
 * that code may show, register or unload windows. Load, Hide, Unload and the box calls each bump
 * revision_.
 */
#include "ui/window_manager.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "net/game_context.h"
#include "base/support_log.h"
#include "base/text_encoding.h"

namespace qv::ui {

void DrawFormBackground(WindowManager& manager, const Form& form);
int TextBoxCallback(ImGuiInputTextCallbackData* data);

namespace {

// Forms are placed and sized from their own rectangle, with no ImGui decoration, and
// DrawFormBackground paints their background.
constexpr ImGuiWindowFlags kFormFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoScrollWithMouse;
constexpr float kBoxWidth = 380.0f;
constexpr float kBoxButtonWidth = 100.0f;

// Information, and any value outside the enum, give "i".
const char* IconText(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Question: return "?";
    case MessageIcon::Error: return "X";
    case MessageIcon::Information: break;
  }
  return "i";
}

}  // namespace

WindowManager::WindowManager(SoundSink& sound, PictureSource& pictures) : sound_(sound), pictures_(pictures) {}

WindowManager::~WindowManager() = default;

// Registering a name that already exists replaces only its factory; a loaded form and the slot's
// place in the order are kept.
void WindowManager::Register(std::string name, Factory make) {
  if (Slot* slot = FindSlot(name)) {
    slot->make = std::move(make);
    return;
  }
  Slot slot;
  slot.name = std::move(name);
  slot.make = std::move(make);
  slots_.push_back(std::move(slot));
}

// Linear search by name; Register never adds a second slot with the same name.
WindowManager::Slot* WindowManager::FindSlot(std::string_view name) {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.name == name; });
  return it == slots_.end() ? nullptr : &*it;
}

const WindowManager::Slot* WindowManager::FindSlot(std::string_view name) const {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.name == name; });
  return it == slots_.end() ? nullptr : &*it;
}

Form* WindowManager::FindForm(std::string_view name) {
  Slot* slot = FindSlot(name);
  return slot ? slot->form.get() : nullptr;
}

// Builds the form on first use, hidden, and attaches it before Form_Load runs. Returns nullptr for
// an unknown name or when Form_Load unloaded the window again. revision_ is bumped even when
// nothing is built.
Form* WindowManager::Load(std::string_view name) {
  ++revision_;
  Slot* slot = FindSlot(name);
  if (!slot) return nullptr;
  if (!slot->form) {
    slot->form = slot->make();
    slot->visible = false;
    slot->form->Attach(this);
    Form* form = slot->form.get();
    form->Form_Load();
    // Form_Load may unload the window again.
    slot = FindSlot(name);
    if (!slot || slot->form.get() != form) return nullptr;
  }
  return slot->form.get();
}

// The slot moves to the end of the order so it draws on top, and focus_next makes its next
// DrawForm take focus. Form_Activate runs on every Show, even for a window already visible, and
// the form is looked up again because Form_Activate may unload it.
Form* WindowManager::Show(std::string_view name, ShowMode mode) {
  Form* form = Load(name);
  if (!form) return nullptr;
  // The window goes on top: last in the drawing order.
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.name == name; });
  // The iterator is valid because Load just returned a form for this name; moving the slot carries
  // its form with it.
  Slot moved = std::move(*it);
  slots_.erase(it);
  moved.visible = true;
  moved.mode = mode;
  moved.focus_next = true;
  slots_.push_back(std::move(moved));
  form->Form_Activate();
  return FindForm(name);
}

void WindowManager::Hide(std::string_view name) {
  ++revision_;
  if (Slot* slot = FindSlot(name)) slot->visible = false;
}

// The slot stays registered with no form, so a later Load builds a new one. The form itself is
// kept alive in freed_ until Draw ends.
void WindowManager::Unload(std::string_view name) {
  ++revision_;
  Slot* slot = FindSlot(name);
  if (!slot || !slot->form) return;
  slot->visible = false;
  // The window may be the one drawing now: free it after the frame.
  freed_.push_back(std::move(slot->form));
}

// Names are collected first and then unloaded one by one.
void WindowManager::UnloadAllExcept(std::initializer_list<std::string_view> keep) {
  std::vector<std::string> names;
  for (const Slot& s : slots_)
    if (std::find(keep.begin(), keep.end(), s.name) == keep.end()) names.push_back(s.name);
  for (const std::string& n : names) Unload(n);
}

bool WindowManager::IsLoaded(std::string_view name) const {
  const Slot* slot = FindSlot(name);
  return slot && slot->form;
}

bool WindowManager::IsVisible(std::string_view name) const {
  const Slot* slot = FindSlot(name);
  return slot && slot->form && slot->visible;
}

// A pending message box counts as something visible.
bool WindowManager::AnyVisible() const {
  return !boxes_.empty() || std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.form && s.visible; });
}

// Boxes are queued first in, first out; only the front one is drawn, and the next appears once it
// has been answered.
void WindowManager::MsgBox(std::string_view text, std::string_view caption, std::function<void()> on_closed,
                           MessageIcon icon) {
  ++revision_;
  PendingBox box;
  box.kind = BoxKind::Ok;
  box.icon = icon;
  box.text = text;
  box.caption = caption;
  box.on_ok = std::move(on_closed);
  boxes_.push_back(std::move(box));
}

void WindowManager::AskYesNo(std::string_view text, std::string_view caption, std::function<void(bool)> on_answer) {
  ++revision_;
  PendingBox box;
  box.kind = BoxKind::YesNo;
  box.icon = MessageIcon::Question;
  box.text = text;
  box.caption = caption;
  box.on_yes_no = std::move(on_answer);
  boxes_.push_back(std::move(box));
}

void WindowManager::InputBox(std::string_view prompt, std::string_view caption, std::string_view default_answer,
                             std::function<void(std::optional<std::string>)> on_answer) {
  ++revision_;
  PendingBox box;
  box.kind = BoxKind::Input;
  box.text = prompt;
  box.caption = caption;
  box.answer.text = default_answer;
  // The answer is capped at 255 characters through the text box callback's length rule.
  box.answer.max_length = 255;
  box.on_input = std::move(on_answer);
  boxes_.push_back(std::move(box));
}

std::string WindowManager::MessageBoxText() const { return boxes_.empty() ? std::string() : boxes_.front().text; }

// Walks the windows from the top down. When any modal window is visible, non-modal ones are
// skipped and the topmost modal alone decides: its escape control or nothing. Otherwise windows
// with no usable escape control are passed over.
std::optional<std::pair<std::string, std::string>> WindowManager::EscapeTarget() const {
  // Topmost first; a modal window is the only one the player reaches.
  const bool any_modal = std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) {
    return s.form && s.visible && s.mode == ShowMode::Modal;
  });
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
    if (!it->form || !it->visible || (any_modal && it->mode != ShowMode::Modal)) continue;
    const std::string_view control = it->form->EscapeControl();
    // An unloading escape is returned whether or not the window drew anything.
    if (control == Form::kEscapeUnloads) return std::pair{it->name, std::string(control)};
    // A control drawn disabled (a close that waits for the server) still
    // takes the Esc: it does nothing then, as a click on it would.
    if (!control.empty() && controls_.Find(it->name, control)) return std::pair{it->name, std::string(control)};
    if (any_modal) return std::nullopt;
  }
  return std::nullopt;
}

bool WindowManager::EscapeHasATarget() const { return MessageBoxOpen() || EscapeTarget().has_value(); }

// The press is consumed, so only the first matching call in a frame returns true.
bool WindowManager::TakeEscapePress(std::string_view window, std::string_view control) {
  if (!escape_press_ || escape_press_->first != window || escape_press_->second != control) return false;
  escape_press_.reset();
  return true;
}

void WindowManager::Draw() {
  // Esc goes to the open message box (which answers it itself) or to the
  // escape control of the topmost window, found as the last frame drew it.
  escape_press_.reset();
  escape_taken_ = false;
  // Passing repeat as false means a held Esc counts only once.
  if (ImGui::IsKeyPressed(ImGui::GetIO().KeyMap[ImGuiKey_Escape], false)) {
    if (MessageBoxOpen()) {
      escape_taken_ = true;
    } else if (auto target = EscapeTarget()) {
      escape_taken_ = true;
      // The window is unloaded before drawing, so it is not drawn in this frame.
      if (target->second == Form::kEscapeUnloads)
        Unload(target->first);
      else
        escape_press_ = std::move(target);
    }
  }
  controls_.BeginFrame();
  // The topmost visible modal window, if any, is the only one the player reaches.
  const Slot* modal = nullptr;
  // The last visible modal in drawing order is the topmost one.
  for (const Slot& s : slots_)
    if (s.form && s.visible && s.mode == ShowMode::Modal) modal = &s;
  const std::string modal_name = modal ? modal->name : std::string();

  // Names are copied because form code may show windows, which reorders slots. A window registered
  // during the loop is not in the list and starts drawing next frame.
  std::vector<std::string> order;
  for (const Slot& s : slots_) order.push_back(s.name);
  for (const std::string& name : order) {
    Slot* slot = FindSlot(name);
    if (!slot || !slot->form || !slot->visible) continue;
    // An open box blocks every form; otherwise only the topmost modal, when there is one, stays
    // reachable.
    const bool blocked = MessageBoxOpen() || (!modal_name.empty() && name != modal_name);
    DrawForm(name, blocked);
  }
  DrawMessageBox();
  escape_press_.reset();
  // Freed only after all drawing, so a form that unloaded itself outlives its own DrawForm.
  freed_.clear();
  // What an unloaded window or an answered box drew goes with it.
  controls_.KeepOnly([this](std::string_view window) {
    return window == kMessageBoxWindow ? MessageBoxOpen() : IsLoaded(window);
  });
}

std::vector<std::string> WindowManager::LoadedWindows() const {
  std::vector<std::string> names;
  for (const Slot& s : slots_)
    if (s.form) names.push_back(s.name);
  return names;
}

// Draw calls this only for a slot that has a visible form.
void WindowManager::DrawForm(const std::string& name, bool blocked) {
  // The window's controls may show, hide or unload windows (itself too), so
  // the slot is looked up again afterwards; the form itself lives until the
  // end of the frame.
  Slot* slot = FindSlot(name);
  Form& form = *slot->form;
  const UiRect& r = form.Rect();
  ImGui::SetNextWindowPos(ImVec2(r.x, r.y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(r.w, r.h), ImGuiCond_Always);
  // A newly shown window takes focus once; a form that keeps focus takes it again every frame
  // while it is not blocked.
  if (slot->focus_next || (form.KeepsFocus() && !blocked)) {
    ImGui::SetNextWindowFocus();
    slot->focus_next = false;
  }
  // With no padding and no border, control rectangles measured from the window origin match form
  // coordinates.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const bool open = ImGui::Begin(form.Name().c_str(), nullptr, kFormFlags);
  ImGui::PopStyleVar(2);
  if (open) {
    DrawFormBackground(*this, form);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Told before the controls draw, so what it changes shows in this frame.
    if (!blocked && ImGui::IsWindowHovered())
      form.PointerOver(mouse.x - form.Rect().x, mouse.y - form.Rect().y, ImGui::IsAnyItemHovered());
    DrawBodyGuarded(form, blocked);
    // Skips the drag handling when the window unloaded itself while drawing, because its form then
    // sits in freed_.
    if (!blocked && FindForm(name) == &form) {
      const float x = mouse.x - form.Rect().x, y = mouse.y - form.Rect().y;
      const bool hovered = ImGui::IsWindowHovered();
      const bool over_control = ImGui::IsAnyItemHovered();
      // A drag holds the pointer until the button is let go, wherever it goes.
      if (clsFormMovementManager* mover = form.Mover()) {
        // A drag starts only with a click on the window's empty area, then follows the pointer
        // while the button is held, even outside the window.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && hovered && !over_control) mover->MouseDown(x, y);
        else if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) mover->MouseMove(x, y, true);
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) mover->MouseUp();
      }
    }
  }
  ImGui::End();
}

// The window stack depth is recorded before drawing, so a caught exception closes only the windows
// opened inside DrawBody.
void WindowManager::DrawBodyGuarded(Form& form, bool blocked) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const int depth = g.CurrentWindowStack.Size;
  // Disables the controls of a blocked window; EndDisabled is reached only when DrawBody returns
  // normally.
  ImGui::BeginDisabled(blocked);
  try {
    FormCanvas canvas(*this, form, blocked);
    form.DrawBody(canvas);
  } catch (const std::exception& e) {
    // Whatever the controls opened (child areas, lists, popups, disabled
    // spans) is closed so the frame ends whole; a window that fails keeps
    // failing every frame, so it is told once.
    while (g.CurrentWindowStack.Size > depth) {
      ImGui::ErrorCheckEndWindowRecover(nullptr);
      if (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow)
        ImGui::EndChild();
      else
        ImGui::End();
    }
    ImGui::ErrorCheckEndWindowRecover(nullptr);
    // The controls may have shown or unloaded windows: the slot is looked up
    // again.
    Slot* slot = FindSlot(form.Name());
    if (slot && !slot->draw_failed) LogError("Error al dibujar la ventana " + form.Name() + ": " + e.what());
    if (slot) slot->draw_failed = true;
    return;
  }
  ImGui::EndDisabled();
}

// Centres the front box in the client area, 380 wide and 190 tall for input or 150 otherwise, and
// focuses it on every frame so it stays above the forms.
void WindowManager::DrawMessageBox() {
  if (boxes_.empty()) return;
  PendingBox& box = boxes_.front();
  const float height = box.kind == BoxKind::Input ? 190.0f : 150.0f;
  const UiRect r{(kClientWidth - kBoxWidth) / 2, (kClientHeight - height) / 2, kBoxWidth, height};
  ImGui::SetNextWindowPos(ImVec2(r.x, r.y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(r.w, r.h), ImGuiCond_Always);
  ImGui::SetNextWindowFocus();
  // An empty caption gets the default title; the "##" suffix keeps the ImGui window id tied to the
  // message box name whatever caption is shown.
  const std::string title = (box.caption.empty() ? std::string("Quorvane KV") : Cp1252ToUtf8(box.caption)) +
                            "##" + std::string(kMessageBoxWindow);
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings);
  // Registers a control under the message box's window name as enabled and of the given kind; the
  // hand and AnswerMessageBox find the box's Prompt, Text, OK, Yes, No and Cancel this way.
  const auto add = [&](std::string_view name, const UiRect& rect, std::string text, ControlKind kind) {
    controls_.Add(ControlInfo{std::string(kMessageBoxWindow), std::string(name), rect, std::move(text), true}).kind =
        kind;
  };
  // The prompt's rectangle is the whole box.
  add("Prompt", r, box.text, ControlKind::Label);
  ImGui::TextUnformatted(IconText(box.icon));
  ImGui::SameLine();
  ImGui::PushTextWrapPos(kBoxWidth - 16);
  ImGui::TextUnformatted(Cp1252ToUtf8(box.text).c_str());
  ImGui::PopTextWrapPos();

  const ImGuiIO& io = ImGui::GetIO();
  const bool enter = ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_Enter], false);
  const bool escape = ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_Escape], false);
  std::optional<bool> answer;

  if (box.kind == BoxKind::Input) {
    ImGui::SetCursorPosY(height - 80);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushItemWidth(kBoxWidth - 16);
    // The answer is kept in Windows-1252, converted to UTF-8 into this buffer every frame (cut to
    // 1023 bytes), edited, and converted back.
    char buffer[1024] = {};
    const std::string utf8 = Cp1252ToUtf8(box.answer.text).substr(0, sizeof buffer - 1);
    std::copy(utf8.begin(), utf8.end(), buffer);
    // Focus goes to the field on the first frame the box appears, so typing goes straight into it.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    // Enter in the box answers it; the box is the only control that takes
    // keys. Its length cap and the characters it takes are a text box's.
    if (ImGui::InputText("##Text", buffer, sizeof buffer,
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCharFilter |
                             ImGuiInputTextFlags_CallbackEdit,
                         TextBoxCallback, &box.answer))
      answer = true;
    box.answer.text = Utf8ToCp1252(buffer);
    ImGui::PopItemWidth();
    // The rectangle starts at the cursor taken before InputText, with the pushed item width and a
    // fixed height of 20.
    add("Text", UiRect{at.x, at.y, kBoxWidth - 16, 20}, box.answer.text, ControlKind::TextBox);
  }

  ImGui::SetCursorPosY(height - 40);
  const auto button = [&](std::string_view name, const char* caption, float x) {
    ImGui::SetCursorPosX(x);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Recorded at the cursor position just before ImGui draws the button, so the registered
    // rectangle is where the button appears.
    add(name, UiRect{at.x, at.y, kBoxButtonWidth, 24}, caption, ControlKind::Button);
    const bool pressed = ImGui::Button(Cp1252ToUtf8(caption).c_str(), ImVec2(kBoxButtonWidth, 24));
    ImGui::SameLine();
    return pressed;
  };
  switch (box.kind) {
    case BoxKind::Ok:
      // The OK button, Enter and Esc all close an OK box as a positive answer.
      if (button("OK", "Aceptar", (kBoxWidth - kBoxButtonWidth) / 2) || enter || escape) answer = true;
      break;
    case BoxKind::YesNo:
      if (button("Yes", "S\xED", kBoxWidth / 2 - kBoxButtonWidth - 8) || enter) answer = true;
      // If Enter and Esc both arrive in one frame, No is assigned last and wins.
      if (button("No", "No", kBoxWidth / 2 + 8) || escape) answer = false;
      break;
    case BoxKind::Input:
      // Enter in the field already answered positive through InputText; Esc cancels.
      if (button("OK", "Aceptar", kBoxWidth / 2 - kBoxButtonWidth - 8)) answer = true;
      if (button("Cancel", "Cancelar", kBoxWidth / 2 + 8) || escape) answer = false;
      break;
  }
  ImGui::End();
  // The box is popped before its callback runs, so a box the callback opens is queued behind any
  // others still waiting.
  if (answer) {
    PendingBox done = std::move(boxes_.front());
    boxes_.pop_front();
    Answer(std::move(done), *answer);
  }
}

// An OK box ignores positive; an input box passes its text only on a positive answer and nullopt
// on cancel; missing callbacks are skipped.
void WindowManager::Answer(PendingBox box, bool positive) {
  switch (box.kind) {
    case BoxKind::Ok:
      if (box.on_ok) box.on_ok();
      break;
    case BoxKind::YesNo:
      if (box.on_yes_no) box.on_yes_no(positive);
      break;
    case BoxKind::Input:
      if (box.on_input) box.on_input(positive ? std::optional<std::string>(box.answer.text) : std::nullopt);
      break;
  }
}

}  // namespace qv::ui
