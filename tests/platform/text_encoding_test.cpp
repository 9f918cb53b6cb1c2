/*
 * Tests converting text between Windows-1252 and UTF-8, both leniently (unmappable input becomes
 * "?") and strictly (the result is empty on any bad input). It also checks case mapping and
 * case-blind comparison in Windows-1252. The byte tables pair each encoding with its expected
 * result in both directions.
 */
#include "base/text_encoding.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Bytes 1 through 255 all round-trip, including the undefined ones, which keep their C1 code
// points.
TEST(TextEncoding, EveryWindows1252ByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  // The strict form returns an optional, which compares equal to the string when it holds it.
  EXPECT_EQ(Utf8ToCp1252Strict(Cp1252ToUtf8(all)), all);
}

TEST(TextEncoding, KnownCharactersBothWays) {
  struct Case {
    std::string_view cp1252, utf8;
  } cases[] = {
      {"Cre\xE1" "ndo", "Cre\xC3\xA1ndo"},          // á
      {"\xD1", "\xC3\x91"},                           // Ñ
      {"\x80", "\xE2\x82\xAC"},                       // €
      {"\x99", "\xE2\x84\xA2"},                       // ™
      {"\x9F", "\xC5\xB8"},                           // Ÿ
      {"\x81", "\xC2\x81"},                           // an undefined byte keeps its C1 control
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

// Each bad or unmappable sequence becomes a single "?". An ASCII byte that follows a cut sequence
// is kept rather than swallowed.
TEST(TextEncoding, UnmappableAndMalformedBecomeQuestionMarksOrFailStrictly) {
  struct Case {
    const char* name;
    std::string_view utf8, lenient;
  } cases[] = {
      {"CJK", "a\xE4\xB8\xAD" "b", "a?b"},
      {"emoji", "\xF0\x9F\x98\x80", "?"},
      {"stray continuation", "a\x80" "b", "a?b"},
      {"cut sequence", "a\xE2\x82", "a?"},
      {"cut sequence before ASCII", "\xE2\x82" "A", "?A"},
      {"invalid lead", "\xFF", "?"},
      {"overlong slash", "\xC0\xAF", "?"},
      {"overlong A", "\xE0\x81\x81", "?"},
      {"surrogate", "\xED\xA0\x80", "?"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.lenient) << c.name;
    EXPECT_FALSE(Utf8ToCp1252Strict(c.utf8)) << c.name;
  }
  // Strict conversion succeeds when every character has a Windows-1252 byte.
  EXPECT_EQ(Utf8ToCp1252Strict("Ca\xC3\xB1" "a"), "Ca\xF1" "a");
}

TEST(TextEncoding, CaseMappingCoversSpanishLetters) {
  EXPECT_EQ(Cp1252ToUpper("\xF1" "and\xFA"), "\xD1" "AND\xDA");  // ñandú -> ÑANDÚ
  EXPECT_EQ(Cp1252ToLower("\xD1" "AND\xDA"), "\xF1" "and\xFA");
  EXPECT_EQ(Cp1252ToUpper('\xFF'), '\x9F');  // ÿ -> Ÿ
  EXPECT_EQ(Cp1252ToUpper('\xF7'), '\xF7');  // ÷ has no case
  EXPECT_EQ(Cp1252ToLower('\xD7'), '\xD7');  // nor ×
  EXPECT_EQ(Cp1252ToUpper('\xDF'), '\xDF');  // ß stays
  EXPECT_TRUE(Cp1252EqualsNoCase("Mu\xF1" "eco", "MU\xD1" "ECO"));
  EXPECT_FALSE(Cp1252EqualsNoCase("abc", "abd"));
  // Strings of different lengths are never equal.
  EXPECT_FALSE(Cp1252EqualsNoCase("abc", "ab"));
}

}  // namespace
}  // namespace qv
