// The one spa level that the bride's and the groom's spa share: a face filling the screen, a
// paged tool panel below it, twelve tools taken in a fixed order and dragged over the face until
// each one's job is measured as done, a waiting clock while items rest on the eyes, and the Done
// button once every tool is done.
//
// A scene class derives from it, hands over its table (spa::SpaDef) and stays thin. State is
// kept in plain fields under the names the game uses everywhere; tests and the autoplay read it.
//
// Icons and face markers keep their state in their opacity: 255 selectable (a marker not yet
// reached), 254 held (drawn at full strength, not reacting; a marker reached), 150 dimmed.
#pragma once

#include <array>
#include <vector>

#include "engine/core/DrawList.h"
#include "engine/core/Types.h"
#include "kit/LevelFrame.h"
#include "spa/SpaDef.h"

namespace bv {
class ParticleSystem;
class RenderTexture;
class Sprite;
}  // namespace bv

class SpaScene : public LevelFrame {
 public:
  using Def = spa::SpaDef;
  static constexpr int kTools = spa::kTools;

  // icon and marker states
  static constexpr int kSelectable = 255;
  static constexpr int kHeld = 254;
  static constexpr int kDimmed = 150;
  // what the finger holds besides the tools 1..12
  static constexpr int kSlice1 = 21, kSlice2 = 22, kPadLeft = 23, kPadRight = 24;
  // an item carries this tag once it lies on its spot; layer_opacity and the clock reset it
  static constexpr int kPlacedTag = 10;
  static constexpr int kUnplacedTag = 100;
  static constexpr int kClockTag = 6470;
  // the parking point of things out of play (never scaled)
  static constexpr bv::Vec2 kParking{100000, 100000};
  // the opening guard: every touch phase is ignored this long
  static constexpr double kInputGuard = 1.0;
  // touch pauses
  static constexpr float kDonePause = 0.9f;
  static constexpr float kAdvancePause = 0.7f;
  static constexpr float kReleasePause = 0.35f;
  // the panel advance: a delay, the page set-up, a slide of one page width
  static constexpr double kAdvanceDelay = 0.35;
  static constexpr double kSlideSeconds = 0.35;
  // a painting move shorter than this paints nothing
  static constexpr float kMinStroke = 2.0f;

  explicit SpaScene(const Def& def);
  ~SpaScene() override;
  bool init() override;

  const Def& def() const { return def_; }
  int pageCount() const { return int(def_.pages.size()); }
  // the page (0-based) that holds tool n
  int pageOf(int n) const { return (n - 1) / def_.toolsPerPage; }

  // --- the level ---
  // bakes the face items into faceTexture, unsqueezed, so painting can erase them
  void resetTexture();
  // sets up panel and face for panelPage
  void layer_opacity();
  // the waiting clock for clockReason (1 slices, 2 eye pads)
  void Create_Clock();
  // every tool done and the Done button still hidden: record the level, show the button
  void Check_View();
  // the rub sound may start again
  void Sound_True();

  void onTouchesBegan(const std::vector<bv::Touch>& touches) override;
  void onTouchesMoved(const std::vector<bv::Touch>& touches) override;
  void onTouchesEnded(const std::vector<bv::Touch>& touches) override;

  // a looping sound (shower, clock tick) stops with the scene: the actions that would have
  // stopped it die with it when the level is left through the panel
  void onExit() override;

  const char* kindName() const override { return def_.className; }
  bool holdsItem() const override { return currentTool != 0; }

  // --- state ---
  int currentTool = 0;
  int panelPage = 0;
  int progressCount = 0;
  std::array<bool, kTools + 1> toolDone{};  // by tool number
  bool stepReady = false;
  bool dropsReady = false;
  bool rubSoundBusy = false;
  bv::Vec2 brushPrev, brushCur;
  std::array<bool, 3> eyeSpotFilled{};  // by spot number 1, 2
  int clockReason = 0;
  int loopSoundId = 0;

  // --- nodes (owned by the tree); tools, items and spots by their 1-based number ---
  bv::Sprite* background = nullptr;
  bv::Sprite* facePicture = nullptr;
  bv::Node* panelStrip = nullptr;
  std::vector<bv::Node*> panelPages;
  std::array<bv::Sprite*, kTools + 1> toolIcon{};
  std::array<bv::Sprite*, kTools + 1> toolInHand{};
  bv::Sprite* toolTip = nullptr;
  bv::RenderTexture* faceTexture = nullptr;
  bv::Sprite* brushDot = nullptr;
  bv::BlendFunc eraseBlend = bv::BlendFunc::erase();
  // face targets in table order: bubble[0] is bubble 1
  std::vector<bv::Sprite*> bubble, checkpoint, pimple, waterDrop;
  bv::Sprite* browLeft = nullptr;
  bv::Sprite* browRight = nullptr;
  bv::Sprite* underEyeLeft = nullptr;
  bv::Sprite* underEyeRight = nullptr;
  std::array<bv::Sprite*, 3> dirtLayer{};
  bv::Sprite* maskLayer = nullptr;
  bv::Sprite* creamLayer = nullptr;
  bv::Sprite* sprayLevel = nullptr;
  std::array<bv::Sprite*, 3> cucumberIcon{}, padIcon{};
  std::array<bv::Sprite*, 3> cucumberSlice{}, eyePad{};
  std::array<bv::Vec2, 3> cucumberSpot{}, padSpot{};
  bv::Node* clockLayer = nullptr;
  bv::Sprite* hourHand = nullptr;
  bv::Sprite* minuteHand = nullptr;
  bv::ParticleSystem* showerFx = nullptr;
  bv::ParticleSystem* popFx = nullptr;
  bv::ParticleSystem* moveFx = nullptr;
  bv::ParticleSystem* toolDoneFx = nullptr;
  bv::ParticleSystem* steamFx = nullptr;
  bv::ParticleSystem* sprayFx = nullptr;
  bv::ParticleSystem* levelDoneFx = nullptr;
  GameHelper* mainHelper = nullptr;
  std::array<GameHelper*, 3> hintHelper{};  // 1 left brow, 2 right brow; null without hints

  // --- what the rules test ---
  // the opening guard is still running
  bool inputGuarded() const;
  // the clock is showing at (nearly) full size
  bool clockShowing() const;
  // a new random far point: each coordinate 9000 + a 32-bit random number mod 1000
  bv::Vec2 farPoint() const;
  // the screen factors (1 for every window the launch fitting produces)
  static float fx();
  static float fy();
  // a table offset times the screen factors
  static bv::Vec2 scaled(bv::Vec2 offset);
  // the table rectangle times the screen factors
  static bv::Rect scaledRect(const bv::Rect& r);
  // where a tool's icon lies in its page
  bv::Vec2 iconPosition(int n) const;
  // the sprite an item number stands for (21..24), and its icon
  bv::Sprite* itemSprite(int item) const;
  bv::Sprite* itemIcon(int item) const;

 private:
  // --- building ---
  void buildFace();
  void buildTexture();
  void buildPanel();
  void buildItems();
  void buildEffects();
  void buildClock();
  bv::ParticleSystem* addEffect(const char* file, float globalZ);
  void preloadLaterPictures();

  // --- touch down and up ---
  bool pickItem(bv::Vec2 point, const bv::Touch& touch);
  bool pickTool(bv::Vec2 point, const bv::Touch& touch);
  void pressDone();
  void releaseItem();
  void releaseTool();
  bv::Vec2 itemHome(int item) const;

  // --- the tools while dragged (SpaTools.cpp) ---
  void moveItem(bv::Vec2 p);
  void moveTool(int n, bv::Vec2 p);
  void soap(int n, bv::Vec2 p);
  void foamShower(int n, bv::Vec2 p);
  void brush(int n, bv::Vec2 p);
  void maskShower(int n, bv::Vec2 p);
  void dropShower(int n, bv::Vec2 p);
  void towel(int n, bv::Vec2 p);
  void pimples(int n, bv::Vec2 p);
  void tweezers(int n, bv::Vec2 p);
  void cream(int n, bv::Vec2 p);
  void steamer(int n, bv::Vec2 p);
  void spray(int n, bv::Vec2 p);
  // tool n's picture and tip to the finger at p, each at its offset; the tool's row
  const spa::ToolDef& follow(int n, bv::Vec2 p);
  // erasing stamps from brushPrev to brushCur; returns where the last one went
  bv::Vec2 paintStroke(bv::Vec2 offset, float distance);
  void startRubSound(const char* file, double busySeconds, bool keepId);

  // --- finishing a tool: the common steps ---
  void markDone(int n);        // toolDone n, then Check_View
  void putAway(int n);         // tool picture and tip to the parking point
  void burst();                // the sparkle burst at the table's point
  void handOn(int n);          // icon n dimmed, icon n+1 selectable
  void praiseAndEmpty();       // praise, the finger holds nothing
  void pauseAndAdvance();      // touch pause, then the panel slides on one page
  // with chance 1 in 2, the praise voice
  void praise();
  void stopLoopSound();
  void setIcon(int n, int state);
  void advancePanel(double delay);

  const Def& def_;
};
