/*
 * Defines the planner's dress-up as a table for ItemPanelScene, which does the building, choosing
 * and unlocking. Unlike a table that keeps the layout defaults, it raises and shrinks the figure
 * and puts the bursts in the panel container, so positions on the figure and burst targets are in
 * different coordinates.
 */
#include "dressup/Dressup_View_Planner.h"

#include "kit/ScreenKit.h"
#include "state/Globals.h"
#include "state/LevelTable.h"
#include "state/StoredKeys.h"

namespace {

using itempanel::FigurePart;

const itempanel::ItemPanelDef& table() {
  // Burst targets must allow for figureScale and figureRaise by hand, as the scaling is about
  // (320, 568): a figure point at height 1050 is drawn at 568 + 482 * 0.85 + 50 = 1027.7, about
  // where the hair's target of 1028 lies. Change either figure value and all the targets need
  // working out again. The hands and the bag have z 2 and so stay above the z 0 parts; among
  // themselves list order decides. Makeup families begin at 9 because categories take 1..8 of the
  // same picture pattern.
  static const itempanel::ItemPanelDef def{
      .className = "Dressup_View_Planner",
      .level = levels::numberOf("Dressup_View_Planner"),
      .doneLockNumber = 8,
      .background = "Dressup_bg_Planner.png",
      .sidePanel = "Dressup_View_Penal.png",
      .stripPanel = "Dressup_View_Sub_Penal.png",
      .buttonPattern = "Botam_Planner_dressup_item_%d.png",
      .buttonSelectedPattern = "Botam_Planner_dressup_item_%d_1.png",
      .stripItemPattern = "Dressup_Planner_View_panel_%d_%d.png",
      .wornPattern = "Dressup_Planner_use_item_%d_%d.png",
      .lockKeyPattern = stored::kDressupPlannerLockPattern,
      // the bursts live in the unscaled panel container, so their targets are not scaled
      .categories =
          {
              {&Top_Planner, {325, 802}, {325, 802}},
              {&Bottom_Planner, {317, 568}, {317, 568}},
              {&Bag_Planner, {416, 595}, {416, 595}},
              {&Breslate_Planner, {238, 701}, {238, 701}},
              {&Shoes_Planner, {312, 256}, {312, 256}},
              {&Earring_count_Planner, {277, 952}, {362, 952}},
              {&Necklace_Count_Planner, {318, 887}, {318, 887}},
              {&Hair_Count_Planner, {320, 1028}, {320, 1028}},
          },
      // makeup families 9..14 come from the planner's makeup; the hands cover the clothes and
      // the bracelet, and the bag hangs over the hands
      .figure =
          {
              FigurePart::fixed("Dressup_EyeWhite_Planner.png"),
              FigurePart::shown(10, &Eyeball_count_Planner),
              FigurePart::fixed("Dressup_Body_Planner.png"),
              FigurePart::shown(9, &Blush_count_Planner),
              FigurePart::shown(13, &eyeShadow_Count_Planner),
              FigurePart::shown(14, &EyeLine_Count_Planner),
              FigurePart::shown(11, &Eye_Maskara_Planner),
              FigurePart::shown(12, &Lip_Count_Planner),
              FigurePart::worn(5),
              FigurePart::worn(2),
              FigurePart::worn(1),
              FigurePart::worn(4),
              FigurePart::worn(7),
              FigurePart::worn(8),
              FigurePart::worn(6),
              FigurePart::fixed("Dressup_Body_Planner_Hand.png", 2),
              FigurePart::fixed("Dressup_Body_Planner_Hand_2.png", 2),
              FigurePart::worn(3, 2),
          },
      .figureRaise = 50,
      .figureScale = 0.85f,
      .sparkleHolder = itempanel::Holder::Panel,
      .flyHolder = itempanel::Holder::Character,
  };
  return def;
}

}  // namespace

// The table is filled on the first call and reused afterwards, so entering the level again looks
// up no level number; the current choices still show, because the table holds pointers to the
// globals, not their values.
Dressup_View_Planner::Dressup_View_Planner() : ItemPanelScene(table()) {}

bv::Ptr<bv::Scene> Dressup_View_Planner::createScene() {
  return kit::sceneWith<Dressup_View_Planner>();
}
