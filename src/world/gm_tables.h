#pragma once
// What the game master's windows are sent: the spawn list's creature names
// and the help requests (both only ever added to, so rows that arrived and
// were not yet taken by their window wait here), and the user list of the
// panel, which replaces the last one.
#include <string>
#include <vector>

namespace qv {

struct GameMasterTables {
  // Rows the spawn list and the help-request list have not taken yet; each
  // window moves them into its own list and empties these.
  std::vector<std::string> SpawnArrived;
  std::vector<std::string> HelpRequestsArrived;
  // The panel's user list as last sent while the panel was visible.
  std::vector<std::string> GmUserList;
};

}  // namespace qv
