// Every screen looks finished on the device shapes the game meets: phone, long phone, tablet and
// landscape. A frame of each scene is drawn as the player sees it and checked for the marks of
// art that does not fit: bare (untouched) pixels anywhere, a run of pure white or bare pixels
// along a screen edge, and a picture whose opaque art runs into its own edge where that edge
// stands inside the play area (a robe or a tablecloth cut off in mid-air).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/core/Director.h"
#include "engine/core/DrawList.h"
#include "engine/render/Compositor.h"
#include "shell/Level_Screen.h"
#include "shell/Levels.h"
#include "shell/Loading_Screen.h"
#include "state/Globals.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
  const char* name;
  int width, height;
};

// a run of pure white along a screen edge longer than this share of the edge is a band, not a
// highlight of the art (a cloud, a white dress)
constexpr double kLongestWhiteShare = 0.15;
// opaque art along a picture's edge for this many pixels in a row is a cut, not a corner
constexpr int kLongestCut = 24;
// pictures at least this many pixels across both ways are checked for cut art
constexpr int kSceneSized = 300;
constexpr uint32_t kWhite = 0xffffffff;

bool bare(uint32_t argb) { return (argb >> 24) == 0; }

// the longest run of pure white or untouched pixels along each screen edge
void checkEdges(const bv::Framebuffer& fb, std::vector<std::string>& faults) {
  struct Edge {
    const char* name;
    int x0, y0, dx, dy, n;
  };
  const Edge edges[] = {{"bottom", 0, fb.height - 1, 1, 0, fb.width},
                        {"top", 0, 0, 1, 0, fb.width},
                        {"left", 0, 0, 0, 1, fb.height},
                        {"right", fb.width - 1, 0, 0, 1, fb.height}};
  for (const Edge& e : edges) {
    int run = 0, longest = 0, at = 0;
    for (int i = 0; i < e.n; ++i) {
      uint32_t p = fb.pixels[size_t(e.y0 + e.dy * i) * size_t(fb.width) + size_t(e.x0 + e.dx * i)];
      run = (bare(p) || p == kWhite) ? run + 1 : 0;
      if (run > longest) longest = run, at = i;
    }
    if (longest > kLongestWhiteShare * e.n)
      faults.push_back(std::string(e.name) + " edge: " + std::to_string(longest) +
                       " white or bare pixels in a row, ending at " + std::to_string(at));
  }
  size_t bareCount = 0;
  for (uint32_t p : fb.pixels) bareCount += bare(p);
  if (bareCount > 0) faults.push_back(std::to_string(bareCount) + " pixels with nothing drawn");
}

int channelGap(uint32_t a, uint32_t b) {
  int gap = 0;
  for (int c = 0; c < 32; c += 8) gap = std::max(gap, std::abs(int(a >> c & 0xff) - int(b >> c & 0xff)));
  return gap;
}

struct Box {
  float left, right, top, bottom;  // frame pixels, y down
};

Box screenBox(const bv::DrawItem& item, float scale, int height) {
  bv::Rect r = item.world.applyToRect(item.quad);
  return {r.getMinX() * scale, r.getMaxX() * scale, float(height) - r.getMaxY() * scale,
          float(height) - r.getMinY() * scale};
}

// another picture whose opposite side meets this edge carries the art on (the halves of the
// map, the margins beside a background in landscape)
bool continued(const bv::DrawList& list, const bv::DrawItem& self, const Box& b, char side,
               float scale, int height) {
  for (const bv::DrawItem& other : list.items) {
    if (&other == &self || !other.texture) continue;
    Box o = screenBox(other, scale, height);
    auto near = [](float x, float y) { return std::fabs(x - y) <= 2; };
    bool overlapX = std::min(o.right, b.right) - std::max(o.left, b.left) > 0;
    bool overlapY = std::min(o.bottom, b.bottom) - std::max(o.top, b.top) > 0;
    if ((side == 'l' && near(o.right, b.left) && overlapY) ||
        (side == 'r' && near(o.left, b.right) && overlapY) ||
        (side == 't' && near(o.bottom, b.top) && overlapX) ||
        (side == 'b' && near(o.top, b.bottom) && overlapX))
      return true;
  }
  return false;
}

// pictures whose opaque art runs into their own edge where that edge is inside the play area,
// shows on screen (nothing drawn over it) and stands out from what lies beyond it
void checkCuts(const bv::DrawList& list, const bv::Framebuffer& fb, float scale,
               std::vector<std::string>& faults) {
  const int width = fb.width, height = fb.height;
  auto frame = [&](float x, float y) {
    int ix = std::clamp(int(x), 0, width - 1), iy = std::clamp(int(y), 0, height - 1);
    return fb.pixels[size_t(iy) * size_t(width) + size_t(ix)];
  };
  for (const bv::DrawItem& item : list.items) {
    const bv::Texture* tex = item.texture.get();
    // upright scene-sized pictures (figures, layers, backgrounds, boards) shown whole and
    // blended over; buttons and icons are framed shapes whose sides may be straight, and a
    // picture of one colour (a strip, a dimmer) is a shape of its own
    if (!tex || item.cropped || item.color.a < 250 || tex->width() < kSceneSized ||
        tex->height() < kSceneSized)
      continue;
    bool oneColour = false;
    tex->uniformColor(oneColour);
    if (oneColour) continue;
    if (!(item.blend == bv::BlendFunc::alphaPremultiplied())) continue;
    const bv::AffineTransform& m = item.world;
    if (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f) continue;
    const Box b = screenBox(item, scale, height);
    // the play area: the screen, or the column a landscape screen clips content to
    Box area{0, float(width), 0, float(height)};
    if (item.clipped) {
      area.left = std::max(area.left, item.clip.getMinX() * scale);
      area.right = std::min(area.right, item.clip.getMaxX() * scale);
      area.top = std::max(area.top, float(height) - item.clip.getMaxY() * scale);
      area.bottom = std::min(area.bottom, float(height) - item.clip.getMinY() * scale);
    }
    if (b.right <= area.left || b.left >= area.right || b.bottom <= area.top || b.top >= area.bottom)
      continue;
    // the picture's column 0 is on the left unless mirrored; its row 0 on top unless flipped
    const bool mirrored = m.a < 0, flipped = m.d < 0;
    const int w = tex->width(), h = tex->height();
    struct Side {
      char id;
      const char* name;
      bool inside;
    };
    const Side sides[] = {{'l', "left", b.left > area.left + 2},
                          {'r', "right", b.right < area.right - 2},
                          {'t', "top", b.top > area.top + 2},
                          {'b', "bottom", b.bottom < area.bottom - 2}};
    for (const Side& s : sides) {
      if (!s.inside || continued(list, item, b, s.id, scale, height)) continue;
      const bool column = s.id == 'l' || s.id == 'r';
      const int n = column ? h : w;
      int run = 0, longest = 0;
      for (int i = 0; i < n; ++i) {
        // i runs down the screen along a side edge, across it along a top or bottom one
        const float along = column ? b.top + (b.bottom - b.top) * (float(i) + 0.5f) / float(h)
                                   : b.left + (b.right - b.left) * (float(i) + 0.5f) / float(w);
        const int row = flipped ? h - 1 - i : i, col = mirrored ? w - 1 - i : i;
        int px = col, py = row;
        float inX = along, inY = along, outX = along, outY = along;
        switch (s.id) {
          case 'l': px = mirrored ? w - 1 : 0, inX = b.left + 1, outX = b.left - 3; break;
          case 'r': px = mirrored ? 0 : w - 1, inX = b.right - 2, outX = b.right + 2; break;
          case 't': py = flipped ? h - 1 : 0, inY = b.top + 1, outY = b.top - 3; break;
          default: py = flipped ? 0 : h - 1, inY = b.bottom - 2, outY = b.bottom + 2; break;
        }
        const uint32_t art = tex->pixelAt(px, py);
        bool cut = (art >> 24) >= 250 && along >= (column ? area.top : area.left) &&
                   along < (column ? area.bottom : area.right) &&
                   channelGap(frame(inX, inY), art) <= 40 &&  // shown, nothing over it
                   channelGap(frame(outX, outY), art) > 40;   // and it stands out from beyond
        run = cut ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      if (longest >= kLongestCut)
        faults.push_back((tex->name().empty() ? "a painted picture" : tex->name()) +
                         ": opaque art cut along its " + s.name + " edge (" +
                         std::to_string(longest) + " pixels) inside the screen");
    }
  }
}

struct Stop {
  std::string what;
  // opens the screen; the frame is checked `after` seconds later
  std::function<void(app::GameApp&)> open;
  double after;
};

void replace(app::GameApp& game, bv::Ptr<bv::Scene> scene) {
  game.director().replaceScene(std::move(scene), 0);
}

std::vector<Stop> stops() {
  std::vector<Stop> all = {
      {"splash", [](app::GameApp&) {}, 2.0},
      {"home", [](app::GameApp&) {}, 6.0},  // after the splash, once its entrance has played
      {"loading screen", [](app::GameApp& g) { replace(g, Loading_Screen::createScene()); }, 1.5},
      {"level map", [](app::GameApp& g) { replace(g, Level_Screen::createScene()); }, 2.0},
  };
  for (int n = levels::kFirst; n <= levels::kLast; ++n)
    all.push_back({"level " + std::to_string(n),
                   [n](app::GameApp& g) {
                     Which_Level = n;
                     replace(g, levels::createScene(n));
                   },
                   1.5});
  return all;
}

class ScreenEdges : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenEdges, EveryScreenCoversTheDeviceAndNoArtEndsInMidAir) {
  const Shape& shape = GetParam();
  fs::path dir = fs::temp_directory_path() / ("bv_edges_" + std::string(shape.name));
  fs::create_directories(dir);
  app::GameConfig cfg;
  cfg.width = shape.width;
  cfg.height = shape.height;
  cfg.contentDir = BV_CONTENT_DIR;
  cfg.storeFile = (dir / "store.db").string();
  cfg.storeFresh = true;
  cfg.seed = 1;
  cfg.logToStderr = false;
  cfg.autoDismissAdverts = true;
  app::GameApp game(cfg);
  game.launch();
  for (const Stop& stop : stops()) {
    SCOPED_TRACE(stop.what + " at " + shape.name);
    stop.open(game);
    for (int i = 0; i < int(std::lround(stop.after * 60)); ++i) game.step(1.0 / 60);
    bv::Framebuffer fb;
    game.draw(fb);
    bv::DrawList list;
    game.director().drawFrame(list);
    list.sort();
    std::vector<std::string> faults;
    checkEdges(fb, faults);
    checkCuts(list, fb, game.director().getViewScale(), faults);
    std::ostringstream text;
    for (auto& f : faults) text << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << text.str();
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenEdges,
                         ::testing::Values(Shape{"phone", 640, 1136},
                                           Shape{"long_phone", 1080, 2340},
                                           Shape{"tablet", 1536, 2048},
                                           Shape{"landscape", 2340, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
