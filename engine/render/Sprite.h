// A picture in the tree. Its content size is the full picture size.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/DrawList.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace bv {

class Sprite : public Node {
 public:
  // a sprite of a missing picture still exists (size 0 x 0) and draws nothing
  static Ptr<Sprite> create(const std::string& picture);
  static Ptr<Sprite> createWithTexture(Ptr<Texture> texture);
  Sprite() = default;

  // picture swap; the content size follows the new picture
  void setPicture(const std::string& picture);
  void setTexture(Ptr<Texture> texture);
  Texture* getTexture() const { return texture_.get(); }
  const std::string& getPicture() const { return picture_; }

  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }
  void setFlippedY(bool f) { flippedY_ = f; }
  void setFlippedX(bool f) { flippedX_ = f; }

  void draw(DrawContext& ctx) override;
  const char* kindName() const override { return "Sprite"; }
  std::string pictureName() const override { return picture_; }

 private:
  Ptr<Texture> texture_;
  std::string picture_;
  BlendFunc blend_;
  bool flippedX_ = false, flippedY_ = false;
};

// frames shown in turn on a sprite, `perFrame` seconds each; `restoreFirst` puts the original
// picture back
IntervalPtr animate(std::vector<std::string> frames, double perFrame, bool restoreFirst = false);

}  // namespace bv
