// Small helpers shared by the media tests: paths to the real particle exports, a temporary
// content folder, and a running scene with one layer on the scene harness.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Scene.h"
#include "engine/media/ParticleConfig.h"
#include "engine/render/TextureCache.h"
#include "tests/support/SceneHarness.h"

namespace bv {
// readable values in failure messages
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.origin.x << ", " << r.origin.y << " " << r.size.width << " x " << r.size.height << ")";
}
inline void PrintTo(const Color4B& c, std::ostream* os) {
  *os << "{" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << "}";
}
}  // namespace bv

namespace bvtest {

std::string sourceDir();  // tests/support/Paths.cpp

// real particle exports from public repositories (see SOURCES.md there)
inline std::string particleExportsDir() { return sourceDir() + "/tests/media/data/particles"; }

inline std::string readTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("test file missing: " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// 60 particles a second that live 1 s and stay where they are born: size 10, white, forever
inline bv::ParticleConfig stillEmitter() {
  bv::ParticleConfig c;
  c.maxParticles = 60;
  c.life = 1;
  c.duration = -1;
  c.startSize = c.finishSize = 10;
  c.startColor = c.finishColor = {1, 1, 1, 1};
  return c;
}

class MediaTempDir {
 public:
  MediaTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bv-media-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~MediaTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  MediaTempDir(const MediaTempDir&) = delete;
  MediaTempDir& operator=(const MediaTempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream(file(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }

 private:
  std::string path_;
};

// a running scene holding one layer, on a director whose content is a fresh temporary folder
struct MediaStage {
  explicit MediaStage(uint32_t seed = 1) : harness(options(dir, seed)) {
    scene = bv::Scene::create();
    layer = bv::Layer::create();
    scene->addChild(layer);
    harness.run(scene);
  }

  // a w x h picture of one opaque colour (ARGB) in the content folder
  void writePicture(const std::string& name, int w, int h, uint32_t argb = 0xFFFFFFFF) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    std::vector<uint32_t> px(size_t(w) * size_t(h), argb);
    bv::writePng(dir.file(name), px.data(), w, h, w);
  }

  bv::DrawList drawList() {
    bv::DrawList list;
    harness.director().drawFrame(list);
    return list;
  }

  size_t logLinesWith(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& l : harness.logLines()) n += l.find(fragment) != std::string::npos;
    return n;
  }

  MediaTempDir dir;
  SceneHarness harness;
  bv::Ptr<bv::Scene> scene;
  bv::Ptr<bv::Layer> layer;

 private:
  static SceneHarness::Options options(const MediaTempDir& d, uint32_t seed) {
    SceneHarness::Options o;
    o.contentRoot = d.path();
    o.seed = seed;
    return o;
  }
};

}  // namespace bvtest
