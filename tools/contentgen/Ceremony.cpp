// The ceremony: its people, the speech bubble and its Next button.
#include "Bodies.h"
#include "BodyParts.h"
#include "Figures.h"
#include "Painters.h"
#include "UiParts.h"

namespace gen {

// Puts together the people of the ceremony and the controls around them. The couple are built from
// a pose and a face, with body, clothes and head painted in an order that hides the joints, while
// the officiant is drawn at fixed coordinates. registerCeremony ties each of them to a name and
// hands the job's number on as the dress or outfit.
void drawCeremonyBride(cairo_t* cr, int dress) {
  const Pose& p = brideWd();
  const Face& f = faceOf("wd.bride");
  double lw = f.lw();
  // veil behind the head and shoulders
  smooth(cr, {{f.c.x - 20, f.top - 10}, {f.c.x + 30, f.top}, {f.c.x + 95, 700}, {f.c.x + 110, 520},
              {f.c.x + 55, 560}, {f.c.x - 85, 540}, {f.c.x - 100, 690}});
  fillLine(cr, alpha(pal::white, 0.75), lw * 0.7, alpha(pal::ink, 0.45));
  limb(cr, p.legL, p.leg, f.skin, lw);
  limb(cr, p.legR, p.leg, f.skin, lw);
  torsoPath(cr, p, p.hipL.y - 20);
  fillLine(cr, f.skin, lw);
  drawNeck(cr, f, p.neckBottom);
  dressBride(cr, p, dress, lw, true);
  // Arms and hands follow the dress so that they lie over the bodice and skirt; drawn earlier,
  // they would vanish beneath it.
  limb(cr, p.armL, p.arm, f.skin, lw);
  limb(cr, p.armR, p.arm, f.skin, lw);
  hands(cr, p, f.skin, lw);
  HeadStyle hs;
  drawHead(cr, f, hs);
  drawHair(cr, f, 17);  // the bridal up-do: a bun in her own brown
}

// Here the limbs come before the clothes, the reverse of the bride's arms, so that the suit can
// cover them. The head is last and overlaps the collar.
void drawCeremonyGroom(cairo_t* cr, int outfit) {
  const Pose& p = groomWd();
  const Face& f = faceOf("wd.groom");
  double lw = f.lw();
  limb(cr, p.legL, p.leg, f.skin, lw);
  limb(cr, p.legR, p.leg, f.skin, lw);
  drawNeck(cr, f, p.neckBottom);
  limb(cr, p.armL, p.arm, f.skin, lw);
  limb(cr, p.armR, p.arm, f.skin, lw);
  suit(cr, "wd.groom", outfit, true);
  HeadStyle hs;
  drawHead(cr, f, hs);
}

// The robe, arms and book are fixed around x = 320, but neck, head, beard and glasses follow the
// face. Moving that face means moving these numbers as well.
void drawOfficiant(cairo_t* cr) {
  const Face& f = faceOf("wd.officiant");
  double lw = f.lw();
  Rgb robe = hex(0xf4efe6), stole = pal::gold;
  smooth(cr, {{285, 808}, {320, 812}, {355, 808}, {372, 700}, {395, 440}, {320, 432}, {245, 440}, {268, 700}},
         true, 0.5);
  fillLine(cr, robe, lw);
  // s mirrors one strip of the stole to the other side: its top runs from 334 to 350 on the right
  // and from 290 to 306 on the left.
  for (double s : {-1.0, 1.0}) {
    polygon(cr, {{320 + s * 14, 808}, {320 + s * 30, 806}, {320 + s * 26, 470}, {320 + s * 12, 470}});
    fillLine(cr, stole, lw);
  }
  drawNeck(cr, f, 800);
  // arms holding an open book
  limb(cr, {{290, 796}, {276, 720}, {300, 706}}, 18, robe, lw);
  limb(cr, {{350, 796}, {364, 720}, {340, 706}}, 18, robe, lw);
  polygon(cr, {{284, 700}, {320, 690}, {356, 700}, {356, 740}, {320, 730}, {284, 740}});
  fillLine(cr, hex(0xb83a4a), lw);
  polygon(cr, {{290, 705}, {318, 696}, {318, 728}, {290, 736}});
  fillLine(cr, pal::white, lw * 0.6);
  polygon(cr, {{350, 705}, {322, 696}, {322, 728}, {350, 736}});
  fillLine(cr, pal::white, lw * 0.6);
  // The hands come after the pages so that they rest on the open book.
  for (double x : {300.0, 340.0}) {
    circle(cr, x, 708, 8);
    fillLine(cr, f.skin, lw);
  }
  HeadStyle hs;
  // The usual hair is switched off because the tufts at the sides, added after the head, take its
  // place.
  hs.baseHair = false;
  drawHead(cr, f, hs);
  // grey hair around the sides and a soft white beard
  for (double s : {-1.0, 1.0}) {
    ellipse(cr, f.c.x + s * f.hw * 0.95, f.top - f.H() * 0.3, f.hw * 0.25, f.H() * 0.22);
    fillLine(cr, f.hair, lw);
  }
  // Number 8 gives (8 - 1) % 5 = 2, the full beard, and glasses number 1 have round lenses. They
  // go on last, since the head would paint over them.
  drawBeard(cr, f, 8);
  drawGlasses(cr, f, 1);
}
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
    // The shadow is the bubble's own shape set 6 lower, so only a strip along the bottom shows.
    roundRectC(cr, 0, -6, c.w - 16, c.h - 20, 36);
    fill(cr, alpha(pal::ink, 0.3));
    roundRectC(cr, 0, 0, c.w - 16, c.h - 20, 36);
    vgrad(cr, c.h / 2, pal::white, -c.h / 2, hex(0xfff1f6));
    cairo_fill_preserve(cr);
    line(cr, pal::rose, 6);
    // i puts one heart 40 in from the left edge and the other 40 in from the right.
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
