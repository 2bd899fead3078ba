// The generated content folder against the manifest: every file is there, pictures have their
// sizes, worn pictures 0 are empty, sounds are MP3 of sensible lengths, particle files name a
// picture that exists.
#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Manifest.h"
#include "SourceNames.h"
#include "engine/media/ParticleConfig.h"
#include "engine/render/Renderer.h"

namespace bvtest {
std::string sourceDir();
std::string contentDir();
}  // namespace bvtest

namespace fs = std::filesystem;
using namespace content;

namespace {

// The manifest is parsed on the first call and kept in a static, so the tests that go through this
// function share one copy instead of reading the file again.
const Manifest& manifest() {
  static Manifest mf = [] {
    std::string why;
    auto m = loadManifest((fs::path(bvtest::sourceDir()) / "content/manifest.txt").string(), &why);
    return m ? *m : Manifest{};
  }();
  return mf;
}

std::string path(const std::string& name) { return (fs::path(bvtest::contentDir()) / name).string(); }

// A file that cannot be opened gives an empty vector, not an error, so each caller has to check
// the size or the content before it relies on the bytes.
std::vector<unsigned char> bytes(const std::string& name) {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pixels are stored row by row from the top, four bytes each (red, green, blue, alpha) with no
// padding. The sizes and pixels mean something only when ok is true.
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  bool ok = false;
  // The caller keeps x and y inside the picture; nothing is checked here. In a picture 100 wide,
  // pixel (2, 1) has its alpha at (100 + 2) * 4 + 3 = byte 411.
  unsigned alphaAt(int x, int y) const { return rgba[(size_t(y) * w + x) * 4 + 3]; }
  // x1 and y1 are exclusive. Alpha up to 128 does not count, so a soft fringe or a faint shadow in
  // the box is not taken for art.
  bool anyOpaque(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (alphaAt(x, y) > 128) return true;
    return false;
  }
  // Stricter than anyOpaque: a single pixel with alpha 1 already counts, because a worn picture 0
  // has to be wholly empty.
  bool anyVisible() const {
    for (size_t i = 3; i < rgba.size(); i += 4)
      if (rgba[i]) return true;
    return false;
  }
};

// Uses libpng's simplified reading in its required order: the header first, then the wanted
// format, then the pixels. A missing file or a bad header returns early with ok still false and no
// pixels.
Picture decode(const std::string& name) {
  Picture p;
  png_image img;
  // libpng expects the struct zeroed, with only the version filled in, before the first call.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path(name).c_str())) return p;
  img.format = PNG_FORMAT_RGBA;
  p.w = int(img.width);
  p.h = int(img.height);
  // The buffer size is computed from the format as well as the width and height, so the format has
  // to be set before this line.
  p.rgba.resize(PNG_IMAGE_SIZE(img));
  // The row stride 0 asks for tightly packed rows, top row first, which is what alphaAt counts on.
  p.ok = png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr) != 0;
  return p;
}

// length in seconds of an MP3 whose first frame carries a frame count (what the generator writes)
double mp3Seconds(const std::vector<unsigned char>& b) {
  // An MPEG frame starts with eleven set bits. The minimum of 200 bytes also covers the header
  // scan below, whose last read is at i + 11, under 200.
  if (b.size() < 200 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return -1;
  int version = (b[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  int srIndex = (b[2] >> 2) & 3;
  static const int rates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  int rate = rates[version][srIndex];
  // A Layer III frame holds 1152 samples in MPEG-1 and 576 in the two lower-rate versions.
  int perFrame = version == 3 ? 1152 : 576;
  // The tag's distance from the frame header depends on the version and the channel mode, so it is
  // searched for instead of computed.
  for (size_t i = 4; i + 12 < std::min<size_t>(b.size(), 200); ++i) {
    if (std::memcmp(&b[i], "Xing", 4) == 0 || std::memcmp(&b[i], "Info", 4) == 0) {
      // Four flag bytes follow the tag, big-endian; bit 0 of the last one says that a frame count
      // comes next. Without the count there is no length to give.
      if (!(b[i + 7] & 1) || rate == 0) return -1;
      uint32_t frames = (b[i + 8] << 24) | (b[i + 9] << 16) | (b[i + 10] << 8) | b[i + 11];
      // For example, 100 frames of MPEG-1 at 44100 Hz last 100 * 1152 / 44100, about 2.61 s.
      return double(frames) * perFrame / rate;
    }
  }
  return -1;
}

}  // namespace

class ContentFolder : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body, so a broken manifest or a
  // folder that was not generated gives one clear message instead of a flood of missing files.
  void SetUp() override {
    ASSERT_TRUE(manifest().ok()) << "content/manifest.txt does not parse";
    ASSERT_TRUE(fs::is_directory(bvtest::contentDir())) << bvtest::contentDir() << " was not generated";
  }
};

TEST_F(ContentFolder, HoldsEveryNameOfTheManifest) {
  std::string missing;
  for (auto& n : absentFrom(manifest(), bvtest::contentDir())) missing += "  " + n + "\n";
  EXPECT_TRUE(missing.empty()) << "not generated:\n" << missing;
}

TEST_F(ContentFolder, PicturesHaveTheirSizeAndShowSomethingExceptWornPictureZero) {
  // pictures holds pointers into items, so items must stay alive and unchanged until the threads
  // are joined.
  auto items = manifest().expand();
  std::vector<const Item*> pictures;
  for (auto& it : items)
    if (it.family->kind == Kind::Picture) pictures.push_back(&it);
  std::atomic<size_t> next{0};
  std::mutex m;
  std::vector<std::string> faults;
  auto work = [&] {
    // Each pass claims the next index atomically, so no picture is decoded twice and a slow one
    // does not hold up the other threads.
    for (size_t i; (i = next++) < pictures.size();) {
      const Item& it = *pictures[i];
      Picture p = decode(it.name);
      std::string fault;
      // Only the last index decides: in a worn family, indices {9, 0} are picture 0 of item 9,
      // while {0, 9} is an ordinary picture. The empty check guards back() for names without
      // indices.
      bool zero = it.family->has("worn") && !it.index.empty() && it.index.back() == 0;
      // The order matters: size and visibility are looked at only after a successful decode, and a
      // picture reports just the first fault found.
      if (!p.ok) fault = "does not decode";
      else if (p.w != it.family->width || p.h != it.family->height)
        fault = "is " + std::to_string(p.w) + "x" + std::to_string(p.h) + ", the manifest says " +
                std::to_string(it.family->width) + "x" + std::to_string(it.family->height);
      else if (zero && p.anyVisible()) fault = "is picture 0 of a worn family but shows something";
      else if (!zero && !p.anyVisible()) fault = "is fully transparent";
      if (!fault.empty()) {
        // Only the shared list needs the lock; decoding happens outside it, so the threads really
        // work in parallel.
        std::lock_guard lock(m);
        faults.push_back(it.name + " " + fault);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < 4; ++i) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  // The threads finish in no fixed order; sorting makes the report the same from run to run.
  std::sort(faults.begin(), faults.end());
  std::string all;
  for (auto& f : faults) all += "  " + f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

TEST_F(ContentFolder, PicturesAChildTouchesAreAtLeast48UnitsOnTheShorterSide) {
  for (auto& f : manifest().families) {
    if (f.has("touch")) {
      EXPECT_GE(std::min(f.width, f.height), 48) << f.pattern;
    }
  }
}

// The boxes are 14 pixels square at the fingertip and 20 at the two empty corners; the
// bottom-right corner is left unchecked.
TEST_F(ContentFolder, TheHintHandPointsWithItsTopLeftCorner) {
  Picture p = decode("hand_indigation.png");
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.anyOpaque(0, 0, 14, 14)) << "the fingertip must touch the top-left corner";
  EXPECT_FALSE(p.anyOpaque(p.w - 20, 0, p.w, 20)) << "the top-right corner is empty";
  EXPECT_FALSE(p.anyOpaque(0, p.h - 20, 20, p.h)) << "the bottom-left corner is empty";
}

TEST_F(ContentFolder, SoundsAreMp3AndSpokenLinesFitTheirTime) {
  for (auto& it : manifest().expand()) {
    auto k = it.family->kind;
    if (k != Kind::Sound && k != Kind::Music && k != Kind::Voice) continue;
    // Both a file without a frame count and one that is no MP3 give -1, which the assertion below
    // catches; it ends the test at the first such file.
    double secs = mp3Seconds(bytes(it.name));
    ASSERT_GT(secs, 0.05) << it.name << " is not an MP3 with a length";
    // The ordinal picks the value for this file out of the family's list. Without a len hint the
    // default "0" skips the length check.
    double want = std::atof(it.family->hintAt("len", it.ordinal, "0").c_str());
    if (want > 0) {
      // the ceremony waits `want` seconds for its line: it should nearly fill them, never overrun
      EXPECT_LE(secs, want + 0.1) << it.name;
      // A line given 5 s may thus last from 3.0 to 5.1 s.
      EXPECT_GE(secs, want * 0.6) << it.name;
    }
  }
}

TEST_F(ContentFolder, ParticleFilesNameAnEmitterAndAPictureThatExists) {
  for (auto& it : manifest().expand()) {
    if (it.family->kind != Kind::Particle) continue;
    auto b = bytes(it.name);
    std::string s(b.begin(), b.end());
    EXPECT_NE(s.find("<plist"), std::string::npos) << it.name;
    auto key = s.find("<key>textureFileName</key>");
    ASSERT_NE(key, std::string::npos) << it.name;
    // The search starts at the key, so it finds the value that follows textureFileName and not an
    // earlier string. The 8 is the length of "<string>".
    auto open = s.find("<string>", key) + 8, close = s.find("</string>", open);
    std::string texture = s.substr(open, close - open);
    EXPECT_TRUE(fs::is_regular_file(path(texture))) << it.name << " names " << texture;
    EXPECT_NE(s.find("<key>maxParticles</key>"), std::string::npos) << it.name;
  }
}

// a pair outside the blends every renderer draws would be drawn as plain blending by one
// renderer and perhaps otherwise by another; the content is refused instead
TEST_F(ContentFolder, ParticleFilesBlendOnlyAsEveryRendererDraws) {
  for (auto& it : manifest().expand()) {
    if (it.family->kind != Kind::Particle) continue;
    auto b = bytes(it.name);
    std::string why;
    std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    auto config = bv::readParticleConfig(text, &why);
    ASSERT_TRUE(config) << it.name << ": " << why;
    // The pair is converted for premultiplied pictures before it is tested, while the message
    // prints the pair as the file gave it.
    bv::BlendFunc pair = bv::premultipliedBlend(config->blend);
    EXPECT_TRUE(bv::blendModeOf(pair)) << it.name << " blends (" << config->blend.src << ", "
                                       << config->blend.dst << ")";
  }
}

TEST_F(ContentFolder, TheFontIsATrueTypeFile) {
  auto b = bytes("arlrdbd.ttf");
  ASSERT_GE(b.size(), 4u);
  // Bytes 0, 1, 0, 0 are the version tag that opens a font with TrueType outlines. The size
  // assertion above has to come first, or a missing file would be indexed out of range.
  EXPECT_EQ((std::vector<unsigned char>{b[0], b[1], b[2], b[3]}), (std::vector<unsigned char>{0, 1, 0, 0}));
}
