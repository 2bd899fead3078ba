// The baseline a C++ developer would reach for: the same draw list drawn with cairo onto an
// image surface, every frame in full. Pictures are wrapped as cairo surfaces once (cairo reads
// the same premultiplied ARGB32 rows) and kept, as any renderer keeps its textures.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/DrawList.h"
#include "engine/render/Compositor.h"

namespace perf {

// Draws a list in item order over a cleared surface. Each picture surface borrows the texture's
// own pixels and is cached under the texture's address, so a texture that was drawn must stay
// alive, with its pixels in place, as long as the canvas.
class CairoCanvas {
 public:
  CairoCanvas(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr_(cairo_create(surface_)) {}
  ~CairoCanvas() {
    for (auto& [key, s] : pictures_) cairo_surface_destroy(s);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void draw(const bv::DrawList& list, const bv::AffineTransform& view) {
    cairo_save(cr_);
    // Inside save and restore, so CLEAR does not remain the operator for the items.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
    for (const bv::DrawItem& item : list.items) drawItem(item, view);
    // cairo may hold back drawing; the flush must come before pixels() is read directly.
    cairo_surface_flush(surface_);
  }
  const uint32_t* pixels() const {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_));
  }

 private:
  static cairo_matrix_t matrixOf(const bv::AffineTransform& t) {
    cairo_matrix_t m;
    // cairo's order is xx, yx, xy, yy, x0, y0, which makes x' = a*x + c*y + tx.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
  }
  static cairo_operator_t opFor(const bv::BlendFunc& f) {
    // Tested first, so a dst of ONE adds whatever src is.
    if (f.dst == bv::gl::ONE) return CAIRO_OPERATOR_ADD;
    if (f.src == bv::gl::ZERO) return CAIRO_OPERATOR_DEST_OUT;
    return CAIRO_OPERATOR_OVER;
  }

  // the stored part of the picture inside the region shown, as a cairo surface
  cairo_surface_t* pictureOf(bv::Texture& tex, const bv::PixelRect& part) {
    auto key = std::make_tuple(&tex, part.x, part.y, part.width, part.height);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;
    const bv::PixelRect& s = tex.stored();
    // The part is given in whole-picture coordinates, while the pixels begin at the stored
    // rectangle: stored at (10, 20) and 100 wide, a part at (15, 22) starts 2 * 100 + 5 = 205
    // pixels in. The stride stays that of the full stored row.
    auto* first = const_cast<uint32_t*>(tex.pixels()) + size_t(part.y - s.y) * size_t(s.width) +
                  size_t(part.x - s.x);
    cairo_surface_t* surf = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(first), CAIRO_FORMAT_ARGB32, part.width, part.height,
        s.width * 4);
    pictures_.emplace(key, surf);
    return surf;
  }

  void drawItem(const bv::DrawItem& item, const bv::AffineTransform& view) {
    if (item.color.a == 0) return;
    // a singular or broken transform draws nothing (and would put cairo in an error state)
    bv::AffineTransform full = view * item.world;
    double det = double(full.a) * full.d - double(full.b) * full.c;
    // tx and ty do not enter the determinant, so they need their own test.
    if (!std::isfinite(det) || std::abs(det) < 1e-12 || !std::isfinite(full.tx) ||
        !std::isfinite(full.ty))
      return;
    cairo_save(cr_);
    if (item.clipped) {
      bv::Rect c = view.applyToRect(item.clip);
      // Edges are rounded, not the width: 10.4 to 20.6 becomes 10 to 21, so neighbouring clips
      // meet on the same whole pixel.
      cairo_rectangle(cr_, std::round(c.getMinX()), std::round(c.getMinY()),
                      std::round(c.getMaxX()) - std::round(c.getMinX()),
                      std::round(c.getMaxY()) - std::round(c.getMinY()));
      cairo_clip(cr_);
    }
    cairo_set_operator(cr_, opFor(item.blend));
    cairo_matrix_t world = matrixOf(full);
    double alpha = item.color.a / 255.0;
    const bv::Rect& q = item.quad;
    if (!item.texture) {
      cairo_set_matrix(cr_, &world);
      cairo_rectangle(cr_, q.origin.x, q.origin.y, q.size.width, q.size.height);
      cairo_set_source_rgba(cr_, item.color.r / 255.0, item.color.g / 255.0, item.color.b / 255.0,
                            alpha);
      cairo_fill(cr_);
      cairo_restore(cr_);
      return;
    }
    bv::Texture& tex = *item.texture;
    bv::PixelRect region =
        item.cropped ? item.crop : bv::PixelRect{0, 0, tex.width(), tex.height()};
    const bv::PixelRect& st = tex.stored();
    // Only what is both shown and stored gets drawn: region 0 to 64 with pixels stored from 10 to
    // 110 leaves 10 to 64.
    int x0 = std::max(st.x, region.x), y0 = std::max(st.y, region.y);
    int x1 = std::min(st.x + st.width, region.x + region.width);
    int y1 = std::min(st.y + st.height, region.y + region.height);
    if (x1 <= x0 || y1 <= y0 || region.empty() || q.size.width == 0 || q.size.height == 0) {
      cairo_restore(cr_);
      return;
    }
    bv::PixelRect part{x0, y0, x1 - x0, y1 - y0};
    // picture pixels -> quad: pictures run top to bottom, quads bottom to top
    double sx = q.size.width / region.width, sy = q.size.height / region.height;
    cairo_matrix_t toQuad;
    // For a region 100 high on a quad 50 high at y 0, sy is 0.5 and a part starting 20 rows down
    // has its top at 50 - 10 = 40.
    cairo_matrix_init(&toQuad, sx, 0, 0, -sy, q.origin.x + (part.x - region.x) * sx,
                      q.origin.y + q.size.height - (part.y - region.y) * sy);
    cairo_matrix_t m;
    // cairo applies the first matrix first: picture to quad, then quad to surface.
    cairo_matrix_multiply(&m, &toQuad, &world);
    cairo_set_matrix(cr_, &m);
    cairo_set_source_surface(cr_, pictureOf(tex, part), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    // True for scaling, mirroring and quarter turns. PAD then repeats the border pixels under the
    // bilinear filter, where NONE would mix in transparency.
    bool upright = (std::abs(m.xy) < 1e-9 && std::abs(m.yx) < 1e-9) ||
                   (std::abs(m.xx) < 1e-9 && std::abs(m.yy) < 1e-9);
    cairo_pattern_set_extend(pattern, upright ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    // A paint fills the whole clip and PAD goes on without end, so the clip is cut to the part.
    cairo_rectangle(cr_, 0, 0, part.width, part.height);
    cairo_clip(cr_);
    bool tinted = item.color.r != 255 || item.color.g != 255 || item.color.b != 255;
    if (tinted && item.blend.src != bv::gl::ZERO) {
      // colour times picture, keeping the picture's coverage: multiply, then cut back to it
      cairo_push_group(cr_);
      cairo_set_source_surface(cr_, pictureOf(tex, part), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
      cairo_paint(cr_);
      // Where the picture is transparent, MULTIPLY leaves the full tint colour; DEST_IN takes it
      // away again.
      cairo_set_operator(cr_, CAIRO_OPERATOR_MULTIPLY);
      cairo_set_source_rgb(cr_, item.color.r / 255.0, item.color.g / 255.0, item.color.b / 255.0);
      cairo_paint(cr_);
      cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_IN);
      cairo_set_source_surface(cr_, pictureOf(tex, part), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
      cairo_paint(cr_);
      // Popping also brings back the operator set before the group, so the item's blend applies
      // below.
      cairo_pop_group_to_source(cr_);
    }
    if (alpha < 1)
      cairo_paint_with_alpha(cr_, alpha);
    else
      cairo_paint(cr_);
    cairo_restore(cr_);
  }

  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::map<std::tuple<bv::Texture*, int, int, int, int>, cairo_surface_t*> pictures_;
};

}  // namespace perf
