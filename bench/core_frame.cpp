// The core's share of a frame: stepping actions and schedules, dispatching a touch, visiting the
// tree into a draw list. Scenes of a few hundred to a few thousand nodes, as the levels have.
#include <benchmark/benchmark.h>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/services/Content.h"

namespace {

// Members are destroyed in reverse order, so scene and director go before the log, random, clock
// and content whose addresses the director was given.
struct World {
  bv::Log log{false};
  bv::Random random{1};
  bv::ManualClock clock;
  bv::Content content{"/nonexistent-bloomveil-content", &log};
  std::unique_ptr<bv::Director> director;
  bv::Ptr<bv::Scene> scene;

  explicit World(int nodes) {
    bv::Services s;
    s.log = &log;
    s.random = &random;
    s.clock = &clock;
    s.content = &content;
    director = std::make_unique<bv::Director>(s);
    scene = bv::Scene::create();
    // containers of 20 nodes each, like a level's panels and item strips
    bv::Node* container = nullptr;
    for (int i = 0; i < nodes; ++i) {
      // True at i = 0, so container is set before its first use; the scene's reference keeps it
      // alive. With nodes = 200 this makes 10 containers, which come on top of the 200.
      if (i % 20 == 0) {
        auto c = bv::Node::create();
        container = c.get();
        scene->addChild(c, i % 7);
      }
      auto n = bv::ColorLayer::create({255, 255, 255, 255}, {40, 40});
      n->setPosition(float(i % 640), float(i % 1136));
      container->addChild(n, i % 3);
    }
    director->runWithScene(scene);
  }
};

void BM_StepWithActionsAndSchedules(benchmark::State& state) {
  World w(int(state.range(0)));
  for (auto& c : w.scene->getChildren())
    for (auto& n : c->getChildren()) {
      // The moves of +10 and -10 cancel, so nodes do not drift however many rounds run; one pass
      // lasts 0.5 + 0.5 + 0.25 + 0.25 = 1.5 s, or 90 steps.
      n->runAction(bv::repeatForever(bv::sequence(
          {bv::moveBy(0.5, {10, 0}), bv::easeBackInOut(bv::moveBy(0.5, {-10, 0})), bv::fadeTo(0.25, 200), bv::fadeIn(0.25)})));
      // The empty callback leaves the cost of the scheduling itself; 0.25 s is 15 steps.
      n->schedule([](float) {}, 0.25, "tick");
    }
  for (auto _ : state) w.director->step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepWithActionsAndSchedules)->Arg(200)->Arg(1000)->Arg(5000);

void BM_DispatchTouchThroughListeners(benchmark::State& state) {
  World w(int(state.range(0)));
  int seen = 0;
  for (auto& c : w.scene->getChildren()) {
    auto l = bv::TouchOneByOneListener::create();
    // Both callbacks only count, so the time measured is the dispatch; 200 nodes give 10
    // containers and thus 20 listeners.
    l->onTouchBegan = [&](const bv::Touch&) { ++seen; return false; };
    c->addListener(l);
    auto all = bv::TouchAllAtOnceListener::create();
    all->onTouchesBegan = [&](const std::vector<bv::Touch>&) { ++seen; };
    c->addListener(all);
  }
  for (auto _ : state) {
    // Began and Ended go in together, so no touch is left down for the next round.
    w.director->queueTouch(bv::TouchPhase::Began, 0, {320, 568});
    w.director->queueTouch(bv::TouchPhase::Ended, 0, {320, 568});
    w.director->step(1.0 / 60.0);
  }
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_DispatchTouchThroughListeners)->Arg(200)->Arg(1000);

void BM_VisitIntoDrawList(benchmark::State& state) {
  World w(int(state.range(0)));
  bv::DrawList list;
  for (auto _ : state) {
    // No step runs in between, so every round visits an unchanged tree.
    w.director->drawFrame(list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisitIntoDrawList)->Arg(200)->Arg(1000)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
