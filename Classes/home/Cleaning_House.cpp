/*
 * Runs a room-cleaning level in two stages: nine loose pieces are dragged into a bin, then five
 * tools come in one after another, each rubbing out its own group of dirt patches. A touch down
 * selects a piece or tool and notes where it stood, moves do the work, and a touch up sends back
 * whatever is still selected. The selection fields are 1-based, with 0 for nothing held; finishing
 * a piece or a tool clears them, so the touch up that follows leaves it alone. Touches are paused
 * while things slide, and the last tool's last patch records completion and brings the Done
 * button.
 */
#include "home/Cleaning_House.h"

#include <cstdio>
#include <string>

#include "engine/core/Action.h"
#include "engine/render/Sprite.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "kit/Stage.h"
#include "state/Globals.h"

using bv::Vec2;

namespace {

// the room, in the container's design units
constexpr Vec2 kDartAt[Cleaning_House::kDarts] = {{436, 352}, {608, 322}, {229, 79},
                                                 {113, 321}, {327, 264}, {520, 334},
                                                 {220, 356}, {404, 176}, {226, 171}};
// The lengths of these five tables, 3, 2, 3, 3 and 2, are repeated as plain numbers in buildRoom
// and dirtOf, so a new patch must be added in all three places. More than three patches for one
// tool would also need more hint helpers.
constexpr Vec2 kDustAt[] = {{534, 563}, {490, 839}, {129, 910}};
constexpr Vec2 kRoadCrackAt[] = {{330, 113}, {101, 99}};
constexpr Vec2 kSpiderNetAt[] = {{410, 578}, {90, 624}, {505, 1022}};
constexpr Vec2 kWallCrackAt[] = {{543, 437}, {240, 756}, {93, 429}};
constexpr Vec2 kWaterAt[] = {{302, 214}, {337, 317}};

// local z in the container
constexpr int kDirtZ = 0;
constexpr int kDartZ = 1;
// Lies between the bin's back at 0 and its front at 3, so a thrown piece drops visibly into the
// bin.
constexpr int kDartThrownZ = 2;
constexpr int kDartHeldZ = 3;
constexpr int kBinBackZ = 0;
constexpr int kBinFrontZ = 3;
constexpr int kToolZ = 5;
constexpr int kTipZ = 100;
constexpr int kContainerDepth = 2;

constexpr double kReturnSeconds = 0.35;
constexpr double kThrowSeconds = 0.75;
constexpr float kThrowJumpHeight = 125;
// Two full turns, so the piece lands at the angle it started from.
constexpr float kThrowSpin = -720;
constexpr const char* kLeaveKey = "leave_level";
constexpr const char* kOpeningSoundKey = "rendum_Sound";

// Both offsets count from the finger, not from each other: with the finger at (300, 400) the first
// tool stands at (300, 475) and its tip at (300, 560).
const Cleaning_House::ToolDef kToolDefs[Cleaning_House::kTools] = {
    {{0, 75}, {0, 160}, "PA_Common_Sound.mp3", 1.0, {550, 250}, 1.5f},
    {{0, 75}, {-50, 55}, "tool_fresh.mp3", 0.8, {550, 250}, 1.5f},
    {{0, 75}, {-50, 160}, "PA_Common_Sound.mp3", 1.0, {550, 250}, 1.0f},
    {{0, 75}, {0, 160}, "tool_fresh.mp3", 0.8, {550, 170}, 1.0f},
    // the mop is held below the finger
    {{0, -75}, {0, -170}, "water_Dust_1.mp3", 0.7, {550, 250}, 1.0f},
};

// The pattern must take exactly one int. A name longer than 95 characters is cut off, not written
// past the buffer.
std::string numbered(const char* pattern, int n) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

// a parked node is out of play and hidden
void park(bv::Node* node) {
  node->setPosition(Cleaning_House::kParked);
  node->setVisible(false);
}

// A box without area holds nothing, not even a point on its corner. Visibility is not asked, so it
// is the move to kParked that keeps a finished piece from being picked up again.
bool holds(const bv::Node* node, Vec2 point) {
  bv::Rect box = node->getBoundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(point);
}

// The easing draws back a little before it starts and overshoots before it settles.
bv::ActionPtr slide(double seconds, Vec2 to) { return bv::easeBackInOut(bv::moveTo(seconds, to)); }

// praise with a chance of one in `odds`
void maybePraise(GameHelper* helper, int odds) {
  if (kit::randomInt(1, odds) == 1) helper->Appri_Sound();
}

}  // namespace

// Tools are numbered from 1 to kTools; the index is not checked, so 0, the value for nothing held,
// must not be passed.
const Cleaning_House::ToolDef& Cleaning_House::toolDef(int i) { return kToolDefs[i - 1]; }

bv::Ptr<bv::Scene> Cleaning_House::createScene() { return kit::sceneWith<Cleaning_House>(); }

Cleaning_House::Cleaning_House() = default;

bool Cleaning_House::init() {
  if (!beginLevel({.level = kLevel,
                   .family = LevelFamily::Activity,
                   .doneX = 582,
                   .containerDepth = kContainerDepth}))
    return false;

  auto bg = bv::Sprite::create("CL_Bg.png");
  bg->setPosition(ViewResolutionSize.width * 0.5f, ViewResolutionSize.height * 0.5f);
  kit::widenBackground(*bg);
  background = bg.get();
  addChild(bg, 0);

  mainHelper = addHelper();
  // One helper for each patch a tool can have, at most three, so that all its hints can blink
  // together; mainHelper does the bin hint, the bursts and the praise.
  for (int k = 1; k <= 3; ++k) hintHelper[size_t(k)] = addHelper();

  auto tip = bv::Sprite::create("Spa_Pimple.png");
  tip->setScale(0.5f);
  // The tip is never shown. Its bounding box is what scrub tests against the dirt.
  toolTip = tip.get();
  park(toolTip);
  container()->addChild(tip, kTipZ);

  buildRoom();
  // One second in is the middle of the bin's slide, which runs from 0.5 to 1.5 s.
  scheduleOnce([this] { rendum_Sound(); }, 1.0, kOpeningSoundKey);

  endLevel();
  // This delay only marks time: while it runs, startGateRunning is true and the touch handlers
  // return at once. Any other action put on the background would hold touches back too.
  background->runAction(bv::delay(kStartGate));
  return true;
}

// One loop to nine fills all the groups, with guards for the shorter ones. Slots and picture names
// count from 1 and the position tables from 0: piece 3 is dartSprite[3], CL_Dart_3.png, at
// kDartAt[2]. Slot 0 stays unused.
void Cleaning_House::buildRoom() {
  bv::Layer* room = container();
  auto put = [room](const std::string& picture, Vec2 at, int z) {
    auto sprite = bv::Sprite::create(picture);
    sprite->setPosition(at);
    bv::Sprite* raw = sprite.get();
    room->addChild(sprite, z);
    return raw;
  };
  for (int e = 1; e <= kDarts; ++e) {
    const size_t i = size_t(e);
    dartSprite[i] = put(numbered("CL_Dart_%d.png", e), kDartAt[e - 1], kDartZ);
    GameHelper::Jelly_Effects(dartSprite[i]);
    if (e <= 3) {
      dustSprite[i] = put(numbered("CL_Dust_%d.png", e), kDustAt[e - 1], kDirtZ);
      spiderNetSprite[i] = put(numbered("CL_Spinder_Net_%d.png", e), kSpiderNetAt[e - 1], kDirtZ);
      wallCrackSprite[i] = put(numbered("CL_Wall_Crack_%d.png", e), kWallCrackAt[e - 1], kDirtZ);
    }
    if (e <= 2) {
      roadCrackSprite[i] = put(numbered("CL_Road_Crack_%d.png", e), kRoadCrackAt[e - 1], kDirtZ);
      waterSprite[i] = put(numbered("CL_Water_%d.png", e), kWaterAt[e - 1], kDirtZ);
    }
    // All tools wait at the same place; throwIn calls in the first, and toolDone each one after
    // it.
    if (e <= kTools) toolSprite[i] = put(numbered("CL_Use_Item_%d.png", e), kToolWaiting, kToolZ);
  }

  binBack = put("CL_DustBeen_Back.png", kBinWaiting, kBinBackZ);
  binFront = put("CL_DustBeen_Front.png", kBinWaiting, kBinFrontZ);
  // Stays hidden but does three jobs: its box is the target for dragged pieces, its position
  // places the hint, and its action list times the scrubbing sound.
  binDropZone = put("CL_DustBeen_Front_dummy.png", kDropZoneAt, kBinFrontZ);
  binDropZone->setVisible(false);
  for (bv::Sprite* bin : {binBack, binFront})
    bin->runAction(bv::sequence({bv::delay(0.5), slide(1.0, kBinShown)}));
}

// A view into the scene's own arrays, starting past the unused slot 0: tool 2 gets
// roadCrackSprite[1] and [2]. Any other number gives an empty span, so loops over it do nothing.
std::span<bv::Sprite* const> Cleaning_House::dirtOf(int tool) const {
  switch (tool) {
    case 1: return {dustSprite.data() + 1, 3};
    case 2: return {roadCrackSprite.data() + 1, 2};
    case 3: return {spiderNetSprite.data() + 1, 3};
    case 4: return {wallCrackSprite.data() + 1, 3};
    case 5: return {waterSprite.data() + 1, 2};
    default: return {};
  }
}

bool Cleaning_House::startGateRunning() const {
  return background && background->getNumberOfRunningActions() > 0;
}

void Cleaning_House::rendum_Sound() { kit::playEffect("Swipe_mini_2.mp3"); }

// --- touch down ---

void Cleaning_House::onTouchesBegan(const std::vector<bv::Touch>& touches) {
  if (startGateRunning()) return;
  const bv::Touch& touch = touches.front();
  // Done is tested in layer coordinates, the room's pieces in the container's.
  if (doneButtonHit(layerPoint(touch))) {
    pressDone();
    return;
  }
  pickUp(containerPoint(touch));
}

void Cleaning_House::pressDone() {
  // This comes first because it can refuse; a refused press gets no sound, no bounce and no touch
  // pause.
  if (!departAfter(0.75, 0.25, kLeaveKey)) return;
  GameHelper::Tap_sound();
  GameHelper::Scale_in_out_once(doneButton());
  set_touch_off(0.75f);
  stopAllActions();
}

void Cleaning_House::pickUp(Vec2 point) {
  // every piece under the finger is handled; the last one handled stays selected
  for (int i = 1; i <= kDarts; ++i) {
    bv::Sprite* dart = dartSprite[size_t(i)];
    if (holds(dart, point)) {
      GameHelper::Tap_sound();
      // ends the wobble for good
      dart->stopAllActions();
      dart->setScale(1);
      selectedDart = i;
      // Must be read before the piece moves to the finger, since putBack returns it here.
      pickupOrigin = dart->getPosition();
      dart->setPosition(point + kDartHold);
      dart->setLocalZOrder(kDartHeldZ);
      mainHelper->Blink_Hint(0, binDropZone->getPositionX(), binDropZone->getPositionY(), 0);
    } else if (i <= kTools && holds(toolSprite[size_t(i)], point)) {
      bv::Sprite* tool = toolSprite[size_t(i)];
      GameHelper::Tap_sound();
      selectedTool = i;
      pickupOrigin = tool->getPosition();
      tool->setPosition(point + toolDef(i).hold);
      std::span<bv::Sprite* const> dirt = dirtOf(i);
      // Helper k + 1 belongs to patch k, the same pairing scrub uses to hide a hint. A patch
      // already cleaned has its hint at kParked.
      for (size_t k = 0; k < dirt.size(); ++k)
        hintHelper[k + 1]->Blink_Hint(0, dirt[k]->getPositionX(), dirt[k]->getPositionY(), 0);
    }
  }
}

// --- touch move ---

void Cleaning_House::onTouchesMoved(const std::vector<bv::Touch>& touches) {
  if (startGateRunning()) return;
  if (selectedDart == 0 && selectedTool == 0) return;
  const Vec2 point = containerPoint(touches.front());
  // throwIn and toolDone set the selection to 0 in the middle of this loop; i starts at 1, so no
  // later pass matches.
  for (int i = 1; i <= kDarts; ++i) {
    if (i == selectedDart) dragDart(i, point);
    else if (i <= kTools && i == selectedTool) scrub(i, point);
  }
}

void Cleaning_House::dragDart(int i, Vec2 point) {
  bv::Sprite* dart = dartSprite[size_t(i)];
  dart->setPosition(point + kDartHold);
  // the drop zone is tested, not the bin pictures; touching its box is enough
  if (dart->getBoundingBox().intersectsRect(binDropZone->getBoundingBox())) throwIn(i);
}

void Cleaning_House::throwIn(int i) {
  bv::Sprite* dart = dartSprite[size_t(i)];
  mainHelper->hide_hint();
  dart->setLocalZOrder(kDartThrownZ);
  // Every throw starts from the same point, so the arc does not depend on where the finger met the
  // drop zone.
  dart->setPosition(kThrowFrom);
  dart->stopAllActions();
  dart->runAction(bv::sequence({
      bv::spawn({bv::rotateBy(kThrowSeconds, kThrowSpin),
                 bv::jumpTo(kThrowSeconds, binFront->getPosition(), kThrowJumpHeight, 1)}),
      bv::call([this] { maybePraise(mainHelper, 3); }),
      bv::place(kParked),
  }));
  // the burst comes as the piece lands
  mainHelper->parti_main(binFront->getPosition(), float(kThrowSeconds));

  ++dartsBinned;
  // Equal to kThrowSeconds, so that touches stay off until the piece has landed; change the two
  // together.
  float pause = 0.75f;
  if (dartsBinned == kDarts) {
    // the bin goes, and the first tool comes in as the pause ends
    for (bv::Sprite* bin : {binBack, binFront})
      bin->runAction(bv::sequence({bv::delay(1.6), slide(0.5, {kBinGoneX, kBinShown.y})}));
    toolSprite[1]->runAction(bv::sequence({bv::delay(2.1), slide(0.5, toolDef(1).workingAt)}));
    // The bin leaves from 1.6 to 2.1 s and the tool slides in from 2.1 to 2.6 s, so touches return
    // just after it has arrived.
    pause = 2.65f;
  }
  set_touch_off(pause);
  // Without this the coming touch up would make putBack stop the throw and pull the piece out
  // again.
  selectedDart = 0;
}

void Cleaning_House::scrub(int i, Vec2 point) {
  const ToolDef& def = toolDef(i);
  toolSprite[size_t(i)]->setPosition(point + def.hold);
  toolTip->setPosition(point + def.tip);

  std::span<bv::Sprite* const> dirt = dirtOf(i);
  for (size_t k = 0; k < dirt.size(); ++k) {
    bv::Sprite* patch = dirt[k];
    // taken again for each patch: a finished tool parks its tip, so nothing else is hit
    if (!patch->isVisible() || !toolTip->getBoundingBox().intersectsRect(patch->getBoundingBox()))
      continue;
    // The delay on the drop zone spaces the sounds: with a soundGap of 0.8, moves within 0.8 s of
    // the last sound stay silent. The id is kept so that toolDone can cut the sound off.
    if (binDropZone->getNumberOfRunningActions() == 0) {
      scrubSoundId = kit::playEffect(def.scrubSound);
      binDropZone->runAction(bv::delay(def.soundGap));
    }
    hintHelper[k + 1]->hide_hint();
    // one unit of dirt per event: 255 events fade a patch, the next one removes it
    if (patch->getOpacity() > 0) {
      // Progress lives in the patch's opacity, so lifting the finger loses none of it. One event
      // fades every patch the tip touches.
      patch->setOpacity(patch->getOpacity() - 1);
      continue;
    }
    mainHelper->parti_main(patch->getPosition(), 0);
    patch->setOpacity(0);
    park(patch);
    bool allGone = true;
    // Opacity decides, not visibility: a patch already faded to 0 counts as gone even if the event
    // that would park it has not come.
    for (bv::Sprite* other : dirt) allGone = allGone && other->getOpacity() == 0;
    if (allGone) toolDone(i);
  }
}

void Cleaning_House::toolDone(int i) {
  bv::Sprite* tool = toolSprite[size_t(i)];
  maybePraise(mainHelper, 2);
  if (bv::Audio* audio = kit::audio()) audio->stopEffect(scrubSoundId);
  toolTip->setPosition(kParked);

  tool->stopAllActions();
  // Only x changes, so the tool leaves level at its present height before it is parked.
  std::vector<bv::ActionPtr> away = {slide(0.5, {kToolGoneX, tool->getPositionY()}),
                                     bv::place(kParked)};
  // Added to the end of the tool's own sequence, so Done appears only once the last tool has left.
  if (i == kTools) away.push_back(bv::call([this] { doneButton()->setVisible(true); }));
  tool->runAction(bv::sequence(std::move(away)));

  if (i < kTools) {
    bv::Sprite* next = toolSprite[size_t(i + 1)];
    next->stopAllActions();
    // Waits out the 0.5 s the old tool needs to leave and arrives at 1.0 s; each pauseAfter in
    // kToolDefs is at least that long.
    next->runAction(bv::sequence({bv::delay(0.5), slide(0.5, toolDef(i + 1).workingAt)}));
  } else {
    recordCompletion();
    mainHelper->parti_full_main(0.5f);
  }
  set_touch_off(toolDef(i).pauseAfter);
  // If it stayed set, the touch up would stop the exit just started and, for the last tool, the
  // step that shows Done.
  selectedTool = 0;
}

// --- touch up ---

void Cleaning_House::onTouchesEnded(const std::vector<bv::Touch>& touches) {
  if (startGateRunning()) return;
  const Vec2 at = layerPoint(touches.front());
  bv::logf("Vec2(POSX*%3.0f,POSY*%3.0f)", at.x, at.y);
  putBack();
}

void Cleaning_House::putBack() {
  for (int i = 1; i <= kDarts; ++i) {
    if (i == selectedDart) {
      bv::Sprite* dart = dartSprite[size_t(i)];
      mainHelper->hide_hint();
      dart->setLocalZOrder(kDartZ);
      dart->stopAllActions();
      dart->runAction(bv::moveTo(kReturnSeconds, pickupOrigin));
      // Touches stay off exactly as long as the slide home, so pickUp cannot take a halfway
      // position as the new pickupOrigin.
      set_touch_off(float(kReturnSeconds));
      selectedDart = 0;
    } else if (i <= kTools && i == selectedTool) {
      // All three are hidden, however many patches this tool has.
      for (int k = 1; k <= 3; ++k) hintHelper[size_t(k)]->hide_hint();
      bv::Sprite* tool = toolSprite[size_t(i)];
      tool->stopAllActions();
      tool->runAction(bv::moveTo(kReturnSeconds, pickupOrigin));
      set_touch_off(float(kReturnSeconds));
      selectedTool = 0;
    }
  }
}
