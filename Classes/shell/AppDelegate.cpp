#include "shell/AppDelegate.h"

#include <utility>

#include "ads/NativeAdNetwork.h"
#include "kit/AudioSwitches.h"
#include "kit/Leaving.h"
#include "kit/NativeBridge.h"
#include "shell/FirstLaunch.h"
#include "shell/Loading_Screen.h"
#include "shell/SplashScreen.h"
#include "state/Globals.h"
#include "state/StoredKeys.h"

namespace {

// visible heights above this many design units count as a long portrait screen
constexpr float kLongScreenHeight = 1136 + 35;
constexpr float kLongScreenTopShift = 38.0f;

}  // namespace

AppDelegate::AppDelegate(bv::Director& director) : director_(director) {
  // the kit leaves a level for the loading screen without knowing the shell
  kit::setLeavingScene(&Loading_Screen::createScene);
}

AppDelegate::~AppDelegate() {
  director_.onSceneEntered = nullptr;
  if (bv::Audio* a = director_.services().audio) {
    a->stopAllEffects();
    a->stopMusic();
  }
}

GLContextAttrs AppDelegate::initGLContextAttrs() { return {}; }

void AppDelegate::fitScreen() {
  // never empty: the director refuses an empty frame size
  const bv::Size window = director_.getFrameSize();
  const float designW = game::kDesignSize.width, designH = game::kDesignSize.height;
  // a launch again in the same process (the host restarted the game) starts from scratch
  GameLayerPositionX = GameLayerPositionY = LongdeviceScaleYDiff = 0;

  CurscreenSize = window;
  deviceResolutionSize = CurscreenSize;
  deviceResolutionScale = deviceResolutionSize.width / deviceResolutionSize.height;
  designResolutionScale = designW / designH;
  // as tall as the design or taller: the design width fills the window
  const bool fitByWidth = designResolutionScale >= deviceResolutionScale;
  if (fitByWidth)
    ViewResolutionSize.height = designW / window.width * window.height;
  else
    ViewResolutionSize.width = window.width * designH / window.height;

  director_.setAnimationInterval(1.0 / 60.0);

  // a square window counts as landscape
  const bool portrait = window.width < window.height;
  screenSize = portrait ? game::kDesignSize : bv::Size{designH, designW};
  if (portrait && fitByWidth) {
    GameLayerPositionY = (ViewResolutionSize.height - designH) * 0.5f;
    director_.setDesignResolution(game::kDesignSize, bv::ResolutionPolicy::FixedWidth);
    ViewResolutionSize.width = designW;
    if (ViewResolutionSize.height > kLongScreenHeight) LongdeviceScaleYDiff = kLongScreenTopShift;
  } else {
    // wider than the design; a landscape window always is
    GameLayerPositionX = (ViewResolutionSize.width - designW) * 0.5f;
    director_.setDesignResolution(game::kDesignSize, bv::ResolutionPolicy::FixedHeight);
    ViewResolutionSize.height = designH;
  }
  director_.setContentScaleFactor(1.0f);
}

void AppDelegate::applicationScreenSizeChanged(int width, int height) {
  if (width <= 0 || height <= 0) {
    bv::logf("screen size %d x %d refused; the fitting stays", width, height);
    return;
  }
  director_.makeCurrent();
  director_.setFrameSize({float(width), float(height)});
  fitScreen();
}

bool AppDelegate::applicationDidFinishLaunching() {
  director_.makeCurrent();
  fitScreen();

  NativeBridge::SetPrefsFloat(stored::kAdScaleRatio, 1.0f);
  NativeBridge::SetPrefsFloat(stored::kAdScale, 1.0f);
  // every screen entered while a banner shows leaves room for it, not only the one that was
  // running when the banner's height came
  director_.onSceneEntered = [](bv::Scene& scene) { NativeAdNetwork::applyViewScale(scene); };

  if (!NativeBridge::GetPrefsBool(stored::kLaunchedBefore)) game::writeFirstLaunchDefaults();

  isMusicOn = NativeBridge::GetPrefsBool(stored::kMusicOn);
  setMusicStatus(isMusicOn ? 1 : 0);
  isSoundOn = NativeBridge::GetPrefsBool(stored::kSoundOn);
  setSoundStatus(isSoundOn ? 1 : 0);

  if (game::firstSceneFactory) {
    if (bv::Ptr<bv::Scene> first = game::firstSceneFactory())
      director_.runWithScene(first);
    else
      bv::logf("launch: the first scene could not be made");
  }
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  // the host reports no ends for fingers that were down: a drag ends as if let go, so no tool
  // stays held and no loop plays on under a finger that has gone
  director_.cancelTouches();
  director_.stopAnimation();
  if (bv::Audio* a = director_.services().audio) {
    // near zero rather than paused: the music keeps its place
    a->setMusicVolume(0.001f);
    a->setEffectsVolume(0.0f);
  }
}

void AppDelegate::applicationWillEnterForeground() {
  director_.startAnimation();
  if (bv::Audio* a = director_.services().audio) {
    if (isMusicOn) a->setMusicVolume(0.35f);
    // 1.0 here, not the 0.5 of the sound switch
    if (isSoundOn) a->setEffectsVolume(1.0f);
  }
}

void AppDelegate::setMusicStatus(float value) { kit::setMusicStatus(value); }

void AppDelegate::setSoundStatus(float value) { kit::setSoundStatus(value); }

namespace game {

SceneFactory firstSceneFactory = &SplashScreen::createScene;

namespace {
// owned by whoever started it (the runner, the JNI runtime), never by a static: one destroyed at
// process exit would shut the audio down under a frame still running on a host thread
AppDelegate* gApplication = nullptr;
}  // namespace

AppDelegate* startApplication(bv::Director& director) {
  stopApplication();
  gApplication = new AppDelegate(director);
  return gApplication;
}

AppDelegate* application() { return gApplication; }

void stopApplication() { delete std::exchange(gApplication, nullptr); }

AppDelegate& launch(bv::Director& director) {
  AppDelegate* app = startApplication(director);
  app->applicationDidFinishLaunching();
  return *app;
}

}  // namespace game
