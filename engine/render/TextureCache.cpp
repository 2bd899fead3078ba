#include "engine/render/TextureCache.h"

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Director.h"
#include "engine/render/WorkerPool.h"
#include "engine/services/Content.h"
#include "engine/services/Log.h"

namespace bv {

namespace {

// one picture's decode: queued for a worker, or done on the spot by whoever needs it first
class DecodeJob final : public PendingPixels {
 public:
  DecodeJob(std::string name, std::vector<uint8_t> bytes, Content* content)
      : name_(std::move(name)), bytes_(std::move(bytes)), content_(content) {}

  // a worker's turn: false when someone else has taken the job up already
  bool claim() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Queued) return false;
    state_ = State::Running;
    return true;
  }
  void run() {
    std::string why;
    Ptr<Texture> tex = decodeImage(bytes_.data(), bytes_.size(), &why);
    std::vector<uint8_t>().swap(bytes_);
    bool ok = tex != nullptr;
    if (tex) {
      result_.stored = tex->stored();
      result_.pixels = std::move(tex->pixelVector());
      // worked out here rather than by the first frame that draws the picture
      Texture::analysePixels(result_.stored, tex->width(), tex->height(), result_.pixels,
                             result_.opaque, result_.uniform);
      result_.analysed = true;
    } else if (content_) {
      content_->reportBroken(name_, why);
    }
    // the decoded texture was made and dropped on this thread: nothing else ever saw it
    tex = nullptr;
    std::lock_guard lock(mutex_);
    ok_ = ok;
    state_ = State::Done;
    done_.notify_all();
  }
  bool ready() override {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
  }
  bool take(DecodedPixels& out) override {
    if (claim()) run();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return state_ == State::Done; });
    out = std::move(result_);
    return ok_;
  }

 private:
  enum class State { Queued, Running, Done };
  std::string name_;
  std::vector<uint8_t> bytes_;
  Content* content_;
  std::mutex mutex_;
  std::condition_variable done_;
  State state_ = State::Queued;
  bool ok_ = false;
  DecodedPixels result_;
};

// large pixel buffers go straight back to the system when freed, so the memory of the pictures
// a scene dropped does not stay with the process
void returnLargeBuffersToTheSystem() {
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
}

}  // namespace

// leave a core to the main thread; four workers at most
static unsigned decodeThreads() {
  unsigned n = std::thread::hardware_concurrency();
  return std::clamp(n > 1 ? n - 1 : 1u, 1u, 4u);
}

// worker threads taking decode jobs in order; a job someone needs at once is done by them
class TextureCache::Decoder : public WorkerPool<DecodeJob> {
 public:
  Decoder() : WorkerPool(decodeThreads()) {}
};

TextureCache::TextureCache(Content* content, Log* log) : content_(content), log_(log) {
  returnLargeBuffersToTheSystem();
}

TextureCache::~TextureCache() = default;

TextureCache& TextureCache::of(Director& director) {
  static const char key = 0;
  if (DirectorPart* made = director.part(&key)) return static_cast<TextureCache&>(*made);
  auto& services = director.services();
  return static_cast<TextureCache&>(
      director.addPart(&key, std::make_unique<TextureCache>(services.content, services.log)));
}

Ptr<Texture> TextureCache::request(const std::string& name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) {
    it->second.lastHeld = round_;
    return it->second.texture;
  }
  Entry& entry = cache_[name];
  entry.lastHeld = round_;
  if (!content_) {
    if (log_) log_->printf("CONTENT: [%s] no content folder to read it from", name.c_str());
    return nullptr;
  }
  auto bytes = content_->read(name);  // a missing file is logged by the content service
  if (!bytes) return nullptr;
  int w = 0, h = 0;
  if (!readPngSize(bytes->data(), bytes->size(), w, h)) {
    // no PNG header to size it from (a TIFF, or no picture at all): decoded here and now
    std::string why;
    Ptr<Texture> tex = decodeImage(bytes->data(), bytes->size(), &why);
    if (!tex) {
      content_->reportBroken(name, why);
      return nullptr;
    }
    tex->setName(name);
    entry.texture = tex;
    return tex;
  }
  auto tex = make<Texture>(w, h, PixelRect{}, std::vector<uint32_t>{});
  tex->setName(name);
  auto job = std::make_shared<DecodeJob>(name, std::move(*bytes), content_);
  tex->setPending(job);
  if (!decoder_) decoder_ = std::make_unique<Decoder>();
  decoder_->push(std::move(job));
  entry.texture = tex;
  return tex;
}

Ptr<Texture> TextureCache::get(const std::string& name) {
  Ptr<Texture> tex = request(name);
  if (tex && !tex->settle()) {
    cache_[name].texture = nullptr;  // remembered as broken
    return nullptr;
  }
  return tex;
}

bool TextureCache::has(const std::string& name) const {
  auto it = cache_.find(name);
  return it != cache_.end() && it->second.texture && !it->second.texture->isBroken();
}

void TextureCache::preload(const std::vector<std::string>& names) {
  for (const auto& n : names) request(n);
}

void TextureCache::waitForPreload() {
  for (auto& [name, entry] : cache_)
    if (entry.texture && !entry.texture->settle()) entry.texture = nullptr;
}

void TextureCache::purge() {
  std::unordered_map<std::string, Entry> dropped;
  dropped.swap(cache_);
}

void TextureCache::trim(size_t keepBytes) {
  ++round_;
  std::vector<std::pair<const std::string*, Entry*>> loose;
  for (auto& [name, entry] : cache_) {
    if (!entry.texture) continue;
    if (entry.texture->referenceCount() > 1) {
      entry.lastHeld = round_;
      ++entry.rounds;
    } else {
      loose.emplace_back(&name, &entry);
    }
  }
  // kept: the pictures held in the most rounds (the screens between the levels), then the
  // most recently held
  std::sort(loose.begin(), loose.end(), [](const auto& a, const auto& b) {
    if (a.second->rounds != b.second->rounds) return a.second->rounds > b.second->rounds;
    return a.second->lastHeld > b.second->lastHeld;
  });
  size_t kept = 0;
  std::vector<std::string> drop;
  for (auto& [name, entry] : loose) {
    // a picture still being decoded counts at its full size
    size_t bytes = entry->texture->isPending()
                       ? size_t(entry->texture->width()) * size_t(entry->texture->height()) * 4
                       : entry->texture->byteSize();
    if (kept + bytes <= keepBytes) {
      kept += bytes;
      continue;
    }
    drop.push_back(*name);
  }
  for (const auto& name : drop) cache_.erase(name);
}

size_t TextureCache::byteSize() const {
  size_t total = 0;
  for (const auto& [name, entry] : cache_)
    if (entry.texture) total += entry.texture->byteSize();
  return total;
}

}  // namespace bv
