#include "app/headless/Profiler.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

#include "app/GameApp.h"
#include "app/headless/TreeDump.h"
#include "engine/render/TextureCache.h"

namespace app {

namespace {

// taken during static initialisation, before main: as close to the process's start as the
// program itself can see
const Profiler::Clock::time_point kProcessStart = Profiler::Clock::now();

double msBetween(Profiler::Clock::time_point a, Profiler::Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string sceneClass(const bv::Scene* scene) {
  if (!scene || !scene->mainLayer()) return {};
  return className(*scene->mainLayer());
}

// nearest rank: the smallest value with at least `q` of the values at or below it
double quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  size_t rank = size_t(std::ceil(q * double(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double rounded(double ms) { return std::round(ms * 1000) / 1000; }

}  // namespace

Profiler::Clock::time_point Profiler::processStart() { return kProcessStart; }

Profiler::Profiler(GameApp& game) : game_(game) {}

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
  lastRunning_ = running;
  lastIncoming_ = incoming;
  lastRunningName_ = sceneClass(running);
}

void Profiler::frame(double dt) {
  bv::Director& d = game_.director();
  bool pacing = !changes_.empty() && changes_.back().open;
  if (pacing && lastFrameStart_ != Clock::time_point{}) {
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

  noteChanges(start);
  const bv::Scene* shown = d.getShownScene();
  SceneStats& stats = statsFor(sceneClass(shown));
  stats.frameMs.push_back(ms);
  stats.textureBytes = std::max(stats.textureBytes, bv::TextureCache::of(d).byteSize());

  if (!changes_.empty() && changes_.back().open) {
    Change& c = changes_.back();
    c.maxFrameMs = std::max(c.maxFrameMs, ms);
    if (c.firstFrameMs < 0 && shown == c.target) c.firstFrameMs = msBetween(c.requested, end);
    if (c.firstFrameMs >= 0 && !d.isTransitioning()) c.open = false;
  }
}

Profiler::Figures Profiler::figures() const {
  Figures f;
  for (const auto& s : scenes_) {
    std::vector<double> sorted = s.frameMs;
    std::sort(sorted.begin(), sorted.end());
    f.scenes.push_back({s.name, sorted.size(), quantile(sorted, 0.5), quantile(sorted, 0.99),
                        sorted.empty() ? 0 : sorted.back(), s.textureBytes});
  }
  for (const auto& c : changes_) {
    ChangeFigures g{c.from, c.to, std::nullopt, c.maxFrameMs};
    if (c.firstFrameMs >= 0) g.requestToFirstFrameMs = c.firstFrameMs;
    f.changes.push_back(std::move(g));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // ru_maxrss counts kilobytes on Linux
  f.peakRssMb = double(usage.ru_maxrss) / 1024.0;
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
  return out;
}

bool Profiler::write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out << report().dump(1) << "\n";
  return bool(out);
}

}  // namespace app
