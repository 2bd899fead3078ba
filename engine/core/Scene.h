// Layers and scenes. A layer fills the visible size; a scene holds the layers of one screen and
// scales about its anchor point, its centre unless moved (the banner squeeze shrinks a whole
// scene vertically about its top edge).
#pragma once

#include "engine/core/Node.h"

namespace bv {

class Layer : public Node {
 public:
  static Ptr<Layer> create();
  Layer();
  const char* kindName() const override { return "Layer"; }
};

// a layer filled with one colour (the fade's black, dimming panels)
class ColorLayer : public Layer {
 public:
  static Ptr<ColorLayer> create(Color4B color);
  static Ptr<ColorLayer> create(Color4B color, Size size);
  explicit ColorLayer(Color4B color);
  void draw(DrawContext& ctx) override;
  const char* kindName() const override { return "ColorLayer"; }
};

class Scene : public Node {
 public:
  static Ptr<Scene> create();
  Scene();
  const char* kindName() const override { return "Scene"; }
  // the first child layer: the screen's own layer, whose class names the scene
  Node* mainLayer() const;
};

}  // namespace bv
