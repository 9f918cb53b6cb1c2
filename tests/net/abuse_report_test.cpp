// The photo report: which lines of the characters in view make it, in what
// order, and the once-a-minute rule.
#include "world/abuse_report.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "world/char_list.h"

namespace qv {
namespace {

// The player (index 1) at 50,50 on an open map.
class OpenWorld final : public CharacterWorld {
 public:
  std::int16_t TileCharIndex(int x, int y) const override { return tiles_[x][y]; }
  void SetTileCharIndex(int x, int y, std::int16_t index) override { tiles_[x][y] = index; }
  bool InAreaWindow(int, int) const override { return true; }
  std::int16_t OwnCharIndex() const override { return 1; }
  int OwnPosX() const override { return 50; }
  int OwnPosY() const override { return 50; }

 private:
  std::int16_t tiles_[101][101]{};
};

struct ReportWorld {
  void Put(int index, std::string name, int x, int y, std::string said) {
    chars.PlaceCharacter(world, index, 1, 1, 3, x, y, 0, 0, 0);
    chars.At(index).Name = std::move(name);
    chars.At(index).LastChatText = std::move(said);
  }
  OpenWorld world;
  CharList chars;
};

TEST(AbuseReport, WordListHasThirtyWordsThenSixPhrasesAllUpperCase) {
  const auto& list = AbuseWordList();
  std::set<std::string_view> distinct(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), kAbuseWordCount);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string_view e = list[i];
    EXPECT_EQ(e.find(' ') == std::string_view::npos, i < 30) << e;
    if (i < 30) {
      EXPECT_TRUE(e.size() >= 2 && e.size() <= 9) << e;
    }
    for (char c : e) EXPECT_FALSE(c >= 'a' && c <= 'z') << e;
  }
}

TEST(AbuseReport, LinesQualifyByAnyEntryWhateverTheCase) {
  struct Case {
    const char* said;
    bool qualifies;
  };
  for (const Case c : {Case{"sos un idiota", true}, Case{"Que Malo que sos", true}, Case{"hdp!!", true},
                       Case{"buen dia a todos", false}, Case{"", false}, Case{"volve a la cuna, nene", true}})
    EXPECT_EQ(ChatQualifies(c.said), c.qualifies) << c.said;
}

TEST(AbuseReport, CharactersInViewWithAnInsultInIndexOrder) {
  ReportWorld w;
  w.Put(1, "Yo", 50, 50, "tonto vos");           // the player's own lines count too
  w.Put(7, "Lejano", 60, 50, "idiota");          // out of view: 10 tiles east
  w.Put(4, "Pepe", 52, 51, "sos un BURRO");
  w.Put(3, "Ana", 49, 50, "hola");               // nothing insulting
  w.Put(9, "Callado", 51, 49, "");               // bubble gone: the line was cleared
  EXPECT_EQ(BuildAbuseReport(w.chars, w.world), ",Yo : tonto vos,Pepe : sos un BURRO");
}

TEST(AbuseReport, OneReportAMinuteAndAnEmptyOneDoesNotCount) {
  ReportWorld w;
  w.Put(1, "Yo", 50, 50, "");
  AbuseReports reports;
  EXPECT_TRUE(reports.Allowed(0));  // none made yet
  EXPECT_EQ(reports.Take(w.chars, w.world, 1000), "");
  EXPECT_TRUE(reports.Allowed(1001));  // the empty report started nothing
  w.Put(2, "Malo", 51, 50, "NOOB");
  EXPECT_EQ(reports.Take(w.chars, w.world, 2000), ",Malo : NOOB");
  EXPECT_FALSE(reports.Allowed(2000 + 60000));
  EXPECT_TRUE(reports.Allowed(2000 + 60001));
}

}  // namespace
}  // namespace qv
