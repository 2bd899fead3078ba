// Every screen a child touches, entered while the simulated host's banner shows, at the four
// window shapes: nothing the child must touch (buttons, tokens, tools, rubbish, dishes, item
// strips, popups, Done) has any of its box under the banner.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/NativeAdNetwork.h"
#include "app/host/SimulatedHost.h"
#include "dressup/ItemPanelScene.h"
#include "engine/media/Menu.h"
#include "engine/media/ScrollView.h"
#include "home/Cleaning_House.h"
#include "home/Dinner_View.h"
#include "home/Stage_Decoration.h"
#include "home/Wedding_View.h"
#include "kit/LevelFrame.h"
#include "shell/Level_Screen.h"
#include "shell/Levels.h"
#include "shell/Main_Screen.h"
#include "spa/SpaScene.h"
#include "state/Globals.h"
#include "tests/support/game/GameHarness.h"

namespace {

using Nodes = std::vector<const bv::Node*>;

bv::Rect worldRect(const bv::Node& n, bv::Size size) {
  return n.nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}
bv::Rect worldBox(const bv::Node& n) { return worldRect(n, n.getContentSize()); }

bool shown(const bv::Node& n) {
  for (const bv::Node* p = &n; p; p = p->getParent())
    if (!p->isVisible()) return false;
  return true;
}

bool overlaps(bv::Rect a, bv::Rect b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

// the part a finger can reach: on the view and inside every clipping scroll view around it
// (tokens scrolled out of the map's view, items parked at far points and other pages are not)
bool reachable(const bv::Node& n, bv::Rect view) {
  bv::Rect box = worldBox(n);
  if (!overlaps(box, view)) return false;
  for (const bv::Node* p = n.getParent(); p; p = p->getParent())
    if (auto* sv = dynamic_cast<const bv::ScrollView*>(p))
      if (!overlaps(box, worldRect(*sv, sv->getViewSize()))) return false;
  return true;
}

void collect(const bv::Node& n, const std::function<bool(const bv::Node&)>& pred, Nodes& out) {
  if (pred(n)) out.push_back(&n);
  for (auto& c : n.getChildren()) collect(*c, pred, out);
}

template <size_t N, class T>
void addAll(Nodes& out, const std::array<T*, N>& nodes) {
  for (T* n : nodes)
    if (n) out.push_back(n);
}

// what a child touches on each screen, beyond the buttons every screen has (menu items)
Nodes levelTargets(bv::Node& layer) {
  Nodes out;
  if (auto* s = dynamic_cast<Main_Screen*>(&layer)) {
    out = {s->playButton(), s->soundButton(), s->moreButton(), s->rateButton()};
  } else if (auto* s = dynamic_cast<Level_Screen*>(&layer)) {
    collect(layer, [](const bv::Node& n) { return n.getTag() > 100 && n.getTag() <= 111; }, out);
    out.push_back(s->homeButton());
  } else if (auto* s = dynamic_cast<SpaScene*>(&layer)) {
    addAll(out, s->toolIcon);
    addAll(out, s->cucumberIcon);
    addAll(out, s->padIcon);
  } else if (auto* s = dynamic_cast<ItemPanelScene*>(&layer)) {
    addAll(out, s->categoryButtons);
    for (auto& strip : s->stripElements) addAll(out, strip);
    out.insert(out.end(), {s->okButton, s->yesButton, s->noButton});
  } else if (auto* s = dynamic_cast<Cleaning_House*>(&layer)) {
    addAll(out, s->toolSprite);
    addAll(out, s->dartSprite);
    out.push_back(s->binDropZone);
  } else if (auto* s = dynamic_cast<Dinner_View*>(&layer)) {
    addAll(out, s->panelFood);
  } else if (auto* s = dynamic_cast<Stage_Decoration*>(&layer)) {
    addAll(out, s->panelButton);
  } else if (auto* s = dynamic_cast<Wedding_View*>(&layer)) {
    out.push_back(s->nextButton);
  }
  std::erase(out, nullptr);
  return out;
}

struct Screen {
  const char* name;
  std::function<bv::Ptr<bv::Scene>()> make;
};

std::vector<Screen> screens() {
  std::vector<Screen> out{{"home", &Main_Screen::createScene}, {"map", &Level_Screen::createScene}};
  for (const LevelEntry& e : levels::table())
    out.push_back({e.sceneClass, [n = e.number] {
                     Which_Level = n;
                     return levels::createScene(n);
                   }});
  return out;
}

class UnderTheBanner : public bvtest::GameTest, public ::testing::WithParamInterface<bv::Size> {
 protected:
  UnderTheBanner() {
    sim_ = &adoptHost(std::make_unique<app::SimulatedHost>());
    restart(GetParam());
    launch();
  }
  void step(double seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) {
      sim_->update(1.0 / 60);
      h().frames(1);
    }
  }
  // the banner's top edge in design units of the view
  float bannerTop() {
    bv::Director& d = h().director();
    return sim_->bannerHeightPixels() * d.getVisibleSize().height / d.getFrameSize().height;
  }

  app::SimulatedHost* sim_ = nullptr;
};

TEST_P(UnderTheBanner, NothingAChildTouchesLiesUnderIt) {
  NativeAdNetwork::getInstance()->AllShowBannerAd();
  step(1.0);
  ASSERT_TRUE(sim_->bannerShown());
  ASSERT_LT(store().getFloat("AdScale"), 1.0f);
  const float top = bannerTop();
  const bv::Rect view({0, 0}, h().director().getVisibleSize());

  for (const Screen& screen : screens()) {
    SCOPED_TRACE(screen.name);
    h().run(screen.make());
    // past every opening animation and touch pause
    step(4.0);
    bv::Scene* scene = h().scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->mainLayer(), nullptr);
    Nodes targets = levelTargets(*scene->mainLayer());
    EXPECT_FALSE(targets.empty()) << "no targets known for this screen";
    collect(*scene, [](const bv::Node& n) {
      return dynamic_cast<const bv::MenuItem*>(&n) != nullptr;
    }, targets);
    // Done shows only once the level is finished; where it will show counts now
    if (auto* frame = dynamic_cast<LevelFrame*>(scene->mainLayer()))
      if (bv::Sprite* done = frame->doneButton()) {
        done->setVisible(true);
        targets.push_back(done);
      }
    // a strip's view is where its items are dragged and tapped
    collect(*scene, [](const bv::Node& n) { return dynamic_cast<const bv::ScrollView*>(&n); },
            targets);

    int checked = 0;
    for (const bv::Node* n : targets) {
      if (!shown(*n) || !reachable(*n, view)) continue;
      ++checked;
      bv::Rect box = worldBox(*n);
      if (auto* sv = dynamic_cast<const bv::ScrollView*>(n)) box = worldRect(*sv, sv->getViewSize());
      EXPECT_GE(box.getMinY(), top - 0.5f)
          << n->kindName() << " '" << n->pictureName() << "' tag " << n->getTag() << " spans y "
          << box.getMinY() << ".." << box.getMaxY() << ", the banner reaches " << top;
    }
    EXPECT_GT(checked, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, UnderTheBanner,
                         ::testing::Values(bv::Size{640, 1136}, bv::Size{1080, 2340},
                                           bv::Size{1536, 2048}, bv::Size{2340, 1080}),
                         [](const auto& info) {
                           char name[32];
                           std::snprintf(name, sizeof name, "w%.0fx%.0f", info.param.width,
                                         info.param.height);
                           return std::string(name);
                         });

}  // namespace
