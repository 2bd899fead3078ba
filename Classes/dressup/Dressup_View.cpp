/*
 * Supplies the bride's dress-up to ItemPanelScene as one static table, built on first use. The
 * base reads the selection globals while building the figure, so earlier choices reappear; a tap
 * in a strip then writes the category's global and later swaps that category's worn picture.
 */
#include "dressup/Dressup_View.h"

#include "kit/ScreenKit.h"
#include "state/Globals.h"
#include "state/LevelTable.h"
#include "state/StoredKeys.h"

namespace {

using itempanel::FigurePart;

const itempanel::ItemPanelDef& table() {
  // Worn and shown parts share wornPattern, so makeup families must stay clear of the category
  // numbers 1..7: an eighth category would draw from the blush pictures of family 8. Shown parts
  // are read once, at building, and choosing never changes them. All parts have z 0, so list order
  // alone sets the depth, which puts the earrings, worn(4), over the hair. secondSparkle keeps its
  // default of true: gloves and earrings burst at two places, the other categories twice at one.
  static const itempanel::ItemPanelDef def{
      .className = "Dressup_View",
      .level = levels::numberOf("Dressup_View"),
      .doneLockNumber = 8,
      .background = "Dressup_bg.png",
      .sidePanel = "Dressup_View_Penal.png",
      .stripPanel = "Dressup_View_Sub_Penal.png",
      .buttonPattern = "Botam_dressup_item_%d.png",
      .buttonSelectedPattern = "Botam_dressup_item_%d_1.png",
      .stripItemPattern = "Dressup_View_panel_%d_%d.png",
      .wornPattern = "Dressup_use_item_%d_%d.png",
      .lockKeyPattern = stored::kDressupLockPattern,
      .categories =
          {
              {&Dress_Count, {255, 616}, {255, 616}},
              {&Gloves_Count, {117, 729}, {387, 880}},
              {&Flowers_Count, {429, 961}, {429, 961}},
              {&Earring_count, {227, 988}, {307, 988}},
              {&Necklace_Count, {262, 916}, {262, 916}},
              {&Hair_Count, {269, 1061}, {269, 1061}},
              {&Hair_Band, {270, 1061}, {270, 1061}},
          },
      // the makeup families 8..13 were chosen in the bride's makeup and are only shown here
      .figure =
          {
              FigurePart::fixed("Dressup_EyeWhite.png"),
              FigurePart::shown(9, &Eyeball_count),
              FigurePart::fixed("Dressup_Body.png"),
              FigurePart::fixed("Dressup_Shoes.png"),
              FigurePart::shown(8, &Blush_count),
              FigurePart::shown(12, &eyeShadow_Count),
              FigurePart::shown(10, &EyeLine_Count),
              FigurePart::shown(13, &Eye_Maskara),
              FigurePart::shown(11, &Lip_Count),
              FigurePart::worn(1),
              FigurePart::worn(2),
              FigurePart::worn(3),
              FigurePart::worn(5),
              FigurePart::worn(6),
              FigurePart::worn(7),
              FigurePart::worn(4),
          },
  };
  return def;
}

}  // namespace

Dressup_View::Dressup_View() : ItemPanelScene(table()) {}

bv::Ptr<bv::Scene> Dressup_View::createScene() { return kit::sceneWith<Dressup_View>(); }
