/*
 * Turns main-window key releases into game messages, text-line input and local state changes, and
 * polls held keys for walking. KeyUp runs the fixed and game-master keys and then the bound
 * actions through FixedKeysUp, followed by the chat and game keys and the focused line's Enter
 * handling. When any text line is open, KeyUp skips the fixed and bound keys. Focus, the line
 * texts and the pending texts are shared state: the Changed handlers fill the pending texts, and
 * the key-up handlers send and clear them. PollMovementKeys and UpdateTimers are driven by the
 * main loop.
 */
#include "ui/keyboard_input.h"

#include <string>

#include "audio/cls_audio.h"
#include "base/timers.h"
#include "world/char_list.h"
#include "world/map_grid.h"
#include "net/chat_parser.h"
#include "net/client_messages.h"
#include "net/game_context.h"
#include "net/world_access.h"
#include "base/text_encoding.h"
#include "ui/graphical_inventory.h"
#include "ui/key_bindings.h"

namespace qv {

namespace {

constexpr std::string_view kYouAreDead = "\xA1\xA1" "Est\xE1s muerto!!";
constexpr int kFirstItemSlot = 1;
constexpr int kLastItemSlot = 30;

// Keys that write or edit text in a text line: while a line has the keys,
// they belong to the line and act on nothing else.
bool IsTextEditingKey(int key) {
  // The ranges are space through the arrows (32..40), Insert, Delete, the digit row, the letters,
  // the numpad block 96..111 and 186..226.
  return key == vk::kBackspace || (key >= 32 && key <= 40) || key == 45 || key == vk::kDelete ||
         (key >= vk::kDigit0 && key <= vk::kDigit9) || (key >= 'A' && key <= 'Z') || (key >= 96 && key <= 111) ||
         (key >= 186 && key <= 226);
}

// Skills a target click or the macro works on a tile (88 is the forge).
bool IsTileWorkSkill(int skill) { return skill == 12 || skill == 9 || skill == 13 || skill == 88; }

}  // namespace

void KeyboardInput::Print(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                          bool italic) {
  ctx_.game->console->ConsoleAppend(text, r, g, b, bold, italic);
}

void KeyboardInput::Parse(std::string_view text) { ParseChatLine(*ctx_.game, text); }

bool KeyboardInput::IsDead() const { return ctx_.game->user->Dead != 0; }

bool KeyboardInput::UserIsGameMaster() const { return qv::UserIsGameMaster(*ctx_.game); }

int KeyboardInput::SelectedSlot() const { return ctx_.inventory ? ctx_.inventory->SelectedItem() : 0; }

void KeyboardInput::KeyDown(int key, bool physically_down) {
  (void)key;
  // Only this flag is kept. KeyUp and ChatLineChanged ignore input whose key-down was not
  // physical.
  ctx_.state.Pulsacion_Fisica = physically_down;
}

void KeyboardInput::KeyUp(int key, int modifiers) {
  if (!ctx_.state.main_window_focused || !ctx_.state.Pulsacion_Fisica) return;
  // The text line that had the keyboard when the key went up gets the key
  // after the window's own handling, as the window sees keys first.
  const InputFocus focused = focus_;
  // The fixed keys run only when no line is open. Short-circuiting skips FixedKeysUp entirely
  // while any line shows.
  const bool any_line_open = send_txt_.visible || send_rms_.visible || send_gms_.visible;
  if (!any_line_open && !FixedKeysUp(key)) return;
  // This uses the focus captured before FixedKeysUp. A 'Q' that opens the global line therefore
  // does not also reach that line's key-up handler.
  const bool typing = focused == InputFocus::ChatLine || focused == InputFocus::GlobalLine ||
                      focused == InputFocus::GmLine;
  // A text-editing key typed into a line stays there, except for the Talk key, which must still
  // reach the chat handling.
  if (!typing || !IsTextEditingKey(key) || key == ctx_.keys->BindedKey(BoundAction::Talk)) ChatAndGameKeysUp(key, modifiers);
  if (focused == InputFocus::ChatLine && send_txt_.visible) ChatLineKeyUp(key);
  if ((focused == InputFocus::GlobalLine && send_rms_.visible) || (focused == InputFocus::GmLine && send_gms_.visible))
    GmLineKeyUp(key, focused == InputFocus::GlobalLine);
}

// Returns false when the key ends the dispatch.
bool KeyboardInput::FixedKeysUp(int key) {
  clsByteQueue& out = *ctx_.game->outgoing;
  const bool gm = UserIsGameMaster();
  // F5 asks for a duel by itself, and so does the key bound to the duel
  // request, F5 unless the player changed it: one press asks once.
  if (key == vk::kF5 && key != ctx_.keys->BindedKey(BoundAction::DuelRequest)) msg::DuelKey(out);
  // Each fixed key is checked with its own if, not else-if, but distinct keys match at most one of
  // them.
  if (key == vk::kF1) msg::LevelKey(out);
  if (key == 'B' && gm) ctx_.host->ShowWindow(GameWindow::Search);
  if (key == vk::kF2) {
    msg::ResetKey(out);
    Print("Reloguea para ver los cambios.", 255, 255, 255, true);
  }
  if (key == vk::kF3) msg::PartyCommand(out, 5);
  if (key == vk::kEnd) msg::MeditateRequest(out);
  if (key == vk::kF9) {
    ctx_.host->ShowWindow(GameWindow::Options);
    return false;
  }
  if (key == vk::kF10) {
    if (!ctx_.host->PhotoReportAllowed()) {
      Print("Haz alcanzado el m\xE1ximo de envio de 1 FotoDenuncia por minuto. Esper\xE1 unos instantes y volve a "
            "intentar.",
            0, 200, 200);
      return false;
    }
    if (auto text = ctx_.host->TakePhotoReport(); text && !text->empty()) {
      Print("La FotoDenuncia fue sacada correctamente.", 0, 200, 200);
      msg::Denounce(out, "[FOTODENUNCIAS] : " + *text);
    } else {
      Print("Nadie te esta insultando. Las FotoDenuncias solo sirven para denunciar agravios.", 0, 200, 200);
    }
  }

  if (gm) {
    const bool amount_open = ctx_.host->WindowVisible(GameWindow::Amount);
    // The global and game-master lines will not open over the amount window. Each one takes the
    // focus so that later keys go to it.
    if (key == 'Q' && !amount_open) {
      Print("Escriba un mensaje global.", 0, 255, 255);
      send_rms_.visible = true;
      focus_ = InputFocus::GlobalLine;
    }
    if (key == 'G' && !amount_open) {
      Print("Escriba un mensaje a los Game Masters.", 0, 255, 255);
      send_gms_.visible = true;
      focus_ = InputFocus::GmLine;
    }
    if (key == 'I') Parse("/INVISIBLE");
    if (key == 'W') Parse("/TRABAJANDO");
    if (key == 'P') Parse("/PANELGM");
  }

  // An unnamed key cannot be bound, so it skips BoundActions. This covers the digit row, which
  // sends predefined messages instead.
  if (clsCustomKeys::ReadableName(key).empty()) {
    if (key >= vk::kDigit0 && key <= vk::kDigit9) {
      // The digit row maps to message slots by (key - 39) % 10. Key '1' (49) gives 0, '9' (57)
      // gives 8 and '0' (48) gives 9.
      const std::string text = ctx_.host->PredefinedMessage((key - 39) % 10);
      // A message is not parsed if it is empty, starts with a backslash, or begins with /CMSG in
      // any letter case.
      if (!text.empty() && text[0] != '\\' && Cp1252ToUpper(std::string_view(text).substr(0, 5)) != "/CMSG")
        Parse(text);
    }
    return true;
  }
  BoundActions(key);
  return true;
}

void KeyboardInput::BoundActions(int key) {
  clsByteQueue& out = *ctx_.game->outgoing;
  UserState& user = *ctx_.game->user;
  const auto is = [&](BoundAction a) { return key == ctx_.keys->BindedKey(a); };
  const auto skill_unless_dead = [&](std::uint8_t skill) {
    if (IsDead())
      PrintFontType3(kYouAreDead);
    else
      msg::UseSkill(out, skill);
  };

  // This else-if chain lets the first match win. A fixed key such as numpad * or 'Z' loses to any
  // binding checked above it and wins over any binding checked below it, such as Equip.
  if (is(BoundAction::MusicOnOff)) {
    if (ctx_.audio) ctx_.audio->SetMusicActivated(!ctx_.audio->MusicActivated());
  } else if (is(BoundAction::SoundOnOff)) {
    if (ctx_.audio) ctx_.audio->SetSoundActivated(!ctx_.audio->SoundActivated());
  } else if (is(BoundAction::EffectsOnOff)) {
    if (ctx_.audio) ctx_.audio->SetSoundEffectsActivated(!ctx_.audio->SoundEffectsActivated());
  } else if (is(BoundAction::PickUp)) {
    PickUpHere();
  } else if (is(BoundAction::CombatStance)) {
    msg::CombatStanceSwitch(out);
    // The stance request is sent, and the local flag is flipped at once.
    user.CombatStance = !user.CombatStance;
  } else if (key == vk::kNumpadMultiply) {
    if (ctx_.host->SafetyIconVisible())
      PrintFontType3("Escribe /SEG para quitar el seguro");
    else
      msg::SafetySwitch(out);
  } else if (key == 'Z') {
    if (ctx_.host->ToggleClanConsole())
      Print("Consola flotante de clanes activada.", 255, 200, 200);
    else
      Print("Consola flotante de clanes desactivada.", 255, 200, 200);
  } else if (is(BoundAction::Equip)) {
    EquipSelectedItem();
  } else if (is(BoundAction::NamesOnOff)) {
    user.ShowNames = !user.ShowNames;
  } else if (is(BoundAction::Tame)) {
    skill_unless_dead(17);
  } else if (is(BoundAction::Steal)) {
    skill_unless_dead(2);
  } else if (is(BoundAction::DuelRequest)) {
    msg::DuelKey(out);
  } else if (is(BoundAction::Hide)) {
    skill_unless_dead(7);
  } else if (is(BoundAction::Drop)) {
    DropSelectedItem();
  } else if (is(BoundAction::Use)) {
    StopWorkMacroIfRunning();
    // Stopping the macro first means a manual use never runs alongside its ticks.
    if (ctx_.timers->Check(ActionTimer::kUseKey, true)) UseSelectedItem(0);
  } else if (is(BoundAction::KeyEightRequest)) {
    if (ctx_.timers->Check(ActionTimer::kKeyEight, true)) {
      msg::KeyEight(out);
      ctx_.host->Beep();
    }
  } else if (is(BoundAction::SecondSafetyToggle)) {
    msg::SecondSafetySwitch(out);
  }
}

void KeyboardInput::ChatAndGameKeysUp(int key, int modifiers) {
  clsByteQueue& out = *ctx_.game->outgoing;
  const UserState& user = *ctx_.game->user;
  const auto is = [&](BoundAction a) { return key == ctx_.keys->BindedKey(a); };

  if (is(BoundAction::ClanTalk)) {
    // While clan mode is on, the key does nothing, so the line is not reopened.
    if (ctx_.state.ClanChatMode) return;
    OpenChatLine();
    // ClanChatOnce lets ChatLineKeyUp turn clan mode off after the next message is sent.
    ctx_.state.ClanChatOnce = true;
    ctx_.state.ClanChatMode = true;
  } else if (is(BoundAction::Screenshot)) {
    ctx_.game->engine->RequestScreenshot();
  } else if (is(BoundAction::Meditate)) {
    if (IsDead())
      PrintFontType3(kYouAreDead);
    else
      msg::MeditateRequest(out);
  } else if (is(BoundAction::PartyPanel)) {
    msg::PartyCommand(out, 1);
  } else if (is(BoundAction::WorkMacro)) {
    if (IsDead()) {
      PrintFontType3(kYouAreDead);
    } else if (macro_running_) {
      DesactivarMacroTrabajo();
    } else {
      ActivarMacroTrabajo();
    }
  } else if (is(BoundAction::Quit)) {
    StopWorkMacroIfRunning();
    msg::QuitGame(out);
  } else if (is(BoundAction::Strike)) {
    Strike(modifiers);
  } else if (is(BoundAction::Talk)) {
    // Talk does not open the line during trades, exchanges, or while any of these windows shows.
    if (user.Trading || user.Exchanging || ctx_.host->WindowVisible(GameWindow::Skills) || ctx_.host->WindowVisible(GameWindow::Message) ||
        ctx_.host->WindowVisible(GameWindow::Statistics) || ctx_.host->WindowVisible(GameWindow::Amount))
      return;
    OpenChatLine();
  }
}

void KeyboardInput::Strike(int modifiers) {
  // A strike with any modifier held is ignored, so modified presses of the same key do not attack.
  if (modifiers != 0) return;
  clsTimer& t = *ctx_.timers;
  const UserState& user = *ctx_.game->user;
  if (!t.Check(ActionTimer::kTargetClick, false)) return;
  // Two timer paths can allow a strike. When kSpell passes, kStrike must also pass and the user
  // must be neither resting nor meditating. Otherwise kSwitch alone decides.
  if (t.Check(ActionTimer::kSpell, false)) {
    if (!t.Check(ActionTimer::kStrike, true) || user.Resting || user.Meditating) return;
  } else if (!t.Check(ActionTimer::kSwitch, true)) {
    return;
  }
  StopWorkMacroIfRunning();
  msg::Attack(*ctx_.game->outgoing);
  if (user.CombatStance) {
    // In combat stance, both strike animations of the user's own character start locally once the
    // attack is sent.
    if (Char* own = ctx_.game->chars->Find(user.CharIndex)) {
      own->WeaponStrikeStarted = true;
      own->ShieldStrikeStarted = true;
    }
  }
}

void KeyboardInput::OpenChatLine() {
  send_txt_.visible = true;
  focus_ = InputFocus::ChatLine;
}

void KeyboardInput::CloseChatLine() {
  send_txt_.visible = false;
  // Closing the line hands the keyboard to the inventory or spells, not to the world.
  focus_ = InputFocus::InventoryOrSpells;
  ctx_.host->FocusInventoryOrSpells();
}

bool KeyboardInput::AcceptLineChar(int code) { return code == vk::kBackspace || (code >= 32 && code <= 250); }

void KeyboardInput::ChatLineChanged(std::string text) {
  // Edits not caused by a physical key press are dropped, and the box text is not mirrored.
  if (!ctx_.state.Pulsacion_Fisica) return;
  send_txt_.text = text;
  // Over 160 bytes, the box keeps its raw text but the pending text is cleared, so Enter sends
  // nothing.
  if (text.size() > kChatLineMax) {
    pending_chat_.clear();
    return;
  }
  std::string filtered;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes outside 32..250 are removed. For example, "a\tb" becomes "ab" and the box is rewritten
    // to match.
    if (u >= 32 && u <= 250) filtered += c;
  }
  if (filtered != text) send_txt_.text = filtered;
  pending_chat_ = std::move(filtered);
  focus_ = InputFocus::ChatLine;
}

void KeyboardInput::GmLineChanged(std::string text) {
  if (focus_ == InputFocus::GlobalLine) send_rms_.text = text;
  if (focus_ == InputFocus::GmLine) send_gms_.text = text;
  // Both game-master lines share one pending text. The focus only decides which box shows it.
  pending_gm_ = std::move(text);
}

void KeyboardInput::ChatLineKeyUp(int key) {
  // Only the bound Talk key sends, Enter by default. Other keys leave the line as it is.
  if (key != ctx_.keys->BindedKey(BoundAction::Talk)) return;
  UserState& user = *ctx_.game->user;
  // The speech dialog over the user's own character is removed before anything is sent.
  ctx_.game->engine->RemoveDialog(user.CharIndex);
  MainInputState& s = ctx_.state;
  // The pending text is the box's text filtered, or empty when the box held
  // more than a line may, so an over-long line goes nowhere.
  const auto clear_box = [&] {
    send_txt_.text.clear();
    pending_chat_.clear();
  };
  // Party mode sends /PMSG and clears the pending text without returning, so the plain send below
  // finds nothing. For example, "hola" goes out once, as "/PMSG hola".
  if (s.PartyChatMode) {
    if (!pending_chat_.empty()) Parse("/PMSG " + pending_chat_);
    clear_box();
  }
  if (s.ClanChatMode) {
    if (!pending_chat_.empty()) Parse("/CMSG " + pending_chat_);
    clear_box();
    if (s.ClanChatOnce) {
      s.ClanChatMode = false;
      s.ClanChatOnce = false;
    }
    // Clan mode closes the line, whether or not it stays on for the next message.
    CloseChatLine();
    return;
  }
  if (!pending_chat_.empty()) Parse(pending_chat_);
  clear_box();
  CloseChatLine();
}

void KeyboardInput::GmLineKeyUp(int key, bool global) {
  // Game-master lines always send on Enter, not on the bound Talk key.
  if (key != vk::kEnter) return;
  if (!pending_gm_.empty()) Parse((global ? "/RMSG " : "/GMSG ") + pending_gm_);
  pending_gm_.clear();
  TextLine& line = global ? send_rms_ : send_gms_;
  line.text.clear();
  line.visible = false;
  // Focus returns to the world only if a game-master line still had it.
  if (focus_ == InputFocus::GlobalLine || focus_ == InputFocus::GmLine) focus_ = InputFocus::World;
}

// ---- Walking ---------------------------------------------------------------

bool KeyboardInput::Held(int action) const { return ctx_.host->IsKeyDown(ctx_.keys->BindedKey(action)); }

void KeyboardInput::MoveListener() {
  const UserState& u = *ctx_.game->user;
  ctx_.host->MoveAudioListener(u.PosX, u.PosY);
}

void KeyboardInput::PollMovementKeys() {
  // Walking is skipped while the client is inactive or the user is trading, paused, locked or
  // travelling home.
  if (!ctx_.host->IsClientActive()) return;
  const UserState& u = *ctx_.game->user;
  if (u.Trading || u.MovementPaused || u.MovementLocked || u.TravellingHome) return;
  const std::int64_t now = ctx_.game->clock->NowMs();
  // Reads run at most once every 53 ms. The stamp is taken before the scroll check, so a poll
  // during scrolling still uses up its slot.
  if (last_poll_ && now - *last_poll_ < kMovementPollMs) return;
  last_poll_ = now;
  if (ctx_.host->ViewScrolling()) return;

  // North, east, south, west: the first held key wins.
  static constexpr int kOrder[4][2] = {{1, 1}, {4, 2}, {2, 3}, {3, 4}};  // action, heading
  // The table maps actions 1, 4, 2, 3 to headings 1..4. Holding north and east together therefore
  // moves north.
  int heading = 0;
  for (const auto& [action, h] : kOrder) {
    if (Held(action)) {
      heading = h;
      break;
    }
  }
  if (!u.Dizzy) {
    if (heading != 0) {
      StepInDirection(heading);
    } else {
      MoveListener();
    }
    return;
  }
  // When dizzy, any held direction key gives a random heading from 1 to 4.
  if (heading != 0)
    StepAtRandom();
  else
    MoveListener();
}

void KeyboardInput::StepAtRandom() {
  StepInDirection(ctx_.random ? RandomInRange(1, 4, ctx_.random) : RandomInRange(1, 4));
}

void KeyboardInput::StepInDirection(int heading) {
  const HeadingStep step = StepOfHeading(heading);
  // A heading with no step (dx and dy both 0) is dropped before any message is sent.
  if (step.dx == 0 && step.dy == 0) return;
  if (ctx_.options.walk_while_typing_off && (send_txt_.visible || send_cms_.visible)) {
    const std::string& t = send_txt_.text;
    // With the option on, an open line blocks walking unless the chat text is empty or only one or
    // two spaces.
    if (t != "" && t != " " && t != "  ") return;
  }
  GameContext& g = *ctx_.game;
  UserState& u = *g.user;
  const Char* own = g.chars->Find(u.CharIndex);
  StepContext sc;
  sc.own_x = u.PosX;
  sc.own_y = u.PosY;
  sc.sailing = u.Sailing;
  sc.rank = own ? own->Rank : 0;
  sc.own_invisible = own && own->Invisible;
  sc.hidden_marker = u.HiddenMarker != 0;
  // IsLegalStep uses this to look up another character's head and body. The values are left
  // unchanged for an unknown index.
  sc.looks_of = [&g](std::int16_t index, int& head, int& body) {
    if (const Char* c = g.chars->Find(index)) {
      head = c->HeadNumber;
      body = c->BodyNumber;
    }
  };
  const int tx = u.PosX + step.dx, ty = u.PosY + step.dy;
  if (IsLegalStep(*g.map, tx, ty, sc) && !u.Paralysed) {
    u.Meditating = false;
    // The walk is sent first. Unless the user is resting, the own character is moved and the view
    // scrolled at once, without waiting for the server.
    msg::Walk(*g.outgoing, static_cast<msg::Byte>(heading));
    if (!u.Resting) {
      MapCharacterWorld world(g);
      g.chars->StepCharacter(world, u.CharIndex, heading, IsDead());
      ctx_.host->ScrollView(heading);
    }
  } else if (!own || own->Heading != heading) {
    // On a blocked step, a turn is sent only when the character is unknown or faces another way.
    msg::TurnTo(*g.outgoing, static_cast<msg::Byte>(heading));
  }
  // The macro stops and the listener follows after every attempted step, including refused ones.
  StopWorkMacroIfRunning();
  MoveListener();
}

// ---- Items -----------------------------------------------------------------

void KeyboardInput::UseSelectedItem(int kind) {
  if (!ctx_.timers->Check(ActionTimer::kTargetClick, false) || !ctx_.item_uses->ItemUseGapPassed()) return;
  const UserState& u = *ctx_.game->user;
  if (u.Trading || u.Exchanging) return;
  const int slot = SelectedSlot();
  if (slot < kFirstItemSlot || slot > kLastItemSlot) return;
  // A dead user may only use items whose type is kDeadUsableType.
  if (IsDead() && ctx_.inventory->ObjType(slot) != kDeadUsableType) {
    PrintFontType3(kYouAreDead);
    return;
  }
  msg::UseItem(*ctx_.game->outgoing, static_cast<msg::Byte>(slot), static_cast<msg::Byte>(kind), u.EchoValues[0]);
  ctx_.item_uses->MarkItemUse(kind);
}

void KeyboardInput::DropSelectedItem() {
  if (IsDead()) {
    PrintFontType3(kYouAreDead);
    return;
  }
  const int slot = SelectedSlot();
  if (slot < kFirstItemSlot || slot > kLastItemSlot) return;
  const std::int32_t amount = ctx_.inventory->Amount(slot);
  // A single item is dropped at once and both move flags are cleared. For a stack, the amount
  // window opens unless the user is trading. An amount of 0 does nothing.
  if (amount == 1) {
    msg::DropItem(*ctx_.game->outgoing, static_cast<msg::Byte>(slot), 1);
    ctx_.inventory->uMoveItem = false;
    ctx_.inventory->sMoveItem = false;
  } else if (amount > 1 && !ctx_.game->user->Trading) {
    ctx_.host->ShowWindow(GameWindow::Amount);
  }
}

void KeyboardInput::EquipSelectedItem() {
  if (IsDead()) {
    PrintFontType3(kYouAreDead);
    return;
  }
  const UserState& u = *ctx_.game->user;
  if (u.Trading || u.Exchanging) return;
  const int slot = SelectedSlot();
  if (slot < kFirstItemSlot || slot > kLastItemSlot) return;
  msg::EquipItem(*ctx_.game->outgoing, static_cast<msg::Byte>(slot));
}

void KeyboardInput::PickUpHere() {
  if (IsDead())
    PrintFontType3(kYouAreDead);
  else
    msg::PickUpItem(*ctx_.game->outgoing);
}

// ---- Work macro ------------------------------------------------------------

void KeyboardInput::ActivarMacroTrabajo() {
  // The macro cannot start in combat stance. The first tick comes 900 ms after start.
  if (ctx_.game->user->CombatStance) {
    Print("No puedes trabajar en modo combate.", 255, 0, 0, true);
    return;
  }
  macro_running_ = true;
  ctx_.game->user->WorkMacroRunning = true;
  macro_next_ = ctx_.game->clock->NowMs() + kWorkMacroMs;
  Print("Empiezas a trabajar", 0, 200, 200);
}

void KeyboardInput::DesactivarMacroTrabajo() {
  macro_running_ = false;
  ctx_.game->user->WorkMacroRunning = false;
  // Clearing TargetSkill stops the tile skill from being sent again after the macro restarts.
  ctx_.game->user->TargetSkill = 0;
  // The recipe built while working is forgotten with the work.
  ctx_.game->user->RememberedRecipe = 0;
  ctx_.host->ClearCraftingRecipe();
  ctx_.host->SetMainPointer(MousePointer::Default);
  Print("Dejas de trabajar", 0, 200, 200);
}

void KeyboardInput::UpdateTimers() {
  if (!macro_running_) return;
  const std::int64_t now = ctx_.game->clock->NowMs();
  // For example, a pass at 5000 ms with macro_next_ at 4100 ticks once and sets the next tick for
  // 5900.
  if (now < macro_next_) return;
  // One tick however late the loop comes round, as a window timer does.
  macro_next_ = now + kWorkMacroMs;
  WorkMacroTick();
}

void KeyboardInput::WorkMacroTick() {
  // The macro ends itself if no slot is selected or the client loses activity.
  if (SelectedSlot() == 0 || !ctx_.host->IsClientActive()) {
    DesactivarMacroTrabajo();
    return;
  }
  UserState& u = *ctx_.game->user;
  const int skill = u.TargetSkill;
  // Skill 15 is sent only while the Smith window is hidden. The skill is then cleared, so each
  // chosen target is worked once.
  if (IsTileWorkSkill(skill) || (skill == 15 && !ctx_.host->WindowVisible(GameWindow::Smith))) {
    msg::SkillOnTile(*ctx_.game->outgoing, ctx_.state.tX, ctx_.state.tY, static_cast<msg::Byte>(skill));
    u.TargetSkill = 0;
  }
  // The selected item is used on every tick unless the Carpenter window shows.
  if (!ctx_.host->WindowVisible(GameWindow::Carpenter)) UseSelectedItem(0);
}

}  // namespace qv
