/*
 * Pictures are built here in two steps: path functions append outlines to a cairo context, then
 * painting functions set a source and fill or stroke, which uses the path up. Compound shapes such
 * as limb and cloud do both. Canvas installs a matrix in which y grows upwards, so text has to
 * flip itself back. Text goes through one shared, lazily loaded font face guarded by a mutex, and
 * setFontFile counts only before the first text is measured or drawn. Finished surfaces leave
 * through writePng.
 */
#include "Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

namespace gen {

// Reads the low 24 bits and ignores the top byte; opacity comes from the second argument. 0xff9fc0
// gives r = 1, g = 159/255 = 0.62, b = 192/255 = 0.75.
Rgb hex(uint32_t v, double a) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a};
}
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white end borrows c's own alpha, so the blend shifts the colour and leaves its opacity
// alone; darker does the same with black.
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgb alpha(Rgb c, double a) { return {c.r, c.g, c.b, a}; }
Rgb hsv(double h, double s, double v) {
  // The double fmod brings negative hues into 0 to 360 before the split into six sectors: -30
  // becomes 330, then 5.5, so i is 5, f is 0.5 and the default case applies.
  h = std::fmod(std::fmod(h, 360) + 360, 360) / 60;
  int i = int(h);
  double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

namespace pal {
// These are filled in by calls to hex at start-up, so another source file must not read them from
// its own global initialisers, where the order isn't fixed.
const Rgb ink = hex(0x4a2e4a), white = hex(0xffffff), cream = hex(0xfff4e0), pink = hex(0xff9fc0),
          rose = hex(0xe85a8a), peach = hex(0xffc9a8), lilac = hex(0xd8c4f4), lavender = hex(0xb79ced),
          mint = hex(0x9fe8cf), teal = hex(0x3fb8af), sky = hex(0xa8dcf7), navy = hex(0x34407a),
          gold = hex(0xf6c453), red = hex(0xe84855), orange = hex(0xff9f45), green = hex(0x6cc66a),
          blue = hex(0x4a8fe7), purple = hex(0x8e5cc8), brown = hex(0x8a5a3a), grey = hex(0xb8b0c0),
          black = hex(0x2b2230), skinLight = hex(0xfde0cc), skinWarm = hex(0xf1c29c),
          skinDeep = hex(0xb97a56), blushPink = hex(0xff8fa8);
}

Rgb itemColour(int k) {
  static const uint32_t c[15] = {0xff6f9f, 0xffffff, 0x8fd3ff, 0xf6c453, 0xb79ced, 0x6cd4a5,
                                 0xff9f45, 0xe84855, 0x4a8fe7, 0xffb8d9, 0x8e5cc8, 0x3fb8af,
                                 0xffe38a, 0xc0f070, 0x9a6ad8};
  // Anything below 1 counts as 1, and numbers past the table wrap: 16 gives (16 - 1) % 15 = 0, the
  // first colour again.
  if (k < 1) k = 1;
  return hex(c[(k - 1) % 15]);
}

Rgb hairColour(int k) {
  static const uint32_t c[8] = {0x7a4a2a, 0xe8c170, 0x2b2230, 0xc8643a, 0xff9fc0,
                                0x9a7ad8, 0x5a3520, 0xf0e0c0};
  if (k < 1) k = 1;
  return hex(c[(k - 1) % 8]);
}

Rng::Rng(const std::string& seed) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : seed) h = (h ^ c) * 1099511628211ull;
  // The state must not be zero, because the shifts and xors in next() would then return zero for
  // ever.
  s = h ? h : 1;
}
uint32_t Rng::next() {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  // Returns bits 16 to 47 of the new state, leaving out the lowest ones.
  return uint32_t(s >> 16);
}
// The divisor is 2^32, one more than the largest draw, so the result stays below 1.
double Rng::uni() { return next() / 4294967296.0; }
double Rng::range(double a, double b) { return a + (b - a) * uni(); }
// An n of zero or less gives 0 without advancing the generator, so it doesn't shift later draws.
int Rng::pick(int n) { return n <= 0 ? 0 : int(next() % uint32_t(n)); }

Canvas::Canvas(int w_, int h_, double cx_, double cy_) : w(w_), h(h_), cx(cx_), cy(cy_) {
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr = cairo_create(surface);
  // design units with y up: device = (x - left, top - y)
  cairo_matrix_t m;
  // For a 100 x 60 canvas centred on (0, 0) this maps (x, y) to (x + 50, 30 - y), so the design
  // origin lands on pixel (50, 30).
  cairo_matrix_init(&m, 1, 0, 0, -1, w / 2.0 - cx, h / 2.0 + cy);
  cairo_set_matrix(cr, &m);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}
Canvas::~Canvas() {
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
void Canvas::clear() {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
}
bool Canvas::empty() const {
  // cairo may still hold drawing back, so it is flushed before the pixels are read directly. Each
  // pixel is one native 32-bit word with alpha in the top byte.
  cairo_surface_flush(surface);
  const unsigned char* d = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(d + y * stride);
    for (int x = 0; x < w; ++x)
      if (row[x] >> 24) return false;
  }
  return true;
}

// Converts the surface row by row to straight-alpha RGBA. On failure it returns false and, if why
// isn't null, stores a message there.
bool writePng(cairo_surface_t* s, const std::string& path, std::string* why) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (why) *why = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    if (why) *why = "libpng failed on " + path;
    return false;
  }
  png_init_io(png, f);
  // mostly-empty overlays: a fast level keeps the whole set well inside the build budget
  png_set_compression_level(png, 3);
  // The Sub filter stores each byte as the difference from the pixel to its left, so flat runs
  // become zeros, which pack well even at a low level.
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(size_t(w) * 4);
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(d + y * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = src[x];
      unsigned a = p >> 24;
      unsigned char* o = &row[size_t(x) * 4];
      // Fully clear pixels are written as zeros here, which also keeps the divisions below from
      // dividing by zero.
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // cairo stores colours multiplied by alpha and PNG wants them plain. Adding a / 2 rounds to
      // nearest: r = 64 with a = 128 gives (16320 + 64) / 128 = 128.
      o[0] = (unsigned char)((r * 255 + a / 2) / a);
      o[1] = (unsigned char)((g * 255 + a / 2) / a);
      o[2] = (unsigned char)((b * 255 + a / 2) / a);
      o[3] = (unsigned char)a;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a full disk can first show up as a failed close.
  bool ok = std::fclose(f) == 0;
  if (!ok && why) *why = "cannot finish " + path;
  return ok;
}

// ---------------------------------------------------------------- paths

void circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double x, double y, double rx, double ry, double rotDeg) {
  // Scaling by zero would put the cairo context into an error state, so a flat ellipse adds no
  // path at all.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rotDeg * M_PI / 180);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  // The path survives the restore but the scaling doesn't, so a later stroke has an even width
  // instead of being stretched with the ellipse.
  cairo_restore(cr);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is capped at half the shorter side so that opposite corners can't overlap.
  // cairo_arc joins each quarter circle to the previous one with a straight edge.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void roundRectC(cairo_t* cr, double cx, double cy, double w, double h, double r) {
  roundRect(cr, cx - w / 2, cy - h / 2, w, h, r);
}

void polygon(cairo_t* cr, const std::vector<P>& pts) {
  if (pts.empty()) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  cairo_close_path(cr);
}

void smooth(cairo_t* cr, const std::vector<P>& p, bool closed, double t) {
  size_t n = p.size();
  if (n < 2) return;
  // Gives each segment its neighbours: a closed curve wraps round the list, an open one repeats
  // its end point.
  auto at = [&](long i) -> P {
    if (closed) return p[size_t((i % long(n) + long(n)) % long(n))];
    return p[size_t(std::clamp(i, 0L, long(n) - 1))];
  };
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  long segs = closed ? long(n) : long(n) - 1;
  for (long i = 0; i < segs; ++i) {
    P p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Catmull-Rom tangents as Bezier controls. For an open curve through x = 0, 6, 12 with t = 1,
    // the first segment gets c1 = 0 + 6/6 = 1 and c2 = 6 - 12/6 = 4.
    P c1 = p1 + (p2 - p0) * (t / 6), c2 = p2 - (p3 - p1) * (t / 6);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
  }
  if (closed) cairo_close_path(cr);
}

void star(cairo_t* cr, double x, double y, double r1, double r2, int n, double rot) {
  std::vector<P> pts;
  for (int i = 0; i < 2 * n; ++i) {
    double a = (rot + i * 180.0 / n) * M_PI / 180;
    // Even corners lie on r1 and odd ones on r2; with n = 5 they are 36 degrees apart, and the
    // first one points along rot.
    double r = (i % 2) ? r2 : r1;
    pts.push_back({x + r * std::cos(a), y + r * std::sin(a)});
  }
  polygon(cr, pts);
}

void heart(cairo_t* cr, double x, double y, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x, y - s * 0.9);
  cairo_curve_to(cr, x - s * 1.2, y - s * 0.1, x - s * 0.9, y + s * 0.9, x, y + s * 0.35);
  cairo_curve_to(cr, x + s * 0.9, y + s * 0.9, x + s * 1.2, y - s * 0.1, x, y - s * 0.9);
  cairo_close_path(cr);
}

void almond(cairo_t* cr, P c, double hw, double hh, double tilt) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, tilt * M_PI / 180);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -hw, 0);
  cairo_curve_to(cr, -hw * 0.5, hh * 1.25, hw * 0.5, hh * 1.25, hw, hh * 0.15);
  cairo_curve_to(cr, hw * 0.5, -hh * 1.1, -hw * 0.5, -hh * 1.1, -hw, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void drop(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x, y + r * 1.6);
  cairo_curve_to(cr, x + r * 0.3, y + r, x + r, y + r * 0.5, x + r, y);
  // Running the arc backwards from 0 to pi takes it through the bottom of the circle, since y
  // points up; cairo_arc would go over the top.
  cairo_arc_negative(cr, x, y, r, 0, M_PI);
  cairo_curve_to(cr, x - r, y + r * 0.5, x - r * 0.3, y + r, x, y + r * 1.6);
  cairo_close_path(cr);
}

// ---------------------------------------------------------------- painting

void setColour(cairo_t* cr, Rgb c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fill(cairo_t* cr, Rgb c) {
  setColour(cr, c);
  cairo_fill(cr);
}

void fillLine(cairo_t* cr, Rgb c, double lw, Rgb lc) {
  setColour(cr, c);
  cairo_fill_preserve(cr);
  if (lw > 0) {
    setColour(cr, lc);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
  } else {
    // cairo_fill_preserve kept the path, so without an outline it has to be dropped here or it
    // would join the next shape.
    cairo_new_path(cr);
  }
}

void line(cairo_t* cr, Rgb c, double lw) {
  setColour(cr, c);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

void vgrad(cairo_t* cr, double y0, Rgb c0, double y1, Rgb c1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, c0.a);
  cairo_pattern_add_color_stop_rgba(g, 1, c1.r, c1.g, c1.b, c1.a);
  cairo_set_source(cr, g);
  // The context holds its own reference to the gradient, so this releases just the local one.
  cairo_pattern_destroy(g);
}

void radial(cairo_t* cr, double x, double y, double r, Rgb a, Rgb b) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, a.a);
  cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, b.a);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

void limb(cairo_t* cr, const std::vector<P>& pts, double width, Rgb c, double lw) {
  if (pts.size() < 2) return;
  auto path = [&] {
    if (pts.size() == 2) {
      cairo_move_to(cr, pts[0].x, pts[0].y);
      cairo_line_to(cr, pts[1].x, pts[1].y);
    } else {
      smooth(cr, pts, false);
    }
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (lw > 0) {
    path();
    // The ink goes underneath and is wider by lw on each side: width 20 with lw 3 is a 26 stroke
    // below a 20 one. The path is built twice because stroking consumes it.
    line(cr, pal::ink, width + 2 * lw);
  }
  path();
  line(cr, c, width);
}

void shine(cairo_t* cr, double x, double y, double rx, double ry, double a) {
  ellipse(cr, x, y, rx, ry, -25);
  fill(cr, alpha(pal::white, a));
}

void cloud(cairo_t* cr, double x, double y, double s) {
  const double parts[5][3] = {{0, 0, 1}, {-1, -0.2, 0.7}, {1, -0.2, 0.75}, {0.5, 0.4, 0.7}, {-0.5, 0.35, 0.6}};
  for (auto& p : parts) circle(cr, x + p[0] * s, y + p[1] * s, p[2] * s);
  // All five puffs are one path filled once, so their overlaps don't turn more opaque than the
  // rest.
  fill(cr, alpha(pal::white, 0.9));
}

void sparkle(cairo_t* cr, double x, double y, double r, Rgb c) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x, y + r);
  cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x + r, y);
  cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x, y - r);
  cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x - r, y);
  cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x, y + r);
  cairo_close_path(cr);
  fill(cr, c);
}

// ---------------------------------------------------------------- text

static std::string g_fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
static std::once_flag g_fontOnce;
static cairo_font_face_t* g_face = nullptr;

// The name is read once, by the first call of face(); a later change has no effect.
void setFontFile(const std::string& path) { g_fontFile = path; }

static cairo_font_face_t* face() {
  std::call_once(g_fontOnce, [] {
    // Both handles are static because the cairo face goes on using the FT_Face after this lambda
    // returns. If either step fails, a generic bold sans-serif is used instead.
    static FT_Library lib;
    static FT_Face ft;
    if (FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, g_fontFile.c_str(), 0, &ft) == 0)
      g_face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    else
      g_face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  });
  return g_face;
}

// cairo font faces made from one FT_Face are not safe to use from several threads at once
static std::mutex g_textMutex;

double textWidth(cairo_t* cr, const std::string& s, double size) {
  // The mutex isn't recursive, so textWidth and text must not be called with it held; textBox
  // takes no lock itself.
  std::lock_guard lock(g_textMutex);
  cairo_save(cr);
  cairo_set_font_face(cr, face());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_restore(cr);
  return e.x_advance;
}

void text(cairo_t* cr, const std::string& s, double x, double y, const TextStyle& st) {
  std::lock_guard lock(g_textMutex);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 1, -1);  // text runs y down
  cairo_set_font_face(cr, face());
  cairo_set_font_size(cr, st.size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // Centres on the advance width and puts the baseline 0.36 of the size below y, which sets
  // capitals roughly in the middle.
  cairo_move_to(cr, -e.x_advance / 2, st.size * 0.36);
  cairo_text_path(cr, s.c_str());
  if (st.outlineWidth > 0) {
    setColour(cr, st.outline);
    cairo_set_line_width(cr, st.outlineWidth);
    // Stroked before the fill, so the fill covers the inner half of the outline and half its width
    // shows around the letters.
    cairo_stroke_preserve(cr);
  }
  setColour(cr, st.fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void textBox(cairo_t* cr, const std::string& s, double x, double y, double width, double height,
             TextStyle st) {
  std::vector<std::string> words;
  std::stringstream ss(s);
  for (std::string w; ss >> w;) words.push_back(w);
  std::vector<std::string> lines;
  // shrink until the wrapped text fits the box
  for (int tries = 0; tries < 12; ++tries) {
    lines.clear();
    std::string cur;
    for (auto& w : words) {
      std::string cand = cur.empty() ? w : cur + " " + w;
      // A single word wider than the box still gets a line of its own; the wide check below then
      // forces a smaller size.
      if (!cur.empty() && textWidth(cr, cand, st.size) > width) {
        lines.push_back(cur);
        cur = w;
      } else {
        cur = cand;
      }
    }
    if (!cur.empty()) lines.push_back(cur);
    bool wide = false;
    for (auto& l : lines) wide = wide || textWidth(cr, l, st.size) > width;
    if (lines.size() * st.size * 1.2 <= height && !wide) break;
    // The outline shrinks in step with the letters. After twelve failed tries the size is 0.9^12,
    // about 0.28 of the start, and the text is drawn even if it still doesn't fit.
    st.size *= 0.9;
    st.outlineWidth *= 0.9;
  }
  double lh = st.size * 1.2;
  // Centres the block of lines: three lines at size 30 have lh = 36 and sit at y + 36, y and y -
  // 36.
  double y0 = y + (lines.size() - 1) * lh / 2;
  for (size_t i = 0; i < lines.size(); ++i) text(cr, lines[i], x, y0 - i * lh, st);
}

}  // namespace gen
