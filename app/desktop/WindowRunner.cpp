/*
 * Runs the game in an SDL window, and holds the plain calculations that loop relies on. Each pass
 * of runWindow measures the window, feeds events through MouseFinger and Lifecycle to the app's
 * callbacks, asks StepClock how many fixed steps are due, runs them, then draws and waits for the
 * next frame time. Drawing goes either straight through OpenGL ES or through a CPU frame uploaded
 * to a texture; the choice is made once, at opening. The viewport from letterbox serves both the
 * drawing and the mouse mapping, so touches land where the picture is.
 */
#include "app/desktop/WindowRunner.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

// --- the arithmetic ---

Viewport letterbox(int gameWidth, int gameHeight, int windowWidth, int windowHeight) {
  // An empty viewport stands for no picture; insideViewport then holds for no point, so no touch
  // can start.
  if (gameWidth <= 0 || gameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  // The tighter side sets the scale. A 1080x2340 game in a 900x900 window gets min(0.833, 0.385),
  // so the picture is 415x900 at x = (900 - 415) / 2 = 242, y = 0.
  double scale = std::min(double(windowWidth) / gameWidth, double(windowHeight) / gameHeight);
  int w = std::clamp(int(std::lround(gameWidth * scale)), 1, windowWidth);
  int h = std::clamp(int(std::lround(gameHeight * scale)), 1, windowHeight);
  return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

// With an unknown display size (zero or less) the game's own size is used. Otherwise 1080x2340
// into 1728x972 scales by 0.415 and gives 449x972.
WindowSize fitWindow(int gameWidth, int gameHeight, int availableWidth, int availableHeight) {
  if (gameWidth <= 0 || gameHeight <= 0) return {};
  double scale = 1.0;
  if (availableWidth > 0 && availableHeight > 0)
    scale =
        std::min({1.0, double(availableWidth) / gameWidth, double(availableHeight) / gameHeight});
  // clamped, so rounding never makes the window outgrow the display
  auto side = [&](int game, int available) {
    int v = std::max(1, int(std::lround(game * scale)));
    return available > 0 ? std::min(v, available) : v;
  };
  return {side(gameWidth, availableWidth), side(gameHeight, availableHeight)};
}

// In a view at x 242, 415 wide, a 1080 wide game maps x 449.5 to 207.5 * 1080 / 415 = 540. The
// clamp includes the far edge, so a result can equal gameWidth or gameHeight, one past the last
// pixel index.
bv::Vec2 windowToGame(bv::Vec2 p, const Viewport& view, int gameWidth, int gameHeight) {
  if (view.width <= 0 || view.height <= 0) return {};
  float x = (p.x - float(view.x)) * float(gameWidth) / float(view.width);
  float y = (p.y - float(view.y)) * float(gameHeight) / float(view.height);
  return {std::clamp(x, 0.0f, float(gameWidth)), std::clamp(y, 0.0f, float(gameHeight))};
}

// Left and top edges count as inside, right and bottom do not: a view at x 242, 415 wide, holds
// 242 but not 657.
bool insideViewport(bv::Vec2 p, const Viewport& view) {
  return p.x >= float(view.x) && p.x < float(view.x + view.width) && p.y >= float(view.y) &&
         p.y < float(view.y + view.height);
}

int StepClock::advance(double wallSeconds) {
  // a quarter frame of slack absorbs the display's jitter either way
  const double slack = interval_ * 0.25;
  // The cap drops the time a stall leaves over: after one second at 60 steps a second with
  // maxSteps 5, only five intervals stay pending and the game does not race to catch up.
  pending_ = std::min(pending_ + std::max(0.0, wallSeconds), interval_ * maxSteps_);
  int steps = std::min(maxSteps_, int(std::floor((pending_ + slack) / interval_)));
  // The balance may go below zero. With a 16.7 ms interval, a 15 ms frame plus 4.2 ms of slack
  // makes one step and leaves -1.7 ms, which the next frame pays back.
  pending_ -= steps * interval_;
  return steps;
}

std::optional<Lifecycle::Change> Lifecycle::on(Event e) {
  bool toBackground = e == Event::FocusLost || e == Event::Minimised;
  // Minimising often brings a focus loss as well; the second event finds the state already set and
  // reports nothing.
  if (toBackground == background_) return std::nullopt;
  background_ = toBackground;
  return toBackground ? Change::Background : Change::Foreground;
}

void MouseFinger::setView(const Viewport& view, int gameWidth, int gameHeight) {
  view_ = view;
  gameWidth_ = gameWidth;
  gameHeight_ = gameHeight;
}

// A second press while the finger is down is ignored, so each Began is followed by one Ended or
// Cancelled before the next.
std::optional<MouseFinger::Touch> MouseFinger::press(bv::Vec2 p) {
  // a press on the black bars is no touch: a phone has no such place
  if (down_ || !insideViewport(p, view_)) return std::nullopt;
  down_ = true;
  last_ = windowToGame(p, view_, gameWidth_, gameHeight_);
  return Touch{bv::TouchPhase::Began, last_};
}

std::optional<MouseFinger::Touch> MouseFinger::move(bv::Vec2 p) {
  if (!down_) return std::nullopt;
  // A drag that leaves the picture is not dropped: its point slides along the nearest edge, and
  // moves that map to the same point are swallowed below.
  bv::Vec2 at = windowToGame(p, view_, gameWidth_, gameHeight_);
  if (at == last_) return std::nullopt;
  last_ = at;
  return Touch{bv::TouchPhase::Moved, at};
}

// There is no inside check here, so a touch let go over the bars or outside the window still ends.
std::optional<MouseFinger::Touch> MouseFinger::release(bv::Vec2 p) {
  if (!down_) return std::nullopt;
  down_ = false;
  last_ = windowToGame(p, view_, gameWidth_, gameHeight_);
  return Touch{bv::TouchPhase::Ended, last_};
}

std::optional<MouseFinger::Touch> MouseFinger::cancel() {
  if (!down_) return std::nullopt;
  down_ = false;
  // No mouse position comes with a cancel, so the last known point is reported. The later release
  // of the button then finds down_ false and sends nothing.
  return Touch{bv::TouchPhase::Cancelled, last_};
}

// --- the window ---

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_GLContext gl = nullptr;
  std::function<void()> glGone;
  // The order matters: glGone runs while the context still exists, so GL objects can be deleted,
  // and the window goes last because the context, texture and renderer belong to it.
  ~Window() {
    if (gl) {
      if (glGone) glGone();
      SDL_GL_DeleteContext(gl);
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

bool makeRenderer(Window& w, int gameWidth, int gameHeight) {
  // a GPU renderer with vsync when there is one; the software renderer works everywhere
  for (Uint32 flags : {Uint32(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC),
                       Uint32(SDL_RENDERER_SOFTWARE)}) {
    w.renderer = SDL_CreateRenderer(w.window, -1, flags);
    if (!w.renderer) continue;
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  gameWidth, gameHeight);
    if (w.texture) {
      // the frame is premultiplied and drawn opaque, so it is copied, not blended
      SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_NONE);
      return true;
    }
    // SDL allows one renderer per window, so this one must go before the software one is tried.
    SDL_DestroyRenderer(w.renderer);
    w.renderer = nullptr;
  }
  return false;
}

// an OpenGL ES 2 context on the window, current; false (the window is left as it was asked
// for) when the machine offers none
bool makeGlContext(Window& w) {
  w.gl = SDL_GL_CreateContext(w.window);
  if (!w.gl) return false;
  if (SDL_GL_MakeCurrent(w.window, w.gl) != 0) {
    // Clearing gl tells the caller to fall back to the CPU and keeps ~Window from deleting the
    // context twice.
    SDL_GL_DeleteContext(w.gl);
    w.gl = nullptr;
    return false;
  }
  // the frame rate is held below when vsync is not to be had
  SDL_GL_SetSwapInterval(1);
  return true;
}

}  // namespace

int runWindow(WindowConfig cfg, WindowApp& app) {
  const int gw = cfg.width, gh = cfg.height;
  // Written as a negated comparison so that a NaN interval is refused too.
  if (gw <= 0 || gh <= 0 || !(cfg.frameInterval > 0)) {
    std::fprintf(stderr, "WINDOW: bad game size %dx%d\n", gw, gh);
    return 1;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "WINDOW: cannot start video (%s)\n", SDL_GetError());
    return 1;
  }
  // SDL reads this hint when a texture is created, so it has to be set before makeRenderer.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Requiring drawGl here is what lets the loop call it without a check.
  const bool wantGl = cfg.gl && app.drawGl;
  if (wantGl) {
    // OpenGL ES through EGL, as on a phone
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  }

  // The block below closes before SDL_QuitSubSystem, so ~Window runs while video is still up.
  int result = 0;
  {
    SDL_Rect usable{0, 0, gw, gh};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, gw, gh};
    WindowSize size =
        fitWindow(gw, gh, int(usable.w * cfg.displayMargin), int(usable.h * cfg.displayMargin));
    Window w;
    w.glGone = app.glGone;
    auto open = [&](Uint32 flags) {
      return SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              size.width, size.height, SDL_WINDOW_RESIZABLE | flags);
    };
    if (wantGl) {
      w.window = open(SDL_WINDOW_OPENGL);
      if (!w.window || !makeGlContext(w)) {
        std::fprintf(stderr, "WINDOW: no OpenGL ES 2 context (%s); drawing on the CPU\n",
                     SDL_GetError());
        // This window was opened for OpenGL; a fresh one without the flag takes its place for the
        // CPU path.
        if (w.window) SDL_DestroyWindow(w.window);
        w.window = nullptr;
      }
    }
    if (!w.window) w.window = open(0);
    if (!w.window || (!w.gl && !makeRenderer(w, gw, gh))) {
      std::fprintf(stderr, "WINDOW: cannot open a %dx%d window (%s)\n", size.width, size.height,
                   SDL_GetError());
      result = 1;
    } else {
      bv::Framebuffer frame;
      frame.resize(gw, gh);
      // At least one step, or the clock's cap would be zero and the game would never advance.
      StepClock clock(cfg.frameInterval, std::max(1, cfg.maxCatchUpSteps));
      Lifecycle life;
      MouseFinger finger;
      std::string shownTitle = cfg.title;
      const double ticks = double(SDL_GetPerformanceFrequency());
      Uint64 last = SDL_GetPerformanceCounter();
      double nextFrame = 0;  // seconds on the performance clock

      auto sendTouch = [&](std::optional<MouseFinger::Touch> t) {
        if (t && app.touch) app.touch(t->phase, t->point);
      };
      auto lifecycle = [&](Lifecycle::Event e) {
        auto change = life.on(e);
        if (!change) return;
        if (*change == Lifecycle::Change::Background) {
          // The touch is cancelled first, so the game has no finger down when it hears of the
          // background.
          sendTouch(finger.cancel());
          if (app.background) app.background();
        } else if (app.foreground) {
          app.foreground();
        }
      };

      bool quit = false;
      while (!quit) {
        // window points to renderer pixels (they differ on high-density screens)
        int ww = 1, wh = 1, ow = 1, oh = 1;
        // Read afresh in every pass, so a resize handled below takes effect in the next one.
        SDL_GetWindowSize(w.window, &ww, &wh);
        if (w.gl) SDL_GL_GetDrawableSize(w.window, &ow, &oh);
        else SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
        Viewport view = letterbox(gw, gh, ow, oh);
        finger.setView(view, gw, gh);
        // If a 449 point wide window has 898 pixels, x = 10 becomes 10.5 * 898 / 449 = 21.
        auto point = [&](int x, int y) {
          // the centre of the window pixel under the mouse
          return bv::Vec2{(float(x) + 0.5f) * float(ow) / float(std::max(ww, 1)),
                          (float(y) + 0.5f) * float(oh) / float(std::max(wh, 1))};
        };

        SDL_Event e;
        while (SDL_PollEvent(&e)) {
          switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
              switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: lifecycle(Lifecycle::Event::FocusLost); break;
                case SDL_WINDOWEVENT_MINIMIZED: lifecycle(Lifecycle::Event::Minimised); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: lifecycle(Lifecycle::Event::FocusGained); break;
                case SDL_WINDOWEVENT_RESTORED: lifecycle(Lifecycle::Event::Restored); break;
                default: break;
              }
              break;
            case SDL_APP_WILLENTERBACKGROUND: lifecycle(Lifecycle::Event::Minimised); break;
            case SDL_APP_DIDENTERFOREGROUND: lifecycle(Lifecycle::Event::Restored); break;
            case SDL_MOUSEBUTTONDOWN:
              if (e.button.button == SDL_BUTTON_LEFT)
                sendTouch(finger.press(point(e.button.x, e.button.y)));
              break;
            case SDL_MOUSEMOTION:
              if (e.motion.state & SDL_BUTTON_LMASK)
                sendTouch(finger.move(point(e.motion.x, e.motion.y)));
              break;
            case SDL_MOUSEBUTTONUP:
              if (e.button.button == SDL_BUTTON_LEFT)
                sendTouch(finger.release(point(e.button.x, e.button.y)));
              break;
            case SDL_KEYDOWN: {
              if (e.key.repeat) break;
              SDL_Keycode k = e.key.keysym.sym;
              if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
                if (app.back) app.back();
              } else if (app.key) {
                app.key(int(k));
              }
              break;
            }
            default: break;
          }
        }
        if (quit || (app.wantsQuit && app.wantsQuit())) break;

        Uint64 now = SDL_GetPerformanceCounter();
        int steps = clock.advance(double(now - last) / ticks);
        last = now;
        // Steps run in the background and while minimised too; pausing is left to the app's
        // background callback.
        for (int i = 0; i < steps && app.step; ++i) app.step(cfg.frameInterval);

        if (app.title) {
          std::string t = app.title();
          if (t != shownTitle) SDL_SetWindowTitle(w.window, (shownTitle = t).c_str());
        }

        // A null event leaves whatever arrives in the queue for the next pass to poll.
        if (SDL_GetWindowFlags(w.window) & SDL_WINDOW_MINIMIZED) {
          // nothing to show: sleep until something happens, a frame's worth at most
          SDL_WaitEventTimeout(nullptr, int(cfg.frameInterval * 1000));
          continue;
        }
        if (w.gl) {
          // the bars black, the game drawn straight at the window's scale
          glViewport(0, 0, ow, oh);
          glClearColor(0, 0, 0, 1);
          glClear(GL_COLOR_BUFFER_BIT);
          // GL counts y from the bottom, the viewport from the top. With oh 901 and a picture 900
          // high, view.y is 0 and the bottom offset 1.
          app.drawGl(view.x, oh - view.y - view.height, view.width, view.height);
          SDL_GL_SwapWindow(w.window);
        } else {
          if (app.draw) app.draw(frame);
          // The pitch is four bytes per ARGB8888 pixel, so the frame must keep the gw x gh size
          // given above.
          SDL_UpdateTexture(w.texture, nullptr, frame.pixels.data(), gw * 4);
          SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
          SDL_RenderClear(w.renderer);
          SDL_Rect dst{view.x, view.y, view.width, view.height};
          SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
          SDL_RenderPresent(w.renderer);
        }

        // hold the frame rate when vsync does not (or the display runs faster)
        double t = double(SDL_GetPerformanceCounter()) / ticks;
        // Deadlines advance by whole intervals, so small delays do not add up: due at 100 ms and
        // reached at 105, the next is 116.7. Reached at 130, more than an interval late, it
        // restarts from now at 146.7 instead of rushing through missed frames.
        nextFrame = (nextFrame == 0 || t - nextFrame > cfg.frameInterval)
                        ? t + cfg.frameInterval
                        : nextFrame + cfg.frameInterval;
        if (nextFrame > t) SDL_Delay(Uint32((nextFrame - t) * 1000));
      }
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return result;
}

}  // namespace app
