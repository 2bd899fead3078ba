/*
 * Builds the game from the options, forced onto real time and the simulated host, and hands
 * runWindow a set of callbacks that forward to it. They capture locals by reference, which holds
 * because runWindow returns only when the window is gone.
 */
#include "app/desktop/DesktopRunner.h"

#include <cstdio>
#include <memory>

#include "app/GameApp.h"
#include "app/desktop/WindowRunner.h"
#include "app/host/SimulatedHost.h"
#include "engine/render/gl/GlRenderer.h"

namespace app {

int runDesktop(const Options& o) {
  GameConfig cfg = configFrom(o);
  cfg.virtualTime = false;
  cfg.host = GameConfig::HostKind::Simulated;
  GameApp game(cfg);
  game.launch();

  WindowConfig wc;
  wc.width = o.width;
  wc.height = o.height;
  WindowApp w;
  wc.title = "Bloomveil";
  w.step = [&](double dt) { game.step(dt); };
  w.draw = [&](bv::Framebuffer& fb) { game.draw(fb); };
  wc.gl = o.renderer == "gl";
  std::unique_ptr<bv::GlRenderer> gl;
  w.drawGl = [&](int x, int y, int width, int height) {
    // Made on the first GL frame, when the context is sure to be current; glGone drops it before
    // the context is deleted.
    if (!gl) gl = std::make_unique<bv::GlRenderer>();
    gl->setOrigin(x, y);
    game.render(*gl, width, height);
  };
  w.glGone = [&] { gl.reset(); };
  w.touch = [&](bv::TouchPhase phase, bv::Vec2 px) {
    game.touch(phase, game.director().windowToDesign(px));
  };
  w.back = [&] { game.back(); };
  w.key = [&](int key) {
    if (auto* h = game.simulatedHost()) h->key(key);
  };
  w.background = [&] { game.background(); };
  w.foreground = [&] { game.foreground(); };
  w.wantsQuit = [&] { return game.quitRequested(); };
  return runWindow(wc, w);
}

}  // namespace app
