// Hair styles of the girls and the boys.
#include <cmath>

#include "Figures.h"

namespace gen {

// hair is drawn over the face: everything inside the face oval below the fringe is kept clear
static void clipOutFace(cairo_t* cr, const Face& f) {
  // With the even-odd rule a point outside the face is enclosed once, by the rectangle, and stays
  // paintable; a point inside is enclosed twice and drops out. That needs facePath to add to the
  // current path. The clip stays in force on return, so the caller wraps this in save and restore.
  cairo_rectangle(cr, -5000, -5000, 10000, 10000);
  facePath(cr, f);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  // The fill rule is part of the drawing state, so it is set back before the caller fills its own
  // shapes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Paints the hair on the forehead, clipped to the face oval. The shapes reach beyond the top and
// sides of the face on purpose: the clip trims them there, and only their lower edge shows as the
// hairline. Any style other than 0 and 1 gives the middle parting.
static void fringe(cairo_t* cr, const Face& f, Rgb c, int style) {
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top;
  // The fringe comes down about 30% of the head's height: with the top at 100 and H 200, low is
  // 40.
  double low = t - H * 0.3;
  cairo_save(cr);
  facePath(cr, f);
  cairo_clip(cr);
  if (style == 0) {  // side-swept
    smooth(cr, {{x - w * 1.1, t + H * 0.1},
                {x + w * 1.1, t + H * 0.1},
                {x + w * 1.05, low},
                {x + w * 0.4, t - H * 0.2},
                {x - w * 0.3, t - H * 0.12},
                {x - w * 1.05, low + H * 0.05}});
  } else if (style == 1) {  // straight bangs
    smooth(cr, {{x - w * 1.1, t + H * 0.1},
                {x + w * 1.1, t + H * 0.1},
                {x + w * 1.02, low + H * 0.02},
                {x + w * 0.5, low + H * 0.05},
                {x, low + H * 0.04},
                {x - w * 0.5, low + H * 0.05},
                {x - w * 1.02, low + H * 0.02}});
  } else {  // parted in the middle
    smooth(cr, {{x - w * 1.1, t + H * 0.1},
                {x + w * 1.1, t + H * 0.1},
                {x + w * 1.02, low - H * 0.02},
                {x + w * 0.5, t - H * 0.16},
                {x, t - H * 0.08},
                {x - w * 0.5, t - H * 0.16},
                {x - w * 1.02, low - H * 0.02}});
  }
  fillLine(cr, c, f.lw());
  cairo_restore(cr);
}

// Builds a style from two cycles: the outer shape repeats every 5 numbers and the fringe every 3,
// so 1 to 15 give 15 different pairs. For k 17 the shape is 16 % 5 = 1, the bun, and the fringe 17
// % 3 = 2, the middle parting. The outer shape is painted with the face clipped out, then the
// fringe inside the face.
void drawHair(cairo_t* cr, const Face& f, int k) {
  Rgb c = hairColour(k);
  int style = (k - 1) % 5;
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top, lw = f.lw();
  cairo_save(cr);
  clipOutFace(cr, f);
  switch (style) {
    case 0:  // long and straight
      // The locks end 1.45 H below the top, which is 0.45 H below the chin. The edge joining them
      // at 0.7 H runs across the face, where the clip hides it.
      smooth(cr, {{x, t + H * 0.12},
                  {x + w * 1.05, t - H * 0.05},
                  {x + w * 1.3, t - H * 0.6},
                  {x + w * 1.4, t - H * 1.35},
                  {x + w * 0.9, t - H * 1.45},
                  {x + w * 0.85, t - H * 0.7},
                  {x - w * 0.85, t - H * 0.7},
                  {x - w * 0.9, t - H * 1.45},
                  {x - w * 1.4, t - H * 1.35},
                  {x - w * 1.3, t - H * 0.6},
                  {x - w * 1.05, t - H * 0.05}});
      break;
    case 1:  // high bun
      // The bun is painted first so that the cap of hair covers its lower edge.
      circle(cr, x, t + H * 0.18, w * 0.5);
      fillLine(cr, c, lw);
      smooth(cr, {{x, t + H * 0.08},
                  {x + w * 1.0, t - H * 0.08},
                  {x + w * 1.12, t - H * 0.45},
                  {x + w * 0.95, t - H * 0.6},
                  {x - w * 0.95, t - H * 0.6},
                  {x - w * 1.12, t - H * 0.45},
                  {x - w * 1.0, t - H * 0.08}});
      break;
    case 2: {  // curls
      std::vector<P> pts;
      // Fifteen curls run from -45 to 225 degrees, with i = 7 at 90, the crown; the open quarter
      // lies at the bottom, around the chin.
      for (int i = 0; i <= 14; ++i) {
        double a = M_PI * (-0.25 + 1.5 * i / 14.0);
        double rx = w * 1.25, ry = H * 0.75;
        P q{x + rx * std::cos(a), t - H * 0.35 + ry * std::sin(a)};
        circle(cr, q.x, q.y, w * 0.32);
        fillLine(cr, c, lw);
        pts.push_back(q);
      }
      // Four more curls hang on each side, from 0.75 H to 1.29 H below the top, every second one
      // set slightly outwards.
      for (int i = 0; i < 4; ++i) {
        circle(cr, x - w * 1.15 - (i % 2) * w * 0.1, t - H * (0.75 + i * 0.18), w * 0.28);
        fillLine(cr, c, lw);
        circle(cr, x + w * 1.15 + (i % 2) * w * 0.1, t - H * (0.75 + i * 0.18), w * 0.28);
        fillLine(cr, c, lw);
      }
      smooth(cr, {{x, t + H * 0.12}, {x + w * 1.1, t - H * 0.1}, {x + w * 1.05, t - H * 0.55},
                  {x - w * 1.05, t - H * 0.55}, {x - w * 1.1, t - H * 0.1}});
      break;
    }
    case 3:  // ponytail to one side
      // The tail and its coloured tie come before the cap, which overlaps them where they join the
      // head.
      smooth(cr, {{x + w * 0.9, t - H * 0.15},
                  {x + w * 1.6, t - H * 0.25},
                  {x + w * 1.75, t - H * 0.8},
                  {x + w * 1.35, t - H * 1.3},
                  {x + w * 1.25, t - H * 0.75},
                  {x + w * 1.05, t - H * 0.45}});
      fillLine(cr, c, lw);
      circle(cr, x + w * 1.05, t - H * 0.2, w * 0.16);
      fillLine(cr, itemColour(k), lw);
      smooth(cr, {{x, t + H * 0.1},
                  {x + w * 1.02, t - H * 0.08},
                  {x + w * 1.1, t - H * 0.45},
                  {x - w * 1.1, t - H * 0.45},
                  {x - w * 1.02, t - H * 0.08}});
      break;
    default:  // bob
      smooth(cr, {{x, t + H * 0.12},
                  {x + w * 1.12, t - H * 0.05},
                  {x + w * 1.25, t - H * 0.55},
                  {x + w * 1.1, t - H * 0.85},
                  {x + w * 0.7, t - H * 0.8},
                  {x - w * 0.7, t - H * 0.8},
                  {x - w * 1.1, t - H * 0.85},
                  {x - w * 1.25, t - H * 0.55},
                  {x - w * 1.12, t - H * 0.05}});
      break;
  }
  // Every case leaves its main shape as an unpainted path, and this call paints it over the parts
  // the case has already filled. A new case has to end the same way.
  fillLine(cr, c, lw);
  cairo_restore(cr);
  // This has to come after the restore: fringe clips to the inside of the face, and combined with
  // the clip that excludes the face nothing would be left to paint.
  fringe(cr, f, c, k % 3);
  // a few strands of light
  cairo_move_to(cr, x - w * 0.6, t - H * 0.02);
  cairo_curve_to(cr, x - w * 0.3, t + H * 0.07, x + w * 0.1, t + H * 0.07, x + w * 0.3, t + H * 0.04);
  line(cr, alpha(pal::white, 0.35), lw * 2);
}

// Unlike the girls' hair this uses no clip. Each outline runs over the crown and returns across
// the forehead, so its lower points are the hairline and decide how much of the face stays free.
// Styles repeat every 5 numbers.
void drawBoyHair(cairo_t* cr, const Face& f, int k) {
  Rgb c = hairColour(k);
  int style = (k - 1) % 5;
  double H = f.H(), x = f.c.x, w = f.hw, t = f.top, lw = f.lw();
  std::vector<P> top;
  switch (style) {
    case 0:  // side part
      top = {{x - w * 1.05, t - H * 0.38}, {x - w * 1.05, t - H * 0.05}, {x - w * 0.5, t + H * 0.12},
             {x + w * 0.6, t + H * 0.14}, {x + w * 1.08, t - H * 0.02}, {x + w * 1.05, t - H * 0.38},
             {x + w * 0.85, t - H * 0.22}, {x - w * 0.2, t - H * 0.12}, {x - w * 0.85, t - H * 0.25}};
      break;
    case 1:  // quiff
      top = {{x - w * 1.04, t - H * 0.38}, {x - w * 1.0, t}, {x - w * 0.4, t + H * 0.16},
             {x + w * 0.3, t + H * 0.3}, {x + w * 0.9, t + H * 0.18}, {x + w * 1.06, t - H * 0.05},
             {x + w * 1.04, t - H * 0.38}, {x + w * 0.7, t - H * 0.16}, {x - w * 0.7, t - H * 0.18}};
      break;
    case 2:  // curly
      // Ten curls from -9 to 189 degrees form the bumpy upper edge; the shape below is painted
      // over them and closes the gaps towards the head.
      for (int i = 0; i <= 9; ++i) {
        double a = M_PI * (-0.05 + 1.1 * i / 9.0);
        circle(cr, x + w * 1.0 * std::cos(a), t - H * 0.12 + H * 0.22 * std::sin(a), w * 0.26);
        fillLine(cr, c, lw);
      }
      top = {{x - w * 1.0, t - H * 0.3}, {x - w * 0.8, t + H * 0.08}, {x + w * 0.8, t + H * 0.08},
             {x + w * 1.0, t - H * 0.3}, {x, t - H * 0.12}};
      break;
    case 3:  // slicked back
      top = {{x - w * 1.04, t - H * 0.35}, {x - w * 0.95, t + H * 0.02}, {x, t + H * 0.14},
             {x + w * 0.95, t + H * 0.02}, {x + w * 1.04, t - H * 0.35}, {x + w * 0.6, t - H * 0.1},
             {x - w * 0.6, t - H * 0.1}};
      break;
    default:  // spiky
      top = {{x - w * 1.04, t - H * 0.38}, {x - w * 1.0, t + H * 0.05}, {x - w * 0.75, t + H * 0.22},
             {x - w * 0.45, t + H * 0.1},  {x - w * 0.2, t + H * 0.28}, {x + w * 0.1, t + H * 0.12},
             {x + w * 0.4, t + H * 0.3},   {x + w * 0.65, t + H * 0.1}, {x + w * 0.95, t + H * 0.22},
             {x + w * 1.04, t - H * 0.38}, {x + w * 0.6, t - H * 0.18}, {x - w * 0.6, t - H * 0.2}};
      break;
  }
  // Only the spiky style keeps straight edges, because smoothing would round off its points.
  if (style == 4)
    polygon(cr, top);
  else
    smooth(cr, top);
  fillLine(cr, c, lw);
  // sideburns
  for (double s : {-1.0, 1.0}) {
    // Filled without an outline, so no line separates them from the hair above.
    roundRectC(cr, x + s * w * 0.96, t - H * 0.42, w * 0.14, H * 0.2, w * 0.05);
    fill(cr, c);
  }
  shine(cr, x - w * 0.3, t + H * 0.04, w * 0.3, H * 0.04, 0.3);
}

}  // namespace gen
