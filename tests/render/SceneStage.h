// A director with a small window and a temporary content folder, for pixel tests of nodes.
#pragma once

#include <memory>

#include "PixelTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Content.h"
#include "engine/services/Log.h"

namespace rt {

class SceneStage {
 public:
  // a window of w x h pixels showing a design of the same size, or of w / scale wide
  SceneStage(int w, int h, float scale = 1) : width_(w), height_(h) {
    bv::Services s;
    s.log = &log;
    s.random = &random;
    s.clock = &clock;
    s.content = &content;
    director = std::make_unique<bv::Director>(s);
    director->setFrameSize({float(w), float(h)});
    director->setDesignResolution({w / scale, h / scale}, bv::ResolutionPolicy::FixedWidth);
    scene = bv::Scene::create();
    director->runWithScene(scene);
  }

  void writePicture(const std::string& name, const std::vector<std::string>& rows) {
    auto tex = pictureOf(rows);
    std::vector<uint32_t> px(size_t(tex->width()) * size_t(tex->height()));
    for (int y = 0; y < tex->height(); ++y)
      for (int x = 0; x < tex->width(); ++x)
        px[size_t(y * tex->width() + x)] = tex->pixelAt(x, y);
    bv::writePng(dir.file(name), px.data(), tex->width(), tex->height(), tex->width());
  }
  void writeSolid(const std::string& name, int w, int h, uint32_t px) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), px);
    bv::writePng(dir.file(name), pixels.data(), w, h, w);
  }

  // the frame as the headless runner draws it
  bv::Framebuffer frame() {
    bv::DrawList list;
    director->drawFrame(list);
    bv::Framebuffer fb;
    fb.resize(width_, height_);
    compositor.compose(list, screenView(height_, director->getViewScale()), fb);
    return fb;
  }

  size_t logLinesWith(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& l : log.lines()) n += l.find(fragment) != std::string::npos;
    return n;
  }

  TempDir dir;
  bv::Log log{false};
  bv::Random random;
  bv::ManualClock clock;
  bv::Content content{dir.path(), &log};
  std::unique_ptr<bv::Director> director;
  bv::Ptr<bv::Scene> scene;
  bv::Compositor compositor;

 private:
  int width_, height_;
};

}  // namespace rt
