// The table a spa level is built from: its pictures, the face targets and where they lie, the
// twelve tools with the offsets of their pictures, tips and effects, the panel pages and what
// each one sets up, and the few rules in which the two spa levels differ.
//
// Positions are design units in the content container (icons: in their panel page). Where the
// game multiplies a value by the screen factors, the table holds it before the multiplication.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Types.h"

namespace spa {

inline constexpr int kTools = 12;

enum class ToolKind {
  Display,     // a plate or a box on the panel; its items are dragged, never the tool itself
  Soap,        // shows the hidden foam bubbles under the tip
  FoamShower,  // hides shown bubbles once the foam is complete
  Brush,       // erases the baked face along the stroke so the mask shows; counts checkpoints
  MaskShower,  // fades the mask and one dirt layer together, one step per move
  DropShower,  // fades the mask, its dirt layer just below it, and sprinkles the water drops
  Towel,       // wipes the drops the shower left
  Pimples,     // pops the pimples under the tip
  Tweezers,    // fades the brows by 5 per move, plucking at most every 0.4 s
  Cream,       // fades the cream in, one step per move
  Steamer,     // fades the cream out, one step per move
  Spray,       // uses up the spray level over the face, puffing at most every 0.4 s
};

struct ToolDef {
  ToolKind kind = ToolKind::Display;
  bv::Vec2 icon{};  // in its page, before the screen factors
  float iconNudge = 0;       // added to the icon's x after the factors (never scaled)
  bv::Vec2 hand{};  // the tool picture from the finger
  bv::Vec2 tip{};  // the working tip from the finger
  bv::Vec2 effect{};  // its particle effect from the finger while dragged
  bv::Vec2 effectOnPick{};  // showers: the effect from the finger at touch down
  bv::Vec2 anchor{0.5f, 0.5f};  // of the tool picture
  bool pickedLook = false;   // the icon shows its "_1" picture while the tool is held
  bool hideIcon = false;     // the icon is hidden while the tool is held
  int dirt = 0;              // showers: the dirt layer (1, 2) fading with the mask; 0 none
  bv::Vec2 stamp{};  // brushes: where the erasing stamps go, from the stroke
  bool tipAtStamps = false;  // brushes: the tip follows the stamps, so checkpoints count there
  bool quietFinish = false;  // brushes: every effect stops when the job is done
  bool hints = false;        // tweezers: hint hands blink over both brows while held
  bool opensPads = false;    // tweezers: done hands on to the eye pads instead of the next tool
  std::array<const char*, 2> frames{};  // tweezers, spray: the pictures of one pluck or puff
};

enum class Bubbles { Untouched, Hide, Wobble };
enum class Items { None, Slices, Pads };

// what layer_opacity() sets up for one page, after dimming every icon
struct PageDef {
  bool bake = false;          // the face is baked afresh; progress, stepReady, checkpoints reset
  const char* mask = nullptr; // the mask picture shown in full under the bake; null: untouched
  int select = 0;             // tool whose icon becomes selectable (0: none)
  int hold = 0;               // tool whose icon is shown held (0: none)
  Bubbles bubbles = Bubbles::Untouched;
  bool drops = false;         // the water drops hidden and dripping, not yet wipeable
  Items items = Items::None;  // Slices: their icons selectable; Pads: their icons shown dimmed
  bool clearFace = false;     // the bake cleared (the face items show directly), the mask hidden
};

struct SpaDef {
  const char* className{};
  int level{};

  // --- the face ---
  const char* background{};
  const char* face{};
  const char* dirtPattern{};  // "%d" with 1 and 2
  bv::Vec2 dirtAt{};
  const char* sprayLevel = nullptr;    // hidden picture whose opacity is the spray's work left
  std::array<const char*, 2> brows{};
  std::array<bv::Vec2, 2> browsAt{};
  std::array<const char*, 2> underEyes{};  // null: none
  std::array<bv::Vec2, 2> underEyesAt{};
  const char* pimplePicture = nullptr;
  std::vector<bv::Vec2> pimples{};
  const char* firstMask{};
  bool maskShownAfterBake = false;     // the mask starts at full opacity under the first bake
  const char* cream = nullptr;         // null: none
  bv::Vec2 creamAt{};

  // --- targets ---
  const char* bubblePicture = nullptr;
  std::vector<bv::Vec2> bubbles{};
  int bubblesNeeded = 0;
  const char* checkpointPicture{};
  float checkpointScale{};
  std::vector<bv::Vec2> checkpoints{};
  int checkpointsNeeded{};
  const char* dropPicture = nullptr;
  std::vector<bv::Vec2> drops{};
  float dropFall = 20;                 // how far a drop drips below its place
  const char* tipPicture{};
  float tipScale{};
  bv::Rect showerFace{};  // where the mask showers act (before the factors)
  bv::Rect sprayFace{};
  bv::Vec2 burstAt{};  // the sparkle burst of a finished tool

  // --- the panel ---
  const char* panelBar{};
  const char* iconPattern{};  // "%d" with the tool number
  const char* iconPickedPattern{};
  const char* handPattern{};
  int toolsPerPage{};
  std::array<ToolDef, kTools> tools{};
  std::vector<PageDef> pages{};

  // --- items dragged onto the eyes ---
  int plateTool{};  // its tool picture is the first slice
  const char* secondSlice{};
  std::array<const char*, 2> sliceIcons{};
  std::array<bv::Vec2, 2> sliceIconsAt{};
  std::array<bv::Vec2, 2> sliceSpots{};
  std::array<bv::Vec2, 2> sliceHomes{};  // where a slice slides back to (before the nudge)
  float sliceHomeNudge = 0;
  int afterSlices{};  // the tool made selectable when the slices come back
  bool checkAtClockStart = false;      // Check_View at once, not when the clock's pause ends
  int padBoxTool = 0;                  // 0: no eye pads; else its tool picture is the left pad
  const char* secondPad = nullptr;
  std::array<const char*, 2> padIcons{};
  std::array<bv::Vec2, 2> padIconsAt{};
  std::array<bv::Vec2, 2> padSpots{};
  std::array<bv::Vec2, 2> padHomes{};
  float padHomeNudge = 0;

  // --- particle files (null: the level has none) ---
  const char* popFx = nullptr;
  const char* moveFx = nullptr;
  const char* steamFx = nullptr;
  const char* sprayFx = nullptr;
};

}  // namespace spa
