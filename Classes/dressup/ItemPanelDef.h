// What makes one makeup or dress-up scene different from its sisters: the table each of the
// five scenes hands to ItemPanelScene. Everything else (panels, strips, choosing, unlocking,
// completion) is shared behaviour.
//
// Picture patterns are printf patterns taking (category, element) for the strips and
// (family, value) for the worn pictures; key patterns take (category, key number).
#pragma once

#include <vector>

#include "engine/core/Types.h"

namespace itempanel {

// categories per scene at most (the makeup scenes have nine)
inline constexpr int kMaxCategories = 9;
// strip elements per category: 0 is the remove button, 1..15 the items
inline constexpr int kElements = 16;

struct Category {
  int* global = nullptr;  // the selection global this category writes (element number, 0..15)
  bv::Vec2 sparkleA;      // burst targets, in the coordinates of the bursts' container
  bv::Vec2 sparkleB;
};

// one picture of the character, all centred on the design point (320, 568)
struct FigurePart {
  const char* picture = nullptr;  // a fixed picture, or null for one of the worn family
  int family = 0;                 // family number in the scene's worn pattern
  int* global = nullptr;          // its value; null for a category's own worn picture
  int z = 0;                      // local z in the character container

  // a picture that never changes
  static FigurePart fixed(const char* picture, int z = 0) { return {picture, 0, nullptr, z}; }
  // the worn picture of category c (1-based), changed by choosing in that category
  static FigurePart worn(int c, int z = 0) { return {nullptr, c, nullptr, z}; }
  // a picture of the worn family chosen elsewhere (the makeup shown in a dress-up)
  static FigurePart shown(int family, int* global, int z = 0) { return {nullptr, family, global, z}; }
};

enum class SideEntry {
  FromRight,  // dress-up: (900, 656) to (550, 656), local z 100
  FromLeft,   // makeup: (-300, 656) to (78, 656), local z 10
};

enum class Holder { Character, Panel };

enum class FlyIn {
  Particle,  // the fly particle travels from the finger to the category's burst target
  Picture,   // a copy of the chosen worn picture flies from the finger onto the character
};

struct ItemPanelDef {
  const char* className;  // the scene's class, for log lines
  int level;              // entry of Is_Level_Complated and of "Level_Complated_%d"
  int doneLockNumber;     // "Level_Lock_%d" stored by the Done button

  const char* background;
  const char* sidePanel;
  const char* stripPanel;
  const char* buttonPattern;          // with c
  const char* buttonSelectedPattern;  // with c
  const char* stripItemPattern;       // with (c, k)
  const char* wornPattern;            // with (family, value)
  const char* lockKeyPattern;         // with (c, k + 1)

  std::vector<Category> categories;  // c = 1..size()
  std::vector<FigurePart> figure;    // drawing order, later on top

  SideEntry sideEntry = SideEntry::FromRight;
  float stripPanelY = 23;      // design y of the strip panel's centre, before the visible factor
  float firstElementX = 10;    // where the first strip element starts in its strip
  float listHeightTrim = 25;   // taken off the category list's content height

  float figureRaise = 0;  // the character container's extra height
  float figureScale = 1;  // about the design point (320, 568)

  Holder sparkleHolder = Holder::Character;
  bv::Vec2 sparkleStartA{320, 568};
  bv::Vec2 sparkleStartB{384, 512};
  bool secondSparkle = true;

  FlyIn flyIn = FlyIn::Particle;
  Holder flyHolder = Holder::Panel;
};

}  // namespace itempanel
