// The tools while dragged: the counting tools finish at their threshold, each pair of a page
// waits on stepReady, the fading tools move one step per move event over their target and
// finish on the move after the end, the pluck and the spray keep their 0.4 s cool-down without
// slowing the work, the pimples and the towel finish only when every target is gone, and the
// panel moves on after exactly the tools that end a page.
#include <algorithm>
#include <functional>

#include "engine/media/ParticleSystem.h"
#include "kit/GameHelper.h"
#include "tests/game_spa/SpaFixture.h"

namespace spa_test {
namespace {

using bv::Vec2;

// These three predicates name the state in which a target still waits for a tool: soap looks for
// hidden bubbles, the foam shower for shown ones, and a brush for checkpoints whose opacity is
// still kSelectable.
bool shown(const bv::Sprite* s) { return s->isVisible(); }
bool hidden(const bv::Sprite* s) { return !s->isVisible(); }
bool unreached(const bv::Sprite* s) { return s->getOpacity() == SpaScene::kSelectable; }

Vec2 middleOf(const bv::Rect& r) { return {r.getMidX(), r.getMidY()}; }

// One tool that finishes by counting. The targets for which open returns false are the ones
// already reached, so the total minus the open ones must equal the scene's progressCount until the
// tool finishes.
struct Threshold {
  const char* name;
  Factory factory;
  int page;
  int tool;
  bool bubbles;  // bubbles, else checkpoints
  std::function<void(SpaScene&)> prepare;
  std::function<bool(const bv::Sprite*)> open;  // a target still to reach
  int needed;
};

// Reaches targets one by one and notes how many were done before each move, so the test can tell
// on which move the tool finished.
TEST_F(SpaTest, CountingToolsFinishAtTheirThreshold) {
  const Threshold cases[] = {
      {"soap: 40 of 42 bubbles", kBride, 0, 1, true, {}, hidden, 40},
      {"foam shower: 40 bubbles rinsed", kBride, 0, 2, true,
       [](SpaScene& s) {
         // Stands in for the soap step: with no bubble shown there would be nothing to rinse, and
         // the shower acts only while stepReady is set.
         for (bv::Sprite* b : s.bubble) b->setVisible(true);
         s.stepReady = true;
         s.toolIcon[2]->setOpacity(SpaScene::kSelectable);
       },
       shown, 40},
      {"bride brush: 22 of 25 checkpoints", kBride, 1, 3, false, {}, unreached, 22},
      {"groom brush: 17 of 18 checkpoints", kGroom, 0, 1, false, {}, unreached, 17},
  };
  for (const Threshold& tc : cases) {
    SCOPED_TRACE(tc.name);
    SpaScene* s = start(tc.factory);
    jumpToPage(tc.page);
    if (tc.prepare) tc.prepare(*s);
    auto& targets = tc.bubbles ? s->bubble : s->checkpoint;
    const int total = int(targets.size());
    // Counts afresh on each call, because one move can change the state of the targets.
    auto open = [&] { return int(std::count_if(targets.begin(), targets.end(), tc.open)); };
    pick(tc.tool);
    ASSERT_EQ(s->currentTool, tc.tool);

    // Holds the number of targets reached before the latest move. For the soap it must be 39 when
    // the tool finishes, since the move that takes it to 40 ends the work.
    int before = -1;
    for (size_t i = 0; i < targets.size() && !s->toolDone[size_t(tc.tool)]; ++i) {
      // A target that an earlier move already reached is passed over, so before is refreshed only
      // for moves that have something left to reach.
      if (!tc.open(targets[i])) continue;
      before = total - open();
      tipTo(tc.tool, lonePoint(targets, i, tc.open));
      // Finishing puts progressCount back to 0, so the comparison below would fail on the move
      // that completes the tool.
      if (s->toolDone[size_t(tc.tool)]) break;
      EXPECT_EQ(s->progressCount, total - open());
    }
    ASSERT_TRUE(s->toolDone[size_t(tc.tool)]);
    EXPECT_EQ(before, tc.needed - 1) << "done on the move that reached the threshold";
    EXPECT_EQ(s->progressCount, 0);
    EXPECT_EQ(s->currentTool, 0);
    EXPECT_EQ(s->toolIcon[size_t(tc.tool)]->getOpacity(), SpaScene::kDimmed);
    if (tc.bubbles && tc.tool == 1) {
      // the foam finishes with two bubbles still hidden, and then shows them all
      EXPECT_EQ(open(), 0);
      EXPECT_TRUE(s->stepReady);
      EXPECT_EQ(s->toolIcon[2]->getOpacity(), SpaScene::kSelectable);
    } else if (tc.bubbles) {
      // The threshold is 40, so bubbles beyond that number are still shown until the finish hides
      // them too.
      EXPECT_EQ(open(), 0) << "every bubble rinsed away";
      EXPECT_FALSE(s->stepReady);
      expectAdvance(s, tc.page);
    } else {
      // the brush done: the whole mask shows, the shower may act
      EXPECT_TRUE(s->stepReady);
      // The bride's brush may leave 3 of its 25 checkpoints unrubbed and the groom's 1 of 18, yet
      // no coverage remains, so finishing clears what the strokes left of the baked face.
      EXPECT_FLOAT_EQ(s->faceTexture->coverage(), 0.0f);
      EXPECT_EQ(s->toolIcon[size_t(tc.tool)]->getPicture(),
                std::string(tc.factory == kBride ? "Spa_Panel_Tool_3.png" : "BS_Panel_Tool_1.png"));
      // Each brush is followed by its own shower, numbered one higher: 3 unlocks 4 for the bride
      // and 1 unlocks 2 for the groom.
      EXPECT_EQ(s->toolIcon[size_t(tc.tool + 1)]->getOpacity(), SpaScene::kSelectable);
    }
  }
}

// Two tools that take turns on one page. The first works while stepReady is false and sets it on
// finishing; the second works while it is true.
struct Pair {
  const char* name;
  Factory factory;
  int page;
  int first;   // soap or brush: sets stepReady
  int second;  // its shower: acts only while stepReady is set
};

const Pair kPairs[] = {
    {"bride foam", kBride, 0, 1, 2},     {"bride first mask", kBride, 1, 3, 4},
    {"bride second mask", kBride, 2, 5, 6}, {"groom first mask", kGroom, 0, 1, 2},
    {"groom second mask", kGroom, 1, 4, 5}, {"groom third mask", kGroom, 2, 7, 8},
};

// Takes each pair through four phases: the second tool too early, the first tool to its end, the
// first tool once more, and the second in its turn. The order matters, since each phase relies on
// the stepReady left by the one before.
TEST_F(SpaTest, EachPairOfAPageWaitsOnStepReady) {
  for (const Pair& tc : kPairs) {
    SCOPED_TRACE(tc.name);
    SpaScene* s = start(tc.factory);
    jumpToPage(tc.page);
    // Both conditions are needed: the bride's later pages are mask pages although her scene has
    // bubbles, and the groom's page 0 is a mask page too.
    const bool foam = !s->bubble.empty() && tc.page == 0;
    // Folds all that the pair can change into one number, so a single comparison shows whether
    // anything happened. The weights keep the parts apart: with 42 bubbles and 8 drops the lower
    // parts reach at most 842, less than one step of mask opacity, which counts 1000.
    auto work = [&] {
      int n = s->maskLayer->getOpacity() * 1000;
      for (bv::Sprite* b : s->bubble) n += b->isVisible();
      for (bv::Sprite* d : s->waterDrop) n += d->isVisible() * 100;
      return n;
    };
    // Foam is rinsed by visiting each bubble still shown. A mask is rinsed from the middle of the
    // shower's face area, where the tip swings by one unit so that successive moves end at
    // different points.
    auto rinse = [&](int moves) {
      for (int i = 0; i < moves; ++i) {
        if (foam) {
          for (size_t b = 0; b < s->bubble.size(); ++b)
            if (s->bubble[b]->isVisible()) tipTo(tc.second, s->bubble[b]->getPosition());
        } else {
          tipTo(tc.second, middleOf(SpaScene::scaledRect(s->def().showerFace)) + Vec2(float(i % 2), 0));
        }
      }
    };
    if (foam) {
      // a little foam first, so the shower has something it could rinse
      pick(tc.first);
      // Five bubbles are far below the soap's threshold of 40, so the tool does not finish and
      // stepReady stays false.
      for (size_t b = 0; b < 5; ++b) tipTo(tc.first, s->bubble[b]->getPosition());
      lift();
      ASSERT_FALSE(s->stepReady);
    }

    // the shower out of turn: stepReady is false, so it passes over without acting
    const int untouched = work();
    // The shower's icon is normally unlocked by the first tool, so it is forced here; otherwise
    // the pick could fail and the test would say nothing about stepReady.
    forceSelectable(tc.second);
    pick(tc.second);
    rinse(10);
    lift();
    EXPECT_EQ(work(), untouched);

    // the first tool finishes and sets stepReady
    pick(tc.first);
    auto& targets = foam ? s->bubble : s->checkpoint;
    auto open = foam ? std::function<bool(const bv::Sprite*)>(hidden)
                     : std::function<bool(const bv::Sprite*)>(unreached);
    // For foam the five bubbles shown earlier are no longer open and are skipped; progress made
    // before the lift still counts.
    for (size_t i = 0; i < targets.size() && !s->toolDone[size_t(tc.first)]; ++i)
      if (open(targets[i])) tipTo(tc.first, lonePoint(targets, i, open));
    lift();
    ASSERT_TRUE(s->stepReady);

    // now the first tool refuses: it stays where it was picked up and rubs nothing
    forceSelectable(tc.first);
    pick(tc.first);
    // The position, the number of rub sounds and the work are all noted after the pick, so the
    // five moves that follow are the only thing that could change them.
    const Vec2 held = s->toolInHand[size_t(tc.first)]->getPosition();
    const size_t rubs = played("soap rub.mp3").size();
    const int ready = work();
    for (int i = 0; i < 5; ++i) finger({300.0f + float(i) * 10, 600});
    EXPECT_EQ(s->toolInHand[size_t(tc.first)]->getPosition(), held);
    EXPECT_EQ(played("soap rub.mp3").size(), rubs);
    EXPECT_EQ(work(), ready);
    lift();

    // and the shower acts
    pick(tc.second);
    rinse(3);
    EXPECT_NE(work(), ready);
  }
}

// One tool that changes an opacity step by step. In each row from + step * moves is the end value:
// 255 - 1 * 255 = 0 for a mask, 255 - 5 * 51 = 0 for a brow, 0 + 1 * 255 = 255 for the cream.
struct Fade {
  const char* name;
  Factory factory;
  int page;
  int tool;
  std::function<void(SpaScene&)> prepare;
  std::function<bv::Sprite*(SpaScene&)> subject;
  std::function<Vec2(SpaScene&)> target;  // where the tip rests
  Vec2 miss;                              // a tip point that acts on nothing
  int from;
  int step;   // per move event
  int moves;  // until the subject reaches its end value
  int dirt;   // the dirt layer that follows (0: none)
  // True where the dirt layer is one step below the mask instead of equal to it: with the mask at
  // 254 the dirt is at 253.
  bool dirtTrailsByOne;
  bool advances;
};

// Returns the scene it was given so that the table's prepare functions can set stepReady and
// unlock an icon in one expression.
SpaScene& ready(SpaScene& s) {
  s.stepReady = true;
  return s;
}

Vec2 showerMiddle(SpaScene& s) { return middleOf(SpaScene::scaledRect(s.def().showerFace)); }
Vec2 sprayMiddle(SpaScene& s) { return middleOf(SpaScene::scaledRect(s.def().sprayFace)); }

// Checks that off-target moves change nothing, that each move on target is worth one step, and
// that reaching the end value does not yet finish the tool: one further move does.
TEST_F(SpaTest, FadingToolsStepOncePerMoveAndFinishOnTheMoveAfterTheEnd) {
  auto mask = [](SpaScene& s) { return s.maskLayer; };
  auto creamPicture = [](SpaScene& s) { return s.creamLayer; };
  auto onCream = [](SpaScene& s) { return s.creamLayer->getPosition(); };
  auto leftBrow = [](SpaScene& s) { return s.browLeft; };
  auto onLeftBrow = [](SpaScene& s) { return s.browLeft->getPosition(); };
  const Fade cases[] = {
      {"bride first rinse", kBride, 1, 4,
       [](SpaScene& s) { ready(s).toolIcon[4]->setOpacity(255); }, mask, showerMiddle, {100, 200},
       255, -1, 255, 1, false, true},
      {"bride second rinse", kBride, 2, 6,
       [](SpaScene& s) { ready(s).toolIcon[6]->setOpacity(255); }, mask, showerMiddle, {560, 950},
       255, -1, 255, 2, false, true},
      {"groom first shower", kGroom, 0, 2,
       [](SpaScene& s) { ready(s).toolIcon[2]->setOpacity(255); }, mask, showerMiddle, {100, 200},
       255, -1, 255, 1, true, false},
      {"groom second shower", kGroom, 1, 5,
       [](SpaScene& s) { ready(s).toolIcon[5]->setOpacity(255); }, mask, showerMiddle, {100, 200},
       255, -1, 255, 2, true, false},
      {"groom third shower", kGroom, 2, 8,
       [](SpaScene& s) { ready(s).toolIcon[8]->setOpacity(255); }, mask, showerMiddle, {100, 200},
       255, -1, 255, 0, false, false},
      {"cream", kBride, 5, 11, {}, creamPicture, onCream, {40, 950}, 0, 1, 255, 0, false, false},
      {"steamer", kBride, 5, 12,
       [](SpaScene& s) {
         // The steamer fades cream that is already there, so the layer is set to full opacity in
         // place of the cream tool's 255 moves.
         s.creamLayer->setOpacity(255);
         s.toolIcon[12]->setOpacity(255);
       },
       creamPicture, onCream, {40, 950}, 255, -1, 255, 0, false, false},
      {"bride tweezers", kBride, 4, 9, {}, leftBrow, onLeftBrow, {320, 300}, 255, -5, 51, 0, false,
       false},
      {"groom eyebrow tool", kGroom, 3, 11,
       [](SpaScene& s) { s.toolIcon[11]->setOpacity(255); }, leftBrow, onLeftBrow, {320, 300}, 255,
       -5, 51, 0, false, false},
      {"groom spray", kGroom, 3, 12, [](SpaScene& s) { s.toolIcon[12]->setOpacity(255); },
       [](SpaScene& s) { return s.sprayLevel; }, sprayMiddle, {100, 200}, 255, -1, 255, 0, false,
       false},
  };
  for (const Fade& tc : cases) {
    SCOPED_TRACE(tc.name);
    SpaScene* s = start(tc.factory);
    jumpToPage(tc.page);
    if (tc.prepare) tc.prepare(*s);
    bv::Sprite* subject = tc.subject(*s);
    bv::Sprite* dirt = tc.dirt ? s->dirtLayer[size_t(tc.dirt)] : nullptr;
    // Guards the table: the expected values below are computed from this starting opacity.
    ASSERT_EQ(subject->getOpacity(), tc.from);
    pick(tc.tool);
    ASSERT_EQ(s->currentTool, tc.tool);

    // a tip off the target counts nothing
    rub(tc.tool, tc.miss, 5);
    EXPECT_EQ(subject->getOpacity(), tc.from);

    const Vec2 at = tc.target(*s);
    for (int k = 1; k <= tc.moves; ++k) {
      rub(tc.tool, at + Vec2(float(k % 2), 0), 1);
      const int expected = tc.from + tc.step * k;
      // Opacity is compared on the first move and the last two, which pins both the step and the
      // end; the checks after this block run on each move.
      if (k == 1 || k == tc.moves - 1 || k == tc.moves) {
        SCOPED_TRACE(k);
        EXPECT_EQ(subject->getOpacity(), std::clamp(expected, 0, 255));
        if (dirt) {
          const int mask = s->maskLayer->getOpacity();
          // The lower bound matters on the last move, when the mask is at 0 and the dirt must be 0
          // too, not -1.
          EXPECT_EQ(dirt->getOpacity(), tc.dirtTrailsByOne ? std::max(0, mask - 1) : mask);
        }
      }
      // Holds on the last pass as well, when the subject is already at its end value, because the
      // tool finds the end on the next move.
      ASSERT_FALSE(s->toolDone[size_t(tc.tool)]) << "finished early at move " << k;
      ASSERT_TRUE(subject->isVisible() || subject == s->sprayLevel);
    }
    // The move after the end: the 256th for a mask, the cream or the spray, the 52nd for a brow.
    rub(tc.tool, at, 1);
    if (subject == s->browLeft) {
      // the brow is plucked out with a burst where it was; the other brow is still there
      EXPECT_FALSE(subject->isVisible());
      EXPECT_GE(subject->getPositionX(), 9000);
      // The burst is compared with the brow's defined place because the sprite itself has just
      // been moved out of the way.
      EXPECT_EQ(s->mainHelper->stepParticle()->getPosition(), s->def().browsAt[0]);
      // The tool has two brows to remove, so the checks for a finished tool below do not apply and
      // the case ends here.
      EXPECT_FALSE(s->toolDone[size_t(tc.tool)]);
      continue;
    }
    EXPECT_TRUE(s->toolDone[size_t(tc.tool)]);
    EXPECT_EQ(s->currentTool, 0);
    EXPECT_EQ(subject->getOpacity(), tc.step > 0 ? 255 : 0);
    if (dirt) {
      EXPECT_EQ(dirt->getOpacity(), 0);
    }
    if (tc.advances) {
      expectAdvance(s, tc.page);
    } else {
      expectNoAdvance(s, tc.page);
    }
  }
}

// The mask reaches 0 on the 255th move, but the drops are handed to the towel only on the 256th,
// when the shower finishes. Finishing also clears stepReady and stops the shower's looping sound.
TEST_F(SpaTest, TheGroomsShowerLeavesEveryDropForTheTowel) {
  SpaScene* s = start(kGroom);
  ready(*s).toolIcon[2]->setOpacity(255);
  pick(2);
  rub(2, showerMiddle(*s), 255);
  EXPECT_FALSE(s->dropsReady);
  rub(2, showerMiddle(*s), 1);
  ASSERT_TRUE(s->toolDone[2]);
  EXPECT_TRUE(std::all_of(s->waterDrop.begin(), s->waterDrop.end(), shown));
  EXPECT_TRUE(s->dropsReady);
  EXPECT_FALSE(s->stepReady);
  EXPECT_EQ(s->toolIcon[3]->getOpacity(), SpaScene::kSelectable);
  ASSERT_FALSE(played("Shower.mp3").empty());
  EXPECT_TRUE(played("Shower.mp3").back()->stopped);
}

// Shows the drops by hand, first with dropsReady false to prove that the towel leaves them alone,
// then with it true to wipe them one at a time.
TEST_F(SpaTest, TheTowelWipesOnlyReadyDropsAndFinishesWithTheEighth) {
  SpaScene* s = start(kGroom);
  for (bv::Sprite* d : s->waterDrop) d->setVisible(true);
  forceSelectable(3);
  pick(3);
  bv::Sprite* towel = s->toolInHand[3];
  // the towel's own picture wipes; find a finger whose towel meets drop i and no other shown one
  auto fingerFor = [&](size_t i) {
    // Tries towel positions around drop i in steps of 10, up to 100 across and 90 up or down, and
    // returns the first whose box meets that drop alone. Hidden drops are ignored, so the choice
    // gets easier as the wiping goes on.
    const bv::Size size = towel->getContentSize();
    for (float dy = -90; dy <= 90; dy += 10)
      for (float dx = -100; dx <= 100; dx += 10) {
        const Vec2 f = s->waterDrop[i]->getPosition() + Vec2(dx, dy);
        const bv::Rect box{f.x - size.width / 2, f.y - size.height / 2, size.width, size.height};
        if (!box.intersectsRect(s->waterDrop[i]->getBoundingBox())) continue;
        bool alone = true;
        for (size_t j = 0; j < s->waterDrop.size(); ++j)
          if (j != i && s->waterDrop[j]->isVisible() &&
              box.intersectsRect(s->waterDrop[j]->getBoundingBox()))
            alone = false;
        if (alone) return f;
      }
    // Used when no position meets the drop alone; if that wiped a second drop as well, the
    // progressCount check in the loop below would report it.
    return s->waterDrop[i]->getPosition();
  };

  // before the shower has finished nothing is wiped, but the rub sounds, at most every 0.9 s
  for (size_t i = 0; i < s->waterDrop.size(); ++i) finger(s->waterDrop[i]->getPosition());
  EXPECT_TRUE(std::all_of(s->waterDrop.begin(), s->waterDrop.end(), shown));
  EXPECT_EQ(s->progressCount, 0);
  EXPECT_EQ(played("towel_rub.mp3").size(), 1u);
  // At one frame a move, the 8 moves above and these 50 last about 0.97 s, enough for a second rub
  // after 0.9 s but not for a third after 1.8 s.
  for (int i = 0; i < 50; ++i) finger({320.0f + float(i % 2), 300});
  ASSERT_EQ(played("towel_rub.mp3").size(), 2u);
  EXPECT_NEAR(played("towel_rub.mp3")[1]->time - played("towel_rub.mp3")[0]->time, 0.9,
              1.0 / 60 + 1e-6);

  s->dropsReady = true;
  for (size_t i = 0; i < s->waterDrop.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(s->toolDone[3]);
    finger(fingerFor(i));
    EXPECT_FALSE(s->waterDrop[i]->isVisible());
    // The last drop is left out because finishing the towel resets progressCount to 0.
    if (i + 1 < s->waterDrop.size()) {
      EXPECT_EQ(s->progressCount, int(i + 1));
    }
  }
  EXPECT_TRUE(s->toolDone[3]);
  EXPECT_FALSE(s->dropsReady);
  EXPECT_EQ(s->progressCount, 0);
  EXPECT_EQ(s->toolIcon[4]->getOpacity(), SpaScene::kSelectable);
  expectAdvance(s, 0);
}

// Keeps the finger moving for longer than two windows, then lifts and picks again to show that the
// wait between rubs belongs to one pick and does not carry over.
TEST_F(SpaTest, RubSoundsStartAtMostOncePerWindowAndAfreshOnEveryPick) {
  struct Case {
    const char* name;
    Factory factory;
    int page;
    int tool;
    const char* sound;
    double window;     // s before the rub may start again while the finger keeps moving
    bool stopsOthers;  // every effect is cut first (else only the loop slot)
  };
  const Case cases[] = {
      {"bride soap", kBride, 0, 1, "soap rub.mp3", 1.0, true},
      {"bride brush", kBride, 1, 3, "soap rub.mp3", 1.0, true},
      {"groom brush", kGroom, 0, 1, "soap rub.mp3", 1.0, true},
      {"groom towel", kGroom, 0, 3, "towel_rub.mp3", 0.9, false},
  };
  constexpr double kFrame = 1.0 / 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    forceSelectable(c.tool);
    pick(c.tool);
    ASSERT_EQ(played("Tap_Sound.mp3").size(), 1u);
    // 2.5 s of strokes 20 units long below the face, where nothing counts
    for (int i = 0; i < 150; ++i) finger({300.0f + 20 * float(i % 2), 250});
    ASSERT_FALSE(s->toolDone[size_t(c.tool)]);

    const auto rubs = played(c.sound);
    // In 2.5 s a window of 1.0 s gives rubs at about 0, 1.0 and 2.0 s, and one of 0.9 s at about
    // 0, 0.9 and 1.8 s; the next would come too late in both.
    ASSERT_EQ(rubs.size(), 3u);
    for (size_t i = 1; i < rubs.size(); ++i)
      EXPECT_NEAR(rubs[i]->time - rubs[i - 1]->time, c.window, kFrame + 1e-6);
    EXPECT_EQ(played("Tap_Sound.mp3")[0]->stopped, c.stopsOthers)
        << "the rub on the first move and the tap of the pick";

    // picked up again inside the window, the next stroke rubs at once
    lift();
    pick(c.tool);
    finger({300, 250});
    finger({320, 250});
    // Exactly one more than before: the new pick lets the rub start again, and the two moves
    // together still give a single sound.
    EXPECT_EQ(played(c.sound).size(), 4u);
  }
}

// Pops the pimples one by one and checks before each that the tool is not done, so finishing early
// would fail as surely as not finishing.
TEST_F(SpaTest, ThePimpleToolPopsEachPimpleAndFinishesWithTheLast) {
  SpaScene* s = start(kBride);
  jumpToPage(3);
  forceSelectable(8);
  pick(8);
  const size_t count = s->pimple.size();
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(s->toolDone[8]);
    // Read before the pop, which moves the sprite far off the screen; the burst must appear where
    // the pimple was.
    const Vec2 at = s->pimple[i]->getPosition();
    tipTo(8, at);
    EXPECT_FALSE(s->pimple[i]->isVisible());
    EXPECT_GE(s->pimple[i]->getPositionX(), 9000);
    EXPECT_EQ(s->popFx->getPosition(), at);
    EXPECT_TRUE(s->popFx->isActive());
    EXPECT_EQ(played("pimple push.mp3").size(), i + 1);
  }
  EXPECT_TRUE(s->toolDone[8]);
  EXPECT_EQ(s->currentTool, 0);
  EXPECT_TRUE(s->toolIcon[8]->isVisible());
  EXPECT_EQ(s->toolIcon[9]->getOpacity(), SpaScene::kSelectable);
  expectAdvance(s, 3);
}

// Separates two rates: opacity falls on each move, while the sound starts again only after 0.4 s.
TEST_F(SpaTest, PluckingAndSprayingKeepTheirCoolDownWithoutSlowingTheWork) {
  struct Case {
    const char* name;
    Factory factory;
    int page;
    int tool;
    const char* sound;
    // Kept below what would use up the subject: 50 moves of 5 take 250 of the 255, and 90 moves of
    // 1 take 90, so the tool is still working when the sounds are counted.
    int moves;
    int step;
  };
  const Case cases[] = {
      {"bride tweezers", kBride, 4, 9, "eyebrow pluking.mp3", 50, 5},
      {"groom eyebrow tool", kGroom, 3, 11, "eyebrow pluking.mp3", 50, 5},
      {"groom spray", kGroom, 3, 12, "Spray.mp3", 90, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaScene* s = start(c.factory);
    jumpToPage(c.page);
    forceSelectable(c.tool);
    pick(c.tool);
    bv::Sprite* subject = c.tool == 12 ? s->sprayLevel : s->browLeft;
    const Vec2 at = c.tool == 12 ? sprayMiddle(*s) : s->browLeft->getPosition();
    for (int k = 1; k <= c.moves; ++k) {
      rub(c.tool, at + Vec2(float(k % 2), 0), 1);
      ASSERT_EQ(subject->getOpacity(), 255 - c.step * k) << "move " << k;
    }
    const auto sounds = played(c.sound);
    // one a move would be c.moves; one every 0.4 s is what the cool-down lets through
    ASSERT_EQ(int(sounds.size()), c.moves / 24 + 1);
    for (size_t i = 1; i < sounds.size(); ++i)
      EXPECT_NEAR(sounds[i]->time - sounds[i - 1]->time, 0.4, 1.0 / 60 + 1e-6);
    // Longer than the cool-down, so the last pluck or puff has run its course and the tool rests
    // on its second picture.
    h().step(0.5);
    EXPECT_EQ(s->toolInHand[size_t(c.tool)]->getPicture(),
              std::string(s->def().tools[size_t(c.tool - 1)].frames[1]))
        << "each pluck or puff shows both pictures";
  }
}

// Picking the tweezers shows a hint hand for each brow. Working on one brow hides its own hint
// alone, and lifting the finger hides the other.
TEST_F(SpaTest, TheBrideTweezersHideTheHintOfTheBrowTheyWorkOn) {
  SpaScene* s = start(kBride);
  jumpToPage(4);
  pick(9);
  ASSERT_EQ(s->currentTool, 9);
  GameHelper* left = s->hintHelper[1];
  GameHelper* right = s->hintHelper[2];
  EXPECT_TRUE(left->hintHand()->isVisible());
  EXPECT_TRUE(right->hintHand()->isVisible());
  EXPECT_EQ(left->hintHand()->getPosition(), s->browLeft->getPosition());
  tipTo(9, s->browLeft->getPosition());
  EXPECT_FALSE(left->hintHand()->isVisible());
  EXPECT_TRUE(right->hintHand()->isVisible());
  lift();
  EXPECT_FALSE(right->hintHand()->isVisible());
}

}  // namespace
}  // namespace spa_test
