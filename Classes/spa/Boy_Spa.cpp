/*
 * Describes the groom's spa level as one constant table and leaves SpaScene to build and run it.
 * The constructor passes the table to the base, which keeps it by reference and reads it while
 * building the nodes, setting up pages and running the clock. Tools and pages are tied by
 * position: tool n is entry n - 1 of the tools and lies on page (n - 1) / 3. Moving a row
 * therefore changes its picture numbers and its page, and the tool numbers in select, hold,
 * plateTool and afterSlices have to follow.
 */
#include "spa/Boy_Spa.h"

#include "kit/ScreenKit.h"
#include "state/LevelTable.h"

namespace {

using spa::Items;
using spa::ToolKind;

// the hand shower is held by its grip (anchor low and right), its head far up and left
constexpr bv::Vec2 kShowerTip{-120, 125};
// Offsets count from the finger: with screen factors of 1, a finger at (300, 400) has the water
// effect at (260, 580) during the drag.
constexpr bv::Vec2 kShowerHead{-40, 180};
// At touch down the effect starts 20 further left and 30 higher than it sits during the drag.
constexpr bv::Vec2 kShowerHeadOnPick{-60, 210};
// An anchor is a fraction of the picture's size, not an offset in design units: 70% across, 20%
// up.
constexpr bv::Vec2 kShowerGrip{0.7f, 0.2f};
// the second and third brushes paint left of and well above the finger
constexpr bv::Vec2 kHighStamp{-30, 80};

// Built on the first call and kept until the program ends. It has to be static because SpaScene
// holds a reference to it, not a copy. Entries left out keep SpaDef's defaults: padBoxTool stays
// 0, so buildItems() stops after the slices, and popFx, moveFx and steamFx stay null, so
// addEffect() creates nothing for them.
const spa::SpaDef& table() {
  // Designated initializers must follow the order in which SpaDef declares its members, so a new
  // entry goes where its member stands there.
  static const spa::SpaDef def{
      .className = "Boy_Spa",
      .level = levels::numberOf("Boy_Spa"),

      .background = "BS_Bg.png",
      .face = "BS_Char.png",
      .dirtPattern = "BS_Dirty_Mask_%d.png",
      .dirtAt = {320, 568},
      .sprayLevel = "BS_Dirty_Mask_1.png",
      .brows = {"BS_Eye_Bro_Left.png", "BS_Eye_Bro_Right.png"},
      .browsAt = {{{231, 789}, {410, 788}}},
      .firstMask = "BS_Mask_1.png",
      .maskShownAfterBake = true,

      .checkpointPicture = "BS_Use_Tool_10.png",
      .checkpointScale = 0.45f,
      .checkpoints = {{191, 814}, {248, 817}, {307, 814}, {366, 818}, {423, 822}, {317, 761},
                      {316, 706}, {188, 681}, {248, 674}, {213, 630}, {266, 608}, {374, 601},
                      {367, 676}, {428, 677}, {402, 639}, {303, 656}, {448, 771}, {170, 761}},
      .checkpointsNeeded = 17,
      .dropPicture = "BS_Water_Drop.png",
      .drops = {{203, 831}, {316, 792}, {446, 831}, {212, 680}, {438, 688}, {259, 656},
                {374, 652}, {316, 696}},
      .tipPicture = "Spa_Pimple.png",
      .tipScale = 0.5f,
      .showerFace = {187, 481, 275, 500},
      .sprayFace = {209, 382, 275, 500},
      .burstAt = {320, 684},

      .panelBar = "BS_Panel.png",
      .iconPattern = "BS_Panel_Tool_%d.png",
      .iconPickedPattern = "BS_Panel_Tool_%d_1.png",
      .handPattern = "BS_Use_Tool_%d.png",
      .toolsPerPage = 3,
      .tools = {{
          {.kind = ToolKind::Brush, .icon = {111, 110}, .pickedLook = true, .tipAtStamps = true},
          {.kind = ToolKind::DropShower, .icon = {338, 107}, .tip = kShowerTip,
           .effect = kShowerHead, .effectOnPick = kShowerHeadOnPick, .anchor = kShowerGrip,
           .hideIcon = true, .dirt = 1},
          {.kind = ToolKind::Towel, .icon = {553, 109}, .hideIcon = true},
          {.kind = ToolKind::Brush, .icon = {113, 119}, .pickedLook = true, .stamp = kHighStamp,
           .tipAtStamps = true},
          {.kind = ToolKind::DropShower, .icon = {338, 107}, .tip = kShowerTip,
           .effect = kShowerHead, .effectOnPick = kShowerHeadOnPick, .anchor = kShowerGrip,
           .hideIcon = true, .dirt = 2},
          {.kind = ToolKind::Towel, .icon = {553, 109}, .hideIcon = true},
          {.kind = ToolKind::Brush, .icon = {112, 113}, .pickedLook = true, .stamp = kHighStamp,
           .tipAtStamps = true},
          {.kind = ToolKind::DropShower, .icon = {338, 107}, .tip = kShowerTip,
           .effect = kShowerHead, .effectOnPick = kShowerHeadOnPick, .anchor = kShowerGrip,
           .hideIcon = true},
          {.kind = ToolKind::Towel, .icon = {553, 109}, .hideIcon = true},
          {.kind = ToolKind::Display, .icon = {117, 113}},
          {.kind = ToolKind::Tweezers, .icon = {347, 110}, .tip = {-85, 55}, .hideIcon = true,
           .frames = {"BS_Use_Tool_11.png", "BS_Use_Tool_11_1.png"}},
          {.kind = ToolKind::Spray, .icon = {549, 148}, .tip = {-20, 75}, .effect = {-7, 85},
           .hideIcon = true, .frames = {"BS_Use_Tool_12_1.png", "BS_Use_Tool_12.png"}},
      }},
      .pages =
          {
              {.bake = true, .mask = "BS_Mask_1.png", .select = 1, .drops = true},
              {.bake = true, .mask = "BS_Mask_2.png", .select = 4, .drops = true},
              {.bake = true, .mask = "BS_Mask_3.png", .select = 7, .drops = true},
              {.hold = 10, .items = Items::Slices, .clearFace = true},
          },

      .plateTool = 10,
      .secondSlice = "BS_Use_Tool_10.png",
      .sliceIcons = {"BS_Panel_Cucumber.png", "BS_Panel_Cucumber.png"},
      .sliceIconsAt = {{{81, 119}, {154, 119}}},
      .sliceSpots = {{{232, 717}, {399, 716}}},
      .sliceHomes = {{{81, 119}, {154, 119}}},
      .afterSlices = 11,
      .checkAtClockStart = true,

      .sprayFx = "spray_2.plist",
  };
  return def;
}

}  // namespace

// The face, panel and clock do not exist yet after construction; init() builds them from the
// table.
Boy_Spa::Boy_Spa() : SpaScene(table()) {}

bv::Ptr<bv::Scene> Boy_Spa::createScene() { return kit::sceneWith<Boy_Spa>(); }
