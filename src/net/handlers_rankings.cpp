// The ranking table: ten names and ten values, each list one String with the
// items separated by "-". The table's window shows them.
#include <charconv>
#include <cstdint>
#include <system_error>
#include <string>
#include <vector>

#include "base/text_lists.h"
#include "net/dispatch.h"

namespace qv {
namespace {

// The number a value starts with (blanks before it skipped); 0 when it does
// not start with one, and held to the range of a Long.
std::int32_t LeadingNumber(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  const char* begin = text.data() + first;
  const char* end = text.data() + text.size();
  long long value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error == std::errc::result_out_of_range) return *begin == '-' ? INT32_MIN : INT32_MAX;
  if (error != std::errc() || stop == begin) return 0;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// RankingTable: String names, String values.
void HandleRankingTable(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::string names_text = in.ReadASCIIString();
  const std::string values_text = in.ReadASCIIString();
  const std::vector<std::string> names = SplitList(names_text, '-'), values = SplitList(values_text, '-');
  if (names.size() < kRankingRows || values.size() < kRankingRows)
    throw ProtocolError("ranking table with " + std::to_string(names.size()) + " names and " +
                        std::to_string(values.size()) + " values; " + std::to_string(kRankingRows) + " are needed");
  UserState& u = *ctx.user;
  for (std::size_t i = 0; i < kRankingRows; ++i) {
    u.RankingNames[i] = names[i];
    u.RankingValues[i] = LeadingNumber(values[i]);
  }
  ctx.windows->Open(WindowId::FrmRanking2);
  ctx.windows->Refill(WindowId::FrmRanking2);
}

}  // namespace

void RegisterRankingHandlers(HandlerTable& table) { SetHandler(table, ServerMessage::RankingTable, &HandleRankingTable); }

}  // namespace qv
