// The game's process-wide state: screen fitting, audio switches, navigation and progress,
// what the player chose, the stage items, and the advert lists. Plain variables, touched only
// from the main thread; they start from these values at every process start.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Types.h"

// --- screen fitting (set at launch) ---
extern bv::Size screenSize;            // 640 x 1136 portrait, 1136 x 640 otherwise
extern bv::Size CurscreenSize;         // window size in device pixels at launch
extern bv::Size ViewResolutionSize;    // visible area in design units
extern float GameLayerPositionX;       // offsets that centre scene content
extern float GameLayerPositionY;
extern float LongdeviceScaleYDiff;     // 38 on long portrait screens
extern float deviceResolutionScale;
extern float designResolutionScale;
extern bv::Size deviceResolutionSize;

// --- audio switches ---
extern bool isMusicOn;
extern bool isSoundOn;

// --- navigation and progress ---
extern int Which_Level;                // the level last chosen on the map (state/LevelTable.h)
extern int Is_Level_Complated[15];     // entry n = 1 once level n is finished in this run

// --- selection memory: 1-based chosen item per category, 0 = nothing ---
extern int Blush_count, Eyeball_count, Eye_Maskara, Lip_Count, eyeShadow_Count, EyeLine_Count;
extern int Earring_count, Necklace_Count, Hair_Count;
extern int Dress_Count, Gloves_Count, Flowers_Count, Hair_Band;
extern int Blush_count_Planner, Eyeball_count_Planner, Eye_Maskara_Planner, Lip_Count_Planner;
extern int eyeShadow_Count_Planner, EyeLine_Count_Planner, Earring_count_Planner;
extern int Necklace_Count_Planner, Hair_Count_Planner;
extern int Top_Planner, Bottom_Planner, Bag_Planner, Breslate_Planner, Shoes_Planner;
extern int Boy_Dress_Count, Boy_Beared, Boy_Hair, Boy_Goggles, Boy_Broch;

// --- stage items: entries 1..6 hold the chosen variant (1..10) ---
extern int Count_Item_Mandap[10];

// --- advertising and links ---
extern int SECOND_AFTER_AD;
extern std::vector<std::string> BannerAd, FullAd, RewardAd;
extern std::vector<std::string> More_Link;
extern const char* AppActivityPath;    // host class, slash-separated JNI form
extern const char* AppActivityPath1;

namespace game {
// the design size, for the whole run
inline constexpr bv::Size kDesignSize{640, 1136};
// every global back to its initial value, and every process-wide object registered with
// onResetGlobals dropped (the ad singleton: its next use builds it afresh from the store), so
// tests start each case from a fresh process state
void resetGlobals();
// `drop` runs at every later resetGlobals. The parts above the state keep their singletons
// themselves; this lets them be dropped with it without the state knowing them. Registering
// the same function again changes nothing.
void onResetGlobals(void (*drop)());
// every global above by its own name, for the state dump
bv::Json globalsJson();
}  // namespace game
