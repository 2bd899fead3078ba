/*
 * Turns the text of a content list into families of numbered names, and tells whether a name used
 * in code fits a file name. parseManifest takes one logical line at a time through tokens, kind,
 * name pattern, index lists, picture size, look and hints; a line with a mistake adds to the
 * errors and gives no family, and reading goes on. expand then makes one item per combination of
 * indices, with formatName filling in the pattern. The parser's check for duplicates uses the same
 * expansion, so it compares the names that callers will get. Items point back to their family, so
 * the manifest must outlive them.
 */
#include "Manifest.h"

#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace content {

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Picture: return "picture";
    case Kind::Sound: return "sound";
    case Kind::Music: return "music";
    case Kind::Voice: return "voice";
    case Kind::Particle: return "particle";
    case Kind::Font: return "font";
  }
  return "?";
}

static std::optional<Kind> kindFromName(const std::string& s) {
  // A new kind has to be added to this list as well as to kindName, or the manifest won't
  // recognise it. The spelling itself is kept in kindName alone.
  for (Kind k : {Kind::Picture, Kind::Sound, Kind::Music, Kind::Voice, Kind::Particle, Kind::Font})
    if (s == kindName(k)) return k;
  return std::nullopt;
}

std::string Family::hint(const std::string& key, const std::string& fallback) const {
  auto it = hints.find(key);
  // The fallback is for a missing key only. A hint written without a value is stored as an empty
  // string and comes back as such.
  return it == hints.end() ? fallback : it->second;
}

std::string Family::hintAt(const std::string& key, size_t i, const std::string& fallback) const {
  auto it = hints.find(key);
  if (it == hints.end()) return fallback;
  std::vector<std::string> parts;
  std::string cur;
  for (char c : it->second) {
    if (c == '|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last part has no '|' after it. Adding it here also means there is at least one part, so
  // size() - 1 below can't wrap round.
  parts.push_back(cur);
  // An index past the end takes the last part: for "a|b|c", 0 gives a, and 2 and above give c.
  return parts[std::min(i, parts.size() - 1)];
}

// a conversion: '%' flags/width digits, optional 'l', then d/i/u (or s, which we reject here)
struct Conversion {
  // begin is the place of the '%' and end is one past the type letter, so "%02d" at the start of a
  // pattern has 0 and 4.
  size_t begin, end;
  char type;
};

static std::vector<Conversion> conversions(const std::string& p) {
  std::vector<Conversion> out;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '%') continue;
    // "%%" is a plain percent sign, not a conversion; both characters are skipped so that the
    // second can't start one.
    if (i + 1 < p.size() && p[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < p.size() && (std::isdigit(static_cast<unsigned char>(p[j])) || p[j] == '0' || p[j] == '-'))
      ++j;
    while (j < p.size() && p[j] == 'l') ++j;
    // A pattern that stops before its type letter gets a zero type, which countConversions turns
    // down like any other unknown letter.
    char t = j < p.size() ? p[j] : '\0';
    out.push_back({i, j + 1, t});
    i = j;
  }
  return out;
}

int countConversions(const std::string& pattern) {
  int n = 0;
  for (auto& c : conversions(pattern)) {
    // The values are all ints, so a single conversion of another type rejects the whole pattern
    // with -1 instead of a count.
    if (c.type != 'd' && c.type != 'i' && c.type != 'u') return -1;
    ++n;
  }
  return n;
}

std::string formatName(const std::string& pattern, const std::vector<int>& values) {
  std::string out;
  size_t at = 0, v = 0;
  // Expects a pattern that countConversions has accepted. Text between conversions is copied as it
  // stands, with at marking where the next piece begins.
  for (auto& c : conversions(pattern)) {
    out += pattern.substr(at, c.begin - at);
    // What lies between the '%' and the type letter: "02" for %02d, "02l" for %02ld. The 'l' is
    // cut off below before the width is read, and 7 becomes "07".
    std::string conversion = pattern.substr(c.begin + 1, c.end - c.begin - 2);
    // Too few values give 0, and extra ones are ignored.
    int value = v < values.size() ? values[v] : 0;
    ++v;
    std::string digits = std::to_string(value);
    // zero padding such as %02d
    if (!conversion.empty() && conversion[0] == '0') {
      size_t width = std::stoul(conversion.substr(0, conversion.find('l')));
      while (digits.size() < width) digits = "0" + digits;
    }
    out += digits;
    at = c.end;
  }
  out += pattern.substr(at);
  // "%%" stands for one '%'
  std::string clean;
  // This runs over the finished name; the inserted values are only digits or a minus sign, so they
  // can't form a "%%" of their own.
  for (size_t i = 0; i < out.size(); ++i) {
    clean += out[i];
    if (out[i] == '%' && i + 1 < out.size() && out[i + 1] == '%') ++i;
  }
  return clean;
}

std::optional<std::vector<int>> parseIndexList(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::vector<int> out;
  std::stringstream ss(text);
  std::string part;
  static const std::regex single(R"(\d+)"), range(R"((\d+)\.\.(\d+))");
  while (std::getline(ss, part, ',')) {
    std::smatch m;
    // "1..3,7" gives 1, 2, 3, 7 in the order written. A range that runs backwards makes the whole
    // list invalid.
    if (std::regex_match(part, m, range)) {
      int a = std::stoi(m[1]), b = std::stoi(m[2]);
      if (b < a) return std::nullopt;
      for (int i = a; i <= b; ++i) out.push_back(i);
    } else if (std::regex_match(part, single)) {
      out.push_back(std::stoi(part));
    } else {
      return std::nullopt;
    }
  }
  std::set<int> seen(out.begin(), out.end());
  // The set drops repeats, so a smaller size means an index came twice, as in "1..3,2".
  if (seen.size() != out.size()) return std::nullopt;
  return out;
}

// splits a logical line into tokens; a token may hold a "quoted value" after '='
static bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& why) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A '#' starts a comment only where a token would begin; within a token it is an ordinary
    // character.
    if (i >= line.size() || line[i] == '#') break;
    std::string tok;
    bool quoted = false;
    while (i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i])))) {
      if (line[i] == '"') {
        // Quotes only switch whether spaces end the token and are not kept themselves: text="a b"
        // becomes the single token text=a b.
        quoted = !quoted;
      } else {
        tok += line[i];
      }
      ++i;
    }
    if (quoted) {
      why = "unterminated quote";
      return false;
    }
    out.push_back(tok);
  }
  return true;
}

static bool isSize(const std::string& s, int& w, int& h) {
  static const std::regex re(R"((\d+)x(\d+))");
  std::smatch m;
  // The whole token has to match. A zero such as 0x40 passes here and is turned down by the
  // caller.
  if (!std::regex_match(s, m, re)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  return true;
}

Manifest parseManifest(const std::string& text) {
  Manifest mf;
  std::stringstream in(text);
  std::string raw;
  int lineNo = 0;
  std::set<std::string> seen;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Joined lines are reported under the number of their first physical line, while lineNo goes
    // on counting all of them.
    int startLine = lineNo;
    std::string line = raw;
    // a trailing backslash joins the next physical line as it stands
    while (!line.empty() && line.back() == '\\') {
      line.pop_back();
      std::string next;
      // A backslash on the last line of the text has nothing to join, so the line is used without
      // it.
      if (!std::getline(in, next)) break;
      ++lineNo;
      line += next;
    }
    std::vector<std::string> tok;
    std::string why;
    auto fail = [&](const std::string& msg) { mf.errors.push_back({startLine, msg}); };
    if (!tokenize(line, tok, why)) {
      fail(why);
      continue;
    }
    if (tok.empty()) continue;
    Family f;
    f.line = startLine;
    auto kind = kindFromName(tok[0]);
    if (!kind) {
      fail("unknown kind '" + tok[0] + "'");
      continue;
    }
    f.kind = *kind;
    if (tok.size() < 3) {
      fail("a family needs a name and a look");
      continue;
    }
    f.pattern = tok[1];
    int conv = countConversions(f.pattern);
    if (conv < 0) {
      fail("'" + f.pattern + "' holds a conversion other than %d");
      continue;
    }
    // at is the next token to read. How far it moves depends on the line: one index list for each
    // conversion, then a size for pictures only, then the look.
    size_t at = 2;
    bool bad = false;
    for (int c = 0; c < conv; ++c, ++at) {
      if (at >= tok.size()) {
        fail("'" + f.pattern + "' needs " + std::to_string(conv) + " index lists");
        bad = true;
        break;
      }
      auto list = parseIndexList(tok[at]);
      if (!list) {
        fail("bad index list '" + tok[at] + "'");
        bad = true;
        break;
      }
      f.indices.push_back(*list);
    }
    if (bad) continue;
    if (f.kind == Kind::Picture) {
      if (at >= tok.size() || !isSize(tok[at], f.width, f.height)) {
        fail("picture '" + f.pattern + "' needs a size WxH after its indices");
        continue;
      }
      if (f.width <= 0 || f.height <= 0) {
        fail("picture '" + f.pattern + "' has an empty size");
        continue;
      }
      ++at;
    }
    if (at >= tok.size()) {
      fail("'" + f.pattern + "' needs a look");
      continue;
    }
    f.look = tok[at++];
    for (; at < tok.size(); ++at) {
      // Only the first '=' splits, so a value may hold more of them. If a key is repeated, the
      // last one wins.
      auto eq = tok[at].find('=');
      if (eq == std::string::npos)
        f.hints[tok[at]] = "";
      else
        f.hints[tok[at].substr(0, eq)] = tok[at].substr(eq + 1);
    }
    size_t before = mf.errors.size();
    // Expands this family by itself in a temporary manifest. Its items point into that temporary,
    // so the loop must use nothing but their names.
    for (const auto& it : Manifest{{f}, {}}.expand()) {
      // seen spans the whole text and all kinds, so a sound can't share a name with a picture. The
      // names of a rejected family stay in it and still clash with later lines.
      if (!seen.insert(it.name).second) fail("'" + it.name + "' is listed twice");
    }
    // The family is kept only if the loop added no error, so one clashing name drops all of it.
    if (mf.errors.size() == before) mf.families.push_back(std::move(f));
  }
  return mf;
}

std::optional<Manifest> loadManifest(const std::string& path, std::string* why) {
  std::ifstream in(path);
  if (!in) {
    if (why) *why = "cannot open " + path;
    // No value means only that the file couldn't be opened. Mistakes in the text come back inside
    // the manifest, so callers have to look at its errors as well.
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parseManifest(ss.str());
}

std::vector<Item> Manifest::expand() const {
  std::vector<Item> out;
  for (const auto& f : families) {
    std::vector<int> cur(f.indices.size());
    std::vector<size_t> pos(f.indices.size(), 0);
    bool empty = false;
    for (auto& l : f.indices) empty = empty || l.empty();
    // With an empty list there is no combination to make, and the loop below would read an element
    // that isn't there.
    if (empty) continue;
    size_t ordinal = 0;
    while (true) {
      for (size_t i = 0; i < pos.size(); ++i) cur[i] = f.indices[i][pos[i]];
      // The item keeps a pointer into families, so changing that vector makes earlier items
      // invalid. ordinal counts from 0 within each family.
      out.push_back({&f, formatName(f.pattern, cur), cur, ordinal++});
      // odometer, last index fastest
      int k = int(pos.size()) - 1;
      // A position that reaches the end of its list goes back to 0 and moves the one before it.
      // Lists 1,2 and 5,6 give (1,5), (1,6), (2,5), (2,6).
      while (k >= 0 && ++pos[k] == f.indices[k].size()) {
        pos[k] = 0;
        --k;
      }
      // The first position has run over, so all combinations are done. A pattern without
      // conversions has no positions and stops here after its single item.
      if (k < 0) break;
    }
  }
  return out;
}

std::vector<std::string> Manifest::names() const {
  std::vector<std::string> out;
  for (auto& it : expand()) out.push_back(it.name);
  return out;
}

bool nameMatches(const std::string& codeName, const std::string& fileName) {
  bool hasConv = codeName.find('%') != std::string::npos || codeName.find("{}") != std::string::npos;
  // Without a placeholder the names must be equal, and no regex has to be built.
  if (!hasConv) return codeName == fileName;
  return std::regex_match(fileName, codeNameRegex(codeName));
}

std::regex codeNameRegex(const std::string& codeName) {
  std::string re;
  for (size_t i = 0; i < codeName.size(); ++i) {
    char c = codeName[i];
    if (c == '%') {
      if (i + 1 < codeName.size() && codeName[i + 1] == '%') {
        re += "%";
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < codeName.size() && (std::isdigit(static_cast<unsigned char>(codeName[j])) || codeName[j] == '-'))
        ++j;
      while (j < codeName.size() && codeName[j] == 'l') ++j;
      char t = j < codeName.size() ? codeName[j] : '\0';
      // "gem_%02d.png" becomes gem_(\d+)\.png. The width is not checked, so gem_7.png fits as
      // well; %s and {} stand for any text of at least one character.
      re += (t == 's') ? "(.+)" : "(\\d+)";
      i = j;
    } else if (c == '{' && i + 1 < codeName.size() && codeName[i + 1] == '}') {
      re += "(.+)";
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ') {
      re += c;
    } else {
      // Everything else is escaped, so that a dot or a bracket in a name means just itself.
      // Letters and digits must not be, since a backslash would give some of them a special
      // meaning.
      re += '\\';
      re += c;
    }
  }
  return std::regex(re);
}

}  // namespace content
