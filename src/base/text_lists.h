#pragma once
// Lists the server sends inside one String: items separated by a character
// ("-", ",", "|" or a NUL).
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Every item between separators, in order; an empty text is one empty item,
// and a separator at either end gives an empty item there.
std::vector<std::string> SplitList(std::string_view text, char separator);

// A list whose items are separated by one NUL character each.
inline std::vector<std::string> SplitNulList(std::string_view text) { return SplitList(text, '\0'); }

}  // namespace qv
