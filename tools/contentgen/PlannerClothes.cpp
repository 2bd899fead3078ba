// What the planner wears: tops, bottoms, bags, bracelets and shoes.
#include <cmath>

#include "BodyParts.h"
#include "Figures.h"

namespace gen {

// The number k drives three independent choices: colour by itemColour(k), cut by (k - 1) % 3 and
// stripes by k % 4. So k = 8 gives cut 1, the puffy sleeves with a bow, and stripes as well. The
// "top" branch of drawItemIcon repeats the colour and cut formulas, so a change here has to be
// made there too, or the icon stops matching what is worn.
void plannerTop(cairo_t* cr, int k) {
  const Pose& p = plannerDu();
  const Face& f = faceOf("du.planner");
  double lw = f.lw();
  Rgb c = itemColour(k);
  int style = (k - 1) % 3;
  double bottom = 690;
  smooth(cr, {{p.shoulderL.x - 3, p.shoulderL.y},
              {(p.shoulderL.x + p.shoulderR.x) / 2, p.shoulderL.y - (style == 1 ? 18 : 6)},
              {p.shoulderR.x + 3, p.shoulderR.y},
              {p.waistR.x + 5, (p.shoulderR.y + p.waistR.y) / 2},
              {p.waistR.x + 8, bottom},
              {p.waistL.x - 8, bottom},
              {p.waistL.x - 5, (p.shoulderL.y + p.waistL.y) / 2}},
         true, 0.5);
  fillLine(cr, c, lw);
  // The clip must stay between save and restore, or the sleeves and the bow drawn later would be
  // cut to the body. With the hem at 690 and the shoulder at 814, bars start at y = 700, 722, 744,
  // 766, 788 and 810; the clip trims what sticks out at the sides and shoulders.
  if (k % 4 == 0) {  // stripes
    cairo_save(cr);
    smooth(cr, {{p.shoulderL.x - 3, p.shoulderL.y}, {p.shoulderR.x + 3, p.shoulderR.y}, {p.waistR.x + 8, bottom},
                {p.waistL.x - 8, bottom}}, true, 0.3);
    cairo_clip(cr);
    for (double y = bottom + 10; y < p.shoulderL.y; y += 22) {
      cairo_rectangle(cr, 200, y, 240, 8);
      fill(cr, alpha(pal::white, 0.6));
    }
    cairo_restore(cr);
  }
  // sleeves: short, puffy long, long
  double reach = style == 0 ? 0.45 : 1.0;
  // Sleeves follow the arm points of the pose. The short cut stops 45% of the way from the first
  // point to the second: (262, 814) and (236, 740) give about (250, 781). The long cuts pass the
  // second point and stop 85% of the way to the third, which leaves the wrist free. Painted after
  // the stripes, they stay plain.
  for (auto* arm : {&p.armL, &p.armR}) {
    std::vector<P> s{(*arm)[0], (*arm)[1]};
    if (style != 0) s.push_back((*arm)[1] + ((*arm)[2] - (*arm)[1]) * 0.85);
    else s[1] = (*arm)[0] + ((*arm)[1] - (*arm)[0]) * reach;
    limb(cr, s, p.arm + (style == 1 ? 9 : 5), style == 1 ? lighter(c, 0.25) : c, lw);
  }
  if (style == 1) {  // bow at the collar
    heart(cr, (p.shoulderL.x + p.shoulderR.x) / 2, p.shoulderL.y - 22, 8);
    fillLine(cr, lighter(c, 0.5), lw * 0.8);
  }
}

// Takes its colour from k + 5, so a top and a bottom with the same number ask for different colour
// entries. drawItemIcon uses the same k + 5 and (k - 1) % 3; keep the two in step.
void plannerBottom(cairo_t* cr, int k) {
  const Pose& p = plannerDu();
  const Face& f = faceOf("du.planner");
  double lw = f.lw();
  Rgb c = itemColour(k + 5);
  int style = (k - 1) % 3;
  double wy = 705, cx = 319;
  if (style == 1) {  // trousers
    // The legs start 30 above their first pose point, and the hip piece painted after them covers
    // those tops and joins them into one garment.
    limb(cr, {{p.legL[0].x, p.legL[0].y + 30}, p.legL[1], p.legL[2] + P{0, 18}}, p.leg + 6, c, lw);
    limb(cr, {{p.legR[0].x, p.legR[0].y + 30}, p.legR[1], p.legR[2] + P{0, 18}}, p.leg + 6, c, lw);
    smooth(cr, {{p.waistL.x - 6, wy}, {p.waistR.x + 6, wy}, {p.hipR.x + 6, p.hipR.y - 30}, {cx, p.hipR.y - 40},
                {p.hipL.x - 6, p.hipL.y - 30}}, true, 0.5);
    fillLine(cr, c, lw);
  } else {
    // Cut 0 is a short skirt with its hem at 430, cut 2 a long one down to 210. The sides pass
    // through 0.75 of the hem's half width at mid height: 58.5 units for the short skirt.
    double hem = style == 0 ? 430 : 210;
    double hw = style == 0 ? 78 : 90;
    smooth(cr, {{p.waistL.x - 5, wy}, {p.waistR.x + 5, wy}, {cx + hw * 0.75, (wy + hem) / 2}, {cx + hw, hem},
                {cx, hem - 8}, {cx - hw, hem}, {cx - hw * 0.75, (wy + hem) / 2}}, true, 0.6);
    fillLine(cr, c, lw);
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, cx + i * 10, wy - 20);
      cairo_line_to(cr, cx + i * hw * 0.6, hem + 20);
      line(cr, alpha(darker(c, 0.25), 0.5), lw * 0.8);
    }
  }
  // The waistband comes last, for trousers and skirts alike, so that it covers the upper edge of
  // either.
  roundRect(cr, p.waistL.x - 6, wy - 10, p.waistR.x - p.waistL.x + 12, 14, 4);
  fillLine(cr, darker(c, 0.2), lw);
}

// The bag hangs at a fixed centre while the handle bends towards the hand of the pose. If the
// pose's right hand moves, b has to be moved by hand as well.
void plannerBag(cairo_t* cr, int k) {
  const Face& f = faceOf("du.planner");
  double lw = f.lw();
  Rgb c = itemColour(k + 2);
  P h = plannerDu().armR[3], b{433, 541};
  int style = (k - 1) % 5;
  // handle from the hand down to the bag
  cairo_move_to(cr, b.x - 18, b.y + 22);
  // The curve is laid twice, a wide ink stroke and then a narrower coloured one, which leaves an
  // ink edge along both sides. Both copies must keep the same points.
  cairo_curve_to(cr, b.x - 20, h.y + 12, h.x + 6, h.y + 14, b.x + 18, b.y + 22);
  line(cr, pal::ink, lw * 3.2);
  cairo_move_to(cr, b.x - 18, b.y + 22);
  cairo_curve_to(cr, b.x - 20, h.y + 12, h.x + 6, h.y + 14, b.x + 18, b.y + 22);
  line(cr, darker(c, 0.2), lw * 1.8);
  switch (style) {
    case 0: roundRectC(cr, b.x, b.y, 62, 48, 10); break;
    case 1: circle(cr, b.x, b.y - 2, 30); break;
    case 2: roundRectC(cr, b.x, b.y + 4, 70, 34, 8); break;
    case 3: polygon(cr, {{b.x - 30, b.y + 26}, {b.x + 30, b.y + 26}, {b.x + 38, b.y - 28}, {b.x - 38, b.y - 28}}); break;
    default: heart(cr, b.x, b.y, 30); break;
  }
  fillLine(cr, c, lw);
  roundRectC(cr, b.x, b.y + 8, 14, 8, 3);
  fillLine(cr, pal::gold, lw * 0.6);
  shine(cr, b.x - 14, b.y + 6, 8, 5, 0.45);
}

void plannerBracelet(cairo_t* cr, int k) {
  const Pose& p = plannerDu();
  double lw = faceOf("du.planner").lw();
  Rgb c = itemColour(k);
  P w = p.armL[2];
  int style = (k - 1) % 5;
  // The angle of the forearm plus 90 degrees turns the long axis of the band across the arm. From
  // (236, 740) to (222, 668) the arm points at about -101 degrees, so the band tilts by -11.
  double ang = std::atan2(p.armL[2].y - p.armL[1].y, p.armL[2].x - p.armL[1].x) * 180 / M_PI + 90;
  switch (style) {
    case 0:  // bangle
      ellipse(cr, w.x, w.y, 12, 5, ang);
      line(cr, pal::ink, lw * 3);
      ellipse(cr, w.x, w.y, 12, 5, ang);
      line(cr, c, lw * 1.6);
      break;
    case 1:  // beads
      for (int i = 0; i < 7; ++i) {
        double a = i * 2 * M_PI / 7;
        circle(cr, w.x + 11 * std::cos(a), w.y + 5 * std::sin(a), 3.6);
        fillLine(cr, i % 2 ? c : lighter(c, 0.5), lw * 0.5);
      }
      break;
    case 2:  // watch
      ellipse(cr, w.x, w.y, 12, 5, ang);
      line(cr, darker(c, 0.3), lw * 2.4);
      circle(cr, w.x, w.y + 1, 6.5);
      fillLine(cr, pal::white, lw * 0.7);
      break;
    case 3:  // charms
      ellipse(cr, w.x, w.y, 12, 5, ang);
      line(cr, pal::gold, lw * 1.4);
      heart(cr, w.x - 4, w.y - 6, 4);
      fillLine(cr, c, lw * 0.5);
      star(cr, w.x + 6, w.y - 6, 4.5, 2, 5);
      fillLine(cr, lighter(c, 0.4), lw * 0.5);
      break;
    default:  // cuff
      ellipse(cr, w.x, w.y, 13, 7, ang);
      fillLine(cr, c, lw);
      circle(cr, w.x, w.y, 3);
      fillLine(cr, pal::white, lw * 0.4);
      break;
  }
}

void plannerShoes(cairo_t* cr, int k) {
  const Pose& p = plannerDu();
  double lw = faceOf("du.planner").lw();
  Rgb c = itemColour(k + 7);
  int style = (k - 1) % 5;
  for (int s = 0; s < 2; ++s) {
    P a = (s ? p.legR : p.legL).back();
    // The sign of dx turns the left shoe to the left and the right shoe to the right; the heel
    // uses -dx and so sits on the opposite side.
    double dx = s ? 5 : -5;
    // The boot shaft goes under the foot drawn next, while heel, sole and straps go over it. Cut 3
    // has no extra and stays a plain shoe.
    if (style == 2) {  // boots
      roundRect(cr, a.x - 13, a.y - 30, 26, 90, 8);
      fillLine(cr, c, lw);
    }
    ellipse(cr, a.x + dx, a.y - 22, 22, 11);
    fillLine(cr, c, lw);
    if (style == 0) {  // heel
      polygon(cr, {{a.x - dx * 1.6, a.y - 26}, {a.x - dx * 1.6 + 3, a.y - 44}, {a.x - dx * 1.6 - 3, a.y - 44}});
      fillLine(cr, darker(c, 0.3), lw);
    } else if (style == 1) {  // sneakers
      ellipse(cr, a.x + dx, a.y - 31, 18, 3);
      fill(cr, pal::white);
      cairo_move_to(cr, a.x - 6 + dx, a.y - 18);
      cairo_line_to(cr, a.x + 6 + dx, a.y - 18);
      line(cr, pal::white, lw);
    } else if (style == 4) {  // sandal straps
      cairo_move_to(cr, a.x - 10, a.y - 14);
      cairo_line_to(cr, a.x + 10, a.y - 6);
      line(cr, darker(c, 0.3), lw * 1.5);
    }
    shine(cr, a.x + dx - 6, a.y - 19, 5, 3, 0.45);
  }
}

}  // namespace gen
