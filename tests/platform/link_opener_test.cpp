#include "platform/link_opener.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(LinkOpener, OpensOnlyWebAddressesAsOneArgument) {
  struct Case {
    std::string_view text;
    bool opens;
  } cases[] = {
      {"http://example.com", true},
      {"https://example.com/path?q=1&r=2#frag", true},
      {"HTTPS://Example.COM", true},
      {"hTtP://user@host:8080/x", true},
      {"http://[::1]:80/", true},
      {"http://a", true},
      {"http://", false},
      {"http:///etc/passwd", false},
      {"http://:80/", false},
      {"http://user@/x", false},
      {"http://[::1/", false},
      {"file:///etc/passwd", false},
      {"/etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"httpx://example.com", false},
      {"http:example.com", false},
      {" http://example.com", false},
      {"http://example.com/a b", false},
      {"http://example.com/\t", false},
      {"http://example.com/\n--help", false},
      {"http://ex\xE1mple.com", false},
      {"http://example.com/$(reboot)", true},  // harmless: no shell ever sees it
      {"", false},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<std::string>> ran;
    // The launcher records each argument list it receives and reports success.
    const bool opened = OpenLink(c.text, [&](const std::vector<std::string>& argv) {
      ran.push_back(argv);
      return true;
    });
    EXPECT_EQ(opened, c.opens) << c.text;
    EXPECT_EQ(IsOpenableLink(c.text), c.opens) << c.text;
    if (c.opens) {
      ASSERT_EQ(ran.size(), 1u) << c.text;
      // The text is passed unchanged as one argument, so characters such as $( ) reach xdg-open as
      // they are.
      EXPECT_EQ(ran[0], (std::vector<std::string>{"xdg-open", std::string(c.text)}));
    } else {
      EXPECT_TRUE(ran.empty()) << c.text;
    }
  }
}

TEST(LinkOpener, ReportsALauncherThatFails) {
  EXPECT_FALSE(OpenLink("https://example.com", [](const std::vector<std::string>&) { return false; }));
  // A launcher that returns false, or an empty LinkLauncher, makes OpenLink return false.
  EXPECT_FALSE(OpenLink("https://example.com", LinkLauncher{}));
}

TEST(LinkOpener, SpawnDetachedTellsWhetherTheProgramStarted) {
  EXPECT_TRUE(SpawnDetached({"true"}));
  // An unknown program and an empty argument list both count as not started.
  EXPECT_FALSE(SpawnDetached({"qv-no-such-program-anywhere"}));
  EXPECT_FALSE(SpawnDetached({}));
}

}  // namespace
}  // namespace qv
