// The application object: launch (screen fitting, per-launch and first-launch settings, the
// audio switches, the first scene), the background and foreground hooks, and the two audio
// switches the home screen and the in-level panel call.
//
// The native start-up makes one with startApplication(); the runner then calls the hooks.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

// what the render context is asked for
struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
  int depthBits = 24, stencilBits = 8;
  int multisamplingCount = 0;
};

class AppDelegate {
 public:
  explicit AppDelegate(bv::Director& director);
  // shuts the audio player down: music and every effect stopped
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  static GLContextAttrs initGLContextAttrs();
  // fits the design to the director's frame size, writes the settings, applies the audio
  // switches and runs the first scene; true
  bool applicationDidFinishLaunching();
  // a new window size (rotation, split screen, a resized window): the view follows at once and
  // the fitting globals are worked out again, so scenes built from now on fit the new window;
  // the running scene keeps the layout it was built with
  void applicationScreenSizeChanged(int width, int height);
  // frame loop stopped, music at 0.001 (it keeps playing), effects silent
  void applicationDidEnterBackground();
  // frame loop restarted, volumes back as far as the switches allow
  void applicationWillEnterForeground();

  // isMusicOn = value != 0, stored; music volume 0.35 or 0. Never starts or stops the music.
  static void setMusicStatus(float value);
  // isSoundOn = value != 0, stored; effects volume 0.5 or 0
  static void setSoundStatus(float value);

  bv::Director& director() { return director_; }

 private:
  void fitScreen();

  bv::Director& director_;
};

namespace game {

using SceneFactory = bv::Ptr<bv::Scene> (*)();
// the scene launch runs first: the splash screen (tests put their own here)
extern SceneFactory firstSceneFactory;

// the native entry point: a new application object for `director`, held process-wide; an
// earlier one is destroyed first
AppDelegate* startApplication(bv::Director& director);
// the held application object, or null
AppDelegate* application();
// destroys the held application object (its owner is torn down: the host stopped the game)
void stopApplication();
// startApplication, then its launch
AppDelegate& launch(bv::Director& director);

}  // namespace game
