// A small JSON value for state dumps and profiles: build, then write.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace bv {

// Holds one value of one kind in a variant, and nests by value, so copying a Json copies the whole
// tree below it. set and push build the tree, find and the operators read it, and dump turns it
// into text through the recursive write.
class Json {
 public:
  using Array = std::vector<Json>;
  // insertion order kept, so dumps read in a stable, meaningful order
  using Object = std::vector<std::pair<std::string, Json>>;

  Json() : v_(nullptr) {}
  Json(std::nullptr_t) : v_(nullptr) {}
  Json(bool b) : v_(b) {}
  // Integers of every width are stored as double, so those beyond 2^53 may be rounded to a
  // neighbour.
  Json(int i) : v_(static_cast<double>(i)) {}
  Json(unsigned i) : v_(static_cast<double>(i)) {}
  Json(long i) : v_(static_cast<double>(i)) {}
  Json(long long i) : v_(static_cast<double>(i)) {}
  Json(unsigned long i) : v_(static_cast<double>(i)) {}
  Json(unsigned long long i) : v_(static_cast<double>(i)) {}
  Json(float f) : v_(static_cast<double>(f)) {}
  Json(double d) : v_(d) {}
  // Without this overload a string literal would pick the bool constructor, since pointer to bool
  // is a built-in conversion and beats the one to std::string.
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(Array a) : v_(std::move(a)) {}
  Json(Object o) : v_(std::move(o)) {}

  static Json array() { return Json(Array{}); }
  static Json object() { return Json(Object{}); }

  // object: set or replace a member
  Json& set(const std::string& key, Json value) {
    // A value of another kind is dropped here and becomes an empty object, so set also works on a
    // fresh null.
    if (!std::holds_alternative<Object>(v_)) v_ = Object{};
    auto& o = std::get<Object>(v_);
    // A linear search; a replaced member keeps its old place in the order.
    for (auto& kv : o)
      if (kv.first == key) { kv.second = std::move(value); return *this; }
    o.emplace_back(key, std::move(value));
    return *this;
  }
  // array: append
  Json& push(Json value) {
    // As in set, anything that is not an array is replaced by an empty one first.
    if (!std::holds_alternative<Array>(v_)) v_ = Array{};
    std::get<Array>(v_).push_back(std::move(value));
    return *this;
  }
  bool isObject() const { return std::holds_alternative<Object>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }
  // The pointer leads into this object's own storage: a later set may move the members and leave
  // it dangling.
  const Json* find(const std::string& key) const {
    if (!isObject()) return nullptr;
    for (auto& kv : std::get<Object>(v_))
      if (kv.first == key) return &kv.second;
    return nullptr;
  }

  // reading back (tests and tools): a value of another kind reads as the fallback, an absent
  // member or element as null
  bool asBool(bool fallback = false) const {
    auto* b = std::get_if<bool>(&v_);
    return b ? *b : fallback;
  }
  double asNumber(double fallback = 0) const {
    auto* d = std::get_if<double>(&v_);
    return d ? *d : fallback;
  }
  std::string asString() const {
    auto* str = std::get_if<std::string>(&v_);
    return str ? *str : std::string();
  }
  // Elements or members; null, numbers, booleans and strings count as 0.
  size_t size() const {
    if (auto* a = std::get_if<Array>(&v_)) return a->size();
    if (auto* o = std::get_if<Object>(&v_)) return o->size();
    return 0;
  }
  // A wrong kind or an index past the end gives the shared null, so chained lookups need no checks
  // between them.
  const Json& operator[](size_t i) const {
    auto* a = std::get_if<Array>(&v_);
    return a && i < a->size() ? (*a)[i] : none();
  }
  const Json& operator[](const std::string& key) const {
    const Json* j = find(key);
    return j ? *j : none();
  }

  // A negative indent writes everything on one line, 0 breaks lines without indenting, and 2
  // writes an array holding 1 as a bracket, the 1 after two spaces, and the closing bracket on its
  // own line.
  std::string dump(int indent = -1) const {
    std::string out;
    write(out, indent, 0);
    return out;
  }

  static std::string quote(const std::string& s) {
    std::string out = "\"";
    // Read as unsigned, so bytes of 0x80 and up do not pass for control characters and UTF-8 text
    // goes through unchanged.
    for (unsigned char c : s) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
          } else {
            out += static_cast<char>(c);
          }
      }
    }
    return out + "\"";
  }

 private:
  static const Json& none() {
    // One constant for all failed lookups, so they can return a reference that stays valid.
    static const Json null;
    return null;
  }
  void write(std::string& out, int indent, int depth) const {
    auto newline = [&](int d) {
      if (indent < 0) return;
      out += '\n';
      out.append(static_cast<size_t>(indent * d), ' ');
    };
    if (std::holds_alternative<std::nullptr_t>(v_)) {
      out += "null";
    } else if (auto b = std::get_if<bool>(&v_)) {
      out += *b ? "true" : "false";
    } else if (auto d = std::get_if<double>(&v_)) {
      // JSON has no NaN or infinity
      if (!std::isfinite(*d)) { out += "null"; return; }
      char buf[32];
      // Whole numbers below 1e15 print without point or exponent, 3.0 as 3; others get nine
      // significant digits, so 0.1f, widened to double, prints as 0.100000001.
      if (*d == std::floor(*d) && std::fabs(*d) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", *d);
      else
        std::snprintf(buf, sizeof buf, "%.9g", *d);
      out += buf;
    } else if (auto s = std::get_if<std::string>(&v_)) {
      out += quote(*s);
    } else if (auto a = std::get_if<Array>(&v_)) {
      out += '[';
      for (size_t i = 0; i < a->size(); ++i) {
        if (i) out += ',';
        newline(depth + 1);
        (*a)[i].write(out, indent, depth + 1);
      }
      // Empty containers stay closed up on one line, even when indenting.
      if (!a->empty()) newline(depth);
      out += ']';
    } else if (auto o = std::get_if<Object>(&v_)) {
      out += '{';
      for (size_t i = 0; i < o->size(); ++i) {
        if (i) out += ',';
        newline(depth + 1);
        out += quote((*o)[i].first);
        out += indent < 0 ? ":" : ": ";
        (*o)[i].second.write(out, indent, depth + 1);
      }
      if (!o->empty()) newline(depth);
      out += '}';
    }
  }

  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> v_;
};

}  // namespace bv
