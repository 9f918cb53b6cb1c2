#pragma once
// The game windows of the client: which are loaded, which are visible and in
// what order, which one is modal, and the message boxes over all of them.
// Windows are loaded when shown and unloaded when closed; a window unloaded
// while it draws is freed after the frame. Message boxes never block: each
// one calls back when it is answered, and every window below it waits.
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/form.h"
#include "ui/ui_basics.h"

namespace qv {
class SoundSink;
}

namespace qv::ui {

enum class ShowMode { Modeless, Modal };
enum class MessageIcon { Information, Question, Error };

// The name under which message boxes register their controls: the buttons
// "OK", "Yes", "No", "Cancel", the message "Prompt" and the input box's
// answer "Text".
inline constexpr std::string_view kMessageBoxWindow = "MsgBox";

class WindowManager {
 public:
  using Factory = std::function<std::unique_ptr<Form>()>;

  WindowManager(SoundSink& sound, PictureSource& pictures);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Windows are known by name; the factory makes a fresh one at each load.
  void Register(std::string name, Factory make);

  // Loads the window when needed (hidden) and returns it; null for a name
  // never registered.
  Form* Load(std::string_view name);
  // Loads when needed, shows and brings to the front. A modal window keeps
  // every other window from the player until it is hidden or unloaded.
  Form* Show(std::string_view name, ShowMode mode = ShowMode::Modeless);
  void Hide(std::string_view name);
  void Unload(std::string_view name);
  void UnloadAllExcept(std::initializer_list<std::string_view> keep);
  bool IsRegistered(std::string_view name) const { return FindSlot(name) != nullptr; }
  bool IsLoaded(std::string_view name) const;
  bool IsVisible(std::string_view name) const;
  bool AnyVisible() const;
  // Names of the loaded windows, in drawing order (last on top).
  std::vector<std::string> LoadedWindows() const;

  template <class T>
  T* Find(std::string_view name) {
    return dynamic_cast<T*>(FindForm(name));
  }

  // Message boxes, shown one at a time in the order asked. Texts are
  // Windows-1252.
  void MsgBox(std::string_view text, std::string_view caption = {}, std::function<void()> on_closed = {},
              MessageIcon icon = MessageIcon::Information);
  void AskYesNo(std::string_view text, std::string_view caption, std::function<void(bool yes)> on_answer);
  // The answer, or nothing when cancelled.
  void InputBox(std::string_view prompt, std::string_view caption, std::string_view default_answer,
                std::function<void(std::optional<std::string>)> on_answer);
  bool MessageBoxOpen() const { return !boxes_.empty(); }
  // Moves on whenever a window or a message box is loaded, shown, hidden or
  // unloaded from outside the windows' own drawing.
  std::uint64_t Revision() const { return revision_; }
  // The text of the box on screen, empty when none is.
  std::string MessageBoxText() const;

  // One frame of every visible window and the open message box; call between
  // the UI's frame start and its rendering.
  void Draw();

  // Esc answers the open message box as its Cancel or No would, else acts
  // as the escape control (Form::EscapeControl) of the topmost window that
  // has one, as the last frame drew it; a modal window keeps it from
  // the windows below. Whether Esc would act on anything now: the main
  // window's key bindings get only an Esc that does not.
  bool EscapeHasATarget() const;
  // Whether Esc presses this control in the frame being drawn (FormCanvas).
  bool TakeEscapePress(std::string_view window, std::string_view control);
  // Esc acted on a box or a window in the frame being drawn.
  bool EscapeTaken() const { return escape_taken_; }

  ControlRegistry& Controls() { return controls_; }
  const ControlRegistry& Controls() const { return controls_; }
  SoundSink& Sound() { return sound_; }
  PictureSource& Pictures() { return pictures_; }

 private:
  enum class BoxKind { Ok, YesNo, Input };
  struct PendingBox {
    BoxKind kind = BoxKind::Ok;
    MessageIcon icon = MessageIcon::Information;
    std::string text, caption;
    TextBox answer;
    std::function<void()> on_ok;
    std::function<void(bool)> on_yes_no;
    std::function<void(std::optional<std::string>)> on_input;
  };
  struct Slot {
    std::string name;
    Factory make;
    std::unique_ptr<Form> form;
    bool visible = false;
    ShowMode mode = ShowMode::Modeless;
    bool focus_next = false;
    bool draw_failed = false;  // logged once; the window goes on drawing
  };

  Slot* FindSlot(std::string_view name);
  const Slot* FindSlot(std::string_view name) const;
  Form* FindForm(std::string_view name);
  void DrawForm(const std::string& name, bool blocked);
  // Draws the window's controls; an error thrown while they draw is logged
  // once for the window and the frame is finished as if they had drawn.
  void DrawBodyGuarded(Form& form, bool blocked);
  void DrawMessageBox();
  void Answer(PendingBox box, bool positive);
  // The window and control Esc would act on, from the last frame drawn.
  std::optional<std::pair<std::string, std::string>> EscapeTarget() const;

  SoundSink& sound_;
  PictureSource& pictures_;
  ControlRegistry controls_;
  std::vector<Slot> slots_;                 // in the order shown: last on top
  std::vector<std::unique_ptr<Form>> freed_;  // unloaded while drawing
  std::deque<PendingBox> boxes_;
  std::uint64_t revision_ = 0;
  std::optional<std::pair<std::string, std::string>> escape_press_;
  bool escape_taken_ = false;
};

}  // namespace qv::ui
