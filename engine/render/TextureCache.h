// Pictures by name, decoded once (PNG; TIFF for embedded particle pictures), premultiplied and
// trimmed to their non-transparent part. A missing or broken file is logged once by name and
// yields null; the sprite then draws nothing.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace bv {

class Content;
class Log;

// decoders shared with the particle loader; nullptr on failure, with `why` filled in
Ptr<Texture> decodePng(const uint8_t* data, size_t size, std::string* why);
Ptr<Texture> decodeTiff(const uint8_t* data, size_t size, std::string* why);
// sniffs the signature (PNG or TIFF)
Ptr<Texture> decodeImage(const uint8_t* data, size_t size, std::string* why);
// writes straight (not premultiplied) RGBA PNG from premultiplied ARGB32 rows
bool writePng(const std::string& path, const uint32_t* argb, int width, int height, int stride);

class TextureCache {
 public:
  TextureCache(Content* content, Log* log) : content_(content), log_(log) {}
  // null when missing or broken
  Ptr<Texture> get(const std::string& name);
  bool has(const std::string& name) const;
  // decode ahead (may run on worker threads); later get() calls find them ready
  void preload(const std::vector<std::string>& names);
  void purge();
  size_t byteSize() const;

 private:
  Content* content_;
  Log* log_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Ptr<Texture>> cache_;
};

}  // namespace bv
