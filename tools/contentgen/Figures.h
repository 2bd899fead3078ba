// The people of the game, drawn from one geometry per character so that every layer of a
// character (base, eye whites, makeup, clothes, accessories) lines up with the others.
#pragma once

#include <string>

#include "Draw.h"

namespace gen {

struct Face {
  P c;              // centre of the face oval
  double hw;        // half width at the cheeks
  double top, chin; // y of the top of the head and of the chin
  P eyeL, eyeR;     // eye centres (left as seen)
  double eyeW, eyeH;  // half width and half height of an eye
  P nose, mouth;
  double mouthW;
  P earL, earR;
  double ear;       // ear radius
  P cheekL, cheekR;
  P neck;           // where a necklace's pendant hangs
  double neckW;     // half width of the neck
  Rgb skin, hair;
  bool male = false;
  double lw() const { return std::max(1.6, hw / 34); }
  double H() const { return top - chin; }
};

// "mk.bride", "du.groom", "wd.bride", "spa.groom", "home.bride", "dinner.groom", ...
const Face& faceOf(const std::string& fig);
bool hasFace(const std::string& fig);

struct HeadStyle {
  bool eyeHoles = false;   // the eyes are cut out (eye whites and iris lie below)
  bool eyes = true;        // draw complete eyes
  bool baseHair = true;    // a close cap of hair so that "no hair chosen" still looks right
  bool mouth = true;
  bool brows = true;
  bool ears = true;
};

void facePath(cairo_t* cr, const Face& f);
void drawHead(cairo_t* cr, const Face& f, const HeadStyle& st);
void drawEyeWhites(cairo_t* cr, const Face& f);  // with a default brown iris
void drawClosedEyes(cairo_t* cr, const Face& f);
void drawNeck(cairo_t* cr, const Face& f, double bottom);

// makeup and accessories in style k (1..15); colours are shared by every scene that shows them
Rgb irisColour(int k);
Rgb lipColour(int k);
Rgb blushColour(int k);
Rgb shadowColour(int k);
Rgb linerColour(int k);
void drawIris(cairo_t* cr, const Face& f, int k);
void drawBlush(cairo_t* cr, const Face& f, int k);
void drawLips(cairo_t* cr, const Face& f, int k);
void drawShadow(cairo_t* cr, const Face& f, int k);
void drawLiner(cairo_t* cr, const Face& f, int k);
void drawMascara(cairo_t* cr, const Face& f, int k);
void drawEarrings(cairo_t* cr, const Face& f, int k);
void drawNecklace(cairo_t* cr, const Face& f, int k);
void drawHair(cairo_t* cr, const Face& f, int k);       // a girl's hair style
void drawBoyHair(cairo_t* cr, const Face& f, int k);
void drawHairband(cairo_t* cr, const Face& f, int k);
// the bride's or the groom's own head as the screens around the levels show them: the head, and
// his short hair, or her hair with its band
void drawCoupleHead(cairo_t* cr, const Face& f, bool groom);
void drawBeard(cairo_t* cr, const Face& f, int k);
void drawGlasses(cairo_t* cr, const Face& f, int k);

// accessories that are not on a face, drawn at a point with a size
void drawBouquet(cairo_t* cr, P at, double r, int k);
void drawEarring(cairo_t* cr, P at, double s, int k);
void drawBrooch(cairo_t* cr, P at, double s, int k);

}  // namespace gen
