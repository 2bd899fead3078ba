/*
 * Pairs every level number with the function that builds its scene, and proves the pairing while
 * compiling. A row gets its number from its class name, so the two static_asserts can hold count
 * and order against levels::kRows. At run time find() turns a number into an array index, and
 * createScene() runs the factory found there.
 */
#include "shell/Levels.h"

#include <iterator>

#include "dressup/Boy_Dressup_View.h"
#include "dressup/Dressup_View.h"
#include "dressup/Dressup_View_Planner.h"
#include "dressup/Makup_up.h"
#include "dressup/Makup_up_Planner.h"
#include "home/Cleaning_House.h"
#include "home/Dinner_View.h"
#include "home/Stage_Decoration.h"
#include "home/Wedding_View.h"
#include "spa/Boy_Spa.h"
#include "spa/Spa_View.h"

namespace {

// Being consteval, the lookup by class name happens during the build, and no search is left for
// run time.
consteval LevelEntry scene(const char* sceneClass, LevelFamily family, LevelSceneFactory factory) {
  return {levels::numberOf(sceneClass), sceneClass, family, factory};
}

// one row per level, in level order
constexpr LevelEntry kLevels[] = {
    scene("Makup_up_Planner", LevelFamily::ItemPanel, &Makup_up_Planner::createScene),
    scene("Dressup_View_Planner", LevelFamily::ItemPanel, &Dressup_View_Planner::createScene),
    scene("Spa_View", LevelFamily::Activity, &Spa_View::createScene),
    scene("Makup_up", LevelFamily::ItemPanel, &Makup_up::createScene),
    scene("Dressup_View", LevelFamily::ItemPanel, &Dressup_View::createScene),
    scene("Boy_Spa", LevelFamily::Activity, &Boy_Spa::createScene),
    scene("Boy_Dressup_View", LevelFamily::ItemPanel, &Boy_Dressup_View::createScene),
    scene("Stage_Decoration", LevelFamily::Activity, &Stage_Decoration::createScene),
    scene("Wedding_View", LevelFamily::Activity, &Wedding_View::createScene),
    scene("Cleaning_House", LevelFamily::Activity, &Cleaning_House::createScene),
    scene("Dinner_View", LevelFamily::Activity, &Dinner_View::createScene),
};
static_assert(std::size(kLevels) == std::size(levels::kRows), "a scene for every level");

consteval bool inTableOrder() {
  for (size_t i = 0; i < std::size(kLevels); ++i)
    if (kLevels[i].number != levels::kRows[i].number) return false;
  return true;
}
static_assert(inTableOrder(), "the scenes in the order of the level table");

}  // namespace

namespace levels {

std::span<const LevelEntry> table() { return kLevels; }

const LevelEntry* find(int number) {
  if (!isLevel(number)) return nullptr;
  // The rows follow the level numbers, so the distance from kFirst is the index: kFirst + 2 reads
  // row 2, Spa_View. isLevel() has to come first to keep the index in range.
  const LevelEntry& row = kLevels[number - kFirst];
  // A row holding another number yields null rather than the wrong level.
  return row.number == number ? &row : nullptr;
}

bv::Ptr<bv::Scene> createScene(int number) {
  const LevelEntry* row = find(number);
  return row && row->factory ? row->factory() : nullptr;
}

}  // namespace levels
