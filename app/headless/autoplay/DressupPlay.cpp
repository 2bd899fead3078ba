// Autoplay of the five makeup and dress-up levels: in every category, scroll the category list
// until its button shows and tap it, then scroll the strip until the first free item shows and
// tap it. The targets come from the scene's own nodes, so this works at every window shape.
#include <algorithm>
#include <string>

#include "app/headless/autoplay/Autoplay.h"
#include "dressup/ItemPanelScene.h"
#include "engine/media/ScrollView.h"
#include "engine/render/Sprite.h"
#include "state/Globals.h"

namespace autoplay {
namespace {

ItemPanelScene* itemScene(Driver& d) {
  bv::Scene* s = d.director().getRunningScene();
  return s ? dynamic_cast<ItemPanelScene*>(s->mainLayer()) : nullptr;
}

bv::Rect viewBox(const bv::ScrollView& view) {
  bv::Size s = view.getViewSize();
  return view.nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

bool holds(const bv::Rect& outer, const bv::Rect& inner) {
  return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
         inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

// drags the view slowly until the node lies wholly inside it
bool bringIntoView(Driver& d, const bv::ScrollView& view, const bv::Node& node, bool horizontal) {
  for (int attempt = 0; attempt < 24; ++attempt) {
    bv::Rect box = viewBox(view);
    bv::Rect target = Driver::worldBox(node);
    if (holds(box, target)) return true;
    bv::Vec2 mid{box.getMidX(), box.getMidY()};
    float reach = (horizontal ? box.size.width : box.size.height) * 0.4f;
    float delta = horizontal ? mid.x - target.getMidX() : mid.y - target.getMidY();
    delta = std::clamp(delta, -reach, reach);
    bv::Vec2 step = horizontal ? bv::Vec2{delta, 0} : bv::Vec2{0, delta};
    d.drag(mid - step * 0.5f, mid + step * 0.5f, 40);
    d.wait(1.5);  // let the strip coast to a stop
  }
  return false;
}

int firstFreeItem(const ItemPanelScene& s, int c) {
  for (int k = 1; k <= s.lastElement[size_t(c)]; ++k)
    if (k != s.selectedElement && !s.lockBadges[size_t(c)][size_t(k)]->isVisible()) return k;
  return -1;
}

bool playItemPanel(Driver& d, int level) {
  ItemPanelScene* s = itemScene(d);
  if (!s) {
    d.note("not an item-panel scene: " + d.sceneName());
    return false;
  }
  d.wait(ItemPanelScene::kInputGuard + 0.2);
  for (int c = 1; c <= s->categoryCount(); ++c) {
    if (s->currentCategory != c - 1) {
      bv::Sprite* button = s->categoryButtons[size_t(c)];
      if (!bringIntoView(d, *s->categoryList, *button, false)) {
        d.note("category button " + std::to_string(c) + " never came into view");
        return false;
      }
      d.tap(Driver::center(*button));
      if (!d.waitFor([&] { return s->currentCategory == c - 1; }, 1.0)) {
        d.note("category " + std::to_string(c) + " did not open");
        return false;
      }
      d.wait(2.1);  // the strip's reveal
    }
    int k = firstFreeItem(*s, c);
    if (k < 0) {
      d.note("category " + std::to_string(c) + " has no free item");
      return false;
    }
    bv::Sprite* item = s->stripElements[size_t(c)][size_t(k)];
    if (!bringIntoView(d, *s->itemStrips[size_t(c)], *item, true)) {
      d.note("item " + std::to_string(k) + " never came into view");
      return false;
    }
    d.tap(Driver::center(*item));
    if (!d.waitFor([&] { return s->visited[size_t(c)]; }, 1.5)) {
      d.note("item " + std::to_string(k) + " of category " + std::to_string(c) + " was not put on");
      return false;
    }
    d.wait(0.1);
  }
  return Is_Level_Complated[level] == 1 && s->doneButton()->isVisible();
}

Register planner_makeup("Makup_up_Planner", playItemPanel);
Register planner_dressup("Dressup_View_Planner", playItemPanel);
Register bride_makeup("Makup_up", playItemPanel);
Register bride_dressup("Dressup_View", playItemPanel);
Register groom_dressup("Boy_Dressup_View", playItemPanel);

}  // namespace
}  // namespace autoplay
