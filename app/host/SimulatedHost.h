// A host that behaves like the real one on the virtual clock, for the window and `--host auto`:
//
// - a banner strip at the bottom of the screen, reported to the game through bannerAdScaleGet
//   (device pixels) once it has loaded, or bannerAdNotShow when the network is off;
// - a full-screen advert over the game with a close button, reported with fulladCloseAnroid;
// - a rewarded advert with a 5 s countdown and a skip button: rewardAdShowDone when it ran to
//   its end, rewardAdShowFailed when skipped or when it cannot load;
// - "internetConnected" answers a network switch that the N key toggles;
// - "exitGame" sets a quit flag; "initAdmob" brings the adverts up and fetches the SDK key.
//
// Callbacks never re-enter the game from inside a host call: they are queued and sent through
// dispatchHostCallback from update(), on the main thread. While a full-screen or rewarded
// advert shows, it takes every touch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/host/RecordingHost.h"
#include "engine/core/DrawList.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/services/Services.h"

namespace bv {
class Label;
}

namespace app {

class SimulatedHost final : public bv::Host {
 public:
  struct Options {
    double bannerLoadSeconds = 0.5;  // from a banner request to the banner showing
    double failSeconds = 0.5;        // from a request without network to its failure report
    double rewardSeconds = 5.0;      // the rewarded advert's countdown
    // headless runs have nobody to tap: a full-screen advert then closes itself after
    // autoCloseSeconds and a rewarded one runs to its end
    bool autoDismiss = false;
    double autoCloseSeconds = 3.0;
  };

  // the banner's height in device pixels for a window of this size (see the .cpp for the rule)
  static float adaptiveBannerPixels(bv::Size windowPixels);

  explicit SimulatedHost(Options options);
  SimulatedHost() : SimulatedHost(Options{}) {}
  ~SimulatedHost() override;

  bool callStaticVoid(const std::string& classPath, const std::string& name,
                      const std::string& signature) override;
  std::optional<bool> callStaticBool(const std::string& classPath, const std::string& name,
                                     const std::string& signature) override;

  // advances the host's clock and sends the callbacks that are due; main thread
  void update(double dt);
  // the banner and any advert over the game, in design units of the visible area
  void drawOverlay(bv::DrawList& out, bv::Size visibleDesign);
  // a touch in design units of the visible area; true when the overlay took it
  bool touch(bv::TouchPhase phase, bv::Vec2 design);
  // an SDL key code; N switches the network
  void key(int sdlKeycode);
  bool quitRequested() const { return quit_; }
  const std::vector<HostCall>& calls() const { return calls_; }

  bool networkUp() const { return network_; }
  void setNetwork(bool up);
  bool bannerShown() const { return banner_ == Banner::Shown; }
  float bannerHeightPixels() const { return bannerPixels_; }
  bool fullAdShowing() const { return advert_ == Advert::Full; }
  bool rewardAdShowing() const { return advert_ == Advert::Reward; }
  // whole seconds the rewarded countdown still shows
  int rewardSecondsLeft() const;
  // where the buttons are, design units of the visible area (valid after drawOverlay)
  bv::Rect closeButton() const { return closeRect_; }
  bv::Rect skipButton() const { return skipRect_; }
  double time() const { return time_; }

 private:
  enum class Banner { None, Loading, Shown };
  enum class Advert { None, Full, Reward };
  struct Pending {
    double at;
    std::string name, arg;
  };

  void send(const std::string& name, const std::string& arg = {}, double delay = 0);
  void record(const std::string& classPath, const std::string& name, const std::string& signature,
              bool found, bool answer);
  void requestBanner();
  bool showAdvert(Advert kind);
  void closeAdvert(const char* callback);
  void layout(bv::Size visibleDesign);

  Options options_;
  double time_ = 0;
  bool network_ = true;
  bool quit_ = false;
  bool adsStarted_ = false;
  Banner banner_ = Banner::None;
  double bannerReadyAt_ = 0;
  float bannerPixels_ = 0;
  Advert advert_ = Advert::None;
  double advertStart_ = 0;
  std::vector<Pending> pending_;
  std::vector<HostCall> calls_;

  // the overlay, built once and laid out for the visible size
  bv::Ptr<bv::Node> bannerNode_, fullNode_, rewardNode_;
  bv::Label* countdown_ = nullptr;
  bv::Size laidOutFor_;
  float bannerDesignHeight_ = 0;
  bv::Rect bannerRect_, closeRect_, skipRect_;
};

}  // namespace app
