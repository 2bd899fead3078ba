// Finishing a level: every category visited once in this visit, the record written once, the
// Done button leaving; the character built from the globals the sister scenes share; the
// planner's smaller figure.
#include <cstdio>

#include "dressup/Boy_Dressup_View.h"
#include "dressup/Dressup_View.h"
#include "dressup/Dressup_View_Planner.h"
#include "dressup/Makup_up.h"
#include "dressup/Makup_up_Planner.h"
#include "engine/media/ParticleSystem.h"
#include "shell/Loading_Screen.h"
#include "tests/game_dressup/DressupFixture.h"

namespace dressup_test {
namespace {

struct LevelCase {
  Factory factory;
  const char* name;
  int level;
  int categories;
  int doneLock;  // "Level_Lock_%d" stored by the Done button
};

const LevelCase kLevels[] = {
    {&Makup_up_Planner::createScene, "Makup_up_Planner", 1, 9, 3},
    {&Dressup_View_Planner::createScene, "Dressup_View_Planner", 2, 8, 8},
    {&Makup_up::createScene, "Makup_up", 4, 9, 3},
    {&Dressup_View::createScene, "Dressup_View", 5, 7, 8},
    {&Boy_Dressup_View::createScene, "Boy_Dressup_View", 7, 5, 8},
};

std::string key(const char* pattern, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

TEST_F(DressupTest, EveryCategoryVisitedFinishesTheLevelOnceAndDoneLeaves) {
  for (const LevelCase& tc : kLevels) {
    SCOPED_TRACE(tc.name);
    ItemPanelScene* s = launch(tc.factory);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->categoryCount(), tc.categories);
    settle();
    // the last category is left for the end; the remove button counts as a choice too
    for (int c = 1; c < tc.categories; ++c) {
      if (c > 1) openCategory(c);
      choose(1);
      if (c == 1) choose(0);
    }
    EXPECT_FALSE(s->doneButton()->isVisible());
    EXPECT_EQ(Is_Level_Complated[tc.level], 0);
    EXPECT_EQ(played("Sparkle_8.mp3"), 0);

    openCategory(tc.categories);
    choose(1);
    EXPECT_TRUE(s->doneButton()->isVisible());
    EXPECT_EQ(Is_Level_Complated[tc.level], 1);
    EXPECT_EQ(store().getInt(key("Level_Complated_%d", tc.level)), 1);
    EXPECT_EQ(played("Sparkle_8.mp3"), 1);
    EXPECT_TRUE(s->finishParticle->isActive());

    // changing a choice afterwards finishes nothing again
    choose(3);
    EXPECT_EQ(played("Sparkle_8.mp3"), 1);

    // Done: stored, input off for good, the loading screen after 1 s through a 0.5 s fade
    h().tap(h().worldPosition(s->doneButton()));
    EXPECT_TRUE(store().getBool(key("Level_Lock_%d", tc.doneLock)));
    EXPECT_FALSE(inputOn());
    h().step(0.95);
    EXPECT_FALSE(h().director().isTransitioning());
    h().step(0.1);
    EXPECT_TRUE(h().director().isTransitioning());
    EXPECT_NE(dynamic_cast<Loading_Screen*>(h().director().getIncomingScene()->mainLayer()),
              nullptr);
  }
}

TEST_F(DressupTest, TheDoneButtonAndTheStripStayOnScreenInEveryWindow) {
  for (bv::Size window : {bv::Size{640, 1136}, bv::Size{1080, 2340}, bv::Size{1536, 2048},
                          bv::Size{2340, 1080}}) {
    SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
    ItemPanelScene* s = launch(&Dressup_View::createScene, window);
    bv::Size visible = h().director().getVisibleSize();
    bv::Vec2 done = h().worldPosition(s->doneButton());
    EXPECT_GT(done.x, 0);
    EXPECT_LT(done.x, visible.width);
    EXPECT_GT(done.y, 0);
    EXPECT_LT(done.y, visible.height);
    // the strip panel and the figure share the middle of the visible area
    EXPECT_NEAR(h().worldPosition(s->stripPanel).x, visible.width / 2, 0.5);
    bv::Node* body = h().findByPicture("Dressup_Body.png");
    EXPECT_NEAR(h().worldPosition(body).x, visible.width / 2, 0.5);
  }
}

TEST_F(DressupTest, ComingBackStartsWithNoCategoryVisited) {
  ItemPanelScene* s = launch(&Boy_Dressup_View::createScene);
  settle();
  for (int c = 1; c <= 4; ++c) {
    if (c > 1) openCategory(c);
    choose(1);
  }
  // leaving and coming back within the run: the choices stay, the visits do not
  s = reopen(&Boy_Dressup_View::createScene);
  settle();
  EXPECT_EQ(Boy_Goggles, 1);
  EXPECT_EQ(s->wornPictures[4]->getPicture(), "Boy_Dressup_use_item_4_1.png");
  openCategory(5);
  choose(1);
  EXPECT_FALSE(s->doneButton()->isVisible());
  EXPECT_EQ(Is_Level_Complated[7], 0);
}

TEST_F(DressupTest, TheCharacterShowsTheChoicesOfItsSisterScenes) {
  struct Case {
    Factory factory;
    int* global;
    int value;
    const char* picture;  // what the scene must show for it
  };
  const Case cases[] = {
      // the bride's makeup in her dress-up, and the shared jewellery and hair both ways
      {&Dressup_View::createScene, &Blush_count, 3, "Dressup_use_item_8_3.png"},
      {&Dressup_View::createScene, &Eyeball_count, 4, "Dressup_use_item_9_4.png"},
      {&Dressup_View::createScene, &EyeLine_Count, 5, "Dressup_use_item_10_5.png"},
      {&Dressup_View::createScene, &Lip_Count, 6, "Dressup_use_item_11_6.png"},
      {&Dressup_View::createScene, &eyeShadow_Count, 7, "Dressup_use_item_12_7.png"},
      {&Dressup_View::createScene, &Eye_Maskara, 8, "Dressup_use_item_13_8.png"},
      {&Dressup_View::createScene, &Earring_count, 9, "Dressup_use_item_4_9.png"},
      {&Makup_up::createScene, &Earring_count, 9, "makeup_use_item_7_9.png"},
      {&Makup_up::createScene, &Necklace_Count, 2, "makeup_use_item_8_2.png"},
      {&Dressup_View::createScene, &Hair_Count, 11, "Dressup_use_item_6_11.png"},
      // the planner's makeup in her dress-up, and her shared jewellery and hair
      {&Dressup_View_Planner::createScene, &Blush_count_Planner, 3,
       "Dressup_Planner_use_item_9_3.png"},
      {&Dressup_View_Planner::createScene, &Eyeball_count_Planner, 4,
       "Dressup_Planner_use_item_10_4.png"},
      {&Dressup_View_Planner::createScene, &Eye_Maskara_Planner, 5,
       "Dressup_Planner_use_item_11_5.png"},
      {&Dressup_View_Planner::createScene, &Lip_Count_Planner, 6,
       "Dressup_Planner_use_item_12_6.png"},
      {&Dressup_View_Planner::createScene, &eyeShadow_Count_Planner, 7,
       "Dressup_Planner_use_item_13_7.png"},
      {&Dressup_View_Planner::createScene, &EyeLine_Count_Planner, 8,
       "Dressup_Planner_use_item_14_8.png"},
      {&Dressup_View_Planner::createScene, &Necklace_Count_Planner, 9,
       "Dressup_Planner_use_item_7_9.png"},
      {&Makup_up_Planner::createScene, &Hair_Count_Planner, 10,
       "makeup_Planner_use_item_9_10.png"},
  };
  launch(&Dressup_View::createScene);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.picture);
    int saved = *tc.global;
    *tc.global = tc.value;
    ItemPanelScene* s = reopen(tc.factory);
    bv::Node* shown = h().findByPicture(tc.picture);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), s->characterContainer);
    *tc.global = saved;
  }

  // nothing chosen yet: picture 0 of every family
  ItemPanelScene* s = reopen(&Dressup_View::createScene);
  for (int c = 1; c <= s->categoryCount(); ++c)
    EXPECT_EQ(s->wornPictures[size_t(c)]->getPicture(),
              "Dressup_use_item_" + std::to_string(c) + "_0.png");
  EXPECT_NE(h().findByPicture("Dressup_use_item_13_0.png"), nullptr);
}

TEST_F(DressupTest, AChoiceInTheMakeupShowsInTheDressUp) {
  launch(&Makup_up::createScene);
  settle();
  openCategory(7);  // earrings
  choose(3);
  EXPECT_EQ(Earring_count, 3);
  ItemPanelScene* s = reopen(&Dressup_View::createScene);
  EXPECT_EQ(s->wornPictures[4]->getPicture(), "Dressup_use_item_4_3.png");
}

TEST_F(DressupTest, ThePlannerIsDrawnSmallerWhileHerBurstsUseTheirTargetsUnscaled) {
  ItemPanelScene* s = launch(&Dressup_View_Planner::createScene);
  bv::Node* body = h().findByPicture("Dressup_Body_Planner.png");
  ASSERT_NE(body, nullptr);
  bv::Size size = body->getContentSize();
  bv::Rect box = body->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
  EXPECT_NEAR(box.size.width, size.width * 0.85f, 0.01);
  EXPECT_NEAR(box.size.height, size.height * 0.85f, 0.01);
  // about the design centre, 50 units higher
  EXPECT_NEAR(box.getMidX(), 320, 0.01);
  EXPECT_NEAR(box.getMidY(), 568 + 50, 0.01);
  // the hands and the bag above every other picture
  bv::Node* bag = h().findByPicture("Dressup_Planner_use_item_3_0.png");
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->getLocalZOrder(), 2);
  EXPECT_EQ(s->characterContainer->sortedChildren().back(), bag);

  settle();
  openCategory(6);  // earrings: two bursts on either side of the head
  bv::Vec2 from = elementPoint(1);
  h().tap(from);
  ASSERT_EQ(s->flyParticle->getParent(), s->characterContainer);
  // mid-flight the particle is on its way from the finger to the target, both in the
  // coordinates of the smaller figure
  h().step(0.25);
  bv::ParticleSystem* fly = s->flyParticle;
  float t = (1.0f - fly->getScale()) / 0.5f;
  ASSERT_GT(t, 0.2f);
  ASSERT_LT(t, 0.8f);
  bv::Vec2 start = s->characterContainer->convertToNodeSpace(from);
  bv::Vec2 expected = start + (s->sparkleTargetA[6] - start) * t;
  EXPECT_NEAR(fly->getPositionX(), expected.x, 0.05);
  EXPECT_NEAR(fly->getPositionY(), expected.y, 0.05);

  h().step(0.4);
  EXPECT_GE(fly->getPositionX(), 9000);
  EXPECT_EQ(h().worldPosition(s->sparkleA), (bv::Vec2{277, 952}));
  EXPECT_EQ(h().worldPosition(s->sparkleB), (bv::Vec2{362, 952}));
}

}  // namespace
}  // namespace dressup_test
