#pragma once
// The main window's keyboard: key releases become game actions (fixed keys,
// game-master keys, the digit-row messages and the bound actions), the chat
// line and the two game-master lines collect text, walking polls the held
// keys once per frame, and the work macro repeats a gathering skill.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/input_context.h"

namespace qv {

// A single-line text box of the main window.
struct TextLine {
  std::string text;
  bool visible = false;
};

// Which of the main window's parts has the keyboard.
enum class InputFocus { World, ChatLine, GlobalLine, GmLine, InventoryOrSpells };

class KeyboardInput {
 public:
  static constexpr std::size_t kChatLineMax = 160;
  static constexpr std::int64_t kMovementPollMs = 53;
  static constexpr std::int64_t kWorkMacroMs = 900;
  static constexpr std::int16_t kDeadUsableType = 31;

  explicit KeyboardInput(InputContext& ctx) : ctx_(ctx) {}

  // Key-down anywhere in the main window: only records whether the key is
  // really held (a synthesised key is not).
  void KeyDown(int key, bool physically_down);
  // Key-up: the action dispatch, then the key-up of the focused text line.
  void KeyUp(int key, int modifiers);

  // Characters typed into the chat line or a game-master line: control
  // codes other than backspace and codes above 250 never reach the box.
  static bool AcceptLineChar(int code);
  // The chat line's text after an edit (the view passes the box text).
  void ChatLineChanged(std::string text);
  // A game-master line's text after an edit.
  void GmLineChanged(std::string text);

  TextLine& SendTxt() { return send_txt_; }
  TextLine& SendRmstxt() { return send_rms_; }
  TextLine& SendGms() { return send_gms_; }
  TextLine& SendCMSTXT() { return send_cms_; }
  const std::string& PendingChatText() const { return pending_chat_; }
  const std::string& PendingGmText() const { return pending_gm_; }
  InputFocus Focus() const { return focus_; }
  void SetFocus(InputFocus f) { focus_ = f; }

  void PollMovementKeys();
  // When the movement keys were last read (empty until the first time).
  std::optional<std::int64_t> LastMovementPoll() const { return last_poll_; }
  void StepInDirection(int heading);
  void StepAtRandom();

  void UseSelectedItem(int kind);
  void DropSelectedItem();
  void EquipSelectedItem();
  void PickUpHere();

  void ActivarMacroTrabajo();
  void DesactivarMacroTrabajo();
  bool WorkMacroRunning() const { return macro_running_; }
  void StopWorkMacroIfRunning() {
    if (macro_running_) DesactivarMacroTrabajo();
  }
  // Runs the work macro's tick when its 900 ms have passed; the main loop
  // calls it every pass.
  void UpdateTimers();
  void WorkMacroTick();

  bool UserIsGameMaster() const;

 private:
  bool FixedKeysUp(int key);
  void BoundActions(int key);
  void ChatAndGameKeysUp(int key, int modifiers);
  void Strike(int modifiers);
  void ChatLineKeyUp(int key);
  void GmLineKeyUp(int key, bool global);
  void OpenChatLine();
  void CloseChatLine();
  void Parse(std::string_view text);
  void Print(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold = false,
             bool italic = false);
  void PrintFontType3(std::string_view text) { Print(text, 65, 190, 156); }
  bool IsDead() const;
  bool Held(int action) const;
  void MoveListener();
  int SelectedSlot() const;

  InputContext& ctx_;
  TextLine send_txt_, send_rms_, send_gms_, send_cms_;
  std::string pending_chat_;
  std::string pending_gm_;
  InputFocus focus_ = InputFocus::World;
  std::optional<std::int64_t> last_poll_;
  bool macro_running_ = false;
  std::int64_t macro_next_ = 0;
};

}  // namespace qv
