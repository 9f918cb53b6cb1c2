/*
 * Checks INI handling on text in memory, through IniLookup and IniUpdate, and on disk, through
 * ReadIniValue and WriteIniValue. Lookup matches sections and keys without regard to case, trims
 * spaces, strips surrounding quotes, searches every copy of a section, and returns empty when
 * nothing is found. Update rewrites just the matching line, or inserts the key after the section's
 * last entry, or appends a new section, and it keeps the rest of the text byte for byte.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include "base/temp_dir.h"

namespace qv {
namespace {

// The sample mixes CRLF and LF line ends, a comment before any section, and a quoted value. It
// also has an empty value, a second [CONFIG] copy in different case, and a final line with no
// break.
constexpr std::string_view kSample =
    "; comment line\r\n"
    "[Config]\r\n"
    "  NotWalk = 1  \r\n"
    "Quoted=\"  two words \"\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Other]\n"
    "NOTWALK=other section\n"
    "[CONFIG]\r\n"
    "NOTWALK=second copy of the section\r\n"
    "Last=no line break";

TEST(IniLookup, MatchesSectionsAndKeysWithoutRegardToCase) {
  struct Case {
    std::string_view section, key, expected;
  } cases[] = {
      {"CONFIG", "NOTWALK", "1"},               // spaces around key and value ignored
      {"config", "notwalk", "1"},
      {"Config", "Quoted", "  two words "},     // quotes removed, inner spaces kept
      {"Config", "Empty", ""},
      {"Config", "Missing", ""},
      {"Other", "notwalk", "other section"},    // LF-only lines
      {"Missing", "NOTWALK", ""},
      {"CONFIG", "Last", "no line break"},      // a later copy of the section is searched too
      {"Config", "; comment line", ""},
  };
  // The comment line sits before the first section, so looking it up as a key under Config finds
  // nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(IniLookup(kSample, c.section, c.key), c.expected) << c.section << "/" << c.key;
  }
}

TEST(IniLookup, ValuesAreCutAt499Characters) {
  // The 600-character value comes back cut to kMaxIniValueLength characters.
  const std::string contents = "[S]\r\nK=" + std::string(600, 'v') + "\r\n";
  EXPECT_EQ(IniLookup(contents, "S", "K"), std::string(kMaxIniValueLength, 'v'));
}

// The expected texts show how updates behave. A replaced line takes the caller's spelling of the
// key and loses its original spaces, and only the first copy of the section changes. A new key
// lands before the blank line. CR and LF are removed from a value, so it cannot start a new
// section.
TEST(IniUpdate, ChangesOnlyTheOneLine) {
  struct Case {
    const char* name;
    std::string_view section, key, value, expected;
  } cases[] = {
      {"existing key, other spelling", "config", "notwalk", "0",
       "; comment line\r\n[Config]\r\nnotwalk=0\r\nQuoted=\"  two words \"\r\nEmpty=\r\n\r\n[Other]\nNOTWALK=other "
       "section\n[CONFIG]\r\nNOTWALK=second copy of the section\r\nLast=no line break"},
      {"new key goes after the section's last entry", "Config", "New", "v",
       "; comment line\r\n[Config]\r\n  NotWalk = 1  \r\nQuoted=\"  two words \"\r\nEmpty=\r\nNew=v\r\n\r\n[Other]\nNOTWALK="
       "other section\n[CONFIG]\r\nNOTWALK=second copy of the section\r\nLast=no line break"},
      {"new section after a last line with no break", "Fresh", "K", "x",
       "; comment line\r\n[Config]\r\n  NotWalk = 1  \r\nQuoted=\"  two words \"\r\nEmpty=\r\n\r\n[Other]\nNOTWALK="
       "other section\n[CONFIG]\r\nNOTWALK=second copy of the section\r\nLast=no line break\r\n[Fresh]\r\nK=x\r\n"},
      {"line breaks in the value cannot add lines", "Other", "NOTWALK", "a\r\n[Evil]\nb",
       "; comment line\r\n[Config]\r\n  NotWalk = 1  \r\nQuoted=\"  two words \"\r\nEmpty=\r\n\r\n[Other]\nNOTWALK="
       "a[Evil]b\n[CONFIG]\r\nNOTWALK=second copy of the section\r\nLast=no line break"},
  };
  for (const auto& c : cases) EXPECT_EQ(IniUpdate(kSample, c.section, c.key, c.value), c.expected) << c.name;
  // Empty text gets a new section written with CRLF breaks. A lone header with no break gets a
  // break added before the key.
  EXPECT_EQ(IniUpdate("", "ACCOUNT", "NAME", "pepe"), "[ACCOUNT]\r\nNAME=pepe\r\n");
  EXPECT_EQ(IniUpdate("[ACCOUNT]", "ACCOUNT", "NAME", "pepe"), "[ACCOUNT]\r\nNAME=pepe\r\n");
}

TEST(IniFile, WriteCreatesFoldersFileSectionAndKeyThenReadsBack) {
  test::TempDir dir;
  const auto file = dir.path() / "INIT" / "ConfigMQ.DAT";
  EXPECT_EQ(ReadIniValue(file, "CONFIG", "NOTWALK"), "");
  // The INIT folder and the file do not exist yet, so the write must create both.
  ASSERT_TRUE(WriteIniValue(file, "CONFIG", "NOTWALK", "1"));
  ASSERT_TRUE(WriteIniValue(file, "CONFIG", "CLICDERECHO", "0"));
  ASSERT_TRUE(WriteIniValue(file, "config", "notwalk", "0"));
  // The third write replaced the existing line, taking the new key spelling "notwalk" and leaving
  // the other key in place.
  EXPECT_EQ(dir.Read("INIT/ConfigMQ.DAT"), "[CONFIG]\r\nnotwalk=0\r\nCLICDERECHO=0\r\n");
  EXPECT_EQ(ReadIniValue(file, "Config", "NotWalk"), "0");
  // No leftover file with ".tmp" appended to the name may remain after the writes.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

}  // namespace
}  // namespace qv
