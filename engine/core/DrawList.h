// What a frame draws, as plain data: the scene produces it, one compositor turns it into pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "engine/core/Types.h"

namespace bv {

class Director;

// OpenGL blend factors as the content files write them
namespace gl {
inline constexpr int ZERO = 0, ONE = 1, SRC_COLOR = 768, ONE_MINUS_SRC_COLOR = 769,
                     SRC_ALPHA = 770, ONE_MINUS_SRC_ALPHA = 771, DST_ALPHA = 772,
                     ONE_MINUS_DST_ALPHA = 773, DST_COLOR = 774, ONE_MINUS_DST_COLOR = 775,
                     SRC_ALPHA_SATURATE = 776;
}

struct BlendFunc {
  int src = gl::ONE;
  int dst = gl::ONE_MINUS_SRC_ALPHA;  // premultiplied "over"
  constexpr bool operator==(const BlendFunc&) const = default;
  static constexpr BlendFunc alphaPremultiplied() { return {gl::ONE, gl::ONE_MINUS_SRC_ALPHA}; }
  static constexpr BlendFunc additive() { return {gl::SRC_ALPHA, gl::ONE}; }
  static constexpr BlendFunc erase() { return {gl::ZERO, gl::ONE_MINUS_SRC_ALPHA}; }
};

struct DrawItem {
  Ptr<Texture> texture;  // null: a solid quad of `color`
  // the quad in the node's local space (design units, y up); the whole picture maps onto it
  Rect quad;
  AffineTransform world;  // local to world (design units)
  Color4B color{255, 255, 255, 255};  // tint, and alpha = effective opacity
  BlendFunc blend;
  bool clipped = false;
  Rect clip;  // world design units, when clipped
  // when set, only this part of the picture (pixels of the full picture, top-left origin) maps
  // onto the quad: progress bars show part of theirs
  bool cropped = false;
  PixelRect crop;
  float globalZ = 0;
  uint32_t order = 0;  // tree order, for the stable sort
};

struct DrawList {
  std::vector<DrawItem> items;
  void clear() { items.clear(); }
  void add(DrawItem item) {
    item.order = static_cast<uint32_t>(items.size());
    items.push_back(std::move(item));
  }
  // global z, then tree order
  void sort();
};

// state handed down while a subtree is visited
struct DrawContext {
  DrawList& list;
  AffineTransform transform;  // world transform of the node being drawn
  int parentOpacity = 255;    // for nodes that cascade opacity
  bool clipped = false;
  Rect clip;
  Director* director = nullptr;
  // drawn ahead, not shown: the next scene got ready during a fade. Nothing drawn so waits for
  // pictures still decoding
  bool ahead = false;
  // target pixels per design unit (0: not known): what moves by whole pixels can be drawn so
  float pixelScale = 0;
};

}  // namespace bv
