/*
 * Turns a string into one texture and draws it as a single quad. Setting new text runs the whole
 * job at once: a cached font face yields glyphs, these are laid out in lines, rendered into
 * coverage masks, and merged into premultiplied pixels. Drawing then only submits the finished
 * texture with the node's current tint and opacity. Faces and the stroker are shared by the labels
 * of a director, so each rebuild sets the size, and the stroke radius if outlined, before using
 * them.
 */
#include "engine/media/Label.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/DrawList.h"
#include "engine/services/Content.h"

namespace bv {

// FreeType is used from the main thread only: one library, faces kept for the process
struct FontCache::Impl {
  FT_Library library = nullptr;
  // Null leaves labels without outlines; their fill is still drawn.
  FT_Stroker stroker = nullptr;
  struct Font {
    std::vector<uint8_t> bytes;  // FreeType reads the face from this memory for its whole life
    FT_Face face = nullptr;
  };
  // null entry: missing or broken, remembered so it is reported and read only once
  std::unordered_map<std::string, std::unique_ptr<Font>> fonts;

  FT_Face face(const std::string& name, Content* content) {
    auto it = fonts.find(name);
    if (it != fonts.end()) return it->second ? it->second->face : nullptr;
    // The empty entry is made before anything can fail, so each early return below leaves the null
    // that later calls find.
    auto& slot = fonts[name];
    if (!library || !content) {
      logf("CONTENT: [%s] no font engine or content folder to load it", name.c_str());
      return nullptr;
    }
    auto bytes = content->read(name);  // missing: logged by the content service
    if (!bytes) return nullptr;
    auto font = std::make_unique<Font>();
    // The bytes must reach their lasting home before the face is opened on them. Font lives on the
    // heap, so moving its pointer into the slot later does not move them.
    font->bytes = std::move(*bytes);
    FT_Error err = font->bytes.empty()
                       ? FT_Err_Invalid_File_Format
                       : FT_New_Memory_Face(library, font->bytes.data(), FT_Long(font->bytes.size()),
                                            0, &font->face);
    if (err) {
      content->reportBroken(name, "is not a readable font (FreeType error " + std::to_string(err) + ")");
      return nullptr;
    }
    slot = std::move(font);
    return slot->face;
  }
};

size_t FontCache::byteSize() const {
  size_t n = 0;
  for (const auto& [name, font] : impl_->fonts)
    if (font) n += font->bytes.capacity();
  return n;
}

FontCache::FontCache() : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library)) {
    // A null library is what face() and the destructor test for.
    impl_->library = nullptr;
    logf("FONT: FreeType could not be started; labels draw nothing");
    return;
  }
  FT_Stroker_New(impl_->library, &impl_->stroker);
}

FontCache::~FontCache() {
  // Faces and stroker go before the library that they belong to, and while the font bytes are
  // still alive.
  for (auto& [name, font] : impl_->fonts)
    if (font && font->face) FT_Done_Face(font->face);
  if (impl_->stroker) FT_Stroker_Done(impl_->stroker);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

FontCache& FontCache::of(Director& director) {
  // Only the address matters, as a key unique to this function; that is why the casts below can be
  // static.
  static const char key = 0;
  if (DirectorPart* made = director.part(&key)) return static_cast<FontCache&>(*made);
  return static_cast<FontCache&>(director.addPart(&key, std::make_unique<FontCache>()));
}

namespace {

// a label larger than this on either side is laid out but not drawn (it would take hundreds of
// megabytes and no screen shows it)
constexpr int kMaxTextSide = 8192;

// code points of UTF-8 text; a malformed byte stands for itself (Latin-1) rather than being lost
std::vector<char32_t> decodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = uint8_t(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // lead. For C3 A9 that is 1: the lead gives 3, and 3 << 6 | 0x29 is U+00E9.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1f) : extra == 2 ? (b & 0x0f) : (b & 0x07);
    // Rejects a sequence cut off by the end of the string, so the loop below cannot read past it.
    bool ok = extra >= 0 && i + size_t(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = uint8_t(s[i + size_t(k)]);
      if ((c & 0xc0) != 0x80) ok = false;
      cp = cp << 6 | (c & 0x3f);
    }
    if (!ok) {
      // Only one byte is consumed, so those after it get their own chance to start a character.
      out.push_back(b);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

// The glyph is owned by the layout and is freed by Release in rebuild().
struct PlacedGlyph {
  FT_Glyph glyph;
  FT_Pos x;  // 26.6 pixels from the line's start
};

struct Line {
  std::vector<PlacedGlyph> glyphs;
  FT_Pos width = 0;  // 26.6
};

// adds a rendered glyph's coverage into `cov` (w x h), keeping the stronger of overlaps
void blit(std::vector<uint8_t>& cov, int w, int h, FT_BitmapGlyph g, int originX, int baseline) {
  const FT_Bitmap& bm = g->bitmap;
  // FreeType's top counts upwards from the baseline while rows here run down: baseline 20 and top
  // 15 start at row 5. Parts of a glyph outside the canvas are skipped.
  int left = originX + g->left, top = baseline - g->top;
  for (unsigned row = 0; row < bm.rows; ++row) {
    int y = top + int(row);
    if (y < 0 || y >= h) continue;
    // Rows are pitch bytes apart, which can differ from the width.
    const uint8_t* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
    for (unsigned col = 0; col < bm.width; ++col) {
      int x = left + int(col);
      if (x < 0 || x >= w) continue;
      uint8_t& d = cov[size_t(y) * size_t(w) + size_t(x)];
      d = std::max(d, src[col]);
    }
  }
}

// renders `glyph` (a copy is taken) at a 26.6 sub-pixel offset, optionally as its outer border
void render(FT_Glyph glyph, FT_Stroker stroker, FT_Pos subX, std::vector<uint8_t>& cov, int w,
            int h, int originX, int baseline) {
  FT_Glyph copy = nullptr;
  // Stroking and rendering replace the glyph they are given, and the caller needs the same outline
  // for both fill and border. If either step fails, the copy is still valid and must be freed.
  if (FT_Glyph_Copy(glyph, &copy)) return;
  if (stroker && FT_Glyph_StrokeBorder(&copy, stroker, 0, 1)) {
    FT_Done_Glyph(copy);
    return;
  }
  FT_Vector origin{subX, 0};
  if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, &origin, 1) == 0)
    blit(cov, w, h, reinterpret_cast<FT_BitmapGlyph>(copy), originX, baseline);
  FT_Done_Glyph(copy);
}

}  // namespace

Ptr<Label> Label::create(const std::string& text, LabelStyle style) {
  auto label = make<Label>();
  // The style goes in first because setString() lays out with it.
  label->style_ = std::move(style);
  label->setString(text);
  return label;
}

void Label::setString(const std::string& text) {
  // Unchanged text is skipped only when it is already drawn or empty, so setting the same text
  // again retries a build that gave no texture.
  if (text == text_ && (texture_ || text.empty())) return;
  text_ = text;
  rebuild();
}

void Label::rebuild() {
  // Clearing first means that every early return leaves a blank label and not the old text.
  texture_ = nullptr;
  setContentSize({});
  if (text_.empty()) return;
  Director* d = Director::current();
  if (!d) {
    logf("CONTENT: [%s] asked for with no director to load it", style_.font.c_str());
    return;
  }
  FontCache::Impl& fonts = FontCache::of(*d).impl();
  FT_Face face = fonts.face(style_.font, d->services().content);
  if (!face) return;

  // rasterise at device resolution so text stays sharp on large screens; the quad stays in
  // design units
  float scale = std::max(1.0f, d->getViewScale());
  float em = std::max(1.0f, style_.size * scale);
  // At 72 dpi one point is one pixel, and sizes are in 1/64: size 24 at scale 2 gives 48 pixels,
  // passed as 3072.
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72)) return;
  float outline = std::max(0.0f, style_.outlineWidth * scale);
  // Rounded up so the border fits on each side: an outline of 2.5 pixels reserves 3.
  int pad = int(std::ceil(outline));

  std::vector<Line> lines(1);
  bool kerning = FT_HAS_KERNING(face);
  FT_UInt previous = 0;
  FT_Pos pen = 0;
  for (char32_t cp : decodeUtf8(text_)) {
    if (cp == '\n') {
      lines.back().width = pen;
      lines.emplace_back();
      pen = 0;
      // Zero means no left neighbour, so a line's first glyph is not kerned against the line
      // above.
      previous = 0;
      continue;
    }
    if (cp < 0x20 || cp == 0x7f) continue;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    if (kerning && previous && index) {
      FT_Vector k;
      if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k) == 0) pen += k.x;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) || FT_Get_Glyph(face->glyph, &glyph)) continue;
    lines.back().glyphs.push_back({glyph, pen});
    // The slot's advance is in 26.6 like the pen, whereas an FT_Glyph's own is 16.16.
    pen += face->glyph->advance.x;
    previous = index;
  }
  lines.back().width = pen;
  // Frees the glyphs on every return from here on. It refers to lines, which is declared earlier
  // and so outlives it.
  struct Release {
    std::vector<Line>& lines;
    ~Release() {
      for (auto& l : lines)
        for (auto& g : l.glyphs) FT_Done_Glyph(g.glyph);
    }
  } release{lines};

  const FT_Size_Metrics& m = face->size->metrics;
  double ascender = m.ascender / 64.0, descender = m.descender / 64.0;
  double lineHeight = m.height / 64.0;
  FT_Pos widest = 0;
  for (auto& l : lines) widest = std::max(widest, l.width);
  int w = int(std::ceil(widest / 64.0)) + 2 * pad;
  // The descender is negative, so subtracting it adds height: two lines with ascender 20,
  // descender -5 and line height 28 need 53 pixels plus padding.
  int h = int(std::ceil((lines.size() - 1) * lineHeight + ascender - descender)) + 2 * pad;
  // Reached, for example, by text of control characters alone without an outline.
  if (w <= 0 || h <= 0) return;
  // layout first: the size is known even if rasterising fails below
  setContentSize({w / scale, h / scale});
  if (w > kMaxTextSide || h > kMaxTextSide) {
    logf("LABEL: text of %dx%d pixels is too large to draw (font %s, size %.0f)", w, h,
         style_.font.c_str(), double(style_.size));
    return;
  }

  std::vector<uint8_t> fill(size_t(w) * size_t(h), 0), border;
  FT_Stroker stroker = nullptr;
  if (outline > 0 && fonts.stroker) {
    stroker = fonts.stroker;
    // The radius is also in 1/64 pixel, so an outline of 2 pixels is passed as 128.
    FT_Stroker_Set(stroker, FT_Fixed(std::lround(outline * 64)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    border.assign(fill.size(), 0);
  }
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    // Room left beside this line: 60 pixels under a widest line of 100 leaves 40, so centring
    // shifts it by 20.
    double free = (widest - line.width) / 64.0;
    double offset = style_.align == LabelStyle::Align::Left     ? 0
                    : style_.align == LabelStyle::Align::Right ? free
                                                               : free / 2;
    // Baselines snap to whole pixels; only the horizontal position keeps its fraction.
    int baseline = pad + int(std::lround(ascender + li * lineHeight));
    for (const PlacedGlyph& g : line.glyphs) {
      FT_Pos x = g.x + FT_Pos(std::lround((offset + pad) * 64));
      // Splits 26.6 into whole pixels and a remainder of 0..63: 200 becomes 3 and 8, and -10
      // becomes -1 and 54.
      int whole = int(x >> 6);
      FT_Pos sub = x & 63;
      render(g.glyph, nullptr, sub, fill, w, h, whole, baseline);
      if (stroker) render(g.glyph, stroker, sub, border, w, h, whole, baseline);
    }
  }

  // the fill lies over the outline: alpha = f + o (1 - f), colours premultiplied
  std::vector<uint32_t> pixels(fill.size());
  const Color3B fc = style_.color, oc = style_.outlineColor;
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The border is never weaker than the fill. With f 128 and o 255, under is 127 and alpha 255,
    // so white on black gives a solid grey of 128.
    uint32_t f = fill[i], o = border.empty() ? 0 : std::max(border[i], fill[i]);
    uint32_t under = o * (255 - f) / 255;
    uint32_t a = f + under;
    if (a == 0) continue;
    auto ch = [&](uint32_t fillC, uint32_t outC) {
      // Adding 127 rounds to nearest, and no channel exceeds alpha, as premultiplied pixels
      // require.
      return std::min(a, (fillC * f + outC * under + 127) / 255);
    };
    pixels[i] = a << 24 | ch(fc.r, oc.r) << 16 | ch(fc.g, oc.g) << 8 | ch(fc.b, oc.b);
  }
  texture_ = Texture::fromPixels(w, h, std::move(pixels));
  texture_->setName(style_.font);
}

void Label::draw(DrawContext& ctx) {
  if (!texture_) return;
  Size s = getContentSize();
  DrawItem item;
  item.texture = texture_;
  // The quad is in design units although the texture has device pixels, so the view scale does not
  // enlarge the label.
  item.quad = Rect(0, 0, s.width, s.height);
  item.world = ctx.transform;
  Color3B c = getColor();
  // The style's colours are already in the pixels; this tint is separate and read at each draw.
  // Opacities multiply on a 0..255 scale, so 128 under 128 gives 64.
  item.color = {c.r, c.g, c.b, uint8_t(getOpacity() * ctx.parentOpacity / 255)};
  item.clipped = ctx.clipped;
  item.clip = ctx.clip;
  item.globalZ = getGlobalZOrder();
  ctx.list.add(std::move(item));
}

}  // namespace bv
