// Two hands on the spa: the level follows the finger that picked a tool or an item, so a second
// finger neither picks the held tool again (a second shower loop) nor takes another one (a slice
// stranded on the face), and the first finger's lift, cancel or the app going away puts the
// tool down and stops its loop.
#include "shell/AppDelegate.h"
#include "tests/game_spa/SpaFixture.h"

namespace spa_test {
namespace {

using bv::Vec2;

struct Shower {
  const char* name;
  Factory factory;
  int page;
  int tool;
  int otherTool;  // another tool of the same page
};

const Shower kShowers[] = {{"bride rinse", kBride, 1, 4, 3}, {"groom shower", kGroom, 1, 5, 4}};

class FingersTest : public SpaTest {
 protected:
  int loopsPlaying() const {
    int n = 0;
    for (const EffectRecord* e : played("Shower.mp3")) n += e->loop && !e->stopped;
    return n;
  }
  Vec2 faceCentre() const {
    return {scene()->def().showerFace.getMidX(), scene()->def().showerFace.getMidY()};
  }
  SpaScene* holdShower(const Shower& c) {
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    s->stepReady = true;
    forceSelectable(c.tool);
    forceSelectable(c.otherTool);
    pick(c.tool);
    return s;
  }
  // the tool is back on the panel and nothing of it plays on
  void expectPutDown(SpaScene* s, int tool) {
    EXPECT_EQ(loopsPlaying(), 0);
    EXPECT_EQ(s->currentTool, 0);
    EXPECT_TRUE(s->toolIcon[size_t(tool)]->isVisible());
    EXPECT_EQ(s->toolInHand[size_t(tool)]->getPosition(), SpaScene::kParking);
  }
};

TEST_F(FingersTest, ASecondFingerNeverStartsASecondShowerLoopAndTheLiftStopsIt) {
  struct Case {
    const char* name;
    // what the second finger (1) does while the first (0) holds the shower
    std::function<void(const Shower&)> second;
  };
  const Case cases[] = {
      {"down on the held tool's spot",
       [this](const Shower& c) { h().down(iconPoint(c.tool), 1); }},
      {"down on another tool",
       [this](const Shower& c) { h().down(iconPoint(c.otherTool), 1); }},
      {"dragging over the face with the first",
       [this](const Shower& c) {
         h().down(iconPoint(c.tool), 1);
         for (int i = 0; i < 5; ++i) {
           h().move(view(faceCentre() + Vec2(float(i), 0)), 1);
           tipTo(c.tool, faceCentre());
         }
       }},
  };
  for (const Shower& shower : kShowers)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << shower.name << ", " << c.name);
      SpaScene* s = holdShower(shower);
      c.second(shower);
      EXPECT_EQ(played("Shower.mp3").size(), 1u);
      EXPECT_EQ(s->currentTool, shower.tool);
      // the tool follows the first finger, not the second
      tipTo(shower.tool, faceCentre());
      EXPECT_EQ(s->toolTip->getPosition(), faceCentre());
      lift();
      expectPutDown(s, shower.tool);
      h().up(iconPoint(shower.tool), 1);
      expectPutDown(s, shower.tool);
    }
}

TEST_F(FingersTest, TheFirstFingerGoneTheShowerIsDownWhateverTheSecondDoes) {
  struct Case {
    const char* name;
    std::function<void()> end;  // how the first finger (0) leaves
  };
  const Case cases[] = {
      {"lifted", [this] { lift(); }},
      {"cancelled by the host",
       [this] { h().cancel(view(scene()->toolTip->getPosition()), 0); }},
      {"the app going to the background",
       [this] {
         game::application()->applicationDidEnterBackground();
         game::application()->applicationWillEnterForeground();
       }},
  };
  for (const Shower& shower : kShowers)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << shower.name << ", " << c.name);
      SpaScene* s = holdShower(shower);
      h().down(view(faceCentre()), 1);
      rub(shower.tool, faceCentre(), 10);
      const int mask = s->maskLayer->getOpacity();
      c.end();
      expectPutDown(s, shower.tool);
      // the second finger, still down, moves over the face: it was never the level's
      for (int i = 0; i < 10; ++i) h().move(view(faceCentre() + Vec2(float(i % 2), 0)), 1);
      h().up(view(faceCentre()), 1);
      expectPutDown(s, shower.tool);
      EXPECT_EQ(s->maskLayer->getOpacity(), mask);
      // and a fresh finger picks the shower up again and goes on where it stopped
      h().step(0.1);
      h().down(iconPoint(shower.tool), 2);
      EXPECT_EQ(s->currentTool, shower.tool);
      EXPECT_EQ(loopsPlaying(), 1);
      for (int i = 0; i < 10; ++i) h().move(view(fingerForTip(shower.tool, faceCentre() + Vec2(float(i % 2), 0))), 2);
      EXPECT_LT(s->maskLayer->getOpacity(), mask);
      h().up(view(faceCentre()), 2);
      expectPutDown(s, shower.tool);
    }
}

TEST_F(FingersTest, AHandRestingOnTheScreenKeepsNoOtherFingerFromATool) {
  for (const Shower& shower : kShowers) {
    SCOPED_TRACE(shower.name);
    SpaScene* s = start(shower.factory);
    jumpToPage(shower.page);
    s->stepReady = true;
    forceSelectable(shower.tool);
    // a palm on the face takes nothing; a finger then picks the shower and works with it
    h().down(view(faceCentre() + Vec2(0, 200)), 0);
    h().down(iconPoint(shower.tool), 1);
    EXPECT_EQ(s->currentTool, shower.tool);
    EXPECT_EQ(loopsPlaying(), 1);
    const int mask = s->maskLayer->getOpacity();
    for (int i = 0; i < 10; ++i)
      h().move(view(fingerForTip(shower.tool, faceCentre() + Vec2(float(i % 2), 0))), 1);
    EXPECT_LT(s->maskLayer->getOpacity(), mask);
    // the palm lifted meanwhile is no release of the shower
    h().up(view(faceCentre() + Vec2(0, 200)), 0);
    EXPECT_EQ(s->currentTool, shower.tool);
    h().up(view(faceCentre()), 1);
    expectPutDown(s, shower.tool);
  }
}

TEST_F(FingersTest, ASecondFingerOnAPlateNeverStrandsTheHeldSlice) {
  struct Case {
    const char* name;
    Factory factory;
  };
  for (const Case& c : {Case{"bride", kBride}, Case{"groom", kGroom}}) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(3);
    const Vec2 held = h().worldPosition(s->itemIcon(SpaScene::kSlice1));
    const Vec2 other = h().worldPosition(s->itemIcon(SpaScene::kSlice2));
    h().down(held, 0);
    ASSERT_EQ(s->currentTool, SpaScene::kSlice1);
    // on the other plate, on the held slice's own plate, then dragging
    h().down(other, 1);
    h().down(held, 2);
    h().move(other + Vec2(30, 30), 1);
    EXPECT_EQ(s->currentTool, SpaScene::kSlice1);
    EXPECT_TRUE(s->itemIcon(SpaScene::kSlice2)->isVisible());
    EXPECT_FALSE(s->itemIcon(SpaScene::kSlice1)->isVisible());
    // the first finger lets go off the eyes: the slice slides home, its icon comes back
    h().up(held + Vec2(0, 200), 0);
    h().up(other, 1);
    h().up(held, 2);
    EXPECT_EQ(s->currentTool, 0);
    h().step(0.5);
    EXPECT_TRUE(s->itemIcon(SpaScene::kSlice1)->isVisible());
    EXPECT_GE(s->itemSprite(SpaScene::kSlice1)->getPositionX(), 9000);
    EXPECT_GE(s->itemSprite(SpaScene::kSlice2)->getPositionX(), 9000);
    // both slices still go on the eyes, and the clock comes: the level goes on
    for (int item : {SpaScene::kSlice1, SpaScene::kSlice2}) {
      const Vec2 spot = s->cucumberSpot[size_t(item - SpaScene::kSlice1 + 1)];
      h().down(h().worldPosition(s->itemIcon(item)), 3);
      h().move(view(spot - Vec2(0, 75 * SpaScene::fy())), 3);
      EXPECT_EQ(s->itemSprite(item)->getPosition(), spot);
      h().up(view(spot), 3);
      h().step(0.5);
    }
    EXPECT_GT(s->clockLayer->getScale(), 0.9f);
  }
}

}  // namespace
}  // namespace spa_test
