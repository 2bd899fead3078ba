// A small reader of XML property lists: enough XML for what exporters write (declaration,
// doctype, comments, CDATA, character references), values as a tree. Private to the media
// module: the particle loader reads its emitter dictionaries with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bv::plist {

struct Value {
  enum class Type { String, Real, Integer, Bool, Date, Data, Array, Dict };
  Type type = Type::String;
  std::string text;  // string, date and data as written (entities resolved); number literals
  double number = 0;  // real, integer; 1 or 0 for true and false
  std::vector<Value> items;                            // array
  std::vector<std::pair<std::string, Value>> entries;  // dict, in file order

  // out of line: clang cannot make the destructor of this recursive type inside its own
  // definition against libstdc++ 12
  Value() = default;
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  // dict entry by key (the last one when a key is repeated), or null
  const Value* find(std::string_view key) const;
  // <real>, <integer>, <true/>/<false/>, or a <string> that holds a whole finite number
  std::optional<double> asNumber() const;
};

// the root value (the element inside <plist>, or a bare root element); nullopt with `why`
// ("line 3: ...") when the text is not a well-formed property list
std::optional<Value> parse(std::string_view text, std::string* why);

// a finite decimal number filling the whole text (surrounding blanks allowed), C locale
std::optional<double> parseNumber(std::string_view text);

}  // namespace bv::plist
