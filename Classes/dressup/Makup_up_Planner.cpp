/*
 * Configures the shared item-panel level for the wedding planner's makeup by handing the
 * ItemPanelScene constructor a table of its own, which reuses the bride's panels and category
 * buttons but has separate items, portrait, positions, lock keys and selection globals.
 */
#include "dressup/Makup_up_Planner.h"

#include "kit/ScreenKit.h"
#include "state/Globals.h"
#include "state/LevelTable.h"
#include "state/StoredKeys.h"

namespace {

using itempanel::FigurePart;

// Built on the first call and kept until the program ends, which the base class needs because it
// stores only a reference. Each row points at a _Planner global, so a choice made here leaves the
// bride's selection alone.
const itempanel::ItemPanelDef& table() {
  // The figure names each of the nine categories once, but not in category order: worn(2), the eye
  // colour, stands between the eye white and the face picture, and worn(7), the earrings, comes
  // last. A new category needs a row and also a place in this list. The points fit this portrait,
  // so they differ from the bride's for the same category.
  static const itempanel::ItemPanelDef def{
      .className = "Makup_up_Planner",
      .level = levels::numberOf("Makup_up_Planner"),
      .doneLockNumber = 3,
      .background = "makeup_bg_Planner.png",
      .sidePanel = "makeup_side_panel.png",
      .stripPanel = "Makeup_Penal.png",
      // the category buttons are the bride's
      .buttonPattern = "Botam_makup_item_%d.png",
      .buttonSelectedPattern = "Botam_makup_item_%d_1.png",
      .stripItemPattern = "makup_Planner_panel_%d_%d.png",
      .wornPattern = "makeup_Planner_use_item_%d_%d.png",
      .lockKeyPattern = stored::kMakeupPlannerLockPattern,
      .categories =
          {
              {&Blush_count_Planner, {286, 655}, {449, 655}},
              {&Eyeball_count_Planner, {304, 751}, {437, 754}},
              {&Eye_Maskara_Planner, {298, 774}, {449, 774}},
              {&Lip_Count_Planner, {371, 641}, {371, 641}},
              {&eyeShadow_Count_Planner, {302, 791}, {452, 788}},
              {&EyeLine_Count_Planner, {301, 776}, {445, 776}},
              {&Earring_count_Planner, {249, 703}, {490, 703}},
              {&Necklace_Count_Planner, {377, 490}, {377, 490}},
              {&Hair_Count_Planner, {371, 903}, {371, 903}},
          },
      .figure =
          {
              FigurePart::fixed("makeup_Planner_EyeWhite.png"),
              FigurePart::worn(2),
              FigurePart::fixed("macup_Planner_char_1.png"),
              FigurePart::worn(1),
              FigurePart::worn(5),
              FigurePart::worn(6),
              FigurePart::worn(3),
              FigurePart::worn(4),
              FigurePart::worn(8),
              FigurePart::worn(9),
              FigurePart::worn(7),
          },
      .sideEntry = itempanel::SideEntry::FromLeft,
      .stripPanelY = 33,
      .firstElementX = 0,
      .listHeightTrim = 0,
      .sparkleHolder = itempanel::Holder::Panel,
      .sparkleStartA = {384, 512},
      .sparkleStartB = {384, 512},
      .flyIn = itempanel::FlyIn::Picture,
  };
  return def;
}

}  // namespace

Makup_up_Planner::Makup_up_Planner() : ItemPanelScene(table()) {}

bv::Ptr<bv::Scene> Makup_up_Planner::createScene() { return kit::sceneWith<Makup_up_Planner>(); }
