// Buttons: the item tile, the round and the pill button, and the buttons shared by every scene.
#include "Painters.h"
#include "UiParts.h"

namespace gen {

// Paints the buttons and fills the table of painters that finds them by name. Each button is
// centred on the origin and built in layers: a darker copy set lower to give thickness, a shaded
// face, then an outline. The registered painters choose size, colour and symbol from the canvas
// and the job, and draw the symbol last so that it lies on top.
void iconTile(cairo_t* cr, double w, double h, Rgb rim, bool selected) {
  roundRectC(cr, 0, -3, w - 6, h - 8, 18);
  fill(cr, alpha(darker(rim, 0.35), 0.5));
  roundRectC(cr, 0, 2, w - 6, h - 8, 18);
  vgrad(cr, h / 2, selected ? lighter(pal::gold, 0.55) : pal::white, -h / 2,
        selected ? pal::gold : lighter(rim, 0.7));
  cairo_fill_preserve(cr);
  line(cr, selected ? darker(pal::gold, 0.3) : rim, selected ? 5 : 4);
}

// The dark disc reaches down to -1.06 r and the face only to -0.96 r, so a rim of 0.1 r shows at
// the bottom.
void roundButton(cairo_t* cr, double r, Rgb c) {
  circle(cr, 0, -r * 0.06, r);
  fill(cr, darker(c, 0.35));
  circle(cr, 0, 0, r * 0.96);
  radial(cr, -r * 0.3, r * 0.35, r * 1.4, lighter(c, 0.45), c);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, r * 0.07);
  shine(cr, -r * 0.35, r * 0.45, r * 0.35, r * 0.16, 0.45);
}

// The face sits 6 above its dark copy, and that much shows as the lower edge.
void pillButton(cairo_t* cr, double w, double h, Rgb c) {
  roundRectC(cr, 0, -4, w - 8, h - 10, h * 0.4);
  fill(cr, darker(c, 0.35));
  roundRectC(cr, 0, 2, w - 8, h - 10, h * 0.4);
  vgrad(cr, h / 2, lighter(c, 0.4), -h / 2, c);
  cairo_fill_preserve(cr);
  line(cr, pal::ink, 3);
  shine(cr, -w * 0.2, h * 0.18, w * 0.18, h * 0.08, 0.4);
}

void registerButtons(Painters& m) {
  m["ui.done"] = [](Canvas& c, const Job&) {
    roundButton(c.cr, c.w * 0.44, pal::green);
    symbol(c.cr, "done", c.w * 0.4);
  };
  m["ui.panelbutton"] = [](Canvas& c, const Job& j) {
    // A job whose k is not positive takes entry 1.
    std::string s = j.listAt("symbols", j.k() > 0 ? j.k() : 1);
    roundButton(c.cr, c.w * 0.45, symbolColour(s));
    symbol(c.cr, s, c.w * 0.36);
  };
  m["ui.round"] = [](Canvas& c, const Job& j) {
    std::string s = j.hint("symbol");
    roundButton(c.cr, c.w * 0.45, symbolColour(s));
    symbol(c.cr, s, c.w * 0.36, s == "star" ? pal::gold : pal::white);
  };
  m["ui.remove"] = [](Canvas& c, const Job&) {
    iconTile(c.cr, c.w, c.h, pal::red, false);
    circle(c.cr, 0, 2, c.w * 0.3);
    fillLine(c.cr, lighter(pal::red, 0.2), 3);
    symbol(c.cr, "close", c.w * 0.3);
  };
  m["ui.video"] = [](Canvas& c, const Job&) {
    circle(c.cr, 0, 0, c.w * 0.46);
    fillLine(c.cr, pal::orange, 3);
    symbol(c.cr, "video", c.w * 0.32);
  };
  m["ui.button"] = [](Canvas& c, const Job& j) {
    std::string s = j.hint("symbol");
    // Only "no" turns the button red; any other symbol, even an empty one, gives green.
    pillButton(c.cr, c.w, c.h, s == "no" ? pal::red : pal::green);
    symbol(c.cr, s, c.h * 0.4, pal::white);
  };
}

}  // namespace gen
