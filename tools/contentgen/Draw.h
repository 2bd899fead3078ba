// Drawing kit of the content generator: a cairo canvas in design units (y up), the palette,
// cartoon shapes (filled with a dark outline), smooth closed curves, text in the bundled font.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Rgb {
  double r = 0, g = 0, b = 0, a = 1;
};
struct P {
  double x = 0, y = 0;
  P operator+(P o) const { return {x + o.x, y + o.y}; }
  P operator-(P o) const { return {x - o.x, y - o.y}; }
  P operator*(double s) const { return {x * s, y * s}; }
};

Rgb hex(uint32_t rgb, double a = 1);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);
Rgb darker(Rgb c, double t);
Rgb alpha(Rgb c, double a);
Rgb hsv(double hueDeg, double s, double v);

// the one palette every picture is drawn from
namespace pal {
extern const Rgb ink, white, cream, pink, rose, peach, lilac, lavender, mint, teal, sky, navy, gold,
    red, orange, green, blue, purple, brown, grey, black, skinLight, skinWarm, skinDeep, blushPink;
}
// the fifteen colours of an item family (1..15), and hair colours for styles
Rgb itemColour(int k);
Rgb hairColour(int k);

// deterministic randomness per file name
struct Rng {
  uint64_t s;
  explicit Rng(const std::string& seed);
  uint32_t next();
  double uni();                   // [0, 1)
  double range(double a, double b);
  int pick(int n);                // 0..n-1
};

// a picture of w x h pixels (one pixel per design unit) whose centre is the design point (cx, cy)
class Canvas {
 public:
  Canvas(int w, int h, double cx = 0, double cy = 0);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr;
  cairo_surface_t* surface;
  int w, h;
  double cx, cy;
  // design rectangle the picture covers
  double left() const { return cx - w / 2.0; }
  double right() const { return cx + w / 2.0; }
  double bottom() const { return cy - h / 2.0; }
  double top() const { return cy + h / 2.0; }
  void clear();
  bool empty() const;  // every pixel transparent
};

bool writePng(cairo_surface_t* s, const std::string& path, std::string* why);

// ---- paths (design units, y up)
void circle(cairo_t* cr, double x, double y, double r);
void ellipse(cairo_t* cr, double x, double y, double rx, double ry, double rotDeg = 0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);  // x,y bottom-left
void roundRectC(cairo_t* cr, double cx, double cy, double w, double h, double r);  // centred
void polygon(cairo_t* cr, const std::vector<P>& pts);
// closed (or open) smooth curve through the points (Catmull-Rom as Bezier)
void smooth(cairo_t* cr, const std::vector<P>& pts, bool closed = true, double tension = 1.0);
void star(cairo_t* cr, double x, double y, double r1, double r2, int points, double rotDeg = 90);
void heart(cairo_t* cr, double x, double y, double size);
void almond(cairo_t* cr, P c, double hw, double hh, double tiltDeg = 0);
void drop(cairo_t* cr, double x, double y, double r);  // tear drop, point up

// ---- painting
void setColour(cairo_t* cr, Rgb c);
void fill(cairo_t* cr, Rgb c);                                 // fill, path cleared
void fillLine(cairo_t* cr, Rgb c, double lw = 3, Rgb line = pal::ink);  // fill then outline
void line(cairo_t* cr, Rgb c, double lw);                      // stroke, round caps
void vgrad(cairo_t* cr, double y0, Rgb c0, double y1, Rgb c1);  // vertical gradient source
void radial(cairo_t* cr, double x, double y, double r, Rgb inner, Rgb outer);
// a thick round stroke with an outline: arms, legs, stems
void limb(cairo_t* cr, const std::vector<P>& pts, double width, Rgb c, double lw = 3);
void shine(cairo_t* cr, double x, double y, double rx, double ry, double a = 0.55);
void sparkle(cairo_t* cr, double x, double y, double r, Rgb c = pal::white);
void cloud(cairo_t* cr, double x, double y, double s);

// ---- text in the bundled bold font, centred on (x, y)
struct TextStyle {
  double size = 32;
  Rgb fill = pal::white;
  Rgb outline = pal::ink;
  double outlineWidth = 6;
};
void text(cairo_t* cr, const std::string& s, double x, double y, const TextStyle& st);
double textWidth(cairo_t* cr, const std::string& s, double size);
// greedy word wrap into lines no wider than width; then drawn centred around (x, y)
void textBox(cairo_t* cr, const std::string& s, double x, double y, double width, double height,
             TextStyle st);
void setFontFile(const std::string& path);

}  // namespace gen
