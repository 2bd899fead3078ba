/*
 * Configures the shared item-panel level for the bride's makeup: one constant table of pictures,
 * selection globals, positions and layout goes to the ItemPanelScene constructor, and nothing here
 * overrides the level's behaviour.
 */
#include "dressup/Makup_up.h"

#include "kit/ScreenKit.h"
#include "state/Globals.h"
#include "state/LevelTable.h"
#include "state/StoredKeys.h"

namespace {

using itempanel::FigurePart;

// ItemPanelScene keeps a reference to this table, not a copy, so the table must outlive every
// scene; a function-local static does, and all instances share it. The rows hold addresses of the
// selection globals, so the table can stay const while the choices change.
const itempanel::ItemPanelDef& table() {
  // A row's place in categories is its 1-based number, the one FigurePart::worn takes: worn(4) is
  // the fourth row, Lip_Count. Moving a row therefore means renumbering the figure. A category
  // with a single spot, such as the lips, gives the same point twice.
  static const itempanel::ItemPanelDef def{
      .className = "Makup_up",
      .level = levels::numberOf("Makup_up"),
      .doneLockNumber = 3,
      .background = "makeup_bg.png",
      .sidePanel = "makeup_side_panel.png",
      .stripPanel = "Makeup_Penal.png",
      .buttonPattern = "Botam_makup_item_%d.png",
      .buttonSelectedPattern = "Botam_makup_item_%d_1.png",
      .stripItemPattern = "makup_panel_%d_%d.png",
      .wornPattern = "makeup_use_item_%d_%d.png",
      .lockKeyPattern = stored::kMakeupLockPattern,
      .categories =
          {
              {&Blush_count, {265, 579}, {468, 571}},
              {&Eyeball_count, {288, 682}, {445, 685}},
              {&Eye_Maskara, {288, 709}, {443, 706}},
              {&Lip_Count, {362, 557}, {362, 557}},
              {&eyeShadow_Count, {289, 717}, {444, 713}},
              {&EyeLine_Count, {289, 716}, {446, 716}},
              {&Earring_count, {226, 620}, {500, 620}},
              {&Necklace_Count, {363, 351}, {363, 351}},
              {&Hair_Count, {360, 863}, {360, 863}},
          },
      .figure =
          {
              FigurePart::fixed("makeup_EyeWhite.png"),
              FigurePart::worn(2),
              FigurePart::fixed("macup_char_1.png"),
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

Makup_up::Makup_up() : ItemPanelScene(table()) {}

bv::Ptr<bv::Scene> Makup_up::createScene() { return kit::sceneWith<Makup_up>(); }
