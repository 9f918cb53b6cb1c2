#pragma once
// What the game master's title viewer (Vercaptions) shows: whose window
// titles the server last sent, and the titles.
#include <string>
#include <vector>

namespace qv {

struct CaptionsTable {
  std::string CaptionsUser;
  std::vector<std::string> CaptionsTitles;
};

}  // namespace qv
