/*
 * Walks the game from its splash screen through the levels on the map, using touches and frame
 * steps issued through a Driver. Level players put themselves into one registry during static
 * initialisation, and playWholeGame looks them up there by level number. Waiting means testing a
 * condition between single frames, so the game advances only as the driver steps it. A level that
 * cannot be opened or finished is reported and passed over, whereas failing to return to the map
 * ends the run.
 */
#include "app/headless/autoplay/Autoplay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "app/headless/TreeDump.h"
#include "shell/Level_Screen.h"
#include "state/Globals.h"
#include "state/LevelTable.h"

namespace autoplay {

namespace {

// A function-local static is built on first use, so registrars in other source files can run in
// whatever order static initialisation picks.
std::map<int, LevelPlayer>& registry() {
  static std::map<int, LevelPlayer> players;
  return players;
}

// Visits a node before its children, in getChildren order, and searches below a match too. Callers
// that take the front element therefore get the first match in that order.
void collect(bv::Node& n, const std::function<bool(bv::Node&)>& pred, std::vector<bv::Node*>& out) {
  if (pred(n)) out.push_back(&n);
  for (auto& c : n.getChildren()) collect(*c, pred, out);
}

// the level-table row of the scene class, or null (with a line) for a class of no level
const LevelRow* rowOf(const char* sceneClass) {
  for (const LevelRow& row : levels::kRows)
    if (std::string_view(row.sceneClass) == sceneClass) return &row;
  std::fprintf(stderr, "autoplay: '%s' is not the scene of a level; its player is dropped\n",
               sceneClass);
  return nullptr;
}

}  // namespace

Register::Register(const char* sceneClass, Player player) {
  // Registering a second player for the same level replaces the first.
  if (const LevelRow* row = rowOf(sceneClass))
    registry()[row->number] = LevelPlayer{row->number, sceneClass, std::move(player)};
}

Register::Register(const char* sceneClass, std::function<bool(Driver&, int level)> player) {
  if (const LevelRow* row = rowOf(sceneClass)) {
    const int n = row->number;
    // Wraps the two-argument player as a plain Player. The number is captured by value because the
    // lambda outlives this constructor and the row pointer.
    registry()[n] = LevelPlayer{n, sceneClass, [n, player = std::move(player)](Driver& d) {
                                  return player(d, n);
                                }};
  }
}

const LevelPlayer* playerFor(int level) {
  auto it = registry().find(level);
  return it == registry().end() ? nullptr : &it->second;
}

void Driver::tap(bv::Vec2 p) {
  down(p);
  up(p);
}

void Driver::drag(bv::Vec2 from, bv::Vec2 to, int steps) {
  down(from);
  // At least one step keeps the division below valid and makes the last move land exactly on the
  // end point; 4 steps give t = 0.25, 0.5, 0.75, 1.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    float t = float(i) / float(steps);
    move(from + (to - from) * t);
  }
  up(to);
}

// A single point becomes a plain tap, and an empty path touches nothing.
void Driver::dragPath(const std::vector<bv::Vec2>& points) {
  if (points.empty()) return;
  down(points.front());
  for (size_t i = 1; i < points.size(); ++i) move(points[i]);
  up(points.back());
}

bv::Node* Driver::scene() { return director().getRunningScene(); }

std::string Driver::sceneName() {
  bv::Scene* s = director().getRunningScene();
  // An empty name stands for no scene or no main layer, so it matches no class a caller waits for.
  if (!s || !s->mainLayer()) return {};
  return app::className(*s->mainLayer());
}

bool Driver::shown(const bv::Node& n) {
  for (const bv::Node* p = &n; p; p = p->getParent())
    if (!p->isVisible()) return false;
  return true;
}

std::vector<bv::Node*> Driver::findAll(const std::string& picture, bool visibleOnly) {
  std::vector<bv::Node*> out;
  if (!scene()) return out;
  collect(*scene(), [&](bv::Node& n) {
    return n.pictureName() == picture && (!visibleOnly || shown(n));
  }, out);
  return out;
}

bv::Node* Driver::find(const std::string& picture, bool visibleOnly) {
  auto all = findAll(picture, visibleOnly);
  return all.empty() ? nullptr : all.front();
}

bv::Node* Driver::findTag(int tag) {
  return findIf([tag](bv::Node& n) { return n.getTag() == tag; });
}

bv::Node* Driver::findIf(const std::function<bool(bv::Node&)>& pred) {
  if (!scene()) return nullptr;
  std::vector<bv::Node*> out;
  collect(*scene(), pred, out);
  return out.empty() ? nullptr : out.front();
}

bv::Rect Driver::worldBox(const bv::Node& n) {
  bv::Size s = n.getContentSize();
  return n.nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

bv::Vec2 Driver::center(const bv::Node& n) {
  bv::Rect r = worldBox(n);
  return {r.getMidX(), r.getMidY()};
}

bool Driver::waitFor(const std::function<bool()>& pred, double timeout) {
  // A timeout of 0.5 gives a limit of 30: the loop tests 31 times with a frame after each miss,
  // and the closing test sees the effect of the last frame. Even a zero timeout steps one frame if
  // the condition does not hold at once.
  int limit = int(std::ceil(timeout * 60));
  for (int i = 0; i <= limit; ++i) {
    if (pred()) return true;
    frames(1);
  }
  return pred();
}

bool Driver::waitForScene(const std::string& layerClass, double timeout) {
  return waitFor([&] { return sceneName() == layerClass && inputReady(); }, timeout);
}

bool Driver::inputReady() {
  return !director().isTransitioning() && !director().isReplacementPending() &&
         director().isInputEnabled();
}

void Driver::note(const std::string& line) { notes_.push_back(line); }

namespace {

constexpr double kSceneTimeout = 30;

// taps the centre of a node once it is visible; false when it never shows
bool tapWhenShown(Driver& d, const std::string& picture, double timeout) {
  bv::Node* n = nullptr;
  // The predicate stores the node it finds, and no frame passes between that find and the tap, so
  // the position is current.
  if (!d.waitFor([&] { return (n = d.find(picture)) != nullptr; }, timeout)) return false;
  d.tap(Driver::center(*n));
  return true;
}

// drags the map until the token of `level` sits inside the visible area, clear of the home
// button at the top and the strip at the bottom, then taps it
bool openFromMap(Driver& d, int level) {
  bv::Size visible = d.director().getVisibleSize();
  float low = visible.height * 0.1f, high = visible.height * 0.86f;
  // Far outside any real position, so the first attempt cannot count as stuck.
  float lastY = -1e9f;
  for (int attempt = 0; attempt < 12; ++attempt) {
    bv::Node* token = d.findTag(Level_Screen::kTokenTagBase + level);
    if (!token) return false;
    bv::Vec2 c = Driver::center(*token);
    bool stuck = std::fabs(c.y - lastY) < 1;  // the map is at its end: take what we have
    if ((c.y >= low && c.y <= high) || (stuck && c.y > 0 && c.y < visible.height)) {
      d.tap(c);
      // Leaving the map is enough here; the caller then waits for input to be ready on the new
      // scene.
      return d.waitFor([&] { return d.sceneName() != "Level_Screen"; }, 5);
    }
    lastY = c.y;
    // move the map so the token comes towards the middle; a slow drag barely coasts
    float dy = visible.height * 0.5f - c.y;
    // The limit keeps both ends of the drag in view. With a height of 1000 and a token at 1500, dy
    // is cut from -1000 to -400 and the finger goes from 700 to 300.
    dy = std::clamp(dy, -visible.height * 0.4f, visible.height * 0.4f);
    float x = visible.width * 0.5f;
    float y0 = visible.height * 0.5f - dy * 0.5f;
    d.drag({x, y0}, {x, y0 + dy}, 40);
    d.wait(2.0);  // let any deceleration settle
  }
  return false;
}

int badgesOnMap(Driver& d) {
  int shown = 0;
  for (int n = levels::kFirst; n <= levels::kLast; ++n) {
    bv::Node* token = d.findTag(Level_Screen::kTokenTagBase + n);
    if (!token) continue;
    for (auto& c : token->getChildren())
      if (c->pictureName().rfind("Level_Coplated_Btn_", 0) == 0 && Driver::shown(*c)) {
        ++shown;
        // One badge per token is enough, so several matching children still count once.
        break;
      }
  }
  return shown;
}

}  // namespace

Result playWholeGame(Driver& d) {
  Result r;
  auto say = [&](const std::string& s) { r.report.push_back(s); };

  if (d.shooting()) {
    d.wait(2.0);
    d.shot("00_splash");
  }
  if (!d.waitForScene("Main_Screen", kSceneTimeout)) {
    say("the home screen never came (scene: " + d.sceneName() + ")");
    return r;
  }
  say("splash passed, home screen shown");
  d.wait(3.4);  // the entrance ignores touches
  if (d.shooting()) {
    d.shot("01_home");
    bv::Node* more = d.findIf([](bv::Node& n) {
      const std::string& p = n.pictureName();
      // The prefix is 8 characters long, so p[8] is the character right after it; the size test
      // must come first.
      return p.rfind("MS_More_", 0) == 0 && p.size() > 8 && std::isdigit(p[8]) && Driver::shown(n);
    });
    if (more) {
      d.tap(Driver::center(*more));
      d.wait(0.6);
      d.shot("02_popup");
      d.back();
      d.wait(0.6);
    }
  }
  if (!tapWhenShown(d, "MS_play.png", 5)) {
    say("play was not shown on the home screen");
    return r;
  }
  // The loading screen is waited for only when screenshots are taken; otherwise the wait for the
  // map covers it.
  if (d.shooting() && d.waitForScene("Loading_Screen", 5)) {
    d.wait(1.5);
    d.shot("03_loading");
  }
  if (!d.waitForScene("Level_Screen", kSceneTimeout)) {
    say("play did not lead through the loading screen to the map (scene: " + d.sceneName() + ")");
    return r;
  }
  say("loading screen passed, level map shown");

  for (int level = levels::kFirst; level <= levels::kLast; ++level) {
    d.wait(1.6);  // the map's opening scroll
    if (level == levels::kFirst) d.shot("04_map_bottom");
    if (!openFromMap(d, level)) {
      say("level " + std::to_string(level) + ": could not open it from the map");
      // Still on the map as far as this function can tell, so the next level is tried without
      // waiting for a return.
      continue;
    }
    const LevelPlayer* p = playerFor(level);
    std::string expected = p ? p->sceneClass : std::string();
    if (!d.waitFor([&] { return d.inputReady() && d.sceneName() != "Level_Screen"; }, 5)) {
      say("level " + std::to_string(level) + ": its scene did not start");
      continue;
    }
    std::string name = d.sceneName();
    if (!p) {
      say("level " + std::to_string(level) + " (" + name + "): no player yet, left by the back key");
      d.wait(1.2);
      d.back();
    } else {
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "L%02d_", level);
      if (d.shooting()) {
        d.wait(0.8);  // the entrance settles
        d.shot(std::string(prefix) + "a_start");
      }
      d.keepFrames(true);
      // The player's own word is not enough: the game's completion flag for this level must be set
      // as well.
      bool done = p->play(d) && Is_Level_Complated[level] == 1;
      // Called whether or not the player succeeded, because it also ends the frame keeping begun
      // above.
      d.shotKeptMiddle(std::string(prefix) + "b_mid");
      if (d.shooting()) {
        d.wait(1.0);
        d.shot(std::string(prefix) + "c_end");
      }
      if (done) {
        ++r.levelsFinished;
        say("level " + std::to_string(level) + " (" + name + ") finished at " +
            std::to_string(d.director().time()) + " s");
        // Tapping Done leads back to the map; if the button does not show within 5 seconds, the
        // back key is used and the level still counts as finished.
        if (!tapWhenShown(d, "Setting_Done.png", 5)) {
          say("level " + std::to_string(level) + ": Done button not shown; left by the back key");
          d.back();
        }
      } else {
        say("level " + std::to_string(level) + " (" + name + "): player gave up");
        d.wait(1.2);
        d.back();
      }
    }
    // Both the played and the unplayed branch meet here. The next level's token can only be found
    // on the map, so without it the run stops with ok still false.
    if (!d.waitForScene("Level_Screen", kSceneTimeout)) {
      say("level " + std::to_string(level) + ": did not come back to the map (scene: " +
          d.sceneName() + ")");
      return r;
    }
  }
  d.wait(1.6);
  d.shot("05_map_end");
  r.badgesShown = badgesOnMap(d);
  say("map shows " + std::to_string(r.badgesShown) + " of " + std::to_string(levels::kCount) +
      " badges");
  // Two separate checks must agree: levels finished during this run, and badges visible on the map
  // afterwards. A single skipped level makes the result false.
  r.ok = r.levelsFinished == levels::kCount && r.badgesShown == levels::kCount;
  return r;
}

}  // namespace autoplay
