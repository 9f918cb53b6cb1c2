// Console, bubble and notice messages through the real dispatcher: exact texts
// and colours, whole and split at every byte.
#include <gtest/gtest.h>

#include "net/console_styles.h"
#include "net/notices.h"
#include "status_fixture.h"

namespace qv::status_test {
namespace {

// Message numbers these tests send as the first byte of each message; Msg() takes one of them as
// the header, and the fields appended after it must follow that message's layout exactly.
enum : std::uint8_t {
  kShortMsj = 3, kDescNpcs = 4, kPalabrasMagicas = 5, kClearAllBubbles = 8, kClearCharBubble = 9,
  kSpeechBubble = 34, kConsoleLine = 35, kClanConsoleLine = 36, kDiscardedText = 69, kPingReply = 99,
  kFixedNotice = 117, kWorkEnded = 118,
};

// Expected styles for fixed notices, ping replies and the safety and drag lines. Red bold marks
// hits, kills and switches turned off, and green bold marks switches turned on and the ping line.
constexpr TextStyle kRedBold{255, 0, 0, true, false};
constexpr TextStyle kGreenBold{0, 255, 0, true, false};

// Appending the work-ended message after a case and finding kMarkerLine last in the console proves
// the dispatcher read the earlier message to its exact end and then went on to the next one.
std::vector<std::uint8_t> Marker() { return Msg(kWorkEnded); }
const Line kMarkerLine{"\xA1Has terminado de trabajar!", TextStyle{65, 190, 156, false, false}};

// The spell and creature tables that messages index from 1: spell 1 and descriptions 1 and 2
// exist, so spell 2 and description 3 are the unknown values used by the error rows.
SetupFn WithTables() {
  return [](StatusWorld& w) {
    // The words field is padded with spaces so the spell-words bubble checks trimming. The last
    // three texts are the caster, victim and self texts that notices 0 to 4 build their lines
    // from.
    w.spells.push_back({"Dardo", "", "  OHL VOR PEK  ", "Has lanzado dardo sobre", "te ha lanzado dardo.",
                        "Te has lanzado dardo."});
    w.npcs.push_back({"", " Un lobo hambriento. "});
    w.npcs.push_back({"", "Un murci\xE9lago."});
  };
}

// Indices 0 through 28 are valid, given either as a number or as a ConsoleStyleId. One past the
// end (29) and -1 both throw UnknownConsoleStyle rather than clamping.
TEST(ConsoleStyles, TableAndBounds) {
  EXPECT_EQ(ConsoleStyleAt(0), (TextStyle{255, 255, 255, false, false}));
  EXPECT_EQ(ConsoleStyleAt(2), (TextStyle{32, 51, 223, true, true}));
  EXPECT_EQ(ConsoleStyleAt(ConsoleStyleId::Info), (TextStyle{65, 190, 156, false, false}));
  EXPECT_EQ(ConsoleStyleAt(ConsoleStyleId::Clan), (TextStyle{228, 199, 27, false, false}));
  EXPECT_EQ(ConsoleStyleAt(16), (TextStyle{255, 255, 255, false, true}));
  EXPECT_EQ(ConsoleStyleAt(28), (TextStyle{255, 166, 0, true, false}));
  EXPECT_THROW(ConsoleStyleAt(29), UnknownConsoleStyle);
  EXPECT_THROW(ConsoleStyleAt(-1), UnknownConsoleStyle);
}

// Text before the first '~' is kept, then red, green, blue, bold and italic follow. Each colour
// clamps to 0..255, non-numbers and negatives read as 0, and any nonzero flag is true ("~4~5"
// gives bold and italic). Missing fields read as 0 and extra fields are ignored.
TEST(ConsoleStyles, InlineColourForm) {
  struct Row {
    const char* input;
    const char* text;
    TextStyle style;
  };
  const Row rows[] = {
      {"Hola~255~0~0~1~0", "Hola", {255, 0, 0, true, false}},
      {"Hola~10~20~30~0~1", "Hola", {10, 20, 30, false, true}},
      {"~1~2~3~4~5", "", {1, 2, 3, true, true}},
      {"Hola~300~abc~-5~0~0", "Hola", {255, 0, 0, false, false}},  // clamp, not a number, negative
      {"Hola~99999999999999~1~1~0~0", "Hola", {255, 1, 1, false, false}},
      {"Hola~12", "Hola", {12, 0, 0, false, false}},                // missing fields count as 0
      {"Hola~1~2~3~0~0~extra", "Hola", {1, 2, 3, false, false}},
  };
  // The input is streamed into each failure so a broken row can be identified in the output.
  for (const Row& r : rows) {
    const InlineColouredText t = ParseInlineColour(r.input);
    EXPECT_EQ(t.text, r.text) << r.input;
    EXPECT_EQ(t.style, r.style) << r.input;
  }
}

// Each case gives a name, an optional setup, the message bytes and a check run against the world
// after dispatch.
TEST(ConsoleMessages, LinesAndBubbles) {
  const std::vector<Case> cases = {
      {"inline colour wins over the style byte", nullptr, Msg(kConsoleLine).Str("Hola~255~0~0~1~0").Byte(7),
       [](const StatusWorld& w) { EXPECT_EQ(w.console.lines, (std::vector<Line>{{"Hola", kRedBold}})); }},
      {"styled line", nullptr, Msg(kConsoleLine).Str("Bienvenido").Byte(2),
       [](const StatusWorld& w) {
         // Style byte 2 picks table entry 2, the same blue bold italic style the table test
         // expects.
         EXPECT_EQ(w.console.lines, (std::vector<Line>{{"Bienvenido", {32, 51, 223, true, true}}}));
       }},
      {"inline colour with a style past the table", nullptr, Msg(kConsoleLine).Str("Hi~0~0~255~0~0").Byte(200),
       [](const StatusWorld& w) {
         // Style 200 is past the table, yet nothing is logged: once the text carries its own
         // colour, the style byte is not looked up.
         EXPECT_EQ(w.console.lines, (std::vector<Line>{{"Hi", {0, 0, 255, false, false}}}));
       }},
      {"clan line in the clan colour", nullptr, Msg(kClanConsoleLine).Str("Hola"),
       [](const StatusWorld& w) {
         // With no inline colour, a clan line takes the table's Clan style.
         EXPECT_EQ(w.console.lines, (std::vector<Line>{{"Hola", {228, 199, 27, false, false}}}));
       }},
      {"clan line with its own colour", nullptr, Msg(kClanConsoleLine).Str("Hola~1~2~3~0~0"),
       [](const StatusWorld& w) {
         EXPECT_EQ(w.console.lines, (std::vector<Line>{{"Hola", {1, 2, 3, false, false}}}));
       }},
      {"clan line to the floating clan console", [](StatusWorld& w) { w.engine.clan_active = true; },
       Msg(kClanConsoleLine).Str("Hola~1~2~3~0~0"),
       [](const StatusWorld& w) {
         // When the floating clan console is active, clan lines go to the engine instead of the
         // main console, stripped of their colour suffix.
         EXPECT_TRUE(w.console.lines.empty());
         EXPECT_EQ(w.engine.clan_texts, (std::vector<std::string>{"Hola"}));
       }},
      {"work ended", nullptr, Msg(kWorkEnded),
       [](const StatusWorld& w) {
         // Work ended prints the marker line and stops running macros once.
         EXPECT_EQ(w.console.lines, (std::vector<Line>{kMarkerLine}));
         EXPECT_EQ(w.windows.macro_stops, 1);
       }},
      {"discarded text is read and dropped", nullptr, Join({Msg(kDiscardedText).Str("x y").Int(4), Marker()}),
       [](const StatusWorld& w) { EXPECT_EQ(w.console.lines, (std::vector<Line>{kMarkerLine})); }},
      {"speech bubble, trimmed", [](StatusWorld& w) { w.AddChar(12, "Pepe"); },
       Msg(kSpeechBubble).Str("  hola a todos ").Int(12).Byte(10).Byte(20).Byte(30),
       [](const StatusWorld& w) {
         // The character index comes after the text and is followed by three colour bytes. The
         // text is trimmed at both ends, and a bubble appears only over a character that AddChar
         // made active.
         EXPECT_EQ(w.engine.bubbles.at(12), (Bubble{"hola a todos", {10, 20, 30}}));
       }},
      {"no bubble over an inactive character", nullptr, Msg(kSpeechBubble).Str("hola").Int(12).Byte(1).Byte(1).Byte(1),
       [](const StatusWorld& w) { EXPECT_TRUE(w.engine.bubbles.empty()); }},
      {"spell words over the caster", [](StatusWorld& w) { WithTables()(w), w.AddChar(3, "Mago"); },
       Msg(kPalabrasMagicas).Int(3).Byte(1).Byte(0).Byte(255).Byte(255),
       [](const StatusWorld& w) { EXPECT_EQ(w.engine.bubbles.at(3), (Bubble{"OHL VOR PEK", {0, 255, 255}})); }},
      {"a second creature description removes the first",
       [](StatusWorld& w) { WithTables()(w), w.AddChar(20, "Lobo"), w.AddChar(21, "Murcielago"); },
       Join({Msg(kDescNpcs).Int(20).Int(1), Msg(kDescNpcs).Int(21).Int(2)}),
       [](const StatusWorld& w) {
         // A second description replaces the first. The first creature's bubble is removed, so one
         // bubble remains, and DescribedNpc follows the latest one. Description bubbles are white.
         EXPECT_EQ(w.engine.bubbles.size(), 1u);
         EXPECT_EQ(w.engine.bubbles.at(21), (Bubble{"Un murci\xE9lago.", {255, 255, 255}}));
         EXPECT_EQ(w.engine.removed, (std::vector<int>{20}));
         // DescribedNpc holds the character index (21), not the description number (2).
         EXPECT_EQ(w.user.DescribedNpc, 21);
       }},
      {"clear one bubble, then all", [](StatusWorld& w) { w.engine.bubbles[4] = {"a", {}}; },
       Join({Msg(kClearCharBubble).Int(4), Msg(kClearAllBubbles)}),
       [](const StatusWorld& w) {
         // Clearing one bubble records its index in removed, and clearing all counts remove_all
         // once, with nothing added to removed.
         EXPECT_EQ(w.engine.removed, (std::vector<int>{4}));
         EXPECT_EQ(w.engine.remove_all, 1);
       }},
  };
  // Cases run one after another, each against the world its own setup builds.
  for (const Case& c : cases) RunCase(c, false);
}

// A bad value is logged in one line, either by the dispatcher or under the handler's own prefix.
// The message is consumed whole, so the marker that follows still prints and no bubble is left
// behind.
TEST(ConsoleMessages, BadValuesAreLoggedAndTheNextMessageRuns) {
  struct Row {
    const char* name;
    SetupFn setup;
    std::vector<std::uint8_t> bytes;
    const char* log_prefix;  // the handler's own line, or the dispatcher's
  };
  const Row rows[] = {
      {"style past the table", nullptr, Msg(kConsoleLine).Str("Hola").Byte(29), "Error en HandleIncomingData."},
      {"bubble for char index 0", nullptr, Msg(kSpeechBubble).Str("a").Int(0).Byte(1).Byte(1).Byte(1),
       "Error en HandleIncomingData."},
      {"bubble for char index 10001", nullptr, Msg(kSpeechBubble).Str("a").Int(10001).Byte(1).Byte(1).Byte(1),
       "Error en HandleIncomingData."},
      {"spell words of an unknown spell", [](StatusWorld& w) { WithTables()(w), w.AddChar(3, "Mago"); },
       Msg(kPalabrasMagicas).Int(3).Byte(2).Byte(0).Byte(0).Byte(0),
       "Error en HandlePalabrasMagicas. N\xFAmero 9 Descripci\xF3n: "},
      {"spell words over char index -1", WithTables(), Msg(kPalabrasMagicas).Int(-1).Byte(1).Byte(0).Byte(0).Byte(0),
       "Error en HandlePalabrasMagicas. N\xFAmero 9 Descripci\xF3n: "},
      {"unknown creature description", [](StatusWorld& w) { WithTables()(w), w.AddChar(3, "Lobo"); },
       Msg(kDescNpcs).Int(3).Int(3), "Error en HandleDescNpcs. N\xFAmero 9 Descripci\xF3n: "},
      {"notice quoting an unknown spell", WithTables(), Msg(kShortMsj).Int(3).Byte(0).Int(9),
       "Error en HandleShortMsj. N\xFAmero 9 Descripci\xF3n: "},
      {"notice in a style past the table", nullptr, Msg(kShortMsj).Int(5).Byte(40),
       "Error en HandleShortMsj. N\xFAmero 9 Descripci\xF3n: "},
      {"hit by a character outside the list", nullptr, Msg(kFixedNotice).Byte(17).Int(0).Byte(4).Int(12),
       "Error en HandleIncomingData."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StatusWorld w;
    if (r.setup) r.setup(w);
    // The marker is fed in the same block, so the bad message and the one after it are dispatched
    // in a single call.
    w.Feed(Join({r.bytes, Marker()}));
    // Exactly one log line: the bad message may not cause a second error further down the stream.
    ASSERT_EQ(w.log.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks that the line begins with
    // the prefix.
    EXPECT_EQ(w.log[0].rfind(r.log_prefix, 0), 0u) << w.log[0];
    EXPECT_EQ(w.console.lines, (std::vector<Line>{kMarkerLine}));
    EXPECT_TRUE(w.engine.bubbles.empty());
    // An empty queue shows the bad message's remaining fields were read rather than left to be
    // taken as the next message.
    EXPECT_EQ(w.incoming.Length(), 0);
  }
}

// The elapsed time is the clock minus PingSentAt. Up to 100 ms reads Jugable, 101-200 Bajo,
// 201-500 Medio, 501-1000 Alto and above Injugable. Seconds drop trailing zeros (150 gives 0.15,
// 1000 gives 1). At 1000000 ms nothing is printed.
TEST(ConsoleMessages, PingReply) {
  struct Row {
    std::int64_t ms;
    const char* line;  // nullptr: nothing printed
  };
  const Row rows[] = {
      {150, "El ping es de 150 ms (0.15 Seg) LAG: Bajo"},
      {0, "El ping es de 0 ms (0 Seg) LAG: Jugable"},
      {100, "El ping es de 100 ms (0.1 Seg) LAG: Jugable"},
      {101, "El ping es de 101 ms (0.101 Seg) LAG: Bajo"},
      {200, "El ping es de 200 ms (0.2 Seg) LAG: Bajo"},
      {201, "El ping es de 201 ms (0.201 Seg) LAG: Medio"},
      {500, "El ping es de 500 ms (0.5 Seg) LAG: Medio"},
      {501, "El ping es de 501 ms (0.501 Seg) LAG: Alto"},
      {1000, "El ping es de 1000 ms (1 Seg) LAG: Alto"},
      {1001, "El ping es de 1001 ms (1.001 Seg) LAG: Injugable"},
      {999999, "El ping es de 999999 ms (999.999 Seg) LAG: Injugable"},
      {1000000, nullptr},
  };
  for (const Row& r : rows) {
    StatusWorld w;
    // With the ping sent at 5000 and the clock at 5000 plus ms, the elapsed time is exactly the
    // row's ms.
    w.user.PingSentAt = 5000;
    w.clock.Set(5000 + r.ms);
    w.Feed(Msg(kPingReply));
    if (r.line) {
      EXPECT_EQ(w.console.lines, (std::vector<Line>{{r.line, kGreenBold}})) << r.ms;
    } else {
      EXPECT_TRUE(w.console.lines.empty()) << r.ms;
    }
    // PingSentAt is cleared after every reply, including the one that prints nothing.
    EXPECT_EQ(w.user.PingSentAt, 0) << r.ms;
  }
  // A reply with no ping outstanding prints nothing.
  StatusWorld w;
  w.clock.Set(123456);
  // Two replies in one block: the first clears PingSentAt, so neither the first nor the second
  // prints a line.
  w.Feed(Join({Msg(kPingReply), Msg(kPingReply)}));
  EXPECT_TRUE(w.console.lines.empty());
}

// A short notice with only its number and style byte, for notices whose text reads no further
// fields.
std::vector<std::uint8_t> Notice(std::int16_t number, std::uint8_t style) { return Msg(kShortMsj).Int(number).Byte(style); }

// A short notice is an Int number and a style byte that selects the ConsoleStyles entry for the
// line, followed by the fields listed for that number.
TEST(ConsoleMessages, NumberedNotices) {
  const std::vector<Case> cases = {
      {"jail minutes in the style sent", nullptr, Msg(kShortMsj).Int(19).Byte(12).Int(5),
       [](const StatusWorld& w) {
         // Notice 19 reads one Int (minutes) and uses the style byte as sent, here entry 12.
         EXPECT_EQ(w.console.lines,
                   (std::vector<Line>{{"Has sido encarcelado, deber\xE1s permanecer en la c\xE1rcel 5 minutos.",
                                       ConsoleStyles[12]}}));
       }},
      {"spell cast on someone", WithTables(), Msg(kShortMsj).Int(0).Byte(3).Int(1).Str("Pepe"),
       [](const StatusWorld& w) {
         // Notice 0 reads the spell index and then a name, which is appended to the spell's caster
         // text.
         EXPECT_EQ(w.console.lines[0].text, "Has lanzado dardo sobre Pepe");
       }},
      {"spell texts by role", WithTables(),
       Join({Msg(kShortMsj).Int(1).Byte(3).Int(1), Msg(kShortMsj).Int(2).Byte(3).Int(1).Str("Pepe"),
             Msg(kShortMsj).Int(3).Byte(3).Int(1), Msg(kShortMsj).Int(4).Byte(3).Int(1)}),
       [](const StatusWorld& w) {
         // Notices 1 to 4 pick the caster, victim, self or creature wording. Only notice 2 reads a
         // name, and it puts that name before the victim text.
         ASSERT_EQ(w.console.lines.size(), 4u);
         EXPECT_EQ(w.console.lines[0].text, "Has lanzado dardo sobre alguien.");
         EXPECT_EQ(w.console.lines[1].text, "Pepe te ha lanzado dardo.");
         EXPECT_EQ(w.console.lines[2].text, "Te has lanzado dardo.");
         EXPECT_EQ(w.console.lines[3].text, "Has lanzado dardo sobre la criatura.");
       }},
      {"an event named twice", nullptr, Msg(kShortMsj).Int(30).Byte(0).Str("DeathMatch"),
       [](const StatusWorld& w) {
         // Notice 30 reads one string and places it in two spots of its text.
         EXPECT_EQ(w.console.lines[0].text,
                   "DeathMatch\xBB Inscripciones abiertas. /INGRESAR DeathMatch para ingresar al evento. "
                   "/INFOEVENTO para que leas toda la informaci\xF3n del evento en curso.");
       }},
      {"amount and name", nullptr, Msg(kShortMsj).Int(59).Byte(0).Long(-70000).Str("Juan"),
       [](const StatusWorld& w) { EXPECT_EQ(w.console.lines[0].text, "Has recibido -70000 por haber aniquilado a Juan"); }},
      {"count and name", nullptr, Msg(kShortMsj).Int(69).Byte(0).Int(9).Str("Ana"),
       [](const StatusWorld& w) {
         // An Int count and a name fill notice 69; the prize amount is fixed in the text.
         EXPECT_EQ(w.console.lines[0].text,
                   "Usuario Unstoppable\xBB El ganador del evento es Ana con 9 asesinatos. Se lleva 500.000 monedas "
                   "de oro y un punto de torneo.");
       }},
      {"fixed text", nullptr, Notice(76, 28),
       [](const StatusWorld& w) {
         // The last table style, 28, is valid for a notice.
         EXPECT_EQ(w.console.lines,
                   (std::vector<Line>{{"\xA1\xA1Tienes el poder de los Dioses. Tienes 30 puntos de vida extra. "
                                       "Aprovechalos. Cuando te inmovilicen, tendr\xE1s 40% de posibilidad de "
                                       "removerte solo!!",
                                       ConsoleStyles[28]}}));
       }},
      {"web addresses", nullptr, Join({Notice(15, 0), Notice(72, 0)}),
       [](const StatusWorld& w) {
         // The addresses come from constants, so these checks track whatever those constants hold.
         EXPECT_EQ(w.console.lines[0].text, "Servidor> Para enterarte las DONACIONES disponibles entr\xE1 a " +
                                                std::string(kDonationsAddress));
         // Two notices in one block print in order, each as its own line.
         EXPECT_EQ(w.console.lines[1].text,
                   ">Recuerda visitar nuestro sitio oficial: " + std::string(kOfficialSiteAddress));
       }},
      {"a number outside the table prints an empty line", nullptr, Notice(77, 1),
       [](const StatusWorld& w) { EXPECT_EQ(w.console.lines, (std::vector<Line>{{"", ConsoleStyles[1]}})); }},
  };
  // Notice 77 is past the notice table, yet it prints an empty line in the style sent instead of
  // logging.
  for (const Case& c : cases) RunCase(c, false);
}

// Every notice, with sample values for its fields: the message is consumed to
// its last byte and every placeholder of the text is filled.
TEST(ConsoleMessages, EveryNumberedNoticeReadsItsFieldsAndFillsItsText) {
  // Each notice gets one sample value per field, written in table order. Spell fields get 1, the
  // only spell in the tables, Int fields 4321, Long fields 87654321 and other fields "Zed".
  for (int n = 0; n < kNumberedNoticeCount; ++n) {
    SCOPED_TRACE(n);
    const NumberedNotice& notice = NumberedNotices[static_cast<std::size_t>(n)];
    clsByteQueue q;
    q.WriteByte(kShortMsj);
    q.WriteInteger(static_cast<std::int16_t>(n));
    q.WriteByte(0);
    for (int i = 0; i < notice.field_count; ++i) {
      const NoticeFieldLayout& f = notice.fields[static_cast<std::size_t>(i)];
      if (f.name == "spell") {
        q.WriteInteger(1);
      } else if (f.type == NoticeField::kInteger) {
        q.WriteInteger(4321);
      } else if (f.type == NoticeField::kLong) {
        q.WriteLong(87654321);
      } else {
        q.WriteASCIIString("Zed");
      }
    }
    StatusWorld w;
    WithTables()(w);
    // The queue's bytes are copied so the marker can be joined after them.
    std::vector<std::uint8_t> bytes(q.Bytes().begin(), q.Bytes().end());
    w.Feed(Join({bytes, Marker()}));
    // Two lines, the notice and then the marker, prove the handler read exactly the fields in the
    // table. Any leftover byte would be taken as another message.
    ASSERT_EQ(w.console.lines.size(), 2u);
    const std::string& text = w.console.lines[0].text;
    EXPECT_FALSE(text.empty());
    // Placeholders are written in braces, so any '{' left in the line means a field was not
    // substituted.
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    for (int i = 0; i < notice.field_count; ++i) {
      const NoticeFieldLayout& f = notice.fields[static_cast<std::size_t>(i)];
      // This is how each sample value should appear in the line; a spell field shows as "dardo"
      // from the spell's texts.
      const char* shown = f.name == "spell" ? "dardo" : f.type == NoticeField::kInteger ? "4321"
                          : f.type == NoticeField::kLong                                ? "87654321"
                                                                                        : "Zed";
      EXPECT_NE(text.find(shown), std::string::npos) << text;
    }
    // No field was rejected, so nothing is logged.
    EXPECT_TRUE(w.log.empty());
  }
}

// A fixed notice is a kind byte followed by that kind's own fields. Fixed notices have no style
// byte: each kind has its own colour.
TEST(ConsoleMessages, FixedNotices) {
  // The leading space and clan tag tell the two name forms apart. Some kinds print the name as
  // stored, others print it trimmed and without the tag ("Pepe").
  const auto pepe = [](StatusWorld& w) { w.AddChar(9, " Pepe <Lobos>"); };
  const std::vector<Case> cases = {
      {"creature missed", nullptr, Msg(kFixedNotice).Byte(1),
       [](const StatusWorld& w) {
         // Kind 1 reads nothing more.
         EXPECT_EQ(w.console.lines, (std::vector<Line>{{"\xA1\xA1\xA1La criatura fall\xF3 el golpe!!!", kRedBold}}));
       }},
      {"user blocked with the shield", nullptr, Msg(kFixedNotice).Byte(4),
       [](const StatusWorld& w) {
         // Kind 4 also reads only its kind byte.
         EXPECT_EQ(w.console.lines[0].text, "\xA1\xA1\xA1" "El usuario rechaz\xF3 el ataque con su escudo!!!");
       }},
      {"meditating, red without bold", nullptr, Msg(kFixedNotice).Byte(13),
       [](const StatusWorld& w) {
         // Kind 13 is red without bold, unlike the other red notices.
         EXPECT_EQ(w.console.lines,
                   (std::vector<Line>{{"\xA1" "Est\xE1s meditando! Debes dejar de meditar para usar objetos.",
                                       {255, 0, 0, false, false}}}));
       }},
      {"creature hit by body part", nullptr,
       Join({Msg(kFixedNotice).Byte(14).Byte(1).Int(7), Msg(kFixedNotice).Byte(14).Byte(2).Int(8),
             Msg(kFixedNotice).Byte(14).Byte(5).Int(9), Msg(kFixedNotice).Byte(14).Byte(7).Int(10),
             Msg(kFixedNotice).Byte(14).Byte(6).Int(11)}),
       [](const StatusWorld& w) {
         // Kind 14 reads a body-part byte and an Int of damage. Parts 1, 2, 5 and 6 are head, left
         // leg, left arm and torso, while part 7 prints nothing and its bytes are still consumed.
         EXPECT_EQ(w.console.lines,
                   (std::vector<Line>{
                       {"\xA1\xA1La criatura te ha pegado en la cabeza por 7!!", kRedBold},
                       {"\xA1\xA1La criatura te ha pegado la pierna izquierda por 8!!", kRedBold},
                       {"\xA1\xA1La criatura te ha pegado el brazo izquierdo por 9!!", kRedBold},
                       {"\xA1\xA1La criatura te ha pegado en el torso por 11!!", kRedBold},
                   }));
       }},
      {"hit the creature", nullptr, Msg(kFixedNotice).Byte(15).Long(123456),
       [](const StatusWorld& w) {
         // Kind 15 reads its damage as a Long, so values above the Int range print whole.
         EXPECT_EQ(w.console.lines[0].text, "\xA1\xA1Le has pegado a la criatura por 123456!!");
       }},
      {"attacker missed, full name", pepe, Msg(kFixedNotice).Byte(16).Int(9),
       [](const StatusWorld& w) {
         // Kind 16 prints the attacker's name as stored, spaces and tag included.
         EXPECT_EQ(w.console.lines[0].text, "\xA1\xA1 Pepe <Lobos> te atac\xF3 y fall\xF3!!");
       }},
      {"attacker hit the right arm, short name", pepe, Msg(kFixedNotice).Byte(17).Int(9).Byte(4).Int(12),
       [](const StatusWorld& w) {
         // Kind 17 reads the attacker index, a body part (4 is the right arm) and damage, and
         // prints the short name.
         EXPECT_EQ(w.console.lines,
                   (std::vector<Line>{{"\xA1\xA1Pepe te ha pegado el brazo derecho por 12!!", kRedBold}}));
       }},
      {"victim hit in the right leg", pepe, Msg(kFixedNotice).Byte(18).Int(9).Byte(3).Int(30),
       [](const StatusWorld& w) {
         // Kind 18 is the same layout seen from the attacker's side; part 3 is the right leg.
         EXPECT_EQ(w.console.lines[0].text, "\xA1\xA1Le has pegado a Pepe en la pierna derecha por 30!!");
       }},
      {"hit in an unknown part prints nothing", pepe, Msg(kFixedNotice).Byte(18).Int(9).Byte(0).Int(30),
       [](const StatusWorld& w) { EXPECT_TRUE(w.console.lines.empty()); }},
      {"target prompt", nullptr, Msg(kFixedNotice).Byte(19).Byte(13),
       [](const StatusWorld& w) {
         // Kind 19 stores the skill byte in TargetSkill and prints that skill's prompt in its own
         // grey-blue colour.
         EXPECT_EQ(w.user.TargetSkill, 13);
         EXPECT_EQ(w.console.lines[0], (Line{"Haz click sobre el yacimiento...", {100, 100, 120, false, false}}));
       }},
      {"a kill with experience", pepe, Msg(kFixedNotice).Byte(20).Int(9).Long(5000),
       [](const StatusWorld& w) {
         // Kind 20 prints the full name after "a ", hence the double space, and then reads a Long
         // of experience for a second line.
         EXPECT_EQ(w.console.lines, (std::vector<Line>{{"Has matado a  Pepe <Lobos>!", kRedBold},
                                                       {"Has ganado 5000 puntos de experiencia.", kRedBold}}));
         EXPECT_EQ(w.engine.screenshots, 0);
       }},
      {"killed", pepe, Msg(kFixedNotice).Byte(21).Int(9),
       [](const StatusWorld& w) {
         // Kind 21 reads only the killer's index.
         EXPECT_EQ(w.console.lines, (std::vector<Line>{{" Pepe <Lobos> te ha matado!", kRedBold}}));
       }},
      {"experience", nullptr, Msg(kFixedNotice).Byte(22).Long(77),
       [](const StatusWorld& w) { EXPECT_EQ(w.console.lines[0].text, "Has ganado 77 puntos de experiencia."); }},
      {"journey home starts, is cancelled", nullptr,
       Join({Msg(kFixedNotice).Byte(23).Byte(3).Int(45).Str("Nix"), Msg(kFixedNotice).Byte(24)}),
       [](const StatusWorld& w) {
         // Kind 23 reads a distance byte, an Int of seconds and a destination name, and marks the
         // journey as started. Kind 24 reads nothing more and clears it.
         EXPECT_EQ(w.console.lines,
                   (std::vector<Line>{
                       {"Est\xE1s a 3 mapas de distancia de Nix, este viaje durar\xE1 45 segundos.", kRedBold},
                       {"Tu viaje ha sido cancelado.", kRedBold}}));
         EXPECT_FALSE(w.user.TravellingHome);
       }},
      {"journey home starts", nullptr, Msg(kFixedNotice).Byte(23).Byte(1).Int(5).Str("Ullathorpe"),
       [](const StatusWorld& w) { EXPECT_TRUE(w.user.TravellingHome); }},
      {"home reached", [](StatusWorld& w) { w.user.TravellingHome = true; }, Msg(kFixedNotice).Byte(25),
       [](const StatusWorld& w) {
         // Arrival prints in white and ends the journey flag.
         EXPECT_EQ(w.console.lines,
                   (std::vector<Line>{{"Has llegado a tu hogar. El viaje ha finalizado.", {255, 255, 255, false, false}}}));
         EXPECT_FALSE(w.user.TravellingHome);
       }},
      {"kinds without effect read only the kind", nullptr,
       Join({Msg(kFixedNotice).Byte(0), Msg(kFixedNotice).Byte(10), Msg(kFixedNotice).Byte(26), Marker()}),
       [](const StatusWorld& w) { EXPECT_EQ(w.console.lines, (std::vector<Line>{kMarkerLine})); }},
  };
  // These cases all use the same RunCase call with false as its second argument.
  for (const Case& c : cases) RunCase(c, false);
}

// Kinds 6 and 7 turn indicator 1 on and off, and kinds 8 and 9 do the same for indicator 2.
// StatusIndicatorsSet records that an indicator has ever been given a value, separately from that
// value.
TEST(ConsoleMessages, SafetyAndDragIndicators) {
  RunCase({"safety on, then off", nullptr, Join({Msg(kFixedNotice).Byte(6), Msg(kFixedNotice).Byte(7)}),
           [](const StatusWorld& w) {
             EXPECT_EQ(w.console.lines,
                       (std::vector<Line>{{"SEGURO ACTIVADO", kGreenBold}, {"SEGURO DESACTIVADO", kRedBold}}));
             // Turning the indicator off still leaves it marked as set.
             EXPECT_TRUE(w.user.StatusIndicatorsSet[1]);
             EXPECT_FALSE(w.user.StatusIndicators[1]);
           }},
          false);
  RunCase({"safety on", nullptr, Msg(kFixedNotice).Byte(6), [](const StatusWorld& w) {
             EXPECT_TRUE(w.user.StatusIndicators[1]);
             // Safety touches only indicator 1; indicator 2 stays unset.
             EXPECT_FALSE(w.user.StatusIndicatorsSet[2]);
           }});
  RunCase({"drag lock on, then off", nullptr, Join({Msg(kFixedNotice).Byte(8), Msg(kFixedNotice).Byte(9)}),
           [](const StatusWorld& w) {
             EXPECT_EQ(w.console.lines,
                       (std::vector<Line>{{"DRAG DESACTIVADO", kRedBold}, {"DRAG ACTIVADO", kGreenBold}}));
             EXPECT_TRUE(w.user.StatusIndicatorsSet[2]);
             EXPECT_FALSE(w.user.StatusIndicators[2]);
           }},
          false);
  RunCase({"drag lock on", nullptr, Msg(kFixedNotice).Byte(8), [](const StatusWorld& w) {
             EXPECT_TRUE(w.user.StatusIndicators[2]);
           }});
  // Kind 11 sets indicator 0 and prints no line.
  RunCase({"indicator 0 is recorded silently", nullptr, Msg(kFixedNotice).Byte(11), [](const StatusWorld& w) {
             EXPECT_TRUE(w.console.lines.empty());
             EXPECT_TRUE(w.user.StatusIndicators[0]);
           }});
}

// A kill (kind 20) takes a screenshot only with both the automatic and on-kill switches and enough
// experience: with threshold 10, 21 points take one and 20 do not. A death (kind 21) needs the
// automatic and on-death switches.
TEST(ConsoleMessages, KillScreenshotsFollowTheOptions) {
  struct Row {
    const char* name;
    bool automatic, when_killing, when_killed;
    std::uint8_t threshold;
    std::vector<std::uint8_t> bytes;
    int screenshots;
  };
  const Row rows[] = {
      {"kill above the threshold", true, true, false, 10, Msg(kFixedNotice).Byte(20).Int(9).Long(21), 1},
      {"kill at the threshold", true, true, false, 10, Msg(kFixedNotice).Byte(20).Int(9).Long(20), 0},
      {"kill without automatic screenshots", false, true, true, 0, Msg(kFixedNotice).Byte(20).Int(9).Long(500), 0},
      {"death with its switch", true, false, true, 0, Msg(kFixedNotice).Byte(21).Int(9), 1},
      {"death without it", true, true, false, 0, Msg(kFixedNotice).Byte(21).Int(9), 0},
  };
  for (const Row& r : rows) {
    StatusWorld w;
    // Index 9 must be an active character, because both kinds name the other player by index.
    w.AddChar(9, "Pepe");
    w.options.automatic_screenshots = r.automatic;
    w.options.screenshot_when_killing = r.when_killing;
    w.options.screenshot_when_killed = r.when_killed;
    w.options.screenshot_threshold = r.threshold;
    w.Feed(r.bytes);
    // Every row is fed into a fresh world, so the count is for that one message only.
    EXPECT_EQ(w.engine.screenshots, r.screenshots) << r.name;
  }
}

}  // namespace
}  // namespace qv::status_test
