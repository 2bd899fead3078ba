// The stage-decoration level: variants that wrap, completion that needs all six layers changed in
// this visit, the touch gates, the bursts and sounds of a change, the Done button's way out, and
// the variants kept for the rest of the run.
#include <array>
#include <string>

#include "engine/core/Event.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "home/Stage_Decoration.h"
#include "kit/GameHelper.h"
#include "shell/Loading_Screen.h"
#include "tests/game_stage_wedding/HomeFixture.h"

namespace home_test {
namespace {

constexpr int kLayers = Stage_Decoration::kLayers;

class StageTest : public HomeTest {
 protected:
  Stage_Decoration* start(bv::Size window = {640, 1136}) {
    Stage_Decoration* s = launch<Stage_Decoration>(&Stage_Decoration::createScene, window);
    if (s) h().step(Stage_Decoration::kStartGate + 0.1);
    return s;
  }
  bv::Vec2 buttonPoint(int k) { return h().worldPosition(stage()->panelButton[size_t(k)]); }
  // a tap on button k, then the touch pause waited out
  void press(int k) {
    h().tap(buttonPoint(k));
    h().step(Stage_Decoration::kButtonPause + 0.05);
  }
  Stage_Decoration* stage() { return layer<Stage_Decoration>(); }
  std::string layerPicture(int k) { return stage()->decorLayer[size_t(k)]->getPicture(); }
};

TEST_F(StageTest, BuildsTheStageFromTheChosenVariants) {
  // as a second visit in one run would find them
  Stage_Decoration* s = launch<Stage_Decoration>(&Stage_Decoration::createScene);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->kindName(), "Stage_Decoration");
  for (int k = 1; k <= kLayers; ++k) EXPECT_EQ(layerPicture(k), Stage_Decoration::layerPicture(k, 1));

  const std::array<int, kLayers + 1> chosen{0, 4, 10, 1, 7, 2, 9};
  for (int k = 1; k <= kLayers; ++k) Count_Item_Mandap[k] = chosen[size_t(k)];
  s = reopen<Stage_Decoration>(&Stage_Decoration::createScene);
  const std::array<int, kLayers + 1> z{0, 6, 2, 6, 1, 6, 5};
  for (int k = 1; k <= kLayers; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(layerPicture(k), "SD_Main_Item_" + std::to_string(k) + "_" +
                                   std::to_string(chosen[size_t(k)]) + ".png");
    EXPECT_EQ(s->decorLayer[size_t(k)]->getLocalZOrder(), z[size_t(k)]);
    EXPECT_EQ(s->panelButton[size_t(k)]->getPicture(), "SD_Panel_Btn_" + std::to_string(k) + ".png");
    EXPECT_FALSE(s->layerChanged[size_t(k)]);
  }
  // the water runs through its four frames, 0.35 s each
  auto* water = dynamic_cast<bv::Sprite*>(h().findByPicture("SD_Water_Ani_1.png"));
  ASSERT_NE(water, nullptr);
  h().step(0.36);
  EXPECT_EQ(water->getPicture(), "SD_Water_Ani_2.png");
  h().step(0.35 * 3);
  EXPECT_EQ(water->getPicture(), "SD_Water_Ani_1.png");
  EXPECT_FALSE(s->doneButton()->isVisible());
}

TEST_F(StageTest, EachTapMovesALayerToItsNextVariantAndTenTapsComeBack) {
  struct Case {
    int layer;
    int from;
    int taps;
    int expected;
  };
  const Case cases[] = {
      {1, 1, 1, 2}, {2, 9, 1, 10}, {3, 10, 1, 1}, {4, 1, 10, 1}, {5, 7, 10, 7}, {6, 10, 3, 3},
  };
  // the launch starts the globals afresh: the variants are set after it and the level entered
  // again, as after an earlier visit
  Stage_Decoration* s = start();
  ASSERT_NE(s, nullptr);
  for (const Case& c : cases) Count_Item_Mandap[c.layer] = c.from;
  s = reopen<Stage_Decoration>(&Stage_Decoration::createScene);
  h().step(Stage_Decoration::kStartGate + 0.1);

  for (const Case& c : cases) {
    SCOPED_TRACE("layer " + std::to_string(c.layer));
    for (int i = 0; i < c.taps; ++i) press(c.layer);
    EXPECT_EQ(Count_Item_Mandap[c.layer], c.expected);
    EXPECT_EQ(layerPicture(c.layer), Stage_Decoration::layerPicture(c.layer, c.expected));
    // only the button tapped last shows its highlighted picture
    for (int k = 1; k <= kLayers; ++k) {
      std::string plain = "SD_Panel_Btn_" + std::to_string(k);
      EXPECT_EQ(s->panelButton[size_t(k)]->getPicture(),
                k == c.layer ? plain + "_1.png" : plain + ".png");
    }
  }
  // the unused entries stay as they were
  EXPECT_EQ(Count_Item_Mandap[0], 1);
  EXPECT_EQ(Count_Item_Mandap[7], 1);
  EXPECT_EQ(Count_Item_Mandap[9], 0);
}

TEST_F(StageTest, CompletionNeedsEverySixLayersChangedInThisVisit) {
  // the buttons are found where the panel puts them on every window shape
  const bv::Size windows[] = {{640, 1136}, {1080, 2340}, {1536, 2048}};
  for (bv::Size window : windows) {
    SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
    store().setInt("Level_Complated_8", 0);  // the same store serves every start
    Stage_Decoration* s = start(window);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 6; ++i) press(1);
    for (int k = 2; k < kLayers; ++k) press(k);
    EXPECT_FALSE(s->doneButton()->isVisible());
    EXPECT_EQ(Is_Level_Complated[8], 0);
    EXPECT_EQ(store().getInt("Level_Complated_8"), 0);
    EXPECT_EQ(played("Sparkle_10.mp3"), 0);

    h().tap(buttonPoint(kLayers));
    EXPECT_TRUE(s->doneButton()->isVisible());
    EXPECT_EQ(Is_Level_Complated[8], 1);
    EXPECT_EQ(store().getInt("Level_Complated_8"), 1);
    EXPECT_EQ(played("Sparkle_10.mp3"), 1);
    // the full-screen burst starts at once, with its own sparkle
    EXPECT_EQ(played("Sparkle_8.mp3"), 1);
    ASSERT_NE(s->mainHelper->phaseParticle(), nullptr);
    EXPECT_TRUE(s->mainHelper->phaseParticle()->isActive());
    h().step(Stage_Decoration::kButtonPause + 0.05);

    // taps still decorate; the completion does not repeat
    press(3);
    press(1);
    EXPECT_EQ(Count_Item_Mandap[3], 3);
    EXPECT_EQ(played("Sparkle_10.mp3"), 1);
    EXPECT_EQ(played("Sparkle_8.mp3"), 1);
    EXPECT_EQ(played("Sparkle_4.mp3"), 6 + 4 + 1 + 2);
  }
}

TEST_F(StageTest, ASecondVisitKeepsTheVariantsButNeedsSixNewTaps) {
  Stage_Decoration* s = start();
  ASSERT_NE(s, nullptr);
  for (int k = 1; k <= kLayers; ++k) press(k);
  press(2);
  ASSERT_TRUE(s->doneButton()->isVisible());

  s = reopen<Stage_Decoration>(&Stage_Decoration::createScene);
  h().step(Stage_Decoration::kStartGate + 0.1);
  EXPECT_EQ(layerPicture(1), Stage_Decoration::layerPicture(1, 2));
  EXPECT_EQ(layerPicture(2), Stage_Decoration::layerPicture(2, 3));
  EXPECT_FALSE(s->doneButton()->isVisible());
  for (int k = 1; k < kLayers; ++k) press(k);
  EXPECT_FALSE(s->doneButton()->isVisible());
  press(kLayers);
  EXPECT_TRUE(s->doneButton()->isVisible());
  EXPECT_EQ(Count_Item_Mandap[2], 4);

  // a new start of the game: every layer back at variant 1
  s = launch<Stage_Decoration>(&Stage_Decoration::createScene);
  for (int k = 1; k <= kLayers; ++k) EXPECT_EQ(layerPicture(k), Stage_Decoration::layerPicture(k, 1));
  EXPECT_EQ(Is_Level_Complated[8], 0);
}

TEST_F(StageTest, TouchesAreIgnoredInTheFirstSecondsAndRightAfterAHandledTap) {
  Stage_Decoration* s = launch<Stage_Decoration>(&Stage_Decoration::createScene);
  ASSERT_NE(s, nullptr);
  // the opening gate: 0.6 s
  stepTo(0.5);
  h().tap(buttonPoint(1));
  EXPECT_EQ(Count_Item_Mandap[1], 1);
  EXPECT_EQ(played("Sparkle_4.mp3"), 0);
  stepTo(Stage_Decoration::kStartGate + kFrame);
  h().tap(buttonPoint(1));
  EXPECT_EQ(Count_Item_Mandap[1], 2);

  // the pause after a handled tap: 0.31 s from the touch down
  const double handled = h().time() - kFrame;
  EXPECT_FALSE(s->touchListener()->isEnabled());
  stepTo(handled + 0.25);
  h().tap(buttonPoint(2));
  EXPECT_EQ(Count_Item_Mandap[2], 1);
  stepTo(handled + Stage_Decoration::kButtonPause + kFrame);
  EXPECT_TRUE(s->touchListener()->isEnabled());
  h().tap(buttonPoint(2));
  EXPECT_EQ(Count_Item_Mandap[2], 2);

  // a touch that hits no button changes nothing and pauses nothing; its lift is logged with
  // the point in the panel's space
  h().step(0.5);
  const int sparkles = played("Sparkle_4.mp3");
  h().tap(s->panelSprite->convertToWorldSpace({330, 600}));
  EXPECT_TRUE(s->touchListener()->isEnabled());
  EXPECT_EQ(played("Sparkle_4.mp3"), sparkles);
  EXPECT_TRUE(h().logContains("Vec2(POSX*330,POSY*600)"));
}

TEST_F(StageTest, OnALongPhoneTheBurstsStandOnTheCentredLayersNotAtStretchedPoints) {
  // visible 640 x 1386.67: the layers stand 125.33 units up, unstretched
  Stage_Decoration* s = start({1080, 2340});
  ASSERT_NE(s, nullptr);
  const bv::Vec2 layers = h().worldPosition(s->decorLayer[2]) - bv::Vec2{320, 568};
  EXPECT_NEAR(layers.x, 0, 0.01f);
  EXPECT_NEAR(layers.y, 125.333f, 0.01f);
  // the carpet's two bursts, and the vases' far apart on one line
  for (int k : {2, 3}) {
    SCOPED_TRACE(k);
    h().tap(buttonPoint(k));
    const bv::Vec2 first = h().worldPosition(s->decorBurst[0]) - layers;
    const bv::Vec2 second = h().worldPosition(s->decorBurst[1]) - layers;
    if (k == 2) {
      EXPECT_NEAR(first.y, 378, 0.01f);
      EXPECT_NEAR(second.y, 180, 0.01f);
    } else {
      EXPECT_NEAR(first.x, 40, 0.01f);
      EXPECT_NEAR(second.y, 366, 0.01f);
    }
    h().step(Stage_Decoration::kButtonPause + 0.05);
  }
}

TEST_F(StageTest, AChangeSparklesAtItsLayerAndPraisesAtMostOnceInFiveSeconds) {
  Stage_Decoration* s = start();
  ASSERT_NE(s, nullptr);
  for (bv::ParticleSystem* burst : s->decorBurst) {
    EXPECT_FALSE(burst->isActive());
    EXPECT_FLOAT_EQ(burst->getGlobalZOrder(), 2000);
    EXPECT_FLOAT_EQ(burst->getScale(), 0.5f);
  }
  struct Points {
    int layer;
    bv::Vec2 first, second;
  };
  const Points points[] = {
      {1, {83, 955}, {563, 955}},  {2, {313, 378}, {316, 180}}, {3, {40, 366}, {594, 366}},
      {4, {271, 399}, {381, 399}}, {5, {180, 283}, {473, 283}}, {6, {177, 614}, {470, 614}},
  };
  for (const Points& p : points) {
    SCOPED_TRACE(p.layer);
    const int before = played("Sparkle_4.mp3");
    h().tap(buttonPoint(p.layer));
    EXPECT_EQ(played("Sparkle_4.mp3"), before + 1);
    EXPECT_EQ(h().worldPosition(s->decorBurst[0]), p.first);
    EXPECT_EQ(h().worldPosition(s->decorBurst[1]), p.second);
    EXPECT_TRUE(s->decorBurst[0]->isActive());
    EXPECT_TRUE(s->decorBurst[1]->isActive());
    h().step(Stage_Decoration::kButtonPause + 0.05);
  }

  // many taps over 30 s: some praise, never two starts within 5 s, never the tenth line
  for (int i = 0; i < 80; ++i) press(1 + i % kLayers);
  std::vector<double> praise;
  for (const auto& e : audio.effects()) {
    if (e.file.rfind("appritation_", 0) != 0) continue;
    EXPECT_NE(e.file, "appritation_10.mp3");
    praise.push_back(e.time);
  }
  ASSERT_GE(praise.size(), 3u);
  for (size_t i = 1; i < praise.size(); ++i) EXPECT_GE(praise[i] - praise[i - 1], 5.0 - 1e-6);
}

TEST_F(StageTest, DoneLeavesForTheLoadingScreenAfterItsPause) {
  Stage_Decoration* s = start();
  ASSERT_NE(s, nullptr);
  // while hidden, a tap on its place is no way out
  h().tap(h().worldPosition(s->doneButton()));
  EXPECT_EQ(played("Tap_Sound.mp3"), 0);
  for (int k = 1; k <= kLayers; ++k) press(k);
  ASSERT_TRUE(s->doneButton()->isVisible());

  h().tap(h().worldPosition(s->doneButton()));
  const double tapped = h().time() - kFrame;
  EXPECT_EQ(played("Tap_Sound.mp3"), 1);
  EXPECT_FALSE(s->touchListener()->isEnabled());
  stepTo(tapped + Stage_Decoration::kDonePause - 2 * kFrame);
  EXPECT_FALSE(h().director().isTransitioning());
  stepTo(tapped + Stage_Decoration::kDonePause + kFrame);
  ASSERT_TRUE(h().director().isTransitioning());
  EXPECT_NE(dynamic_cast<Loading_Screen*>(h().director().getIncomingScene()->mainLayer()), nullptr);
  // a 0.25 s fade
  h().step(0.25 + kFrame);
  EXPECT_FALSE(h().director().isTransitioning());
  EXPECT_NE(layer<Loading_Screen>(), nullptr);
  EXPECT_EQ(Count_Item_Mandap[1], 2);
}

}  // namespace
}  // namespace home_test
