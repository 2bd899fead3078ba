// The level around the tools: the opening second, icons that must not react, picking a tool up
// and putting it down again without losing its work, and the end: the level recorded once, the
// Done button and the ways out.
#include "engine/media/Menu.h"
#include "kit/SettingPanel.h"
#include "shell/Loading_Screen.h"
#include "tests/game_spa/SpaFixture.h"

namespace spa_test {
namespace {

using bv::Vec2;

// One row per level, for the tests that run the same steps on bride and groom. Page and tool
// numbers differ between the two, so a test takes them from the row and branches on the factory
// only where the levels work on different sprites.
struct Level {
  const char* name;
  Factory factory;
  // Serves both as the index into Is_Level_Complated and as the end of the stored key: 3 gives
  // "Level_Complated_3".
  int number;
  int lastPage;
  // The tool whose finish ends the level once tools 1 to lastTool - 1 are marked done.
  int lastTool;
  const char* firstIconLog;  // the release over the first icon, as the debug line writes it
};

const Level kLevels[] = {
    {"bride", kBride, 3, 5, 12, "Vec2(POSX*156,POSY* 98)"},
    {"groom", kGroom, 6, 3, 12, "Vec2(POSX*111,POSY*111)"},
};

// Uses launch() rather than start(), because start() already steps past the guard that is under
// test here.
TEST_F(SpaTest, EveryTouchPhaseWaitsOutTheOpeningSecond) {
  for (const Level& level : kLevels) {
    SCOPED_TRACE(level.name);
    SpaScene* s = launch(level.factory);
    h().step(0.5);
    const Vec2 icon = iconPoint(1);
    // A whole down, move and up goes through while the guard holds, so a phase that skipped the
    // guard would show up as a held tool, a moved sprite, a log line or a sound.
    h().down(icon);
    h().move(icon + Vec2(30, 200));
    h().up(icon + Vec2(30, 200));
    EXPECT_EQ(s->currentTool, 0);
    EXPECT_EQ(s->toolInHand[1]->getPosition(), SpaScene::kParking);
    EXPECT_FALSE(h().logContains("Vec2(POSX*")) << "not even the release is logged";
    EXPECT_TRUE(played("Tap_Sound.mp3").empty());

    // The two half-second steps add up to the full second. The same point now picks tool 1, which
    // proves that the earlier touches were refused for their time and not because they missed the
    // icon.
    h().step(0.5);
    h().down(icon);
    EXPECT_EQ(s->currentTool, 1);
    h().up(icon);
    EXPECT_TRUE(h().logContains(level.firstIconLog));
    EXPECT_EQ(s->currentTool, 0);
  }
}

TEST_F(SpaTest, DimmedHeldAndDisplayIconsNeverReact) {
  struct Case {
    const char* name;
    Factory factory;
    int page;
    int tool;
  };
  const Case cases[] = {
      {"the bride's shower before the foam", kBride, 0, 2},
      {"the bride's cucumber plate", kBride, 3, 7},
      {"the bride's eye-pad box", kBride, 4, 10},
      {"the groom's towel before the shower", kGroom, 0, 3},
      {"the groom's cucumber plate", kGroom, 3, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    // The case means something only while the icon is not selectable on this page, so a change in
    // the level's setup stops the test here instead of letting it pass for the wrong reason.
    ASSERT_NE(s->toolIcon[size_t(c.tool)]->getOpacity(), SpaScene::kSelectable);
    h().tap(iconPoint(c.tool));
    EXPECT_EQ(s->currentTool, 0);
    EXPECT_TRUE(s->toolIcon[size_t(c.tool)]->isVisible());
    EXPECT_TRUE(played("Tap_Sound.mp3").empty());
  }
}

TEST_F(SpaTest, PuttingAToolDownKeepsItsWorkAndPickingItUpContinues) {
  struct Case {
    const char* name;
    Factory factory;
    int page;
    int tool;
  };
  const Case cases[] = {{"bride rinse", kBride, 1, 4}, {"groom shower", kGroom, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    // Jumping to the page skips the tools that come before this one, so the state they would have
    // left is set by hand: the step flag here and the icon's opacity on the next line.
    s->stepReady = true;
    forceSelectable(c.tool);
    const Vec2 face{s->def().showerFace.getMidX(), s->def().showerFace.getMidY()};

    pick(c.tool);
    ASSERT_EQ(played("Shower.mp3").size(), 1u);
    EXPECT_TRUE(played("Shower.mp3")[0]->loop);
    EXPECT_FALSE(s->toolIcon[size_t(c.tool)]->isVisible());
    // Each move over the face takes one unit off the mask's opacity: 50 moves bring it from 255 to
    // 205, and the 10 after the second pick bring it to 195. A pick that reset the mask would give
    // 245 instead.
    rub(c.tool, face, 50);
    lift();
    EXPECT_TRUE(played("Shower.mp3")[0]->stopped);
    EXPECT_EQ(s->maskLayer->getOpacity(), 205);
    EXPECT_TRUE(s->toolIcon[size_t(c.tool)]->isVisible());
    EXPECT_EQ(s->toolInHand[size_t(c.tool)]->getPosition(), SpaScene::kParking);
    EXPECT_GE(s->showerFx->getPositionX(), 9000);
    EXPECT_EQ(s->currentTool, 0);

    pick(c.tool);
    rub(c.tool, face, 10);
    EXPECT_EQ(s->maskLayer->getOpacity(), 195);
    // Picking the shower up again starts a new play instead of resuming the stopped one, hence two
    // records.
    EXPECT_EQ(played("Shower.mp3").size(), 2u);
  }
}

TEST_F(SpaTest, EveryToolShowsItsHeldLookAndLiftingPutsThePanelBack) {
  struct Case {
    const char* name;
    Factory factory;
    int page;
    int tool;
    // In the rows below a tool either swaps its icon's picture or hides the icon while held, never
    // both: heldPicture is null exactly where hiddenWhileHeld is true.
    const char* heldPicture;  // the icon's picture while held; null: it keeps its own
    bool hiddenWhileHeld;
    bool shower;  // loops its sound and carries the shower effect while held
  };
  const Case cases[] = {
      {"bride soap", kBride, 0, 1, "Spa_Panel_Tool_1_1.png", false, false},
      {"bride foam shower", kBride, 0, 2, nullptr, true, true},
      {"bride first brush", kBride, 1, 3, "Spa_Panel_Tool_3_1.png", false, false},
      {"bride second rinse", kBride, 2, 6, nullptr, true, true},
      {"bride pimple tool", kBride, 3, 8, nullptr, true, false},
      {"bride tweezers", kBride, 4, 9, nullptr, true, false},
      {"bride cream", kBride, 5, 11, "Spa_Panel_Tool_11_1.png", false, false},
      {"bride steamer", kBride, 5, 12, nullptr, true, false},
      {"groom third brush", kGroom, 2, 7, "BS_Panel_Tool_7_1.png", false, false},
      {"groom shower", kGroom, 0, 2, nullptr, true, true},
      {"groom towel", kGroom, 1, 6, nullptr, true, false},
      {"groom eyebrow tool", kGroom, 3, 11, nullptr, true, false},
      {"groom spray", kGroom, 3, 12, nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    forceSelectable(c.tool);
    bv::Sprite* icon = s->toolIcon[size_t(c.tool)];
    // Copied before the pick, since picking may swap the picture and the lift has to bring this
    // one back.
    const std::string own = icon->getPicture();

    pick(c.tool);
    ASSERT_EQ(s->currentTool, c.tool);
    EXPECT_EQ(icon->getPicture(), c.heldPicture ? std::string(c.heldPicture) : own);
    EXPECT_EQ(icon->isVisible(), !c.hiddenWhileHeld);
    // below the face, where no tool finds work; the effects follow the finger
    for (int i = 0; i < 4; ++i) finger({300.0f + 10 * float(i), 250});
    // The release is sent at the tip's current position, so it has to come while the tool is still
    // held; afterwards the tip is parked.
    lift();

    EXPECT_EQ(s->currentTool, 0);
    EXPECT_EQ(icon->getPicture(), own);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getOpacity(), SpaScene::kSelectable) << "its turn goes on";
    EXPECT_EQ(s->toolInHand[size_t(c.tool)]->getPosition(), SpaScene::kParking);
    EXPECT_EQ(s->toolTip->getPosition(), SpaScene::kParking);
    for (bv::ParticleSystem* fx : {s->moveFx, s->steamFx, s->sprayFx}) {
      if (fx) {
        EXPECT_EQ(fx->getPosition(), SpaScene::kParking);
      }
    }
    if (c.shower) {
      ASSERT_EQ(played("Shower.mp3").size(), 1u);
      EXPECT_TRUE(played("Shower.mp3")[0]->stopped);
      // The shower effect is checked against a range of x, from 9000 up to but not including
      // 10000, and not against kParking like the other effects.
      EXPECT_GE(s->showerFx->getPositionX(), 9000) << "back at a far point";
      EXPECT_LT(s->showerFx->getPositionX(), 10000);
    } else {
      EXPECT_TRUE(played("Shower.mp3").empty());
    }
  }
}

TEST_F(SpaTest, TheLastToolRecordsTheLevelOnceAndDoneLeavesThroughTheLoadingScreen) {
  for (const Level& level : kLevels) {
    SCOPED_TRACE(level.name);
    SpaScene* s = start(level.factory);
    jumpToPage(level.lastPage);
    // Tools 1 to 11 are marked done directly, so that only the last one stands between the level
    // and its end.
    for (int n = 1; n < level.lastTool; ++n) s->toolDone[size_t(n)] = true;
    // the steamer clears the cream; the spray uses up its level
    bv::Sprite* subject = level.factory == kBride ? s->creamLayer : s->sprayLevel;
    // With one unit left, the first move must not end the level yet and the second must. That puts
    // the finish on an exact move without rubbing the whole layer away.
    subject->setOpacity(1);
    forceSelectable(level.lastTool);
    pick(level.lastTool);
    const Vec2 target = level.factory == kBride
                            ? s->creamLayer->getPosition()
                            : Vec2(s->def().sprayFace.getMidX(), s->def().sprayFace.getMidY());
    // A rub of one move has no jiggle, so this move and the next go to the same point: progress
    // counts move events, not distance.
    rub(level.lastTool, target, 1);
    EXPECT_FALSE(s->doneButton()->isVisible());
    EXPECT_EQ(Is_Level_Complated[level.number], 0);

    rub(level.lastTool, target, 1);
    EXPECT_TRUE(s->toolDone[size_t(level.lastTool)]);
    EXPECT_TRUE(s->doneButton()->isVisible());
    EXPECT_EQ(Is_Level_Complated[level.number], 1);
    EXPECT_EQ(store().getInt("Level_Complated_" + std::to_string(level.number)), 1);
    EXPECT_EQ(played("Sparkle_8.mp3").size(), 1u);
    EXPECT_TRUE(s->levelDoneFx->isActive());

    // a second test finds the button showing and does nothing
    s->Check_View();
    EXPECT_EQ(played("Sparkle_8.mp3").size(), 1u);

    lift();
    h().step(0.2);
    // Counted just before the tap, so that only the button's own sound is measured and earlier
    // plays don't matter.
    const size_t taps = played("Tap_Sound.mp3").size();
    h().tap(h().worldPosition(s->doneButton()));
    EXPECT_EQ(played("Tap_Sound.mp3").size(), taps + 1);
    EXPECT_FALSE(touchOn());
    // The button leaves after a delay of one second: nothing at 0.9 s, the transition running at
    // 1.0 s. Touch is already off during the wait, so no tool can be picked meanwhile.
    h().step(0.9);
    EXPECT_FALSE(h().director().isTransitioning());
    h().step(0.1);
    ASSERT_TRUE(h().director().isTransitioning());
    EXPECT_NE(dynamic_cast<Loading_Screen*>(h().director().getIncomingScene()->mainLayer()),
              nullptr);
  }
}

TEST_F(SpaTest, LeavingThroughThePanelSilencesTheLoopingSound) {
  // the panel takes its own touches while the scene's are off (the clock) or while another
  // finger holds a tool; the level is left before anything of the scene stops the loop
  struct Case {
    const char* name;
    Factory factory;
    int page;
    bool clock;  // both slices on the eyes, else the shower held
    const char* loop;
  };
  const Case cases[] = {
      {"bride, the clock ticking", kBride, 3, true, "Time_clock.mp3"},
      {"groom, the clock ticking", kGroom, 3, true, "Time_clock.mp3"},
      {"groom, the shower held", kGroom, 0, false, "Shower.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    if (c.clock) {
      for (int item : {SpaScene::kSlice1, SpaScene::kSlice2}) {
        h().down(h().worldPosition(s->itemIcon(item)));
        // The finger goes 75 scaled units below the spot because the slice rides above it. The
        // spots count from 1, so kSlice1 uses entry 1.
        finger(s->cucumberSpot[size_t(item - SpaScene::kSlice1 + 1)] - Vec2(0, 75 * SpaScene::fy()));
        lift();
      }
      ASSERT_TRUE(s->clockLayer->getScale() > 0.9f);
    } else {
      forceSelectable(2);
      pick(2);
    }
    ASSERT_EQ(played(c.loop).size(), 1u);
    // The record is kept from before the level is left, so that the checks at the end look at this
    // very play.
    const auto* loop = played(c.loop)[0];

    SettingPanel* panel = s->panel();
    // Finger 1 works the panel because in the shower case finger 0 is still down and holds the
    // tool; it is never lifted in this test.
    h().tap(h().worldPosition(panel->button(SettingPanel::kSettingsTag)), 1);
    h().step(0.6);
    h().tap(h().worldPosition(panel->button(SettingPanel::kLevelMapTag)), 1);
    h().step(0.6);
    ASSERT_NE(dynamic_cast<Loading_Screen*>(h().scene()->mainLayer()), nullptr);
    EXPECT_TRUE(loop->stopped);
    // The two steps of 0.6 s since the loop began make 1.2 s, so the 2 s limit leaves some slack
    // yet still catches a loop that outlives the level.
    EXPECT_LT(loop->stoppedAt, loop->time + 2.0) << "stopped as the level went, not later";
  }
}

}  // namespace
}  // namespace spa_test
