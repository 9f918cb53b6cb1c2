#pragma once
// The fixed lists the login and creation windows (and later the market and
// statistics windows) use, numbered as they travel on the wire, and the rules
// a new account's and a new character's names must follow. Texts are
// Windows-1252.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int kRaceCount = 5;
inline constexpr int kClassCount = 11;
inline constexpr int kGenderCount = 2;
inline constexpr int kAttributeNameCount = 5;
inline constexpr int kSkillNameCount = 22;

// Element 0 is number 1.
extern const std::array<std::string_view, kRaceCount> RaceNames;
extern const std::array<std::string_view, kClassCount> ClassNames;
extern const std::array<std::string_view, kGenderCount> GenderNames;
extern const std::array<std::string_view, kAttributeNameCount> AttributeNames;
extern const std::array<std::string_view, kSkillNameCount> SkillNames;
// The picture of each class below "\Recursos\Clases\".
extern const std::array<std::string_view, kClassCount> ClassPictureNames;

// The name of race, class or skill `number` (from 1); empty outside the list,
// so a number from the server that no list holds shows nothing.
std::string_view RaceName(int number);
std::string_view ClassName(int number);
std::string_view SkillName(int number);

// The heads the head window offers for a race (1..5) and gender (1..2), in
// order; empty for any other pair.
std::span<const int> HeadList(int race, int gender);

// Whether a character may appear in an account name or password: backspace
// and printable ASCII except " * , / : < > ? \ |. Accented letters and the
// letter ñ are refused.
bool IsLegalCharacter(unsigned char code);

// The first rule a new account breaks, as the text to show, or nothing.
std::optional<std::string> ValidateNewAccount(std::string_view name, std::string_view email,
                                              std::string_view password, std::string_view repeat,
                                              std::string_view pin);

// The first rule a new character's name breaks (length and spaces), as the
// text to show, or nothing.
std::optional<std::string> CheckCharacterName(std::string_view name);

}  // namespace qv
