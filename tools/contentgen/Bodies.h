// Whole figures of the dress-up scenes, the makeup portraits and the ceremony, with every item
// that can be worn on them. A layer or an item is drawn alone on a transparent full frame.
#pragma once

#include <string>

#include "Draw.h"

namespace gen {

// layer: body, eyewhite, shoes, handleft, handright
bool drawFigureLayer(cairo_t* cr, const std::string& fig, const std::string& layer);
// part: dress, gloves, bouquet, earrings, necklace, hair, hairband, blush, iris, liner, lips,
// shadow, mascara, suit, beard, glasses, brooch, top, bottom, bag, bracelet, shoes; k >= 1
bool drawWorn(cairo_t* cr, const std::string& fig, const std::string& part, int k);

// the ceremony's people; dress 0 is the plain gown, 16 the classic one
void drawCeremonyBride(cairo_t* cr, int dress);
void drawCeremonyGroom(cairo_t* cr, int outfit);
void drawOfficiant(cairo_t* cr);

// item colours of the groom's outfits
Rgb suitColour(int k);

}  // namespace gen
