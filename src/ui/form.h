#pragma once
// Form: one game window, a frameless picture at a fixed place in the client
// area with its controls on it. Its picture is "\RECURSOS\" + its name +
// ".bmp" unless it names another; its picture buttons share the plates of
// ButtonPicturesFor("Boton") with their captions drawn over them.
//
// A window in full:
//
//   class frmBanco final : public Form {
//    public:
//     frmBanco() : Form("frmBanco", UiRect{200, 100, 400, 300}, {}, "Banco") { Cantidad.digits_only = true; }
//     void Form_Load() override { InitButton(imgDepositar, "imgDepositar", {20, 250, 120, 30}, "Depositar"); }
//     void DrawBody(FormCanvas& ui) override {
//       ui.TextBox("Cantidad", {20, 200, 120, 22}, Cantidad);
//       if (ui.Button(imgDepositar)) Windows().MsgBox("Depositado: " + Cantidad.text);
//     }
//     TextBox Cantidad;
//     clsGraphicalButton imgDepositar;
//   };
//
// registered once with WindowManager::Register("frmBanco", factory) and shown
// with Show("frmBanco"); tests drive it with UiTestDriver by the same names. FormCanvas draws the controls by name; each
// call draws one control this frame and says what the player did with it.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/graphical_button.h"
#include "ui/ui_basics.h"

namespace qv::ui {

class WindowManager;
class FormCanvas;

class Form : public ButtonOwner {
 public:
  // `background` is the game path of the window's picture; without one (or
  // when it is missing) the window draws its plain look with `caption`.
  Form(std::string name, UiRect rect, std::string background = {}, std::string caption = {});
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Background() const { return background_; }
  UiRect& Rect() { return rect_; }
  const UiRect& Rect() const { return rect_; }

  // Once, right after the window is loaded.
  virtual void Form_Load() {}
  // Each time the window is shown.
  virtual void Form_Activate() {}
  // The world table the window shows changed (the network code's Refill):
  // a window that keeps its own rows takes them again.
  virtual void Refill() {}
  // The window's controls, every frame while it is visible.
  virtual void DrawBody(FormCanvas& ui) = 0;
  // The pointer over the window (window coordinates); `over_control` when a
  // control is under it. Over the bare window the highlighted button goes
  // back to its normal picture.
  virtual void PointerOver(float x, float y, bool over_control);

  // The control Esc acts as, named as drawn: the window's close, cancel or
  // exit control, so the server hears what that control would send. Empty
  // when Esc leaves the window alone; kEscapeUnloads when the window has no
  // such control and Esc just closes it, sending nothing.
  virtual std::string_view EscapeControl() const;
  static constexpr std::string_view kEscapeUnloads = "*";

  // While open, the window takes the focus back whenever it loses it.
  bool KeepsFocus() const { return keeps_focus_; }
  // The window paints its own plain look around an area it leaves clear
  // (the main window's world view shows the engine's frame through it).
  virtual bool PaintsOwnPlainLook() const { return false; }
  clsFormMovementManager* Mover() { return movable_ ? &mover_ : nullptr; }

  // Set by the window manager while the window is loaded.
  void Attach(WindowManager* manager) { manager_ = manager; }

 protected:
  WindowManager& Windows() { return *manager_; }
  // The player may drag the window by its body.
  void EnableDragging(int VerticalLimit = 0);
  // Windows that switch pages or tabs swap their picture too.
  void SetBackground(std::string game_path) { background_ = std::move(game_path); }
  void SetKeepsFocus(bool keep) { keeps_focus_ = keep; }
  // A picture button of this window, named as the control.
  void InitButton(clsGraphicalButton& button, std::string name, UiRect rect, std::string caption,
                  bool start_disabled = false, bool click_sound = true);

 private:
  std::string name_;
  UiRect rect_;
  std::string background_;
  std::string caption_;
  WindowManager* manager_ = nullptr;
  clsFormMovementManager mover_;
  bool movable_ = false;
  bool keeps_focus_ = false;
};

struct TextBoxEvents {
  bool changed = false;
  bool enter = false;  // Enter pressed in the box
};

enum class Align { Left, Centre, Right };

// Draws the controls of one window in one frame. Rectangles are relative to
// the window's top-left corner; names are the controls' names.
class FormCanvas {
 public:
  // `blocked`: a modal window or a message box keeps the player from this
  // window, and its controls count as disabled.
  FormCanvas(WindowManager& manager, Form& form, bool blocked = false);

  void Label(std::string_view name, UiRect rect, std::string_view text, Colour colour = {}, Align align = Align::Left,
             bool wrap = false);
  // A label the player can click.
  bool ClickLabel(std::string_view name, UiRect rect, std::string_view text, Colour colour = {});
  TextBoxEvents TextBox(std::string_view name, UiRect rect, ui::TextBox& box);
  // A multi-line box the player reads but does not edit.
  void ReadOnlyText(std::string_view name, UiRect rect, std::string_view text);
  bool Button(clsGraphicalButton& button);
  // The row clicked this frame, or -1.
  int ListBox(std::string_view name, UiRect rect, ui::ListBox& list);
  // True when the player chose an item this frame.
  bool ComboBox(std::string_view name, UiRect rect, ui::ComboBox& combo);
  bool CheckBox(std::string_view name, UiRect rect, std::string_view caption, bool& value);
  // One option of a group: `group` holds the value of the chosen option.
  bool OptionButton(std::string_view name, UiRect rect, std::string_view caption, int& group, int value);
  SliderEvents Slider(std::string_view name, UiRect rect, ui::Slider& slider);
  // A row of tabs; true when the player picked another one.
  bool TabStrip(std::string_view name, UiRect rect, std::span<const std::string> tabs, int& selected);
  // A picture from the client folder; a plain frame when there is none.
  void PictureBox(std::string_view name, UiRect rect, std::string_view game_path);
  // A framed area drawn under the controls of a panel.
  void Panel(UiRect rect);
  // Escape pressed while this window has the keyboard.
  bool EscapePressed() const;

 private:
  UiRect OnScreen(UiRect rect) const;
  void Place(UiRect rect) const;
  ControlInfo& Register(std::string_view name, UiRect rect, std::string text, ControlKind kind, bool enabled = true);
  // The rows of a list or an open combo box; the row clicked, or -1.
  int Rows(std::string_view name, ui::ListBox& list);

  WindowManager& manager_;
  Form& form_;
  bool blocked_ = false;
};

}  // namespace qv::ui
