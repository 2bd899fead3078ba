// One item of a frame: its plan, and its drawing by pixman or by our own blends.
#include "engine/render/AffineSampler.h"
#include "engine/render/CompositorImpl.h"

namespace bv {

Compositor::Impl::Plan Compositor::Impl::plan(const DrawItem& item, const Affine& view,
                                              Box limit) const {
  Plan p;
  if (item.color.a == 0) return p;  // every supported blend leaves the target as it is
  if (item.clipped) {
    Rect c = AffineTransform{float(view.a), float(view.b),  float(view.c),
                             float(view.d), float(view.tx), float(view.ty)}
                 .applyToRect(item.clip);
    limit = limit & Box{int(std::lround(c.getMinX())), int(std::lround(c.getMinY())),
                        int(std::lround(c.getMaxX())), int(std::lround(c.getMaxY()))};
  }
  if (limit.empty()) return p;
  Affine world = view * Affine::of(item.world);
  for (double v : {world.a, world.b, world.c, world.d, world.tx, world.ty})
    if (!std::isfinite(v)) return p;  // a broken transform draws nothing rather than anywhere
  p.op = opFor(item.blend);
  const Rect& q = item.quad;

  if (!item.texture) {
    if (q.size.width <= 0 || q.size.height <= 0) return p;
    p.m = world * Affine{1, 0, 0, 1, q.origin.x, q.origin.y};
    const Affine& m = p.m;
    bool axisAligned = (near(m.b, 0) && near(m.c, 0)) || (near(m.a, 0) && near(m.d, 0));
    if (axisAligned) {
      double x0, y0, x1, y1;
      m.apply(0, 0, x0, y0);
      m.apply(q.size.width, q.size.height, x1, y1);
      p.reach = Box{int(std::lround(clampD(std::min(x0, x1)))),
                    int(std::lround(clampD(std::min(y0, y1)))),
                    int(std::lround(clampD(std::max(x0, x1)))),
                    int(std::lround(clampD(std::max(y0, y1))))};
      p.box = p.reach & limit;
      p.kind = Plan::Kind::SolidBox;
      p.hides = p.op == PIXMAN_OP_OVER && item.color.a == 255;
    } else {
      p.box = boundsOf(m, q.size.width, q.size.height) & limit;
      p.kind = Plan::Kind::SolidShape;
    }
    if (p.box.empty()) p.kind = Plan::Kind::Nothing;
    return p;
  }

  Texture& tex = *item.texture;
  placement::Placement placed;
  if (!placement::placePicture(item, placed)) return p;
  const PixelRect& src = placed.src;
  const Affine& pictureToQuad = placed.pictureToQuad;
  Affine m = world * pictureToQuad;
  double det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return p;
  // upright (or quarter-turned) pictures clamp at their edges, so a scaled-up background keeps
  // a solid border; tilted ones fade out over their edge pixel, which smooths the slant.
  // Trimmed sides keep a transparent margin pixel, so clamping there changes nothing.
  p.quarter = near(m.a, 0) && near(m.d, 0);
  p.upright = (near(m.b, 0) && near(m.c, 0)) || p.quarter;
  if (p.upright) {
    p.reach = centresOf(m, src.width, src.height);
    p.box = p.reach & limit;
  } else {
    p.box = boundsOf(m, src.width, src.height);
    // a large turned picture changes only what its showing pixels reach (a disc, not the
    // square around it); small ones (particles by the hundred) are not worth the cut
    if (p.box.area() >= kLargeItem) {
      const PixelRect& stored = tex.stored();
      p.box = p.box & reachOf(m, src.width, src.height, tex.diagonals(), src.x - stored.x,
                              src.y - stored.y);
    }
    p.box = p.box & limit;
  }
  if (p.box.empty()) return p;
  p.kind = Plan::Kind::Picture;
  p.m = m;
  p.src = src;
  p.shift = near(m.a, 1) && near(m.d, 1) && near(m.b, 0) && near(m.c, 0) && nearInteger(m.tx) &&
            nearInteger(m.ty);
  // erasing takes only alpha from the stamp, so its colour plays no part
  p.tinted = p.op != PIXMAN_OP_OUT_REVERSE &&
             (item.color.r != 255 || item.color.g != 255 || item.color.b != 255);
  // a tint changes colour, never coverage
  p.hides = p.op == PIXMAN_OP_OVER && item.color.a == 255 && p.upright && tex.isOpaque();
  // an upright picture of one colour fills its box with that colour, whatever its scale: a
  // filled rectangle costs a fraction of resampling
  bool one = false;
  uint32_t c = tex.uniformColor(one);
  if (one && p.upright && !p.tinted && p.op != PIXMAN_OP_OUT_REVERSE) {
    p.kind = Plan::Kind::SolidBox;
    p.uniform = true;
    p.colour = item.color.a == 255 ? c : scaleColour(c, item.color.a);
  }
  if (p.hides) {
    p.opaque = p.box;
  } else if (p.upright && p.op == PIXMAN_OP_OVER && item.color.a == 255 &&
             p.box.area() >= kLargeItem && !tex.isRenderTarget()) {
    // an emblem, a card: its opaque middle hides what earlier items drew there (measured once
    // per picture: a render target, painted frame after frame, would be measured every frame)
    const PixelRect& stored = tex.stored();
    const PixelRect& in = tex.opaqueInterior();
    const int x0 = std::max(in.x + stored.x, src.x), y0 = std::max(in.y + stored.y, src.y);
    const int x1 = std::min(in.x + stored.x + in.width, src.x + src.width);
    const int y1 = std::min(in.y + stored.y + in.height, src.y + src.height);
    if (x0 < x1 && y0 < y1)
      p.opaque = insideOf(m, x0 - src.x, y0 - src.y, x1 - x0, y1 - y0) & p.box;
  }
  pixman_transform_t fixed;
  p.sampled = p.scaled() && inverseOf(m, fixed) && uprightMapOf(fixed, p.map);
  return p;
}

const sampling::Coverage* Compositor::Impl::coverageFor(const DrawItem& item, const Plan& p) {
  // worth a scan and a plane of its own only for a large picture, drawn whole
  constexpr int64_t kLargePicture = 64 * 64;
  const Texture& tex = *item.texture;
  const PixelRect& stored = tex.stored();
  if (int64_t(stored.width) * stored.height < kLargePicture || p.src != stored) return nullptr;
  auto& slot = coverages[&tex];
  if (!slot || slot->version != tex.version()) {
    slot = std::make_unique<Covered>();
    slot->texture = item.texture;
    slot->version = tex.version();
    slot->usable = sampling::coverageOf(
        {const_cast<uint32_t*>(tex.pixels()), stored.width, stored.height, stored.width},
        slot->coverage);
  }
  slot->seen = frame;
  return slot->usable ? &slot->coverage : nullptr;
}

void Compositor::Impl::drawIn(const DrawItem& item, const Plan& p, pixman_image_t* dst,
                              uint32_t* pixels, int w, int h, Box r, Scaled* copy,
                              const pixman_region32_t* region) {
  int rw = r.x1 - r.x0, rh = r.y1 - r.y0;
  if (rw <= 0 || rh <= 0) return;
  uint32_t a = item.color.a;
  // pixman keeps to the region by itself
  struct Clip {
    pixman_image_t* dst;
    bool set;
    Clip(pixman_image_t* d, const pixman_region32_t* rg) : dst(d), set(rg != nullptr) {
      if (set) pixman_image_set_clip_region32(dst, const_cast<pixman_region32_t*>(rg));
    }
    ~Clip() {
      if (set) pixman_image_set_clip_region32(dst, nullptr);
    }
  };

  const sampling::Blend blend =
      p.op == PIXMAN_OP_ADD ? sampling::Blend::Add : sampling::Blend::Over;
  if (p.kind == Plan::Kind::SolidBox && ownBlend(p, copy, pixels != nullptr) && !region) {
    uint32_t colour = p.uniform ? p.colour
                                : a << 24 | premul(item.color.r, a) << 16 |
                                      premul(item.color.g, a) << 8 | premul(item.color.b, a);
    sampling::blendColour(colour, pixels + size_t(r.y0) * size_t(w) + size_t(r.x0), w, rw, rh,
                          blend);
    return;
  }
  if (p.kind == Plan::Kind::SolidBox || p.kind == Plan::Kind::SolidShape) {
    pixman_color_t col =
        p.uniform
            ? color16(p.colour >> 16 & 0xff, p.colour >> 8 & 0xff, p.colour & 0xff, p.colour >> 24)
            : color16(premul(item.color.r, a), premul(item.color.g, a), premul(item.color.b, a), a);
    pixman_image_t* src = pixman_image_create_solid_fill(&col);
    if (p.kind == Plan::Kind::SolidBox) {
      Clip clip(dst, region);
      pixman_image_composite32(p.op, src, nullptr, dst, 0, 0, 0, 0, r.x0, r.y0, rw, rh);
    } else {
      const Rect& q = item.quad;
      double px[4], py[4];
      p.m.apply(0, 0, px[0], py[0]);
      p.m.apply(q.size.width, 0, px[1], py[1]);
      p.m.apply(q.size.width, q.size.height, px[2], py[2]);
      p.m.apply(0, q.size.height, px[3], py[3]);
      auto pt = [&](int i) {
        return pixman_point_fixed_t{pixman_double_to_fixed(px[i]), pixman_double_to_fixed(py[i])};
      };
      pixman_triangle_t tris[2] = {{pt(0), pt(1), pt(2)}, {pt(0), pt(2), pt(3)}};
      pixman_region32_t clip;
      pixman_region32_init_rect(&clip, r.x0, r.y0, unsigned(rw), unsigned(rh));
      if (region) pixman_region32_intersect(&clip, &clip, const_cast<pixman_region32_t*>(region));
      pixman_image_set_clip_region32(dst, &clip);
      pixman_composite_triangles(p.op, src, dst, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
      pixman_image_set_clip_region32(dst, nullptr);
      pixman_region32_fini(&clip);
    }
    pixman_image_unref(src);
    return;
  }
  if (p.kind != Plan::Kind::Picture) return;

  Texture& tex = *item.texture;
  const PixelRect& stored = tex.stored();
  const uint32_t* first =
      tex.pixels() + size_t(p.src.y - stored.y) * size_t(stored.width) + size_t(p.src.x - stored.x);

  sampling::Strength strength{uint8_t(a), uint8_t(a), uint8_t(a), uint8_t(a)};
  if (p.tinted)
    strength = {uint8_t(premul(item.color.r, a)), uint8_t(premul(item.color.g, a)),
                uint8_t(premul(item.color.b, a)), uint8_t(a)};
  // pixels that land 1:1, from a resampled copy or shifted by whole pixels: a plain blend
  if ((copy || p.shift) && ownBlend(p, copy, pixels != nullptr) && !region) {
    const uint32_t* from;
    int stride;
    if (copy) {
      stride = copy->box.x1 - copy->box.x0;
      from = copy->pixels.data() + size_t(r.y0 - copy->box.y0) * size_t(stride) +
             size_t(r.x0 - copy->box.x0);
    } else {
      stride = stored.width;
      from = first + size_t(r.y0 - int(std::lround(p.m.ty))) * size_t(stride) +
             size_t(r.x0 - int(std::lround(p.m.tx)));
    }
    sampling::blendPixels(from, stride, pixels + size_t(r.y0) * size_t(w) + size_t(r.x0), w, rw, rh,
                          strength, blend);
    return;
  }
  // tilted or quarter-turned, over or add: sampled straight into the target in one pass
  if ((!p.upright || p.quarter) && (p.op == PIXMAN_OP_OVER || p.op == PIXMAN_OP_ADD) && pixels) {
    double inv[6];
    inverseOf(p.m, inv);
    sampling::Pixels target{pixels, w, h, w};
    if (!p.upright)
      if (const sampling::Coverage* c = coverageFor(item, p))
        if (sampling::drawTiltedCoverage(*c, inv, target, r.x0, r.y0, r.x1, r.y1, strength, blend))
          return;
    sampling::Pixels src{const_cast<uint32_t*>(first), p.src.width, p.src.height, stored.width};
    sampling::drawTilted(src, inv, target, r.x0, r.y0, r.x1, r.y1, strength, blend,
                         p.upright ? sampling::Edge::Clamp : sampling::Edge::Clear);
    return;
  }
  // upright and scaled: sampled as pixman samples it, then blended by our own blends; an
  // opaque picture drawn as it is hides what lies below, so its samples are written straight
  if (p.sampled && ownBlend(p, copy, pixels != nullptr) && !region) {
    const sampling::Pixels src{const_cast<uint32_t*>(first), p.src.width, p.src.height,
                               stored.width};
    sampling::Pixels target{pixels, w, h, w};
    if (p.hides && !p.tinted
            ? sampling::sampleUpright(src, p.map, pixels + size_t(r.y0) * size_t(w) + size_t(r.x0),
                                      w, r.x0, r.y0, r.x1, r.y1)
            : sampling::drawUpright(src, p.map, target, r.x0, r.y0, r.x1, r.y1, strength, blend))
      return;
  }

  pixman_image_t* img;
  bool own = false;
  int srcX, srcY;
  if (copy) {
    img = copy->image;
    srcX = r.x0 - copy->box.x0;
    srcY = r.y0 - copy->box.y0;
  } else {
    own = p.src != stored;
    if (own)
      img = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.src.width, p.src.height,
                                     const_cast<uint32_t*>(first), stored.width * 4);
    else
      img = imageOf(tex);
    pixman_image_set_repeat(img, p.upright ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    if (p.shift) {
      // a whole-pixel shift: a plain copy, no resampling
      pixman_image_set_transform(img, nullptr);
      pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
      srcX = r.x0 - int(std::lround(p.m.tx));
      srcY = r.y0 - int(std::lround(p.m.ty));
    } else {
      pixman_transform_t fixed;
      if (!inverseOf(p.m, fixed)) {
        if (own) pixman_image_unref(img);
        return;
      }
      pixman_image_set_transform(img, &fixed);
      pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      srcX = r.x0;  // the inverse takes target pixels, so source and target offsets agree
      srcY = r.y0;
    }
  }

  Clip clip(dst, region);
  if (p.tinted && p.op == PIXMAN_OP_ADD) {
    // adding never attenuates the target, so a per-channel mask tints exactly in one pass
    pixman_color_t c =
        color16(premul(item.color.r, a), premul(item.color.g, a), premul(item.color.b, a), a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(p.op, img, mask, dst, srcX, srcY, 0, 0, r.x0, r.y0, rw, rh);
    pixman_image_unref(mask);
  } else if (!p.tinted) {
    pixman_image_t* mask = nullptr;
    if (a < 255) {
      pixman_color_t c = color16(a, a, a, a);
      mask = pixman_image_create_solid_fill(&c);
    }
    // an opaque picture over what lies below leaves exactly its own pixels: no need to read
    // the target
    const pixman_op_t op = p.hides ? PIXMAN_OP_SRC : p.op;
    pixman_image_composite32(op, img, mask, dst, srcX, srcY, 0, 0, r.x0, r.y0, rw, rh);
    if (mask) pixman_image_unref(mask);
  } else {
    // tint multiplies colour but not coverage, so it cannot ride on the mask of the final blend:
    // resample into a scratch box through a per-channel mask, then blend that
    scratch.assign(size_t(rw) * size_t(rh), 0);
    pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, rw, rh, scratch.data(), rw * 4);
    pixman_color_t c =
        color16(premul(item.color.r, a), premul(item.color.g, a), premul(item.color.b, a), a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    // the scratch box stands where the target's box is, so the transform's offsets still hold
    pixman_image_composite32(PIXMAN_OP_SRC, img, mask, tmp, srcX, srcY, 0, 0, 0, 0, rw, rh);
    pixman_image_composite32(p.op, tmp, nullptr, dst, 0, 0, 0, 0, r.x0, r.y0, rw, rh);
    pixman_image_unref(mask);
    pixman_image_unref(tmp);
  }
  if (own) pixman_image_unref(img);
}

void Compositor::Impl::draw(const DrawItem& item, const Plan& p, pixman_image_t* dst,
                            uint32_t* pixels, int w, int h, const std::vector<Box>* clip,
                            Scaled* copy) {
  if (p.kind == Plan::Kind::Nothing) return;
  if (!clip) {
    drawIn(item, p, dst, pixels, w, h, p.box, copy);
    return;
  }
  // the damaged boxes (which never overlap) this item reaches
  thread_local std::vector<Box> parts;
  parts.clear();
  int64_t covered = 0;
  // the bands go down the target: only those across the item's rows are looked at (a frame of
  // scattered particles has thousands of boxes)
  auto from = std::partition_point(clip->begin(), clip->end(),
                                   [&](const Box& c) { return c.y1 <= p.box.y0; });
  for (auto c = from; c != clip->end() && c->y0 < p.box.y1; ++c) {
    Box b = *c & p.box;
    if (b.empty()) continue;
    parts.push_back(b);
    covered += b.area();
  }
  if (parts.empty()) return;
  // wholly inside the damage (as a moving item's new place is): drawn in one go
  if (covered == p.box.area()) {
    drawIn(item, p, dst, pixels, w, h, p.box, copy);
    return;
  }
  // our own blends go box by box; pixman takes the boxes at once as a clip region
  if (ownBlend(p, copy, pixels != nullptr) || parts.size() == 1) {
    for (const Box& b : parts) drawIn(item, p, dst, pixels, w, h, b, copy);
    return;
  }
  thread_local std::vector<pixman_box32_t> boxes;
  boxes.clear();
  Box reach{w, h, 0, 0};
  for (const Box& b : parts) {
    boxes.push_back({b.x0, b.y0, b.x1, b.y1});
    reach = {std::min(reach.x0, b.x0), std::min(reach.y0, b.y0), std::max(reach.x1, b.x1),
             std::max(reach.y1, b.y1)};
  }
  pixman_region32_t inside;
  pixman_region32_init_rects(&inside, boxes.data(), int(boxes.size()));
  drawIn(item, p, dst, pixels, w, h, reach, copy, &inside);
  pixman_region32_fini(&inside);
}

}  // namespace bv
