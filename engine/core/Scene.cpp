/*
 * Builds layers and scenes at the size of the current view and turns a colour layer into a single
 * draw item. The size is read once, in the constructor; nothing here resizes a node afterwards.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"
#include "engine/core/DrawList.h"

namespace bv {

namespace {
// the size a layer or scene takes when it is made: the current director's view
Size viewSize() {
  Director* d = Director::current();
  // With no current director a node can still be made, at 640 x 1136.
  return d ? d->getVisibleSize() : Size{640, 1136};
}
}  // namespace

Ptr<Layer> Layer::create() { return make<Layer>(); }

Layer::Layer() {
  setContentSize(viewSize());
  setIgnoreAnchorPointForPosition(true);
}

Ptr<ColorLayer> ColorLayer::create(Color4B color) { return make<ColorLayer>(color); }

Ptr<ColorLayer> ColorLayer::create(Color4B color, Size size) {
  auto layer = make<ColorLayer>(color);
  layer->setContentSize(size);
  return layer;
}

ColorLayer::ColorLayer(Color4B color) {
  setColor({color.r, color.g, color.b});
  // Alpha is kept as the node's opacity, so a later setOpacity replaces it and draw() reads it
  // back through displayedOpacity.
  setOpacity(color.a);
}

void ColorLayer::draw(DrawContext& ctx) {
  Size s = getContentSize();
  DrawItem item;
  // The quad stays in local coordinates; the world transform places it.
  item.quad = {0, 0, s.width, s.height};
  item.world = ctx.transform;
  Color3B c = getColor();
  item.color = {c.r, c.g, c.b, static_cast<uint8_t>(displayedOpacity(ctx))};
  item.clipped = ctx.clipped;
  item.clip = ctx.clip;
  item.globalZ = getGlobalZOrder();
  ctx.list.add(std::move(item));
}

Ptr<Scene> Scene::create() { return make<Scene>(); }

Scene::Scene() {
  setContentSize(viewSize());
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(true);
}

Node* Scene::mainLayer() const {
  auto& kids = getChildren();
  return kids.empty() ? nullptr : kids.front().get();
}

}  // namespace bv
