/*
 * Decides whether a chat line holds an entry of the abuse word list, and joins into one report the
 * qualifying last lines of the characters near the player's view. BuildAbuseReport reads the
 * records through a const CharList, so it never queues them for reindexing. AbuseReports::Take
 * wraps it and records the time only for a report that has content, which Allowed then measures
 * against.
 */
#include "world/abuse_report.h"

#include <algorithm>

#include "base/text_encoding.h"
#include "world/char_list.h"

namespace qv {

const std::array<std::string_view, kAbuseWordCount>& AbuseWordList() {
  // Tried in this order; the first hit decides. Our own list: words of
  // contempt, the usual chat abbreviations of them, then whole taunts.
  static constexpr std::array<std::string_view, kAbuseWordCount> kList = {
      "IDIOTA",   "IMBECIL",  "ESTUPIDO", "TARADO",   "INUTIL",    "BOBO",     "TONTO",    "GILUN",
      "PAVOTE",   "BURRO",    "MOGOLICO", "RETRASADO", "BASURA",   "ESCORIA",  "RASTRERO", "CERDO",
      "MALPARIDO", "CRETINO", "ZOPENCO",  "PELMAZO",  "NOOB",      "MANCO",    "LAMER",    "HDP",
      "PTM",      "CTM",      "LPM",      "NABO",     "BOLUDO",    "PELOTUDO",
      "TE MATO", "SOS MALO", "QUE MALO", "NO SABES NADA", "VOLVE A LA CUNA",
      "ERES LO PEOR QUE LE PASO A ESTE JUEGO, NADIE TE QUIERE CERCA, MEJOR ANDATE YA!"};
  return kList;
}

bool ChatQualifies(std::string_view chat) {
  if (chat.empty()) return false;
  // The list is upper-case, so upper-casing the line matches any casing. The test is a substring
  // search, so an entry also hits inside a longer word: "NOOBS" holds "NOOB".
  const std::string upper = Cp1252ToUpper(chat);
  const auto& list = AbuseWordList();
  return std::any_of(list.begin(), list.end(),
                     [&](std::string_view word) { return upper.find(word) != std::string::npos; });
}

std::string BuildAbuseReport(const CharList& chars, const CharacterWorld& world) {
  std::string report;
  for (int i = 1; i <= chars.HighestIndex(); ++i) {
    const Char* c = chars.Find(i);
    // The view test uses the default half view of 8 by 6 around the player's own tile.
    if (!c || c->Name.empty() || !chars.IsCharacterNearView(world, i)) continue;
    if (!ChatQualifies(c->LastChatText)) continue;
    // Every hit starts with a comma, so two hits read ",A : line,B : line", with a leading comma.
    report.append(",").append(c->Name).append(" : ").append(c->LastChatText);
  }
  return report;
}

std::string AbuseReports::Take(const CharList& chars, const CharacterWorld& world, std::int64_t now_ms) {
  std::string report = BuildAbuseReport(chars, world);
  // Take does not check Allowed; the caller must. An empty report leaves the minute where it was.
  if (!report.empty()) last_report_ = now_ms;
  return report;
}

}  // namespace qv
