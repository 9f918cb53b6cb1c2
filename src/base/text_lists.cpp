/*
 * Splits a text at each separator byte using find, copying every piece, so n separators always
 * yield n + 1 items.
 */
#include "base/text_lists.h"

namespace qv {

std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      items.emplace_back(text.substr(start));
      return items;
    }
    items.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace qv
