// Video-badged items: the badges from the stored keys, the unlock popup and the rewarded
// advert, the outcome arriving late, failing or never, and the no-network popup.
#include "dressup/Boy_Dressup_View.h"
#include "dressup/Dressup_View.h"
#include "dressup/Dressup_View_Planner.h"
#include "dressup/Makup_up.h"
#include "dressup/Makup_up_Planner.h"
#include "engine/media/Menu.h"
#include "kit/SettingPanel.h"
#include "tests/game_dressup/DressupFixture.h"

namespace dressup_test {
namespace {

// the popup's button, as a point of the view
bv::Vec2 buttonOf(bvtest::SceneHarness& h, const bv::Sprite* button) {
  return h.worldPosition(button);
}

TEST_F(DressupTest, BadgesFollowTheStoredKeysOfTheScene) {
  struct Case {
    Factory factory;
    const char* keyPattern;
  };
  for (Case tc : {Case{&Makup_up_Planner::createScene, "Makeup_Planner_Ad_%d_%d"},
                  Case{&Dressup_View_Planner::createScene, "Dressup_Planner_Ad_%d_%d"},
                  Case{&Makup_up::createScene, "Makeup_Ad_%d_%d"},
                  Case{&Dressup_View::createScene, "Dressup_Ad_%d_%d"},
                  Case{&Boy_Dressup_View::createScene, "Boy_Dressup_Ad_%d_%d"}}) {
    SCOPED_TRACE(tc.keyPattern);
    // a free even item, and a key that is gone (absent reads false: locked)
    char freed[64], gone[64];
    std::snprintf(freed, sizeof freed, tc.keyPattern, 2, 5);
    std::snprintf(gone, sizeof gone, tc.keyPattern, 2, 2);
    launch(tc.factory);
    store().setBool(freed, true);
    store().remove(gone);
    ItemPanelScene* s = reopen(tc.factory);
    for (int c = 1; c <= s->categoryCount(); ++c) {
      for (int k = 0; k < ItemPanelScene::kElements; ++k) {
        // first-launch defaults: the remove button and the odd items are free
        bool locked = k != 0 && k % 2 == 0;
        if (c == 2 && k == 4) locked = false;
        if (c == 2 && k == 1) locked = true;
        ASSERT_EQ(s->lockBadges[size_t(c)][size_t(k)]->isVisible(), locked)
            << "category " << c << " element " << k;
      }
    }
  }
}

TEST_F(DressupTest, AWatchedAdvertUnlocksAllSixteenKeysOfTheCategoryForGood) {
  ItemPanelScene* s = launch(&Boy_Dressup_View::createScene);
  settle();
  openCategory(2);
  int k = element(true);
  ASSERT_EQ(k, 2);

  h().tap(elementPoint(k));
  EXPECT_TRUE(ItemPanelScene::isOpen(s->unlockPopup));
  EXPECT_TRUE(s->popupBusy);
  EXPECT_FALSE(s->itemStrips[2]->isTouchEnabled());
  EXPECT_FALSE(s->categoryList->isTouchEnabled());
  EXPECT_EQ(Boy_Beared, 0);
  EXPECT_EQ(host.count("internetConnected"), 1);

  // touch up does nothing while the popup is open; touch down looks only at its buttons
  h().tap(buttonPoint(1));
  EXPECT_EQ(s->currentCategory, 1);

  h().tap(buttonOf(h(), s->yesButton));
  EXPECT_FALSE(s->popupBusy);
  EXPECT_EQ(host.count("showRewardAd"), 0);
  h().step(0.3);
  EXPECT_FALSE(ItemPanelScene::isOpen(s->unlockPopup));
  EXPECT_EQ(host.count("showRewardAd"), 1);
  EXPECT_EQ(NativeAdNetwork::getInstance()->rewardState, 0);
  EXPECT_TRUE(inputOn());

  // no outcome yet: the scene keeps polling and stays usable
  h().step(3.0);
  EXPECT_TRUE(s->isScheduled("checkIsAdLoad"));
  EXPECT_TRUE(s->lockBadges[2][k]->isVisible());

  NativeAdNetwork::rewardAdShowDone();
  h().frames(1);
  EXPECT_FALSE(s->isScheduled("checkIsAdLoad"));
  EXPECT_EQ(NativeAdNetwork::getInstance()->rewardState, 0);
  for (int e = 0; e < ItemPanelScene::kElements; ++e) {
    EXPECT_FALSE(s->lockBadges[2][size_t(e)]->isVisible()) << e;
    EXPECT_TRUE(store().getBool("Boy_Dressup_Ad_2_" + std::to_string(e + 1))) << e;
  }
  // other categories, and the same category of another scene, stay locked
  EXPECT_TRUE(s->lockBadges[3][2]->isVisible());
  EXPECT_FALSE(store().getBool("Dressup_Planner_Ad_2_3"));

  // the item can be chosen now
  choose(k);
  EXPECT_EQ(Boy_Beared, k);

  // after a restart of the game the category is still free
  launch(&Dressup_View_Planner::createScene);
  EXPECT_TRUE(scene()->lockBadges[2][2]->isVisible());
  s = reopen(&Boy_Dressup_View::createScene);
  for (int e = 0; e < ItemPanelScene::kElements; ++e)
    EXPECT_FALSE(s->lockBadges[2][size_t(e)]->isVisible()) << e;
}

TEST_F(DressupTest, AnUnlockInOneMakeupLeavesTheSameCategoryOfTheOtherLocked) {
  struct Case {
    const char* name;
    Factory unlocked;
    Factory sister;  // the same category buttons, its own keys
    int category;
  };
  for (Case tc : {Case{"bride first", &Makup_up::createScene, &Makup_up_Planner::createScene, 3},
                  Case{"planner first", &Makup_up_Planner::createScene, &Makup_up::createScene,
                       5}}) {
    SCOPED_TRACE(tc.name);
    ItemPanelScene* s = launch(tc.unlocked);
    settle();
    openCategory(tc.category);
    const int k = element(true);
    h().tap(elementPoint(k));
    h().tap(buttonOf(h(), s->yesButton));
    h().step(0.4);
    NativeAdNetwork::rewardAdShowDone();
    h().frames(1);
    for (int e = 0; e < ItemPanelScene::kElements; ++e)
      ASSERT_FALSE(s->lockBadges[size_t(tc.category)][size_t(e)]->isVisible()) << e;

    s = reopen(tc.sister);
    for (int e = 0; e < ItemPanelScene::kElements; ++e) {
      const bool locked = e != 0 && e % 2 == 0;
      EXPECT_EQ(s->lockBadges[size_t(tc.category)][size_t(e)]->isVisible(), locked) << e;
    }
  }
}

TEST_F(DressupTest, ARewardArrivingAfterACategorySwitchUnlocksTheCategoryShownThen) {
  ItemPanelScene* s = launch(&Dressup_View::createScene);
  settle();
  h().tap(elementPoint(element(true)));
  h().tap(buttonOf(h(), s->yesButton));
  h().step(0.4);
  openCategory(4);

  NativeAdNetwork::rewardAdShowDone();
  h().frames(1);
  EXPECT_TRUE(s->lockBadges[1][2]->isVisible());
  EXPECT_FALSE(store().getBool("Dressup_Ad_1_3"));
  for (int e = 0; e < ItemPanelScene::kElements; ++e)
    EXPECT_TRUE(store().getBool("Dressup_Ad_4_" + std::to_string(e + 1))) << e;
  EXPECT_FALSE(s->lockBadges[4][2]->isVisible());
}

// the child watched the advert and left meanwhile: the category asked for is freed all the same
TEST_F(DressupTest, ARewardThatArrivesAfterTheSceneWasLeftUnlocksTheCategoryAskedFor) {
  struct Case {
    const char* name;
    double arrivesAfterBack;  // s
    bool watched;
    int category;  // asked for; each case its own, as the store is shared
  };
  // one store for all three: the failure goes first, before anything is unlocked
  for (Case tc : {Case{"failed on the loading screen", 2.0, false, 3},
                  Case{"during the fade out", 0.2, true, 3},
                  Case{"on the loading screen", 2.0, true, 4}}) {
    SCOPED_TRACE(tc.name);
    ItemPanelScene* s = launch(&Dressup_View::createScene);
    settle();
    openCategory(tc.category);
    h().tap(elementPoint(element(true)));
    h().tap(buttonOf(h(), s->yesButton));
    h().step(0.4);
    ASSERT_TRUE(s->isScheduled("checkIsAdLoad")) << "the advert was asked for";
    openCategory(5);  // what is shown when the scene is left does not matter
    h().back();
    h().step(tc.arrivesAfterBack);
    if (tc.watched) NativeAdNetwork::rewardAdShowDone();
    else NativeAdNetwork::rewardAdShowFailed();
    h().step(1.0);
    ASSERT_EQ(layer<ItemPanelScene>(), nullptr) << "the scene has been left";
    // first-launch defaults: key 1 and the even keys are free
    for (int e = 1; e <= ItemPanelScene::kElements; ++e) {
      const bool freeByDefault = e == 1 || e % 2 == 0;
      EXPECT_EQ(store().getBool("Dressup_Ad_" + std::to_string(tc.category) + "_" +
                                std::to_string(e)),
                tc.watched || freeByDefault)
          << e;
      EXPECT_EQ(store().getBool("Dressup_Ad_5_" + std::to_string(e)), freeByDefault) << e;
    }
    if (!tc.watched) continue;
    // a later request in another visit is not paid twice by the old one
    EXPECT_TRUE(NativeAdNetwork::getInstance()->unlockOnReward.empty());
    s = reopen(&Dressup_View::createScene);
    for (int e = 0; e < ItemPanelScene::kElements; ++e)
      EXPECT_FALSE(s->lockBadges[size_t(tc.category)][size_t(e)]->isVisible()) << e;
  }
}

// a popup that is open when the outcome comes keeps everything under it asleep; one that asks
// for a video of an item the outcome just freed goes away
TEST_F(DressupTest, AnOutcomeArrivingUnderAReopenedPopup) {
  struct Case {
    const char* name;
    bool watched;
  };
  // one store for both: the failure goes first, before anything is unlocked
  for (Case tc : {Case{"failed", false}, Case{"watched", true}}) {
    SCOPED_TRACE(tc.name);
    ItemPanelScene* s = launch(&Dressup_View::createScene);
    settle();
    const int locked = element(true);
    const int free = element(false);
    h().tap(elementPoint(locked));
    h().tap(buttonOf(h(), s->yesButton));
    h().step(0.4);
    // the same item again: the popup is back while the advert plays
    h().tap(elementPoint(locked));
    ASSERT_TRUE(ItemPanelScene::isOpen(s->unlockPopup));

    if (tc.watched) NativeAdNetwork::rewardAdShowDone();
    else NativeAdNetwork::rewardAdShowFailed();
    h().frames(1);
    EXPECT_FALSE(s->isScheduled("checkIsAdLoad"));
    EXPECT_EQ(ItemPanelScene::isOpen(s->unlockPopup), !tc.watched);
    EXPECT_EQ(s->popupBusy, !tc.watched);
    EXPECT_EQ(s->itemStrips[1]->isTouchEnabled(), tc.watched);

    // nor does the in-level panel under it open
    SettingPanel* panel = s->panel();
    h().tap(h().worldPosition(panel->button(SettingPanel::kSettingsTag)));
    EXPECT_EQ(panel->openFlag(), tc.watched ? 1 : 0);
    h().step(1.0);  // the panel's own lock after a tap

    // a tap on a free item under the popup chooses it only once the popup is gone
    h().tap(elementPoint(free));
    h().step(0.6);
    EXPECT_EQ(Dress_Count, tc.watched ? free : 0);
    if (!tc.watched) {
      EXPECT_TRUE(ItemPanelScene::isOpen(s->unlockPopup));
    }
  }
}

TEST_F(DressupTest, AFailedOrDeclinedAdvertUnlocksNothing) {
  struct Case {
    const char* name;
    bool answerNo;  // the popup's No instead of Yes
  };
  for (Case tc : {Case{"failed", false}, Case{"declined", true}}) {
    SCOPED_TRACE(tc.name);
    ItemPanelScene* s = launch(&Makup_up::createScene);
    settle();
    int k = element(true);
    h().tap(elementPoint(k));
    ASSERT_TRUE(s->popupBusy);
    h().tap(buttonOf(h(), tc.answerNo ? s->noButton : s->yesButton));
    h().step(0.4);
    EXPECT_FALSE(ItemPanelScene::isOpen(s->unlockPopup));
    EXPECT_FALSE(s->popupBusy);
    if (!tc.answerNo) {
      EXPECT_TRUE(s->isScheduled("checkIsAdLoad"));
      NativeAdNetwork::rewardAdShowFailed();
      h().frames(1);
    }
    EXPECT_FALSE(s->isScheduled("checkIsAdLoad"));
    EXPECT_EQ(NativeAdNetwork::getInstance()->rewardState, 0);
    EXPECT_TRUE(s->lockBadges[1][size_t(k)]->isVisible());
    EXPECT_FALSE(store().getBool("Makeup_Ad_1_3"));
    EXPECT_TRUE(s->itemStrips[1]->isTouchEnabled());
    EXPECT_TRUE(s->categoryList->isTouchEnabled());
    // browsing goes on
    choose(1);
    EXPECT_EQ(Blush_count, 1);
  }
}

TEST_F(DressupTest, ALockedItemWithoutNetworkOpensTheNoNetworkPopup) {
  struct Case {
    const char* name;
    std::optional<bool> network;
  };
  for (Case tc : {Case{"offline", false}, Case{"no such host method", std::nullopt}}) {
    SCOPED_TRACE(tc.name);
    ItemPanelScene* s = launch(&Dressup_View::createScene);
    host.network = tc.network;
    settle();
    int calls = int(host.calls.size());
    h().tap(elementPoint(element(true)));
    EXPECT_TRUE(s->popupBusy);
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(ItemPanelScene::isOpen(s->unlockPopup));
    EXPECT_EQ(int(host.calls.size()), calls + 1);  // the network check, nothing requested

    h().step(0.5);
    EXPECT_TRUE(ItemPanelScene::isOpen(s->noNetworkPopup));
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(s->noNetworkShade->getOpacity(), 255);

    // a touch beside the OK button does nothing
    h().tap(buttonOf(h(), s->okButton) + bv::Vec2{0, 150});
    EXPECT_TRUE(ItemPanelScene::isOpen(s->noNetworkPopup));
    h().tap(buttonOf(h(), s->okButton));
    EXPECT_FALSE(s->popupBusy);
    EXPECT_FALSE(inputOn());
    h().step(0.6);
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(ItemPanelScene::isOpen(s->noNetworkPopup));
    EXPECT_EQ(s->noNetworkShade->getOpacity(), 0);
    EXPECT_EQ(host.count("showRewardAd"), 0);
    host.network = true;
  }
}

}  // namespace
}  // namespace dressup_test
