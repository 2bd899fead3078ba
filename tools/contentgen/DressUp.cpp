// The dress-up and makeup rooms: the boutique, its side and strip panels, the figures and what
// they wear, the strip icons and the category buttons.
#include <cmath>

#include "Bodies.h"
#include "Painters.h"

namespace gen {

namespace {

void boutique(Canvas& c, const Job& j, bool makeup) {
  cairo_t* cr = c.cr;
  std::string tint = j.hint("tint");
  // A tint other than blue or lilac, or none, falls back to the pink wall.
  Rgb wall = tint == "blue" ? hex(0xd8ecfc) : (tint == "lilac" ? hex(0xeee0fa) : hex(0xffe4ee));
  cairo_rectangle(cr, c.left(), c.bottom(), c.w, c.h);
  vgrad(cr, c.top(), lighter(wall, 0.4), c.bottom(), wall);
  cairo_fill(cr);
  // wallpaper of little hearts and stars
  for (double y = c.bottom() + 30; y < c.top(); y += 90)
    for (double x = c.left() + 30 + (int(y / 90) % 2) * 45; x < c.right(); x += 90) {
      if (int(x + y) % 3 == 0) heart(cr, x, y, 9);
      else star(cr, x, y, 8, 3.5, 5);
      fill(cr, alpha(pal::white, 0.7));
    }
  // floor and a round stage for the character; the planner is shown smaller and raised, so
  // her floor and spotlight stand higher, under her feet
  const bool raised = !makeup && tint == "lilac";
  // The stage ellipse drawn below is 50 high to each side of spotY, so at 170 its far edge just
  // meets the floor line at 220. Change the two numbers together.
  const double floorTop = raised ? 330 : 220, spotY = raised ? 284 : 170;
  cairo_rectangle(cr, c.left(), c.bottom(), c.w, floorTop - c.bottom());
  vgrad(cr, floorTop, hex(0xf6d8c0), c.bottom(), hex(0xe8b898));
  cairo_fill(cr);
  if (makeup) {
    // a mirror with bulbs behind the portrait
    roundRectC(cr, 365, 700, 420, 560, 200);
    fillLine(cr, hex(0xf4d58a), 5);
    roundRectC(cr, 365, 700, 380, 520, 180);
    // The gradient ends match the glass: centre 700, height 520, so it runs from 960 down to 440.
    vgrad(cr, 960, hex(0xe8f6ff), 440, hex(0xc8e4f4));
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
      // Spreads the bulbs over the upper arch of the frame, from 0.05 pi (9 degrees) at i = 0 to
      // 0.95 pi (171 degrees) at i = 11.
      double a = M_PI * (0.05 + 0.9 * i / 11.0);
      circle(cr, 365 + 205 * std::cos(a), 760 + 240 * std::sin(a), 12);
      fillLine(cr, hex(0xfffbe0), 3);
    }
  } else {
    // curtains and a spotlight
    for (double s : {-1.0, 1.0}) {
      // The sign s mirrors one curtain: its outer edge is at -60 or 700 and its top reaches in to
      // 120 or 520.
      double x = 320 + s * 380;
      smooth(cr, {{x, c.top()}, {x - s * 180, c.top()}, {x - s * 110, 700}, {x - s * 150, c.bottom()}, {x, c.bottom()}}, true, 0.6);
      fillLine(cr, tint == "blue" ? pal::navy : pal::rose, 4);
    }
    ellipse(cr, raised ? 320 : 280, spotY, 210, 50);
    radial(cr, raised ? 320 : 280, spotY, 220, alpha(pal::white, 0.9), alpha(pal::white, 0.2));
    cairo_fill(cr);
  }
}

void sidePanel(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  Rgb col = j.hint("tint") == "pink" ? pal::pink : pal::lavender;
  // The shadow is the same shape moved down by 4 and must be painted first. The panel is placed
  // around (0, 0), so the canvas has to be centred there.
  roundRectC(cr, 0, -4, c.w - 8, c.h - 8, 40);
  fill(cr, alpha(pal::ink, 0.3));
  roundRectC(cr, 0, 0, c.w - 8, c.h - 8, 40);
  vgrad(cr, c.h / 2, lighter(col, 0.5), -c.h / 2, col);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 4);
  roundRectC(cr, 0, 0, c.w - 26, c.h - 26, 30);
  line(cr, alpha(pal::white, 0.8), 3);
}

void stripPanel(Canvas& c, const Job& j) {
  cairo_t* cr = c.cr;
  Rgb col = j.hint("tint") == "pink" ? pal::pink : pal::lavender;
  roundRectC(cr, 0, -6, c.w - 12, c.h - 16, 44);
  fill(cr, alpha(pal::ink, 0.3));
  roundRectC(cr, 0, 0, c.w - 12, c.h - 16, 44);
  vgrad(cr, c.h / 2, lighter(col, 0.5), -c.h / 2, col);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 4);
  roundRectC(cr, 0, 0, c.w - 40, c.h - 44, 34);
  line(cr, alpha(pal::white, 0.8), 3);
}

}  // namespace

// Fills the table that maps a job's painter name to its drawing function. Both rooms share
// boutique and differ just in the makeup flag.
void registerDressUp(Painters& m) {
  m["dress.bg"] = [](Canvas& c, const Job& j) { boutique(c, j, false); };
  m["makeup.bg"] = [](Canvas& c, const Job& j) { boutique(c, j, true); };
  m["dress.sidepanel"] = sidePanel;
  m["dress.strippanel"] = stripPanel;
  m["figure"] = [](Canvas& c, const Job& j) { drawFigureLayer(c.cr, j.hint("fig"), j.hint("layer")); };
  m["wear"] = [](Canvas& c, const Job& j) {
    // Returning early leaves the canvas as it was, so the picture still exists but adds nothing to
    // the figure.
    if (j.k() == 0) return;  // picture 0: nothing worn
    drawWorn(c.cr, j.hint("fig"), j.hint("part"), j.k());
  };
  m["icon"] = [](Canvas& c, const Job& j) {
    std::string part = j.hint("part");
    iconTile(c.cr, c.w, c.h, itemColour(j.k()), false);
    drawItemIcon(c.cr, part, j.k(), c.w * 0.78);
  };
  m["catbutton"] = [](Canvas& c, const Job& j) {
    std::string part = j.listAt("parts", j.first());
    bool sel = j.has("selected");
    iconTile(c.cr, c.w, c.h, sel ? pal::gold : pal::lavender, sel);
    // Picks the sample item that stands for the category: number 2 for dresses, 1 for suits and 4
    // for the others.
    int k = part == "dress" ? 2 : (part == "suit" ? 1 : 4);
    // The save keeps the 1.08 enlargement to the icon; the sparkles further down are placed in
    // unscaled units.
    cairo_save(c.cr);
    if (sel) cairo_scale(c.cr, 1.08, 1.08);
    drawItemIcon(c.cr, part, k, c.h * 0.78);
    cairo_restore(c.cr);
    if (sel)
      for (int i = 0; i < 3; ++i) sparkle(c.cr, -c.w * 0.35 + i * c.w * 0.35, c.h * 0.36, 6, pal::white);
  };
}

}  // namespace gen
