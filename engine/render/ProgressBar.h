// A picture revealed by a percentage: from the left (horizontal) or from the bottom (vertical).
// progressFromTo() drives it.
#pragma once

#include <string>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace bv {

class ProgressBar : public Node {
 public:
  enum class Direction { FromLeft, FromBottom };
  static Ptr<ProgressBar> create(const std::string& picture, Direction dir);
  ProgressBar() = default;

  void setPercentage(float percent);  // clamped to 0..100
  float getPercentage() const { return percent_; }
  Direction getDirection() const { return direction_; }

  void draw(DrawContext& ctx) override;
  const char* kindName() const override { return "ProgressBar"; }
  std::string pictureName() const override { return picture_; }

 private:
  Ptr<Texture> texture_;
  std::string picture_;
  Direction direction_ = Direction::FromLeft;
  float percent_ = 0;
};

// percentage of a progress bar, 0..100
IntervalPtr progressFromTo(double seconds, float fromPercent, float toPercent);

}  // namespace bv
