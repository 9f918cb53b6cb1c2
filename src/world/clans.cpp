#include "world/clans.h"

#include "base/text_encoding.h"

namespace qv {

std::vector<std::string> SplitNulList(std::string_view text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t nul = text.find('\0', start);
    if (nul == std::string_view::npos) {
      items.emplace_back(text.substr(start));
      return items;
    }
    items.emplace_back(text.substr(start, nul - start));
    start = nul + 1;
  }
}

std::string ClanTextForDisplay(std::string_view text) {
  std::string shown;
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
  const std::string wanted = Cp1252ToUpper(filter);
  std::vector<std::string> kept;
  for (const std::string& entry : source)
    if (Cp1252ToUpper(entry).find(wanted) != std::string::npos) kept.push_back(entry);
  return kept;
}

}  // namespace qv
