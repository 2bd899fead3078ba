/*
 * Drives a director through scenes in virtual time. Touches and the back key are put in the
 * director's queue and then one frame is run to deliver them. Time passes in frames(), which moves
 * the director and the clock on by the same amount. The find methods search the tree of the
 * running scene and give null or an empty list when there is none.
 */
#include "tests/support/SceneHarness.h"

#include <cmath>

namespace bvtest {

SceneHarness::SceneHarness() : SceneHarness(Options{}) {}

// The services are handed over as plain pointers to members. director_ is declared last in the
// class, so it is built after them and destroyed before them; keep that order.
SceneHarness::SceneHarness(Options o) : random_(o.seed), content_(o.contentRoot, &log_) {
  bv::Services s;
  s.log = &log_;
  s.random = &random_;
  s.clock = &clock_;
  s.content = &content_;
  s.audio = o.audio;
  s.store = o.store;
  s.host = o.host;
  s.links = o.links;
  director_ = std::make_unique<bv::Director>(s);
  director_->setFrameSize(o.frame);
  director_->setDesignResolution(o.design, o.policy);
}

SceneHarness::~SceneHarness() = default;

void SceneHarness::run(bv::Ptr<bv::Scene> scene) {
  director_->makeCurrent();
  if (director_->getRunningScene())
    director_->replaceScene(std::move(scene));
  else
    director_->runWithScene(std::move(scene));
}

void SceneHarness::step(double seconds) {
  // Rounding matters because the quotient may fall just below a whole number, and truncation would
  // then lose a frame. 0.5 s gives 30 frames, 0.005 s gives none.
  frames(static_cast<int>(std::llround(seconds / kFrame)));
}

void SceneHarness::frames(int n) {
  for (int i = 0; i < n; ++i) {
    director_->step(kFrame);
    clock_.advance(kFrame);
  }
}

void SceneHarness::touch(bv::TouchPhase phase, bv::Vec2 p, int id) {
  director_->queueTouch(phase, id, p);
  frames(1);
}

void SceneHarness::down(bv::Vec2 p, int id) { touch(bv::TouchPhase::Began, p, id); }
void SceneHarness::move(bv::Vec2 p, int id) { touch(bv::TouchPhase::Moved, p, id); }
void SceneHarness::up(bv::Vec2 p, int id) { touch(bv::TouchPhase::Ended, p, id); }
void SceneHarness::cancel(bv::Vec2 p, int id) { touch(bv::TouchPhase::Cancelled, p, id); }

void SceneHarness::tap(bv::Vec2 p, int id) {
  down(p, id);
  up(p, id);
}

// Takes moves + 2 frames. From x = 0 to 100 with 4 moves, the finger passes 25, 50, 75 and 100,
// then lifts at the end point. With 0 moves the loop, and so its division, is skipped.
void SceneHarness::drag(bv::Vec2 from, bv::Vec2 to, int moves, int id) {
  down(from, id);
  for (int i = 1; i <= moves; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(moves);
    move(from + (to - from) * f, id);
  }
  up(to, id);
}

void SceneHarness::back() {
  director_->queueKey(bv::KeyCode::Back);
  frames(1);
}

std::vector<bv::Node*> SceneHarness::findAll(const std::function<bool(bv::Node&)>& pred) const {
  std::vector<bv::Node*> out;
  // A lambda cannot name itself, so it receives itself as a parameter in order to recurse. A
  // parent is listed before its children.
  auto walk = [&](auto& self, bv::Node* n) -> void {
    if (pred(*n)) out.push_back(n);
    for (auto& c : n->getChildren()) self(self, c.get());
  };
  if (bv::Node* root = scene()) walk(walk, root);
  return out;
}

std::vector<bv::Node*> SceneHarness::findAllByPicture(const std::string& picture) const {
  return findAll([&](bv::Node& n) { return n.pictureName() == picture; });
}

bv::Node* SceneHarness::findByPicture(const std::string& picture) const {
  bv::Node* root = scene();
  return root ? root->findNode([&](bv::Node& n) { return n.pictureName() == picture; }) : nullptr;
}

bv::Node* SceneHarness::findByTag(int tag) const {
  bv::Node* root = scene();
  return root ? root->findNode([&](bv::Node& n) { return n.getTag() == tag; }) : nullptr;
}

bv::Node* SceneHarness::findByKind(const std::string& kindName) const {
  bv::Node* root = scene();
  return root ? root->findNode([&](bv::Node& n) { return kindName == n.kindName(); }) : nullptr;
}

// A node's position is relative to its parent, so the parent does the conversion, not the node
// itself. A null node, as from a failed find, gives a default point instead of a crash.
bv::Vec2 SceneHarness::worldPosition(const bv::Node* node) const {
  if (!node) return {};
  const bv::Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace bvtest
