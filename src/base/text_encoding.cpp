/*
 * Converts between Windows-1252 bytes and UTF-8, and changes case byte by byte. Decoding maps each
 * byte to one code point through ToCodePoint and writes it with AppendUtf8; encoding walks the
 * UTF-8 with DecodeUtf8 and maps each code point back through FromCodePoint, whose reverse table
 * for 0x80..0x9F is built once on first use. The strict and lenient encoders share one template
 * and differ only in what an unmappable or malformed sequence does.
 */
#include "base/text_encoding.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace qv {
namespace {

// Code points of bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t ToCodePoint(unsigned char b) {
  // Only 0x80..0x9F need the table; every other byte is its own code point.
  if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
  return b;
}

const std::unordered_map<char32_t, unsigned char>& ReverseHighTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, unsigned char> t;
    // Each table entry maps back to its index plus 0x80.
    for (unsigned i = 0; i < kHighControls.size(); ++i) t[kHighControls[i]] = static_cast<unsigned char>(0x80 + i);
    return t;
  }();
  return table;
}

std::optional<unsigned char> FromCodePoint(char32_t cp) {
  // Code points 0x80..0x9F fall through to the table, so they are held only when the table lists
  // them.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  const auto& t = ReverseHighTable();
  if (auto it = t.find(cp); it != t.end()) return it->second;
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns nullopt for a malformed one and
// always advances i by at least one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  // The lead's high bits give the sequence length. For C3 A9, the lead matches 110xxxxx, so extra
  // is 1 and cp starts at 0x03; then (0x03 << 6) | 0x29 = 0xE9. Stray continuation bytes and leads
  // from 0xF8 up take the last branch.
  if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
  else return std::nullopt;
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return std::nullopt;
    const auto c = static_cast<unsigned char>(text[i]);
    // A byte that is not a continuation is left at i, so the next call decodes it as a fresh lead.
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  // Overlong forms (an overlong "/" or "." slipping past a check), UTF-16
  // surrogates and values past U+10FFFF are malformed too.
  constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
  // kMinForLength[extra] is the smallest value that needs that many bytes: C0 AF decodes to 0x2F,
  // below 0x80, and is rejected.
  if (cp < kMinForLength[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
  return cp;
}

template <bool kStrict>
std::optional<std::string> Encode(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    auto cp = DecodeUtf8(utf8, i);
    // A malformed sequence and an unmappable code point are treated alike; in the lenient form a
    // malformed sequence gives one "?" even when it spans several bytes, such as E2 82 followed by
    // "A".
    std::optional<unsigned char> b = cp ? FromCodePoint(*cp) : std::nullopt;
    if (!b) {
      if constexpr (kStrict) return std::nullopt;
      b = '?';
    }
    out.push_back(static_cast<char>(*b));
  }
  return out;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  // A quarter more room allows for bytes from 0x80 up, which take two or three UTF-8 bytes.
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (char c : cp1252) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) { return *Encode<false>(utf8); }

std::optional<std::string> Utf8ToCp1252Strict(std::string_view utf8) { return Encode<true>(utf8); }

char Cp1252ToUpper(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  if (b == 0x9A || b == 0x9C || b == 0x9E) return static_cast<char>(b - 16);  // š œ ž
  if (b == 0xFF) return static_cast<char>(0x9F);                               // ÿ
  // Latin-1 lower-case letters sit 32 above their capitals: ñ, 0xF1, becomes 0xF1 - 32 = 0xD1.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);  // à..þ but ÷
  return c;
}

char Cp1252ToLower(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  if (b == 0x8A || b == 0x8C || b == 0x8E) return static_cast<char>(b + 16);
  if (b == 0x9F) return static_cast<char>(0xFF);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
  return c;
}

std::string Cp1252ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp1252ToUpper(c);
  return out;
}

std::string Cp1252ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp1252ToLower(c);
  return out;
}

bool Cp1252EqualsNoCase(std::string_view a, std::string_view b) {
  // Windows-1252 is one byte per character, so texts of different lengths cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Cp1252ToUpper(a[i]) != Cp1252ToUpper(b[i])) return false;
  return true;
}

}  // namespace qv
