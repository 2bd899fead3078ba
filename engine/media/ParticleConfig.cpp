/*
 * Turns the text of a particle file into a ParticleConfig and unpacks a picture embedded in it.
 * The text is parsed to a dictionary, whose values are read through a small helper that treats an
 * absent key as zero or empty text and notes values of the wrong type. A wrong overall shape or
 * emitter type fails the read, while a bad pool size or position type is repaired and noted. The
 * embedded picture stays as base64 text in the config until decodeEmbeddedPicture() is called on
 * it.
 */
#include "engine/media/ParticleConfig.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/media/Plist.h"

namespace bv {

// The pool is filled once per lifetime: 100 particles living 2 s give 50 per second. The empty
// pool is tested first, so it gives 0 even when life is 0 too.
double ParticleConfig::emissionRate() const {
  if (maxParticles <= 0) return 0;
  if (life <= 0) return std::numeric_limits<double>::infinity();
  return double(maxParticles) / life;
}

// The pixels already carry their alpha, so a SRC_ALPHA source factor would multiply by it a second
// time.
BlendFunc premultipliedBlend(BlendFunc b) {
  if (b == BlendFunc{gl::SRC_ALPHA, gl::ONE_MINUS_SRC_ALPHA}) return BlendFunc::alphaPremultiplied();
  return b;
}

namespace {

// Keeps a reference to the dictionary and a pointer to the notes, so it must not outlive either.
// Null notes are allowed and drop the messages.
class Keys {
 public:
  Keys(const plist::Value& dict, std::vector<std::string>* notes) : dict_(dict), notes_(notes) {}

  bool has(const char* key) const { return dict_.find(key) != nullptr; }

  double number(const char* key) const {
    const plist::Value* v = dict_.find(key);
    if (!v) return 0;
    if (auto n = v->asNumber()) return *n;
    note(std::string(key) + " is not a number, read as 0");
    return 0;
  }
  float real(const char* key) const { return static_cast<float>(number(key)); }
  // rounded, and kept inside int so that a huge value cannot overflow the conversion
  long whole(const char* key) const {
    double n = std::round(number(key));
    return static_cast<long>(std::clamp(n, -2e9, 2e9));
  }
  std::string text(const char* key) const {
    const plist::Value* v = dict_.find(key);
    if (!v) return {};
    // Both kinds are accepted, so the embedded texture may be written as a string or as a data
    // element.
    if (v->type == plist::Value::Type::String || v->type == plist::Value::Type::Data) return v->text;
    note(std::string(key) + " is not a string, ignored");
    return {};
  }
  ParticleColor color(const std::string& prefix) const {
    return {real((prefix + "Red").c_str()), real((prefix + "Green").c_str()),
            real((prefix + "Blue").c_str()), real((prefix + "Alpha").c_str())};
  }
  void note(std::string line) const {
    if (notes_) notes_->push_back(std::move(line));
  }

 private:
  const plist::Value& dict_;
  std::vector<std::string>* notes_;
};

}  // namespace

// Each number read overwrites the struct's default, even when its key is absent: a file without a
// duration gets 0, not the -1 that means forever.
std::optional<ParticleConfig> readParticleConfig(std::string_view text, std::string* why,
                                                 std::vector<std::string>* notes) {
  auto fail = [&](std::string w) -> std::optional<ParticleConfig> {
    if (why) *why = std::move(w);
    return std::nullopt;
  };
  std::string parseError;
  auto root = plist::parse(text, &parseError);
  if (!root) return fail("is not a property list (" + parseError + ")");
  if (root->type == plist::Value::Type::Array)
    return fail("holds several emitters (an array), which is not supported");
  if (root->type != plist::Value::Type::Dict) return fail("holds no emitter dictionary");

  Keys k(*root, notes);
  ParticleConfig c;
  long type = k.whole("emitterType");
  if (type != 0 && type != 1) return fail("has emitterType " + std::to_string(type) + ", not 0 or 1");
  c.mode = type == 0 ? ParticleConfig::Mode::Gravity : ParticleConfig::Mode::Radial;

  // Brought into 0..kMaxParticlesCap before it becomes an int and later a size_t: 25000 turns into
  // 10000 and -5 into 0, each with a note.
  long max = k.whole("maxParticles");
  if (max < 0) {
    k.note("maxParticles " + std::to_string(max) + " read as 0");
    max = 0;
  } else if (max > kMaxParticlesCap) {
    k.note("maxParticles " + std::to_string(max) + " capped at " + std::to_string(kMaxParticlesCap));
    max = kMaxParticlesCap;
  }
  c.maxParticles = int(max);

  long position = k.whole("positionType");
  if (position < 0 || position > 2) {
    k.note("positionType " + std::to_string(position) + " is unknown, read as free");
    position = 0;
  }
  // The range check above makes this cast valid; it relies on the enum's order Free, Relative,
  // Grouped matching 0, 1, 2.
  c.positionType = static_cast<ParticleConfig::PositionType>(position);

  c.duration = k.real("duration");
  c.life = k.real("particleLifespan");
  c.lifeVar = k.real("particleLifespanVariance");
  c.angle = k.real("angle");
  c.angleVar = k.real("angleVariance");
  c.sourceVarX = k.real("sourcePositionVariancex");
  c.sourceVarY = k.real("sourcePositionVariancey");
  // An absent key reads as 0 and so leaves the effect unmirrored.
  c.mirrorY = k.number("yCoordFlipped") < 0;

  c.speed = k.real("speed");
  c.speedVar = k.real("speedVariance");
  c.gravityX = k.real("gravityx");
  c.gravityY = k.real("gravityy");
  c.radialAccel = k.real("radialAcceleration");
  c.radialAccelVar = k.real("radialAccelVariance");
  c.tangentialAccel = k.real("tangentialAcceleration");
  c.tangentialAccelVar = k.real("tangentialAccelVariance");

  c.maxRadius = k.real("maxRadius");
  c.maxRadiusVar = k.real("maxRadiusVariance");
  c.minRadius = k.real("minRadius");
  c.minRadiusVar = k.real("minRadiusVariance");
  c.rotatePerSecond = k.real("rotatePerSecond");
  c.rotatePerSecondVar = k.real("rotatePerSecondVariance");

  c.startSize = k.real("startParticleSize");
  c.startSizeVar = k.real("startParticleSizeVariance");
  c.finishSize = k.real("finishParticleSize");
  c.finishSizeVar = k.real("finishParticleSizeVariance");
  c.spinStart = k.real("rotationStart");
  c.spinStartVar = k.real("rotationStartVariance");
  c.spinEnd = k.real("rotationEnd");
  c.spinEndVar = k.real("rotationEndVariance");
  c.startColor = k.color("startColor");
  c.startColorVar = k.color("startColorVariance");
  c.finishColor = k.color("finishColor");
  c.finishColorVar = k.color("finishColorVariance");

  // both factors absent would read (ZERO, ZERO), which wipes what lies below: keep the default
  if (k.has("blendFuncSource") || k.has("blendFuncDestination"))
    c.blend = {int(k.whole("blendFuncSource")), int(k.whole("blendFuncDestination"))};

  c.textureFileName = k.text("textureFileName");
  c.textureImageData = k.text("textureImageData");
  return c;
}

namespace {

// Gives 0..63, or -1 for a character outside the alphabet. That includes '=', which the caller
// handles before asking.
int base64Digit(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// decompressed pictures beyond this are not particle textures (and not worth a bomb)
constexpr size_t kMaxPictureBytes = 64u << 20;

}  // namespace

std::optional<std::vector<uint8_t>> decodeEmbeddedPicture(std::string_view text, std::string* why) {
  auto fail = [&](const char* w) -> std::optional<std::vector<uint8_t>> {
    if (why) *why = w;
    return std::nullopt;
  };
  std::vector<uint8_t> raw;
  raw.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  bool padding = false;
  for (unsigned char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '=') { padding = true; continue; }
    int d = base64Digit(c);
    // Once a '=' has been seen, a further digit is an error, while blanks and more '=' are still
    // accepted.
    if (d < 0 || padding) return fail("embedded texture is not base64");
    // Six bits come in per digit and a byte goes out once eight are there. 'T' (19) then 'W' (22)
    // make 1238 in 12 bits: the top eight are 77, and the low four, 6, wait for the next digit.
    acc = (acc << 6) | uint32_t(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      raw.push_back(uint8_t(acc >> bits));
      // Drops the bits already written, so acc stays small however long the text is. Bits left
      // over at the end are discarded.
      acc &= (1u << bits) - 1;
    }
  }
  // Bytes without the gzip mark are returned as they are, and so is an empty result.
  if (raw.size() < 2 || raw[0] != 0x1F || raw[1] != 0x8B) return raw;

  z_stream zs{};
  // Adding 16 to the window bits tells zlib to expect a gzip header and trailer instead of a zlib
  // one.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return fail("gzip could not start");
  std::vector<uint8_t> out;
  zs.next_in = raw.data();
  zs.avail_in = static_cast<uInt>(raw.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (out.size() >= kMaxPictureBytes) break;
    size_t had = out.size();
    // Grows by four times the input or 64 KiB, whichever is more: 10,000 compressed bytes ask for
    // 65,536. The resize after inflate() trims the unused tail, so out.size() is the true byte
    // count at the top of the loop.
    out.resize(had + std::max<size_t>(raw.size() * 4, 1 << 16));
    zs.next_out = out.data() + had;
    zs.avail_out = static_cast<uInt>(out.size() - had);
    rc = inflate(&zs, Z_NO_FLUSH);
    out.resize(out.size() - zs.avail_out);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ran out before the end
  }
  inflateEnd(&zs);
  // Only Z_STREAM_END means the whole stream was unpacked. Stopping at the size limit leaves rc at
  // Z_OK, so the size is tested before the message is chosen by rc.
  if (rc != Z_STREAM_END) {
    if (out.size() >= kMaxPictureBytes) return fail("embedded texture is too large");
    return fail(rc == Z_DATA_ERROR ? "embedded texture has broken gzip data"
                                   : "embedded texture has a truncated gzip stream");
  }
  return out;
}

}  // namespace bv
