// Broken content: in a copy of the generated content folder, pictures, sounds, particle files
// and the font broken (cut short, emptied, random bytes, a picture claiming huge dimensions,
// another format under the right name), then the whole game played over it with real decoding.
// Each broken file the game asks for gets one log line naming it, nothing crashes, and the
// game plays on.
//
// ./test breaks every file at once, one run per way of breaking; with BV_RELIABILITY_SCALE=N
// each way is also run over N groups of files, a few files broken at a time among sound ones.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tests/reliability/Reliability.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Picture, Sound, Particle, Font };

Kind kindOf(const std::string& name) {
  std::string ext = fs::path(name).extension().string();
  if (ext == ".png") return Kind::Picture;
  if (ext == ".mp3") return Kind::Sound;
  if (ext == ".plist") return Kind::Particle;
  return Kind::Font;
}

uint32_t crc32(const std::string& bytes) {
  uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
  return be32(uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

// a well-formed PNG header for a picture of 100000 x 100000 pixels, with almost no pixel data
std::string hugePng() {
  std::string ihdr = be32(100000) + be32(100000) + std::string("\x08\x06\x00\x00\x00", 5);
  std::string idat("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
         chunk("IEND", "");
}

struct Breaker {
  const char* name;
  // the broken bytes, or nullopt when this way does not apply to the kind
  std::optional<std::string> (*apply)(Kind, const std::string& bytes, std::mt19937& rng);
  // a sound cut short is still a sound: it may play what it holds without a word
  bool soundsMayPlay;
};
void PrintTo(const Breaker& b, std::ostream* out) { *out << b.name; }

// bytes of another kind, for "the wrong format under the right name"
std::string gPng, gMp3;

const Breaker kBreakers[] = {
    {"truncated",
     [](Kind, const std::string& b, std::mt19937&) -> std::optional<std::string> {
       return b.substr(0, b.size() / 2);
     },
     true},
    {"empty", [](Kind, const std::string&, std::mt19937&) -> std::optional<std::string> {
       return std::string();
     }, false},
    {"randomBytes",
     [](Kind, const std::string& b, std::mt19937& rng) -> std::optional<std::string> {
       std::string out(std::max<size_t>(b.size(), 64), '\0');
       for (char& c : out) c = char(rng());
       return out;
     },
     false},
    {"hugeDimensions",
     [](Kind k, const std::string& b, std::mt19937&) -> std::optional<std::string> {
       if (k == Kind::Picture) return hugePng();
       if (k == Kind::Particle) {
         // a pool of two billion particles that live for ever
         std::string s = b;
         size_t at = s.find("<key>maxParticles</key>");
         if (at == std::string::npos) return std::nullopt;
         size_t open = s.find('>', s.find('<', at + 23)) + 1, close = s.find('<', open);
         return s.substr(0, open) + "2000000000" + s.substr(close);
       }
       return std::nullopt;
     },
     false},
    {"wrongFormat",
     [](Kind k, const std::string&, std::mt19937&) -> std::optional<std::string> {
       return k == Kind::Picture ? gMp3 : gPng;
     },
     false},
};

struct Broken {
  std::string name;
  Kind kind;
};

class BrokenContent : public ::testing::TestWithParam<Breaker> {
 protected:
  static void SetUpTestSuite() {
    for (auto& e : fs::directory_iterator(reltest::contentDir())) {
      std::string name = e.path().filename().string();
      if (e.is_regular_file()) names_.push_back(name);
    }
    std::sort(names_.begin(), names_.end());
    for (auto& n : names_) {
      if (gPng.empty() && kindOf(n) == Kind::Picture)
        gPng = reltest::readFile(reltest::contentDir() + "/" + n);
      if (gMp3.empty() && kindOf(n) == Kind::Sound)
        gMp3 = reltest::readFile(reltest::contentDir() + "/" + n);
    }
  }
  static std::vector<std::string> names_;

  // the game over a copy of the content with `group` broken; returns how many files it broke
  int playBroken(const Breaker& b, const std::vector<std::string>& group, uint32_t seed) {
    reltest::TempDir dir;
    std::string content = dir.file("content");
    fs::copy(reltest::contentDir(), content, fs::copy_options::recursive);
    std::mt19937 rng(seed);
    std::vector<Broken> broken;
    for (auto& name : group) {
      std::string path = content + "/" + name;
      auto bytes = b.apply(kindOf(name), reltest::readFile(path), rng);
      if (!bytes) continue;
      reltest::writeFile(path, *bytes);
      broken.push_back({name, kindOf(name)});
    }

    reltest::Child child({"--headless", "--content", content, "--audio", "real", "--store",
                          dir.file("settings.db"), "--store-fresh", "--seed", std::to_string(seed),
                          "--monkey", "1500", "--content-report", dir.file("asked.txt")},
                         dir.file("out"), dir.file("err"));
    auto code = child.waitAtMost(300 * reltest::slowdown());
    std::string out = reltest::readFile(dir.file("out"));
    EXPECT_TRUE(code.has_value()) << "the game did not finish its events in time";
    EXPECT_EQ(code.value_or(-1), 0) << reltest::describeExit(code.value_or(-1)) << "\n" << out;
    EXPECT_NE(out.find("the game held up"), std::string::npos) << out;

    std::set<std::string> asked;
    std::istringstream report(reltest::readFile(dir.file("asked.txt")));
    for (std::string state, name; report >> state >> name;) asked.insert(name);

    // lines naming each file
    std::map<std::string, int> lines;
    std::map<std::string, std::string> last;
    std::istringstream err(reltest::readFile(dir.file("err")));
    for (std::string line; std::getline(err, line);) {
      if (line.rfind("CONTENT: [", 0) != 0) continue;
      size_t close = line.find("] ");
      if (close == std::string::npos) continue;
      std::string name = line.substr(10, close - 10);
      ++lines[name];
      last[name] = line;
    }
    int askedBroken = 0;
    for (auto& f : broken) {
      if (!asked.count(f.name)) continue;
      ++askedBroken;
      int n = lines[f.name];
      bool mayBeSilent = b.soundsMayPlay && f.kind == Kind::Sound;
      EXPECT_LE(n, 1) << f.name << " logged " << n << " times, the last: " << last[f.name];
      if (!mayBeSilent) {
        EXPECT_EQ(n, 1) << f.name << " was broken and never named in the log";
      }
    }
    // nothing names a file that is whole
    std::set<std::string> brokenNames;
    for (auto& f : broken) brokenNames.insert(f.name);
    for (auto& [name, n] : lines) {
      EXPECT_TRUE(brokenNames.count(name)) << "a whole file was reported: " << last[name];
    }
    EXPECT_GT(askedBroken, 0);
    return int(broken.size());
  }
};
std::vector<std::string> BrokenContent::names_;

TEST_P(BrokenContent, EachFileIsNamedOnceAndTheGamePlaysOn) {
  const Breaker& b = GetParam();
  int files = playBroken(b, names_, 11);
  // the long version: a few files at a time, the rest sound
  int groups = reltest::scale() > 1 ? reltest::scale() : 0;
  for (int g = 0; g < groups && !HasFailure(); ++g) {
    std::vector<std::string> group;
    for (size_t i = size_t(g); i < names_.size(); i += size_t(groups)) group.push_back(names_[i]);
    files += playBroken(b, group, uint32_t(100 + g));
  }
  std::printf("%s: %d files broken over %d runs%s\n", b.name, files, 1 + groups,
              HasFailure() ? "" : "; each named once, the game played on");
}

INSTANTIATE_TEST_SUITE_P(Ways, BrokenContent, ::testing::ValuesIn(kBreakers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
