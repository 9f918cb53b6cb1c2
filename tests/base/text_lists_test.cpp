/*
 * Checks SplitList, which cuts text at every separator and keeps empty items, so n separators give
 * n + 1 items, and SplitNulList, which splits at NUL bytes.
 */
#include "base/text_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(SplitList, EveryItemBetweenSeparatorsEmptyOnesIncluded) {
  using V = std::vector<std::string>;
  const struct {
    std::string text;
    char separator;
    V items;
  } cases[] = {
      {"", '-', V{""}},
      {"Ana", '-', V{"Ana"}},
      {"Ana-Beto-", '-', V{"Ana", "Beto", ""}},
      {"-x", '-', V{"", "x"}},
      {std::string("A\0\0B", 4), '\0', V{"A", "", "B"}},
      {"a|b,c", ',', V{"a|b", "c"}},
  };
  // Empty text gives one empty item rather than none, and a trailing separator adds an empty last
  // item.
  for (const auto& c : cases) EXPECT_EQ(SplitList(c.text, c.separator), c.items) << c.text;
  // The string is built with an explicit length of 3 so the embedded NUL is kept.
  EXPECT_EQ(SplitNulList(std::string("x\0y", 3)), (V{"x", "y"}));
}

}  // namespace
}  // namespace qv
