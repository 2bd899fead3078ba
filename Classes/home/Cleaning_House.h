// Level 10: tidying a room. Nine pieces of rubbish are dragged into the dustbin; then five tools
// come in one after another, each rubbing away one kind of dirt (dust, cracks in the path,
// spider webs, cracks in the wall, puddles) with the invisible tip it carries. The last puddle
// gone finishes the level.
//
// The phase is never stored: it follows from where things stand. A patch's opacity is the dirt
// left on it; removed patches, binned rubbish and finished tools are parked far off screen.
// State is kept in plain fields under the game's own names; tests and the autoplay read them.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "kit/LevelFrame.h"
#include "state/LevelTable.h"

namespace bv {
class Sprite;
}  // namespace bv
class GameHelper;

class Cleaning_House : public LevelFrame {
 public:
  static constexpr int kLevel = levels::numberOf("Cleaning_House");
  static constexpr int kDarts = 9;
  static constexpr int kTools = 5;
  // where things out of play wait, hidden
  static constexpr bv::Vec2 kParked{100000, 100000};
  // nothing can be touched this long after creation (s)
  static constexpr double kStartGate = 1.5;
  // picked-up rubbish is held this far above the finger
  static constexpr bv::Vec2 kDartHold{0, 75};
  // the drop zone's place and where a thrown piece starts its jump
  static constexpr bv::Vec2 kDropZoneAt{544, 132};
  static constexpr bv::Vec2 kThrowFrom{480, 147};
  // tools and the bin wait beyond the right edge
  static constexpr bv::Vec2 kToolWaiting{900, 250};
  static constexpr bv::Vec2 kBinWaiting{930, 92};
  static constexpr bv::Vec2 kBinShown{544, 92};
  static constexpr float kBinGoneX = 900;
  static constexpr float kToolGoneX = 900;

  // one cleaning tool: what it rubs, how it is held and what it sounds like
  struct ToolDef {
    bv::Vec2 hold;        // tool from the touch point
    bv::Vec2 tip;         // working tip from the touch point
    const char* scrubSound;
    double soundGap;      // s: the scrub sound starts again at most this often
    bv::Vec2 workingAt;   // where the tool stands while it is the one in play
    float pauseAfter;     // s of touch pause once its dirt is gone
  };
  // tool i, 1..5
  static const ToolDef& toolDef(int i);

  static bv::Ptr<bv::Scene> createScene();
  Cleaning_House();
  bool init() override;

  void onTouchesBegan(const std::vector<bv::Touch>& touches) override;
  void onTouchesMoved(const std::vector<bv::Touch>& touches) override;
  void onTouchesEnded(const std::vector<bv::Touch>& touches) override;
  // the opening swipe: no lock, played once 1 s after creation
  void rendum_Sound() override;

  // the dirt patches tool i rubs, in the order they are tested
  std::span<bv::Sprite* const> dirtOf(int tool) const;
  // the first 1.5 s: every touch phase is ignored
  bool startGateRunning() const;

  const char* kindName() const override { return "Cleaning_House"; }
  bool holdsItem() const override { return selectedDart != 0 || selectedTool != 0; }

  // --- nodes, owned by the tree; 1-based like the pictures, entry 0 unused ---
  bv::Sprite* background = nullptr;
  std::array<bv::Sprite*, kDarts + 1> dartSprite{};
  std::array<bv::Sprite*, 4> dustSprite{};
  std::array<bv::Sprite*, 3> roadCrackSprite{};
  std::array<bv::Sprite*, 4> spiderNetSprite{};
  std::array<bv::Sprite*, 4> wallCrackSprite{};
  std::array<bv::Sprite*, 3> waterSprite{};
  std::array<bv::Sprite*, kTools + 1> toolSprite{};
  bv::Sprite* toolTip = nullptr;
  bv::Sprite* binBack = nullptr;
  bv::Sprite* binFront = nullptr;
  // invisible; its running delay is also the scrub sound's timer
  bv::Sprite* binDropZone = nullptr;
  GameHelper* mainHelper = nullptr;
  std::array<GameHelper*, 4> hintHelper{};

  // --- state ---
  int selectedDart = 0;  // 1..9, 0 for none
  int selectedTool = 0;  // 1..5, 0 for none
  bv::Vec2 pickupOrigin;
  int dartsBinned = 0;
  int scrubSoundId = 0;

 private:
  void buildRoom();
  void pressDone();
  void pickUp(bv::Vec2 point);
  void dragDart(int i, bv::Vec2 point);
  void throwIn(int i);
  void scrub(int i, bv::Vec2 point);
  void toolDone(int i);
  void putBack();
};
