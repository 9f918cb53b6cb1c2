#pragma once
// Photo reports of abuse: from the characters in view, the last thing each
// said while its bubble still shows, kept only when it holds one of the
// insults of the client's word list, joined into one report for the server.
// At most one report a minute; a report with nothing in it does not count.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CharList;
class CharacterWorld;

inline constexpr std::size_t kAbuseWordCount = 36;
// Upper-case Windows-1252: 30 words and abbreviations, then 6 phrases.
const std::array<std::string_view, kAbuseWordCount>& AbuseWordList();

// The line, upper-cased, holds an entry of the list.
bool ChatQualifies(std::string_view chat);

// "," + name + " : " + line for each character in view, by index, whose last
// line qualifies; empty when none does.
std::string BuildAbuseReport(const CharList& chars, const CharacterWorld& world);

class AbuseReports {
 public:
  static constexpr std::int64_t kIntervalMs = 60000;

  // True before the first report and once more than a minute has passed.
  bool Allowed(std::int64_t now_ms) const { return !last_report_ || now_ms - *last_report_ > kIntervalMs; }
  // Builds the report; one that is not empty starts the minute.
  std::string Take(const CharList& chars, const CharacterWorld& world, std::int64_t now_ms);

 private:
  std::optional<std::int64_t> last_report_;
};

}  // namespace qv
