// Level 9, the wedding ceremony: the stage as decorated earlier in the run, with the officiant
// and the couple in what they were dressed in. Eleven spoken steps follow one another: each
// shows its speech bubble, plays its line and, after the line's time, a Next button. Next on
// the eleventh step ends the ceremony with a celebration and the Done button.
//
// Like the stage, every picture sits on the scene's own layer at visible-area points.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "home/Stage_Decoration.h"
#include "kit/LevelFrame.h"

namespace bv {
class Sprite;
}  // namespace bv

class Wedding_View : public LevelFrame {
 public:
  static constexpr int kSteps = 11;
  // every touch phase is ignored while the sand's opening delay runs (s)
  static constexpr double kStartGate = 0.75;
  // the first step starts this long after creation (s)
  static constexpr double kFirstStepDelay = 0.75;
  // within a step: the bubble waits, then fades in; the line starts later
  static constexpr double kBubbleWait = 0.25;
  static constexpr double kBubbleFade = 0.5;
  static constexpr double kLineDelay = 0.8;
  // touches stay off for the line's time plus this, Next shows after the line's time plus this
  static constexpr double kTouchPauseExtra = 0.8;
  static constexpr double kNextExtra = 1.0;
  static constexpr float kEndPause = 0.5f;
  static constexpr float kDonePause = 0.75f;
  // schedule key of a step's line
  static constexpr const char* kLineKey = "WD_Speech";

  static bv::Ptr<bv::Scene> createScene();
  bool init() override;

  // the next speech step or, after the eleventh, the end of the ceremony
  void Sentences_Part();

  void onTouchesBegan(const std::vector<bv::Touch>& touches) override;
  // a diagnostic line with the scene point
  void onTouchesEnded(const std::vector<bv::Touch>& touches) override;

  const char* kindName() const override { return "Wedding_View"; }

  // the bride's dress for a chosen dress: 0, 6 and 15 have their own ceremony picture, every
  // other choice wears dress 16
  static std::string bridePicture(int dressCount);

  // --- state, read by tests and the autoplay ---
  int speechCount = 0;  // steps started so far; 12 once the ceremony is over
  // waiting time of each step (s), matched to the lengths of the recorded lines
  std::array<float, kSteps> speechDurations{};
  std::array<bv::Sprite*, Stage_Decoration::kLayers + 1> stageLayer{};  // by layer 1..6
  bv::Sprite* brideDress = nullptr;
  bv::Sprite* groomDress = nullptr;
  bv::Sprite* popupSprite = nullptr;
  bv::Sprite* nextButton = nullptr;
  GameHelper* mainHelper = nullptr;
  bv::Sprite* sand = nullptr;

 private:
  void buildCouple();
  void startStep(int step);
  void finishCeremony();
  void leaveByDone();
};
