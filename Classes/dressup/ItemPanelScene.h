// The one item-panel level that the makeup and dress-up scenes share: a character built from
// the selection globals, a side panel with a scrolling list of category buttons, a strip of the
// current category's items at the bottom, items put on after a short flight, video-badged items
// unlocked a whole category at a time by a rewarded advert, and the Done button once every
// category has had a choice.
//
// A scene class derives from it, hands over its table (ItemPanelDef) and stays thin. State is
// kept in plain fields under the names the game uses everywhere; tests and the autoplay read it.
#pragma once

#include <array>
#include <string>

#include "dressup/ItemPanelDef.h"
#include "engine/core/Scene.h"
#include "kit/LevelFrame.h"

namespace bv {
class ParticleSystem;
class ScrollView;
class Sprite;
}  // namespace bv

class ItemPanelScene : public LevelFrame {
 public:
  using Def = itempanel::ItemPanelDef;
  static constexpr int kMaxCategories = itempanel::kMaxCategories;
  static constexpr int kElements = itempanel::kElements;

  // the strips' and the list's view sizes
  static constexpr bv::Size kStripView{620, 200};
  static constexpr bv::Size kListView{140, 580};
  // a touch that travels this far between down and up was a scroll, not a tap
  static constexpr float kTapSlop = 10;
  // the scene's own touch handling starts this long after creation
  static constexpr double kInputGuard = 2.0;
  // the parking place of strips that are not shown, in the strip panel
  static constexpr bv::Vec2 kStripParked{0, -300};
  static constexpr bv::Vec2 kStripShown{140, 127};

  explicit ItemPanelScene(const Def& def);
  bool init() override;

  const Def& def() const { return def_; }
  int categoryCount() const { return int(def_.categories.size()); }

  // --- the level ---
  void Create_Popup();
  void Create_Popup_Item();
  // applies the current choice (0.5 s after it was made)
  void item_move();
  // the unlock popup's Yes: request a rewarded advert and watch for its outcome every frame
  void showRewardAd(int element);
  void checkIsAdLoad(float dt);

  // the first touch of each set; a touch never drags anything here
  void onTouchesBegan(const std::vector<bv::Touch>& touches) override;
  void onTouchesEnded(const std::vector<bv::Touch>& touches) override;
  // a cancelled touch chooses nothing
  void onTouchesCancelled(const std::vector<bv::Touch>& touches) override {}
  // a reward still on its way is handed to the ad singleton, which frees the category asked for
  void onExit() override;

  const char* kindName() const override { return def_.className; }

  // --- state ---
  int currentCategory = 0;  // 0-based
  int selectedElement = 0;
  std::array<bool, kMaxCategories + 1> visited{};  // by 1-based category
  bool popupBusy = false;
  bv::Vec2 touchStartPoint;
  std::array<int, kMaxCategories + 1> lastElement{};
  std::array<bv::Vec2, kMaxCategories + 1> sparkleTargetA{}, sparkleTargetB{};
  int rewardElement = -1;  // the locked element tapped before the unlock popup
  int rewardCategory = 0;  // its category, 1-based
  int askedCategory = 0;   // the category of the rewarded request under way, 1-based

  // --- nodes (owned by the tree), by 1-based category ---
  bv::Sprite* background = nullptr;
  bv::Node* characterContainer = nullptr;
  bv::Node* panelContainer = nullptr;
  std::array<bv::Sprite*, kMaxCategories + 1> categoryButtons{};
  std::array<bv::ScrollView*, kMaxCategories + 1> itemStrips{};
  std::array<std::array<bv::Sprite*, kElements>, kMaxCategories + 1> stripElements{};
  std::array<std::array<bv::Sprite*, kElements>, kMaxCategories + 1> lockBadges{};
  std::array<bv::Sprite*, kMaxCategories + 1> wornPictures{};
  bv::Sprite* sidePanel = nullptr;
  bv::ScrollView* categoryList = nullptr;
  bv::Sprite* stripPanel = nullptr;
  bv::ParticleSystem* sparkleA = nullptr;
  bv::ParticleSystem* sparkleB = nullptr;  // null when the scene has one burst
  bv::ParticleSystem* flyParticle = nullptr;  // null when pictures fly in instead
  bv::ParticleSystem* finishParticle = nullptr;
  bv::Node* noNetworkPopup = nullptr;
  bv::Node* unlockPopup = nullptr;
  bv::Sprite* noNetworkShade = nullptr;
  bv::Sprite* okButton = nullptr;
  bv::Sprite* unlockShade = nullptr;
  bv::Sprite* yesButton = nullptr;
  bv::Sprite* noButton = nullptr;

  // a popup counts as open while its scale is above this
  static bool isOpen(const bv::Node* popup);
  // the picture names the tables produce
  std::string buttonPicture(int c, bool selected) const;
  std::string elementPicture(int c, int k) const;
  std::string wornPicture(int family, int value) const;
  std::string lockKey(int c, int k) const;
  // the element is locked: its badge shows
  bool isLocked(int c, int k) const;

 private:
  bool inputGuarded() const;
  void buildCharacter();
  void buildPanels();
  void buildCategory(int c, float& listHeight);
  void buildEffects();
  void revealCategory(int c);
  void switchCategory(int i);
  void chooseElement(int k, bv::Vec2 touch);
  void flyToCharacter(int c, int k, bv::Vec2 touch);
  void openUnlockPopup(int k);
  void openNoNetworkPopup();
  void closeNoNetworkPopup();
  void closeUnlockPopup(bool askReward);
  void pressDone();
  bool popupButtonHit(const bv::Node* popup, const bv::Sprite* button, bv::Vec2 point) const;
  void touchPause(double seconds);
  void setBrowsing(bool on);
  void finishReward();
  void unlockCategory(int c);
  bool popupOpen() const;
  bv::Vec2 farPoint();
  bv::Vec2 toNode(const bv::Node& node, bv::Vec2 scenePoint) const;

  const Def& def_;
  // the strips' view and where a shown one stands: kStripView and kStripShown, widened on
  // screens wider than the design so that the strip fills the panel as far as it shows
  bv::Size stripView_ = kStripView;
  bv::Vec2 stripShown_ = kStripShown;
};
