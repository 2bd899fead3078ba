// The 4 s ad break on every way into the level map: a filling bar under a countdown 3, 2, 1, 0;
// at 3 s a paced full-screen advert is asked for and the countdown hides; at 4 s the level map
// follows through a 0.25 s fade, whether or not an advert was shown.
// Neither touches nor the back key change anything here.
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace bv {
class Label;
class ProgressBar;
}  // namespace bv

class Loading_Screen : public bv::Layer {
 public:
  static constexpr double kBreakSeconds = 4.0;
  static constexpr double kAdAt = 3.0;
  static constexpr double kMapFade = 0.25;
  // the countdown's first digit: whole seconds to the advert
  static constexpr int kCountFrom = static_cast<int>(kAdAt);
  static_assert(kCountFrom == kAdAt, "the countdown counts whole seconds to the advert");

  static bv::Ptr<bv::Scene> createScene();
  Loading_Screen();
  bool init();

  // does nothing: the back key is not answered here (scheduled after 1 s all the same)
  void enableKeypad();

  bv::Label* countdown() const { return countdown_; }
  bv::Node* adBreakOverlay() const { return overlay_; }
  bv::ProgressBar* progressBar() const { return bar_; }

  const char* kindName() const override { return "Loading_Screen"; }

 private:
  void countTo(int n);
  void showAd();
  void gotoMap();

  bv::Label* countdown_ = nullptr;
  bv::Label* notice_ = nullptr;
  bv::Node* overlay_ = nullptr;
  bv::ProgressBar* bar_ = nullptr;
  std::shared_ptr<bv::TouchAllAtOnceListener> touch_;
  std::shared_ptr<bv::KeyboardListener> keys_;
};
