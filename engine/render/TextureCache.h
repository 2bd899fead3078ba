// Pictures by name, decoded once (PNG; TIFF for embedded particle pictures), premultiplied and
// trimmed to their non-transparent part. A missing or broken file is logged once by name and
// yields null; the sprite then draws nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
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
// writes straight (not premultiplied) RGBA PNG from premultiplied ARGB32 rows; `stride` counts
// pixels (uint32 values) from one row to the next, not bytes. False when the file cannot be made.
bool writePng(const std::string& path, const uint32_t* argb, int width, int height, int stride);

class TextureCache {
 public:
  TextureCache(Content* content, Log* log) : content_(content), log_(log) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // null when missing or broken; a name that failed once is not tried again
  Ptr<Texture> get(const std::string& name);
  // decoded and usable
  bool has(const std::string& name) const;
  // decodes on worker threads and returns at once; a get() of a name still being decoded waits
  // for it instead of decoding it twice
  void preload(const std::vector<std::string>& names);
  // blocks until every preload has finished
  void waitForPreload();
  // forgets every picture (also the failed names); textures still in use stay alive
  void purge();
  size_t byteSize() const;

 private:
  Ptr<Texture> load(const std::string& name);
  Content* content_;
  Log* log_;
  mutable std::mutex mutex_;
  std::condition_variable loaded_;
  std::unordered_map<std::string, Ptr<Texture>> cache_;  // null: missing or broken
  std::unordered_set<std::string> loading_;
  std::vector<std::thread> workers_;
};

}  // namespace bv
