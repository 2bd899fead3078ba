// The first scene of every run: the publisher's logo for 3.3 s. At 0.5 s it fills the store
// links of the home screen's more-games popup, at 1.25 s it asks the adverts to load, at 3.3 s
// it asks for the banner and opens the home screen through a 0.5 s fade.
// Neither touches nor the back key change anything here.
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace bv {
class Sprite;
}  // namespace bv

class SplashScreen : public bv::Layer {
 public:
  // moments of the timeline (s from building)
  static constexpr double kLinksAt = 0.5;
  static constexpr double kLoadAdsAt = 1.25;
  static constexpr double kHomeAt = 3.3;
  static constexpr double kHomeFade = 0.5;

  static bv::Ptr<bv::Scene> createScene();
  SplashScreen();
  bool init();

  // appends the ten store links to More_Link, in their fixed order
  void fillStoreLinks();
  // the adverts start loading
  void setPackageName();
  // the banner, then the home screen through a 0.5 s fade
  void gotoHome();
  // the frame's touch pause pattern; the splash never calls them
  void set_touch_on();
  void set_touch_off(float seconds);

  bv::Sprite* letter() const { return letter_; }

  const char* kindName() const override { return "SplashScreen"; }

 private:
  bv::Sprite* letter_ = nullptr;
  std::shared_ptr<bv::TouchAllAtOnceListener> touch_;
  std::shared_ptr<bv::KeyboardListener> keys_;
};
