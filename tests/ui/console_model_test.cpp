// The console's content: trimming to about 1000 characters, line breaks,
// colour kept by red -1, and the inline colour form.
#include <gtest/gtest.h>

#include <string>

#include "net/game_context.h"
#include "ui/console_model.h"

namespace qv {
namespace {

// Lines of one length, numbered 1000 and up.
std::string LineText(int n) { return "L\xED" "nea n\xFA" "mero " + std::to_string(1000 + n); }

TEST(ConsoleModel, KeepsAboutTheLastThousandCharactersFromALineStart) {
  ConsoleModel console;
  for (int n = 0; n < 500; ++n) {
    console.ConsoleAppend(LineText(n), 255, 255, 255, false, false);
    // One line goes per append, so with lines of one length the box never
    // holds more than a line beyond the limit.
    ASSERT_LE(console.CharacterCount(), ConsoleModel::kTrimAbove + LineText(n).size() + 2) << n;
  }
  EXPECT_GT(console.CharacterCount(), ConsoleModel::kTrimAbove - 40);
  EXPECT_EQ(console.Lines().back().Text(), LineText(499));
  // The oldest kept line is whole, and every line after it follows in order.
  const std::string first = console.Lines().front().Text();
  const int first_number = std::stoi(first.substr(first.rfind(' ') + 1)) - 1000;
  EXPECT_EQ(first, LineText(first_number));
  EXPECT_EQ(console.Lines().size(), static_cast<std::size_t>(500 - first_number));
  EXPECT_EQ(console.CharacterCount(), console.PlainText().size());
}

TEST(ConsoleModel, NewLineOnlyBetweenTexts) {
  ConsoleModel console;
  console.Append("a", 255, 0, 0, false, false, false);
  console.Append("b", 0, 255, 0, false, false, true);
  console.Append("c", 0, 0, 255, true, false, false);
  EXPECT_EQ(console.PlainText(), "a\r\nbc");
  ASSERT_EQ(console.Lines().size(), 2u);
  const auto& second = console.Lines()[1].runs;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0], (ConsoleRun{"b", TextStyle{0, 255, 0, false, false}}));
  EXPECT_EQ(second[1], (ConsoleRun{"c", TextStyle{0, 0, 255, true, false}}));

  console.ClearConsole();
  console.Append("d", 1, 2, 3, false, false, true);
  EXPECT_EQ(console.PlainText(), "d");
}

TEST(ConsoleModel, RedMinusOneKeepsTheColourBefore) {
  ConsoleModel console;
  console.Append("x", 10, 20, 30, false, false, true);
  console.Append("y", ConsoleModel::kKeepColour, 0, 0, true, true, true);
  EXPECT_EQ(console.Lines()[1].runs[0].style, (TextStyle{10, 20, 30, true, true}));
}

// A single line longer than the limit has no line break to cut at: it stays.
TEST(ConsoleModel, ALongSingleLineIsKept) {
  ConsoleModel console;
  console.Append(std::string(1500, 'x'), 255, 255, 255, false, false, true);
  console.Append("y", 255, 255, 255, false, false, false);
  EXPECT_EQ(console.CharacterCount(), 1501u);
  console.Append("z", 255, 255, 255, false, false, true);
  console.Append("w", 255, 255, 255, false, false, true);
  EXPECT_EQ(console.PlainText(), "z\r\nw");
}

TEST(ConsoleModel, InlineColourForm) {
  const TextStyle fallback{65, 190, 156, false, false};
  struct Case {
    std::string text;
    std::string shown;
    TextStyle style;
  };
  const Case cases[] = {
      {"Hola~255~0~0~1~0", "Hola", {255, 0, 0, true, false}},
      {"Aviso~300~abc~7~0~1", "Aviso", {255, 0, 7, false, true}},
      {"Sin color", "Sin color", fallback},
  };
  for (const auto& c : cases) {
    ConsoleModel console;
    console.AppendInlineColoured(c.text, fallback);
    ASSERT_EQ(console.Lines().size(), 1u) << c.text;
    EXPECT_EQ(console.Lines()[0].runs, (std::vector<ConsoleRun>{{c.shown, c.style}})) << c.text;
  }
}

TEST(ConsoleModel, EveryChangeMovesTheRevision) {
  ConsoleModel console;
  const auto start = console.Revision();
  console.ConsoleAppend("a", TextStyle{});
  console.ClearConsole();
  EXPECT_EQ(console.Revision(), start + 2);
}

}  // namespace
}  // namespace qv
