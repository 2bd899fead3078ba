// Pieces the buttons, popups and screens share: button symbols and shapes, the popup frame,
// dashed strokes and the screens' soft backgrounds.
#pragma once

#include <string>

#include "Draw.h"

namespace gen {

void dash(cairo_t* cr, double on, double off);
// a button's symbol ("done", "close", "play", "star", ...) about r from (0, 0)
void symbol(cairo_t* cr, const std::string& s, double r, Rgb c = pal::white);
Rgb symbolColour(const std::string& s);  // the round button that carries the symbol
void roundButton(cairo_t* cr, double r, Rgb c);
void pillButton(cairo_t* cr, double w, double h, Rgb c);
void popupFrame(cairo_t* cr, double w, double h, Rgb c);
void softSky(Canvas& c, Rgb top, Rgb bottom);
void confettiDots(Canvas& c, Rng& r, int n, double a);

}  // namespace gen
