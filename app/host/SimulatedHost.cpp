/*
 * Simulates the platform's adverts and network on a clock that only update() moves. Host calls
 * change the banner or advert state at once or queue a callback; update() then finishes whatever
 * has run its time and hands the due callbacks to the game. Drawing and touch handling share one
 * layout, so a button is tested where it is drawn. That layout is rebuilt from the visible size
 * and the banner height, which is known only once the banner has loaded.
 */
#include "app/host/SimulatedHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ads/HostCallbacks.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/Label.h"

namespace app {

namespace {

// An adaptive banner as the advertising SDKs size one: 50 density-independent pixels tall on a
// phone, 90 on a tablet. A window only tells its pixels, so the density comes from its shorter
// side, taken as that of a typical device of its kind: 360 dp for a phone (5:3, 16:9 and
// longer), 768 dp for a tablet (4:3, 16:10 and squarer).
constexpr float kPhoneBannerDp = 50, kTabletBannerDp = 90;
constexpr float kPhoneShortSideDp = 360, kTabletShortSideDp = 768;
// Lies between 16:10 (1.6, a tablet) and 5:3 (about 1.667, a phone).
constexpr float kTabletLongestAspect = 1.65f;
constexpr float kCloseSide = 90;             // design units
constexpr bv::Size kSkipSize{180, 80};
constexpr float kMargin = 24;

bv::Ptr<bv::Label> label(const std::string& text, float size) {
  bv::LabelStyle style;
  style.size = size;
  style.outlineWidth = 2;
  return bv::Label::create(text, style);
}

bv::Ptr<bv::Node> button(const std::string& text, bv::Size size, bv::Color4B color) {
  auto b = bv::ColorLayer::create(color, size);
  auto l = label(text, size.height * 0.5f);
  l->setPosition(size.width * 0.5f, size.height * 0.5f);
  b->addChild(l);
  return b;
}

}  // namespace

// Works the same in portrait and landscape, since only the shorter and longer sides count. A
// 1080x1920 window has aspect 1.78, so it is a phone with 1080 / 360 = 3 pixels per dp and a 150
// pixel banner; 1536x2048 has aspect 1.33, so it is a tablet with 2 pixels per dp and a 180 pixel
// banner.
float SimulatedHost::adaptiveBannerPixels(bv::Size window) {
  float shorter = std::min(window.width, window.height);
  float longer = std::max(window.width, window.height);
  // An empty window has no banner, and this also keeps the divisions below from dividing by zero.
  if (shorter <= 0) return 0;
  bool tablet = longer / shorter < kTabletLongestAspect;
  float pixelsPerDp = shorter / (tablet ? kTabletShortSideDp : kPhoneShortSideDp);
  return std::round((tablet ? kTabletBannerDp : kPhoneBannerDp) * pixelsPerDp);
}

SimulatedHost::SimulatedHost(Options options) : options_(options) {}

SimulatedHost::~SimulatedHost() = default;

void SimulatedHost::record(const std::string& classPath, const std::string& name,
                           const std::string& signature, bool found, bool answer) {
  calls_.push_back({classPath, name, signature, time_, found, answer});
}

// With no delay the callback is due at once, but it still waits for the next sweep of the queue in
// update().
void SimulatedHost::send(const std::string& name, const std::string& arg, double delay) {
  pending_.push_back({time_ + delay, name, arg});
}

void SimulatedHost::setNetwork(bool up) {
  network_ = up;
  bv::logf("host: network %s", up ? "on" : "off");
}

bool SimulatedHost::callStaticVoid(const std::string& classPath, const std::string& name,
                                   const std::string& signature) {
  bool found = true;
  if (name == "exitGame") {
    quit_ = true;
  } else if (name == "initAdmob") {
    // A repeated initAdmob counts as found but does not ask for the key again.
    if (!adsStarted_) {
      adsStarted_ = true;
      // the second network asks the game for its key while it starts
      send("applovinIdSet");
    }
  } else if (name == "ShowBannerAdShow" || name == "displayAppLovinBennerAd") {
    // Both banner methods drive the same single banner, whichever network the game asked.
    requestBanner();
  } else if (name == "showInterstitial") {
    // an interstitial that has not loaded shows nothing and reports nothing
    showAdvert(Advert::Full);
  } else if (name == "showRewardAd") {
    // A void method cannot answer "no", so a refusal is reported by a delayed callback. This
    // covers a missing network as well as another advert already on screen.
    if (!showAdvert(Advert::Reward)) send("rewardAdShowFailed", {}, options_.failSeconds);
  } else {
    found = false;
  }
  record(classPath, name, signature, found, false);
  return found;
}

std::optional<bool> SimulatedHost::callStaticBool(const std::string& classPath,
                                                  const std::string& name,
                                                  const std::string& signature) {
  // Stays empty for a name this host does not know, which the caller sees as a missing method
  // rather than as false. The two advert names do more than answer: asking them opens the advert.
  std::optional<bool> answer;
  if (name == "internetConnected") answer = network_;
  else if (name == "displayAppLovinFullAd") answer = showAdvert(Advert::Full);
  else if (name == "displayAppLovinRewardAd") answer = showAdvert(Advert::Reward);
  record(classPath, name, signature, answer.has_value(), answer.value_or(false));
  return answer;
}

void SimulatedHost::requestBanner() {
  if (!network_) {
    send("bannerAdNotShow", {}, options_.failSeconds);
    return;
  }
  if (banner_ == Banner::Shown) {
    // already up: the game hears its height again
    send("bannerAdScaleGet", std::to_string(bannerPixels_));
    return;
  }
  // A second request while the banner loads starts the wait again: with the default 0.5 s,
  // requests at 0 s and 0.3 s show it at 0.8 s.
  banner_ = Banner::Loading;
  bannerReadyAt_ = time_ + options_.bannerLoadSeconds;
}

bool SimulatedHost::showAdvert(Advert kind) {
  // One advert at a time: a refused request leaves the running advert and its start time
  // untouched.
  if (!network_ || advert_ != Advert::None) return false;
  advert_ = kind;
  advertStart_ = time_;
  return true;
}

void SimulatedHost::closeAdvert(const char* callback) {
  // The state is cleared before the callback goes out, so a game that answers it by asking for
  // another advert finds the place free.
  advert_ = Advert::None;
  send(callback);
}

int SimulatedHost::rewardSecondsLeft() const {
  if (advert_ != Advert::Reward) return 0;
  double left = options_.rewardSeconds - (time_ - advertStart_);
  // Rounds up, so the countdown shows 5 until a full second has passed and 1 until the end. The
  // tiny subtraction keeps a remainder a hair above 3 from showing as 4.
  return left <= 0 ? 0 : static_cast<int>(std::ceil(left - 1e-9));
}

// The banner and the adverts are settled before the queue is swept, so a callback they raise is
// sent in this same update.
void SimulatedHost::update(double dt) {
  time_ += dt;
  constexpr double kSlack = 1e-9;  // frame sums of 1/60 s land a hair short of whole seconds
  if (banner_ == Banner::Loading && time_ + kSlack >= bannerReadyAt_) {
    banner_ = Banner::Shown;
    bv::Director* d = bv::Director::current();
    // The height is measured when the banner appears, not when it was requested; without a
    // director a 640x1136 window is assumed.
    bannerPixels_ = adaptiveBannerPixels(d ? d->getFrameSize() : bv::Size{640, 1136});
    char buf[32];
    // Writes 150 as "150", while the repeated report in requestBanner writes "150.000000"; both
    // read as the same number.
    std::snprintf(buf, sizeof buf, "%g", bannerPixels_);
    send("bannerAdScaleGet", buf);
  }
  if (advert_ == Advert::Reward && time_ + kSlack >= advertStart_ + options_.rewardSeconds)
    closeAdvert("rewardAdShowDone");
  if (advert_ == Advert::Full && options_.autoDismiss &&
      time_ + kSlack >= advertStart_ + options_.autoCloseSeconds)
    closeAdvert("fulladCloseAnroid");

  // callbacks may ask the host again; those land in a later update
  std::vector<Pending> due;
  // Due entries are moved out before the first one is sent, because a callback that queues another
  // would change pending_ in the middle of the loop. Those due together go out in the order they
  // were queued, not by their due times.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->at <= time_ + kSlack) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) dispatchHostCallback(p.name, p.arg);
}

void SimulatedHost::layout(bv::Size visible) {
  // rebuilt only when the view or the banner's height changes
  bv::Director* d = bv::Director::current();
  float framePixelsWide = d ? d->getFrameSize().width : visible.width;
  // Device pixels become design units by the ratio of the widths: 150 pixels in a 1080 pixel wide
  // frame with a 640 wide view give about 88.9.
  float bannerHeight = bannerPixels_ * visible.width / framePixelsWide;
  // The check on fullNode_ forces the first build even when the size and height happen to equal
  // their initial values.
  if (visible == laidOutFor_ && bannerHeight == bannerDesignHeight_ && fullNode_) return;
  laidOutFor_ = visible;
  bannerDesignHeight_ = bannerHeight;

  bannerRect_ = {0, 0, visible.width, bannerHeight};
  bannerNode_ = bv::ColorLayer::create({46, 52, 64, 255}, {visible.width, bannerHeight});
  auto bannerText = label("Advert", std::max(12.0f, bannerHeight * 0.4f));
  bannerText->setPosition(visible.width * 0.5f, bannerHeight * 0.5f);
  bannerNode_->addChild(bannerText);

  // The origin is the bottom left corner, so this is the top right. In a 640x1136 view the button
  // starts at x 526, y 1022.
  closeRect_ = {visible.width - kMargin - kCloseSide, visible.height - kMargin - kCloseSide,
                kCloseSide, kCloseSide};
  skipRect_ = {visible.width - kMargin - kSkipSize.width,
               visible.height - kMargin - kSkipSize.height, kSkipSize.width, kSkipSize.height};

  fullNode_ = bv::ColorLayer::create({18, 20, 28, 240}, visible);
  auto fullTitle = label("Full-screen advert", 48);
  fullTitle->setPosition(visible.width * 0.5f, visible.height * 0.5f);
  fullNode_->addChild(fullTitle);
  auto close = button("X", {kCloseSide, kCloseSide}, {200, 60, 60, 255});
  close->setPosition(closeRect_.origin);
  fullNode_->addChild(close);

  rewardNode_ = bv::ColorLayer::create({18, 28, 20, 240}, visible);
  auto rewardTitle = label("Rewarded advert", 48);
  rewardTitle->setPosition(visible.width * 0.5f, visible.height * 0.5f + 60);
  rewardNode_->addChild(rewardTitle);
  auto countdown = label("", 40);
  countdown->setPosition(visible.width * 0.5f, visible.height * 0.5f - 20);
  // A plain pointer to a child of rewardNode_. Each rebuild replaces both together, so it must not
  // be kept elsewhere across a layout.
  countdown_ = countdown.get();
  rewardNode_->addChild(countdown);
  auto skip = button("Skip", kSkipSize, {90, 90, 110, 255});
  skip->setPosition(skipRect_.origin);
  rewardNode_->addChild(skip);
}

void SimulatedHost::drawOverlay(bv::DrawList& out, bv::Size visibleDesign) {
  layout(visibleDesign);
  // Marks where the overlay's own items begin, so that the loop at the end raises only these and
  // leaves the game's order alone.
  size_t first = out.items.size();
  bv::DrawContext ctx{out, bv::AffineTransform::identity(), 255, false, {},
                      bv::Director::current()};
  if (banner_ == Banner::Shown) bannerNode_->visit(ctx);
  if (advert_ == Advert::Full) fullNode_->visit(ctx);
  if (advert_ == Advert::Reward) {
    std::string text = "Reward in " + std::to_string(rewardSecondsLeft());
    // The text changes about once a second, so most frames leave the label as it is.
    if (countdown_->getString() != text) countdown_->setString(text);
    rewardNode_->visit(ctx);
  }
  // the host's views sit above the game's, fades included
  for (size_t i = first; i < out.items.size(); ++i)
    out.items[i].globalZ = std::numeric_limits<float>::max();
}

bool SimulatedHost::touch(bv::TouchPhase phase, bv::Vec2 design) {
  // headless runs draw only when asked: place the buttons on the view as it is
  bv::Director* d = bv::Director::current();
  // A zero width means no layout has been made yet. Otherwise the last size is used again, which
  // still picks up a banner height that changed since.
  if (laidOutFor_.width > 0)
    layout(laidOutFor_);
  else if (d)
    layout(d->getVisibleSize());
  if (advert_ != Advert::None) {
    // Only lifting the finger presses a button, and only the position at that moment counts. The
    // other phases are swallowed, so the game sees no part of the touch.
    if (phase == bv::TouchPhase::Ended) {
      if (advert_ == Advert::Full && closeRect_.containsPoint(design))
        closeAdvert("fulladCloseAnroid");
      else if (advert_ == Advert::Reward && skipRect_.containsPoint(design))
        closeAdvert("rewardAdShowFailed");
    }
    return true;
  }
  // A touch on the banner is kept from the game but has no further effect.
  return banner_ == Banner::Shown && bannerRect_.containsPoint(design);
}

void SimulatedHost::key(int sdlKeycode) {
  // SDL key codes for letters are their character codes, so they compare directly with char
  // literals.
  if (sdlKeycode == 'n' || sdlKeycode == 'N') setNetwork(!network_);
}

}  // namespace app
