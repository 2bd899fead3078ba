// Level 11: dinner for the couple. Eight dishes are served from a panel at the bottom, four at
// a time, each flying to its place on the table. Then the groom (left) and the bride (right)
// are fed one dish after another, dragged onto the blinking marker at a mouth, and each drinks
// a glass. The bride's glass finishes the level.
//
// `feedStep` drives it: 0 while serving, then the dish that may be picked up next (1, 2, 3, 4,
// 8, 9 for the second glass), 10 once done. A panel dish at opacity 255 is still to serve.
// State is kept in plain fields under the game's own names; tests and the autoplay read them.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "kit/LevelFrame.h"
#include "state/LevelTable.h"

namespace bv {
class ParticleSystem;
class ProgressBar;
class Sprite;
}  // namespace bv
class GameHelper;

class Dinner_View : public LevelFrame {
 public:
  static constexpr int kLevel = levels::numberOf("Dinner_View");
  static constexpr int kDishes = 8;
  // the selection value of the second glass
  static constexpr int kSecondGlass = 101;
  static constexpr int kDone = 10;
  static constexpr bv::Vec2 kParked{100000, 100000};
  // nothing can be touched this long after creation (s)
  static constexpr double kStartGate = 0.75;
  // the mouth markers the hint is put on while a dish is held
  static constexpr bv::Vec2 kGroomMarker{168, 687};
  static constexpr bv::Vec2 kBrideMarker{480, 691};
  // the mouth a held dish must reach, centred on the marker point the hint's fingertip shows:
  // small enough that no dish or glass touches it from where it stands
  static constexpr bv::Size kMouthSize{40, 40};
  // a held dish sits this far above the finger; the probe of a glass sits higher, at its rim
  static constexpr bv::Vec2 kHold{0, 75};
  static constexpr bv::Vec2 kGlassProbe{0, 125};
  // panel dishes: still to serve, served, and the marks that close a round
  static constexpr int kToServe = 255;
  static constexpr int kServed = 150;
  static constexpr int kRoundClosed = 149;

  // one step of feeding: who eats the dish, where it is put meanwhile, what comes next
  struct FeedDef {
    int dish;        // table dish 1..8, or kSecondGlass
    bool groom;      // the groom eats it, else the bride
    bv::Vec2 eatAt;  // container point the dish is put at while eaten
    bv::Vec2 burst;  // container point of the sparkle burst
    int next;        // feedStep afterwards
  };
  // the row of `dish` (1, 2, 3, 4, 8, kSecondGlass), or null
  static const FeedDef* feedDef(int dish);

  static bv::Ptr<bv::Scene> createScene();
  Dinner_View();
  bool init() override;

  void onTouchesBegan(const std::vector<bv::Touch>& touches) override;
  void onTouchesMoved(const std::vector<bv::Touch>& touches) override;
  void onTouchesEnded(const std::vector<bv::Touch>& touches) override;

  // the eyes' loop: stopped, hidden, fresh random lengths, started again
  void restartBlink(bool groom);
  // the first 0.75 s: every touch phase is ignored
  bool startGateRunning() const;
  // the sprite of a selection value (1..8 or kSecondGlass), or null
  bv::Sprite* dishNode(int food) const;
  // the mouth box of the eater of `food`, in the container's space
  static bv::Rect mouthOf(int food);

  const char* kindName() const override { return "Dinner_View"; }
  bool holdsItem() const override { return selectedFood != 0; }

  // --- nodes, owned by the tree; 1-based like the pictures, entry 0 unused ---
  bv::Sprite* background = nullptr;
  bv::Sprite* foodPanel = nullptr;  // "Dinner_Panel_Main.png", on the level layer
  std::array<bv::Sprite*, kDishes + 1> panelFood{};
  std::array<bv::Sprite*, kDishes + 1> tableFood{};
  std::array<bv::Sprite*, 5> plateSprite{};
  std::array<bv::Sprite*, 2> plateFront{};  // over plates 3 and 4
  bv::Sprite* food7Extra = nullptr;
  bv::Sprite* secondGlass = nullptr;
  std::array<bv::ProgressBar*, 2> glassLevel{};  // in the first glass (dish 8), in the second
  bv::Sprite* boyLips = nullptr;
  bv::Sprite* girlLips = nullptr;
  bv::Sprite* boyBlink = nullptr;
  bv::Sprite* girlBlink = nullptr;
  bv::Sprite* dragProbe = nullptr;
  bv::ParticleSystem* landingBurst = nullptr;
  GameHelper* mainHelper = nullptr;

  // --- state ---
  int feedStep = 0;
  int selectedFood = 0;
  bv::Vec2 pickupOrigin;

 private:
  void buildTable();
  void pressDone();
  void pickUp(int food, bv::Vec2 point);
  void serve(int i, bv::Vec2 touchPoint);
  void flyIn(const char* picture, bv::Vec2 from, bv::Vec2 to, bool burstOnLanding);
  void closeRound();
  void eat(int food);
  void drinkAndPutBack(bv::Sprite* glass);
};
