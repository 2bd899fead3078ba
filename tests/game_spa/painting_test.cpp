// Painting the masks: erasing stamps land in the baked face under the stroke at each brush's
// offset (also on a tall screen, where the content container is not at the origin), a move
// draws one stamp per whole unit ending short of the finger, short moves paint nothing and are
// not carried over, checkpoints count at the tip, and the bake ignores the banner squeeze.
#include "engine/render/RenderTexture.h"
#include "kit/NativeBridge.h"
#include "tests/game_spa/SpaFixture.h"

namespace spa_test {
namespace {

using bv::Vec2;

struct BrushCase {
  const char* name;
  Factory factory;
  int page;
  int tool;
  Vec2 offset;  // where its stamps go, from the stroke
  bv::Size window;
};

const BrushCase kBrushes[] = {
    {"bride, first mask", kBride, 1, 3, {-30, 45}, {640, 1136}},
    {"bride, second mask, tall screen", kBride, 2, 5, {-30, 45}, {1080, 2340}},
    {"groom, first mask", kGroom, 0, 1, {0, 0}, {640, 1136}},
    {"groom, second mask", kGroom, 1, 4, {-30, 80}, {640, 1136}},
    {"groom, third mask, tall screen", kGroom, 2, 7, {-30, 80}, {1080, 2340}},
};

TEST_F(SpaTest, StampsEraseTheBakedFaceAlongTheStrokeAtTheBrushOffset) {
  for (const BrushCase& tc : kBrushes) {
    SCOPED_TRACE(tc.name);
    SpaScene* s = start(tc.factory, tc.window);
    jumpToPage(tc.page);
    pick(tc.tool);
    ASSERT_EQ(s->currentTool, tc.tool);

    // a stroke across the cheeks, well away from the first move's end
    const Vec2 from{220, 520}, to{430, 520};
    finger(from);
    const Vec2 middle = (from + to) * 0.5f;
    const Vec2 painted = middle + tc.offset;
    ASSERT_EQ(bakedAlpha(painted), 255) << "the face is baked there before the stroke";
    const int fingerAlphaBefore = bakedAlpha(middle);

    finger(to);
    EXPECT_EQ(bakedAlpha(painted), 0);
    EXPECT_EQ(bakedAlpha(painted + Vec2(0, 20)), 0) << "the stamp is a wide dot";
    if (tc.offset.y != 0) {
      EXPECT_EQ(bakedAlpha(middle), fingerAlphaBefore);
    }
    // the mask below shows through where the face was erased
    EXPECT_EQ(s->maskLayer->getOpacity(), 255);
  }
}

TEST_F(SpaTest, AMoveDrawsOneStampPerWholeUnitAndStopsShortOfTheFinger) {
  // the groom's second brush moves its tip to every stamp, so the tip shows the last one
  struct Case {
    float distance;
    float lastStamp;  // units along the move of stamp k - 1, k = d truncated; < 0: none drawn
  };
  const Case cases[] = {{2.0f, -1}, {2.5f, 1}, {3.5f, 2}, {10.9f, 9}, {40.0f, 39}};
  SpaScene* s = start(kGroom);
  jumpToPage(1);
  pick(4);
  Vec2 at{300, 560};
  finger(at);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const Vec2 tipBefore = s->toolTip->getPosition();
    const Vec2 next = at + Vec2(c.distance, 0);
    finger(next);
    if (c.lastStamp < 0) {
      EXPECT_EQ(s->toolTip->getPosition(), tipBefore);
    } else {
      const Vec2 expected = at + Vec2(c.lastStamp, 0) + Vec2(-30, 80);
      EXPECT_NEAR(s->toolTip->getPositionX(), expected.x, 1e-3);
      EXPECT_NEAR(s->toolTip->getPositionY(), expected.y, 1e-3);
    }
    at = next;
  }
}

TEST_F(SpaTest, ShortMovesPaintNothingAndAreNotCarriedOverButStillCountCheckpoints) {
  SpaScene* s = start(kBride);
  jumpToPage(1);
  pick(3);
  // checkpoint 6 has no neighbour within reach of the tip; start just left of its box
  bv::Sprite* target = s->checkpoint[5];
  const Vec2 start = target->getPosition() - Vec2(36, 0);
  finger(start);
  ASSERT_EQ(target->getOpacity(), SpaScene::kSelectable);
  ASSERT_EQ(s->progressCount, 0);
  const auto before = bakedPixels();

  // six moves of 1.5 units: 9 units in all, but never more than 2 at a time
  for (int i = 1; i <= 6; ++i) finger(start + Vec2(1.5f * float(i), 0));
  EXPECT_EQ(bakedPixels(), before);
  EXPECT_EQ(target->getOpacity(), SpaScene::kHeld);
  EXPECT_EQ(s->progressCount, 1);
}

TEST_F(SpaTest, CheckpointsCountAtTheTipNotWhereThePaintGoes) {
  struct Case {
    const char* name;
    Factory factory;
    int page;
    int tool;
    Vec2 countsWithFinger;  // the finger, from the checkpoint, that counts it
    Vec2 missesWithFinger;  // a finger, from it, that does not
  };
  const Case cases[] = {
      // the bride's tip is the finger; a stamp landing on the checkpoint does not count
      {"bride", kBride, 1, 3, {0, 0}, {30, -45}},
      // the groom's higher brushes count at their last stamp, 30 left and 80 up
      {"groom", kGroom, 1, 4, {30, -80}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    pick(c.tool);
    bv::Sprite* target = s->checkpoint[8];  // in the middle of the face
    finger(target->getPosition() + c.missesWithFinger);
    EXPECT_EQ(target->getOpacity(), SpaScene::kSelectable);
    finger(target->getPosition() + c.countsWithFinger + Vec2(5, 0));
    finger(target->getPosition() + c.countsWithFinger);
    EXPECT_EQ(target->getOpacity(), SpaScene::kHeld);
  }
}

TEST_F(SpaTest, TheBakeIsDrawnUnsqueezedAndTheSqueezeComesBack) {
  struct Case {
    float stored;       // "AdScale" in the store
    float sceneBefore;  // the scene's vertical scale when the page is set up
    float sceneAfter;
  };
  const Case cases[] = {
      {0.9f, 0.9f, 0.9f},
      {0.9f, 1.0f, 0.9f},  // a squeezed banner squeezes the scene at the next bake
      {1.0f, 1.0f, 1.0f},
      {0.0f, 1.0f, 1.0f},  // a broken value never flattens the scene
  };
  for (bv::Size window : {bv::Size{640, 1136}, bv::Size{1080, 2340}}) {
    SCOPED_TRACE(window.height);
    SpaScene* s = start(kBride, window);
    // the first bake ran before the scene was shown, unsqueezed
    const auto reference = bakedPixels();
    const Vec2 containerAt = s->container()->getPosition();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.stored);
      NativeBridge::SetPrefsFloat("AdScale", c.stored);
      h().scene()->setScaleY(c.sceneBefore);
      jumpToPage(1);
      EXPECT_EQ(bakedPixels(), reference);
      EXPECT_FLOAT_EQ(h().scene()->getScaleY(), c.sceneAfter);
      EXPECT_EQ(s->container()->getPosition(), containerAt);
    }
  }
}

}  // namespace
}  // namespace spa_test
