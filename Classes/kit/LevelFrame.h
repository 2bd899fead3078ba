// The frame every level scene is built on: creation, the touch and back-key listeners, touch
// pauses, the praise voice with its lock, the in-level panel, the Done button, the bottom
// strip, the completion record and the way out to the loading screen.
//
// Two families share it. Activity scenes (spa, cleaning, stage, dinner, wedding) pause their
// own touch listener and answer the back key themselves once 1 s has passed. Item-panel scenes
// (makeup, dress-up) pause all input of the application and leave the back key to the panel.
//
// A level derives from LevelFrame and builds itself between the two frame calls:
//
//   bool Spa_View::init() {
//     if (!beginLevel({.level = levels::numberOf("Spa_View"), .family = LevelFamily::Activity}))
//       return false;
//     ... content into container(), helpers through addHelper() ...
//     endLevel();  // panel, Done button, bottom strip
//     return true;
//   }
//   bv::Ptr<bv::Scene> Spa_View::createScene() { return kit::sceneWith<Spa_View>(); }
//
// and overrides the touch handlers it needs. The back key that reaches both the scene and its
// panel enters the loading screen once: the director ignores a replacement asked for while
// another is pending.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace bv {
class Sprite;
}  // namespace bv
class GameHelper;
class SettingPanel;

enum class LevelFamily { Activity, ItemPanel };

struct LevelFrameDef {
  int level = 0;                                // a number of levels::kRows
  LevelFamily family = LevelFamily::Activity;
  float doneX = 575;                            // design x of the Done button: 575 for the spa and
                                                // item-panel scenes, 582 for the other four
  int containerDepth = 0;                       // local z of the content container in the layer
};

class LevelFrame : public bv::Layer {
 public:
  // schedule keys
  static constexpr const char* kEnableKeypadKey = "enableKeypad";
  static constexpr const char* kTouchOnKey = "set_touch_on";
  static constexpr const char* kSoundTrueKey = "sound_true";
  static constexpr const char* kDepartKey = "leave_level";
  // depths on the level layer
  static constexpr int kPanelDepth = 100;
  static constexpr int kStripDepth = 1000;
  static constexpr float kDoneGlobalZ = 300;
  static constexpr int kHelperDepth = 10001;
  // the praise voice starts at most once in this window (s)
  static constexpr double kPraiseLockSeconds = 5.0;

  LevelFrame();
  ~LevelFrame() override;
  // the level's own construction; returns false when it cannot be built
  virtual bool init() = 0;

  // --- building ---
  // the prologue: listeners (the activity family's key listener off, switched on after 1 s),
  // the content container at the centring offsets
  bool beginLevel(LevelFrameDef def);
  // a GameHelper in the container at `depth`, its hint pictures prepared
  GameHelper* addHelper(int depth = kHelperDepth);
  // the epilogue: the panel at depth 100, the hidden pulsing Done button, the bottom strip
  void endLevel();

  // --- the frame's operations ---
  // activity: the scene's touch listener on; item panel: all input of the application on
  void set_touch_on();
  // off, and back on after `delay` s (a pending switch-on is replaced)
  void set_touch_off(float delay);
  // off until set_touch_on (item-panel scenes pair every such call with a later switch-on)
  void set_touch_off();
  // activity family: the scene's back key starts working
  void enableKeypad();
  // the praise voice, "appritation_1..9.mp3", at most once per 5 s
  virtual void rendum_Sound();
  // opens the praise lock again
  void sound_true();
  // the loading screen through a 0.5 s fade via black
  void next_View();
  // the loading screen through a fade of `fadeSeconds` via black (the four home and ceremony
  // scenes leave through 0.25 s)
  void leaveLevel(double fadeSeconds);
  // Done's way out: the loading screen `delay` s after the first call, through a fade of
  // `fadeSeconds`; false when the level is already on its way out (a second tap on Done does
  // nothing: neither its sound nor a later departure)
  bool departAfter(double delay, double fadeSeconds, const char* key = kDepartKey);
  bool isDeparting() const { return departing_; }
  // Is_Level_Complated[n] = 1, and "Level_Complated_n" = 1 in the store when `store` is set
  void recordCompletion(bool store = true);

  // --- touch and keys, first touch of each set; override what the level needs ---
  virtual void onTouchesBegan(const std::vector<bv::Touch>& touches) {}
  virtual void onTouchesMoved(const std::vector<bv::Touch>& touches) {}
  virtual void onTouchesEnded(const std::vector<bv::Touch>& touches) {}
  // a cancelled touch ends like a lifted one, so nothing stays held in the finger
  virtual void onTouchesCancelled(const std::vector<bv::Touch>& touches) {
    onTouchesEnded(touches);
  }
  // activity family, after enableKeypad: stop all effects, the loading screen through 0.25 s,
  // the key listener off
  virtual void onBackKey();

  // --- points: a touch in the layer's, the container's or any node's space ---
  bv::Vec2 layerPoint(const bv::Touch& touch) const;
  bv::Vec2 containerPoint(const bv::Touch& touch) const;
  bv::Vec2 pointIn(const bv::Node& node, const bv::Touch& touch) const;
  // the Done button is showing and holds the point (layer space)
  bool doneButtonHit(bv::Vec2 layerPoint) const;

  // --- parts ---
  int levelNumber() const { return def_.level; }
  LevelFamily family() const { return def_.family; }
  bv::Layer* container() const { return container_; }
  SettingPanel* panel() const { return panel_; }
  bv::Sprite* doneButton() const { return done_; }
  bv::Sprite* bottomStrip() const { return strip_; }
  bool praiseLocked() const { return praiseLock_; }
  const std::shared_ptr<bv::TouchAllAtOnceListener>& touchListener() const { return touch_; }
  // null in the item-panel family
  const std::shared_ptr<bv::KeyboardListener>& keyboardListener() const { return keys_; }

  const char* kindName() const override { return "LevelFrame"; }
  // a tool, an item or a dish follows the finger now; once every finger is up nothing may
  virtual bool holdsItem() const { return false; }

 protected:
  // for scenes that build their own Done button at another place
  void setDoneButton(bv::Sprite* done) { done_ = done; }

 private:
  LevelFrameDef def_;
  bv::Layer* container_ = nullptr;
  SettingPanel* panel_ = nullptr;
  bv::Sprite* done_ = nullptr;
  bv::Sprite* strip_ = nullptr;
  bool praiseLock_ = false;
  bool departing_ = false;
  std::shared_ptr<bv::TouchAllAtOnceListener> touch_;
  std::shared_ptr<bv::KeyboardListener> keys_;
};
