// The ceremony: its people, the speech bubble and its Next button.
#include "Bodies.h"
#include "Painters.h"
#include "UiParts.h"

namespace gen {

void registerCeremony(Painters& m) {
  m["wd.officiant"] = [](Canvas& c, const Job&) { drawOfficiant(c.cr); };
  m["wd.bride"] = [](Canvas& c, const Job& j) { drawCeremonyBride(c.cr, j.k()); };
  m["wd.groom"] = [](Canvas& c, const Job& j) { drawCeremonyGroom(c.cr, j.k()); };
  m["wd.next"] = [](Canvas& c, const Job&) {
    pillButton(c.cr, c.w, c.h, pal::orange);
    symbol(c.cr, "next", c.h * 0.36);
  };
  m["wd.bubble"] = [](Canvas& c, const Job& j) {
    cairo_t* cr = c.cr;
    roundRectC(cr, 0, -6, c.w - 16, c.h - 20, 36);
    fill(cr, alpha(pal::ink, 0.3));
    roundRectC(cr, 0, 0, c.w - 16, c.h - 20, 36);
    vgrad(cr, c.h / 2, pal::white, -c.h / 2, hex(0xfff1f6));
    cairo_fill_preserve(cr);
    line(cr, pal::rose, 6);
    for (int i = 0; i < 2; ++i) {
      heart(cr, -c.w / 2 + 40 + i * (c.w - 80), c.h / 2 - 34, 10);
      fill(cr, pal::pink);
    }
    TextStyle st;
    st.size = 30;
    st.fill = pal::ink;
    st.outlineWidth = 0;
    // leave the lower right corner to the Next button
    textBox(cr, j.text(), -10, 20, c.w - 80, c.h - 90, st);
  };
}

}  // namespace gen
