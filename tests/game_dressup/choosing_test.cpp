// Choosing items: the selected element and the remove button, taps against scrolls, the
// strip's precedence over the category list, the opening guard and switching categories.
#include "dressup/Dressup_View.h"
#include "dressup/Makup_up.h"
#include "engine/render/TextureCache.h"
#include "tests/game_dressup/DressupFixture.h"

namespace dressup_test {
namespace {

TEST_F(DressupTest, ChoosingAnItemWritesTheGlobalAtOnceAndPutsItOnAfterHalfASecond) {
  ItemPanelScene* s = launch(&Dressup_View::createScene);
  settle();
  int k = element(false);
  ASSERT_EQ(k, 1);

  h().tap(elementPoint(k));
  // written at the tap, before the choice is applied
  EXPECT_EQ(Dress_Count, k);
  EXPECT_EQ(s->selectedElement, k);
  EXPECT_EQ(played("Tap_Sound.mp3"), 1);
  EXPECT_FALSE(inputOn());
  EXPECT_EQ(s->wornPictures[1]->getPicture(), "Dressup_use_item_1_0.png");
  EXPECT_FALSE(s->visited[1]);
  // the picture it puts on is asked for at the tap, to decode while the choice waits
  EXPECT_TRUE(bv::TextureCache::of(h().director()).has("Dressup_use_item_1_1.png"));

  h().step(0.5);
  EXPECT_TRUE(inputOn());
  EXPECT_TRUE(s->visited[1]);
  EXPECT_EQ(s->wornPictures[1]->getPicture(), "Dressup_use_item_1_1.png");
  EXPECT_EQ(playedLike("Sparkle_"), 1);
  EXPECT_EQ(playedLike("appritation_"), 1);
}

TEST_F(DressupTest, TheSelectedElementIgnoresTapsAndTheRemoveButtonTakesItOff) {
  ItemPanelScene* s = launch(&Dressup_View::createScene);
  settle();

  // the remove button is the selected element on entering the category
  h().tap(elementPoint(0));
  h().step(0.6);
  EXPECT_EQ(played("Tap_Sound.mp3"), 0);
  EXPECT_FALSE(s->visited[1]);

  choose(1);
  int sparkles = playedLike("Sparkle_");
  // tapping the chosen item again does nothing, not even a sound
  h().tap(elementPoint(1));
  h().step(0.6);
  EXPECT_EQ(played("Tap_Sound.mp3"), 1);

  // now the remove button works: global 0, picture 0, no sparkle and no praise
  audio.clear();
  choose(0);
  EXPECT_EQ(Dress_Count, 0);
  EXPECT_EQ(s->selectedElement, 0);
  EXPECT_EQ(s->wornPictures[1]->getPicture(), "Dressup_use_item_1_0.png");
  EXPECT_EQ(played("Tap_Sound.mp3"), 1);
  EXPECT_EQ(playedLike("Sparkle_"), 0);
  EXPECT_EQ(playedLike("appritation_"), 0);
  EXPECT_GT(sparkles, 0);
  EXPECT_TRUE(s->visited[1]);
}

TEST_F(DressupTest, ATouchThatTravelsTenUnitsIsAScroll) {
  struct Case {
    float travel;
    bool chosen;
  };
  for (Case tc : {Case{0, true}, Case{6, true}, Case{9.9f, true}, Case{10, false},
                  Case{25, false}}) {
    SCOPED_TRACE(tc.travel);
    ItemPanelScene* s = launch(&Dressup_View::createScene);
    settle();
    bv::Vec2 p = elementPoint(1);
    // on a slant (3-4-5), so the distance and not one axis counts
    bv::Vec2 travel{tc.travel * 0.6f, tc.travel * 0.8f};
    // scrolling is switched off so that the strip under the finger stays put
    s->itemStrips[1]->setTouchEnabled(false);
    h().down(p);
    h().up(p + travel);
    EXPECT_EQ(s->selectedElement == 1, tc.chosen);
    EXPECT_EQ(Dress_Count == 1, tc.chosen);
  }
}

TEST_F(DressupTest, ATouchThatTravelsTenUnitsOnTheListSwitchesNothing) {
  struct Case {
    float travel;
    bool switched;
  };
  for (Case tc : {Case{9.9f, true}, Case{10, false}, Case{40, false}}) {
    SCOPED_TRACE(tc.travel);
    ItemPanelScene* s = launch(&Dressup_View::createScene);
    settle();
    bv::Vec2 p = buttonPoint(3);
    // the list held still, so the button stays under the finger
    s->categoryList->setTouchEnabled(false);
    h().down(p);
    h().up(p + bv::Vec2{tc.travel * 0.8f, tc.travel * 0.6f});
    EXPECT_EQ(s->currentCategory == 2, tc.switched);
    EXPECT_EQ(played("Tap_Sound.mp3"), tc.switched ? 1 : 0);
    EXPECT_EQ(inputOn(), !tc.switched);
  }
}

TEST_F(DressupTest, EveryVisitOfACategoryStartsWithTheRemoveButtonSelected) {
  ItemPanelScene* s = launch(&Dressup_View::createScene);
  settle();
  choose(3);
  ASSERT_EQ(Dress_Count, 3);

  // a category entered for the first time: its remove button does nothing yet
  openCategory(2);
  int taps = played("Tap_Sound.mp3");
  h().tap(elementPoint(0));
  h().step(0.6);
  EXPECT_EQ(played("Tap_Sound.mp3"), taps);
  EXPECT_FALSE(s->visited[2]);

  // back in the first category the dress is still worn, but the selection starts over: the
  // remove button does nothing and the worn dress can be chosen again
  openCategory(1);
  EXPECT_EQ(s->selectedElement, 0);
  EXPECT_EQ(s->wornPictures[1]->getPicture(), "Dressup_use_item_1_3.png");
  taps = played("Tap_Sound.mp3");
  h().tap(elementPoint(0));
  h().step(0.6);
  EXPECT_EQ(played("Tap_Sound.mp3"), taps);
  EXPECT_EQ(Dress_Count, 3);

  const int sparkles = playedLike("Sparkle_");
  choose(3);
  EXPECT_EQ(played("Tap_Sound.mp3"), taps + 1);
  EXPECT_EQ(s->selectedElement, 3);
  EXPECT_EQ(playedLike("Sparkle_"), sparkles + 1);
  choose(0);
  EXPECT_EQ(Dress_Count, 0);
  EXPECT_EQ(s->wornPictures[1]->getPicture(), "Dressup_use_item_1_0.png");
}

TEST_F(DressupTest, TheListSwitchesOnlyOutsideTheStripAndNeverToTheCurrentCategory) {
  ItemPanelScene* s = launch(&Dressup_View::createScene);
  settle();

  // the current category's own button does nothing
  h().tap(buttonPoint(1));
  EXPECT_EQ(played("Tap_Sound.mp3"), 0);
  EXPECT_TRUE(inputOn());

  // with the strip moved over button 2, a tap there between two items hits nothing and
  // does not reach the list
  bv::Vec2 button = buttonPoint(2);
  bv::ScrollView* strip = s->itemStrips[1];
  strip->setContentOffset({0, 0});
  bv::Sprite* first = s->stripElements[1][0];
  bv::Sprite* second = s->stripElements[1][1];
  // the middle of the gap between elements 0 and 1, in the strip's content
  float gapX = (first->getBoundingBox().getMaxX() + second->getBoundingBox().getMinX()) / 2;
  bv::Vec2 gapInPanel = s->stripPanel->convertToNodeSpace(
      strip->getContainer()->convertToWorldSpace({gapX, 80}));
  bv::Vec2 buttonInPanel = s->stripPanel->convertToNodeSpace(button);
  strip->setPosition(strip->getPosition() + (buttonInPanel - gapInPanel));
  h().tap(button);
  EXPECT_EQ(s->currentCategory, 0);
  EXPECT_EQ(played("Tap_Sound.mp3"), 0);

  // back in place, the same button switches
  strip->setPosition(ItemPanelScene::kStripShown);
  h().tap(buttonPoint(2));
  EXPECT_EQ(s->currentCategory, 1);
  EXPECT_EQ(played("Tap_Sound.mp3"), 1);
}

TEST_F(DressupTest, SwitchingCategoryParksTheOldStripAndRevealsTheNewOne) {
  ItemPanelScene* s = launch(&Dressup_View::createScene);
  settle();
  choose(1);

  h().tap(buttonPoint(3));
  EXPECT_EQ(s->currentCategory, 2);
  EXPECT_EQ(s->selectedElement, 0);
  EXPECT_EQ(s->itemStrips[1]->getPosition(), ItemPanelScene::kStripParked);
  EXPECT_EQ(s->itemStrips[3]->getPosition(), ItemPanelScene::kStripShown);
  EXPECT_EQ(s->categoryButtons[3]->getPicture(), "Botam_dressup_item_3_1.png");
  EXPECT_EQ(s->categoryButtons[1]->getPicture(), "Botam_dressup_item_1.png");
  // every element starts mirrored; the last flips back first, the remove button last
  EXPECT_EQ(s->stripElements[3][0]->getScaleX(), -1);
  EXPECT_FALSE(inputOn());

  h().step(0.1 + 0.15 + 0.05);
  EXPECT_EQ(s->stripElements[3][15]->getScaleX(), 1);
  EXPECT_EQ(s->stripElements[3][0]->getScaleX(), -1);

  h().step(1.9 - 0.3);
  EXPECT_FALSE(inputOn());
  h().step(0.1);  // 2.0 s after the switch
  EXPECT_TRUE(inputOn());
  h().step(0.1);
  EXPECT_EQ(s->stripElements[3][0]->getScaleX(), 1);
  EXPECT_EQ(s->itemStrips[3]->getContentOffset().x, 0);

  // the category's own picture family is used from now on
  choose(1);
  EXPECT_EQ(Flowers_Count, 1);
  EXPECT_EQ(Dress_Count, 1);
  EXPECT_EQ(s->wornPictures[3]->getPicture(), "Dressup_use_item_3_1.png");
}

TEST_F(DressupTest, TouchesInTheFirstTwoSecondsAreIgnored) {
  struct Case {
    double at;
    bool chosen;
  };
  for (Case tc : {Case{0.5, false}, Case{1.95, false}, Case{2.05, true}}) {
    SCOPED_TRACE(tc.at);
    ItemPanelScene* s = launch(&Dressup_View::createScene);
    // strip at rest at its start so the item's point is known before the reveal ends
    bv::Vec2 p = h().worldPosition(s->stripElements[1][1]) -
                 bv::Vec2{s->itemStrips[1]->getContentOffset().x, 0};
    h().step(tc.at - 2 * bvtest::SceneHarness::kFrame);
    s->itemStrips[1]->setContentOffset({0, 0});
    h().tap(p);
    EXPECT_EQ(Dress_Count == 1, tc.chosen);
  }
}

TEST_F(DressupTest, TheMakeupFliesACopyOfTheChosenPictureOntoTheFace) {
  ItemPanelScene* s = launch(&Makup_up::createScene);
  settle();
  EXPECT_EQ(s->flyParticle, nullptr);

  bv::Vec2 p = elementPoint(1);
  h().tap(p);
  auto copies = h().findAllByPicture("makeup_use_item_1_1.png");
  ASSERT_EQ(copies.size(), 1u);
  bv::Node* copy = copies.front();
  EXPECT_EQ(copy->getParent(), s->characterContainer);
  // it grows from nothing at the finger towards the middle of the face
  float t = copy->getScale() / 0.5f;
  EXPECT_LT(t, 0.1f);
  EXPECT_NEAR(h().worldPosition(copy).x, p.x + (320 - p.x) * t, 0.05);

  h().step(0.5);
  EXPECT_EQ(copy->getScale(), 0.5f);
  EXPECT_GE(copy->getPositionX(), 9000);
  EXPECT_GE(copy->getPositionY(), 9000);
  // the worn picture itself takes the choice
  EXPECT_EQ(s->wornPictures[1]->getPicture(), "makeup_use_item_1_1.png");

  // the remove button sends nothing flying
  size_t children = s->characterContainer->getChildren().size();
  choose(0);
  EXPECT_EQ(s->characterContainer->getChildren().size(), children);
}

}  // namespace
}  // namespace dressup_test
