/*
 * Builds the scene of a spa level from its table and sets up each panel page. init() creates the
 * face, the texture it is baked into, the panel, the effects, the items and the clock, then calls
 * layer_opacity() for page 0; later advancePanel() raises panelPage and calls it again. On a page
 * with a bake the face pictures are copied into faceTexture, which lies above the mask, so
 * wherever the texture is erased the mask shows. The node pointers are raw, and the scene tree
 * owns the nodes.
 */
#include "spa/SpaScene.h"

#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/media/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "kit/GameHelper.h"
#include "kit/NativeBridge.h"
#include "kit/ScreenKit.h"
#include "kit/Stage.h"
#include "spa/SpaUtil.h"
#include "state/Globals.h"
#include "state/StoredKeys.h"

using bv::Vec2;
using spa::format1;

namespace {

// every picture of the clock and the face is centred on the design centre
constexpr Vec2 kDesignCentre{320, 568};
constexpr bv::Size kDesign{640, 1136};
constexpr float kPanelBarY = 12;

// depths in the content container
constexpr int kHintDepth = 1000;
constexpr int kMainHelperDepth = 301;
constexpr int kMarkerDepth = 100;   // checkpoints and the tip
constexpr int kFoamDepth = 20;      // bubbles and drops
// Above the face pictures and the mask, which are added at depth 0, and below the panel bar, the
// foam and the markers.
constexpr int kTextureDepth = 2;
constexpr int kDotDepth = -500;
constexpr int kPanelBarDepth = 10;
// depths on the level layer
constexpr int kStripDepth = 10;
constexpr int kLevelDoneDepth = 500;
constexpr int kClockDepth = 1001;
// global depths
constexpr float kHandZ = 100;
// Higher than the held tools at 100 and the effects at 99 and 101, so the clock draws over them.
constexpr float kClockZ = 200;

// repeat counts that make the wobble and the drip run, in practice, until stopped
constexpr unsigned kWobbleRepeats = 200000;
// A drip lasts at least 1.5 s, so 100000 of them run for 150000 s, more than 41 hours.
constexpr unsigned kDripRepeats = 100000;
constexpr int kDropOpacity = 150;

// a fresh uniform number in [0, 1) from one 32-bit draw
float unitRandom() { return float(double(kit::random32()) / 4294967296.0); }

// The parent takes ownership; the returned raw pointer is good for as long as the node stays in
// the tree. Siblings with the same z stack in the order they are added.
bv::Sprite* addSprite(bv::Node* parent, const std::string& picture, Vec2 at, int z = 0) {
  auto sprite = bv::Sprite::create(picture);
  sprite->setPosition(at);
  bv::Sprite* raw = sprite.get();
  parent->addChild(sprite, z);
  return raw;
}

}  // namespace

// Keeps a reference, so the table must outlive the scene.
SpaScene::SpaScene(const Def& def) : def_(def) {}
SpaScene::~SpaScene() = default;

float SpaScene::fx() { return kit::designFactorX(); }
float SpaScene::fy() { return kit::designFactorY(); }
Vec2 SpaScene::scaled(Vec2 offset) { return {offset.x * fx(), offset.y * fy()}; }
bv::Rect SpaScene::scaledRect(const bv::Rect& r) {
  return {r.origin.x * fx(), r.origin.y * fy(), r.size.width * fx(), r.size.height * fy()};
}

// Each coordinate lies between 9000 and 9999, far outside the 640 x 1136 design. Drawing x and y
// in separate statements keeps the order of the two random numbers plain.
Vec2 SpaScene::farPoint() const {
  float x = float(9000 + kit::random32() % 1000);
  float y = float(9000 + kit::random32() % 1000);
  return {x, y};
}

// n must be 1 to 12, since the table row is n - 1. The nudge is added after the scaling and stays
// the same on every screen.
Vec2 SpaScene::iconPosition(int n) const {
  const spa::ToolDef& t = def_.tools[size_t(n - 1)];
  return {t.icon.x * fx() + t.iconNudge, t.icon.y * fy()};
}

// Tool numbers and 0 give null, and so do 23 and 24 on a level without eye pads, whose array
// entries were not filled.
bv::Sprite* SpaScene::itemSprite(int item) const {
  switch (item) {
    case kSlice1: return cucumberSlice[1];
    case kSlice2: return cucumberSlice[2];
    case kPadLeft: return eyePad[1];
    case kPadRight: return eyePad[2];
    default: return nullptr;
  }
}

bv::Sprite* SpaScene::itemIcon(int item) const {
  switch (item) {
    case kSlice1: return cucumberIcon[1];
    case kSlice2: return cucumberIcon[2];
    case kPadLeft: return padIcon[1];
    case kPadRight: return padIcon[2];
    default: return nullptr;
  }
}

bool SpaScene::inputGuarded() const {
  // The guard is the delay that init() runs on the background. Any other action run on that sprite
  // would block touch in the same way.
  return background && background->getNumberOfRunningActions() > 0;
}

// The clock is hidden by scale 0, not by visibility, so its scale tells whether it is up. The null
// test covers the time before buildClock().
bool SpaScene::clockShowing() const { return clockLayer && clockLayer->getScale() > 0.9f; }

// --- building ---

bool SpaScene::init() {
  if (!beginLevel({.level = def_.level, .family = LevelFamily::Activity, .doneX = 575,
                   .containerDepth = 1}))
    return false;

  background = addSprite(this, def_.background, kit::visiblePoint(320, 568));
  kit::widenBackground(*background);

  // The hint helpers are made only if some tool row asks for them; otherwise both pointers stay
  // null.
  bool hints = false;
  for (const auto& t : def_.tools) hints = hints || t.hints;
  if (hints) {
    hintHelper[1] = addHelper(kHintDepth);
    hintHelper[2] = addHelper(kHintDepth);
  }

  // The order matters: buildTexture() bakes the sprites of buildFace(), and buildItems() takes
  // over pages and tool pictures made by buildPanel().
  buildFace();
  buildTexture();
  buildPanel();
  buildEffects();
  buildItems();

  // centred on the design like the face, and kept inside the play column
  auto doneStage = kit::StageLayer::create();
  doneStage->setPosition(kit::centringOffset());
  addChild(doneStage, kLevelDoneDepth);
  auto done = bv::ParticleSystem::create("PhaseCompleteParticle.plist");
  done->setPosition(kDesignCentre);
  // Kept stopped until Check_View() restarts it with the Done button.
  done->stop();
  levelDoneFx = done.get();
  doneStage->addChild(done);

  endLevel();

  mainHelper = addHelper(kMainHelperDepth);
  buildClock();

  // every touch phase waits while this runs
  background->stopAllActions();
  background->runAction(bv::delay(kInputGuard));

  // Sets up the first page like a later one, which also replaces the provisional icon opacities
  // given while building.
  panelPage = 0;
  layer_opacity();
  preloadLaterPictures();
  return true;
}

void SpaScene::preloadLaterPictures() {
  // pictures swapped in mid-play would otherwise be decoded on the frame that first shows them
  std::vector<std::string> names;
  for (const spa::PageDef& page : def_.pages)
    if (page.mask) names.push_back(page.mask);
  for (int n = 1; n <= kTools; ++n) {
    const spa::ToolDef& tool = def_.tools[size_t(n - 1)];
    if (tool.pickedLook) names.push_back(format1(def_.iconPickedPattern, n));
    // Unused frame slots are null and are skipped.
    for (const char* frame : tool.frames)
      if (frame) names.push_back(frame);
  }
  if (bv::Director* d = kit::director()) bv::TextureCache::of(*d).preload(names);
}

// Apart from the markers, foam and tip, the pictures share depth 0, so the order of creation is
// the stacking order: face first, then dirt, pimples and brows, with the mask on top. The optional
// pictures are created only if the table names them, and their pointers stay null otherwise.
void SpaScene::buildFace() {
  bv::Node* box = container();
  facePicture = addSprite(box, def_.face, kDesignCentre);
  if (def_.sprayLevel) {
    // Not meant to be seen: its opacity serves as a counter of the spray's remaining work.
    sprayLevel = addSprite(box, def_.sprayLevel, kDesignCentre);
    sprayLevel->setVisible(false);
  }
  if (def_.cream) {
    creamLayer = addSprite(box, def_.cream, def_.creamAt);
    creamLayer->setOpacity(0);
  }
  for (int i = 1; i <= 2; ++i) dirtLayer[size_t(i)] = addSprite(box, format1(def_.dirtPattern, i), def_.dirtAt);
  for (Vec2 at : def_.pimples) pimple.push_back(addSprite(box, def_.pimplePicture, at));
  browLeft = addSprite(box, def_.brows[0], def_.browsAt[0]);
  browRight = addSprite(box, def_.brows[1], def_.browsAt[1]);
  // Only the first entry is tested, so a table that gives one under-eye picture must give both.
  if (def_.underEyes[0]) {
    underEyeLeft = addSprite(box, def_.underEyes[0], def_.underEyesAt[0]);
    underEyeRight = addSprite(box, def_.underEyes[1], def_.underEyesAt[1]);
  }
  maskLayer = addSprite(box, def_.firstMask, kDesignCentre);
  // Transparent for now, because the mask lies over the face; it is raised once the bake covers
  // it.
  maskLayer->setOpacity(0);

  for (Vec2 at : def_.checkpoints) {
    bv::Sprite* c = addSprite(box, def_.checkpointPicture, at, kMarkerDepth);
    c->setScale(def_.checkpointScale);
    // Checkpoints stay invisible; whether one has been reached is kept in its opacity.
    c->setVisible(false);
    checkpoint.push_back(c);
  }
  for (Vec2 at : def_.bubbles) {
    bv::Sprite* b = addSprite(box, def_.bubblePicture, at, kFoamDepth);
    b->setVisible(false);
    bubble.push_back(b);
  }
  for (Vec2 at : def_.drops) {
    bv::Sprite* d = addSprite(box, def_.dropPicture, at, kFoamDepth);
    d->setOpacity(kDropOpacity);
    d->setVisible(false);
    waterDrop.push_back(d);
  }
  toolTip = addSprite(box, def_.tipPicture, kParking, kMarkerDepth);
  toolTip->setScale(def_.tipScale);
  toolTip->setVisible(false);
}

void SpaScene::buildTexture() {
  bv::Size size = container()->getContentSize();
  auto texture = bv::RenderTexture::create(int(size.width), int(size.height));
  // The size is cut to whole units, as for the texture itself, and halved: a width of 640 gives x
  // = 320. This lays the texture over the container's own area, so both share the same
  // coordinates.
  texture->setPosition(float(int(size.width)) / 2, float(int(size.height)) / 2);
  faceTexture = texture.get();
  container()->addChild(texture, kTextureDepth);
  resetTexture();
  // Safe to show now that the bake lies over it; the mask itself is not among the pictures baked.
  if (def_.maskShownAfterBake) maskLayer->setOpacity(255);

  // The dot waits far above the visible area. Its scale is 0.6 times the mean of the two screen
  // factors, so it stays round on an uneven fit.
  brushDot = addSprite(container(), "DOT.png", {100, 100000}, kDotDepth);
  brushDot->setScale(0.6f * (fx() + fy()) / 2);
}

// Puts the pages side by side on one strip, each a view width to the right of the one before, so
// moving the strip left by one width shows the next page.
void SpaScene::buildPanel() {
  auto strip = bv::Node::create();
  strip->setPosition(GameLayerPositionX, GameLayerPositionY);
  panelStrip = strip.get();
  addChild(strip, kStripDepth);
  for (int i = 0; i < pageCount(); ++i) {
    auto page = bv::Node::create();
    page->setPosition(float(i) * ViewResolutionSize.width, 1);
    page->setScale(fx(), fy());
    panelPages.push_back(page.get());
    panelStrip->addChild(page);
  }

  addSprite(container(), def_.panelBar, {320 * fx(), kPanelBarY * fy()}, kPanelBarDepth);

  for (int n = 1; n <= kTools; ++n) {
    // The table needs a page for every tool: with three tools per page, tool 12 lies on page (12 -
    // 1) / 3 = 3, so four pages are required.
    bv::Node* page = panelPages[size_t(pageOf(n))];
    toolIcon[size_t(n)] = addSprite(page, format1(def_.iconPattern, n), iconPosition(n));
    toolIcon[size_t(n)]->setOpacity(n <= 2 ? kSelectable : kHeld);

    // The picture for the hand goes into the container, not the page, so it does not slide with
    // the panel.
    bv::Sprite* hand = addSprite(container(), format1(def_.handPattern, n), kParking);
    hand->setAnchorPoint(def_.tools[size_t(n - 1)].anchor);
    hand->setGlobalZOrder(kHandZ);
    toolInHand[size_t(n)] = hand;
  }
}

void SpaScene::buildItems() {
  auto addItem = [&](bv::Sprite* sprite) {
    sprite->setPosition(kParking);
    sprite->setGlobalZOrder(kHandZ);
    sprite->setTag(kUnplacedTag);
    return sprite;
  };
  bv::Node* slicePage = panelPages[size_t(pageOf(def_.plateTool))];
  for (int i = 1; i <= 2; ++i) {
    cucumberIcon[size_t(i)] =
        addSprite(slicePage, def_.sliceIcons[size_t(i - 1)], scaled(def_.sliceIconsAt[size_t(i - 1)]));
    cucumberIcon[size_t(i)]->setOpacity(kHeld);
    cucumberSpot[size_t(i)] = def_.sliceSpots[size_t(i - 1)];
  }
  // The first slice is the plate tool's own hand picture, not a new sprite, so two pointers share
  // one node; moving either moves both.
  cucumberSlice[1] = addItem(toolInHand[size_t(def_.plateTool)]);
  cucumberSlice[2] = addItem(addSprite(container(), def_.secondSlice, kParking));

  // Without a pad box the pad arrays stay null, which is why other methods test those pointers.
  if (def_.padBoxTool == 0) return;
  bv::Node* padPage = panelPages[size_t(pageOf(def_.padBoxTool))];
  for (int i = 1; i <= 2; ++i) {
    padIcon[size_t(i)] =
        addSprite(padPage, def_.padIcons[size_t(i - 1)], scaled(def_.padIconsAt[size_t(i - 1)]));
    padIcon[size_t(i)]->setOpacity(kHeld);
    padSpot[size_t(i)] = def_.padSpots[size_t(i - 1)];
  }
  eyePad[1] = addItem(toolInHand[size_t(def_.padBoxTool)]);
  eyePad[2] = addItem(addSprite(container(), def_.secondPad, kParking));
}

// Returns null when the table names no file, so callers must allow for that. The effect is placed
// far away, out of sight, until it is moved to where it is needed. The local fx hides the method
// fx() in here.
bv::ParticleSystem* SpaScene::addEffect(const char* file, float globalZ) {
  if (!file) return nullptr;
  auto fx = bv::ParticleSystem::create(file);
  fx->setPosition(farPoint());
  fx->setGlobalZOrder(globalZ);
  bv::ParticleSystem* raw = fx.get();
  container()->addChild(fx);
  return raw;
}

void SpaScene::buildEffects() {
  showerFx = addEffect("ShowerP.plist", 101);
  // 101 draws over the tool in the hand at 100, while 99 draws behind it.
  popFx = addEffect(def_.popFx, 101);
  if (popFx) popFx->stop();
  moveFx = addEffect(def_.moveFx, 99);
  toolDoneFx = addEffect("ToolCompleteParticle.plist", 101);
  steamFx = addEffect(def_.steamFx, 99);
  sprayFx = addEffect(def_.sprayFx, 101);
}

void SpaScene::buildClock() {
  // a design-sized layer, so it grows and shrinks about the clock in its middle
  auto clock = bv::Layer::create();
  clock->setContentSize(kDesign);
  clock->setPosition(GameLayerPositionX, GameLayerPositionY);
  // Invisible until Create_Clock() sets the scale to 1.
  clock->setScale(0);
  clock->setTag(kClockTag);
  clockLayer = clock.get();
  addChild(clock, kClockDepth);
  bv::Sprite* shade = addSprite(clockLayer, "Bg_Transparent.png", kDesignCentre);
  shade->setGlobalZOrder(kClockZ);
  kit::spanVisibleWidth(*shade);
  addSprite(clockLayer, "SP_CLock.png", kDesignCentre)->setGlobalZOrder(kClockZ);
  auto hand = [&](const char* picture) {
    bv::Sprite* s = addSprite(clockLayer, picture, kDesignCentre);
    s->setGlobalZOrder(kClockZ);
    // Anchored at the lower end, so the hand turns about that end, which sits on the clock's
    // centre.
    s->setAnchorPoint({0.55f, 0});
    return s;
  };
  hourHand = hand("SP_Clock_Hour.png");
  minuteHand = hand("SP_Clock_Minutes.png");
}

// --- the face bake ---

void SpaScene::resetTexture() {
  // the banner squeeze would distort the bake: bake unsqueezed, in the container's own units
  bv::Node* scene = getParent();
  // There is no parent while init() runs, hence the test.
  if (scene) scene->setScaleY(1.0f);
  container()->setPosition(0, 0);

  faceTexture->clear({0, 0, 0, 0});
  faceTexture->begin();
  // Drawn in the order the pictures are stacked on the face. Mask, cream and spray level stay out
  // of the bake: the mask must remain underneath to show where the bake is erased.
  faceTexture->drawNode(facePicture);
  faceTexture->drawNode(dirtLayer[1]);
  faceTexture->drawNode(dirtLayer[2]);
  for (bv::Sprite* p : pimple) faceTexture->drawNode(p);
  faceTexture->drawNode(browLeft);
  faceTexture->drawNode(browRight);
  faceTexture->drawNode(underEyeLeft);
  faceTexture->drawNode(underEyeRight);
  faceTexture->end();

  // an unset or broken value (0 or less) would flatten the scene: only a real squeeze returns
  float adScale = NativeBridge::GetPrefsFloat(stored::kAdScale);
  // A stored 0.9 squeezes the scene to 90% of its height again; 0 or 1.2 leaves it at 1.
  if (scene && adScale > 0.0f && adScale < 1.0f) scene->setScaleY(adScale);
  // Undoes the move to (0, 0) made for the bake; without it the whole face would stay off its
  // centred place.
  container()->setPosition(kit::centringOffset());
}

// --- pages ---

void SpaScene::setIcon(int n, int state) {
  // The range test lets a page use 0 for no tool.
  if (n >= 1 && n <= kTools) toolIcon[size_t(n)]->setOpacity(state);
}

// Works in two steps: first everything is brought to a neutral state, with icons dimmed, items far
// away, spots free and cream transparent, then the page's row switches on what it needs. Called by
// init() and from the middle of advancePanel().
void SpaScene::layer_opacity() {
  for (int n = 1; n <= kTools; ++n) setIcon(n, kDimmed);
  for (int i = 1; i <= 2; ++i) {
    for (bv::Sprite* icon : {cucumberIcon[size_t(i)], padIcon[size_t(i)]})
      if (icon) icon->setOpacity(kDimmed);
    for (bv::Sprite* item : {cucumberSlice[size_t(i)], eyePad[size_t(i)]}) {
      if (!item) continue;
      item->setTag(kUnplacedTag);
      item->setPosition(farPoint());
    }
    eyeSpotFilled[size_t(i)] = false;
  }
  if (creamLayer) creamLayer->setOpacity(0);

  // Past the last page there is no row to read, so the neutral state is all that is set.
  if (panelPage < 0 || panelPage >= pageCount()) return;
  const spa::PageDef& page = def_.pages[size_t(panelPage)];

  if (page.bake) {
    // Swaps the picture on the same sprite, so its place in the stacking order is kept.
    if (page.mask) maskLayer->setPicture(page.mask);
    progressCount = 0;
    resetTexture();
    if (page.mask) maskLayer->setOpacity(255);
    stepReady = false;
    dropsReady = false;
    // Marks every checkpoint as not yet reached, to match the progress count of 0.
    for (bv::Sprite* c : checkpoint) c->setOpacity(kSelectable);
  }
  if (page.clearFace) {
    // With the texture empty and the mask transparent, the live face sprites below become visible,
    // so fading one of them shows directly.
    faceTexture->clear({0, 0, 0, 0});
    maskLayer->setOpacity(0);
  }
  setIcon(page.select, kSelectable);
  setIcon(page.hold, kHeld);

  if (page.bubbles != spa::Bubbles::Untouched) {
    float mean = (fx() + fy()) / 2;
    for (bv::Sprite* b : bubble) {
      b->setVisible(false);
      b->stopAllActions();
      if (page.bubbles != spa::Bubbles::Wobble) continue;
      // Each of the three stretches lasts 0.3 to 0.6 s, drawn separately for each bubble so that
      // they do not wobble in step.
      double a = 0.3 + 0.3 * unitRandom();
      double c = 0.3 + 0.3 * unitRandom();
      double d = 0.3 + 0.3 * unitRandom();
      b->runAction(bv::repeat(bv::sequence({bv::scaleTo(a, 0.9f * fx(), fy()),
                                            bv::scaleTo(c, fx(), 0.9f * fy()),
                                            bv::scaleTo(d, mean)}),
                              kWobbleRepeats));
    }
  }
  if (page.drops) {
    for (size_t i = 0; i < waterDrop.size(); ++i) {
      bv::Sprite* d = waterDrop[i];
      // Sprites and table positions share an index because buildFace() adds the drops in table
      // order.
      Vec2 home = def_.drops[i];
      d->setVisible(false);
      d->stopAllActions();
      // A fall takes 1.5 to 1.7 s, so the drops drift out of step. With a factor of 1 and the
      // default dropFall, a drop at y 831 sinks to 811 and jumps back.
      double fall = 1.5 + 0.2 * unitRandom();
      d->runAction(bv::repeat(
          bv::sequence({bv::moveTo(fall, {home.x, home.y - def_.dropFall * fy()}), bv::place(home)}),
          kDripRepeats));
    }
  }
  if (page.items == spa::Items::Slices) {
    for (int i = 1; i <= 2; ++i) {
      cucumberIcon[size_t(i)]->setOpacity(kSelectable);
      // An icon may have been hidden earlier, so opacity alone would not bring it back.
      cucumberIcon[size_t(i)]->setVisible(true);
    }
  } else if (page.items == spa::Items::Pads) {
    for (int i = 1; i <= 2; ++i) {
      padIcon[size_t(i)]->setOpacity(kDimmed);
      padIcon[size_t(i)]->setVisible(true);
    }
  }
}

// Stops any advance still under way, including its page change if that has not happened yet, so
// call it with the strip at rest.
void SpaScene::advancePanel(double delay) {
  panelStrip->stopAllActions();
  // Measured from where the strip stands now: from x = 0 with a view 640 wide it goes to -640,
  // then to -1280.
  Vec2 to{panelStrip->getPositionX() - ViewResolutionSize.width, GameLayerPositionY * fy()};
  panelStrip->runAction(bv::sequence({bv::delay(delay), bv::call([this] {
                                        // The page number must rise before layer_opacity() reads
                                        // it, and both come before the slide, so the new page is
                                        // ready when it moves into view.
                                        ++panelPage;
                                        layer_opacity();
                                      }),
                                      bv::moveTo(kSlideSeconds, to)}));
}
