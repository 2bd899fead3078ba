/*
 * Describes one spa screen purely as data; the behaviour comes from SpaScene, which receives the
 * table through the constructor. The twelve tools run in order: foam and rinse, two rounds of
 * brush and rinse, cucumber slices, pimples, brows, eye pads, cream and steam. A tool's number is
 * its place in the list, counted from 1, and two share each panel page. The page entries,
 * plateTool, afterSlices and padBoxTool refer to tools by that number, so inserting or moving a
 * tool means changing them too.
 */
#include "spa/Spa_View.h"

#include "kit/ScreenKit.h"
#include "state/LevelTable.h"

namespace {

using spa::Bubbles;
using spa::Items;
using spa::ToolKind;

// the shower's nozzle sprays down-left: its tip and its drops sit left of and above the finger
constexpr bv::Vec2 kShowerTip{-130, 65};
// Used for both effect and effectOnPick, so the water does not jump when the first move follows
// the pick. With the finger at (300, 500) and no scaling, the drops start at (255, 560) while the
// tip that does the rinsing is at (170, 565).
constexpr bv::Vec2 kShowerHead{-45, 60};
// the brush paints under its bristles, up and left of the finger
constexpr bv::Vec2 kBrushStamp{-30, 45};
// the pimple tool and the tweezers are held above the finger
constexpr bv::Vec2 kLifted{0, 75};

// The needed counts must not exceed their lists, or the step could never finish: 40 of 42 bubbles
// and 22 of 25 checkpoints here. The item homes plus their nudge have to match the icon positions,
// as 404 + 28 = 432 does for the left pad. Designated initializers must follow the order in which
// the fields are declared, so a new entry cannot go just anywhere, and fields left out take their
// defaults.
const spa::SpaDef& table() {
  static const spa::SpaDef def{
      .className = "Spa_View",
      .level = levels::numberOf("Spa_View"),

      .background = "Spa_Bg.png",
      .face = "Spa_Char.png",
      .dirtPattern = "Spa_Dirty_Mask_%d.png",
      .dirtAt = {325, 577},
      .brows = {"Spa_Eye_Bro_Left.png", "Spa_Eye_Bro_Right.png"},
      .browsAt = {{{202, 697}, {447, 697}}},
      .underEyes = {"Spa_Eye_Down_Left.png", "Spa_Eye_Down_Right.png"},
      .underEyesAt = {{{222, 602}, {426, 602}}},
      .pimplePicture = "Spa_Pimple.png",
      .pimples = {{232, 736}, {403, 737}, {231, 556}, {225, 461}, {325, 561}, {430, 450}, {455, 561}},
      .firstMask = "Spa_Mask_1.png",
      .cream = "Spa_Mask_3.png",
      .creamAt = {324, 579},

      .bubblePicture = "Spa_Bubble_Shop.png",
      .bubbles = {{170, 686}, {228, 742}, {189, 727}, {265, 762}, {307, 763}, {227, 704},
                  {272, 709}, {310, 724}, {354, 763}, {309, 678}, {349, 714}, {391, 748},
                  {438, 737}, {351, 677}, {476, 716}, {402, 708}, {325, 630}, {326, 585},
                  {324, 540}, {287, 576}, {248, 564}, {207, 564}, {172, 570}, {186, 519},
                  {268, 522}, {226, 508}, {202, 468}, {242, 438}, {269, 408}, {306, 384},
                  {242, 483}, {347, 393}, {386, 417}, {409, 449}, {441, 478}, {458, 515},
                  {473, 559}, {375, 567}, {422, 559}, {372, 532}, {414, 522}, {490, 589}},
      .bubblesNeeded = 40,
      .checkpointPicture = "Spa_Use_Tool_7_1.png",
      .checkpointScale = 0.5f,
      .checkpoints = {{176, 696}, {228, 739}, {290, 757}, {358, 753}, {423, 740}, {473, 701},
                      {325, 689}, {327, 623}, {328, 558}, {183, 561}, {252, 559}, {199, 500},
                      {259, 497}, {240, 441}, {293, 402}, {361, 400}, {408, 445}, {391, 561},
                      {455, 565}, {409, 502}, {467, 508}, {331, 499}, {268, 698}, {386, 699},
                      {292, 555}},
      .checkpointsNeeded = 22,
      .tipPicture = "Spa_Pimple.png",
      .tipScale = 0.3f,
      .showerFace = {209, 393, 275, 500},
      .burstAt = {333, 685},

      .panelBar = "Spa_Panel.png",
      .iconPattern = "Spa_Panel_Tool_%d.png",
      .iconPickedPattern = "Spa_Panel_Tool_%d_1.png",
      .handPattern = "Spa_Use_Tool_%d.png",
      .toolsPerPage = 2,
      .tools = {{
          {.kind = ToolKind::Soap, .icon = {184, 97}, .iconNudge = -28, .pickedLook = true},
          {.kind = ToolKind::FoamShower, .icon = {430, 93}, .iconNudge = 28, .tip = kShowerTip,
           .effect = kShowerHead, .effectOnPick = kShowerHead, .hideIcon = true},
          {.kind = ToolKind::Brush, .icon = {200, 122}, .iconNudge = -28, .pickedLook = true,
           .stamp = kBrushStamp, .quietFinish = true},
          {.kind = ToolKind::MaskShower, .icon = {430, 93}, .iconNudge = 28, .tip = kShowerTip,
           .effect = kShowerHead, .effectOnPick = kShowerHead, .hideIcon = true, .dirt = 1},
          {.kind = ToolKind::Brush, .icon = {196, 121}, .iconNudge = -28, .pickedLook = true,
           .stamp = kBrushStamp, .quietFinish = true},
          {.kind = ToolKind::MaskShower, .icon = {430, 93}, .iconNudge = 28, .tip = kShowerTip,
           .effect = kShowerHead, .effectOnPick = kShowerHead, .hideIcon = true, .dirt = 2},
          {.kind = ToolKind::Display, .icon = {203, 105}, .iconNudge = -28},
          {.kind = ToolKind::Pimples, .icon = {436, 102}, .iconNudge = 28, .hand = kLifted,
           .tip = {-50, 170}, .hideIcon = true},
          {.kind = ToolKind::Tweezers, .icon = {206, 102}, .iconNudge = -28, .hand = kLifted,
           .tip = {-75, 160}, .hideIcon = true, .hints = true, .opensPads = true,
           .frames = {"Spa_Use_Tool_9.png", "Spa_Use_Tool_9_1.png"}},
          {.kind = ToolKind::Display, .icon = {446, 103}, .iconNudge = 28},
          {.kind = ToolKind::Cream, .icon = {204, 113}, .iconNudge = -28, .pickedLook = true},
          {.kind = ToolKind::Steamer, .icon = {440, 107}, .iconNudge = 28, .hideIcon = true},
      }},
      .pages =
          {
              {.bake = true, .select = 1, .bubbles = Bubbles::Wobble},
              {.bake = true, .mask = "Spa_Mask_1.png", .select = 3, .bubbles = Bubbles::Hide},
              {.bake = true, .mask = "Spa_Mask_2.png", .select = 5},
              {.hold = 7, .items = Items::Slices, .clearFace = true},
              {.select = 9, .items = Items::Pads},
              {.select = 11},
          },

      .plateTool = 7,
      .secondSlice = "Spa_Use_Tool_7.png",
      .sliceIcons = {"BS_Panel_Cucumber.png", "BS_Panel_Cucumber.png"},
      .sliceIconsAt = {{{131, 120}, {218, 120}}},
      .sliceSpots = {{{227, 623}, {423, 625}}},
      .sliceHomes = {{{159, 120}, {246, 120}}},
      .sliceHomeNudge = -28,
      .afterSlices = 8,
      .padBoxTool = 10,
      .secondPad = "Spa_Use_Tool_10_1.png",
      .padIcons = {"Spa_Panel_Eye_Left.png", "Spa_Panel_Eye_Right.png"},
      .padIconsAt = {{{432, 108}, {512, 108}}},
      .padSpots = {{{221, 589}, {428, 590}}},
      .padHomes = {{{404, 108}, {484, 108}}},
      .padHomeNudge = 28,

      .popFx = "pimple.plist",
      .moveFx = "MoveParticle.plist",
      .steamFx = "steamer.plist",
  };
  // The object is static, so the reference stays valid after the return, and every call hands out
  // the same table. It is built once, on the first call, which is also when the level number is
  // looked up.
  return def;
}

}  // namespace

// The table is fetched while the base class is being constructed, before Spa_View itself exists.
// That works because table() is a free function and needs nothing from the object.
Spa_View::Spa_View() : SpaScene(table()) {}

// The template argument is all that ties the shared scene helper to this screen.
bv::Ptr<bv::Scene> Spa_View::createScene() { return kit::sceneWith<Spa_View>(); }
