/*
 * Builds picture buttons and lets one touch at a time hold one of them. The touch's id and the
 * held item are set when it begins, the held item changes as the finger slides, and letGo() resets
 * both on release, cancel or disabling. Releasing inside the held item runs its handler, which
 * comes last because it may tear down the tree around the menu.
 */
#include "engine/media/Menu.h"

#include "engine/core/Event.h"

namespace bv {

namespace {

// itemAt() tests an item's own flag, so a hidden ancestor of the menu has to be found by this
// walk.
bool visibleUpToRoot(const Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

}  // namespace

// --- MenuItem ---

Ptr<MenuItem> MenuItem::create(const std::string& normal, const std::string& selected,
                               Handler handler) {
  auto item = make<MenuItem>();
  auto n = Sprite::create(normal);
  auto s = Sprite::create(selected);
  item->normal_ = n.get();
  item->selectedImage_ = s.get();
  item->addChild(n);
  item->addChild(s);
  item->handler_ = std::move(handler);
  item->layout();
  return item;
}

// Has to run after a change of picture or of the held state, because size, centring and which
// sprite shows are all derived here. An empty selected picture leaves the normal one visible even
// while held.
void MenuItem::layout() {
  if (!normal_) return;
  const Size size = normal_->getContentSize();
  setContentSize(size);
  normal_->setPosition(size.width / 2, size.height / 2);
  selectedImage_->setPosition(size.width / 2, size.height / 2);
  const bool showSelected = selected_ && !selectedImage_->getPicture().empty();
  normal_->setVisible(!showSelected);
  selectedImage_->setVisible(showSelected);
}

void MenuItem::setNormalPicture(const std::string& picture) {
  if (!normal_) return;
  normal_->setPicture(picture);
  layout();
}

void MenuItem::setSelectedPicture(const std::string& picture) {
  if (!selectedImage_) return;
  selectedImage_->setPicture(picture);
  layout();
}

void MenuItem::setSelected(bool s) {
  selected_ = s;
  layout();
}

void MenuItem::activate() {
  if (!enabled_ || !handler_) return;
  Ptr<MenuItem> keep(this);  // the handler may remove this item from the tree
  // The copy keeps the running function alive if the handler calls setHandler() on its own item.
  Handler handler = handler_;
  handler(this);
}

std::string MenuItem::pictureName() const {
  if (selectedImage_ && selectedImage_->isVisible()) return selectedImage_->getPicture();
  return normal_ ? normal_->getPicture() : std::string();
}

// --- Menu ---

Ptr<Menu> Menu::create(std::vector<Ptr<MenuItem>> items) {
  auto menu = make<Menu>();
  for (auto& item : items) menu->addItem(std::move(item));
  return menu;
}

Menu::Menu() {
  listener_ = TouchOneByOneListener::create();
  listener_->swallowTouches = true;  // a touch on an item is the menu's alone
  listener_->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
  listener_->onTouchCancelled = [this](const Touch& t) {
    if (t.id == touchId_) letGo();
  };
  addListener(listener_);
}

void Menu::addItem(Ptr<MenuItem> item) {
  if (item) addChild(std::move(item));
}

void Menu::setEnabled(bool e) {
  enabled_ = e;
  // Resetting the id makes the later move and end events of that touch fail their id test.
  if (!e) letGo();
}

MenuItem* Menu::itemAt(const Touch& t) const {
  // touches come in the scene's space, which the banner squeeze may have scaled
  const Vec2 local = convertTouchToNodeSpace(t);
  auto kids = sortedChildren();
  // Walked from the back of the sorted list so that the front-most of overlapping items wins.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->getBoundingBox().containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(const Touch& t) {
  if (!enabled_ || touchId_ != -1 || !visibleUpToRoot(this)) return false;
  MenuItem* hit = itemAt(t);
  if (!hit) return false;
  touchId_ = t.id;
  tracked_ = hit;
  hit->setSelected(true);
  return true;
}

void Menu::onTouchMoved(const Touch& t) {
  if (t.id != touchId_) return;
  MenuItem* hit = itemAt(t);
  // Sliding off leaves tracked_ null but keeps touchId_, so the finger can slide back onto this
  // item or another one.
  if (hit == tracked_.get()) return;
  if (tracked_) tracked_->setSelected(false);
  tracked_ = hit;
  if (hit) hit->setSelected(true);
}

void Menu::onTouchEnded(const Touch& t) {
  if (t.id != touchId_) return;
  // letGo() clears tracked_, so the item and the hit test are taken before it.
  Ptr<MenuItem> held = tracked_;
  const bool inside = held && itemAt(t) == held.get();
  letGo();
  if (inside && enabled_) {
    Ptr<Menu> keep(this);  // the handler may replace the scene this menu is in
    held->activate();
  }
}

void Menu::letGo() {
  if (tracked_) tracked_->setSelected(false);
  tracked_ = nullptr;
  touchId_ = -1;
}

}  // namespace bv
