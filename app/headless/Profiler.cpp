/*
 * Times the game's step plus draw for each frame and gathers the results per scene class and per
 * scene change. frame() does the gathering: it steps, draws, lets noteChanges compare the
 * director's scenes with those remembered from the frame before, then files the time under the
 * scene now shown. figures() sorts copies and changes no state, so it can be taken between frames;
 * toJson() only formats what it returned, and write() puts that in a file.
 */
#include "app/headless/Profiler.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

#include "app/GameApp.h"
#include "app/headless/TreeDump.h"
#include "engine/media/Label.h"
#include "engine/render/TextureCache.h"

namespace app {

namespace {

// taken during static initialisation, before main: as close to the process's start as the
// program itself can see
const Profiler::Clock::time_point kProcessStart = Profiler::Clock::now();

double msBetween(Profiler::Clock::time_point a, Profiler::Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// resident bytes now
size_t residentBytes() {
  // The second number in statm is the resident size in pages, hence the scaling. A failed read
  // gives 0, which can never pass the strict peak test in frame().
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * size_t(sysconf(_SC_PAGESIZE));
}

// A missing scene or layer gives an empty name, so frames drawn with neither are summed up
// together under that name.
std::string sceneClass(const bv::Scene* scene) {
  if (!scene || !scene->mainLayer()) return {};
  return className(*scene->mainLayer());
}

// nearest rank: the smallest value with at least `q` of the values at or below it
double quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  // With 10 values, q 0.5 gives rank 5, index 4, and q 0.99 gives ceil(9.9) = 10, the largest. The
  // clamp keeps rank 0 from turning into index -1.
  size_t rank = size_t(std::ceil(q * double(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double rounded(double ms) { return std::round(ms * 1000) / 1000; }

}  // namespace

Profiler::Clock::time_point Profiler::processStart() { return kProcessStart; }

Profiler::Profiler(GameApp& game) : game_(game) {}

// The reference points into scenes_ and lasts only until a later call adds a scene. New names go
// at the end, which keeps the order of first showing.
Profiler::SceneStats& Profiler::statsFor(const std::string& name) {
  for (auto& s : scenes_)
    if (s.name == name) return s;
  scenes_.push_back({name, {}, 0});
  return scenes_.back();
}

// a replacement shows in the step that takes it up: a new incoming scene (a fade starts) or a
// new running scene that was not the incoming one (a change at once)
void Profiler::noteChanges(Clock::time_point frameStart) {
  bv::Director& d = game_.director();
  const bv::Scene* running = d.getRunningScene();
  const bv::Scene* incoming = d.getIncomingScene();
  const void* target = nullptr;
  // When a fade ends, the incoming scene becomes the running one; the test against lastIncoming_
  // keeps that from counting as a second change.
  if (incoming && incoming != lastIncoming_)
    target = incoming;
  else if (!incoming && running && running != lastRunning_ && running != lastIncoming_)
    target = running;
  if (target) {
    for (auto& c : changes_) c.open = false;  // the director ignores overlapping requests
    Change c;
    // named as it was when the frame began: a change at once has released it already
    c.from = lastRunningName_;
    c.to = sceneClass(static_cast<const bv::Scene*>(target));
    c.target = target;
    c.requested = changes_.empty() && !lastRunning_ ? kProcessStart : frameStart;
    changes_.push_back(std::move(c));
  }
  // Updated last, since the tests above need the previous frame's values. The name is stored as
  // text because the scene may be gone when the next change needs it.
  lastRunning_ = running;
  lastIncoming_ = incoming;
  lastRunningName_ = sceneClass(running);
}

void Profiler::frame(double dt) {
  bv::Director& d = game_.director();
  // Judged by the state the previous frame left, so the frame that asks for a change does not
  // wait; the next one is the first that can.
  bool pacing = !changes_.empty() && changes_.back().open;
  if (pacing && lastFrameStart_ != Clock::time_point{}) {
    // The slot counts from the last frame's start: with dt 0.02 it is 20 ms later. A slot already
    // past does not delay the frame, and the sleep stays outside the measured time.
    auto slot = lastFrameStart_ +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
    std::this_thread::sleep_until(slot);
  }
  Clock::time_point start = Clock::now();
  lastFrameStart_ = start;
  game_.step(dt);
  game_.draw(frame_);
  Clock::time_point end = Clock::now();
  double ms = msBetween(start, end);

  // Must come before the block on open changes below, so the frame that starts a change also
  // counts towards its longest frame.
  noteChanges(start);
  const bv::Scene* shown = d.getShownScene();
  SceneStats& stats = statsFor(sceneClass(shown));
  stats.frameMs.push_back(ms);
  stats.textureBytes = std::max(stats.textureBytes, bv::TextureCache::of(d).byteSize());
  const bv::Compositor::MemoryUse drawn = game_.compositor().memoryUse();
  stats.copyBytes = std::max(stats.copyBytes, drawn.copies);
  stats.backdropBytes = std::max(stats.backdropBytes, drawn.backdrop);
  // The whole breakdown is replaced at each new peak, so its figures belong to one frame and can
  // be compared with that frame's resident size.
  if (size_t rss = residentBytes(); rss > peakMemory_.rss) {
    MemoryFigures& m = peakMemory_;
    m.rss = rss;
    m.pictures = bv::TextureCache::of(d).byteSize();
    m.copies = drawn.copies;
    m.backdrop = drawn.backdrop;
    m.scratch = drawn.scratch;
    m.coverage = drawn.coverage;
    // Capacity rather than size, as the vector keeps that memory even when the picture is smaller;
    // 4 bytes a pixel.
    m.framebuffer = frame_.pixels.capacity() * 4;
    m.fonts = bv::FontCache::of(d).byteSize();
    m.audio = d.services().audio ? d.services().audio->byteSize() : 0;
    m.scene = stats.name;
  }

  if (!changes_.empty() && changes_.back().open) {
    Change& c = changes_.back();
    c.maxFrameMs = std::max(c.maxFrameMs, ms);
    if (c.firstFrameMs < 0 && shown == c.target) c.firstFrameMs = msBetween(c.requested, end);
    // A change made without a fade can be noted, shown and closed within one frame, and then no
    // frame is paced for it.
    if (c.firstFrameMs >= 0 && !d.isTransitioning()) c.open = false;
  }
}

Profiler::Figures Profiler::figures() const {
  Figures f;
  for (const auto& s : scenes_) {
    // Sorted as a copy, because this method is const and the stored times stay in frame order.
    std::vector<double> sorted = s.frameMs;
    std::sort(sorted.begin(), sorted.end());
    f.scenes.push_back({s.name, sorted.size(), quantile(sorted, 0.5), quantile(sorted, 0.99),
                        sorted.empty() ? 0 : sorted.back(), s.textureBytes, s.copyBytes,
                        s.backdropBytes});
  }
  for (const auto& c : changes_) {
    ChangeFigures g{c.from, c.to, std::nullopt, c.maxFrameMs};
    if (c.firstFrameMs >= 0) g.requestToFirstFrameMs = c.firstFrameMs;
    f.changes.push_back(std::move(g));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // ru_maxrss counts kilobytes on Linux
  // This is the kernel's own peak, while peakMemory_ is sampled once a frame, so the two can
  // differ.
  f.peakRssMb = double(usage.ru_maxrss) / 1024.0;
  f.peakMemory = peakMemory_;
  return f;
}

bv::Json Profiler::toJson(const Figures& f) {
  bv::Json scenes = bv::Json::object();
  for (const auto& s : f.scenes) {
    bv::Json j = bv::Json::object();
    j.set("frames", s.frames);
    j.set("median_ms", rounded(s.medianMs));
    j.set("p99_ms", rounded(s.p99Ms));
    j.set("max_ms", rounded(s.maxMs));
    j.set("texture_bytes", s.textureBytes);
    j.set("copy_bytes", s.copyBytes);
    j.set("backdrop_bytes", s.backdropBytes);
    // statsFor keeps one entry per name, so no scene overwrites another here.
    scenes.set(s.name, std::move(j));
  }
  bv::Json changes = bv::Json::array();
  for (const auto& c : f.changes) {
    bv::Json j = bv::Json::object();
    j.set("from", c.from);
    j.set("to", c.to);
    j.set("request_to_first_frame_ms",
          c.requestToFirstFrameMs ? bv::Json(rounded(*c.requestToFirstFrameMs)) : bv::Json());
    j.set("max_frame_ms", rounded(c.maxFrameMs));
    changes.push(std::move(j));
  }
  bv::Json out = bv::Json::object();
  out.set("scenes", std::move(scenes));
  out.set("scene_changes", std::move(changes));
  out.set("peak_rss_mb", std::round(f.peakRssMb * 10) / 10);
  const MemoryFigures& m = f.peakMemory;
  auto mb = [](size_t bytes) { return std::round(double(bytes) / (1 << 20) * 10) / 10; };
  const size_t known =
      m.pictures + m.copies + m.backdrop + m.scratch + m.framebuffer + m.coverage + m.fonts + m.audio;
  bv::Json peak = bv::Json::object();
  peak.set("rss", mb(m.rss));
  peak.set("decoded_pictures", mb(m.pictures));
  peak.set("copies", mb(m.copies));
  peak.set("backdrop", mb(m.backdrop));
  peak.set("compositor_scratch", mb(m.scratch));
  peak.set("framebuffer", mb(m.framebuffer));
  peak.set("coverage", mb(m.coverage));
  peak.set("fonts", mb(m.fonts));
  peak.set("audio", mb(m.audio));
  // The known parts can add up to more than the resident size, for example when reserved pages
  // were never touched; the test keeps the unsigned difference from wrapping.
  peak.set("other", mb(m.rss > known ? m.rss - known : 0));
  peak.set("scene", m.scene);
  out.set("peak_memory", std::move(peak));
  return out;
}

bool Profiler::write(const std::string& path) const {
  // If the path cannot be opened, the output below does nothing and the result is false.
  std::ofstream out(path, std::ios::binary);
  out << report().dump(1) << "\n";
  return bool(out);
}

}  // namespace app
