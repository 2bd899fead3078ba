/*
 * Defines the process-wide variables that the launch code and the screens read and write directly,
 * each with its starting value, and one function that puts them back. Launch works out the sizes
 * and offsets from the window and loads the two audio switches from the stored settings; the level
 * map records the chosen level here.
 */
#include "shell/Globals.h"

#include <algorithm>

#include "shell/BuildConfig.h"

bv::Size screenSize{0, 0};
bv::Size CurscreenSize{0, 0};
bv::Size ViewResolutionSize{640, 1136};
float GameLayerPositionX = 0;
float GameLayerPositionY = 0;
float LongdeviceScaleYDiff = 0;
float deviceResolutionScale = 0;
float designResolutionScale = 0;
bv::Size deviceResolutionSize{640, 1136};

bool isMusicOn = true;
bool isSoundOn = true;

int Which_Level = 1;
// Indexed by the level number itself, unlike the level map's own arrays, which count from
// levels::kFirst. The highest level number must therefore stay below 15.
int Is_Level_Complated[15] = {};

// No initialisers are needed, since statics start at zero, but each counter must also be in the
// list in resetGlobals or it keeps its old value there.
int Blush_count, Eyeball_count, Eye_Maskara, Lip_Count, eyeShadow_Count, EyeLine_Count;
int Earring_count, Necklace_Count, Hair_Count;
int Dress_Count, Gloves_Count, Flowers_Count, Hair_Band;
int Blush_count_Planner, Eyeball_count_Planner, Eye_Maskara_Planner, Lip_Count_Planner;
int eyeShadow_Count_Planner, EyeLine_Count_Planner, Earring_count_Planner;
int Necklace_Count_Planner, Hair_Count_Planner;
int Top_Planner, Bottom_Planner, Bag_Planner, Breslate_Planner, Shoes_Planner;
int Boy_Dress_Count, Boy_Beared, Boy_Hair, Boy_Goggles, Boy_Broch;

int Count_Item_Mandap[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0};

int SECOND_AFTER_AD = 0;
std::vector<std::string> BannerAd, FullAd, RewardAd;
std::vector<std::string> More_Link;
const char* AppActivityPath = game::config::kHostClassPath;
const char* AppActivityPath1 = game::config::kHostClassPath;

namespace game {

// Repeats the starting values above by hand, so a changed default has to be changed in both
// places. The two class path pointers are left as they are.
void resetGlobals() {
  screenSize = {0, 0};
  CurscreenSize = {0, 0};
  ViewResolutionSize = {640, 1136};
  GameLayerPositionX = GameLayerPositionY = LongdeviceScaleYDiff = 0;
  deviceResolutionScale = designResolutionScale = 0;
  deviceResolutionSize = {640, 1136};
  isMusicOn = isSoundOn = true;
  Which_Level = 1;
  std::fill(std::begin(Is_Level_Complated), std::end(Is_Level_Complated), 0);
  for (int* g : {&Blush_count, &Eyeball_count, &Eye_Maskara, &Lip_Count, &eyeShadow_Count,
                 &EyeLine_Count, &Earring_count, &Necklace_Count, &Hair_Count, &Dress_Count,
                 &Gloves_Count, &Flowers_Count, &Hair_Band, &Blush_count_Planner,
                 &Eyeball_count_Planner, &Eye_Maskara_Planner, &Lip_Count_Planner,
                 &eyeShadow_Count_Planner, &EyeLine_Count_Planner, &Earring_count_Planner,
                 &Necklace_Count_Planner, &Hair_Count_Planner, &Top_Planner, &Bottom_Planner,
                 &Bag_Planner, &Breslate_Planner, &Shoes_Planner, &Boy_Dress_Count, &Boy_Beared,
                 &Boy_Hair, &Boy_Goggles, &Boy_Broch})
    *g = 0;
  int mandap[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  std::copy(std::begin(mandap), std::end(mandap), std::begin(Count_Item_Mandap));
  SECOND_AFTER_AD = 0;
  BannerAd.clear();
  FullAd.clear();
  RewardAd.clear();
  More_Link.clear();
}

}  // namespace game
