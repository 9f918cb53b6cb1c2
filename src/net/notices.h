#pragma once
// Texts the client builds itself from a number the server sends: the numbered
// notices (a notice number, a style and a few fields), the fixed notices (a
// kind and its fields) and the target-request prompts.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "build_config.h"
#include "net/console_styles.h"

namespace qv {

// ---- Numbered notices -------------------------------------------------------

enum class NoticeField : std::uint8_t { kInteger, kLong, kString };

struct NoticeFieldLayout {
  NoticeField type;
  std::string_view name;  // the placeholder that shows it: "{name}"
};

// One notice: the fields that follow the style byte on the wire, in order, and
// the text. Placeholders in braces stand for a field by its name, for the
// spell texts of the field named "spell" ({caster}, {target}, {self}), and for
// the game's web addresses ({donations}, {site}).
struct NumberedNotice {
  int field_count = 0;
  std::array<NoticeFieldLayout, 2> fields{};
  std::string_view text;
};

constexpr int kNumberedNoticeCount = 77;
extern const std::array<NumberedNotice, kNumberedNoticeCount> NumberedNotices;

// nullptr for a number the table does not hold.
const NumberedNotice* FindNumberedNotice(int number);

inline constexpr std::string_view kDonationsAddress = build::kDonationsAddress;
inline constexpr std::string_view kOfficialSiteAddress = build::kWebsiteAddress;

// A field as read from the wire: numbers in `number`, strings in `text`.
struct NoticeValue {
  std::int32_t number = 0;
  std::string text;
};

// The three spell texts a notice may quote.
struct SpellMessages {
  std::string caster;
  std::string target;
  std::string self;
};
// Returns nothing for a spell number outside the client's spell table.
using SpellMessageLookup = std::function<std::optional<SpellMessages>(int spell)>;

// A spell number the client's spell table does not hold.
class UnknownSpell : public std::out_of_range {
 public:
  explicit UnknownSpell(int spell);
};

// Builds the notice's text from its field values (one per field, in order).
// Throws UnknownSpell when a quoted spell is not in the table.
std::string BuildNumberedNotice(const NumberedNotice& notice, std::span<const NoticeValue> values,
                                const SpellMessageLookup& spells);

// ---- Fixed notices ----------------------------------------------------------

inline constexpr ConsoleStyle kNoticeRedBold{255, 0, 0, true, false};
inline constexpr ConsoleStyle kNoticeRed{255, 0, 0, false, false};
inline constexpr ConsoleStyle kNoticeWhite{255, 255, 255, false, false};

// Kinds whose effect is one fixed line (kinds 24 and 25 also end the journey
// home, which the handler does).
struct FixedNoticeLine {
  std::uint8_t kind;
  ConsoleStyle style;
  std::string_view text;
};
std::optional<FixedNoticeLine> FindFixedNoticeLine(int kind);

// Body parts as the server numbers them.
enum class BodyPart : std::uint8_t { Head = 1, LeftLeg, RightLeg, RightArm, LeftArm, Torso };

// Hit texts by body part; empty for a part outside 1..6, which prints nothing.
std::string_view CreatureHitText(int part);  // "¡¡La criatura te ha pegado ... por "
std::string_view AttackerHitText(int part);  // " te ha pegado ... por "
std::string_view VictimHitText(int part);    // " en ... por "

// A character's name up to its clan tag ("<"), spaces trimmed at both ends.
std::string ShortName(std::string_view name);

// ---- Target requests --------------------------------------------------------

inline constexpr ConsoleStyle kTargetPromptStyle{100, 100, 120, false, false};
// The prompt for a skill waiting for a target; empty for skills without one.
std::string_view TargetRequestText(int skill);

}  // namespace qv
