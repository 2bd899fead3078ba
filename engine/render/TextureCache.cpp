#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/services/Content.h"
#include "engine/services/Log.h"

namespace bv {

TextureCache::~TextureCache() { waitForPreload(); }

Ptr<Texture> TextureCache::load(const std::string& name) {
  if (!content_) {
    if (log_) log_->printf("CONTENT: [%s] no content folder to read it from", name.c_str());
    return nullptr;
  }
  auto bytes = content_->read(name);  // a missing file is logged by the content service
  if (!bytes) return nullptr;
  std::string why;
  Ptr<Texture> tex = decodeImage(bytes->data(), bytes->size(), &why);
  if (!tex) {
    content_->reportBroken(name, why);
    return nullptr;
  }
  tex->setName(name);
  return tex;
}

// reference counts are not atomic: a texture made on a worker is only moved (never copied) until
// it sits in the map, and copies out of the map are taken under the lock
Ptr<Texture> TextureCache::get(const std::string& name) {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    if (!loading_.count(name)) break;
    loaded_.wait(lock);
  }
  loading_.insert(name);
  lock.unlock();
  Ptr<Texture> tex = load(name);
  lock.lock();
  loading_.erase(name);
  auto& slot = cache_[name];
  slot = std::move(tex);
  loaded_.notify_all();
  return slot;
}

bool TextureCache::has(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = cache_.find(name);
  return it != cache_.end() && it->second;
}

void TextureCache::preload(const std::vector<std::string>& names) {
  auto todo = std::make_shared<std::vector<std::string>>();
  {
    std::lock_guard lock(mutex_);
    for (const auto& n : names) {
      if (cache_.count(n) || loading_.count(n)) continue;
      if (std::find(todo->begin(), todo->end(), n) != todo->end()) continue;
      loading_.insert(n);
      todo->push_back(n);
    }
  }
  if (todo->empty()) return;
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  threads = std::min<unsigned>(threads, unsigned(todo->size()));
  auto next = std::make_shared<std::atomic<size_t>>(0);
  std::lock_guard lock(mutex_);
  for (unsigned t = 0; t < threads; ++t) {
    workers_.emplace_back([this, todo, next] {
      for (size_t i; (i = next->fetch_add(1)) < todo->size();) {
        const std::string& name = (*todo)[i];
        Ptr<Texture> tex = load(name);
        std::lock_guard inner(mutex_);
        loading_.erase(name);
        cache_[name] = std::move(tex);
        loaded_.notify_all();
      }
    });
  }
}

void TextureCache::waitForPreload() {
  std::vector<std::thread> running;
  {
    std::lock_guard lock(mutex_);
    running.swap(workers_);
  }
  for (auto& t : running) t.join();
}

void TextureCache::purge() {
  waitForPreload();
  std::unordered_map<std::string, Ptr<Texture>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(cache_);
  }
  // released outside the lock: freeing pixel memory can take a while
}

size_t TextureCache::byteSize() const {
  std::lock_guard lock(mutex_);
  size_t total = 0;
  for (const auto& [name, tex] : cache_)
    if (tex) total += tex->byteSize();
  return total;
}

}  // namespace bv
