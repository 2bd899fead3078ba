// The waiting clock while items rest on the eyes, and the completion test.
#include <vector>

#include "engine/core/Action.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/services/Services.h"
#include "kit/ScreenKit.h"
#include "spa/SpaScene.h"

namespace {

constexpr const char* kCheckViewKey = "Check_View";
// the clock: hands turn for 3 s, it shrinks away from 3.1 s to 3.6 s
constexpr double kHandsSeconds = 3.0;
constexpr double kClockHold = 3.1;
constexpr double kClockShrink = 0.5;
constexpr double kItemsBack = 3.7;      // the items leave the eyes
// The slide home starts at 3.7 s and takes kReleasePause, 0.35 s, so it ends at 4.05 s; the icon
// appears 0.01 s earlier and leaves no gap.
constexpr double kIconsBack = 4.04;     // their icons show again
// Touch stays off until just after the slide home has ended at 4.05 s.
constexpr double kSlicesPause = 4.1;
constexpr double kPadsAdvance = 4.1;
// The panel waits 4.1 s and slides for 0.35 s, so touch returns at 4.45 s, as the slide ends.
constexpr double kPadsPause = 4.45;

}  // namespace

// --- the clock and the end ---

void SpaScene::Create_Clock() {
  // Any other reason starts no clock and just marks both eye spots free.
  if (clockReason != 1 && clockReason != 2) {
    eyeSpotFilled[1] = eyeSpotFilled[2] = false;
    return;
  }
  // buildClock() left the scale at 0; full size also makes clockShowing() true at once.
  clockLayer->setScale(1);
  hourHand->setRotation(0);
  minuteHand->setRotation(0);
  minuteHand->stopAllActions();
  minuteHand->runAction(bv::rotateBy(kHandsSeconds, 720));
  hourHand->stopAllActions();
  hourHand->runAction(bv::rotateBy(kHandsSeconds, 27));
  clockLayer->stopAllActions();
  clockLayer->runAction(bv::sequence({bv::delay(kClockHold), bv::call([this] { stopLoopSound(); }),
                                      bv::scaleTo(kClockShrink, 0.0f)}));
  // The id is kept so that the sequence above, or onExit() if the scene is left earlier, can stop
  // the loop.
  if (bv::Audio* audio = kit::audio()) loopSoundId = audio->playEffect("Time_clock.mp3", true);

  double pause;
  if (clockReason == 2) {
    for (int i = 1; i <= 2; ++i) {
      eyePad[size_t(i)]->stopAllActions();
      // Item numbers run from the left pad: i = 1 gives 23 and i = 2 gives 24.
      eyePad[size_t(i)]->runAction(bv::sequence({bv::delay(kItemsBack),
                                                 bv::moveTo(kReleasePause, itemHome(kPadLeft + i - 1)),
                                                 bv::place(farPoint())}));
      padIcon[size_t(i)]->stopAllActions();
      padIcon[size_t(i)]->runAction(bv::sequence({bv::delay(kIconsBack), bv::show()}));
      padIcon[size_t(i)]->setOpacity(kDimmed);
      eyePad[size_t(i)]->setTag(kUnplacedTag);
    }
    if (underEyeLeft) underEyeLeft->setVisible(false);
    if (underEyeRight) underEyeRight->setVisible(false);
    advancePanel(kPadsAdvance);
    pause = kPadsPause;
    toolDone[size_t(def_.padBoxTool)] = true;
  } else {
    for (int i = 1; i <= 2; ++i) {
      cucumberSlice[size_t(i)]->stopAllActions();
      cucumberSlice[size_t(i)]->runAction(
          bv::sequence({bv::delay(kItemsBack), bv::moveTo(kReleasePause, itemHome(kSlice1 + i - 1)),
                        bv::place(farPoint())}));
      cucumberIcon[size_t(i)]->stopAllActions();
      std::vector<bv::ActionPtr> back{bv::delay(kIconsBack), bv::show()};
      // Only the second icon's sequence carries the call, so the next tool becomes selectable
      // once, at 4.04 s, together with the icon.
      if (i == 2) back.push_back(bv::call([this] { setIcon(def_.afterSlices, kSelectable); }));
      cucumberIcon[size_t(i)]->runAction(bv::sequence(std::move(back)));
      cucumberIcon[size_t(i)]->setOpacity(kDimmed);
      // The tag is reset now, although the slice stays on the eye until 3.7 s.
      cucumberSlice[size_t(i)]->setTag(kUnplacedTag);
    }
    pause = kSlicesPause;
    // The plate is a display and is not dragged itself, so its tool is marked done here, before
    // Check_View() reads the flags.
    toolDone[size_t(def_.plateTool)] = true;
  }
  // With the reason cleared, a further call that sets no new one ends at the test at the top.
  clockReason = 0;
  set_touch_off(float(pause));
  if (def_.checkAtClockStart) {
    Check_View();
  } else {
    scheduleOnce([this] { Check_View(); }, pause, kCheckViewKey);
  }
  eyeSpotFilled[1] = eyeSpotFilled[2] = false;
}

void SpaScene::Check_View() {
  for (int n = 1; n <= kTools; ++n)
    if (!toolDone[size_t(n)]) return;
  // Keeps a repeated call from recording the level and playing the sound again.
  if (doneButton()->isVisible()) return;
  recordCompletion();
  kit::playEffect("Sparkle_8.mp3");
  doneButton()->setVisible(true);
  levelDoneFx->restart();
}

void SpaScene::Sound_True() { rubSoundBusy = false; }

void SpaScene::onExit() {
  stopLoopSound();
  LevelFrame::onExit();
}

void SpaScene::stopLoopSound() {
  // Id 0 means that no loop has been started.
  if (bv::Audio* audio = kit::audio(); audio && loopSoundId != 0) audio->stopEffect(loopSoundId);
}
