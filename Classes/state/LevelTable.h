// The levels as the whole game numbers them, one row each, in level order: the number (also the
// entry of Is_Level_Complated, the value of Which_Level and the n of "Level_Complated_n"), the
// class of its scene, and its token's place on the level map. Everything that counts levels or
// names one by number reads it; the shell pairs each row with the scene's factory.
#pragma once

#include <iterator>
#include <string_view>

#include "engine/core/Types.h"

struct LevelRow {
  int number;              // completion entry, Which_Level, "Level_Complated_n"
  const char* sceneClass;  // the class name of the level's layer
  bv::Vec2 tokenAt;        // the map token's place, map units
  bv::Vec2 badgeAt;        // the badge on the token, fraction of the token's size
};

namespace levels {

// level 1 at the bottom of the map, the last at the top
inline constexpr LevelRow kRows[] = {
    {1, "Makup_up_Planner", {503, 234}, {0.75f, 0.70f}},
    {2, "Dressup_View_Planner", {152, 361}, {0.77f, 0.78f}},
    {3, "Spa_View", {499, 520}, {0.60f, 0.50f}},
    {4, "Makup_up", {145, 691}, {0.88f, 0.60f}},
    {5, "Dressup_View", {490, 873}, {0.88f, 0.90f}},
    {6, "Boy_Spa", {146, 1112}, {0.67f, 0.75f}},
    {7, "Boy_Dressup_View", {476, 1298}, {0.98f, 0.92f}},
    {8, "Stage_Decoration", {148, 1512}, {0.85f, 0.67f}},
    {9, "Wedding_View", {498, 1707}, {0.70f, 0.79f}},
    {10, "Cleaning_House", {147, 1956}, {0.79f, 0.81f}},
    {11, "Dinner_View", {467, 2088}, {0.89f, 0.91f}},
};

inline constexpr int kCount = static_cast<int>(std::size(kRows));
inline constexpr int kFirst = 1;
inline constexpr int kLast = kFirst + kCount - 1;

// true for the number of a level
constexpr bool isLevel(int number) { return number >= kFirst && number <= kLast; }

// the row of level `number`; only for a number isLevel accepts
constexpr const LevelRow& row(int number) { return kRows[number - kFirst]; }

// the number of the level whose scene class is `sceneClass`; a class that is not a level does
// not compile
consteval int numberOf(std::string_view sceneClass) {
  for (const LevelRow& r : kRows)
    if (sceneClass == r.sceneClass) return r.number;
  throw "not a level's scene class";
}

namespace detail {
consteval bool numberedInOrder() {
  for (int i = 0; i < kCount; ++i)
    if (kRows[i].number != kFirst + i) return false;
  return true;
}
}  // namespace detail
static_assert(detail::numberedInOrder(), "the rows are numbered from kFirst, in order");

}  // namespace levels
