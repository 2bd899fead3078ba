// Pictures by name, decoded once (PNG; TIFF for embedded particle pictures), premultiplied and
// trimmed to their non-transparent part. A missing or broken file is logged once by name and
// yields null; the sprite then draws nothing.
//
// Decoding runs on worker threads: request() hands out a picture at once, sized from its
// file's header, and its pixels follow; whatever first looks at them (the compositor drawing
// it) takes them in, waiting if they are not there yet. A scene built during a fade so decodes
// its pictures while the old scene is still on screen.
//
// Pictures no node holds any more are forgotten by trim(), except for a few megabytes of the
// most used ones (the screens every level passes through).
//
// The cache is used from one thread, the main thread; only the decoding leaves it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/DirectorPart.h"
#include "engine/core/Texture.h"

namespace bv {

class Content;
class Director;
class Log;

// decoders shared with the particle loader; nullptr on failure, with `why` filled in
Ptr<Texture> decodePng(const uint8_t* data, size_t size, std::string* why);
Ptr<Texture> decodeTiff(const uint8_t* data, size_t size, std::string* why);
// sniffs the signature (PNG or TIFF)
Ptr<Texture> decodeImage(const uint8_t* data, size_t size, std::string* why);
// the size a PNG's header gives, when it is a size we would decode; false otherwise
bool readPngSize(const uint8_t* data, size_t size, int& width, int& height);
// writes straight (not premultiplied) RGBA PNG from premultiplied ARGB32 rows; `stride` counts
// pixels (uint32 values) from one row to the next, not bytes. False when the file cannot be made.
bool writePng(const std::string& path, const uint32_t* argb, int width, int height, int stride);

class TextureCache final : public DirectorPart {
 public:
  // the director's cache, made on first use from its content and log
  static TextureCache& of(Director& director);
  // pictures no scene holds that stay decoded for the scenes to come (the screens between
  // levels), once the director has let its old scenes go
  static constexpr size_t kKeptPictureBytes = size_t(8) << 20;

  TextureCache(Content* content, Log* log);
  ~TextureCache() override;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // the picture, decoded: null when missing or broken; a name that failed once is not tried again
  Ptr<Texture> get(const std::string& name);
  // the picture at once, its size read from the file's header and its pixels decoded on a
  // worker thread; null when the file is missing or no picture. Pixels found broken later leave
  // a picture of that size that draws nothing (logged once).
  Ptr<Texture> request(const std::string& name);
  // known and usable (its pixels may still be on their way)
  bool has(const std::string& name) const;
  // starts decoding the pictures on worker threads and returns at once; a get() of a name still
  // being decoded waits for it instead of decoding it twice
  void preload(const std::vector<std::string>& names);
  // blocks until every picture asked for has its pixels
  void waitForPreload();
  // forgets every picture (also the failed names); textures still in use stay alive
  void purge();
  // forgets the pictures nothing else holds, the least used first, until those left take at
  // most `keepBytes`
  void trim(size_t keepBytes);
  // decoded pixel bytes the cache holds
  size_t byteSize() const;
  void onScenesReleased() override { trim(kKeptPictureBytes); }

 private:
  struct Entry {
    Ptr<Texture> texture;   // null: missing or broken
    uint64_t lastHeld = 0;  // trim() round in which something last held it (or it was asked for)
    uint32_t rounds = 0;    // trim() rounds in which something held it
  };
  class Decoder;
  Content* content_;
  Log* log_;
  std::unordered_map<std::string, Entry> cache_;
  uint64_t round_ = 1;
  std::unique_ptr<Decoder> decoder_;  // worker threads, started on first use
};

}  // namespace bv
