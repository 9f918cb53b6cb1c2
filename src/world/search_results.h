#pragma once
// The game master's finder (frmBuscar): the lines the server sent for the
// last searches, in order.
#include <string>
#include <vector>

namespace qv {

struct SearchResultLine {
  int Number = 0;  // 0: the line has only its text
  bool IsObject = false;  // an object's number, else a creature's
  std::string Text;
};

struct SearchResults {
  std::vector<SearchResultLine> SearchLines;
};

}  // namespace qv
