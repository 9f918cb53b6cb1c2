/*
 * Turns one requested action (press, double click, set, select) into a queue of input steps, one
 * step per frame. Start queues a single Locate step. BeforeFrame resolves Locate steps against the
 * controls the last frame recorded and replaces each with Move, Button, Key, Chars and Idle steps,
 * then feeds the front step into ImGui's IO. AfterFrame pops the step once it has been fed. A
 * Select on a list or combo box queues a second Locate for the row, so one action can locate
 * twice, and any failure empties the queue and leaves the reason in error_.
 */
#include "ui/ui_hand.h"

#include <imgui.h>

#include <algorithm>

namespace qv::ui {
namespace {

// A window shown by the last action draws its controls with the next frame
// or so; past this many frames a control still not drawn is not there.
constexpr int kLocateFrames = 3;

// Letters, digits and underscore are allowed in both names; only control names also take '(', ')',
// '#' and '.'.
bool IsNameCharacter(char c, bool control) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') return true;
  return control && (c == '(' || c == ')' || c == '#' || c == '.');
}

}  // namespace

// Splits at the first dot, so "frmMain.lblVida(0)" gives window "frmMain" and control
// "lblVida(0)", and "a.b.c" gives window "a" and control "b.c". Text with no dot, or with nothing
// before or after it, is rejected.
std::optional<ControlAddress> ParseControlAddress(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) return std::nullopt;
  ControlAddress a{std::string(text.substr(0, dot)), std::string(text.substr(dot + 1))};
  if (!std::all_of(a.window.begin(), a.window.end(), [](char c) { return IsNameCharacter(c, false); }))
    return std::nullopt;
  if (!std::all_of(a.control.begin(), a.control.end(), [](char c) { return IsNameCharacter(c, true); }))
    return std::nullopt;
  // An index is digits in brackets at the end: "lblVida(0)".
  if (const std::size_t open = a.control.find('('); open != std::string::npos) {
    const std::size_t close = a.control.find(')', open);
    // Rejects "(0)" with no name before it, anything after the first ')' or no ')' at all (npos
    // never equals size - 1), and "()" with no digits.
    if (open == 0 || close != a.control.size() - 1 || close == open + 1) return std::nullopt;
    for (std::size_t i = open + 1; i < close; ++i)
      if (a.control[i] < '0' || a.control[i] > '9') return std::nullopt;
  } else if (a.control.find(')') != std::string::npos) {
    return std::nullopt;
  }
  return a;
}

// Drops any action in progress along with the last error, and forces the single step to Locate
// whatever kind the caller set.
void UiHand::Start(Step locate) {
  steps_.clear();
  error_.clear();
  // A new action gets the full kLocateFrames of waiting.
  located_waits_ = 0;
  locate.kind = StepKind::Locate;
  steps_.push_back(std::move(locate));
}

void UiHand::Press(const ControlAddress& at) { Start(Step{.at = at, .purpose = Purpose::Press}); }

void UiHand::DoubleClick(const ControlAddress& at) { Start(Step{.at = at, .purpose = Purpose::DoubleClick}); }

void UiHand::Set(const ControlAddress& at, std::string utf8) {
  Start(Step{.at = at, .purpose = Purpose::Set, .text = std::move(utf8)});
}

void UiHand::Select(const ControlAddress& at, int n) { Start(Step{.at = at, .purpose = Purpose::Select, .n = n}); }

// Emptying the queue makes Busy() false, and dropping the pointer and button stops BeforeFrame
// from overriding the platform's mouse.
void UiHand::Fail(std::string why) {
  error_ = std::move(why);
  steps_.clear();
  pointer_.reset();
  button_ = false;
}

// Each entry is one frame; two clicks give Move, Move, down, up, down, up, Idle, which is seven
// frames.
void UiHand::ClickAt(float x, float y, int clicks, std::deque<Step>& into) const {
  // Hovering settles over two frames: the UI decides what is under the
  // pointer from the frame before.
  into.push_back(Step{.kind = StepKind::Move, .x = x, .y = y});
  into.push_back(Step{.kind = StepKind::Move, .x = x, .y = y});
  for (int i = 0; i < clicks; ++i) {
    // Press and release are separate frames, so the UI sees the button go down and then come up.
    into.push_back(Step{.kind = StepKind::Button, .down = true});
    into.push_back(Step{.kind = StepKind::Button, .down = false});
  }
  // What the click changed is drawn.
  into.push_back(Step{.kind = StepKind::Idle});
}

// Returns false only while the control has not been drawn yet. It returns true both when it failed
// and when it replaced the Locate with the action's frames.
bool UiHand::Locate() {
  // Copied, because pop_front and Fail below would leave a reference dangling.
  const Step step = steps_.front();
  const std::string address = step.at.Text();
  // The message box is not a registered window, so the registry check is skipped and
  // MessageBoxOpen stands for its visibility.
  const bool box_window = step.at.window == kMessageBoxWindow;
  if (!box_window && !windows_.IsRegistered(step.at.window)) {
    Fail("there is no window named " + step.at.window);
    return true;
  }
  const bool open = box_window ? windows_.MessageBoxOpen() : windows_.IsVisible(step.at.window);
  const ControlInfo* info = open ? windows_.Controls().Find(step.at.window, step.at.control) : nullptr;
  if (!info) {
    // BeforeFrame stops at the first miss in a frame, so with kLocateFrames at 3 the control gets
    // three frames to appear, and the fourth miss fails.
    if (++located_waits_ <= kLocateFrames) return false;
    if (!open) {
      Fail(box_window ? std::string("no message box is open") : "the window " + step.at.window + " is not open");
    } else if (windows_.Controls().FindAny(step.at.window, step.at.control)) {
      Fail(address + " is not shown");
    } else {
      Fail("the window " + step.at.window + " has no control " + step.at.control);
    }
    return true;
  }
  // A second Locate in the same action (the row of a Select) gets its own wait.
  located_waits_ = 0;
  steps_.pop_front();

  const UiRect& r = info->rect;
  // Near the left edge: a combo box opens from there, a check box has its
  // square there, and a text box puts the cursor at its end.
  const float edge_x = r.x + std::min(r.w / 2, 6.0f);
  std::deque<Step> frames;
  const auto kind_error = [&](std::string_view wanted) {
    Fail(address + " is a " + std::string(ControlKindName(info->kind)) + ", not " + std::string(wanted));
  };
  // Each case either fails (Fail empties the queue and true is returned) or fills frames.
  switch (step.purpose) {
    case Purpose::Press:
    case Purpose::DoubleClick:
      if (!IsPressable(info->kind)) {
        kind_error("something the player can click");
        return true;
      }
      // Press gives one click, DoubleClick gives two.
      ClickAt(edge_x, r.CentreY(), step.purpose == Purpose::Press ? 1 : 2, frames);
      break;
    // Comes only from the Locate that Select queues for a row. The row is clicked at its centre
    // without any kind check.
    case Purpose::SelectRow:
      ClickAt(r.CentreX(), r.CentreY(), 1, frames);
      break;
    case Purpose::Set:
      if (info->kind == ControlKind::Slider) {
        if (!info->enabled) {
          Fail(address + " is disabled");
          return true;
        }
        // A click with Control held turns a slider into a box for its value,
        // with the value selected; the typed number and Enter set it.
        frames.push_back(Step{.kind = StepKind::Move, .x = r.CentreX(), .y = r.CentreY()});
        frames.push_back(Step{.kind = StepKind::Move, .x = r.CentreX(), .y = r.CentreY()});
        // io.KeyCtrl is rewritten on every Button and Key step, so ctrl is set on both the press
        // and the release to keep Control held through the click.
        frames.push_back(Step{.kind = StepKind::Button, .down = true, .ctrl = true});
        frames.push_back(Step{.kind = StepKind::Button, .down = false, .ctrl = true});
        frames.push_back(Step{.kind = StepKind::Idle});
        frames.push_back(Step{.kind = StepKind::Key, .down = true, .key = ImGuiKey_A, .ctrl = true});
        // This release leaves ctrl false, which lets go of Control as well.
        frames.push_back(Step{.kind = StepKind::Key, .down = false, .key = ImGuiKey_A});
        // The whole text goes into a single frame through AddInputCharactersUTF8.
        frames.push_back(Step{.kind = StepKind::Chars, .text = step.text});
        frames.push_back(Step{.kind = StepKind::Key, .down = true, .key = ImGuiKey_Enter});
        frames.push_back(Step{.kind = StepKind::Key, .down = false, .key = ImGuiKey_Enter});
        frames.push_back(Step{.kind = StepKind::Idle});
        break;
      }
      if (info->kind != ControlKind::TextBox) {
        kind_error("a text box or a slider");
        return true;
      }
      ClickAt(edge_x, r.CentreY(), 1, frames);
      // Select all, then type over it.
      frames.push_back(Step{.kind = StepKind::Key, .down = true, .key = ImGuiKey_A, .ctrl = true});
      frames.push_back(Step{.kind = StepKind::Key, .down = false, .key = ImGuiKey_A});
      // An empty text gives no characters to type over the selection, so Backspace deletes it
      // instead.
      if (step.text.empty()) {
        frames.push_back(Step{.kind = StepKind::Key, .down = true, .key = ImGuiKey_Backspace});
        frames.push_back(Step{.kind = StepKind::Key, .down = false, .key = ImGuiKey_Backspace});
      } else {
        frames.push_back(Step{.kind = StepKind::Chars, .text = step.text});
      }
      frames.push_back(Step{.kind = StepKind::Idle});
      break;
    case Purpose::Select:
      if (info->kind == ControlKind::ItemGrid) {
        // Cells are matched by their slot number among info->slots, not by position in the list.
        const auto cell = std::find_if(info->slots.begin(), info->slots.end(),
                                       [&](const GridSlotInfo& s) { return s.slot == step.n; });
        if (cell == info->slots.end()) {
          Fail(address + " has no slot " + std::to_string(step.n) + " in sight");
          return true;
        }
        ClickAt(cell->rect.CentreX(), cell->rect.CentreY(), 1, frames);
        break;
      }
      if (info->kind != ControlKind::ListBox && info->kind != ControlKind::ComboBox) {
        kind_error("a list, combo box or item grid");
        return true;
      }
      // With 3 rows, n from 0 to 2 is accepted, and n = 3 fails with "has no row 3 (it has 3)".
      if (step.n < 0 || step.n >= static_cast<int>(info->rows.size())) {
        Fail(address + " has no row " + std::to_string(step.n) + " (it has " + std::to_string(info->rows.size()) +
             ")");
        return true;
      }
      // A combo box opens first; its rows show with the next frames.
      if (info->kind == ControlKind::ComboBox) ClickAt(edge_x, r.CentreY(), 1, frames);
      // The row is addressed as the control name, '#' and n, for example "cboClase#2". For a combo
      // box this Locate follows the opening click, so it waits for the popup's rows to be drawn.
      frames.push_back(Step{.kind = StepKind::Locate,
                            .at = ControlAddress{step.at.window, step.at.control + "#" + std::to_string(step.n)},
                            .purpose = Purpose::SelectRow});
      break;
  }
  // The frames go in front of whatever is still queued, in their own order.
  steps_.insert(steps_.begin(), frames.begin(), frames.end());
  return true;
}

// Resolves Locate steps in a loop, because a list box's Select yields another Locate at the front,
// which can be resolved in the same frame against the same recorded controls.
void UiHand::BeforeFrame() {
  applied_ = false;
  while (!steps_.empty() && steps_.front().kind == StepKind::Locate)
    if (!Locate()) break;
  ImGuiIO& io = ImGui::GetIO();
  // While a Locate is still waiting nothing is fed, applied_ stays false, and AfterFrame keeps the
  // step.
  if (!steps_.empty() && steps_.front().kind != StepKind::Locate) {
    const Step& step = steps_.front();
    switch (step.kind) {
      case StepKind::Move: pointer_ = std::pair{step.x, step.y}; break;
      case StepKind::Button:
        button_ = step.down;
        io.KeyCtrl = step.ctrl;
        break;
      case StepKind::Key:
        // KeyMap turns the ImGuiKey number into the KeysDown index; the test driver maps each
        // number to itself.
        io.KeysDown[io.KeyMap[step.key]] = step.down;
        io.KeyCtrl = step.ctrl;
        break;
      case StepKind::Chars: io.AddInputCharactersUTF8(step.text.c_str()); break;
      case StepKind::Idle:
      case StepKind::Locate: break;
    }
    // Idle counts as fed too, so it uses up its frame and is then popped.
    applied_ = true;
  }
  // The hand holds the pointer for the whole action: the platform puts the
  // real pointer in at every frame.
  if (pointer_) {
    io.MousePos = ImVec2(pointer_->first, pointer_->second);
    io.MouseDown[0] = button_;
  }
}

// Pops only a step BeforeFrame fed this frame. Once the queue is empty, whether the action
// finished or failed, the pointer and button are let go.
void UiHand::AfterFrame() {
  if (applied_ && !steps_.empty()) steps_.pop_front();
  applied_ = false;
  if (steps_.empty()) {
    pointer_.reset();
    button_ = false;
  }
}

}  // namespace qv::ui
