/*
 * Defines the game's global variables with their starting values and handles them as one set in
 * two places: resetGlobals restores them and globalsJson writes them out under their own names.
 * Other parts read and write the variables directly, so nothing here notices a change. Singletons
 * kept elsewhere join in through onResetGlobals, whose functions run once the variables are
 * restored. The reset repeats the starting values, so a new variable needs its definition, its
 * reset and its line in the dump.
 */
#include "state/Globals.h"

#include <algorithm>

#include "state/BuildConfig.h"
#include "state/LevelTable.h"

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
int Is_Level_Complated[15] = {};
// A level uses its own number as index, so entry 0 belongs to no level and the array must be
// longer than the last number: with levels 1 to 11 the check is 11 < 15.
static_assert(levels::kLast < int(std::size(Is_Level_Complated)), "an entry for every level");

int Blush_count, Eyeball_count, Eye_Maskara, Lip_Count, eyeShadow_Count, EyeLine_Count;
int Earring_count, Necklace_Count, Hair_Count;
int Dress_Count, Gloves_Count, Flowers_Count, Hair_Band;
int Blush_count_Planner, Eyeball_count_Planner, Eye_Maskara_Planner, Lip_Count_Planner;
int eyeShadow_Count_Planner, EyeLine_Count_Planner, Earring_count_Planner;
int Necklace_Count_Planner, Hair_Count_Planner;
int Top_Planner, Bottom_Planner, Bag_Planner, Breslate_Planner, Shoes_Planner;
int Boy_Dress_Count, Boy_Beared, Boy_Hair, Boy_Goggles, Boy_Broch;

// Ones, because variants count from 1. resetGlobals repeats this list, so the two must change
// together.
int Count_Item_Mandap[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0};

int SECOND_AFTER_AD = 0;
std::vector<std::string> BannerAd, FullAd, RewardAd;
std::vector<std::string> More_Link;
const char* AppActivityPath = game::config::kHostClassPath;
const char* AppActivityPath1 = game::config::kHostClassPath;

namespace game {

namespace {
// A static inside a function is built at the first call, so another source file can register from
// a static initialiser whichever file is initialised first.
std::vector<void (*)()>& dropsAtReset() {
  static std::vector<void (*)()> drops;
  return drops;
}
}  // namespace

// Null is ignored and a function already listed is not added twice, so its drop runs once per
// reset however often it was registered.
void onResetGlobals(void (*drop)()) {
  auto& drops = dropsAtReset();
  if (drop && std::find(drops.begin(), drops.end(), drop) == drops.end()) drops.push_back(drop);
}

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
  // A selection left out here would carry its value over into the next test case.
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
  // Runs last, so a drop function finds the variables already restored. The list is kept for later
  // resets. A drop must not register a new function: push_back could move the vector's storage
  // while this loop walks it.
  for (auto drop : dropsAtReset()) drop();
}

namespace {

bv::Json sizeJson(bv::Size s) {
  bv::Json j = bv::Json::object();
  j.set("width", s.width);
  j.set("height", s.height);
  return j;
}

// Taking the array by reference keeps its length in the type, so N is deduced: 15 for
// Is_Level_Complated, 10 for Count_Item_Mandap.
template <size_t N>
bv::Json intsJson(const int (&values)[N]) {
  bv::Json::Array a;
  for (int v : values) a.emplace_back(v);
  return bv::Json(std::move(a));
}

bv::Json stringsJson(const std::vector<std::string>& values) {
  bv::Json::Array a;
  for (auto& v : values) a.emplace_back(v);
  return bv::Json(std::move(a));
}

}  // namespace

bv::Json globalsJson() {
  bv::Json j = bv::Json::object();
  j.set("screenSize", sizeJson(screenSize));
  j.set("CurscreenSize", sizeJson(CurscreenSize));
  j.set("ViewResolutionSize", sizeJson(ViewResolutionSize));
  j.set("GameLayerPositionX", GameLayerPositionX);
  j.set("GameLayerPositionY", GameLayerPositionY);
  j.set("LongdeviceScaleYDiff", LongdeviceScaleYDiff);
  j.set("deviceResolutionScale", deviceResolutionScale);
  j.set("designResolutionScale", designResolutionScale);
  j.set("deviceResolutionSize", sizeJson(deviceResolutionSize));
  j.set("isMusicOn", isMusicOn);
  j.set("isSoundOn", isSoundOn);
  j.set("Which_Level", Which_Level);
  j.set("Is_Level_Complated", intsJson(Is_Level_Complated));
  // The compiler does not check a name against its variable, so a rename has to be made in both
  // columns.
  const std::pair<const char*, int*> selections[] = {
      {"Blush_count", &Blush_count},
      {"Eyeball_count", &Eyeball_count},
      {"Eye_Maskara", &Eye_Maskara},
      {"Lip_Count", &Lip_Count},
      {"eyeShadow_Count", &eyeShadow_Count},
      {"EyeLine_Count", &EyeLine_Count},
      {"Earring_count", &Earring_count},
      {"Necklace_Count", &Necklace_Count},
      {"Hair_Count", &Hair_Count},
      {"Dress_Count", &Dress_Count},
      {"Gloves_Count", &Gloves_Count},
      {"Flowers_Count", &Flowers_Count},
      {"Hair_Band", &Hair_Band},
      {"Blush_count_Planner", &Blush_count_Planner},
      {"Eyeball_count_Planner", &Eyeball_count_Planner},
      {"Eye_Maskara_Planner", &Eye_Maskara_Planner},
      {"Lip_Count_Planner", &Lip_Count_Planner},
      {"eyeShadow_Count_Planner", &eyeShadow_Count_Planner},
      {"EyeLine_Count_Planner", &EyeLine_Count_Planner},
      {"Earring_count_Planner", &Earring_count_Planner},
      {"Necklace_Count_Planner", &Necklace_Count_Planner},
      {"Hair_Count_Planner", &Hair_Count_Planner},
      {"Top_Planner", &Top_Planner},
      {"Bottom_Planner", &Bottom_Planner},
      {"Bag_Planner", &Bag_Planner},
      {"Breslate_Planner", &Breslate_Planner},
      {"Shoes_Planner", &Shoes_Planner},
      {"Boy_Dress_Count", &Boy_Dress_Count},
      {"Boy_Beared", &Boy_Beared},
      {"Boy_Hair", &Boy_Hair},
      {"Boy_Goggles", &Boy_Goggles},
      {"Boy_Broch", &Boy_Broch},
  };
  for (auto& [name, value] : selections) j.set(name, *value);
  j.set("Count_Item_Mandap", intsJson(Count_Item_Mandap));
  j.set("SECOND_AFTER_AD", SECOND_AFTER_AD);
  j.set("BannerAd", stringsJson(BannerAd));
  j.set("FullAd", stringsJson(FullAd));
  j.set("RewardAd", stringsJson(RewardAd));
  j.set("More_Link", stringsJson(More_Link));
  j.set("AppActivityPath", AppActivityPath);
  j.set("AppActivityPath1", AppActivityPath1);
  return j;
}

}  // namespace game
