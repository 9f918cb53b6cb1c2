// Changing a character's face: "/ROSTRO" asks for the head window, which the
// client fills from its own head lists; the number chosen there comes back
// and is checked against the list of the character's race and gender before
// everyone in range is shown the new face.
#include <algorithm>
#include <string>

#include "dev_world.h"
#include "dev_world_state.h"
#include "ui/game_lists.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;

// What "/ROSTRO" sends in place of a head number.
constexpr int kAskHeadWindow = -1;

}  // namespace

void DevWorld::ChangeHead(Session& s, Character& own, int head) {
  const CharacterRecord& r = own.record;
  if (own.dead) return Info(s, "\xA1\xA1" "Est\xE1s muerto!!");
  if (head == kAskHeadWindow)
    return Send(s, sm::Message(ServerMessage::ChangeHeadOpen,
                               {ServerField::Byte(static_cast<std::uint8_t>(r.gender)),
                                ServerField::Byte(static_cast<std::uint8_t>(r.race))}));
  const auto heads = HeadList(r.race, r.gender);
  if (std::find(heads.begin(), heads.end(), head) == heads.end()) {
    Log(s, own.name + " asked for head " + std::to_string(head) + ", not one of race " + std::to_string(r.race) +
               " and gender " + std::to_string(r.gender));
    return Info(s, "Ese rostro no corresponde a tu raza.");
  }
  if (head == own.head) return;
  own.head = head;
  Log(s, own.name + " changes to head " + std::to_string(head));
  SendLooks(own);
  Info(s, "Has cambiado tu rostro.");
}

}  // namespace qv::devserver
