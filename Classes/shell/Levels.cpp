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

// one row per level, in level order
constexpr LevelEntry kLevels[] = {
    {1, "Makup_up_Planner", LevelFamily::ItemPanel, &Makup_up_Planner::createScene},
    {2, "Dressup_View_Planner", LevelFamily::ItemPanel, &Dressup_View_Planner::createScene},
    {3, "Spa_View", LevelFamily::Activity, &Spa_View::createScene},
    {4, "Makup_up", LevelFamily::ItemPanel, &Makup_up::createScene},
    {5, "Dressup_View", LevelFamily::ItemPanel, &Dressup_View::createScene},
    {6, "Boy_Spa", LevelFamily::Activity, &Boy_Spa::createScene},
    {7, "Boy_Dressup_View", LevelFamily::ItemPanel, &Boy_Dressup_View::createScene},
    {8, "Stage_Decoration", LevelFamily::Activity, &Stage_Decoration::createScene},
    {9, "Wedding_View", LevelFamily::Activity, &Wedding_View::createScene},
    {10, "Cleaning_House", LevelFamily::Activity, &Cleaning_House::createScene},
    {11, "Dinner_View", LevelFamily::Activity, &Dinner_View::createScene},
};
static_assert(std::size(kLevels) == levels::kLast - levels::kFirst + 1);

}  // namespace

namespace levels {

std::span<const LevelEntry> table() { return kLevels; }

const LevelEntry* find(int number) {
  if (number < kFirst || number > kLast) return nullptr;
  const LevelEntry& row = kLevels[number - kFirst];
  return row.number == number ? &row : nullptr;
}

bv::Ptr<bv::Scene> createScene(int number) {
  const LevelEntry* row = find(number);
  return row && row->factory ? row->factory() : nullptr;
}

}  // namespace levels
