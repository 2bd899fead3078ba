// Reading emitters from particle files: the real exports, repaired values, refused files, and
// the embedded picture's base64 and gzip layers.
#include "engine/media/ParticleConfig.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "tests/media/MediaTestUtil.h"

namespace {

using bv::ParticleConfig;
using bv::readParticleConfig;
using bvtest::readTestFile;

// Reads one of the real exports and expects no notes, so any value the reader had to repair fails
// the test. Failures here do not stop the caller: it gets a default config and its own checks
// still run.
ParticleConfig load(const std::string& file) {
  std::string text = readTestFile(bvtest::particleExportsDir() + "/" + file);
  std::string why;
  std::vector<std::string> notes;
  auto c = readParticleConfig(text, &why, &notes);
  EXPECT_TRUE(c) << file << ": " << why;
  EXPECT_TRUE(notes.empty()) << file << ": " << (notes.empty() ? "" : notes.front());
  return c ? *c : ParticleConfig{};
}

TEST(ParticleConfig, RealExportsLoad) {
  {
    SCOPED_TRACE("fire: gravity, forever, additive, tangential acceleration");
    auto c = load("zame_showcase_fire.plist");
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(c.positionType, ParticleConfig::PositionType::Free);
    EXPECT_EQ(c.maxParticles, 500);
    // A negative duration means the emitter runs forever.
    EXPECT_LT(c.duration, 0);
    // The pair is source factor, then destination factor, in OpenGL's numbering: 770 is
    // GL_SRC_ALPHA and 1 is GL_ONE, which adds the particle to what lies beneath.
    EXPECT_EQ(c.blend, (bv::BlendFunc{770, 1}));
    EXPECT_FLOAT_EQ(c.tangentialAccel, 144.74000549316406f);
    EXPECT_FLOAT_EQ(c.gravityY, 671.04998779296875f);
    EXPECT_FLOAT_EQ(c.life, 0.7237f);
    EXPECT_FLOAT_EQ(c.startColorVar.a, 1);
    EXPECT_FALSE(c.mirrorY);
    EXPECT_EQ(c.textureFileName, "fire.png");
    EXPECT_EQ(c.textureImageData, "");
  }
  {
    SCOPED_TRACE("hyperflash: radial, a 0.2 s burst, integer blend factors");
    auto c = load("zame_showcase_hyperflash.plist");
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Radial);
    EXPECT_FLOAT_EQ(c.duration, 0.2f);
    EXPECT_EQ(c.maxParticles, 10);
    EXPECT_EQ(c.blend, (bv::BlendFunc{1, 1}));
    EXPECT_FLOAT_EQ(c.maxRadius, 3);
    EXPECT_FLOAT_EQ(c.maxRadiusVar, 3);
  }
  {
    SCOPED_TRACE("duman-2: embedded texture, no source position keys");
    auto c = load("zame_showcase_duman-2_embedded.plist");
    EXPECT_EQ(c.maxParticles, 2000);
    EXPECT_EQ(c.blend, (bv::BlendFunc{1, 771}));
    EXPECT_FLOAT_EQ(c.sourceVarX, 30);
    EXPECT_FLOAT_EQ(c.startColor.a, 0.51f);
    // This counts characters of the encoded text as the config carries it; decoding is a separate
    // step, done by decodeEmbeddedPicture.
    EXPECT_GT(c.textureImageData.size(), 20000u);
  }
  {
    SCOPED_TRACE("radius_test: spirals outward, integer radii, start alpha 0");
    auto c = load("funner_radius_test.plist");
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Radial);
    EXPECT_EQ(c.maxRadius, 0);
    EXPECT_EQ(c.minRadius, 300);
    EXPECT_EQ(c.rotatePerSecond, 370);
    EXPECT_EQ(c.startColor.a, 0);
    EXPECT_EQ(c.textureFileName, "sparks up.png");
  }
  {
    SCOPED_TRACE("gravity_test: byte-order mark, integer duration, a number as a string");
    auto c = load("funner_gravity_test.plist");
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(c.duration, 2);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.1907f);
    EXPECT_EQ(c.gravityX, 2000);
    EXPECT_EQ(c.sourceVarX, 62);
    // The name contains a two-byte UTF-8 character, so it has to come through the reader byte for
    // byte.
    EXPECT_EQ(c.textureFileName, "fire_\xD0\x92rago.png");
  }
}

TEST(ParticleConfig, EmbeddedTextureIsAGzippedTiff) {
  auto c = load("zame_showcase_duman-2_embedded.plist");
  std::string why;
  auto picture = bv::decodeEmbeddedPicture(c.textureImageData, &why);
  ASSERT_TRUE(picture) << why;
  // Stops the test here if there are fewer than four bytes, because the header checks below index
  // them directly.
  ASSERT_GE(picture->size(), 4u);
  // A TIFF starts with its byte order, II or MM, followed by the number 42 as 16 bits in that
  // order: 42, 0 for II and 0, 42 for MM.
  const bool intel = (*picture)[0] == 'I' && (*picture)[1] == 'I' && (*picture)[2] == 42 &&
                     (*picture)[3] == 0;
  const bool motorola = (*picture)[0] == 'M' && (*picture)[1] == 'M' && (*picture)[2] == 0 &&
                        (*picture)[3] == 42;
  EXPECT_TRUE(intel || motorola);
}

// Wraps raw XML entries in a minimal property list. The emitterType entry comes first, so a search
// for its value finds it ahead of anything in entries.
std::string emitter(const std::string& entries) {
  return "<plist version=\"1.0\"><dict><key>emitterType</key><integer>0</integer>" + entries +
         "</dict></plist>";
}

TEST(ParticleConfig, AbsentKeysReadZeroAndOddValuesAreRepaired) {
  std::vector<std::string> notes;
  auto bare = readParticleConfig("<plist><dict/></plist>", nullptr, &notes);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->mode, ParticleConfig::Mode::Gravity);
  EXPECT_EQ(bare->maxParticles, 0);
  EXPECT_EQ(bare->duration, 0);
  EXPECT_EQ(bare->finishSize, 0);
  // No particles give a rate of 0, while 30 particles with a life of 0, further down, give
  // infinity.
  EXPECT_EQ(bare->emissionRate(), 0);
  EXPECT_EQ(bare->blend, (bv::BlendFunc{770, 771})) << "no factors: plain alpha, not ZERO/ZERO";
  EXPECT_TRUE(notes.empty());

  struct Case {
    const char* entries;
    const char* note;  // empty: none expected
    int maxParticles;
  } cases[] = {
      {"<key>maxParticles</key><real>50000</real>", "maxParticles 50000 capped at 10000", 10000},
      {"<key>maxParticles</key><integer>-5</integer>", "maxParticles -5 read as 0", 0},
      {"<key>maxParticles</key><real>9.6</real>", "", 10},
      {"<key>maxParticles</key><real>1e300</real>", "capped at 10000", 10000},
      {"<key>maxParticles</key><string>twelve</string>", "maxParticles is not a number", 0},
      {"<key>positionType</key><integer>7</integer>", "positionType 7 is unknown", 0},
      {"<key>textureFileName</key><real>3</real>", "textureFileName is not a string", 0},
  };
  // An odd value never refuses the file: the config still loads, with a repaired value and one
  // note. Rounding is not worth a note, so 9.6 quietly becomes 10. The 1e300 case fits no int, so
  // the cap has to apply before the value is converted.
  for (const auto& c : cases) {
    // Emptied for each case, so the single note expected below can only come from this one.
    notes.clear();
    auto config = readParticleConfig(emitter(c.entries), nullptr, &notes);
    ASSERT_TRUE(config) << c.entries;
    EXPECT_EQ(config->maxParticles, c.maxParticles) << c.entries;
    if (*c.note) {
      ASSERT_EQ(notes.size(), 1u) << c.entries;
      EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
    } else {
      EXPECT_TRUE(notes.empty()) << c.entries;
    }
  }

  auto rate = readParticleConfig(
      emitter("<key>maxParticles</key><real>30</real><key>particleLifespan</key><real>0</real>"),
      nullptr);
  ASSERT_TRUE(rate);
  EXPECT_TRUE(std::isinf(rate->emissionRate())) << "a life of 0 must not divide by zero";
}

TEST(ParticleConfig, FilesThatAreNoSingleEmitterAreRefused) {
  std::string fire = readTestFile(bvtest::particleExportsDir() + "/zame_showcase_fire.plist");
  // The fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 rng(99);
  std::string noise(4000, '\0');
  for (char& ch : noise) ch = char(rng() % 256);
  struct Case {
    const char* name;
    std::string text;
    const char* fragment;
  } cases[] = {
      {"array of emitters", "<plist><array><dict/><dict/></array></plist>", "not supported"},
      {"a plain value", "<plist><string>x</string></plist>", "no emitter dictionary"},
      {"emitter type 2", emitter("").replace(emitter("").find("<integer>0"), 10, "<integer>2"),
       "emitterType 2"},
      {"truncated file", fire.substr(0, fire.size() / 2), "is not a property list"},
      {"random bytes", noise, "is not a property list"},
  };
  // The "emitter type 2" text is made by swapping the ten characters "<integer>0" for "<integer>2"
  // in an otherwise valid emitter, so the type alone causes the refusal. Messages are matched by a
  // fragment, which leaves the rest of their wording free.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(readParticleConfig(c.text, &why)) << c.name;
    EXPECT_NE(why.find(c.fragment), std::string::npos) << c.name << ": " << why;
  }
}

// Of these pairs only 770, 771 changes. Premultiplied colours already contain their alpha, so a
// source factor of 770 would apply it twice; 1 takes its place. The additive pair 770, 1 has to
// stay as the file gives it.
TEST(ParticleConfig, StraightAlphaBecomesPremultipliedOver) {
  struct Case {
    bv::BlendFunc file, drawn;
  } cases[] = {
      {{770, 771}, {1, 771}}, {{770, 1}, {770, 1}}, {{1, 1}, {1, 1}}, {{1, 771}, {1, 771}},
      {{0, 771}, {0, 771}},
  };
  for (const auto& c : cases) EXPECT_EQ(bv::premultipliedBlend(c.file), c.drawn);
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with = standing in for
// missing bytes. The single byte 0x41 gives n = 0x410000, whose top two digits are both 16, so the
// result is QQ==.
std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    // A full line is 76 digits plus its newline, 77 characters. The first break comes at length 76
    // and the next at 153, since 153 % 77 is 76. The decoder must therefore skip newlines.
    if (out.size() % 77 == 76) out += '\n';  // exporters wrap their lines
  }
  return out;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is asked after the init so that it reckons with these settings. The buffer then
  // holds the whole output, and one deflate call with Z_FINISH is enough.
  std::vector<uint8_t> out(deflateBound(&zs, uLong(in.size())) + 32);
  zs.next_in = const_cast<uint8_t*>(in.data());
  zs.avail_in = uInt(in.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(ParticleConfig, EmbeddedPictureLayers) {
  std::vector<uint8_t> picture(5000);
  // The pattern repeats every 251 bytes, so it compresses well. It starts 0, 7, not with the gzip
  // signature 0x1F 0x8B, which lets the same bytes serve as the raw picture below.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7 % 251);
  std::vector<uint8_t> zipped = gzip(picture);
  std::vector<uint8_t> truncated(zipped.begin(), zipped.begin() + zipped.size() / 2);
  std::vector<uint8_t> corrupt = zipped;
  // Starts beyond the 10-byte gzip header, so the data is still recognised as gzip and fails while
  // being unpacked, rather than passing as a raw picture.
  for (size_t i = 12; i < 40; ++i) corrupt[i] ^= 0x5A;

  std::string why;
  // The encoded text contains line breaks, so this covers unwrapping as well as unzipping.
  EXPECT_EQ(bv::decodeEmbeddedPicture(base64(zipped), &why), picture) << why;
  EXPECT_EQ(bv::decodeEmbeddedPicture(base64(picture), &why), picture) << "raw when not gzip";
  EXPECT_EQ(bv::decodeEmbeddedPicture("", &why), std::vector<uint8_t>{});

  struct Case {
    const char* name;
    std::string text;
    const char* fragment;
  } cases[] = {
      {"not base64", "iVBO*RwKGgo=", "not base64"},
      {"data after padding", "QQ==QQ", "not base64"},
      {"truncated gzip", base64(truncated), "truncated"},
      {"corrupt gzip", base64(corrupt), "gzip"},
  };
  // The first two cases fail in the base64 layer, one on a foreign character and one on digits
  // after the padding. The last two are valid base64 and fail only when unzipped.
  for (const auto& c : cases) {
    EXPECT_FALSE(bv::decodeEmbeddedPicture(c.text, &why)) << c.name;
    EXPECT_NE(why.find(c.fragment), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
