// Menus of picture buttons. A menu claims a touch that lands on an enabled item: the item
// shows its selected picture while held and its handler runs on release inside it. A touch
// that hits no enabled item is not claimed, so the scene's own listeners get it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace bv {

class TouchOneByOneListener;
struct Touch;

// A button of two pictures, both centred in the item. Its content size is the normal
// picture's size, so its bounding box is the hit area.
class MenuItem : public Node {
 public:
  using Handler = std::function<void(MenuItem* sender)>;
  static Ptr<MenuItem> create(const std::string& normal, const std::string& selected,
                              Handler handler);
  MenuItem() = default;
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  void setNormalPicture(const std::string& picture);
  // "" keeps the normal picture while held
  void setSelectedPicture(const std::string& picture);
  void setHandler(Handler handler) { handler_ = std::move(handler); }
  void setSelected(bool s);
  bool isSelected() const { return selected_; }
  // runs the handler with this item as sender, when enabled
  void activate();
  Sprite* getNormalImage() const { return normal_; }
  Sprite* getSelectedImage() const { return selectedImage_; }
  const char* kindName() const override { return "MenuItem"; }
  // the picture shown now
  std::string pictureName() const override;

 private:
  void layout();
  Sprite* normal_ = nullptr;
  Sprite* selectedImage_ = nullptr;
  Handler handler_;
  bool enabled_ = true;
  bool selected_ = false;
};

// Holds its items in its own space; the menu's position offsets them all.
class Menu : public Node {
 public:
  static Ptr<Menu> create(std::vector<Ptr<MenuItem>> items = {});
  Menu();
  void addItem(Ptr<MenuItem> item);
  // off: touches pass by unclaimed; an item held at that moment is released without firing
  void setEnabled(bool e);
  bool isEnabled() const { return enabled_; }
  // the item held by the current touch, if any
  MenuItem* selectedItem() const { return tracked_.get(); }
  const char* kindName() const override { return "Menu"; }

 private:
  // the front-most enabled, visible item under a point of the view
  MenuItem* itemAt(const Touch& t) const;
  bool onTouchBegan(const Touch& t);
  void onTouchMoved(const Touch& t);
  void onTouchEnded(const Touch& t);
  void letGo();  // the held item, if any, is no longer held

  bool enabled_ = true;
  Ptr<MenuItem> tracked_;  // held, so an item removed mid-touch stays valid
  int touchId_ = -1;
  std::shared_ptr<TouchOneByOneListener> listener_;
};

}  // namespace bv
