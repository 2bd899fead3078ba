// The content manifest (content/manifest.txt): one family of content files a line.
//
//   KIND NAME [INDICES ...] [WxH] LOOK [HINTS ...]
//
// A family is a file name or a printf pattern with one %d per index list. Expanding a family
// gives every concrete file name with the index values that made it. The format is described
// at the top of the manifest itself.
#pragma once

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace content {

enum class Kind { Picture, Sound, Music, Voice, Particle, Font };

const char* kindName(Kind k);

struct Family {
  Kind kind = Kind::Picture;
  std::string pattern;                    // "CL_Dart_%d.png"
  std::vector<std::vector<int>> indices;  // one list per %d, in order
  int width = 0, height = 0;              // pictures only, design units
  std::string look;                       // painter, synth or recipe
  std::map<std::string, std::string> hints;  // bare words map to ""
  int line = 0;                           // where it was written

  bool has(const std::string& key) const { return hints.count(key) != 0; }
  std::string hint(const std::string& key, const std::string& fallback = "") const;
  // a '|'-separated hint picked for the i-th concrete file of the family (the last value is
  // reused when the list is shorter)
  std::string hintAt(const std::string& key, size_t i, const std::string& fallback = "") const;
};

// one concrete file
struct Item {
  const Family* family = nullptr;
  std::string name;
  std::vector<int> index;  // the values put into the pattern
  size_t ordinal = 0;      // position within its family's expansion
};

struct ParseError {
  int line = 0;
  std::string message;
};

struct Manifest {
  std::vector<Family> families;
  std::vector<ParseError> errors;

  bool ok() const { return errors.empty(); }
  // every concrete file, in manifest order; duplicates are reported as errors by parse()
  std::vector<Item> expand() const;
  std::vector<std::string> names() const;
};

Manifest parseManifest(const std::string& text);
std::optional<Manifest> loadManifest(const std::string& path, std::string* why);

// number of integer conversions (%d, %i, %u, %ld, %02d ...) in a printf pattern; -1 when the
// pattern holds another conversion
int countConversions(const std::string& pattern);
// the pattern with its conversions replaced by the values, in order
std::string formatName(const std::string& pattern, const std::vector<int>& values);
// "1..4,8,10" -> {1,2,3,4,8,10}; nullopt when malformed
std::optional<std::vector<int>> parseIndexList(const std::string& text);

// does a concrete name fit a name as written in code: a plain name must be equal; a printf
// pattern or a "{}" format matches when its conversions can stand for whole numbers (or any
// text, for %s and {})
bool nameMatches(const std::string& codeName, const std::string& fileName);
// the same test compiled once, for matching one name from code against many files
std::regex codeNameRegex(const std::string& codeName);

}  // namespace content
