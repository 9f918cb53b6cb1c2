/*
 * Enforces the lengths of one client message's texts and a per-connection speech budget.
 * LimitTexts walks the message's decoded fields: a string field listed in kCutTexts for that
 * message and index is cut to its limit, and any other string longer than RefuseAbove's limit
 * stops the walk with a refusal. SpeechCost prices a message in budget units, and SpeechRate::Take
 * spends them from a budget kept as milliseconds of refill.
 */
#include "player_limits.h"

#include <algorithm>

namespace qv::devserver {
namespace {

using Id = ClientMessageId;

// Texts cut to their box's length: (message, field after the number, limit).
struct CutText {
  Id id;
  std::size_t field;
  std::size_t max;
};
// Searched linearly by (id, field); one message may have several entries, as ClanFoundDetails cuts
// field 0 to 520 and field 3 to 808, and a pair missing here falls to RefuseAbove.
constexpr CutText kCutTexts[] = {
    {Id::Say, 0, kChatLineMax},
    {Id::Shout, 0, kChatLineMax},
    {Id::Whisper, 1, kChatLineMax},
    {Id::GlobalChat, 0, kChatLineMax},
    {Id::CouncilChat, 0, kChatLineMax},
    {Id::RoleQuestion, 0, kChatLineMax},
    {Id::Denounce, 0, kChatLineMax},
    {Id::SetDescription, 0, kChatLineMax},
    {Id::PlayerTradeChat, 0, kChatLineMax},
    {Id::ClanChat, 0, kChatLineMax},
    {Id::PartyChat, 0, kChatLineMax},
    {Id::GMChat, 0, kChatLineMax},
    {Id::GMComment, 0, kChatLineMax},
    {Id::RoleMasterChat, 0, kChatLineMax},
    {Id::ServerChat, 0, kChatLineMax},
    {Id::RoyalChat, 0, kChatLineMax},
    {Id::ChaosChat, 0, kChatLineMax},
    {Id::CitizenChat, 0, kChatLineMax},
    {Id::CriminalChat, 0, kChatLineMax},
    {Id::TalkAsNpc, 0, kChatLineMax},
    {Id::SystemChat, 0, kChatLineMax},
    {Id::MapChat, 0, kChatLineMax},
    {Id::ClanFoundDetails, 0, kClanDescriptionMax},
    {Id::ClanFoundDetails, 3, kClanCodexMax},
    {Id::ClanCodex, 0, kClanDescriptionMax},
    {Id::ClanCodex, 1, kClanCodexMax},
    {Id::ClanNews, 0, kClanNewsMax},
    {Id::ClanApply, 1, kClanApplicationMax},
    {Id::ClanRejectApplicant, 1, kClanCommentMax},
    {Id::ClanPeaceOffer, 1, kClanCommentMax},
    {Id::ClanAllianceOffer, 1, kClanCommentMax},
    {Id::MarketPublish, 3, kMarketTitleMax},
};

std::size_t RefuseAbove(Id id) {
  switch (id) {
    case Id::SecurityReport:
    case Id::ProcessListReply:
    case Id::CaptionsReply: return kReportTextMax;
    default: return kOtherTextMax;
  }
}

}  // namespace

TextLimitResult LimitTexts(ClientMessageId id, std::vector<DecodedField>& fields) {
  TextLimitResult result;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string& text = fields[i].text;
    // Non-string fields are skipped but still counted by i, so the field numbers in kCutTexts
    // count every decoded field.
    if (fields[i].kind != 's') continue;
    const auto cut = std::find_if(std::begin(kCutTexts), std::end(kCutTexts),
                                  [&](const CutText& c) { return c.id == id && c.field == i; });
    if (cut != std::end(kCutTexts)) {
      // A Say of 200 bytes in field 0 is resized to 160 and reported as field 0, length 200, cut
      // 1; the message still goes through.
      if (text.size() > cut->max) {
        result.field = i;
        result.length = text.size();
        ++result.cut;
        text.resize(cut->max);
      }
    } else if (text.size() > RefuseAbove(id)) {
      // Stops at the first over-long field: fields before it may already be cut, and later ones
      // are never looked at.
      return {true, i, text.size(), result.cut};
    }
  }
  return result;
}

int SpeechCost(ClientMessageId id) {
  switch (id) {
    case Id::Shout:
    case Id::GlobalChat:
    case Id::ServerChat:
    case Id::SystemChat:
    case Id::MapChat:
    case Id::RoyalChat:
    case Id::ChaosChat:
    case Id::CitizenChat:
    case Id::CriminalChat: return SpeechRate::kShoutCost;
    case Id::Say:
    case Id::Whisper:
    case Id::CouncilChat:
    case Id::RoleQuestion:
    case Id::Denounce:
    case Id::PlayerTradeChat:
    case Id::ClanChat:
    case Id::PartyChat:
    case Id::GMChat:
    case Id::GMComment:
    case Id::RoleMasterChat:
    case Id::TalkAsNpc: return 1;
    default: return 0;
  }
}

SpeechRate::Verdict SpeechRate::Take(std::int64_t now_ms, int cost) {
  constexpr std::int64_t kFull = kSpeechBurst * kSpeechRefillMs;
  // Elapsed milliseconds go straight into the budget, capped at 8 x 500 = 4000; from empty, 1500
  // ms pays three one-unit lines (500 each) but not a shout (2000). The first call has no earlier
  // time and refills nothing.
  if (last_ms_ >= 0 && now_ms > last_ms_) units_ms_ = std::min(kFull, units_ms_ + (now_ms - last_ms_));
  if (now_ms > last_ms_) last_ms_ = now_ms;
  const std::int64_t price = cost * kSpeechRefillMs;
  if (units_ms_ >= price) {
    units_ms_ -= price;
    refused_in_a_row_ = 0;
    return Verdict::Speak;
  }
  // A cost of 0 always speaks and clears the run. Refusals 1 to 39 in a row are Slowed; the 40th
  // and every later one are Drop until a line is paid for.
  return ++refused_in_a_row_ >= kSpeechDropAfter ? Verdict::Drop : Verdict::Slowed;
}

}  // namespace qv::devserver
