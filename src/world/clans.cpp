/*
 * Turns received clan texts into their shown form and keeps the clan-list entries that contain a
 * filter, compared without regard to case.
 */
#include "world/clans.h"

#include "base/text_encoding.h"
#include "base/text_lists.h"

namespace qv {

std::string ClanTextForDisplay(std::string_view text) {
  std::string shown;
  // Each input byte yields exactly one output byte, so the input size is the final size.
  shown.reserve(text.size());
  for (char c : text) {
    if (c == '\xBA')
      shown += '\n';
    else
      shown += c;
  }
  return shown;
}

std::vector<std::string> FilterClanList(const std::vector<std::string>& source, std::string_view filter) {
  // The filter is upper-cased once, outside the loop; each entry is upper-cased afresh for its
  // comparison.
  const std::string wanted = Cp1252ToUpper(filter);
  std::vector<std::string> kept;
  for (const std::string& entry : source)
    if (Cp1252ToUpper(entry).find(wanted) != std::string::npos) kept.push_back(entry);
  return kept;
}

}  // namespace qv
