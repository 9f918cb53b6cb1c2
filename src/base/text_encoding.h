#pragma once
// Windows-1252 is the client's text encoding on the wire and in files; UTF-8 is
// used only where text meets the user interface or the terminal.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Every Windows-1252 byte maps to a character; the five undefined bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Characters that Windows-1252 cannot hold become "?"; malformed UTF-8 bytes too.
std::string Utf8ToCp1252(std::string_view utf8);

// The same conversion, but empty when any character cannot be held: text boxes
// refuse such input instead of changing it.
std::optional<std::string> Utf8ToCp1252Strict(std::string_view utf8);

// Upper and lower case in Windows-1252 ("ñ" <-> "Ñ", "á" <-> "Á", "ÿ" -> "Ÿ").
char Cp1252ToUpper(char c);
char Cp1252ToLower(char c);
std::string Cp1252ToUpper(std::string_view text);
std::string Cp1252ToLower(std::string_view text);

// Comparison without regard to case, in Windows-1252.
bool Cp1252EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace qv
