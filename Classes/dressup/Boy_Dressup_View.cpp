/*
 * Describes the groom's dress-up as data and leaves the behaviour to ItemPanelScene. The
 * constructor passes the static table to the base, whose init() builds the figure, the category
 * list and the strips from it; later choices write through the globals named here.
 */
#include "dressup/Boy_Dressup_View.h"

#include "kit/ScreenKit.h"
#include "state/Globals.h"
#include "state/LevelTable.h"
#include "state/StoredKeys.h"

namespace {

using itempanel::FigurePart;

const itempanel::ItemPanelDef& table() {
  // A category's number is its place in `categories`, counted from 1, and goes into its picture
  // names and lock keys. Boy_Hair is third, so the value 4 shows "Boy_Dressup_use_item_3_4.png";
  // moving a row means renaming its pictures and orphans the unlocks already stored.
  static const itempanel::ItemPanelDef def{
      .className = "Boy_Dressup_View",
      .level = levels::numberOf("Boy_Dressup_View"),
      .doneLockNumber = 8,
      .background = "Boy_Dressup_Bg.png",
      .sidePanel = "Dressup_View_Penal.png",
      .stripPanel = "Dressup_View_Sub_Penal.png",
      .buttonPattern = "Botam_Boy_dressup_item_%d.png",
      .buttonSelectedPattern = "Botam_Boy_dressup_item_%d_1.png",
      .stripItemPattern = "Boy_Dressup_View_panel_%d_%d.png",
      .wornPattern = "Boy_Dressup_use_item_%d_%d.png",
      .lockKeyPattern = stored::kBoyDressupLockPattern,
      // one burst only: the second target is never used
      .categories =
          {
              {&Boy_Dress_Count, {288, 719}, {288, 719}},
              {&Boy_Beared, {289, 952}, {289, 952}},
              {&Boy_Hair, {291, 1063}, {291, 1063}},
              {&Boy_Goggles, {288, 1015}, {288, 1015}},
              {&Boy_Broch, {348, 807}, {348, 807}},
          },
      // the groom shows no makeup; his glasses go under his hair
      .figure =
          {
              FigurePart::fixed("Boy_Dressup_Charcter.png"),
              FigurePart::worn(1),
              FigurePart::worn(2),
              FigurePart::worn(4),
              FigurePart::worn(3),
              FigurePart::worn(5),
          },
      .secondSparkle = false,
  };
  return def;
}

}  // namespace

Boy_Dressup_View::Boy_Dressup_View() : ItemPanelScene(table()) {}

bv::Ptr<bv::Scene> Boy_Dressup_View::createScene() { return kit::sceneWith<Boy_Dressup_View>(); }
