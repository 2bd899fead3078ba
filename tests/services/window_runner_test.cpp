/*
 * Checks how a desktop window is turned into the game's view of the world: first the separate
 * pieces, then the whole runner. The pieces are plain values and small state machines for fitting
 * the picture, mapping points, fixed time steps, lifecycle changes and the mouse as a finger, so
 * tables of inputs and expected results cover them without a window. The last test runs runWindow
 * on SDL's dummy driver, where the app's own step callback queues the events and the other
 * callbacks record what comes back. That recorded list fixes both the content and the order of the
 * calls.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "app/desktop/WindowRunner.h"

namespace {

using app::Lifecycle;
using app::MouseFinger;
using app::Viewport;
using app::WindowSize;
using bv::TouchPhase;
using bv::Vec2;

TEST(WindowFit, LetterboxKeepsTheGamesAspectCentred) {
  struct Row {
    int gw, gh, ww, wh;
    Viewport expected;
  };
  // The smaller of the two ratios sets the scale and the rest is split evenly. For 1080 x 2340 in
  // 1000 x 1170 the height decides: 1170 / 2340 = 0.5, so the picture is 540 wide and starts at
  // (1000 - 540) / 2 = 230.
  const Row rows[] = {
      {1080, 2340, 540, 1170, {0, 0, 540, 1170}},     // same shape
      {1080, 2340, 1000, 1170, {230, 0, 540, 1170}},  // wider: bars left and right
      {1080, 2340, 540, 2000, {0, 415, 540, 1170}},   // taller: bars above and below
      {2340, 1080, 800, 600, {0, 115, 800, 369}},     // landscape
      {1536, 2048, 768, 1024, {0, 0, 768, 1024}},     // tablet at half size
      {640, 1136, 1280, 2272, {0, 0, 1280, 2272}},    // scaled up when the window is larger
      {1080, 2340, 0, 500, {}},                       // a window with no area
  };
  for (const Row& r : rows)
    EXPECT_EQ(app::letterbox(r.gw, r.gh, r.ww, r.wh), r.expected)
        << r.gw << "x" << r.gh << " in " << r.ww << "x" << r.wh;
}

TEST(WindowFit, FirstWindowShrinksToTheDisplayButNeverGrows) {
  struct Row {
    int gw, gh, aw, ah;
    WindowSize expected;
  };
  // Sizes are rounded to the nearest pixel: 640 x 1136 on a height of 972 scales by 0.856, and
  // 547.6 becomes 548. Unlike letterbox the scale stops at 1, so 400 x 300 stays as it is.
  const Row rows[] = {
      {1080, 2340, 1000, 1170, {540, 1170}},  // phone on a display of half its height
      {1536, 2048, 1728, 972, {729, 972}},    // tablet on a 1080p display's usable share
      {2340, 1080, 1000, 1000, {1000, 462}},  // landscape
      {640, 1136, 1728, 972, {548, 972}},    {400, 300, 1920, 1080, {400, 300}},  // fits as it is
      {640, 1136, 0, 0, {640, 1136}},  // no display size known
  };
  for (const Row& r : rows) {
    WindowSize got = app::fitWindow(r.gw, r.gh, r.aw, r.ah);
    EXPECT_EQ(got, r.expected) << r.gw << "x" << r.gh << " in " << r.aw << "x" << r.ah;
    // Without a display size there is no bound to hold to, and the game's own size is expected.
    if (r.aw > 0) {
      EXPECT_TRUE(got.width <= r.aw && got.height <= r.ah);
    }
  }
}

TEST(WindowFit, WindowPointsMapToGamePixels) {
  const Viewport view{230, 0, 540, 1170};  // a 1080 x 2340 game, bars left and right
  struct Row {
    Vec2 window, game;
    bool inside;
  };
  // Each window pixel is two game pixels here: (500 - 230) * 2 = 540 and 585 * 2 = 1170. Points
  // outside are clamped, and the upper limit is the game's size itself, 1080, not the last pixel,
  // 1079. That is why the inside test is needed as well.
  const Row rows[] = {
      {{230, 0}, {0, 0}, true},
      {{500, 585}, {540, 1170}, true},
      {{769.5f, 1169.5f}, {1079, 2339}, true},
      {{770, 1170}, {1080, 2340}, false},  // the far edge belongs to the bar
      {{100, 600}, {0, 1200}, false},      // on the left bar: the nearest edge
      {{1000, -5}, {1080, 0}, false},
  };
  for (const Row& r : rows) {
    Vec2 got = app::windowToGame(r.window, view, 1080, 2340);
    EXPECT_NEAR(got.x, r.game.x, 1e-3) << r.window.x << "," << r.window.y;
    EXPECT_NEAR(got.y, r.game.y, 1e-3) << r.window.x << "," << r.window.y;
    EXPECT_EQ(app::insideViewport(r.window, view), r.inside) << r.window.x << "," << r.window.y;
  }
}

TEST(WindowClock, WallTimeBecomesWholeFixedSteps) {
  const double f = 1.0 / 60.0;
  struct Row {
    const char* what;
    std::vector<double> wall;
    std::vector<int> steps;
  };
  // Time that doesn't fill a step is carried over, so half steps give 0, 1, 0, 1. In the jitter
  // row 0.0160 s is short of 1/60 s and still has to give a step, so plain rounding down would
  // fail. A stall of 1 s is worth 60 steps; 5 run, and the single step after it shows that the
  // other 55 aren't owed. A negative time leaves no debt either.
  const Row rows[] = {
      {"steady 60 Hz", {f, f, f, f}, {1, 1, 1, 1}},
      {"jitter around 60 Hz", {0.0160, 0.0173, 0.0158, 0.0175, 0.0167}, {1, 1, 1, 1, 1}},
      {"120 Hz display", {f / 2, f / 2, f / 2, f / 2}, {0, 1, 0, 1}},
      {"30 Hz", {2 * f, 2 * f}, {2, 2}},
      {"a stall runs a few steps and drops the rest", {1.0, f}, {5, 1}},
      {"the clock going back", {-1.0, f}, {0, 1}},
  };
  for (const Row& r : rows) {
    app::StepClock clock(f, 5);
    std::vector<int> got;
    for (double w : r.wall) got.push_back(clock.advance(w));
    EXPECT_EQ(got, r.steps) << r.what;
  }

  // over a long run the steps follow the wall clock
  app::StepClock clock(f, 5);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(0.8, 1.2);
  double wall = 0;
  long steps = 0;
  for (int i = 0; i < 6000; ++i) {
    double dt = f * jitter(rng);
    wall += dt;
    steps += clock.advance(dt);
  }
  // A tolerance of one step over 6000 uneven frames: rounding errors made in each frame must not
  // add up. The jitter stays at or below 1.2 steps a frame, so the cap of 5 drops nothing.
  EXPECT_NEAR(double(steps), wall / f, 1.0);
}

TEST(WindowLifecycle, EachChangeIsReportedOnce) {
  using E = Lifecycle::Event;
  using C = Lifecycle::Change;
  struct Row {
    std::vector<E> events;
    std::vector<std::optional<C>> changes;
  };
  // The first event that takes the app away gives Background and the first that brings it back
  // gives Foreground, whichever pair they belong to; the second of each pair changes nothing. The
  // third row shows that a new Lifecycle starts in the foreground.
  const Row rows[] = {
      {{E::FocusLost, E::Minimised, E::Restored, E::FocusGained},
       {C::Background, std::nullopt, C::Foreground, std::nullopt}},
      {{E::Minimised, E::FocusLost, E::FocusGained, E::Restored},
       {C::Background, std::nullopt, C::Foreground, std::nullopt}},
      {{E::FocusGained, E::Restored}, {std::nullopt, std::nullopt}},
      {{E::FocusLost, E::FocusGained, E::FocusLost}, {C::Background, C::Foreground, C::Background}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Lifecycle life;
    std::vector<std::optional<C>> got;
    for (E e : rows[i].events) got.push_back(life.on(e));
    EXPECT_EQ(got, rows[i].changes) << "row " << i;
  }
}

TEST(WindowMouse, TheMouseIsTheFirstFinger) {
  MouseFinger finger;
  // The same view as in the mapping test: game x is (window x - 230) * 2 and game y is window y *
  // 2.
  finger.setView({230, 0, 540, 1170}, 1080, 2340);

  EXPECT_FALSE(finger.press({100, 500})) << "a press on the bar is no touch";
  // This point is on the picture, but no finger is down, since the press was on the bar. A touch
  // can't begin by sliding in.
  EXPECT_FALSE(finger.move({300, 500}));
  EXPECT_FALSE(finger.release({300, 500}));

  auto began = finger.press({500, 585});
  ASSERT_TRUE(began);
  EXPECT_EQ(began->phase, TouchPhase::Began);
  EXPECT_EQ(began->point, Vec2(540, 1170));
  EXPECT_FALSE(finger.press({600, 600})) << "a second button while down";
  EXPECT_FALSE(finger.move({500, 585})) << "no move without movement";
  auto moved = finger.move({2000, 585});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->phase, TouchPhase::Moved);
  EXPECT_EQ(moved->point, Vec2(1080, 1170)) << "dragged off the picture: held at its edge";
  auto ended = finger.release({2000, 700});
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->phase, TouchPhase::Ended);
  // The touch has already ended, so there is nothing left to cancel.
  EXPECT_FALSE(finger.cancel());

  finger.press({300, 100});
  finger.move({310, 100});
  auto cancelled = finger.cancel();
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->phase, TouchPhase::Cancelled);
  // cancel takes no point and reports the last one known, from the move: (310 - 230) * 2 = 160 and
  // 100 * 2 = 200.
  EXPECT_EQ(cancelled->point, Vec2(160, 200));
  EXPECT_FALSE(finger.down());
}

// The whole runner on SDL's window-less video driver: events pushed as the platform would send
// them come out as the app's calls.
TEST(WindowRunner, TurnsWindowEventsIntoAppCalls) {
  // Has to be set before runWindow starts SDL's video, which reads it to choose the driver.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // small enough to be shown unscaled on the driver's display, so window and game pixels agree
  app::WindowConfig cfg{.width = 400, .height = 300};
  std::vector<std::string> calls;
  int steps = 0, draws = 0;
  bool badStep = false, badFrame = false;
  // SDL copies the event into its queue, so pushing a local is enough.
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  auto mouse = [&](Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      // Motion events carry the held buttons as a bit mask, button events a single button number.
      // Passing 0 stands for a move with nothing pressed.
      e.motion.state = button ? SDL_BUTTON(button) : 0;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    push(e);
  };
  auto key = [&](SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    push(e);
  };
  auto window = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
  };

  app::WindowApp a;
  a.step = [&](double dt) {
    // Compared exactly, because the app must be given the fixed step itself and not a measured
    // time.
    badStep |= dt != 1.0 / 60.0;
    // Input is queued from inside a step, so the runner picks it up on a later pass. Spreading it
    // over three steps keeps the groups in order.
    switch (++steps) {
      case 1:
        mouse(SDL_MOUSEMOTION, 10, 10, 0);  // hovering is no touch
        mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
        mouse(SDL_MOUSEMOTION, 120, 60);
        mouse(SDL_MOUSEBUTTONUP, 120, 60);
        // Leaves no trace in the expected calls: the two "back" entries come from Escape and the
        // first Backspace.
        mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
        break;
      case 2:
        key(SDLK_ESCAPE);
        key(SDLK_BACKSPACE);
        key(SDLK_BACKSPACE, true);  // held down: one back only
        key(SDLK_n);
        break;
      case 3:
        // Left without a release, so that losing the focus has to end the touch: "cancelled" is
        // expected before "background".
        mouse(SDL_MOUSEBUTTONDOWN, 200, 150);
        window(SDL_WINDOWEVENT_FOCUS_LOST);
        window(SDL_WINDOWEVENT_MINIMIZED);
        window(SDL_WINDOWEVENT_RESTORED);
        window(SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    }
  };
  a.draw = [&](bv::Framebuffer& fb) {
    badFrame |= fb.width != 400 || fb.height != 300;
    ++draws;
  };
  auto at = [](Vec2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f,%.1f", p.x, p.y);
    return std::string(buf);
  };
  a.touch = [&](TouchPhase phase, Vec2 p) {
    // Indexed by the phase's number, so the order must match the TouchPhase enum.
    const char* names[] = {"began ", "moved ", "ended ", "cancelled "};
    calls.push_back(names[int(phase)] + at(p));
  };
  a.back = [&] { calls.push_back("back"); };
  a.key = [&](int k) { calls.push_back("key " + std::to_string(k)); };
  a.background = [&] { calls.push_back("background"); };
  a.foreground = [&] { calls.push_back("foreground"); };
  // The last events are queued in step 3; the steps after it leave the runner time to deliver them
  // before it stops.
  a.wantsQuit = [&] { return steps >= 6; };
  a.title = [] { return std::string("Bloomveil test"); };

  ASSERT_EQ(app::runWindow(cfg, a), 0);
  // Event pixels are whole numbers and the app gets the middle of the pixel, so a press at 100,50
  // arrives as 100.5,50.5.
  EXPECT_EQ(calls, (std::vector<std::string>{"began 100.5,50.5", "moved 120.5,60.5",
                                             "ended 120.5,60.5", "back", "back",
                                             "key " + std::to_string(SDLK_n), "began 200.5,150.5",
                                             "cancelled 200.5,150.5", "background", "foreground"}));
  EXPECT_FALSE(badStep) << "every step is one fixed frame";
  EXPECT_FALSE(badFrame) << "frames have the game's size";
  EXPECT_GE(draws, 1);

  // closing the window ends the run too
  app::WindowApp closing;
  // No wantsQuit is set here, so the close event alone has to end the run. It also shows that
  // runWindow can be called again in the same process.
  closing.step = [&](double) { window(SDL_WINDOWEVENT_CLOSE); };
  EXPECT_EQ(app::runWindow(cfg, closing), 0);
}

}  // namespace
