// Reports players send about others: the denounce message ("/DENUNCIAR" and
// the photo report key) is acknowledged and kept as one log line.
#include <cstdint>
#include <string>

#include "dev_world.h"
#include "dev_world_state.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;

constexpr std::uint8_t kReportStyle = 3;  // the server's notes

// The report is the player's own text: one line, no control characters, and
// not endless, so it cannot forge or flood the log.
std::string OneLogLine(const std::string& text) {
  constexpr std::size_t kMaxLogged = 400;
  std::string line;
  for (char c : text) {
    if (line.size() >= kMaxLogged) {
      line += "...";
      break;
    }
    line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  }
  return line;
}

}  // namespace

bool DevWorld::HandleReports(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  if (id != ClientMessageId::Denounce) return false;
  Log(s, "denuncia de " + own.name + ": " + OneLogLine(f[0].text));
  Send(s, sm::ConsoleLine("Tu denuncia fue recibida.", kReportStyle));
  return true;
}

}  // namespace qv::devserver
