// A picture that nodes are drawn into: clear, begin, draw nodes with their world transforms
// (one texture pixel per design unit, origin bottom-left), end. Drawing is immediate.
// Shown in the tree through its sprite, which fills the node's content box (the texture's
// size), so a render texture centred on the area it was drawn from shows it in place.
#pragma once

#include "engine/core/DrawList.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"
#include "engine/render/Sprite.h"

namespace bv {

class RenderTexture : public Node {
 public:
  static Ptr<RenderTexture> create(int width, int height);
  RenderTexture(int width, int height);

  void clear(Color4B color = {0, 0, 0, 0});
  void begin();
  // draws the node (and its subtree) with its world transform, at once, honouring each
  // sprite's blend setting (the erasing stamp uses {ZERO, ONE_MINUS_SRC_ALPHA})
  void drawNode(Node* node);
  void end();
  Sprite* getSprite() const { return sprite_; }
  Texture* getTexture() const;
  // fraction 0..1 of pixels whose alpha is above `threshold` (for painted-area checks)
  float coverage(uint8_t threshold = 0) const;

  const char* kindName() const override { return "RenderTexture"; }

 private:
  Ptr<Texture> texture_;
  Sprite* sprite_ = nullptr;
  DrawList batch_;
  bool open_ = false;
};

}  // namespace bv
