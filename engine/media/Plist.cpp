/*
 * Turns XML property-list text into a tree of Value nodes in one forward pass. parse() builds a
 * Reader, whose document() steps over the prolog, opens the root element and hands it to value(),
 * which recurses through dict() and array() for containers and uses text() for leaves. They all
 * share one cursor, pos_, and one error string: the first failure fills it, and each caller then
 * unwinds with nullopt or false. The Reader only views the text, so the text must outlive it,
 * while the finished tree owns its strings.
 */
#include "engine/media/Plist.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace bv::plist {

Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;


// Scanning from the back is what lets the last of several equal keys win, since dict() appends
// without looking for duplicates. The pointer aims into entries, so it dies when that vector grows
// or the Value goes away.
const Value* Value::find(std::string_view key) const {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->first == key) return &it->second;
  return nullptr;
}

// The four characters XML counts as white space. Unlike isspace, this ignores the locale and takes
// bytes above 0x7F.
static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Trims blanks, then demands that from_chars use up all the rest: " 12 " gives 12, while "12px"
// stops at the p and gives nullopt.
std::optional<double> parseNumber(std::string_view t) {
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
  // from_chars takes a leading minus but no plus, so "+5" has to lose its sign first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also reads "inf" and "nan": a non-finite value would poison every later step
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The reader has already filled number for the first three types; a String is parsed anew on each
// call.
std::optional<double> Value::asNumber() const {
  switch (type) {
    case Type::Real:
    case Type::Integer:
    case Type::Bool: return number;
    case Type::String: return parseNumber(text);
    default: return std::nullopt;
  }
}

namespace {

// deeper nesting than any exporter writes; random bytes must not exhaust the stack
constexpr int kMaxDepth = 64;

// Nothing here recovers from an error: once a method has failed, pos_ may stand anywhere and the
// Reader is spent.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  std::optional<Value> document() {
    // A UTF-8 byte order mark is neither a blank nor '<', so openTag() would reject the file if it
    // stayed.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    if (!skipMisc()) return std::nullopt;
    Tag tag;
    if (!openTag(tag)) return std::nullopt;
    std::optional<Value> root;
    if (tag.name == "plist") {
      if (tag.selfClosing) return fail("the plist holds no value");
      if (!skipMisc()) return std::nullopt;
      Tag inner;
      if (!openTag(inner)) return std::nullopt;
      // The plist wrapper is no level of its own: the root value has depth 1 with or without it.
      root = value(inner, 1);
      if (!root || !skipMisc() || !closeTag("plist")) return std::nullopt;
    } else {
      root = value(tag, 1);
      if (!root) return std::nullopt;
    }
    if (!skipMisc()) return std::nullopt;
    if (pos_ < s_.size()) return fail("unexpected text after the root element");
    return root;
  }

  const std::string& error() const { return error_; }

 private:
  struct Tag {
    std::string name;
    bool selfClosing = false;
  };

  // Keeps only the first message, because the innermost method fails first and knows best what
  // went wrong. The line number is counted here, from the newlines before pos_, so reading a good
  // file pays nothing for it.
  std::nullopt_t fail(const std::string& what) {
    if (error_.empty()) {
      int line = 1;
      for (size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
      error_ = "line " + std::to_string(line) + ": " + what;
    }
    return std::nullopt;
  }
  bool failed(const std::string& what) { fail(what); return false; }

  // substr throws if pos_ lies past the end, so pos_ must never exceed s_.size(). At exactly the
  // end it gives an empty view, which matches no marker.
  bool startsWith(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }
  void skipBlanks() { while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_; }

  // On failure pos_ stays at the opening marker, so the error names the line where the comment or
  // declaration began.
  bool skipPast(std::string_view end, const char* what) {
    size_t at = s_.find(end, pos_);
    if (at == std::string_view::npos) return failed(std::string("unterminated ") + what);
    pos_ = at + end.size();
    return true;
  }

  // blanks, comments, processing instructions and the doctype between elements
  bool skipMisc() {
    for (;;) {
      skipBlanks();
      if (startsWith("<!--")) {
        if (!skipPast("-->", "comment")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>", "declaration")) return false;
      } else if (startsWith("<!DOCTYPE")) {
        // an internal subset in brackets may hold '>' of its own
        int brackets = 0;
        // Starts after the nine characters of the marker; break skips the loop's own increment,
        // hence the extra step over the final '>'.
        for (pos_ += 9;; ++pos_) {
          if (pos_ >= s_.size()) return failed("unterminated doctype");
          char c = s_[pos_];
          if (c == '[') ++brackets;
          else if (c == ']') --brackets;
          else if (c == '>' && brackets <= 0) { ++pos_; break; }
        }
      } else {
        return true;
      }
    }
  }

  static bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == ':' || c == '.';
  }

  // Leaves pos_ just past the tag's '>'. selfClosing is only ever set, never cleared, so each call
  // needs a fresh Tag.
  bool openTag(Tag& tag) {
    if (pos_ >= s_.size()) return failed("unexpected end of file");
    if (s_[pos_] != '<' || startsWith("</")) return failed("expected an element");
    ++pos_;
    size_t start = pos_;
    while (pos_ < s_.size() && nameChar(s_[pos_])) ++pos_;
    if (pos_ == start) return failed("expected an element name");
    tag.name.assign(s_.substr(start, pos_ - start));
    // attributes are read past, quotes honoured
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      // A quoted value is jumped over whole, so a '>' inside it does not end the tag.
      if (c == '"' || c == '\'') {
        size_t close = s_.find(c, pos_ + 1);
        if (close == std::string_view::npos) return failed("unterminated attribute");
        pos_ = close + 1;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
        pos_ += 2;
        tag.selfClosing = true;
        return true;
      } else if (c == '>') {
        ++pos_;
        return true;
      } else if (c == '<') {
        return failed("unterminated <" + tag.name + ">");
      } else {
        ++pos_;
      }
    }
    return failed("unterminated <" + tag.name + ">");
  }

  // The name is matched as a prefix, but only blanks may come between it and '>': with "real"
  // expected, "realm" fails at the m.
  bool closeTag(std::string_view name) {
    skipBlanks();
    if (!startsWith("</")) return failed("expected </" + std::string(name) + ">");
    pos_ += 2;
    if (!startsWith(name)) return failed("expected </" + std::string(name) + ">");
    pos_ += name.size();
    skipBlanks();
    if (pos_ >= s_.size() || s_[pos_] != '>') return failed("expected </" + std::string(name) + ">");
    ++pos_;
    return true;
  }

  // Each continuation byte carries six bits and the lead byte the rest: 0xE9 becomes C3 A9, from
  // 0xC0 | 3 and 0x80 | 0x29. entity() has refused anything above 0x10FFFF, so four bytes are
  // enough.
  static void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  bool entity(std::string& out) {
    size_t semi = s_.find(';', pos_);
    // The search runs to the end of the file, so a stray '&' could pair with a distant semicolon.
    // The limit rules that out and still leaves room for "&#x10FFFF;", whose semicolon is at
    // offset 9.
    if (semi == std::string_view::npos || semi - pos_ > 12) return failed("bad character reference");
    std::string_view ref = s_.substr(pos_ + 1, semi - pos_ - 1);
    pos_ = semi + 1;
    if (ref == "amp") out += '&';
    else if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.size() > 1 && ref[0] == '#') {
      bool hex = ref[1] == 'x' || ref[1] == 'X';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      uint32_t cp = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      // A number too large for 32 bits shows up in ec, and a stray character as an early end. Zero
      // and the surrogate range are refused as well.
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || cp == 0 ||
          cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return failed("bad character reference");
      appendUtf8(out, cp);
    } else {
      return failed("unknown entity &" + std::string(ref) + ";");
    }
    return true;
  }

  // character data up to the closing tag of `name`
  bool text(std::string_view name, std::string& out) {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '<') {
        if (startsWith("<![CDATA[")) {
          size_t end = s_.find("]]>", pos_ + 9);
          if (end == std::string_view::npos) return failed("unterminated CDATA");
          // Copied as it stands: an '&' in CDATA is a plain character and starts no reference.
          out.append(s_.substr(pos_ + 9, end - pos_ - 9));
          pos_ = end + 3;
        } else if (startsWith("<!--")) {
          if (!skipPast("-->", "comment")) return false;
        } else {
          // Any other markup has to be the matching closing tag, because a leaf holds no child
          // elements.
          return closeTag(name);
        }
      } else if (c == '&') {
        if (!entity(out)) return false;
      } else {
        out += c;
        ++pos_;
      }
    }
    return failed("unterminated <" + std::string(name) + ">");
  }

  // Expects the opening tag to be consumed already, and on success has read through the matching
  // closing tag. The depth test comes before any descent, so 64 nested levels pass and the 65th is
  // refused.
  std::optional<Value> value(const Tag& tag, int depth) {
    if (depth > kMaxDepth) return fail("nested too deeply");
    Value v;
    const std::string& n = tag.name;
    if (n == "true" || n == "false") {
      v.type = Value::Type::Bool;
      v.number = n == "true" ? 1 : 0;
      if (!tag.selfClosing && !closeTag(n)) return std::nullopt;
      return v;
    }
    if (n == "dict") return dict(tag, depth);
    if (n == "array") return array(tag, depth);
    if (n == "string") v.type = Value::Type::String;
    else if (n == "real") v.type = Value::Type::Real;
    else if (n == "integer") v.type = Value::Type::Integer;
    else if (n == "date") v.type = Value::Type::Date;
    else if (n == "data") v.type = Value::Type::Data;
    else return fail("unknown element <" + n + ">");
    // A self-closing leaf keeps an empty text. That is a valid string, but as a real or integer it
    // fails the number check below.
    if (!tag.selfClosing && !text(n, v.text)) return std::nullopt;
    if (v.type == Value::Type::Real || v.type == Value::Type::Integer) {
      auto num = parseNumber(v.text);
      if (!num) return fail("<" + n + "> holds no number: \"" + v.text.substr(0, 40) + "\"");
      v.number = *num;
    }
    return v;
  }

  // Reads key and value in turn until the closing tag. Repeated keys are all kept, in file order.
  std::optional<Value> dict(const Tag& tag, int depth) {
    Value v;
    v.type = Value::Type::Dict;
    if (tag.selfClosing) return v;
    for (;;) {
      if (!skipMisc()) return std::nullopt;
      if (startsWith("</")) {
        if (!closeTag("dict")) return std::nullopt;
        return v;
      }
      Tag keyTag;
      if (!openTag(keyTag)) return std::nullopt;
      if (keyTag.name != "key") return fail("expected <key> in a dict, found <" + keyTag.name + ">");
      std::string key;
      if (!keyTag.selfClosing && !text("key", key)) return std::nullopt;
      if (!skipMisc()) return std::nullopt;
      Tag valueTag;
      // This test and the one for a second key below name the key that lacks its value, where the
      // general errors would not.
      if (startsWith("</")) return fail("key \"" + key + "\" has no value");
      if (!openTag(valueTag)) return std::nullopt;
      if (valueTag.name == "key") return fail("key \"" + key + "\" has no value");
      auto item = value(valueTag, depth + 1);
      if (!item) return std::nullopt;
      v.entries.emplace_back(std::move(key), std::move(*item));
    }
  }

  std::optional<Value> array(const Tag& tag, int depth) {
    Value v;
    v.type = Value::Type::Array;
    if (tag.selfClosing) return v;
    for (;;) {
      if (!skipMisc()) return std::nullopt;
      if (startsWith("</")) {
        if (!closeTag("array")) return std::nullopt;
        return v;
      }
      Tag itemTag;
      if (!openTag(itemTag)) return std::nullopt;
      auto item = value(itemTag, depth + 1);
      if (!item) return std::nullopt;
      v.items.push_back(std::move(*item));
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

// `why` may be null and is written only on failure; after a success it still holds whatever it
// held before.
std::optional<Value> parse(std::string_view text, std::string* why) {
  Reader r(text);
  auto v = r.document();
  if (!v && why) *why = r.error().empty() ? "not a property list" : r.error();
  return v;
}

}  // namespace bv::plist
