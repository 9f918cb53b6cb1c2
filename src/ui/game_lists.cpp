/*
 * Holds the fixed name lists numbered from 1, the heads offered for each race and gender, and the
 * checks for new accounts and character names. NameFrom maps a 1-based number to a list entry and
 * gives an empty view outside the list, and RaceName, ClassName and SkillName go through it.
 * HeadList picks one of ten constant arrays by race and gender and returns a span over that static
 * storage. ValidateNewAccount applies its rules in a fixed order, returns the first failure's
 * text, and checks characters through FirstIllegal and IsLegalCharacter.
 */
#include "ui/game_lists.h"

#include <algorithm>

namespace qv {

const std::array<std::string_view, kRaceCount> RaceNames = {"Humano", "Elfo", "Elfo Oscuro", "Gnomo", "Enano"};

const std::array<std::string_view, kClassCount> ClassNames = {
    "Mago",    "Clerigo", "Guerrero", "Asesino",    "Ladron", "Bardo",
    "Druida",  "Paladin", "Cazador",  "Trabajador", "Pirata"};

const std::array<std::string_view, kGenderCount> GenderNames = {"Hombre", "Mujer"};

const std::array<std::string_view, kAttributeNameCount> AttributeNames = {"Fuerza", "Agilidad", "Inteligencia",
                                                                          "Carisma", "Constitucion"};

const std::array<std::string_view, kSkillNameCount> SkillNames = {
    "Magia",
    "Robar",
    "T\xE1" "cticas de combate",
    "Combate cuerpo a cuerpo",
    "Meditar",
    "Apu\xF1" "alar",
    "Ocultarse",
    "Supervivencia",
    "Talar \xE1rboles",
    "Comercio",
    "Defensa con escudos",
    "Pesca",
    "Mineria",
    "Carpinteria",
    "Herreria",
    "Liderazgo",
    "Domar animales",
    "Combate a distancia",
    "Combate sin armas",
    "Navegacion",
    "Equitacion",
    "Resistencia M\xE1gica",
};

// Kept in the same order as ClassNames, so one class number indexes both lists.
const std::array<std::string_view, kClassCount> ClassPictureNames = {
    "Mago.jpg",   "Clerigo.jpg", "Guerrero.jpg", "Asesino.jpg",    "Ladron.jpg", "Bardo.jpg",
    "Druida.jpg", "Paladin.jpg", "Cazador.jpg",  "trabajador.jpg", "Pirata.jpg"};

namespace {

template <std::size_t N>
std::string_view NameFrom(const std::array<std::string_view, N>& list, int number) {
  // Numbers start at 1. Zero, negative numbers and anything past N give an empty view, for example
  // SkillName(23) with 22 skills.
  if (number < 1 || number > static_cast<int>(N)) return {};
  return list[static_cast<std::size_t>(number - 1)];
}

// HeadList returns spans over these arrays, so they must keep static storage.
constexpr std::array<int, 25> kHumanMale = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                            14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
constexpr std::array<int, 5> kHumanFemale = {71, 72, 73, 74, 75};
constexpr std::array<int, 9> kElfMale = {102, 103, 104, 106, 107, 108, 109, 110, 111};
constexpr std::array<int, 7> kElfFemale = {170, 171, 172, 173, 174, 175, 176};
constexpr std::array<int, 5> kDarkElfMale = {201, 202, 203, 204, 205};
// 275 stands twice: the list is offered as it has always been.
constexpr std::array<int, 6> kDarkElfFemale = {270, 271, 272, 274, 275, 275};
constexpr std::array<int, 4> kGnomeMale = {401, 402, 403, 404};
constexpr std::array<int, 5> kGnomeFemale = {471, 472, 473, 474, 475};
constexpr std::array<int, 4> kDwarfMale = {301, 302, 303, 304};
constexpr std::array<int, 2> kDwarfFemale = {370, 371};

// Counts bytes, which equals characters for these single-byte texts.
constexpr std::size_t CharacterCount(std::string_view text) { return text.size(); }

std::optional<std::string> FirstIllegal(std::string_view text, std::string_view what) {
  // The cast to unsigned char lets bytes above 127 reach IsLegalCharacter as 128..255, where they
  // are refused.
  const auto bad = std::find_if(text.begin(), text.end(), [](char c) { return !IsLegalCharacter(static_cast<unsigned char>(c)); });
  if (bad == text.end()) return std::nullopt;
  // Only the first refused character is named. For "a:b" the text names ':'.
  return std::string(what) + " inv\xE1lido. El caract\xE9r " + *bad + " no est\xE1 permitido.";
}

}  // namespace

std::string_view RaceName(int number) { return NameFrom(RaceNames, number); }
std::string_view ClassName(int number) { return NameFrom(ClassNames, number); }
std::string_view SkillName(int number) { return NameFrom(SkillNames, number); }

std::span<const int> HeadList(int race, int gender) {
  // Gender is checked before race. male is true only for 1, so gender 2 picks the female arrays.
  const bool male = gender == 1;
  if (gender != 1 && gender != 2) return {};
  switch (race) {
    // Each branch is wrapped in a span because the two arrays differ in size, and the conditional
    // operator needs one common type.
    case 1: return male ? std::span<const int>(kHumanMale) : std::span<const int>(kHumanFemale);
    case 2: return male ? std::span<const int>(kElfMale) : std::span<const int>(kElfFemale);
    case 3: return male ? std::span<const int>(kDarkElfMale) : std::span<const int>(kDarkElfFemale);
    case 4: return male ? std::span<const int>(kGnomeMale) : std::span<const int>(kGnomeFemale);
    case 5: return male ? std::span<const int>(kDwarfMale) : std::span<const int>(kDwarfFemale);
    default: return {};
  }
}

bool IsLegalCharacter(unsigned char code) {
  // Backspace (8) is the only accepted code below 32.
  if (code == 8) return true;
  if (code < 32 || code > 126) return false;
  switch (code) {
    case '"': case '*': case ',': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
      return false;
    default:
      return true;
  }
}

std::optional<std::string> ValidateNewAccount(std::string_view name, std::string_view email,
                                              std::string_view password, std::string_view repeat,
                                              std::string_view pin) {
  // Both bounds are inclusive, so 1..most bytes pass and an empty field fails.
  const auto within = [](std::string_view text, std::size_t most) {
    return CharacterCount(text) >= 1 && CharacterCount(text) <= most;
  };
  // The order decides which text the player sees. A name "a:b" together with a 31-byte email
  // reports the email, because lengths are checked before characters.
  if (!within(name, 15)) return "Nombre nulo o supera los caracteres permitidos (15)";
  if (!within(email, 30)) return "Email nulo o supera los caracteres permitidos (30)";
  if (!within(password, 20)) return "Contrase\xF1" "a nula o supera los caracteres permitidos (20)";
  // The repeat is compared only after the password's own length has passed.
  if (repeat != password) return "Las contrase\xF1" "a no coinciden.";
  if (!within(pin, 30)) return "Pin nulo o supera los caracteres permitidos (30)";
  // Email and PIN are checked only for length, never for characters.
  if (auto bad = FirstIllegal(password, "Password")) return bad;
  if (auto bad = FirstIllegal(name, "Nombre")) return bad;
  return std::nullopt;
}

std::optional<std::string> CheckCharacterName(std::string_view name) {
  // Lengths 0..2 fail here and 12 or more fail below, so accepted names have 3..11 bytes. For
  // example, "Ana" passes and "Al" fails.
  if (CharacterCount(name) <= 2) return "\xA1\xA1" "El nombre debe de tener mas de 3 car\xE1" "cteres!!";
  if (CharacterCount(name) >= 12) return "\xA1\xA1" "El nombre debe de tener menos de 12 caracteres!!";
  // Two or more spaces fail. A single space anywhere, leading or trailing included, passes.
  if (std::count(name.begin(), name.end(), ' ') >= 2)
    return "Nick inv\xE1lido. El nombre no puede tener mas de un espacio.";
  return std::nullopt;
}

}  // namespace qv
