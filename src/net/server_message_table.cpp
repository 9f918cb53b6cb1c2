/*
 * Parses each server message row's layout text once into a tree of nodes and walks that tree to
 * decode, build or make up messages. The parsed rows live in a 256-slot table indexed by the
 * message number, which is also the first byte of every message. One Walk routine serves a Reader,
 * a Writer and a random generator through the FieldVisitor interface. Each field's returned value
 * goes into a scope, so later List, When and Switch nodes can look it up by name. The numbered
 * notice table supplies the cases of a {notice} switch, and layout errors or duplicate numbers
 * throw LayoutError when the table is first built.
 */
#include "net/server_message_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "net/notices.h"

namespace qv {
namespace {

// ---- The layout, parsed -----------------------------------------------------

struct Node;
using Nodes = std::vector<Node>;

// One parsed layout item. Field handles one value of `type`; Repeat walks `body` `times` times;
// List walks it as many times as the named field's value; When walks it if that value passes
// `test`; Switch walks the case whose value equals the named field, or nothing when none does.
struct Node {
  enum class Kind : std::uint8_t { Field, Repeat, List, When, Switch };
  enum class Test : std::uint8_t { Positive, NonZero, Zero };
  Kind kind = Kind::Field;
  char type = 0;          // Field: b o i l f s
  std::string_view name;  // Field: its own name; List, When, Switch: the field it reads
  int times = 0;          // Repeat
  Test test = Test::NonZero;
  Nodes body;                                           // Repeat, List, When
  std::vector<std::pair<std::int32_t, Nodes>> cases;  // Switch
};

// As Reader and Writer treat them: b an unsigned byte, o a byte read as a Boolean, i a signed
// 16-bit number, l a 32-bit number, f a 32-bit float, s a signed 16-bit length followed by that
// many bytes.
constexpr std::string_view kFieldTypes = "boilfs";

// Recursive descent over the layout text, with items separated by spaces: "b:x" declares a field,
// "3(...)" repeats a group, "*x(...)" repeats it x times, "?x(...)", "?!x(...)" and "?x>0(...)"
// test x as nonzero, zero or positive, and "x{1:(...) 2:(...)}" or "x{notice}" switch on x.
// Example: "b:n *n(i:v)" is a byte followed by n 16-bit numbers.
class LayoutParser {
 public:
  LayoutParser(const ServerMessageRow& row) : row_(row), text_(row.layout) {}

  Nodes Parse() {
    Nodes nodes = Sequence();
    if (pos_ != text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    return nodes;
  }

 private:
  // Every failure names the row, its number, the position and the whole layout text before
  // throwing LayoutError.
  [[noreturn]] void Fail(const std::string& what) const {
    throw LayoutError(std::string(row_.name) + " (" + std::to_string(row_.number) + "): " + what + " at " +
                      std::to_string(pos_) + " of \"" + std::string(text_) + "\"");
  }
  // Only the space character separates items; a tab reaches Item and fails there as a missing
  // name.
  void SkipSpaces() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool At(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  void Expect(char c) {
    if (!At(c)) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  std::string_view Name() {
    const std::size_t start = pos_;
    // Names take lowercase letters, digits and underscores only, so an uppercase letter ends the
    // name.
    while (pos_ < text_.size() && (std::islower(static_cast<unsigned char>(text_[pos_])) ||
                                   std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
      ++pos_;
    }
    if (pos_ == start) Fail("expected a name");
    return text_.substr(start, pos_ - start);
  }
  // Unsigned decimal only; a minus sign is not read, so switch cases cannot be negative.
  std::int32_t Number() {
    std::int32_t n = 0;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      n = n * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    if (pos_ == start) Fail("expected a number");
    return n;
  }
  std::string_view Reference() {
    const std::string_view name = Name();
    // declared_ holds every field declared earlier in the text, in any group or case, so a
    // reference may name a field a given message skipped; Walk then sees it as 0.
    if (std::find(declared_.begin(), declared_.end(), name) == declared_.end()) {
      Fail("'" + std::string(name) + "' is not an earlier field");
    }
    return name;
  }
  Nodes Group() {
    Expect('(');
    Nodes body = Sequence();
    Expect(')');
    return body;
  }

  Nodes Sequence() {
    Nodes nodes;
    SkipSpaces();
    // A sequence ends at the text's end or before a ')' or '}', which the enclosing group or
    // switch consumes.
    while (pos_ < text_.size() && !At(')') && !At('}')) {
      nodes.push_back(Item());
      SkipSpaces();
    }
    return nodes;
  }

  Node Item() {
    Node node;
    // A leading digit always starts a repeat; names may hold digits but not start an item with
    // one.
    if (std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      node.kind = Node::Kind::Repeat;
      node.times = Number();
      node.body = Group();
      return node;
    }
    if (At('*')) {
      ++pos_;
      node.kind = Node::Kind::List;
      node.name = Reference();
      node.body = Group();
      return node;
    }
    if (At('?')) {
      ++pos_;
      node.kind = Node::Kind::When;
      if (At('!')) {
        ++pos_;
        node.test = Node::Test::Zero;
      }
      node.name = Reference();
      // Only ">0" is accepted after '>'; any other character fails in Expect.
      if (At('>')) {
        ++pos_;
        Expect('0');
        if (node.test == Node::Test::Zero) Fail("'!' and '>0' together");
        node.test = Node::Test::Positive;
      }
      node.body = Group();
      return node;
    }
    const std::size_t start = pos_;
    const std::string_view word = Name();
    // A one-letter word from kFieldTypes followed by ':' is a field; any word followed by '{' is a
    // switch on an earlier field, even a one-letter one.
    if (At(':') && word.size() == 1 && kFieldTypes.find(word[0]) != std::string_view::npos) {
      ++pos_;
      node.kind = Node::Kind::Field;
      node.type = word[0];
      node.name = Name();
      // A declared name becomes referable only by items after it, so every reference points
      // backwards.
      declared_.push_back(node.name);
      return node;
    }
    if (!At('{')) {
      // Rewinds so the error position points at the start of the word.
      pos_ = start;
      Fail("expected a field, a group or a switch");
    }
    pos_ = start;
    node.kind = Node::Kind::Switch;
    node.name = Reference();
    Expect('{');
    // "{notice}" must follow the brace exactly, with no spaces inside.
    if (text_.substr(pos_).starts_with("notice}")) {
      pos_ += 7;
      NoticeCases(node);
      return node;
    }
    SkipSpaces();
    while (!At('}')) {
      const std::int32_t value = Number();
      Expect(':');
      node.cases.emplace_back(value, Group());
      SkipSpaces();
      // Checked after each case so that running off the text reports an unclosed switch.
      if (pos_ >= text_.size()) Fail("unclosed switch");
    }
    // Consumes the closing brace that ended the case loop.
    ++pos_;
    return node;
  }

  // The numbered notices state their own fields; a notice without fields
  // needs no case.
  static void NoticeCases(Node& node) {
    // Case n is notice n, with the notice's field types mapped to i, l or s in order; notices
    // without fields get no case, so Walk reads nothing more for them.
    for (int n = 0; n < kNumberedNoticeCount; ++n) {
      const NumberedNotice& notice = NumberedNotices[static_cast<std::size_t>(n)];
      if (notice.field_count == 0) continue;
      Nodes fields;
      for (int i = 0; i < notice.field_count; ++i) {
        const NoticeFieldLayout& f = notice.fields[static_cast<std::size_t>(i)];
        Node field;
        field.type = f.type == NoticeField::kInteger ? 'i' : f.type == NoticeField::kLong ? 'l' : 's';
        field.name = f.name;
        fields.push_back(field);
      }
      node.cases.emplace_back(n, std::move(fields));
    }
  }

  const ServerMessageRow& row_;
  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<std::string_view> declared_;
};

// min_size counts the message-number byte plus MinSize of the layout.
struct ParsedRow {
  const ServerMessageRow* row = nullptr;
  Nodes nodes;
  std::int32_t min_size = 0;
};

// Sums the bytes that are always present: fixed field widths, with s counting its 2-byte length,
// and repeats multiplied out. Example: "b:a s:t 2(l:x)" gives 1 + 2 + 2*4 = 11, and ParsedRows
// adds 1 for 12.
std::int32_t MinSize(const Nodes& nodes) {
  std::int32_t total = 0;
  for (const Node& n : nodes) {
    switch (n.kind) {
      case Node::Kind::Field: total += n.type == 'b' || n.type == 'o' ? 1 : n.type == 'l' || n.type == 'f' ? 4 : 2; break;
      case Node::Kind::Repeat: total += n.times * MinSize(n.body); break;
      case Node::Kind::List:
      case Node::Kind::When:
      case Node::Kind::Switch: break;  // may carry nothing
    }
  }
  return total;
}

// Built once on first use: each row is parsed and stored at its number, slots without a row stay
// null, and a duplicate number or bad layout throws LayoutError.
const std::array<std::unique_ptr<ParsedRow>, 256>& ParsedRows() {
  static const auto rows = [] {
    std::array<std::unique_ptr<ParsedRow>, 256> by_number{};
    for (const ServerMessageRow& row : kServerMessageRows) {
      if (by_number[row.number]) throw LayoutError(std::string(row.name) + ": number used twice");
      auto parsed = std::make_unique<ParsedRow>();
      parsed->row = &row;
      parsed->nodes = LayoutParser(row).Parse();
      parsed->min_size = 1 + MinSize(parsed->nodes);
      by_number[row.number] = std::move(parsed);
    }
    return by_number;
  }();
  return rows;
}

// Dereferences the slot without a check, so the id must have a row.
const ParsedRow& Parsed(ServerMessage id) { return *ParsedRows()[static_cast<std::uint8_t>(id)]; }

// ---- Walking a layout -------------------------------------------------------

// What a walk does with each field: read it, write it or make it up. Returns
// the value later fields may refer to (a Boolean as 1 or 0).
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual std::int32_t Field(const Node& field) = 0;
};

using Scope = std::vector<std::pair<std::string_view, std::int32_t>>;

// Searches newest first, so inside repeats and lists the latest value of a name wins; a name not
// yet seen in this walk gives 0.
std::int32_t Lookup(const Scope& scope, std::string_view name) {
  for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return 0;  // the parser saw to it that the field comes earlier
}

// Every visited field is appended to the scope, which the caller keeps for the whole message.
void Walk(const Nodes& nodes, FieldVisitor& visitor, Scope& scope) {
  for (const Node& n : nodes) {
    switch (n.kind) {
      case Node::Kind::Field: scope.emplace_back(n.name, visitor.Field(n)); break;
      case Node::Kind::Repeat:
        for (int i = 0; i < n.times; ++i) Walk(n.body, visitor, scope);
        break;
      case Node::Kind::List: {
        // A count of zero or less walks nothing.
        const std::int32_t count = Lookup(scope, n.name);
        for (std::int32_t i = 0; i < count; ++i) Walk(n.body, visitor, scope);
        break;
      }
      case Node::Kind::When: {
        const std::int32_t v = Lookup(scope, n.name);
        const bool present = n.test == Node::Test::Positive ? v > 0 : n.test == Node::Test::NonZero ? v != 0 : v == 0;
        if (present) Walk(n.body, visitor, scope);
        break;
      }
      case Node::Kind::Switch: {
        const std::int32_t v = Lookup(scope, n.name);
        // Only the first case with the value is walked; a value without a case adds no fields.
        for (const auto& [value, body] : n.cases) {
          if (value == v) {
            Walk(body, visitor, scope);
            break;
          }
        }
        break;
      }
    }
  }
}

// ---- Reading ----------------------------------------------------------------

struct ShortRead {};

// Decodes the bytes after the message number into fields in walk order, throwing ShortRead as soon
// as a value would go past the end.
class Reader final : public FieldVisitor {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::vector<ServerField> fields;
  std::size_t Position() const { return pos_; }

  std::int32_t Field(const Node& f) override {
    ServerField out;
    out.kind = f.type;
    out.name = f.name;
    switch (f.type) {
      case 'b': out.number = static_cast<std::int32_t>(Unsigned(1)); break;
      // Any byte other than 1 reads as false.
      case 'o': out.number = Unsigned(1) == 1 ? 1 : 0; break;
      // The 16-bit value is sign-extended, so bytes FE FF give -2.
      case 'i': out.number = static_cast<std::int16_t>(Unsigned(2)); break;
      case 'l': out.number = static_cast<std::int32_t>(Unsigned(4)); break;
      case 'f': out.real = std::bit_cast<float>(Unsigned(4)); break;
      case 's': {
        // A negative length is read as an empty string, though its two length bytes are still
        // consumed.
        const auto length = static_cast<std::int16_t>(Unsigned(2));
        const auto n = static_cast<std::size_t>(std::max<std::int16_t>(length, 0));
        if (bytes_.size() - pos_ < n) throw ShortRead{};
        out.text.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        break;
      }
    }
    fields.push_back(std::move(out));
    // Strings and floats leave number at 0, so a List, When or Switch naming one sees 0.
    return fields.back().number;
  }

 private:
  // Little-endian: byte i is shifted left by 8*i bits, so bytes 34 12 give 0x1234. The check uses
  // the bytes left, so pos_ never passes the end.
  std::uint32_t Unsigned(std::size_t width) {
    if (bytes_.size() - pos_ < width) throw ShortRead{};
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += width;
    return v;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// ---- Writing ----------------------------------------------------------------

void PutUnsigned(std::vector<std::uint8_t>& out, std::uint32_t v, int width) {
  // Low byte first, matching Reader's Unsigned.
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutField(std::vector<std::uint8_t>& out, const ServerField& v) {
  switch (v.kind) {
    case 'b':
    case 'o': out.push_back(static_cast<std::uint8_t>(v.number)); break;
    case 'i': PutUnsigned(out, static_cast<std::uint16_t>(v.number), 2); break;
    case 'l': PutUnsigned(out, static_cast<std::uint32_t>(v.number), 4); break;
    case 'f': PutUnsigned(out, std::bit_cast<std::uint32_t>(v.real), 4); break;
    case 's': {
      // Longer strings are cut at 0x7FFF bytes, the largest length a signed 16-bit prefix holds,
      // so Reader never sees it as negative.
      const auto n = std::min<std::size_t>(v.text.size(), 0x7FFF);
      PutUnsigned(out, static_cast<std::uint32_t>(n), 2);
      out.insert(out.end(), v.text.begin(), v.text.begin() + static_cast<std::ptrdiff_t>(n));
      break;
    }
  }
}

// Writes the row's number byte, then consumes `values` in walk order; each value must match its
// field's kind and range, or LayoutMismatch is thrown.
class Writer final : public FieldVisitor {
 public:
  Writer(const ServerMessageRow& row, std::span<const ServerField> values) : row_(row), values_(values) {
    bytes.push_back(row.number);
  }
  std::vector<std::uint8_t> bytes;
  std::size_t Used() const { return next_; }

  std::int32_t Field(const Node& f) override {
    if (next_ >= values_.size()) Mismatch("no value for field " + std::string(f.name));
    const ServerField& v = values_[next_++];
    if (v.kind != f.type) {
      Mismatch("field " + std::string(f.name) + " is '" + std::string(1, f.type) + "', the value is '" +
               std::string(1, v.kind) + "'");
    }
    // b and o must fit 0..255 and i the signed 16-bit range; l takes any 32-bit value, and f and s
    // are not range-checked.
    const bool fits = f.type == 'b' || f.type == 'o' ? v.number >= 0 && v.number <= 255
                      : f.type == 'i'                ? v.number >= -32768 && v.number <= 32767
                                                     : true;
    if (!fits) Mismatch("field " + std::string(f.name) + " cannot hold " + std::to_string(v.number));
    PutField(bytes, v);
    // Returns what a Reader would return for the written bytes, so a Boolean given as 2 steers
    // later nodes like false.
    return f.type == 'o' ? (v.number == 1 ? 1 : 0) : v.number;
  }

  [[noreturn]] void Mismatch(const std::string& what) const {
    throw LayoutMismatch(std::string(row_.name) + ": " + what);
  }

 private:
  const ServerMessageRow& row_;
  std::span<const ServerField> values_;
  std::size_t next_ = 0;
};

// ---- Making up values -------------------------------------------------------

class RandomFields final : public FieldVisitor {
 public:
  // Survey runs over the whole layout up front, so counts and selectors are known before the first
  // field is made up.
  RandomFields(const Nodes& nodes, std::mt19937& random) : random_(random) { Survey(nodes); }
  std::vector<ServerField> fields;

  std::int32_t Field(const Node& f) override {
    ServerField v;
    v.kind = f.type;
    v.name = f.name;
    // Counts are kept at 0..3 so lists stay short; a field used both as a count and as a selector
    // is treated as a count.
    if (std::find(counts_.begin(), counts_.end(), f.name) != counts_.end()) {
      v.number = Between(0, 3);
    } else if (const auto it = std::find_if(selectors_.begin(), selectors_.end(),
                                            [&](const auto& s) { return s.first == f.name; });
               it != selectors_.end()) {
      // Mostly a case the layout names, now and then one it does not.
      const auto& values = it->second;
      // One time in five the value is 200; otherwise it is a uniformly chosen case value.
      v.number = Between(0, 4) == 0 ? 200 : values[static_cast<std::size_t>(Between(0, static_cast<int>(values.size()) - 1))];
    } else {
      switch (f.type) {
        case 'o': v.number = Between(0, 1); break;
        case 'f': v.real = static_cast<float>(Between(0, 1000)) / 4.0f; break;
        case 's': v.text = RandomText(); break;
        // b, i and l get 1..50, which fits every width.
        default: v.number = Between(1, 50); break;
      }
    }
    fields.push_back(v);
    return f.type == 'o' ? (v.number == 1 ? 1 : 0) : v.number;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string RandomText() {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz ABC-<>~0\xE1\xF1";
    // 0 to 12 characters from a fixed alphabet that includes '<' and two bytes above 0x7F.
    std::string text(static_cast<std::size_t>(Between(0, 12)), ' ');
    for (char& c : text) c = kLetters[static_cast<std::size_t>(Between(0, static_cast<int>(kLetters.size()) - 1))];
    return text;
  }

  // Which fields count a list or pick a case, so their values stay small or
  // name a case.
  void Survey(const Nodes& nodes) {
    // Descends into every group and every switch case, so selectors inside a case are found too.
    for (const Node& n : nodes) {
      if (n.kind == Node::Kind::List) counts_.push_back(n.name);
      if (n.kind == Node::Kind::Switch) {
        std::vector<std::int32_t> values;
        for (const auto& [value, body] : n.cases) {
          values.push_back(value);
          Survey(body);
        }
        // A switch without cases still gets 0 as its one candidate, so the selector branch always
        // has a value to pick.
        if (values.empty()) values.push_back(0);
        selectors_.emplace_back(n.name, std::move(values));
      }
      Survey(n.body);
    }
  }

  std::mt19937& random_;
  std::vector<std::string_view> counts_;
  std::vector<std::pair<std::string_view, std::vector<std::int32_t>>> selectors_;
};

}  // namespace

// nullptr for a number no row uses.
const ServerMessageRow* FindServerMessageRow(std::uint8_t number) {
  const auto& parsed = ParsedRows()[number];
  return parsed ? parsed->row : nullptr;
}

const ServerMessageRow& RowOf(ServerMessage id) { return *Parsed(id).row; }

// For layouts of top-level fields only, records the fixed bytes before each string, counted from
// the previous string's end with its length prefix excluded, and the bytes after the last one.
// Example: "b:a i:b s:c l:d s:e o:f" gives before 3 and 4, after 1. Any Repeat, List, When or
// Switch, or too many strings, gives a default layout.
FlatServerLayout FlatLayoutOf(const ServerMessageRow& row) {
  FlatServerLayout layout;
  std::uint16_t run = 0;
  for (const Node& n : ParsedRows()[row.number]->nodes) {
    if (n.kind != Node::Kind::Field) return {};
    if (n.type != 's') {
      run = static_cast<std::uint16_t>(run + (n.type == 'b' || n.type == 'o' ? 1 : n.type == 'l' || n.type == 'f' ? 4 : 2));
      continue;
    }
    if (layout.strings == FlatServerLayout::kMaxStrings) return {};
    layout.before[layout.strings++] = run;
    run = 0;
  }
  layout.after = run;
  return layout;
}

// Includes the number byte, so it is at least 1.
std::int32_t ServerMessageMinSize(const ServerMessageRow& row) { return ParsedRows()[row.number]->min_size; }

// Only forces the table to be built, so layout errors throw here rather than at the first message.
void CheckServerMessageLayouts() { (void)ParsedRows(); }

std::vector<std::uint8_t> BuildServerMessage(ServerMessage id, std::span<const ServerField> fields) {
  const ParsedRow& parsed = Parsed(id);
  Writer writer(*parsed.row, fields);
  Scope scope;
  Walk(parsed.nodes, writer, scope);
  // Values left over after the walk are a mismatch too.
  if (writer.Used() != fields.size()) {
    writer.Mismatch(std::to_string(fields.size() - writer.Used()) + " value(s) more than the layout holds");
  }
  return std::move(writer.bytes);
}

std::vector<std::uint8_t> BuildServerMessage(ServerMessage id, std::initializer_list<ServerField> fields) {
  return BuildServerMessage(id, std::span<const ServerField>(fields.begin(), fields.size()));
}

// Takes the first byte as the message number and walks that row's layout over the rest.
DecodedServerMessage DecodeServerMessage(std::span<const std::uint8_t> bytes) {
  DecodedServerMessage result;
  // Empty input and unknown numbers return the default result; for unknown numbers row stays null.
  if (bytes.empty()) return result;
  const auto& parsed = ParsedRows()[bytes[0]];
  if (!parsed) return result;
  result.row = parsed->row;
  Reader reader(bytes.subspan(1));
  Scope scope;
  try {
    Walk(parsed->nodes, reader, scope);
  } catch (const ShortRead&) {
    // On running short, row is set but no fields are returned, so the caller can wait for more
    // bytes.
    result.status = ServerDecodeStatus::Incomplete;
    return result;
  }
  result.status = ServerDecodeStatus::Ok;
  result.fields = std::move(reader.fields);
  // size counts the number byte and every byte the walk consumed, so bytes of a following message
  // are left for the next call.
  result.size = 1 + reader.Position();
  return result;
}

// One line of name=value pairs separated by spaces: strings quoted, with quote and backslash
// escaped and control bytes as \xHH, floats with %g, and other kinds as decimal.
std::string FormatServerFields(std::span<const ServerField> fields) {
  std::string out;
  for (const ServerField& f : fields) {
    if (!out.empty()) out += ' ';
    out += f.name;
    out += '=';
    if (f.kind == 's') {
      out += '"';
      for (const char c : f.text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
          out += '\\';
          out += c;
        } else if (u < 0x20 || u == 0x7F) {
          char hex[5];
          // The four characters of \xHH plus the terminator fit in hex[5].
          std::snprintf(hex, sizeof hex, "\\x%02X", u);
          out += hex;
        } else {
          out += c;
        }
      }
      out += '"';
    } else if (f.kind == 'f') {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f.real));
      out += buf;
    } else {
      out += std::to_string(f.number);
    }
  }
  return out;
}

// Makes up a value for each field the walk reaches; the values returned steer that same walk, so
// the list comes out in the order BuildServerMessage consumes.
std::vector<ServerField> RandomServerFields(ServerMessage id, std::mt19937& random) {
  const ParsedRow& parsed = Parsed(id);
  RandomFields maker(parsed.nodes, random);
  Scope scope;
  Walk(parsed.nodes, maker, scope);
  return std::move(maker.fields);
}

}  // namespace qv
