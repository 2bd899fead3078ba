// Menus of picture buttons. A menu claims a touch that lands on an enabled item: the item
// shows its selected picture while held and its handler runs on release inside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace bv {

class MenuItem : public Node {
 public:
  using Handler = std::function<void(MenuItem* sender)>;
  static Ptr<MenuItem> create(const std::string& normal, const std::string& selected,
                              Handler handler);
  MenuItem() = default;
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  void setNormalPicture(const std::string& picture);
  void setSelectedPicture(const std::string& picture);
  void setSelected(bool s);
  bool isSelected() const { return selected_; }
  void activate();
  Sprite* getNormalImage() const { return normal_; }
  const char* kindName() const override { return "MenuItem"; }
  std::string pictureName() const override;

 private:
  Sprite* normal_ = nullptr;
  Sprite* selectedImage_ = nullptr;
  Handler handler_;
  bool enabled_ = true;
  bool selected_ = false;
};

class Menu : public Node {
 public:
  static Ptr<Menu> create(std::vector<Ptr<MenuItem>> items = {});
  Menu();
  void addItem(Ptr<MenuItem> item);
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  const char* kindName() const override { return "Menu"; }

 private:
  MenuItem* itemAt(Vec2 world) const;
  bool enabled_ = true;
  MenuItem* tracked_ = nullptr;
};

}  // namespace bv
