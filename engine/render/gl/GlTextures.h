// GlRenderer-private: the pictures' pixels on the GPU. Pictures share atlas pages, packed in
// shelves in the order frames first show them (so what one scene draws together sits together);
// render targets and pictures larger than a page get a texture each. A picture's place is freed
// once the picture itself is gone, and a page nothing lives on any more starts afresh.
#pragma once

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Texture.h"

namespace bv::glr {

// where a picture's stored pixels are: texture `id`, at (x, y) of a texture of texWidth x texHeight
struct Placed {
  GLuint id = 0;
  int x = 0, y = 0;
  int texWidth = 1, texHeight = 1;
};

class TextureStore {
 public:
  explicit TextureStore(int pageSize) : pageSize_(pageSize) {}
  // the largest texture side the context takes (GL_MAX_TEXTURE_SIZE); pages shrink to it
  void setLargest(int side) {
    largest_ = side;
    pageSize_ = std::min(pageSize_, side);
  }
  ~TextureStore();
  // the picture's place, uploaded or brought up to date first (what it sent is added to
  // `uploaded`); null when it stores nothing
  const Placed* place(Texture& texture, size_t& uploaded, int& binds);
  // lets go of what belongs to pictures that are gone, and packs the pages afresh when they ran
  // full of holes; called before a frame places its pictures
  void collect();
  // forgets every object without deleting it (the context is gone)
  void abandon();
  size_t gpuBytes() const;

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    GLuint id = 0;
    std::vector<Shelf> shelves;
    int bottom = 0;  // rows taken by shelves
    int live = 0;    // pictures on it
  };
  struct Entry {
    std::weak_ptr<const void> alive;
    Placed placed;
    int page = -1;  // -1: a texture of its own
    PixelRect stored;
    uint64_t version = 0;
  };
  bool allocate(int w, int h, int& page, int& x, int& y);
  void release(Entry& e);
  GLuint makeTexture(int w, int h, int& binds);
  // sends rows of `texture`'s stored pixels inside `area` (full-picture pixels) to its place
  size_t upload(const Texture& texture, const Entry& e, PixelRect area, int& binds);

  int pageSize_;
  int largest_ = 1 << 30;
  std::vector<Page> pages_;
  std::unordered_map<const Texture*, Entry> entries_;
  std::vector<uint32_t> scratch_;
  bool repack_ = false;
  std::unordered_set<std::string> tooLarge_;  // pictures told about, by name
};

}  // namespace bv::glr
