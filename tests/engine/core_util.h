// Small pieces shared by the core tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/support/SceneHarness.h"

namespace coretest {

// where the content root points in core tests: nothing in it, pictures stay 0 x 0
inline bvtest::SceneHarness::Options noContent() {
  bvtest::SceneHarness::Options o;
  o.contentRoot = "/nonexistent-bloomveil-content";
  return o;
}

// a scene and the node under test, entered at once
struct Stage {
  bvtest::SceneHarness h{noContent()};
  bv::Ptr<bv::Scene> scene = bv::Scene::create();
  bv::Node* node = nullptr;
  Stage() {
    auto n = bv::Node::create();
    node = n.get();
    scene->addChild(n);
    h.run(scene);
  }
};

// a layer that writes what happens to it into a shared log
class Probe : public bv::Layer {
 public:
  Probe(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  ~Probe() override {
    if (log_) log_->push_back(name_ + " destroyed");
  }
  void onEnter() override {
    log_->push_back(name_ + " enter");
    bv::Layer::onEnter();
  }
  void onExit() override {
    log_->push_back(name_ + " exit");
    bv::Layer::onExit();
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

inline bv::Ptr<bv::Scene> sceneWith(bv::Ptr<bv::Node> layer) {
  auto s = bv::Scene::create();
  s->addChild(std::move(layer));
  return s;
}

}  // namespace coretest
