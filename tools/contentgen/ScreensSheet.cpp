/*
 * Paints one contact sheet from folders of PNG shots. The folders whose names parse as a size
 * become the tiles of a block, and the union of the PNG names found in them becomes the blocks, so
 * a moment missing from one folder still keeps its place. The layout is worked out before the
 * canvas exists, because its size depends on how many moments pass the name filter.
 */
#include "ScreensSheet.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "Draw.h"

namespace fs = std::filesystem;

namespace gen {

namespace {

struct Shape {
  std::string name;
  int w = 0, h = 0;
};

constexpr double kTile = 300;  // height of every shot on the sheet
constexpr double kGap = 12, kLabel = 30, kBlockGap = 28;

}  // namespace

bool writeScreensSheet(const std::string& dir, const std::string& out, const std::string& only,
                       std::string* why) {
  std::vector<Shape> shapes;
  std::set<std::string> moments;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    Shape s{e.path().filename().string()};
    if (!e.is_directory() || std::sscanf(s.name.c_str(), "%dx%d", &s.w, &s.h) != 2) continue;
    shapes.push_back(s);
    for (auto& f : fs::directory_iterator(e.path()))
      if (f.path().extension() == ".png") moments.insert(f.path().stem().string());
  }
  if (ec || shapes.empty()) {
    if (why) *why = "no WxH folders of shots in " + dir;
    return false;
  }
  // portrait shapes by width, landscape last
  std::sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
    // false sorts before true, so 390x844, 820x1180 and 1280x720 come out in that order; a square
    // shape counts with the portrait ones.
    return std::make_pair(a.w > a.h, a.w) < std::make_pair(b.w > b.h, b.w);
  });
  std::regex re(only.empty() ? "." : only);
  std::vector<std::string> shown;
  for (auto& m : moments)
    if (std::regex_search(m, re)) shown.push_back(m);

  double blockW = kGap;
  for (auto& s : shapes) blockW += kTile * s.w / s.h + kGap;
  // Fits blocks into roughly 3400 units: a blockW of 600 gives 5 columns, and a block wider than
  // the limit still gets one.
  const int cols = std::max(1, int(3400 / blockW));
  // Rounds up, so 7 moments in 5 columns take 2 rows.
  const int rows = int((shown.size() + cols - 1) / cols);
  const double blockH = kLabel + kTile + kLabel + kBlockGap, head = 70;
  int width = int(cols * (blockW + kBlockGap) + kBlockGap), height = int(rows * blockH + head + 20);
  Canvas sheet(width, height, width / 2.0, height / 2.0);
  cairo_t* cr = sheet.cr;
  cairo_rectangle(cr, 0, 0, width, height);
  fill(cr, hex(0x3a3340));
  TextStyle title;
  title.size = 34;
  title.fill = pal::white;
  title.outlineWidth = 0;
  std::string list;
  for (auto& s : shapes) list += (list.empty() ? "" : ", ") + s.name;
  text(cr, "Every screen at " + list, width / 2.0, height - 40, title);
  TextStyle label = title;
  label.size = 18;
  TextStyle small = label;
  small.size = 13;
  small.fill = hex(0xc8c0d0);

  for (size_t i = 0; i < shown.size(); ++i) {
    double x = kBlockGap + (i % cols) * (blockW + kBlockGap);
    double top = height - head - (i / cols) * blockH;
    text(cr, shown[i], x + blockW / 2.0, top - kLabel / 2.0, label);
    double tx = x + kGap, ty = top - kLabel - kTile;  // bottom-left of the tile
    for (auto& s : shapes) {
      double tw = kTile * s.w / s.h;
      std::string path = (fs::path(dir) / s.name / (shown[i] + ".png")).string();
      cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
      if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
        int iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
        cairo_save(cr);
        // Image rows run downwards while the sheet's y axis points up, so the origin moves to the
        // tile's top edge and the y scale is negative; otherwise the shot would be upside down.
        cairo_translate(cr, tx, ty + kTile);
        cairo_scale(cr, tw / iw, -kTile / ih);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
      } else {
        cairo_rectangle(cr, tx, ty, tw, kTile);
        fill(cr, hex(0x5a5060));
        text(cr, "no shot", tx + tw / 2.0, ty + kTile / 2.0, small);
      }
      // Cairo hands back a surface object even when loading fails, so both branches release it
      // here.
      cairo_surface_destroy(img);
      text(cr, s.name, tx + tw / 2.0, ty - kLabel / 2.0, small);
      tx += tw + kGap;
    }
  }
  return writePng(sheet.surface, out, why);
}

}  // namespace gen
