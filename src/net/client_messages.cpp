/*
 * Encodes each client-to-server request into a byte queue. Each public writer names a message id
 * and passes its fields to Emit. Emit first checks at compile time that the argument types spell
 * out that id's layout.fields string. It then sums the wire size and asks Reserve whether the
 * whole message fits the queue's free space and whether every text is short enough. Only then does
 * it write the message number, the optional sub number and each field in argument order, so a
 * message that does not fit is dropped whole and logged by name, and a partial message is never
 * queued. A few writers add fixed values, interleave arrays or return early before reaching Emit;
 * BanIP writes its variable layout by hand, and the clan helpers only reshape text before it
 * reaches a writer.
 */
#include "net/client_messages.h"

#include <array>
#include <string>
#include <utility>

#include "base/support_log.h"
#include "net/byte_queue.h"

namespace qv::msg {

namespace {

using Id = ClientMessageId;

// Maps each argument type Emit accepts to the one-letter code used in a layout's fields string.
// The primary template has no definition, so passing any other type to Emit fails to compile.
template <typename T> struct FieldKind;
template <> struct FieldKind<std::uint8_t> { static constexpr char value = 'b'; };
template <> struct FieldKind<bool> { static constexpr char value = 'o'; };
template <> struct FieldKind<std::int16_t> { static constexpr char value = 'i'; };
template <> struct FieldKind<std::int32_t> { static constexpr char value = 'l'; };
template <> struct FieldKind<std::string_view> { static constexpr char value = 's'; };

// True when the argument types are exactly the table's fields, so a writer
// cannot drift from the layout the decoder and the server read.
template <typename... Args>
constexpr bool FieldsMatch(std::string_view fields) {
  // Built at compile time from the argument pack. For a call with a Byte, an Integer and a Text
  // this is {'b','i','s'}, which matches a layout of "bis".
  constexpr std::array<char, sizeof...(Args)> kinds{FieldKind<Args>::value...};
  // A different count fails before the loop, so a layout "bb" rejects a single Byte argument, and
  // the loop below only runs over equal lengths.
  if (fields.size() != kinds.size()) return false;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (fields[i] != kinds[i]) return false;
  }
  return true;
}

constexpr std::size_t kMaxStringBytes = 32767;  // the length travels as an Integer

// The number of bytes each field takes on the wire, matching what the Put overload of the same
// type writes. Emit and BanIP sum these to size a message before reserving space, so the two
// overload sets must stay in step.
std::size_t WireSize(std::uint8_t) { return 1; }
std::size_t WireSize(bool) { return 1; }
std::size_t WireSize(std::int16_t) { return 2; }
std::size_t WireSize(std::int32_t) { return 4; }
// A text is its two-byte length followed by its bytes, so "hello" takes 7 bytes and an empty text
// takes 2.
std::size_t WireSize(std::string_view text) { return 2 + text.size(); }

// Only texts can be too long for their field; numbers and Booleans always fit their fixed width.
bool Fits(std::uint8_t) { return true; }
bool Fits(bool) { return true; }
bool Fits(std::int16_t) { return true; }
bool Fits(std::int32_t) { return true; }
// A 32767-byte text passes and a 32768-byte one fails, which makes Reserve drop the whole message.
bool Fits(std::string_view text) { return text.size() <= kMaxStringBytes; }

// Each overload writes one field in the width WireSize counts for its type: one byte, a one-byte
// Boolean, two bytes, four bytes, or a length-prefixed text.
void Put(clsByteQueue& out, std::uint8_t value) { out.WriteByte(value); }
void Put(clsByteQueue& out, bool value) { out.WriteBoolean(value); }
void Put(clsByteQueue& out, std::int16_t value) { out.WriteInteger(value); }
void Put(clsByteQueue& out, std::int32_t value) { out.WriteLong(value); }
void Put(clsByteQueue& out, std::string_view text) { out.WriteASCIIString(text); }

// Checks that the whole message fits before writing any of it: a message cut
// short would make the server read the next one from the wrong byte. The log
// line names the message only, never its fields (passwords travel here).
bool Reserve(clsByteQueue& out, const ClientMessageLayout& layout, std::size_t size, bool strings_fit) {
  // Free room is the queue's capacity less what is already queued.
  const auto free_bytes = static_cast<std::size_t>(out.Capacity() - out.Length());
  // Both conditions must hold: a text that is too long drops the message even when the queue has
  // room for it.
  if (strings_fit && size <= free_bytes) return true;
  // The text check decides the reason first, so an over-long text is reported even when the queue
  // is also full.
  LogError(std::string("client message ") + std::string(layout.name) +
           (strings_fit ? " dropped: the outgoing queue is full" : " dropped: a text is over 32767 bytes"));
  return false;
}

template <Id id, typename... Args>
void Emit(clsByteQueue& out, Args... args) {
  // The layout is looked up at compile time, so the static_assert below and the sub-number tests
  // compare constants.
  constexpr const ClientMessageLayout& layout = LayoutOf(id);
  // A writer whose argument types or count differ from the layout fails to build instead of
  // sending bytes the server would misread.
  static_assert(FieldsMatch<Args...>(layout.fields), "writer arguments differ from the message layout");
  // One byte for the message number, one more when the layout has a sub number, plus every field's
  // wire size; with no arguments the fold yields 0. Example: Say with "hi" and no sub number is 1
  // + 0 + (2 + 2) = 5 bytes.
  const std::size_t size = 1 + (layout.sub != kNoSub ? 1 : 0) + (std::size_t{0} + ... + WireSize(args));
  // The fold over Fits is true for an empty pack, so a message without fields only needs room in
  // the queue. Nothing at all is written when Reserve refuses.
  if (!Reserve(out, layout, size, (true && ... && Fits(args)))) return;
  // Written in the same order the size was counted: number, optional sub number, then the fields.
  out.WriteByte(layout.number);
  if (layout.sub != kNoSub) out.WriteByte(static_cast<std::uint8_t>(layout.sub));
  (Put(out, args), ...);
}

// The account requests begin with the version and their keyword.
template <Id id, typename... Args>
void EmitAccountRequest(clsByteQueue& out, Args... args) {
  // The three version values and the layout's own keyword go before the caller's fields. Each
  // account layout must therefore start with their field kinds for Emit's static_assert to pass.
  Emit<id>(out, kClientVersionMajor, kClientVersionMinor, kClientVersionRevision, LayoutOf(id).keyword, args...);
}

// Expands the array into N separate Byte arguments, points[0] through points[N-1]. The single Emit
// call then checks them against a layout of N Byte fields and writes them in index order.
template <std::size_t N, std::size_t... I>
void EmitAssignSkills(clsByteQueue& out, const std::array<Byte, N>& points, std::index_sequence<I...>) {
  Emit<Id::AssignSkills>(out, points[I]...);
}

// Only the length is checked: a span of exactly four bytes counts as an address, whatever its
// values.
bool IsIPv4(std::span<const Byte> address) { return address.size() == 4; }

// Each line break, whether CR, LF or the pair CR LF, becomes one copy of with. Example with "|":
// "a\r\nb\nc\rd" becomes "a|b|c|d". By contrast "\n\r" gives two separators, because only CR
// followed by LF is treated as one break.
std::string ReplaceLineBreaks(std::string_view text, std::string_view with) {
  std::string result;
  // Reserving the input length covers texts without breaks; a longer with grows the string as
  // needed.
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      result += with;
      // Skips the LF of a CR LF pair so it does not add a second separator; the bound check keeps
      // a trailing CR from reading past the end.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

// Copies the text and swaps every occurrence of from for to, so the length never changes.
std::string ReplaceChar(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result) {
    if (c == from) c = to;
  }
  return result;
}

}  // namespace

// --- Writers with a rule of their own ----------------------------------------

void UseItem(clsByteQueue& out, Byte slot, Byte how, Long echo_value) {
  // Slots at or past kFirstNonItemSlot are refused silently: nothing is queued and nothing is
  // logged.
  if (slot >= kFirstNonItemSlot) return;
  Emit<Id::UseItem>(out, slot, how, echo_value);
}

void DropItemAt(clsByteQueue& out, Byte x, Byte y, Byte slot, Integer amount) {
  // The same slot rule as UseItem applies, and a refused slot leaves the queue untouched.
  if (slot >= kFirstNonItemSlot) return;
  Emit<Id::DropItemAt>(out, x, y, slot, amount);
}

void MoveInventorySlot(clsByteQueue& out, Byte from_slot, Byte to_slot) {
  // The third field is always 1; callers cannot choose it.
  Emit<Id::MoveInventorySlot>(out, from_slot, to_slot, Byte{1});
}

// Each of the 22 points is sent as its own Byte field, in array order.
void AssignSkills(clsByteQueue& out, const std::array<Byte, 22>& points) {
  EmitAssignSkills(out, points, std::make_index_sequence<22>{});
}

// Every account writer goes through EmitAccountRequest, so the version values and the keyword come
// before the caller's texts.
void AccountLogin(clsByteQueue& out, Text account, Text password) {
  EmitAccountRequest<Id::AccountLogin>(out, account, password);
}
// On the wire the fields are account, password, pin and email, after the version and keyword.
void AccountCreate(clsByteQueue& out, Text account, Text password, Text pin, Text email) {
  EmitAccountRequest<Id::AccountCreate>(out, account, password, pin, email);
}
void AccountLoginChar(clsByteQueue& out, Text account, Text password, Text character) {
  EmitAccountRequest<Id::AccountLoginChar>(out, account, password, character);
}
// The three Bytes follow the three texts, in the order class number, race, gender.
void AccountCreateChar(clsByteQueue& out, Text account, Text password, Text character, Byte class_number,
                       Byte race, Byte gender) {
  EmitAccountRequest<Id::AccountCreateChar>(out, account, password, character, class_number, race, gender);
}
void AccountRemoveChar(clsByteQueue& out, Text account, Text password, Byte character_slot) {
  EmitAccountRequest<Id::AccountRemoveChar>(out, account, password, character_slot);
}
// This request carries a pin and an email in place of a password.
void AccountRecover(clsByteQueue& out, Text account, Text pin, Text email) {
  EmitAccountRequest<Id::AccountRecover>(out, account, pin, email);
}
// Six texts follow the version and keyword. If their combined size with that prefix exceeds the
// free queue space, Reserve drops the whole request.
void AccountAddTemporal(clsByteQueue& out, Text account, Text password, Text character, Text character_password,
                        Text character_email, Text character_pin) {
  EmitAccountRequest<Id::AccountAddTemporal>(out, account, password, character, character_password,
                                             character_email, character_pin);
}

// On tab 2 the selected slot is replaced with 255 before sending, so the caller's value is ignored
// there. The cursor values are always sent as given.
void PanelTabSwitch(clsByteQueue& out, Byte tab, Byte selected_slot, Long cursor_x, Long cursor_y) {
  constexpr Byte kInventoryTab = 2;
  constexpr Byte kNoSlot = 255;
  Emit<Id::PanelTabSwitch>(out, tab, tab == kInventoryTab ? kNoSlot : selected_slot, cursor_x, cursor_y);
}

// Sends the five experience and five gold percentages interleaved as pairs, e[0], g[0], e[1], g[1]
// and so on, rather than as two blocks.
void PartyShare(clsByteQueue& out, const std::array<Byte, 5>& experience_percent,
                const std::array<Byte, 5>& gold_percent) {
  const auto& e = experience_percent;
  const auto& g = gold_percent;
  Emit<Id::PartyShare>(out, e[0], g[0], e[1], g[1], e[2], g[2], e[3], g[3], e[4], g[4]);
}

// Fields go out in the fixed order below, followed by the 11 class entries and the 4 faction
// entries by index. Each member's type must match the layout letter at its position, or Emit fails
// to build.
void TournamentCreate(clsByteQueue& out, const TournamentSettings& s) {
  const auto& c = s.classes;
  const auto& f = s.factions;
  Emit<Id::TournamentCreate>(out, s.modality, s.places, s.minimum_level, s.maximum_level, s.gold_fee, s.mqp_fee,
                             s.seconds_to_start, s.seconds_to_cancel, s.team_size, s.give_pot, s.red_potions,
                             s.mqp_prize_choice, s.gold_prize_choice, s.prize_object, s.prize_amount,
                             s.items_allowed, s.winner_stays, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                             c[8], c[9], c[10], f[0], f[1], f[2], f[3]);
}

// A Byte 0 is always appended after the title.
void MarketPublish(clsByteQueue& out, Long gold_price, Long mqp_price, Text characters, Text title) {
  Emit<Id::MarketPublish>(out, gold_price, mqp_price, characters, title, Byte{0});
}

// A span of any size other than four is refused silently; otherwise the four bytes are sent in
// span order.
void IPUsers(clsByteQueue& out, std::span<const Byte> address) {
  if (!IsIPv4(address)) return;
  Emit<Id::IPUsers>(out, address[0], address[1], address[2], address[3]);
}

// Same address rule as IPUsers: anything but four bytes queues nothing.
void UnbanIP(clsByteQueue& out, std::span<const Byte> address) {
  if (!IsIPv4(address)) return;
  Emit<Id::UnbanIP>(out, address[0], address[1], address[2], address[3]);
}

// The flag only decides whether anything is sent. It is not itself written, so the message carries
// name, map, x and y.
void TeleportUser(clsByteQueue& out, bool sender_is_game_master, Text name, Integer map, Byte x, Byte y) {
  if (!sender_is_game_master) return;
  Emit<Id::TeleportUser>(out, name, map, x, y);
}

// The one layout with a choice in it ("a" in the table): the Boolean says
// whether four address Bytes or a name String follow.
void BanIP(clsByteQueue& out, bool by_address, std::span<const Byte> address, Text name, Text reason) {
  // Emit cannot build this message because the field after the Boolean depends on its value. The
  // static_assert ties the hand-written code below to the layout's "as" entry.
  constexpr const ClientMessageLayout& layout = LayoutOf(Id::BanIP);
  static_assert(layout.fields == "as");
  // An address request with a span that is not four bytes is refused before any size check; a name
  // request ignores the span.
  if (by_address && !IsIPv4(address)) return;
  // Counts the number and sub number, the Boolean, then either four address bytes or the name
  // text, then the reason. Example: by address with reason "spam" is 2 + 1 + 4 + 6 = 13 bytes; by
  // name "Ann" with the same reason is 2 + 1 + 5 + 6 = 14.
  const std::size_t size = 2 + 1 + (by_address ? 4 : WireSize(name)) + WireSize(reason);
  // As in Emit, the whole message is checked before any byte is written.
  if (!Reserve(out, layout, size, Fits(name) && Fits(reason))) return;
  out.WriteByte(layout.number);
  // The sub number is written unconditionally, so this layout must carry one.
  out.WriteByte(static_cast<std::uint8_t>(layout.sub));
  out.WriteBoolean(by_address);
  if (by_address) {
    // Writes exactly the four bytes IsIPv4 checked above.
    for (Byte part : address) out.WriteByte(part);
  } else {
    out.WriteASCIIString(name);
  }
  out.WriteASCIIString(reason);
}

// --- Clan text helpers ----------------------------------------------------------

std::string ClanTextOnOneLine(std::string_view text) { return ReplaceLineBreaks(text, "\xBA"); }

// Commas become semicolons, then line breaks are folded, so the result holds neither commas nor
// line breaks. Example: "a,b\nc" becomes "a;b", the byte \xBA, then "c".
std::string ClanApplicationText(std::string_view text) {
  return ClanTextOnOneLine(ReplaceChar(text, ',', ';'));
}

// Commas and every line break each become a single space, so "no,\r\nthanks" becomes "no  thanks"
// with two spaces.
std::string ClanRejectionReason(std::string_view text) {
  return ReplaceLineBreaks(ReplaceChar(text, ',', ' '), " ");
}

// Joins the lines with a NUL byte between each pair and none at the ends: {"a", "bc"} gives the
// four bytes a, NUL, b, c. A single line is returned unchanged, and an empty span gives an empty
// string.
std::string JoinClanCodex(std::span<const std::string> lines) {
  std::string codex;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The character '\0' is appended as a real byte, and std::string keeps it inside the text.
    if (i > 0) codex += '\0';
    codex += lines[i];
  }
  return codex;
}

// --- Writers that only write their fields ---------------------------------------

void Walk(clsByteQueue& out, Byte heading) { Emit<Id::Walk>(out, heading); }
// Each writer in this block passes its parameters to Emit unchanged and in parameter order, so the
// parameter list is the message layout. Swapping parameters of different types fails to build;
// swapping two of the same type silently changes the bytes sent.
void TurnTo(clsByteQueue& out, Byte heading) { Emit<Id::TurnTo>(out, heading); }
// A writer without fields sends only the message number and, where the layout has one, its sub
// number: one or two bytes.
void Attack(clsByteQueue& out) { Emit<Id::Attack>(out); }
void PickUpItem(clsByteQueue& out) { Emit<Id::PickUpItem>(out); }
void EquipItem(clsByteQueue& out, Byte slot) { Emit<Id::EquipItem>(out, slot); }
// The slot Byte precedes the Integer amount, making 3 bytes of fields after the number and any sub
// number.
void DropItem(clsByteQueue& out, Byte slot, Integer amount) { Emit<Id::DropItem>(out, slot, amount); }
void UseSkill(clsByteQueue& out, Byte skill) { Emit<Id::UseSkill>(out, skill); }
void SkillOnTile(clsByteQueue& out, Byte x, Byte y, Byte skill) { Emit<Id::SkillOnTile>(out, x, y, skill); }
void CastSpell(clsByteQueue& out, Byte spell_slot) { Emit<Id::CastSpell>(out, spell_slot); }
void SpellDescription(clsByteQueue& out, Byte spell_slot) { Emit<Id::SpellDescription>(out, spell_slot); }
// The Boolean is written through WriteBoolean as one byte, before the spell slot.
void SpellMove(clsByteQueue& out, bool up, Byte spell_slot) { Emit<Id::SpellMove>(out, up, spell_slot); }
void ClickTile(clsByteQueue& out, Byte x, Byte y) { Emit<Id::ClickTile>(out, x, y); }
void DoubleClickTile(clsByteQueue& out, Byte x, Byte y) { Emit<Id::DoubleClickTile>(out, x, y); }
void RightClickTile(clsByteQueue& out, Byte x, Byte y) { Emit<Id::RightClickTile>(out, x, y); }
void MeditateRequest(clsByteQueue& out) { Emit<Id::MeditateRequest>(out); }
void RestRequest(clsByteQueue& out) { Emit<Id::RestRequest>(out); }
void CombatStanceSwitch(clsByteQueue& out) { Emit<Id::CombatStanceSwitch>(out); }
void SafetySwitch(clsByteQueue& out) { Emit<Id::SafetySwitch>(out); }
void SecondSafetySwitch(clsByteQueue& out) { Emit<Id::SecondSafetySwitch>(out); }
void DragSafetySwitch(clsByteQueue& out) { Emit<Id::DragSafetySwitch>(out); }
void KeyEight(clsByteQueue& out) { Emit<Id::KeyEight>(out); }
void CastPatternReport(clsByteQueue& out) { Emit<Id::CastPatternReport>(out); }
void QuitGame(clsByteQueue& out) { Emit<Id::QuitGame>(out); }
void FallCommand(clsByteQueue& out) { Emit<Id::FallCommand>(out); }
void AbandonCommand(clsByteQueue& out) { Emit<Id::AbandonCommand>(out); }
void GoHome(clsByteQueue& out) { Emit<Id::GoHome>(out); }
void Travel(clsByteQueue& out, Byte destination) { Emit<Id::Travel>(out, destination); }
// A text of up to 32767 bytes is accepted. A longer one drops the message and logs only the
// message name, never the text.
void Say(clsByteQueue& out, Text text) { Emit<Id::Say>(out, text); }
void Shout(clsByteQueue& out, Text text) { Emit<Id::Shout>(out, text); }
// The Integer index is written before the text, so the message is 1 + 2 + 2 + the text length
// bytes, plus any sub byte.
void Whisper(clsByteQueue& out, Integer char_index, Text text) { Emit<Id::Whisper>(out, char_index, text); }
void GlobalChat(clsByteQueue& out, Text text) { Emit<Id::GlobalChat>(out, text); }
void GlobalChatSwitch(clsByteQueue& out) { Emit<Id::GlobalChatSwitch>(out); }
void CouncilChat(clsByteQueue& out, Text text) { Emit<Id::CouncilChat>(out, text); }
void RoleQuestion(clsByteQueue& out, Text text) { Emit<Id::RoleQuestion>(out, text); }
void GMCall(clsByteQueue& out) { Emit<Id::GMCall>(out); }
void Consultation(clsByteQueue& out) { Emit<Id::Consultation>(out); }
void Denounce(clsByteQueue& out, Text text) { Emit<Id::Denounce>(out, text); }
void SendSolicitude(clsByteQueue& out, Text text) { Emit<Id::SendSolicitude>(out, text); }
void SetDescription(clsByteQueue& out, Text text) { Emit<Id::SetDescription>(out, text); }
void RenameCharacter(clsByteQueue& out, Text new_name) { Emit<Id::RenameCharacter>(out, new_name); }
void ChangeHead(clsByteQueue& out, Integer head) { Emit<Id::ChangeHead>(out, head); }
void AskAttributes(clsByteQueue& out) { Emit<Id::AskAttributes>(out); }
void AskSkillValues(clsByteQueue& out) { Emit<Id::AskSkillValues>(out); }
void AskReputation(clsByteQueue& out) { Emit<Id::AskReputation>(out); }
void AskKillCounts(clsByteQueue& out) { Emit<Id::AskKillCounts>(out); }
void StatsRequest(clsByteQueue& out) { Emit<Id::StatsRequest>(out); }
void HelpRequest(clsByteQueue& out) { Emit<Id::HelpRequest>(out); }
void OnlineList(clsByteQueue& out) { Emit<Id::OnlineList>(out); }
void UptimeRequest(clsByteQueue& out) { Emit<Id::UptimeRequest>(out); }
void LevelKey(clsByteQueue& out) { Emit<Id::LevelKey>(out); }
void ResetKey(clsByteQueue& out) { Emit<Id::ResetKey>(out); }
void EventInfo(clsByteQueue& out) { Emit<Id::EventInfo>(out); }
void RankingRequest(clsByteQueue& out, Byte ranking) { Emit<Id::RankingRequest>(out, ranking); }
void PenaltyList(clsByteQueue& out, Text character) { Emit<Id::PenaltyList>(out, character); }
void PenaltiesOf(clsByteQueue& out, Text character) { Emit<Id::PenaltiesOf>(out, character); }
void Ping(clsByteQueue& out) { Emit<Id::Ping>(out); }
void PollInfo(clsByteQueue& out) { Emit<Id::PollInfo>(out); }
void PollVote(clsByteQueue& out, Byte option) { Emit<Id::PollVote>(out, option); }
// The answer is one Integer field, two bytes on the wire.
void SentinelAnswer(clsByteQueue& out, Integer code) { Emit<Id::SentinelAnswer>(out, code); }
void CountdownStart(clsByteQueue& out, Byte seconds) { Emit<Id::CountdownStart>(out, seconds); }
void TierGold(clsByteQueue& out) { Emit<Id::TierGold>(out); }
void TierSilver(clsByteQueue& out) { Emit<Id::TierSilver>(out); }
void TierBronze(clsByteQueue& out) { Emit<Id::TierBronze>(out); }
void PremiumCommand(clsByteQueue& out) { Emit<Id::PremiumCommand>(out); }
void RaiseFame(clsByteQueue& out) { Emit<Id::RaiseFame>(out); }
void PowerCommand(clsByteQueue& out) { Emit<Id::PowerCommand>(out); }
void NpcTradeOpen(clsByteQueue& out) { Emit<Id::NpcTradeOpen>(out); }
void NpcTradeClose(clsByteQueue& out) { Emit<Id::NpcTradeClose>(out); }
// Buy and sell both send a Byte slot followed by an Integer amount.
void NpcTradeBuy(clsByteQueue& out, Byte merchant_slot, Integer amount) { Emit<Id::NpcTradeBuy>(out, merchant_slot, amount); }
void NpcTradeSell(clsByteQueue& out, Byte inventory_slot, Integer amount) { Emit<Id::NpcTradeSell>(out, inventory_slot, amount); }
void BankOpen(clsByteQueue& out) { Emit<Id::BankOpen>(out); }
void BankClose(clsByteQueue& out) { Emit<Id::BankClose>(out); }
void BankWithdrawItem(clsByteQueue& out, Byte bank_slot, Integer amount) { Emit<Id::BankWithdrawItem>(out, bank_slot, amount); }
void BankDepositItem(clsByteQueue& out, Byte inventory_slot, Integer amount) { Emit<Id::BankDepositItem>(out, inventory_slot, amount); }
// Gold amounts here are Long fields of four bytes each, wider than the Integer item amounts above.
void BankWithdrawGold(clsByteQueue& out, Long amount) { Emit<Id::BankWithdrawGold>(out, amount); }
void BankDepositGold(clsByteQueue& out, Long amount) { Emit<Id::BankDepositGold>(out, amount); }
void BankBalance(clsByteQueue& out) { Emit<Id::BankBalance>(out); }
void TrainerList(clsByteQueue& out) { Emit<Id::TrainerList>(out); }
void TrainerPick(clsByteQueue& out, Byte creature) { Emit<Id::TrainerPick>(out, creature); }
void PetStay(clsByteQueue& out) { Emit<Id::PetStay>(out); }
void PetFollow(clsByteQueue& out) { Emit<Id::PetFollow>(out); }
void PetRelease(clsByteQueue& out) { Emit<Id::PetRelease>(out); }
void ResurrectRequest(clsByteQueue& out) { Emit<Id::ResurrectRequest>(out); }
void HealRequest(clsByteQueue& out) { Emit<Id::HealRequest>(out); }
void FactionEnlist(clsByteQueue& out) { Emit<Id::FactionEnlist>(out); }
void FactionInfo(clsByteQueue& out) { Emit<Id::FactionInfo>(out); }
void FactionReward(clsByteQueue& out) { Emit<Id::FactionReward>(out); }
void ShareNpc(clsByteQueue& out) { Emit<Id::ShareNpc>(out); }
void StopSharingNpc(clsByteQueue& out) { Emit<Id::StopSharingNpc>(out); }
void PayBail(clsByteQueue& out, Long amount) { Emit<Id::PayBail>(out, amount); }
void BetGold(clsByteQueue& out, Integer amount) { Emit<Id::BetGold>(out, amount); }
void ForgeItem(clsByteQueue& out, Integer item) { Emit<Id::ForgeItem>(out, item); }
void CarveItem(clsByteQueue& out, Integer item) { Emit<Id::CarveItem>(out, item); }
// Three Integer values in parameter order. The Info variant below sends the same field list under
// its own message id.
void ExchangeObject(clsByteQueue& out, Integer offered_object, Integer price_object, Integer last_value) { Emit<Id::ExchangeObject>(out, offered_object, price_object, last_value); }
void ExchangeObjectInfo(clsByteQueue& out, Integer offered_object, Integer price_object, Integer last_value) { Emit<Id::ExchangeObjectInfo>(out, offered_object, price_object, last_value); }
void ExchangeRaise(clsByteQueue& out) { Emit<Id::ExchangeRaise>(out); }
void PlayerTradeChat(clsByteQueue& out, Text text) { Emit<Id::PlayerTradeChat>(out, text); }
// Byte, Long, Byte: six bytes of fields in total.
void PlayerTradeOffer(clsByteQueue& out, Byte inventory_slot, Long amount, Byte offer_slot) { Emit<Id::PlayerTradeOffer>(out, inventory_slot, amount, offer_slot); }
void PlayerTradeConfirm(clsByteQueue& out) { Emit<Id::PlayerTradeConfirm>(out); }
void PlayerTradeAccept(clsByteQueue& out) { Emit<Id::PlayerTradeAccept>(out); }
void PlayerTradeReject(clsByteQueue& out) { Emit<Id::PlayerTradeReject>(out); }
void PlayerTradeCancel(clsByteQueue& out) { Emit<Id::PlayerTradeCancel>(out); }
void RollAttributes(clsByteQueue& out) { Emit<Id::RollAttributes>(out); }
// Both texts are sent as given, each in its own length-prefixed field.
void ChangePassword(clsByteQueue& out, Text first, Text second) { Emit<Id::ChangePassword>(out, first, second); }
void ChangePin(clsByteQueue& out, Text first, Text second) { Emit<Id::ChangePin>(out, first, second); }
void SecurityReport(clsByteQueue& out, Text first, Text second) { Emit<Id::SecurityReport>(out, first, second); }
void ProcessListReply(clsByteQueue& out, Text list) { Emit<Id::ProcessListReply>(out, list); }
// The text is written before the Byte value.
void CaptionsReply(clsByteQueue& out, Text captions, Byte value) { Emit<Id::CaptionsReply>(out, captions, value); }
void AskCaptions(clsByteQueue& out, Text character) { Emit<Id::AskCaptions>(out, character); }
void ViewUserProcesses(clsByteQueue& out, Text character) { Emit<Id::ViewUserProcesses>(out, character); }
void AskClanPanel(clsByteQueue& out) { Emit<Id::AskClanPanel>(out); }
void ClanFoundRequest(clsByteQueue& out) { Emit<Id::ClanFoundRequest>(out); }
void ClanFoundAlignment(clsByteQueue& out, Byte alignment) { Emit<Id::ClanFoundAlignment>(out, alignment); }
// Four texts in the order description, clan, website, codex. Each is checked against the
// 32767-byte limit, and all four together against the free queue space.
void ClanFoundDetails(clsByteQueue& out, Text description, Text clan, Text website, Text codex) { Emit<Id::ClanFoundDetails>(out, description, clan, website, codex); }
void ClanCodex(clsByteQueue& out, Text description, Text codex) { Emit<Id::ClanCodex>(out, description, codex); }
void ClanWebsite(clsByteQueue& out, Text address) { Emit<Id::ClanWebsite>(out, address); }
void ClanNews(clsByteQueue& out, Text news) { Emit<Id::ClanNews>(out, news); }
void ClanNewsShow(clsByteQueue& out) { Emit<Id::ClanNewsShow>(out); }
void ClanDetails(clsByteQueue& out, Text clan) { Emit<Id::ClanDetails>(out, clan); }
// The application text is sent as given; ClanApplicationText is the helper that strips commas and
// line breaks from such text.
void ClanApply(clsByteQueue& out, Text clan, Text application) { Emit<Id::ClanApply>(out, clan, application); }
void ClanMemberInfo(clsByteQueue& out, Text character) { Emit<Id::ClanMemberInfo>(out, character); }
void ClanApplicantInfo(clsByteQueue& out, Text character) { Emit<Id::ClanApplicantInfo>(out, character); }
void ClanAdmit(clsByteQueue& out, Text character) { Emit<Id::ClanAdmit>(out, character); }
// The reason is sent as given; ClanRejectionReason is the helper that turns commas and line breaks
// into spaces.
void ClanRejectApplicant(clsByteQueue& out, Text character, Text reason) { Emit<Id::ClanRejectApplicant>(out, character, reason); }
void ClanExpel(clsByteQueue& out, Text character) { Emit<Id::ClanExpel>(out, character); }
void ClanLeave(clsByteQueue& out) { Emit<Id::ClanLeave>(out); }
void ClanElections(clsByteQueue& out) { Emit<Id::ClanElections>(out); }
void ClanVote(clsByteQueue& out, Text character) { Emit<Id::ClanVote>(out, character); }
void ClanChat(clsByteQueue& out, Text text) { Emit<Id::ClanChat>(out, text); }
void ClanOnlineList(clsByteQueue& out) { Emit<Id::ClanOnlineList>(out); }
void ClanPeaceOffer(clsByteQueue& out, Text clan, Text text) { Emit<Id::ClanPeaceOffer>(out, clan, text); }
void ClanAllianceOffer(clsByteQueue& out, Text clan, Text text) { Emit<Id::ClanAllianceOffer>(out, clan, text); }
void ClanPeaceList(clsByteQueue& out) { Emit<Id::ClanPeaceList>(out); }
void ClanPeaceText(clsByteQueue& out, Text clan) { Emit<Id::ClanPeaceText>(out, clan); }
void ClanAllianceText(clsByteQueue& out, Text clan) { Emit<Id::ClanAllianceText>(out, clan); }
void ClanPeaceAccept(clsByteQueue& out, Text clan) { Emit<Id::ClanPeaceAccept>(out, clan); }
void ClanAllianceAccept(clsByteQueue& out, Text clan) { Emit<Id::ClanAllianceAccept>(out, clan); }
void ClanPeaceReject(clsByteQueue& out, Text clan) { Emit<Id::ClanPeaceReject>(out, clan); }
void ClanAllianceReject(clsByteQueue& out, Text clan) { Emit<Id::ClanAllianceReject>(out, clan); }
void ClanDeclareWar(clsByteQueue& out, Text clan) { Emit<Id::ClanDeclareWar>(out, clan); }
void ClanDissolve(clsByteQueue& out) { Emit<Id::ClanDissolve>(out); }
void ClanResume(clsByteQueue& out, Text clan) { Emit<Id::ClanResume>(out, clan); }
void PartyCommand(clsByteQueue& out, Byte command) { Emit<Id::PartyCommand>(out, command); }
void PartyReply(clsByteQueue& out, Byte reply, Text requester) { Emit<Id::PartyReply>(out, reply, requester); }
void PartyChat(clsByteQueue& out, Text text) { Emit<Id::PartyChat>(out, text); }
// Two Long stakes, an Integer potion count, then the opponents text: 4 + 4 + 2 + 2 + length bytes
// of fields.
void DuelChallenge(clsByteQueue& out, Long gold_stake, Long mqp_stake, Integer red_potions, Text opponents) { Emit<Id::DuelChallenge>(out, gold_stake, mqp_stake, red_potions, opponents); }
void DuelAccept(clsByteQueue& out, Text challenger) { Emit<Id::DuelAccept>(out, challenger); }
void DuelLeave(clsByteQueue& out) { Emit<Id::DuelLeave>(out); }
void ClanDuelByLeader(clsByteQueue& out, Text leader) { Emit<Id::ClanDuelByLeader>(out, leader); }
void ClanDuelChallenge(clsByteQueue& out, Text clan) { Emit<Id::ClanDuelChallenge>(out, clan); }
void DuelKey(clsByteQueue& out) { Emit<Id::DuelKey>(out); }
void TournamentClose(clsByteQueue& out, Byte modality) { Emit<Id::TournamentClose>(out, modality); }
void TournamentRunningList(clsByteQueue& out) { Emit<Id::TournamentRunningList>(out); }
void TournamentModeInfo(clsByteQueue& out, Byte modality) { Emit<Id::TournamentModeInfo>(out, modality); }
void EventJoin(clsByteQueue& out, Text event) { Emit<Id::EventJoin>(out, event); }
void EventLeave(clsByteQueue& out) { Emit<Id::EventLeave>(out); }
// The two texts come first, then the Integer duration and the Byte limit.
void BetCreate(clsByteQueue& out, Text options, Text description, Integer duration, Byte maximum_bettors) { Emit<Id::BetCreate>(out, options, description, duration, maximum_bettors); }
void BetCancelAll(clsByteQueue& out) { Emit<Id::BetCancelAll>(out); }
// The Byte option precedes the two Long amounts.
void BetPlace(clsByteQueue& out, Byte option, Long gold, Long mqp) { Emit<Id::BetPlace>(out, option, gold, mqp); }
void BetRefresh(clsByteQueue& out) { Emit<Id::BetRefresh>(out); }
void BetList(clsByteQueue& out) { Emit<Id::BetList>(out); }
void BetResolve(clsByteQueue& out, Text winning_option) { Emit<Id::BetResolve>(out, winning_option); }
void QuestRequest(clsByteQueue& out) { Emit<Id::QuestRequest>(out); }
void QuestAccept(clsByteQueue& out) { Emit<Id::QuestAccept>(out); }
void QuestList(clsByteQueue& out) { Emit<Id::QuestList>(out); }
void QuestDetails(clsByteQueue& out, Byte quest) { Emit<Id::QuestDetails>(out, quest); }
void QuestAbandon(clsByteQueue& out, Byte quest) { Emit<Id::QuestAbandon>(out, quest); }
void MarketListRequest(clsByteQueue& out) { Emit<Id::MarketListRequest>(out); }
void MarketCharInfo(clsByteQueue& out, Byte entry) { Emit<Id::MarketCharInfo>(out, entry); }
void MarketCharSheet(clsByteQueue& out, Text character, Byte entry) { Emit<Id::MarketCharSheet>(out, character, entry); }
// The Byte entry precedes the text here, the reverse of MarketCharSheet just above.
void MarketConfirm(clsByteQueue& out, Byte entry, Text offered_characters) { Emit<Id::MarketConfirm>(out, entry, offered_characters); }
void MarketSwapOffer(clsByteQueue& out, Text pin, Text character) { Emit<Id::MarketSwapOffer>(out, pin, character); }
void MarketBuy(clsByteQueue& out, Text character) { Emit<Id::MarketBuy>(out, character); }
void MarketWithdraw(clsByteQueue& out) { Emit<Id::MarketWithdraw>(out); }
// The pin text comes before the Byte offer.
void MarketAcceptOffer(clsByteQueue& out, Text pin, Byte offer) { Emit<Id::MarketAcceptOffer>(out, pin, offer); }
void GMChat(clsByteQueue& out, Text text) { Emit<Id::GMChat>(out, text); }
void GMComment(clsByteQueue& out, Text comment) { Emit<Id::GMComment>(out, comment); }
void RoleMasterChat(clsByteQueue& out, Text text) { Emit<Id::RoleMasterChat>(out, text); }
void ServerChat(clsByteQueue& out, Text text) { Emit<Id::ServerChat>(out, text); }
void RoyalChat(clsByteQueue& out, Text text) { Emit<Id::RoyalChat>(out, text); }
void ChaosChat(clsByteQueue& out, Text text) { Emit<Id::ChaosChat>(out, text); }
void CitizenChat(clsByteQueue& out, Text text) { Emit<Id::CitizenChat>(out, text); }
void CriminalChat(clsByteQueue& out, Text text) { Emit<Id::CriminalChat>(out, text); }
void TalkAsNpc(clsByteQueue& out, Text text) { Emit<Id::TalkAsNpc>(out, text); }
void SystemChat(clsByteQueue& out, Text text) { Emit<Id::SystemChat>(out, text); }
// Three Bytes in red, green, blue order.
void ChatColour(clsByteQueue& out, Byte red, Byte green, Byte blue) { Emit<Id::ChatColour>(out, red, green, blue); }
void MapChat(clsByteQueue& out, Text text) { Emit<Id::MapChat>(out, text); }
void OnlineRoyal(clsByteQueue& out) { Emit<Id::OnlineRoyal>(out); }
void OnlineChaos(clsByteQueue& out) { Emit<Id::OnlineChaos>(out); }
void ServerTime(clsByteQueue& out) { Emit<Id::ServerTime>(out); }
void WhereIs(clsByteQueue& out, Text name) { Emit<Id::WhereIs>(out, name); }
void MapCreatures(clsByteQueue& out, Integer map) { Emit<Id::MapCreatures>(out, map); }
void SosList(clsByteQueue& out) { Emit<Id::SosList>(out); }
void UserListRequest(clsByteQueue& out) { Emit<Id::UserListRequest>(out); }
void WorkingList(clsByteQueue& out) { Emit<Id::WorkingList>(out); }
void HidingList(clsByteQueue& out) { Emit<Id::HidingList>(out); }
void UserInfo(clsByteQueue& out, Text name) { Emit<Id::UserInfo>(out, name); }
void UserStats(clsByteQueue& out, Text name) { Emit<Id::UserStats>(out, name); }
void UserGold(clsByteQueue& out, Text name) { Emit<Id::UserGold>(out, name); }
void UserInventory(clsByteQueue& out, Text name) { Emit<Id::UserInventory>(out, name); }
void UserBank(clsByteQueue& out, Text name) { Emit<Id::UserBank>(out, name); }
void UserSkills(clsByteQueue& out, Text name) { Emit<Id::UserSkills>(out, name); }
void OnlineGMs(clsByteQueue& out) { Emit<Id::OnlineGMs>(out); }
void OnlineInMap(clsByteQueue& out, Integer map) { Emit<Id::OnlineInMap>(out, map); }
void CreatureListRequest(clsByteQueue& out) { Emit<Id::CreatureListRequest>(out); }
void UserIP(clsByteQueue& out, Text name) { Emit<Id::UserIP>(out, name); }
void ClanOnlineMembers(clsByteQueue& out, Text clan) { Emit<Id::ClanOnlineMembers>(out, clan); }
void FloorItems(clsByteQueue& out) { Emit<Id::FloorItems>(out); }
void AskTrigger(clsByteQueue& out) { Emit<Id::AskTrigger>(out); }
void BanIPList(clsByteQueue& out) { Emit<Id::BanIPList>(out); }
void ClanMembers(clsByteQueue& out, Text clan) { Emit<Id::ClanMembers>(out, clan); }
void LastIP(clsByteQueue& out, Text name) { Emit<Id::LastIP>(out, name); }
void UserMail(clsByteQueue& out, Text name) { Emit<Id::UserMail>(out, name); }
void ClanChatView(clsByteQueue& out, Text clan) { Emit<Id::ClanChatView>(out, clan); }
void DiskSerialOf(clsByteQueue& out, Text name) { Emit<Id::DiskSerialOf>(out, name); }
void SearchNpc(clsByteQueue& out, Text search) { Emit<Id::SearchNpc>(out, search); }
void SearchObject(clsByteQueue& out, Text search) { Emit<Id::SearchObject>(out, search); }
void SearchPanel(clsByteQueue& out) { Emit<Id::SearchPanel>(out); }
void ShowNameSwitch(clsByteQueue& out) { Emit<Id::ShowNameSwitch>(out); }
void GoNear(clsByteQueue& out, Text name) { Emit<Id::GoNear>(out, name); }
void TeleportToTarget(clsByteQueue& out) { Emit<Id::TeleportToTarget>(out); }
void GoToUser(clsByteQueue& out, Text name) { Emit<Id::GoToUser>(out, name); }
void InvisibleSwitch(clsByteQueue& out) { Emit<Id::InvisibleSwitch>(out); }
void GMPanelOpen(clsByteQueue& out) { Emit<Id::GMPanelOpen>(out); }
void SummonUser(clsByteQueue& out, Text name) { Emit<Id::SummonUser>(out, name); }
void SailingSwitchGM(clsByteQueue& out) { Emit<Id::SailingSwitchGM>(out); }
void IgnoredSwitch(clsByteQueue& out) { Emit<Id::IgnoredSwitch>(out); }
void FollowUser(clsByteQueue& out, Text name) { Emit<Id::FollowUser>(out, name); }
void ImpersonateSwitch(clsByteQueue& out) { Emit<Id::ImpersonateSwitch>(out); }
void MimicSwitch(clsByteQueue& out) { Emit<Id::MimicSwitch>(out); }
void WantedCommand(clsByteQueue& out, Text name) { Emit<Id::WantedCommand>(out, name); }
void SilenceUser(clsByteQueue& out, Text name) { Emit<Id::SilenceUser>(out, name); }
void SosRemove(clsByteQueue& out, Text name) { Emit<Id::SosRemove>(out, name); }
// Name and reason texts, then the minutes as one Byte.
void JailUser(clsByteQueue& out, Text name, Text reason, Byte minutes) { Emit<Id::JailUser>(out, name, reason, minutes); }
void WarnUser(clsByteQueue& out, Text name, Text reason) { Emit<Id::WarnUser>(out, name, reason); }
void ReviveUser(clsByteQueue& out, Text name) { Emit<Id::ReviveUser>(out, name); }
void PardonUser(clsByteQueue& out, Text name) { Emit<Id::PardonUser>(out, name); }
void KickUser(clsByteQueue& out, Text name) { Emit<Id::KickUser>(out, name); }
void ExecuteUser(clsByteQueue& out, Text name) { Emit<Id::ExecuteUser>(out, name); }
void BanUser(clsByteQueue& out, Text name, Text reason) { Emit<Id::BanUser>(out, name, reason); }
void UnbanUser(clsByteQueue& out, Text name) { Emit<Id::UnbanUser>(out, name); }
void RoyalCouncilAccept(clsByteQueue& out, Text name) { Emit<Id::RoyalCouncilAccept>(out, name); }
void ChaosCouncilAccept(clsByteQueue& out, Text name) { Emit<Id::ChaosCouncilAccept>(out, name); }
void StupidOn(clsByteQueue& out, Text name) { Emit<Id::StupidOn>(out, name); }
void StupidOff(clsByteQueue& out, Text name) { Emit<Id::StupidOff>(out, name); }
void CouncilKick(clsByteQueue& out, Text name) { Emit<Id::CouncilKick>(out, name); }
void BanIPReload(clsByteQueue& out) { Emit<Id::BanIPReload>(out); }
void ClanBan(clsByteQueue& out, Text clan) { Emit<Id::ClanBan>(out, clan); }
void ChaosExpel(clsByteQueue& out, Text name) { Emit<Id::ChaosExpel>(out, name); }
void RoyalExpel(clsByteQueue& out, Text name) { Emit<Id::RoyalExpel>(out, name); }
// A Byte sits between the two texts.
void RemovePenalty(clsByteQueue& out, Text name, Byte number, Text text) { Emit<Id::RemovePenalty>(out, name, number, text); }
void ConvictUser(clsByteQueue& out, Text name) { Emit<Id::ConvictUser>(out, name); }
void PardonChaos(clsByteQueue& out, Text name) { Emit<Id::PardonChaos>(out, name); }
void PardonRoyal(clsByteQueue& out, Text name) { Emit<Id::PardonRoyal>(out, name); }
void ClanExpelUser(clsByteQueue& out, Text name) { Emit<Id::ClanExpelUser>(out, name); }
void SetUserPassword(clsByteQueue& out, Text name, Text password) { Emit<Id::SetUserPassword>(out, name, password); }
void SetUserMail(clsByteQueue& out, Text name, Text email) { Emit<Id::SetUserMail>(out, name, email); }
void SetUserName(clsByteQueue& out, Text name, Text new_name) { Emit<Id::SetUserName>(out, name, new_name); }
void KickAll(clsByteQueue& out) { Emit<Id::KickAll>(out); }
void SlotOf(clsByteQueue& out, Text name, Byte slot) { Emit<Id::SlotOf>(out, name, slot); }
void DiskSerialBan(clsByteQueue& out, Text name) { Emit<Id::DiskSerialBan>(out, name); }
void DiskSerialUnban(clsByteQueue& out, Text name) { Emit<Id::DiskSerialUnban>(out, name); }
void SwapCharacters(clsByteQueue& out, Text first, Text second) { Emit<Id::SwapCharacters>(out, first, second); }
void LarryCommand(clsByteQueue& out, Text name, Byte kind) { Emit<Id::LarryCommand>(out, name, kind); }
// The Byte comes first, then two texts.
void GodPower(clsByteQueue& out, Byte grant, Text name, Text text) { Emit<Id::GodPower>(out, grant, name, text); }
// The Integer points precede the name text.
void GivePoints(clsByteQueue& out, Integer points, Text name) { Emit<Id::GivePoints>(out, points, name); }
void KillTargetNpc(clsByteQueue& out) { Emit<Id::KillTargetNpc>(out); }
void NpcFollowMe(clsByteQueue& out) { Emit<Id::NpcFollowMe>(out); }
void SpawnCreature(clsByteQueue& out, Integer creature) { Emit<Id::SpawnCreature>(out, creature); }
void ResetNpcInventory(clsByteQueue& out) { Emit<Id::ResetNpcInventory>(out); }
void CleanWorld(clsByteQueue& out) { Emit<Id::CleanWorld>(out); }
// An Integer map, then three Bytes: five bytes of fields.
void TeleportCreate(clsByteQueue& out, Integer map, Byte x, Byte y, Byte radius) { Emit<Id::TeleportCreate>(out, map, x, y, radius); }
void TeleportDestroy(clsByteQueue& out) { Emit<Id::TeleportDestroy>(out); }
void RainSwitch(clsByteQueue& out) { Emit<Id::RainSwitch>(out); }
void SetTileDescription(clsByteQueue& out, Text text) { Emit<Id::SetTileDescription>(out, text); }
void MidiToMap(clsByteQueue& out, Byte music, Integer map) { Emit<Id::MidiToMap>(out, music, map); }
// Field order is sound, map, x, y, that is Byte, Integer, Byte, Byte.
void WaveToMap(clsByteQueue& out, Byte sound, Integer map, Byte x, Byte y) { Emit<Id::WaveToMap>(out, sound, map, x, y); }
void DestroyAreaItems(clsByteQueue& out) { Emit<Id::DestroyAreaItems>(out); }
void SetTrigger(clsByteQueue& out, Byte trigger) { Emit<Id::SetTrigger>(out, trigger); }
void CreateObject(clsByteQueue& out, Integer object, Integer amount) { Emit<Id::CreateObject>(out, object, amount); }
void DestroyTileItems(clsByteQueue& out) { Emit<Id::DestroyTileItems>(out); }
void MidiToAll(clsByteQueue& out, Byte music) { Emit<Id::MidiToAll>(out, music); }
void WaveToAll(clsByteQueue& out, Byte sound) { Emit<Id::WaveToAll>(out, sound); }
void TileBlockSwitch(clsByteQueue& out) { Emit<Id::TileBlockSwitch>(out); }
void KillNpcNoRespawn(clsByteQueue& out) { Emit<Id::KillNpcNoRespawn>(out); }
void KillAreaNpcs(clsByteQueue& out) { Emit<Id::KillAreaNpcs>(out); }
void CreateNpc(clsByteQueue& out, Integer creature) { Emit<Id::CreateNpc>(out, creature); }
void CreateNpcRespawn(clsByteQueue& out, Integer creature) { Emit<Id::CreateNpcRespawn>(out, creature); }
void RoyalArmour(clsByteQueue& out, Byte index, Integer object) { Emit<Id::RoyalArmour>(out, index, object); }
void ChaosArmour(clsByteQueue& out, Byte index, Integer object) { Emit<Id::ChaosArmour>(out, index, object); }
void NightSwitch(clsByteQueue& out) { Emit<Id::NightSwitch>(out); }
// Two texts, then a Byte and an Integer.
void TournamentGMAction(clsByteQueue& out, Text name, Text description, Byte invasion_value, Integer map) { Emit<Id::TournamentGMAction>(out, name, description, invasion_value, map); }
void InvasionClose(clsByteQueue& out) { Emit<Id::InvasionClose>(out); }
// Each MapInfo writer sends exactly one value: a one-byte Boolean or a length-prefixed text,
// depending on the setting.
void MapInfoPK(clsByteQueue& out, bool value) { Emit<Id::MapInfoPK>(out, value); }
void MapInfoBackup(clsByteQueue& out, bool value) { Emit<Id::MapInfoBackup>(out, value); }
void MapInfoRestrict(clsByteQueue& out, Text value) { Emit<Id::MapInfoRestrict>(out, value); }
void MapInfoNoMagic(clsByteQueue& out, bool value) { Emit<Id::MapInfoNoMagic>(out, value); }
void MapInfoNoInvisible(clsByteQueue& out, bool value) { Emit<Id::MapInfoNoInvisible>(out, value); }
void MapInfoNoResurrect(clsByteQueue& out, bool value) { Emit<Id::MapInfoNoResurrect>(out, value); }
void MapInfoTerrain(clsByteQueue& out, Text value) { Emit<Id::MapInfoTerrain>(out, value); }
void MapInfoZone(clsByteQueue& out, Text value) { Emit<Id::MapInfoZone>(out, value); }
void MapInfoNpcTheft(clsByteQueue& out, bool value) { Emit<Id::MapInfoNpcTheft>(out, value); }
void MapInfoNoHiding(clsByteQueue& out, bool value) { Emit<Id::MapInfoNoHiding>(out, value); }
void MapInfoNoSummon(clsByteQueue& out, bool value) { Emit<Id::MapInfoNoSummon>(out, value); }
void DumpSecurity(clsByteQueue& out) { Emit<Id::DumpSecurity>(out); }
void ServerOpenSwitch(clsByteQueue& out) { Emit<Id::ServerOpenSwitch>(out); }
void ServerShutdown(clsByteQueue& out) { Emit<Id::ServerShutdown>(out); }
void SentinelSwitch(clsByteQueue& out) { Emit<Id::SentinelSwitch>(out); }
void ServerBackup(clsByteQueue& out) { Emit<Id::ServerBackup>(out); }
void SaveMapCommand(clsByteQueue& out) { Emit<Id::SaveMapCommand>(out); }
void SaveCharacters(clsByteQueue& out) { Emit<Id::SaveCharacters>(out); }
void SosClear(clsByteQueue& out) { Emit<Id::SosClear>(out); }
void ServerWindowShow(clsByteQueue& out) { Emit<Id::ServerWindowShow>(out); }
void ReloadNpcs(clsByteQueue& out) { Emit<Id::ReloadNpcs>(out); }
void ReloadServerIni(clsByteQueue& out) { Emit<Id::ReloadServerIni>(out); }
void ReloadSpells(clsByteQueue& out) { Emit<Id::ReloadSpells>(out); }
void ReloadObjects(clsByteQueue& out) { Emit<Id::ReloadObjects>(out); }
void ServerRestart(clsByteQueue& out) { Emit<Id::ServerRestart>(out); }
void AutoUpdateReset(clsByteQueue& out) { Emit<Id::AutoUpdateReset>(out); }
// Three texts in section, key, value order. Each must be at most 32767 bytes, and together they
// must fit the free queue space, or nothing is sent.
void SetIniValue(clsByteQueue& out, Text section, Text key, Text value) { Emit<Id::SetIniValue>(out, section, key, value); }

}  // namespace qv::msg
