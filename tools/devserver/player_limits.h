#pragma once
// What one player may send. The client's text boxes keep texts to the game's
// lengths, but the wire carries Strings of up to 32,767 bytes, and a client
// of one's own sends whatever it likes; every chat line is copied to each
// listener, so one long fast talker could fill everyone's output. So the
// lengths are enforced again here, and each connection has a speech budget:
// a flooder is slowed, then dropped, and his listeners never see the flood.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/client_message_table.h"

namespace qv::devserver {

// A line typed in the chat box (and the lines of the game masters' boxes).
inline constexpr std::size_t kChatLineMax = 160;
// Texts of the clan windows and the market, as their boxes cut them.
inline constexpr std::size_t kClanDescriptionMax = 520;
inline constexpr std::size_t kClanCodexMax = 8 * 101;  // eight lines of 100 and their separators
inline constexpr std::size_t kClanNewsMax = 512;
inline constexpr std::size_t kClanCommentMax = 520;
inline constexpr std::size_t kClanApplicationMax = 400;
inline constexpr std::size_t kMarketTitleMax = 60;
// Any other text (names, lists of names, account fields): nothing the client
// sends comes near this, so a longer one is refused whole, not cut.
inline constexpr std::size_t kOtherTextMax = 520;
// The cheat-tool reports (window and process lists) carry longer texts.
inline constexpr std::size_t kReportTextMax = 4096;

struct TextLimitResult {
  bool refused = false;
  std::size_t field = 0;  // the field refused or the last one cut
  std::size_t length = 0;  // its length as received
  int cut = 0;             // fields cut to their limit
};
// Cuts the texts the player types freely to their boxes' lengths; refuses
// the message when another text is longer than any the client sends.
TextLimitResult LimitTexts(ClientMessageId id, std::vector<DecodedField>& fields);

// How much of the speech budget a message takes: 0 for what is not speech;
// a shout or a line to everyone costs more than a line said to those near.
int SpeechCost(ClientMessageId id);

// A speech budget: kSpeechBurst units to start with and when quiet, one more
// every kSpeechRefillMs. A line the budget cannot pay for is refused; a
// connection that goes on talking through kSpeechDropAfter refusals in a
// row is a flooder and is dropped.
class SpeechRate {
 public:
  static constexpr int kSpeechBurst = 8;
  static constexpr std::int64_t kSpeechRefillMs = 500;
  static constexpr int kShoutCost = 4;
  static constexpr int kSpeechDropAfter = 40;

  enum class Verdict { Speak, Slowed, Drop };
  // `now_ms` from the world's steady clock; a clock that went back refills
  // nothing.
  Verdict Take(std::int64_t now_ms, int cost);
  // True for the first refusal of a run, to tell the talker once.
  bool FirstRefusal() const { return refused_in_a_row_ == 1; }

 private:
  std::int64_t units_ms_ = kSpeechBurst * kSpeechRefillMs;  // the budget, in milliseconds of refill
  std::int64_t last_ms_ = -1;
  int refused_in_a_row_ = 0;
};

}  // namespace qv::devserver
