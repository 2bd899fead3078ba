/*
 * Builds the dinner table and turns touches into timed actions on its sprites, with touch paused
 * while they play. A tap on a panel dish goes to serve, which sends a copy flying to the table and
 * lets closeRound judge from the panel opacities whether to bring in the next four dishes or open
 * feeding. After that feedStep names the one dish pickUp accepts. Moves drag it together with a
 * hidden probe, and when the probe meets the eater's mouth box, eat plays the bite and advances
 * feedStep. selectedFood and pickupOrigin carry the held dish across the touch phases.
 */
#include "home/Dinner_View.h"

#include <cstdio>
#include <string>

#include "engine/core/Action.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Sprite.h"
#include "engine/services/Log.h"
#include "kit/GameHelper.h"
#include "kit/ScreenKit.h"
#include "kit/Stage.h"
#include "state/Globals.h"

using bv::Vec2;

namespace {

// the table, in the container's design units; the panel dishes in the panel's own
constexpr Vec2 kCentre{320, 568};
constexpr Vec2 kPanelFoodAt[Dinner_View::kDishes] = {{220, 171}, {378, 174}, {530, 175},
                                                    {671, 176}, {229, 176}, {377, 173},
                                                    {527, 186}, {672, 170}};
// Entry i - 1 belongs to dish i. serve and the hints read the place back from the table sprite, so
// a change here also moves the end of the flight.
constexpr Vec2 kTableFoodAt[Dinner_View::kDishes] = {{170, 478}, {459, 457}, {194, 420},
                                                    {467, 425}, {321, 416}, {332, 479},
                                                    {68, 433},  {270, 525}};
constexpr Vec2 kPlateAt[] = {{170, 449}, {458, 447}, {192, 415}, {463, 414}};
constexpr Vec2 kPlateFrontAt[] = {{194, 414}, {465, 414}};
constexpr Vec2 kFood7ExtraAt{562, 436};
constexpr Vec2 kSecondGlassAt{392, 523};
// inside its glass, behind it
constexpr Vec2 kGlassLevelAt{29, 89};
constexpr Vec2 kLandingBurstAt{384, 1400};

constexpr int kContainerDepth = 2;
constexpr int kPanelDepth = 10;
constexpr int kTableFoodZ = 1;
constexpr int kDish5Z = 2;
constexpr int kPlateFrontZ = 1;
constexpr int kFlyingZ = 5;
constexpr int kProbeZ = 100;
constexpr int kGlassLevelZ = -1;
constexpr float kLandingBurstGlobalZ = 2000;

// a served dish lands on the table after this long (s)
constexpr double kServeFlight = 0.75;
constexpr double kReturnSeconds = 0.35;
// Six lip frames at this pace take 0.9 s, which fits inside the 1 s touch pause eat sets for a
// bite.
constexpr double kChewFrame = 0.15;
// The shortest blink cycle is 1.75 + 0.25 = 2 s, so this many repeats last more than 55 hours.
constexpr unsigned kBlinkRepeats = 100000;
constexpr const char* kLeaveKey = "leave_level";

// The last column chains the steps: 1, 2, 3, 4, 8, 9, then kDone. Step 9 is not a dish number;
// onTouchesBegan turns it into kSecondGlass. Dishes 5, 6 and 7 have no row and cannot be picked
// up. For dishes 1 to 4 eat also uses this column as an index into tableFood, so there it must
// stay within 1 to 8.
const Dinner_View::FeedDef kFeedDefs[] = {
    // the groom's first bite bursts a little below where the dish is held
    {1, true, {169, 682}, {169, 676}, 2},
    {2, false, {481, 696}, {481, 696}, 3},
    {3, true, {167, 683}, {167, 683}, 4},
    {4, false, {479, 692}, {479, 692}, 8},
    {8, true, {168, 634}, {168, 634}, 9},
    {Dinner_View::kSecondGlass, false, {481, 640}, {481, 640}, Dinner_View::kDone},
};

// the dishes that are fed from the table, in the order feedStep takes them
constexpr int kFedDishes[] = {1, 2, 3, 4, 8};

// The pattern needs exactly one %d. Names longer than 95 characters would be cut short by the
// buffer.
std::string numbered(const char* pattern, int n) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

// a box of no area holds nothing: a dish still at scale 0 cannot be tapped
bool holds(const bv::Node* node, Vec2 point) {
  // The box is in the parent's space, so the caller must convert the point first: container space
  // for table dishes, panel space for panel dishes. Visibility is not tested.
  bv::Rect box = node->getBoundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(point);
}

// a node's box in another node's space
bv::Rect boxIn(const bv::Node& node, const bv::Node& space) {
  bv::Size s = node.getContentSize();
  // Applied right to left: the node's own rectangle goes to world space, then into the target
  // space, so scales such as the probe's 0.5 are counted.
  return (space.worldToNodeTransform() * node.nodeToWorldTransform())
      .applyToRect({0, 0, s.width, s.height});
}

// 0..1 from a 32-bit random value
float unitRandom() { return float(double(kit::random32()) * (1.0 / 4294967296.0)); }

void maybePraise(GameHelper* helper) {
  if (kit::randomInt(1, 2) == 1) helper->Appri_Sound();
}

}  // namespace

// Takes a selection value, not a feedStep: the second glass is found under 101, while 9 gives
// null, as do 5, 6 and 7.
const Dinner_View::FeedDef* Dinner_View::feedDef(int dish) {
  for (const FeedDef& row : kFeedDefs)
    if (row.dish == dish) return &row;
  return nullptr;
}

bv::Ptr<bv::Scene> Dinner_View::createScene() { return kit::sceneWith<Dinner_View>(); }

Dinner_View::Dinner_View() = default;

bool Dinner_View::init() {
  if (!beginLevel({.level = kLevel,
                   .family = LevelFamily::Activity,
                   .doneX = 582,
                   .containerDepth = kContainerDepth}))
    return false;

  auto bg = bv::Sprite::create("Dinner_Bg.png");
  bg->setPosition(ViewResolutionSize.width * 0.5f, ViewResolutionSize.height * 0.5f);
  kit::widenBackground(*bg);
  background = bg.get();
  addChild(bg, 0);
  mainHelper = addHelper();

  buildTable();

  endLevel();
  // The start gate is this delay itself; startGateRunning only asks whether the background still
  // has an action running. Any other action put on the background would block touch too.
  background->runAction(bv::delay(kStartGate));
  return true;
}

void Dinner_View::buildTable() {
  bv::Layer* table = container();
  // The parent keeps the sprite alive once it is added, so the raw pointer stays usable after the
  // local reference ends.
  auto put = [](bv::Node* parent, const std::string& picture, Vec2 at, int z, bool shown) {
    auto sprite = bv::Sprite::create(picture);
    sprite->setPosition(at);
    sprite->setVisible(shown);
    bv::Sprite* raw = sprite.get();
    parent->addChild(sprite, z);
    return raw;
  };

  put(table, "Dinner_Char.png", kCentre, 0, true);
  boyBlink = put(table, "Dinner_Boy_EB.png", kCentre, 0, false);
  girlBlink = put(table, "Dinner_Girl_EB.png", kCentre, 0, false);
  restartBlink(true);
  restartBlink(false);
  girlLips = put(table, "Dinner_Girl_Lips_1.png", kCentre, 0, true);
  boyLips = put(table, "Dinner_Boy_Lips_1.png", kCentre, 0, true);
  // Stays hidden: only its box matters, as the thing onTouchesMoved tests against the mouth.
  dragProbe = put(table, "Spa_Pimple.png", kParked, kProbeZ, false);
  dragProbe->setScale(0.5f);
  foodPanel = put(this, "Dinner_Panel_Main.png", kit::visiblePoint(320, 20), kPanelDepth, true);

  for (int i = 1; i <= kDishes; ++i) {
    const size_t n = size_t(i);
    if (i <= 4) plateSprite[n] = put(table, numbered("Dinner_Use_Food_Plate_%d.png", i),
                                     kPlateAt[i - 1], 0, false);
    bv::Sprite* dish = put(foodPanel, numbered("Dinner_Panel_Food_%d.png", i),
                           kPanelFoodAt[i - 1], 0, true);
    // Anchored at the middle of the bottom edge, so a dish grows up from its foot and the panel
    // positions are foot points.
    dish->setAnchorPoint({0.5f, 0});
    // All eight start with no area. The first four are full size at 0.25 + 0.5 = 0.75 s, just as
    // the start gate ends; the others wait for closeRound.
    dish->setScale(0);
    if (i <= 4)
      dish->runAction(bv::sequence({bv::delay(0.25), bv::easeBackInOut(bv::scaleTo(0.5, 1))}));
    panelFood[n] = dish;
    tableFood[n] = put(table, numbered("Dinner_Use_Food_%d.png", i), kTableFoodAt[i - 1],
                       i == 5 ? kDish5Z : kTableFoodZ, false);
  }

  food7Extra = put(table, "Dinner_Use_Food_7_1.png", kFood7ExtraAt, 0, false);
  secondGlass = put(table, "Dinner_Use_Food_8.png", kSecondGlassAt, 0, false);
  bv::Sprite* glasses[2] = {tableFood[8], secondGlass};
  for (size_t g = 0; g < 2; ++g) {
    auto bar = bv::ProgressBar::create("Dinner_Use_Food_8_1.png",
                                       bv::ProgressBar::Direction::FromBottom);
    bar->setPercentage(100);
    bar->setPosition(kGlassLevelAt);
    bar->setVisible(false);
    glassLevel[g] = bar.get();
    glasses[g]->addChild(bar, kGlassLevelZ);
  }
  for (size_t f = 0; f < 2; ++f)
    plateFront[f] = put(table, "Dinner_Use_Food_Plate_3_Front.png", kPlateFrontAt[f], kPlateFrontZ,
                        false);

  auto burst = bv::ParticleSystem::create("ToolCompletion.plist");
  burst->setPosition(kLandingBurstAt);
  burst->setGlobalZOrder(kLandingBurstGlobalZ);
  burst->stop();
  landingBurst = burst.get();
  table->addChild(burst);
}

void Dinner_View::restartBlink(bool groom) {
  bv::Sprite* eyes = groom ? boyBlink : girlBlink;
  if (!eyes) return;
  // A second loop on the same eyes would fight the first. The stop may also catch them while
  // shown, hence the hide that follows.
  eyes->stopAllActions();
  eyes->setVisible(false);
  // Drawn once per restart, so the rhythm stays the same until the next one. With both at 0.5 the
  // groom's cycle is 1.875 s open and 0.35 s shut.
  const float r1 = unitRandom(), r2 = unitRandom();
  // the bride blinks a little less often and more briefly
  const double open = groom ? 1.75 + 0.25 * r1 : 2.0 + 0.25 * r1;
  const double shut = groom ? 0.25 + 0.2 * r2 : 0.25 + 0.1 * r2;
  eyes->runAction(bv::repeat(
      bv::sequence({bv::delay(open), bv::show(), bv::delay(shut), bv::hide()}), kBlinkRepeats));
}

bool Dinner_View::startGateRunning() const {
  return background && background->getNumberOfRunningActions() > 0;
}

bv::Sprite* Dinner_View::dishNode(int food) const {
  if (food == kSecondGlass) return secondGlass;
  return food >= 1 && food <= kDishes ? tableFood[size_t(food)] : nullptr;
}

// --- touch down ---

void Dinner_View::onTouchesBegan(const std::vector<bv::Touch>& touches) {
  if (startGateRunning()) return;
  const bv::Touch& touch = touches.front();
  // each test is made in turn; one that matches does not stop the later ones
  if (doneButtonHit(layerPoint(touch))) pressDone();

  const Vec2 point = containerPoint(touch);
  // Nothing returns here, but the tests below cannot match at step 9: no entry of kFedDishes is 9,
  // and feeding starts only after every panel dish has left opacity 255.
  if (feedStep == 9 && holds(secondGlass, point)) pickUp(kSecondGlass, point);

  for (int dish : kFedDishes) {
    if (feedStep == dish && holds(tableFood[size_t(dish)], point)) {
      pickUp(dish, point);
      return;
    }
  }
  const Vec2 inPanel = pointIn(*foodPanel, touch);
  for (int i = 1; i <= kDishes; ++i) {
    bv::Sprite* dish = panelFood[size_t(i)];
    // When this tap closes the first round, the loop still goes on to dishes 5 to 8, but they are
    // at scale 0 and holds turns them down.
    if (dish->getOpacity() == kToServe && holds(dish, inPanel)) serve(i, point);
  }
}

void Dinner_View::pressDone() {
  // A refused departure leaves the level running: no sound, no touch pause, no stopped actions.
  if (!departAfter(0.75, 0.25, kLeaveKey)) return;
  GameHelper::Tap_sound();
  GameHelper::Scale_in_out_once(doneButton());
  set_touch_off(0.75f);
  stopAllActions();
}

// For the groom the box spans x 148 to 188 and y 667 to 707. A food without a row gets an empty
// box far off the table.
bv::Rect Dinner_View::mouthOf(int food) {
  const FeedDef* def = feedDef(food);
  if (!def) return {kParked, {0, 0}};
  const Vec2 at = def->groom ? kGroomMarker : kBrideMarker;
  return {at.x - kMouthSize.width / 2, at.y - kMouthSize.height / 2, kMouthSize.width,
          kMouthSize.height};
}

// The food must have both a sprite and a kFeedDefs row, since neither pointer is checked. Callers
// pass only the values of kFedDishes or kSecondGlass.
void Dinner_View::pickUp(int food, Vec2 point) {
  bv::Sprite* dish = dishNode(food);
  const FeedDef* def = feedDef(food);
  const Vec2 marker = def->groom ? kGroomMarker : kBrideMarker;
  mainHelper->hide_hint();
  mainHelper->Blink_Hint(0, marker.x, marker.y, 0);
  GameHelper::Tap_sound();
  // Has to be read before the dish jumps to the finger; both a drop and a finished glass go back
  // to this point.
  pickupOrigin = dish->getPosition();
  selectedFood = food;
  dish->setPosition(point + kHold);
}

void Dinner_View::serve(int i, Vec2 touchPoint) {
  const size_t n = size_t(i);
  bv::Sprite* dish = panelFood[n];
  GameHelper::Tap_sound();
  GameHelper::Scale_in_out_once(dish);
  // Set at once, not on landing, so a second tap during the flight cannot serve the dish again.
  // closeRound below counts on this value as well.
  dish->setOpacity(kServed);

  const Vec2 place = tableFood[n]->getPosition();
  flyIn(numbered("Dinner_Use_Food_%d.png", i).c_str(), touchPoint, place, false);
  // The real dish already stands hidden at its place and appears when the flying copy removes
  // itself, both after kServeFlight.
  tableFood[n]->runAction(bv::sequence(
      {bv::delay(kServeFlight), bv::show(), bv::call([this] { maybePraise(mainHelper); })}));
  mainHelper->parti_main(place, float(kServeFlight));

  auto showLater = [](bv::Node* node) {
    node->runAction(bv::sequence({bv::delay(kServeFlight), bv::show()}));
  };
  if (i <= 4) showLater(plateSprite[n]);
  if (i == 3) showLater(plateFront[0]);
  if (i == 4) showLater(plateFront[1]);
  if (i == 7) {
    showLater(food7Extra);
    flyIn("Dinner_Use_Food_7_1.png", touchPoint, food7Extra->getPosition(), true);
  }
  if (i == 8) {
    showLater(secondGlass);
    for (bv::ProgressBar* bar : glassLevel) showLater(bar);
    flyIn("Dinner_Use_Food_8.png", touchPoint, secondGlass->getPosition(), true);
  }
  closeRound();
}

// Both points are in container space, as the copy becomes a child of the container. The picture
// name is used only during the call, so a temporary string will do.
void Dinner_View::flyIn(const char* picture, Vec2 from, Vec2 to, bool burstOnLanding) {
  auto copy = bv::Sprite::create(picture);
  copy->setPosition(from);
  std::vector<bv::ActionPtr> steps = {bv::moveTo(kServeFlight, to)};
  if (burstOnLanding) {
    steps.push_back(bv::call([this, to] {
      landingBurst->setPosition(to);
      landingBurst->restart();
    }));
  }
  steps.push_back(bv::removeSelf());
  copy->runAction(bv::sequence(std::move(steps)));
  container()->addChild(copy, kFlyingZ);
}

// Runs after each serve, and the order of tapping within a round does not matter. The fourth dish
// served takes the first branch, which sets dish 4 to 149; serves five to seven then fail both
// tests and only pause touch, and the eighth opens feeding.
void Dinner_View::closeRound() {
  auto allServed = [this](int from, int to) {
    for (int i = from; i <= to; ++i)
      if (panelFood[size_t(i)]->getOpacity() != kServed) return false;
    return true;
  };
  if (allServed(1, 4)) {
    // the first four make way for the second four
    for (int i = 1; i <= 4; ++i)
      panelFood[size_t(i)]->runAction(
          bv::sequence({bv::delay(1.0), bv::easeBackInOut(bv::scaleTo(0.5, 0))}));
    for (int i = 5; i <= kDishes; ++i)
      panelFood[size_t(i)]->runAction(
          bv::sequence({bv::delay(1.5), bv::easeBackInOut(bv::scaleTo(0.5, 1))}));
    // The second four finish growing at 1.5 + 0.5 = 2 s, so touch comes back just after that.
    set_touch_off(2.05f);
    // marks the round as closed, so that this cannot run again
    panelFood[4]->setOpacity(kRoundClosed);
  } else if (allServed(5, kDishes)) {
    // Dishes 1 to 4 are already at scale 0, so only the second four visibly shrink.
    for (int i = 1; i <= kDishes; ++i)
      panelFood[size_t(i)]->runAction(bv::sequence({bv::delay(1.0), bv::scaleTo(0.5, 0)}));
    set_touch_off(1.5f);
    panelFood[kDishes]->setOpacity(kRoundClosed);
    feedStep = 1;
    const Vec2 first = tableFood[1]->getPosition();
    mainHelper->Blink_Hint(1.5f, first.x, first.y, 0);
  } else {
    set_touch_off(0.75f);
  }
}

// --- touch move ---

void Dinner_View::onTouchesMoved(const std::vector<bv::Touch>& touches) {
  if (startGateRunning() || selectedFood == 0) return;
  const Vec2 point = containerPoint(touches.front());
  bv::Sprite* dish = dishNode(selectedFood);
  if (!dish) return;
  dish->setPosition(point + kHold);
  const bool glass = selectedFood == 8 || selectedFood == kSecondGlass;
  // The dish is drawn 75 above the finger, but a glass is tested at 125. To put the probe on the
  // groom's marker at y 687, the finger is at 612 with a plate and at 562 with a glass.
  dragProbe->setPosition(point + (glass ? kGlassProbe : kHold));
  if (boxIn(*dragProbe, *container()).intersectsRect(mouthOf(selectedFood))) eat(selectedFood);
}

void Dinner_View::eat(int food) {
  const FeedDef& def = *feedDef(food);
  bv::Sprite* dish = dishNode(food);
  mainHelper->hide_hint();
  mainHelper->parti_main(def.burst, 1.0f);
  // From here the dish no longer follows the finger; it is eaten at this fixed point.
  dish->setPosition(def.eatAt);

  if (food <= 4) {
    const char* pattern = def.groom ? "Dinner_Boy_Lips_%d.png" : "Dinner_Girl_Lips_%d.png";
    std::vector<std::string> frames;
    for (int f = 1; f <= 6; ++f) frames.push_back(numbered(pattern, f));
    (def.groom ? boyLips : girlLips)->runAction(bv::animate(std::move(frames), kChewFrame));
    dish->runAction(
        bv::sequence({bv::scaleTo(1.0, 0), bv::call([this] { maybePraise(mainHelper); })}));
    const Vec2 next = tableFood[size_t(def.next)]->getPosition();
    mainHelper->Blink_Hint(1.0f, next.x, next.y, 0);
    restartBlink(def.groom);
    feedStep = def.next;
    set_touch_off(1.0f);
  } else if (food == 8) {
    // the groom's glass: drunk, then put back where it stood
    glassLevel[0]->runAction(bv::progressFromTo(1.0, 100, 0));
    // def.next is 9 here, past the last entry of tableFood, so the hint takes its place from
    // secondGlass.
    mainHelper->Blink_Hint(1.35f, secondGlass->getPositionX(), secondGlass->getPositionY(), 0);
    drinkAndPutBack(dish);
    // One second of drinking plus the 0.35 s way back.
    set_touch_off(1.35f);
    restartBlink(def.groom);
    feedStep = def.next;
  } else {
    feedStep = def.next;
    glassLevel[1]->runAction(bv::progressFromTo(1.0, 100, 0));
    drinkAndPutBack(dish);
    restartBlink(def.groom);
    // Completion is recorded as the last drink starts, before the done button appears at 1.5 s.
    recordCompletion();
    mainHelper->parti_full_main(1.5f);
    set_touch_off(1.7f);
    doneButton()->runAction(bv::sequence({bv::delay(1.5), bv::show()}));
  }
  // With the selection cleared, further moves cannot trigger a second bite, and lifting the finger
  // leaves the running eat or drink actions alone.
  selectedFood = 0;
}

void Dinner_View::drinkAndPutBack(bv::Sprite* glass) {
  // The wait matches the 1 s in which the level bar drains, so the glass goes back empty.
  glass->runAction(bv::sequence({bv::delay(1.0), bv::call([this] { maybePraise(mainHelper); }),
                                 bv::moveTo(kReturnSeconds, pickupOrigin)}));
}

// --- touch up ---

void Dinner_View::onTouchesEnded(const std::vector<bv::Touch>& touches) {
  if (startGateRunning()) return;
  const Vec2 at = layerPoint(touches.front());
  bv::logf("Vec2(POSX*%3.0f,POSY*%3.0f)", at.x, at.y);
  if (selectedFood == 0) return;
  bv::Sprite* dish = dishNode(selectedFood);
  dragProbe->setPosition(kParked);
  mainHelper->hide_hint();
  dish->stopAllActions();
  dish->runAction(bv::moveTo(kReturnSeconds, pickupOrigin));
  // Touch stays off for the whole way back. A dish caught midway would have that spot stored as
  // its pickupOrigin. feedStep is unchanged, so the same dish can be tried again.
  set_touch_off(float(kReturnSeconds));
  selectedFood = 0;
}
