// The account and character name rules and the fixed lists, as tables.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/game_lists.h"

namespace qv {
namespace {

// Backspace (8) is allowed. The printable ASCII codes 32 to 126 are allowed, except the ten in
// refused. Every other code is refused, including all codes from 127 up.
TEST(IsLegalCharacter, PrintableAsciiExceptTheReservedOnes) {
  const std::string refused = "\"*,/:<>?\\|";
  for (int code = 0; code < 256; ++code) {
    const bool printable = code >= 32 && code <= 126;
    const bool reserved = printable && refused.find(static_cast<char>(code)) != std::string::npos;
    const bool expected = code == 8 || (printable && !reserved);
    EXPECT_EQ(IsLegalCharacter(static_cast<unsigned char>(code)), expected) << "code " << code;
  }
}

// nullopt means accepted, and otherwise only the first failing rule's message comes back. Lengths
// are checked in order: name (1–15), e-mail (1–30), password (1–20), the repeat, then a non-empty
// pin. "empty name" fails only on the name. After the lengths come the character checks, and
// "password before name" shows the password is checked first. Accented letters are refused as
// names.
TEST(ValidateNewAccount, FirstFailingRuleWins) {
  struct Case {
    const char* name;
    std::string account, email, password, repeat, pin;
    std::optional<std::string> refusal;
  };
  // The strings fall just at and just over each length limit.
  const std::string p15(15, 'a'), p16(16, 'a'), e30(30, 'e'), e31(31, 'e'), w20(20, 'w'), w21(21, 'w');
  const std::vector<Case> cases = {
      {"all good", "Pepe", "p@x.com", "clave", "clave", "1234", std::nullopt},
      {"name of 15", p15, "p@x.com", "clave", "clave", "1234", std::nullopt},
      {"name of 16", p16, "p@x.com", "clave", "clave", "1234", "Nombre nulo o supera los caracteres permitidos (15)"},
      {"empty name", "", "", "", "x", "", "Nombre nulo o supera los caracteres permitidos (15)"},
      {"empty e-mail", "Pepe", "", "clave", "clave", "1", "Email nulo o supera los caracteres permitidos (30)"},
      {"e-mail of 30", "Pepe", e30, "clave", "clave", "1", std::nullopt},
      {"e-mail of 31", "Pepe", e31, "clave", "clave", "1", "Email nulo o supera los caracteres permitidos (30)"},
      {"password of 20", "Pepe", "e", w20, w20, "1", std::nullopt},
      {"password of 21", "Pepe", "e", w21, w21, "1",
       "Contrase\xF1" "a nula o supera los caracteres permitidos (20)"},
      {"repeat differs", "Pepe", "e", "clave", "clavo", "", "Las contrase\xF1" "a no coinciden."},
      {"empty pin", "Pepe", "e", "clave", "clave", "", "Pin nulo o supera los caracteres permitidos (30)"},
      {"password before name", "Pe|pe", "e", "cla:ve", "cla:ve", "1",
       "Password inv\xE1lido. El caract\xE9r : no est\xE1 permitido."},
      {"accented name", "Jos\xE9", "e", "clave", "clave", "1",
       "Nombre inv\xE1lido. El caract\xE9r \xE9 no est\xE1 permitido."},
      {"name with \xF1", "Espa\xF1" "a", "e", "clave", "clave", "1",
       "Nombre inv\xE1lido. El caract\xE9r \xF1 no est\xE1 permitido."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValidateNewAccount(c.account, c.email, c.password, c.repeat, c.pin), c.refusal);
  }
}

// Two letters are refused, and 3 to 11 letters are accepted. Twelve letters are refused. One space
// is allowed, but a second space is refused.
TEST(CheckCharacterName, LengthAndSpaces) {
  const std::string more = "\xA1\xA1" "El nombre debe de tener mas de 3 car\xE1" "cteres!!";
  const std::string less = "\xA1\xA1" "El nombre debe de tener menos de 12 caracteres!!";
  const std::string spaces = "Nick inv\xE1lido. El nombre no puede tener mas de un espacio.";
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"Al", more},          {"Ana", std::nullopt},     {"Abcdefghijk", std::nullopt},
      {"Abcdefghijkl", less}, {"Ana Luz", std::nullopt}, {"A na Luz", spaces},
  };
  for (const auto& [name, refusal] : cases) EXPECT_EQ(CheckCharacterName(name), refusal) << name;
}

// Numbers outside a list give an empty name or an empty head list, as class 0 and 12, race 6, race
// 0 and gender 3 show. Race 1 with gender 1 has 25 heads.
TEST(FixedLists, NumbersAsOnTheWire) {
  EXPECT_EQ(RaceName(3), "Elfo Oscuro");
  EXPECT_EQ(ClassName(10), "Trabajador");
  EXPECT_EQ(SkillName(22), "Resistencia M\xE1gica");
  EXPECT_EQ(ClassName(0), "");
  EXPECT_EQ(ClassName(12), "");
  EXPECT_EQ(RaceName(6), "");

  const auto gnome = HeadList(4, 1);
  EXPECT_EQ(std::vector<int>(gnome.begin(), gnome.end()), (std::vector<int>{401, 402, 403, 404}));
  const auto dark_elf = HeadList(3, 2);
  EXPECT_EQ(std::vector<int>(dark_elf.begin(), dark_elf.end()), (std::vector<int>{270, 271, 272, 274, 275, 275}));
  EXPECT_EQ(HeadList(1, 1).size(), 25u);
  EXPECT_TRUE(HeadList(0, 1).empty());
  EXPECT_TRUE(HeadList(1, 3).empty());
}

}  // namespace
}  // namespace qv
