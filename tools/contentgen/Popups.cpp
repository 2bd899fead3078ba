// What lies over a scene: the dimmer, the popup, the black strip, the pointing hand and the
// ring of a hint.
#include "Painters.h"
#include "UiParts.h"

namespace gen {

void popupFrame(cairo_t* cr, double w, double h, Rgb c) {
  roundRectC(cr, 0, -8, w - 16, h - 24, 40);
  fill(cr, alpha(pal::ink, 0.35));
  roundRectC(cr, 0, 0, w - 16, h - 24, 40);
  vgrad(cr, h / 2, pal::white, -h / 2, lighter(c, 0.65));
  cairo_fill_preserve(cr);
  line(cr, c, 10);
  roundRectC(cr, 0, 0, w - 40, h - 48, 30);
  dash(cr, 14, 10);
  line(cr, alpha(c, 0.6), 3);
  dash(cr, 0, 0);
}

void registerPopups(Painters& m) {
  m["ui.strip"] = [](Canvas& c, const Job&) {
    cairo_rectangle(c.cr, c.left(), c.bottom(), c.w, c.h);
    fill(c.cr, pal::black);
  };
  m["ui.dim"] = [](Canvas& c, const Job&) {
    cairo_rectangle(c.cr, c.left(), c.bottom(), c.w, c.h);
    fill(c.cr, alpha(hex(0x1a1020), 0.62));
  };
  m["ui.hand"] = [](Canvas& c, const Job&) {
    // a pointing hand whose fingertip is the picture's top-left corner
    cairo_t* cr = c.cr;
    double L = c.left(), T = c.top();
    cairo_save(cr);
    cairo_translate(cr, L, T);
    limb(cr, {{6, -6}, {34, -40}}, 18, pal::skinLight, 3);
    smooth(cr, {{22, -40}, {46, -30}, {80, -52}, {92, -92}, {70, -116}, {36, -108}, {20, -80}}, true, 0.8);
    fillLine(cr, pal::skinLight, 3);
    for (int i = 0; i < 3; ++i) {
      ellipse(cr, 56 + i * 12, -50 - i * 6, 8, 12, -30);
      fillLine(cr, pal::skinLight, 2.5);
    }
    roundRectC(cr, 80, -108, 36, 22, 6);
    fillLine(cr, pal::sky, 3);
    ellipse(cr, 12, -12, 5, 4, -45);
    fill(cr, alpha(pal::white, 0.8));
    cairo_restore(cr);
  };
  m["ui.ring"] = [](Canvas& c, const Job&) {
    circle(c.cr, 0, 0, c.w * 0.4);
    line(c.cr, pal::ink, 12);
    circle(c.cr, 0, 0, c.w * 0.4);
    line(c.cr, pal::gold, 7);
  };
  m["ui.popup"] = [](Canvas& c, const Job& j) {
    popupFrame(c.cr, c.w, c.h, j.hint("icon") == "video" ? pal::orange : pal::blue);
    cairo_save(c.cr);
    // icon and words keep to the upper half: the scenes put their buttons 80 to 90 units
    // below the popup's centre
    cairo_translate(c.cr, 0, 122);
    circle(c.cr, 0, 0, 44);
    fillLine(c.cr, j.hint("icon") == "video" ? pal::orange : pal::sky, 4);
    symbol(c.cr, j.hint("icon"), 36);
    cairo_restore(c.cr);
    TextStyle st;
    st.size = 36;
    st.fill = pal::white;
    st.outline = pal::ink;
    st.outlineWidth = 6;
    textBox(c.cr, j.text(), 0, 36, c.w - 90, 84, st);
  };
}

}  // namespace gen
