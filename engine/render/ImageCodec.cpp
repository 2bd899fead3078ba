// PNG and TIFF decoding into premultiplied ARGB32, and PNG writing for screenshots.
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"

namespace bv {

namespace {

// a picture larger than this is refused before any pixel memory is taken: a corrupt or hostile
// header must not make us allocate gigabytes
constexpr uint32_t kMaxSide = 8192;
// Exactly 8192 x 8192, so the largest square the side limit admits still passes. At four bytes a
// pixel that is 256 MiB, which decodeTiff also sets as libtiff's cap on a single allocation.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

// The reasons are worded as predicates ("has no pixels"), to follow a subject the caller supplies.
// `why` may be null.
bool sizeAcceptable(uint32_t w, uint32_t h, std::string* why) {
  if (w == 0 || h == 0) {
    if (why) *why = "has no pixels";
    return false;
  }
  if (w > kMaxSide || h > kMaxSide || uint64_t(w) * h > kMaxPixels) {
    if (why) *why = "is too large (" + std::to_string(w) + "x" + std::to_string(h) + ")";
    return false;
  }
  return true;
}

// c * a / 255 rounded to nearest, without a division: for c = 200 and a = 128, t is 25728 and the
// result 100 (exactly 100.39).
inline uint32_t mul255(uint32_t c, uint32_t a) {
  uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

// Every fully transparent pixel becomes the same word, 0, whatever colour it carried.
inline uint32_t packPremultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return 0;
  if (a == 255) return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  return uint32_t(a) << 24 | mul255(r, a) << 16 | mul255(g, a) << 8 | mul255(b, a);
}

// --- TIFF on a memory buffer ---
struct MemoryStream {
  const uint8_t* data;
  size_t size;
  // Never passes `size`: tiffRead advances by what is left at most, and tiffSeek refuses targets
  // beyond the end.
  size_t pos;
};

tsize_t tiffRead(thandle_t h, tdata_t buf, tsize_t n) {
  auto* s = static_cast<MemoryStream*>(h);
  if (n <= 0 || s->pos >= s->size) return 0;
  size_t count = std::min(size_t(n), s->size - s->pos);
  std::memcpy(buf, s->data + s->pos, count);
  s->pos += count;
  return tsize_t(count);
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
// With pos at 100, an offset of -20 arrives as 2^64 - 20 and the sum wraps back to 80. A target
// before the start wraps to a huge value instead, so the one comparison with the size refuses both
// ends and leaves pos where it was. Seeking exactly to the end is allowed; the next read then
// returns 0.
toff_t tiffSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<MemoryStream*>(h);
  uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
  uint64_t target = base + off;  // toff_t is unsigned: negative offsets arrive wrapped around
  if (target > s->size) return toff_t(-1);
  s->pos = size_t(target);
  return target;
}
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<MemoryStream*>(h)->size; }
// Returning 0 says the data cannot be mapped, so libtiff goes through tiffRead; the "m" in the
// open mode asks for the same.
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// keeps the first error of a decode for the log line instead of printing it
int tiffError(TIFF*, void* user, const char* module, const char* fmt, va_list args) {
  auto* why = static_cast<std::string*>(user);
  if (why && why->empty()) {
    char buf[256];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    *why = buf;
  }
  // Nonzero tells libtiff the message is dealt with, so its global handler is not called as well.
  return 1;
}
int tiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

Ptr<Texture> decodePng(const uint8_t* data, size_t size, std::string* why) {
  if (!data || size == 0) {
    if (why) *why = "is empty";
    return nullptr;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  // This step reads only the header, which lets the size be checked before the pixel vector is
  // allocated.
  if (!png_image_begin_read_from_memory(&img, data, size)) {
    if (why) *why = std::string("is not a readable PNG (") + img.message + ")";
    png_image_free(&img);
    return nullptr;
  }
  if (!sizeAcceptable(img.width, img.height, why)) {
    png_image_free(&img);
    return nullptr;
  }
  // straight into the pixel words: on this byte order BGRA (or ARGB) bytes read as 0xAARRGGBB
  img.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  int w = int(img.width), h = int(img.height);
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  // A row stride of 0 means tightly packed rows, as the vector is laid out. The call releases
  // libpng's own state when it finishes, so the success path needs no png_image_free.
  if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
    if (why) *why = std::string("is a broken PNG (") + img.message + ")";
    png_image_free(&img);
    return nullptr;
  }
  // libpng delivers straight alpha here, while textures hold premultiplied colour: 0x80ff0000
  // becomes 0x80800000. Opaque pixels are already right and are skipped.
  for (uint32_t& p : pixels) {
    uint32_t a = p >> 24;
    if (a == 255) continue;
    p = packPremultiplied(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(a));
  }
  return Texture::fromPixels(w, h, std::move(pixels));
}

// Reads the header without decoding pixels, under the same size limits as decodePng. On failure
// width and height keep their old values.
bool readPngSize(const uint8_t* data, size_t size, int& width, int& height) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!data || size < 8 || std::memcmp(data, signature, 8) != 0) return false;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  bool ok = png_image_begin_read_from_memory(&img, data, size) &&
            sizeAcceptable(img.width, img.height, nullptr);
  if (ok) {
    width = int(img.width);
    height = int(img.height);
  }
  png_image_free(&img);
  return ok;
}

Ptr<Texture> decodeTiff(const uint8_t* data, size_t size, std::string* why) {
  if (!data || size == 0) {
    if (why) *why = "is empty";
    return nullptr;
  }
  // libtiff keeps pointers to this string and to `stream` below, so both must outlive the TIFF
  // handle.
  std::string error;
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(opts, tiffError, &error);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, tiffWarning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(kMaxPixels * 4));
  MemoryStream stream{data, size, 0};
  TIFF* tif = TIFFClientOpenExt("memory", "rm", &stream, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, tiffMap, tiffUnmap, opts);
  TIFFOpenOptionsFree(opts);
  // Each failure after the open attempt leaves through here, so the handle is closed once and the
  // first libtiff error, if there was one, is appended to the reason.
  auto fail = [&](const std::string& what) -> Ptr<Texture> {
    if (why) *why = error.empty() ? what : what + " (" + error + ")";
    if (tif) TIFFClose(tif);
    return nullptr;
  };
  if (!tif) return fail("is not a readable TIFF");
  // Starting from zero, a missing size tag ends up refused as "has no pixels".
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  std::string sizeWhy;
  if (!sizeAcceptable(w, h, &sizeWhy)) return fail(sizeWhy);
  char message[1024] = {0};
  if (!TIFFRGBAImageOK(tif, message)) return fail(std::string("is an unsupported TIFF: ") + message);
  // libtiff hands back associated (premultiplied) alpha, one ABGR-packed word per pixel
  std::vector<uint32_t> raster(size_t(w) * size_t(h));
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
    return fail("is a broken TIFF");
  TIFFClose(tif);
  for (uint32_t& p : raster) {
    uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
    // keep premultiplied data consistent even if a file claims colour above its alpha
    p = a << 24 | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
  }
  return Texture::fromPixels(int(w), int(h), std::move(raster));
}

// Chooses the decoder by the leading bytes, not by a file name.
Ptr<Texture> decodeImage(const uint8_t* data, size_t size, std::string* why) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (data && size >= 8 && std::memcmp(data, png, 8) == 0) return decodePng(data, size, why);
  // Classic TIFF (42, '*') and BigTIFF (43, '+'), each in little-endian "II" and big-endian "MM"
  // order.
  if (data && size >= 4 &&
      (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0 ||
       std::memcmp(data, "II+\0", 4) == 0 || std::memcmp(data, "MM\0+", 4) == 0))
    return decodeTiff(data, size, why);
  if (why) *why = size == 0 ? "is empty" : "is neither a PNG nor a TIFF";
  return nullptr;
}

// `stride` counts pixels, not bytes, and may exceed the width; the padding is not written.
bool writePng(const std::string& path, const uint32_t* argb, int width, int height, int stride) {
  if (!argb || width <= 0 || height <= 0 || stride < width) return false;
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = argb + size_t(y) * size_t(stride);
    uint8_t* out = &rgba[size_t(y) * size_t(width) * 4];
    for (int x = 0; x < width; ++x, out += 4) {
      uint32_t p = row[x], a = p >> 24;
      uint32_t r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
      // PNG stores straight alpha, so premultiplication is undone with rounding: 64 at alpha 128
      // gives 128. The clamp catches colour above its alpha: 200 at alpha 100 would give 510,
      // which does not fit a byte.
      if (a != 0 && a != 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      } else if (a == 0) {
        r = g = b = 0;
      }
      out[0] = uint8_t(r);
      out[1] = uint8_t(g);
      out[2] = uint8_t(b);
      out[3] = uint8_t(a);
    }
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = uint32_t(width);
  img.height = uint32_t(height);
  img.format = PNG_FORMAT_RGBA;
  bool ok = png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

}  // namespace bv
