#include "engine/render/gl/GlTextures.h"

#include <algorithm>

#include "engine/services/Log.h"

namespace bv::glr {

namespace {

// pages beyond these would hold more than a scene shows; pictures past them get their own
constexpr size_t kMaxPages = 6;
// a picture's shelf may be this much taller than the picture, so that shelves are not wasted
// on a few short pictures
constexpr double kShelfSlack = 1.3;
// between pictures on a page: a clamped sample then never reaches a neighbour
constexpr int kGap = 1;

}  // namespace

TextureStore::~TextureStore() {
  for (auto& [t, e] : entries_)
    if (e.page < 0 && e.placed.id) glDeleteTextures(1, &e.placed.id);
  for (Page& p : pages_)
    if (p.id) glDeleteTextures(1, &p.id);
}

void TextureStore::abandon() {
  entries_.clear();
  pages_.clear();
}

GLuint TextureStore::makeTexture(int w, int h, int& binds) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, id);
  ++binds;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // the bytes of ARGB32 words in memory order (B, G, R, A) go up as they are; the shader swaps
  // red and blue back
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  return id;
}

bool TextureStore::allocate(int w, int h, int& page, int& x, int& y) {
  const int pw = w + kGap, ph = h + kGap;
  if (pw > pageSize_ || ph > pageSize_) return false;
  for (size_t k = 0; k < pages_.size(); ++k) {
    Page& p = pages_[k];
    for (Shelf& s : p.shelves)
      if (ph <= s.height && ph * kShelfSlack >= s.height && s.x + pw <= pageSize_) {
        page = int(k);
        x = s.x;
        y = s.y;
        s.x += pw;
        return true;
      }
    if (p.bottom + ph <= pageSize_) {
      p.shelves.push_back({p.bottom, ph, pw});
      page = int(k);
      x = 0;
      y = p.bottom;
      p.bottom += ph;
      return true;
    }
  }
  if (pages_.size() >= kMaxPages) return false;
  pages_.push_back({});
  pages_.back().shelves.push_back({0, ph, pw});
  pages_.back().bottom = ph;
  page = int(pages_.size() - 1);
  x = y = 0;
  return true;
}

void TextureStore::release(Entry& e) {
  if (e.page < 0) {
    if (e.placed.id) glDeleteTextures(1, &e.placed.id);
  } else if (--pages_[size_t(e.page)].live == 0) {
    // nothing left on it: packed afresh from the top (the texture stays allocated)
    pages_[size_t(e.page)].shelves.clear();
    pages_[size_t(e.page)].bottom = 0;
  }
  e.placed = {};
  e.page = -1;
}

size_t TextureStore::upload(const Texture& texture, const Entry& e, PixelRect area, int& binds) {
  const PixelRect& s = e.stored;
  area = intersect(area, s);
  if (area.empty()) return 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, e.placed.id);
  ++binds;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const uint32_t* first =
      texture.pixels() + size_t(area.y - s.y) * size_t(s.width) + size_t(area.x - s.x);
  const uint32_t* rows = first;
  if (area.width != s.width) {
    // whole rows are all a GLES 2 upload takes: the changed part is gathered first
    scratch_.resize(size_t(area.width) * size_t(area.height));
    for (int y = 0; y < area.height; ++y)
      std::copy_n(first + size_t(y) * size_t(s.width), size_t(area.width),
                  scratch_.data() + size_t(y) * size_t(area.width));
    rows = scratch_.data();
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, e.placed.x + area.x - s.x, e.placed.y + area.y - s.y,
                  area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, rows);
  return size_t(area.width) * size_t(area.height) * 4;
}

const Placed* TextureStore::place(Texture& texture, size_t& uploaded, int& binds) {
  const PixelRect stored = texture.stored();  // takes pending pixels in
  auto it = entries_.find(&texture);
  if (it != entries_.end() && it->second.alive.expired()) {
    // another picture at the address of one that is gone
    release(it->second);
    entries_.erase(it);
    it = entries_.end();
  }
  if (stored.empty()) {
    if (it != entries_.end()) {
      release(it->second);
      entries_.erase(it);
    }
    return nullptr;
  }
  if (it != entries_.end()) {
    Entry& e = it->second;
    if (e.version == texture.version()) return &e.placed;
    PixelRect changed = texture.changedSince(e.version);
    if (e.stored == stored) {
      uploaded += upload(texture, e, changed, binds);
      e.version = texture.version();
      return &e.placed;
    }
    // its stored part moved (a picture that settled): placed afresh
    release(e);
    entries_.erase(it);
  }
  if (stored.width > largest_ || stored.height > largest_) {
    // one line per picture: it would draw as nothing (or garbage) on this GPU
    if (tooLarge_.insert(texture.name()).second)
      logf("RENDER: [%s] stores %d x %d pixels, more than this GPU's %d a side; not drawn",
           texture.name().c_str(), stored.width, stored.height, largest_);
    return nullptr;
  }
  Entry e;
  e.alive = texture.lifetime();
  e.stored = stored;
  e.version = texture.version();
  int page = -1, x = 0, y = 0;
  const bool atlas = !texture.isRenderTarget() && stored.width + kGap <= pageSize_ &&
                     stored.height + kGap <= pageSize_;
  if (atlas && !allocate(stored.width, stored.height, page, x, y)) {
    // the pages are full of holes: packed afresh before the next frame, this one meanwhile
    // drawn from a texture of its own
    repack_ = true;
    page = -1;
  }
  if (page >= 0) {
    Page& p = pages_[size_t(page)];
    if (!p.id) p.id = makeTexture(pageSize_, pageSize_, binds);
    ++p.live;
    e.page = page;
    e.placed = {p.id, x, y, pageSize_, pageSize_};
  } else {
    e.placed = {makeTexture(stored.width, stored.height, binds), 0, 0, stored.width,
                stored.height};
  }
  uploaded += upload(texture, e, stored, binds);
  return &entries_.emplace(&texture, std::move(e)).first->second.placed;
}

void TextureStore::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // every picture on a page goes up again when it is next drawn, packed tight
    bool repacked = repack_ && it->second.page >= 0;
    if (it->second.alive.expired() || repacked) {
      release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  repack_ = false;
}

size_t TextureStore::gpuBytes() const {
  size_t bytes = 0;
  for (const Page& p : pages_)
    if (p.id) bytes += size_t(pageSize_) * size_t(pageSize_) * 4;
  for (const auto& [t, e] : entries_)
    if (e.page < 0) bytes += size_t(e.placed.texWidth) * size_t(e.placed.texHeight) * 4;
  return bytes;
}

}  // namespace bv::glr
