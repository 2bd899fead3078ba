// Decoding pictures (PNG, TIFF) into premultiplied pixels, and writing screenshots.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "PixelTestUtil.h"
#include "engine/render/TextureCache.h"

using namespace bv;
using namespace rt;

namespace {

// Pixels go in as premultiplied ARGB with a stride of w. The check is an EXPECT because a gtest
// ASSERT needs a function returning void. Each call uses the same file name, so the bytes are read
// back into memory before another call in that folder writes over them.
std::vector<uint8_t> pngBytes(const TempDir& dir, const std::vector<uint32_t>& px, int w, int h) {
  std::string name = "fixture.png";
  EXPECT_TRUE(writePng(dir.file(name), px.data(), w, h, w));
  return dir.read(name);
}

// Most significant byte first, as PNG wants its integers: 0x01020304 goes out as 01 02 03 04.
void put32be(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// Appends length, type, data and CRC. The length counts the data alone, while the CRC also covers
// the four type letters, hence typeAt taken after the length and the + 4.
void chunk(std::vector<uint8_t>& v, const char* type, const std::vector<uint8_t>& data) {
  put32be(v, uint32_t(data.size()));
  size_t typeAt = v.size();
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(type[i]));
  v.insert(v.end(), data.begin(), data.end());
  put32be(v, uint32_t(crc32(0, v.data() + typeAt, uInt(data.size() + 4))));
}

// a well-formed PNG whose header claims w x h, with next to no pixel data behind it
std::vector<uint8_t> pngHeaderClaiming(uint32_t w, uint32_t h) {
  std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  put32be(ihdr, w);
  put32be(ihdr, h);
  for (uint8_t b : {8, 6, 0, 0, 0}) ihdr.push_back(b);  // 8-bit RGBA
  chunk(v, "IHDR", ihdr);
  // A complete zlib stream that inflates to nothing: two header bytes, an empty final block, and
  // the checksum 1 of empty data. Only the claimed size is out of step with the data.
  chunk(v, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  chunk(v, "IEND", {});
  return v;
}

// a little-endian baseline TIFF, uncompressed, 8-bit samples with one extra sample of the
// given kind (1 associated alpha, 2 unassociated)
std::vector<uint8_t> tiffRgba(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba,
                              uint16_t extraKind) {
  std::vector<uint8_t> v = {'I', 'I', 42, 0};
  auto u16 = [&](uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); };
  auto u32 = [&](uint32_t x) { for (int s = 0; s < 32; s += 8) v.push_back(uint8_t(x >> s)); };
  const uint16_t entries = 11;
  // Offsets follow from the layout: the directory at 8, its count (2), 11 entries of 12 bytes and
  // the next-directory link (4) put bitsAt at 146. Four 16-bit depths take 8 bytes, so the pixels
  // start at 154. Adding an entry means raising `entries` too, or both offsets point wrong.
  uint32_t ifd = 8, bitsAt = ifd + 2 + entries * 12 + 4, dataAt = bitsAt + 8;
  u32(ifd);
  u16(entries);
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    u16(tag); u16(type); u32(count);
    // A single short sits in the first half of the four-byte value field. The four bit depths need
    // 8 bytes, too many for the field, so that entry holds their offset instead.
    if (type == 3 && count == 1) { u16(uint16_t(value)); u16(0); } else { u32(value); }
  };
  // TIFF wants directory entries in ascending tag order, so a new one goes in by its number.
  entry(256, 4, 1, w);                         // width
  entry(257, 4, 1, h);                         // length
  entry(258, 3, 4, bitsAt);                    // bits per sample
  entry(259, 3, 1, 1);                         // no compression
  entry(262, 3, 1, 2);                         // RGB
  entry(273, 4, 1, dataAt);                    // strip offset
  entry(277, 3, 1, 4);                         // samples per pixel
  entry(278, 4, 1, h);                         // rows per strip
  entry(279, 4, 1, uint32_t(rgba.size()));     // strip bytes
  entry(284, 3, 1, 1);                         // contiguous
  entry(338, 3, 1, extraKind);                 // the extra sample is alpha
  // A zero link marks this as the last directory.
  u32(0);
  for (int i = 0; i < 4; ++i) u16(8);
  v.insert(v.end(), rgba.begin(), rgba.end());
  return v;
}

}  // namespace

TEST(ImageCodec, PngRoundTripKeepsPremultipliedPixels) {
  TempDir dir;
  const int w = 5, h = 3;
  std::vector<uint32_t> px;
  for (int i = 0; i < w * h; ++i) {
    uint32_t a = uint32_t(i * 18 + 3);  // alphas from almost clear to almost opaque
    // Each colour is a fraction of alpha, so none exceeds it, as premultiplied pixels require: i =
    // 5 gives alpha 93 with 83, 46 and 13.
    px.push_back(argb(a, a * 9 / 10, a / 2, a / 7));
  }
  px[0] = 0;
  px[w * h - 1] = kRed;
  auto bytes = pngBytes(dir, px, w, h);
  auto tex = decodePng(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->size(), Size(w, h));
  // PNG stores straight alpha, so dividing by alpha and multiplying again may round a channel off
  // by one.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_TRUE(pixelNear(tex->pixelAt(x, y), px[size_t(y * w + x)], 1)) << x << "," << y;
}

TEST(ImageCodec, WritePngStrideCountsPixels) {
  // a 2 x 2 window out of rows 4 pixels long
  TempDir dir;
  // The second row starts at index 4. A stride taken as the width 2 would read the clear pixels at
  // index 2 instead of blue.
  std::vector<uint32_t> rows = {kRed, kGreen, 0, 0, kBlue, kWhite, 0, 0};
  ASSERT_TRUE(writePng(dir.file("w.png"), rows.data(), 2, 2, 4));
  auto bytes = dir.read("w.png");
  auto tex = decodeImage(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->pixelAt(1, 0), kGreen);
  EXPECT_EQ(tex->pixelAt(0, 1), kBlue);
  EXPECT_EQ(tex->pixelAt(1, 1), kWhite);
  EXPECT_FALSE(writePng(dir.file("no/such/folder.png"), rows.data(), 2, 2, 4));
}

TEST(ImageCodec, DecodedPictureIsTrimmedButKeepsItsSize) {
  TempDir dir;
  std::vector<uint32_t> px(size_t(64) * 64, 0);
  px[size_t(40) * 64 + 20] = kBlue;
  auto bytes = pngBytes(dir, px, 64, 64);
  auto tex = decodeImage(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->size(), Size(64, 64));
  // The one lit pixel at (20, 40) is stored with a clear border of one pixel on each side, while
  // pixelAt still takes coordinates of the full picture.
  EXPECT_EQ(tex->stored(), (PixelRect{19, 39, 3, 3}));
  EXPECT_EQ(tex->pixelAt(20, 40), kBlue);

  // With no lit pixel there is nothing to store, yet the decode succeeds and the size stays.
  auto empty = pngBytes(dir, std::vector<uint32_t>(size_t(64) * 64, 0), 64, 64);
  auto none = decodeImage(empty.data(), empty.size(), nullptr);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->size(), Size(64, 64));
  EXPECT_TRUE(none->stored().empty());
  EXPECT_EQ(none->byteSize(), 0u);
}

TEST(ImageCodec, TiffIsPremultiplied) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255,  0, 255, 0, 128,  //
                                     0, 0, 255, 0,    255, 255, 255, 64};
  // Kind 2 is straight alpha, so decoding must multiply: green 255 at alpha 128 becomes 128, and
  // blue at alpha 0 becomes wholly clear.
  auto straight = tiffRgba(2, 2, rgba, 2);
  std::string why;
  auto tex = decodeImage(straight.data(), straight.size(), &why);
  ASSERT_TRUE(tex) << why;
  EXPECT_EQ(tex->size(), Size(2, 2));
  EXPECT_TRUE(pixelNear(tex->pixelAt(0, 0), kRed, 0));
  EXPECT_TRUE(pixelNear(tex->pixelAt(1, 0), argb(128, 0, 128, 0), 1));
  EXPECT_TRUE(pixelNear(tex->pixelAt(0, 1), 0, 0));
  EXPECT_TRUE(pixelNear(tex->pixelAt(1, 1), argb(64, 64, 64, 64), 1));

  // already associated alpha is taken as it stands
  const std::vector<uint8_t> assoc = {10, 20, 30, 40,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0};
  // Multiplying a second time would turn red 10 at alpha 40 into about 2, so the match here is
  // exact.
  auto pre = tiffRgba(2, 2, assoc, 1);
  tex = decodeTiff(pre.data(), pre.size(), &why);
  ASSERT_TRUE(tex) << why;
  EXPECT_TRUE(pixelNear(tex->pixelAt(0, 0), argb(40, 10, 20, 30), 0));
}

TEST(ImageCodec, BrokenInputIsRefusedWithAReason) {
  TempDir dir;
  auto good = pngBytes(dir, std::vector<uint32_t>(size_t(32) * 32, kGreen), 32, 32);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  auto hugePng = pngHeaderClaiming(100000, 100000);
  // Only 90000 pixels in all, so the width by itself has to be refused.
  auto widePng = pngHeaderClaiming(9000, 10);
  // 70000 x 70000 passes what 32 bits hold. The strip is also far too short, so the expected
  // reason shows that the size is judged first.
  auto hugeTiff = tiffRgba(70000, 70000, {1, 2, 3, 4}, 2);
  auto badTiff = tiffRgba(2, 2, {1, 2, 3, 4}, 2);  // strip shorter than the picture
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"truncated PNG", truncated, "PNG"},
      {"not a picture", garbage, "neither"},
      {"empty", {}, "empty"},
      {"huge PNG", hugePng, "too large"},
      {"too wide PNG", widePng, "too large"},
      {"huge TIFF", hugeTiff, "too large"},
      {"short TIFF", badTiff, "TIFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(decodeImage(c.bytes.data(), c.bytes.size(), &why));
    // The reason need only contain the fragment, so the rest of the message may be reworded.
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}
