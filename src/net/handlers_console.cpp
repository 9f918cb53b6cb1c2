// Server messages that write to the console or put speech bubbles over
// characters: free lines with a style or an inline colour, clan lines, spell
// words, creature descriptions, the ping reply, and the numbered and fixed
// notices whose texts the client builds from its own tables. Each handler reads
// its whole message before it acts.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/support_log.h"
#include "world/char_list.h"
#include "net/console_styles.h"
#include "net/dispatch.h"
#include "net/handlers_status.h"
#include "net/notices.h"

namespace qv {
namespace {

// ---- Helpers ----------------------------------------------------------------

std::string TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The line the self-logging handlers write for a failure after their message
// was read; the message is consumed and dispatch goes on.
void LogSelfHandled(std::string_view handler, const std::exception& e, int step) {
  LogError("Error en " + std::string(handler) + ". N\xFAmero " + std::to_string(HandlerErrorNumber(e)) +
           " Descripci\xF3n: " + e.what() + " en linea " + std::to_string(step));
}

bool CharacterActive(const GameContext& ctx, int char_index) {
  const Char* c = ctx.chars->Find(char_index);
  if (c == nullptr) throw std::out_of_range("character index " + std::to_string(char_index) + " out of range");
  return c->Active;
}

const Char& CharacterAt(const GameContext& ctx, int char_index) {
  CheckCharIndex(char_index);
  return ctx.chars->At(char_index);
}

const SpellTexts& SpellAt(const GameContext& ctx, int spell) {
  if (ctx.spells == nullptr || spell < 1 || static_cast<std::size_t>(spell) > ctx.spells->size()) {
    throw UnknownSpell(spell);
  }
  return (*ctx.spells)[static_cast<std::size_t>(spell) - 1];
}

// A console text in its inline colour, or else in the numbered style.
void AppendStyledText(GameContext& ctx, std::string_view text, int style) {
  if (HasInlineColour(text)) {
    const InlineColouredText line = ParseInlineColour(text);
    ctx.console->ConsoleAppend(line.text, line.style);
  } else {
    ctx.console->ConsoleAppend(text, ConsoleStyleAt(style));
  }
}

// ---- Speech bubbles ---------------------------------------------------------

// SpeechBubble: String text, Integer char index, Byte red, Byte green, Byte blue.
void HandleSpeechBubble(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::string text = in.ReadASCIIString();
  const std::int16_t char_index = in.ReadInteger();
  const std::uint8_t r = in.ReadByte();
  const std::uint8_t g = in.ReadByte();
  const std::uint8_t b = in.ReadByte();
  if (CharacterActive(ctx, char_index)) ctx.engine->CreateDialog(TrimSpaces(text), char_index, r, g, b);
}

// PalabrasMagicas: Integer char index, Byte spell number, Byte red, Byte
// green, Byte blue. The caster's bubble shows the spell's words.
void HandlePalabrasMagicas(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::int16_t char_index = in.ReadInteger();
  const std::uint8_t spell = in.ReadByte();
  const std::uint8_t r = in.ReadByte();
  const std::uint8_t g = in.ReadByte();
  const std::uint8_t b = in.ReadByte();
  int step = 1;
  try {
    if (!CharacterActive(ctx, char_index)) return;
    step = 2;
    const std::string words = TrimSpaces(SpellAt(ctx, spell).words);
    step = 3;
    ctx.engine->CreateDialog(words, char_index, r, g, b);
  } catch (const NotEnoughDataError&) {
    throw;
  } catch (const std::exception& e) {
    LogSelfHandled("HandlePalabrasMagicas", e, step);
  }
}

// DescNpcs: Integer char index, Integer description number. Only the last
// described creature keeps its description bubble.
void HandleDescNpcs(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::int16_t char_index = in.ReadInteger();
  const std::int16_t description = in.ReadInteger();
  int step = 1;
  try {
    const bool active = CharacterActive(ctx, char_index);
    step = 2;
    std::string text;
    if (active) {
      if (ctx.npcs == nullptr || description < 1 || static_cast<std::size_t>(description) > ctx.npcs->size()) {
        throw std::out_of_range("creature " + std::to_string(description) + " is not in the creature table");
      }
      text = TrimSpaces((*ctx.npcs)[static_cast<std::size_t>(description) - 1].description);
    }
    step = 3;
    UserState& u = *ctx.user;
    if (u.DescribedNpc != 0) ctx.engine->RemoveDialog(u.DescribedNpc);
    u.DescribedNpc = char_index;
    if (active) ctx.engine->CreateDialog(text, char_index, 255, 255, 255);
  } catch (const NotEnoughDataError&) {
    throw;
  } catch (const std::exception& e) {
    LogSelfHandled("HandleDescNpcs", e, step);
  }
}

// ClearAllBubbles: no fields.
void HandleClearAllBubbles(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.engine->RemoveAllDialogs();
}

// ClearCharBubble: Integer char index.
void HandleClearCharBubble(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.engine->RemoveDialog(ctx.incoming->ReadInteger());
}

// ---- Console lines ----------------------------------------------------------

// ConsoleLine: String text, Byte style. A text in the inline colour form
// carries its own colour and the style byte is not used.
void HandleConsoleLine(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  // Read in place: one of the commonest messages, and the text only passes on.
  const std::string_view text = in.ReadASCIIStringView();
  const std::uint8_t style = in.ReadByte();
  AppendStyledText(ctx, text, style);
}

// ClanConsoleLine: String text. Goes to the floating clan console while that
// is active, else to the console in the clan style.
void HandleClanConsoleLine(GameContext& ctx) {
  ctx.incoming->ReadByte();
  const std::string text = ctx.incoming->ReadASCIIString();
  if (ctx.engine->ClanMessagesActive()) {
    ctx.engine->PushBackClanText(std::string_view(text).substr(0, text.find('~')));
    return;
  }
  AppendStyledText(ctx, text, static_cast<int>(ConsoleStyleId::Clan));
}

// WorkEnded: no fields.
void HandleWorkEnded(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.console->ConsoleAppend("\xA1Has terminado de trabajar!", ConsoleStyleAt(ConsoleStyleId::Info));
  ctx.windows->StopWorkMacro();
}

// DiscardedText: String, Integer; nothing uses them.
void HandleDiscardedText(GameContext& ctx) {
  ctx.incoming->ReadByte();
  ctx.incoming->ReadASCIIString();
  ctx.incoming->ReadInteger();
}

std::string_view PingRating(std::int64_t ms) {
  if (ms >= 0 && ms <= 100) return "Jugable";
  if (ms >= 101 && ms <= 200) return "Bajo";
  if (ms >= 201 && ms <= 500) return "Medio";
  if (ms >= 501 && ms <= 1000) return "Alto";
  return "Injugable";
}

// PingReply: no fields. A reply nobody asked for (no ping outstanding) prints
// nothing: its time would be measured from the clock's start.
void HandlePingReply(GameContext& ctx) {
  ctx.incoming->ReadByte();
  UserState& u = *ctx.user;
  if (u.PingSentAt != 0) {
    const std::int64_t ms = ctx.clock->NowMs() - u.PingSentAt;
    if (ms < 1000000) {
      ctx.console->ConsoleAppend("El ping es de " + std::to_string(ms) + " ms (" + RoundedRatioText(ms, 1000, 3) +
                                     " Seg) LAG: " + std::string(PingRating(ms)),
                                 TextStyle{0, 255, 0, true, false});
    }
  }
  u.PingSentAt = 0;
}

// ---- Numbered notices -------------------------------------------------------

// ShortMsj: Integer notice number, Byte style, then the notice's own fields.
void HandleShortMsj(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::int16_t number = in.ReadInteger();
  const std::uint8_t style = in.ReadByte();
  const NumberedNotice* notice = FindNumberedNotice(number);
  std::vector<NoticeValue> values;
  if (notice != nullptr) {
    values.resize(static_cast<std::size_t>(notice->field_count));
    for (int i = 0; i < notice->field_count; ++i) {
      NoticeValue& value = values[static_cast<std::size_t>(i)];
      switch (notice->fields[static_cast<std::size_t>(i)].type) {
        case NoticeField::kInteger: value.number = in.ReadInteger(); break;
        case NoticeField::kLong: value.number = in.ReadLong(); break;
        case NoticeField::kString: value.text = in.ReadASCIIString(); break;
      }
    }
  }
  int step = 1;
  try {
    // An unknown notice number still prints its (empty) line.
    std::string text;
    if (notice != nullptr) {
      const SpellMessageLookup spells = [&ctx](int spell) -> std::optional<SpellMessages> {
        if (ctx.spells == nullptr || spell < 1 || static_cast<std::size_t>(spell) > ctx.spells->size()) {
          return std::nullopt;
        }
        const SpellTexts& s = (*ctx.spells)[static_cast<std::size_t>(spell) - 1];
        return SpellMessages{s.caster_message, s.target_message, s.self_message};
      };
      text = BuildNumberedNotice(*notice, values, spells);
    }
    step = 2;
    const ConsoleStyle& line_style = ConsoleStyleAt(style);
    step = 3;
    ctx.console->ConsoleAppend(text, line_style);
  } catch (const NotEnoughDataError&) {
    throw;
  } catch (const std::exception& e) {
    LogSelfHandled("HandleShortMsj", e, step);
  }
}

// ---- Fixed notices ----------------------------------------------------------

// "¡¡" + name + part text + damage + "!!"; a part outside 1..6 prints nothing.
void AppendHitLine(GameContext& ctx, std::string_view before, std::string_view part_text, int damage) {
  if (part_text.empty()) return;
  ctx.console->ConsoleAppend(std::string(before) + std::string(part_text) + std::to_string(damage) + "!!",
                             kNoticeRedBold);
}

void AppendExperienceLine(GameContext& ctx, std::int32_t experience) {
  ctx.console->ConsoleAppend("Has ganado " + std::to_string(experience) + " puntos de experiencia.", kNoticeRedBold);
}

// FixedNotice: Byte kind, then the kind's fields.
void HandleFixedNotice(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::uint8_t kind = in.ReadByte();
  switch (kind) {
    case 6: ControlSM(ctx, 1, true); return;
    case 7: ControlSM(ctx, 1, false); return;
    case 8: ControlSM(ctx, 2, true); return;
    case 9: ControlSM(ctx, 2, false); return;
    case 11: ControlSM(ctx, 0, true); return;
    case 14: {  // Byte body part, Integer damage
      const std::uint8_t part = in.ReadByte();
      const std::int16_t damage = in.ReadInteger();
      AppendHitLine(ctx, "", CreatureHitText(part), damage);
      return;
    }
    case 15: {  // Long damage
      const std::int32_t damage = in.ReadLong();
      ctx.console->ConsoleAppend("\xA1\xA1Le has pegado a la criatura por " + std::to_string(damage) + "!!",
                                 kNoticeRedBold);
      return;
    }
    case 16: {  // Integer char index
      const std::int16_t attacker = in.ReadInteger();
      ctx.console->ConsoleAppend("\xA1\xA1" + CharacterAt(ctx, attacker).Name + " te atac\xF3 y fall\xF3!!",
                                 kNoticeRedBold);
      return;
    }
    case 17: {  // Integer char index, Byte body part, Integer damage
      const std::int16_t attacker = in.ReadInteger();
      const std::uint8_t part = in.ReadByte();
      const std::int16_t damage = in.ReadInteger();
      const std::string name = ShortName(CharacterAt(ctx, attacker).Name);
      AppendHitLine(ctx, "\xA1\xA1" + name, AttackerHitText(part), damage);
      return;
    }
    case 18: {  // Integer char index, Byte body part, Integer damage
      const std::int16_t victim = in.ReadInteger();
      const std::uint8_t part = in.ReadByte();
      const std::int16_t damage = in.ReadInteger();
      const std::string name = ShortName(CharacterAt(ctx, victim).Name);
      AppendHitLine(ctx, "\xA1\xA1Le has pegado a " + name, VictimHitText(part), damage);
      return;
    }
    case 19:  // Byte skill
      ApplyTargetRequest(ctx, in.ReadByte());
      return;
    case 20: {  // Integer char index, Long experience
      const std::int16_t victim = in.ReadInteger();
      const std::int32_t experience = in.ReadLong();
      const std::string& name = CharacterAt(ctx, victim).Name;
      ctx.console->ConsoleAppend("Has matado a " + name + "!", kNoticeRedBold);
      AppendExperienceLine(ctx, experience);
      const OptionsRecord* o = ctx.options;
      if (o != nullptr && o->automatic_screenshots && o->screenshot_when_killing &&
          experience / 2.0 > o->screenshot_threshold) {
        ctx.engine->RequestScreenshot();
      }
      return;
    }
    case 21: {  // Integer char index
      const std::int16_t killer = in.ReadInteger();
      ctx.console->ConsoleAppend(CharacterAt(ctx, killer).Name + " te ha matado!", kNoticeRedBold);
      const OptionsRecord* o = ctx.options;
      if (o != nullptr && o->automatic_screenshots && o->screenshot_when_killed) ctx.engine->RequestScreenshot();
      return;
    }
    case 22:  // Long experience
      AppendExperienceLine(ctx, in.ReadLong());
      return;
    case 23: {  // Byte maps, Integer seconds, String destination
      const std::uint8_t maps = in.ReadByte();
      const std::int16_t seconds = in.ReadInteger();
      const std::string destination = in.ReadASCIIString();
      ctx.console->ConsoleAppend("Est\xE1s a " + std::to_string(maps) + " mapas de distancia de " + destination +
                                     ", este viaje durar\xE1 " + std::to_string(seconds) + " segundos.",
                                 kNoticeRedBold);
      ctx.user->TravellingHome = true;
      return;
    }
    default:
      break;
  }
  // Kinds that print one fixed line; 24 and 25 also end the journey home.
  if (const std::optional<FixedNoticeLine> line = FindFixedNoticeLine(kind)) {
    ctx.console->ConsoleAppend(line->text, line->style);
    if (kind == 24 || kind == 25) ctx.user->TravellingHome = false;
  }
}

}  // namespace

void RegisterConsoleHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::ShortMsj, &HandleShortMsj);
  SetHandler(table, ServerMessage::DescNpcs, &HandleDescNpcs);
  SetHandler(table, ServerMessage::PalabrasMagicas, &HandlePalabrasMagicas);
  SetHandler(table, ServerMessage::ClearAllBubbles, &HandleClearAllBubbles);
  SetHandler(table, ServerMessage::ClearCharBubble, &HandleClearCharBubble);
  SetHandler(table, ServerMessage::SpeechBubble, &HandleSpeechBubble);
  SetHandler(table, ServerMessage::ConsoleLine, &HandleConsoleLine);
  SetHandler(table, ServerMessage::ClanConsoleLine, &HandleClanConsoleLine);
  SetHandler(table, ServerMessage::DiscardedText, &HandleDiscardedText);
  SetHandler(table, ServerMessage::PingReply, &HandlePingReply);
  SetHandler(table, ServerMessage::FixedNotice, &HandleFixedNotice);
  SetHandler(table, ServerMessage::WorkEnded, &HandleWorkEnded);
}

}  // namespace qv
