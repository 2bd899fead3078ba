/*
 * Draws a list of textured and solid quads through OpenGL ES 2, in list order and grouped into
 * batches. drawFrame first places the visible pictures in textures, then compares the list with
 * the last frame, turns each item into four vertices and hands the batches to draw. Tint, clip,
 * clamp range, edge fade and texture unit travel in the vertices, so a batch ends only on a blend
 * change, a ninth texture or a full index range. The GL objects are made on first use and have to
 * be abandoned, not deleted, when the context is lost.
 */
#include "engine/render/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/PicturePlacement.h"
#include "engine/render/gl/GlTextures.h"
#include "engine/services/Log.h"

namespace bv {

namespace {

constexpr int kUnits = 8;  // texture units a GLES 2 fragment shader is sure to have
constexpr int kMaxQuads = 16384;  // per draw call: 16-bit indices reach 65536 vertices
constexpr int kPageSize = 2048;   // the largest texture every GLES 2 device takes
// Matches the names bound in make() and the pointers set in draw(), which use locations 0 to 7.
constexpr GLuint kAttributes = 8;

// With u_size at 800 x 600, pixel (400, 150) lands at (0, 0.5) in clip space. v_pixel hands the
// frame position on, so that the fragment shader can test the clip box at each pixel centre.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_bounds;
attribute vec4 a_edge;
attribute vec4 a_clip;
attribute vec4 a_color;
attribute vec4 a_flags;
attribute vec2 a_spread;
uniform vec2 u_size;
varying vec2 v_uv;
varying vec4 v_bounds;
varying vec4 v_edge;
varying vec4 v_clip;
varying vec2 v_pixel;
varying vec4 v_color;
varying vec3 v_flags;
varying vec2 v_spread;
void main() {
  // frame pixels run top to bottom, as the frame's rows do
  gl_Position = vec4(a_pos.x * 2.0 / u_size.x - 1.0, 1.0 - a_pos.y * 2.0 / u_size.y, 0.0, 1.0);
  v_uv = a_uv;
  v_bounds = a_bounds;
  v_edge = a_edge;
  v_clip = a_clip;
  v_pixel = a_pos;
  v_color = a_color;
  v_flags = a_flags.xyz;
  v_spread = a_spread;
}
)";

// covered() integrates a trapezoid, the width of a pixel seen along the edge's normal; at t = 0 it
// gives exactly one half for any p and q. fetch() compares instead of indexing because GLSL ES
// 1.00 does not promise sampler indexing by a varying value in a fragment shader, and thresholds
// at the halves absorb interpolation error. The tint is premultiplied, so coverage scales colour
// and alpha alike.
const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform sampler2D u_tex2;
uniform sampler2D u_tex3;
uniform sampler2D u_tex4;
uniform sampler2D u_tex5;
uniform sampler2D u_tex6;
uniform sampler2D u_tex7;
varying vec2 v_uv;
varying vec4 v_bounds;
varying vec4 v_edge;
varying vec4 v_clip;
varying vec2 v_pixel;
varying vec4 v_color;
varying vec3 v_flags;
varying vec2 v_spread;
// the share of a pixel on the inner side of an edge its centre lies t pixels inside of, for an
// edge whose normal spreads the pixel over [-p, p] with a flat middle of [-q, q]
float covered(float t) {
  float p = v_spread.x, q = v_spread.y, h = 1.0 / (p + q);
  if (t <= -p) return 0.0;
  if (t >= p) return 1.0;
  if (t < -q) return h * (t + p) * (t + p) / (2.0 * (p - q));
  if (t <= q) return h * (p - q) / 2.0 + h * (t + q);
  return 1.0 - h * (p - t) * (p - t) / (2.0 * (p - q));
}
vec4 fetch(vec2 uv) {
  float u = v_flags.x;
  if (u < 0.5) return texture2D(u_tex0, uv);
  if (u < 1.5) return texture2D(u_tex1, uv);
  if (u < 2.5) return texture2D(u_tex2, uv);
  if (u < 3.5) return texture2D(u_tex3, uv);
  if (u < 4.5) return texture2D(u_tex4, uv);
  if (u < 5.5) return texture2D(u_tex5, uv);
  if (u < 6.5) return texture2D(u_tex6, uv);
  return texture2D(u_tex7, uv);
}
void main() {
  vec4 t = vec4(1.0);
  if (v_flags.y < 0.5) {
    // samples clamp at the picture's own edge pixels, never reaching a neighbour on the page;
    // the words went up in B, G, R, A byte order
    t = fetch(clamp(v_uv, v_bounds.xy, v_bounds.zw)).bgra;
  }
  // tilted pictures fade out over their edge texel, their samples being clear beyond it;
  // turned solids cover their edge pixels in part
  vec2 inner = min(v_edge.xy, v_edge.zw - v_edge.xy);
  vec2 f = clamp(inner + 0.5, 0.0, 1.0);
  float k = 1.0;
  if (v_flags.z > 1.5) k = covered(inner.x) * covered(inner.y);
  else if (v_flags.z > 0.5) k = f.x * f.y;
  // the clip box holds the pixels whose centres lie in it
  vec2 inside = step(v_clip.xy, v_pixel) * (vec2(1.0) - step(v_clip.zw, v_pixel));
  gl_FragColor = t * v_color * (k * inside.x * inside.y);
}
)";

// The GPU reads this by offset: draw() states each field's place and component count, so a change
// here needs the same change there. From bounds on, the four corners of a quad hold equal values,
// except edge[0] and edge[1], which interpolate to the fragment's place within the shape.
struct Vertex {
  float x, y;          // frame pixels
  float u, v;          // texture coordinates
  float bounds[4];     // the clamp range of the texture coordinates
  float edge[4];       // place within the faded shape and its size (texels, or pixels for solids)
  float clip[4];       // frame pixels x0, y0, x1, y1
  uint8_t color[4];    // premultiplied tint at the item's opacity
  uint8_t flags[4];    // texture unit, solid, edge (1: fading picture, 2: covered solid)
  float spread[2];     // a turned solid's pixel footprint across its edges
};

using placement::Affine;
using placement::near;

// Rounds c * a / 255 to the nearest whole number: 200 at alpha 128 gives (25600 + 127) / 255 =
// 100.
uint8_t premul(uint32_t c, uint32_t a) { return uint8_t((c * a + 127) / 255); }
// A finite but huge double could be out of a float's range, so corners are held within 1e8 pixels.
float clampF(double v) { return float(std::clamp(v, -1.0e8, 1.0e8)); }


// One draw call: a run of consecutive quads sharing a blend mode and at most kUnits textures.
// firstQuad counts from the start of the frame's vertex list, four vertices to a quad.
struct Batch {
  BlendMode mode;
  int firstQuad = 0, quads = 0;
  std::array<GLuint, kUnits> textures{};
  int units = 0;
  // the unit the texture is on in this batch; -1 when it has no room left
  int unitFor(GLuint id) {
    for (int k = 0; k < units; ++k)
      if (textures[size_t(k)] == id) return k;
    if (units == kUnits) return -1;
    textures[size_t(units)] = id;
    return units++;
  }
};

}  // namespace

struct GlRenderer::Impl {
  glr::TextureStore textures{kPageSize};
  GLuint program = 0, vertexBuffer = 0, indexBuffer = 0;
  GLint sizeUniform = -1;
  // made says the GL objects exist in the present context. broken says the shaders failed, which
  // stops make() from compiling them again every frame until abandon() clears it.
  bool made = false, broken = false;
  std::vector<Vertex> vertices;
  std::vector<Batch> batches;
  FrameMemory memory;
  int originX = 0, originY = 0;
  std::vector<const glr::Placed*> placed;  // per item, this frame

  // The deletes need the context that made these objects to be current. After abandon() made is
  // false and they are skipped.
  ~Impl() {
    if (!made) return;
    glDeleteProgram(program);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
  }

  // A new context may hand out the same names again, so the old ones are dropped without glDelete
  // calls, which could free unrelated objects there. The remembered frame goes too, since its
  // pixels went with the context.
  void abandon() {
    textures.abandon();
    program = vertexBuffer = indexBuffer = 0;
    made = false;
    broken = false;
    memory.forget();
  }

  static GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char why[512] = {};
      glGetShaderInfoLog(s, sizeof why, nullptr, why);
      logf("RENDER: [gl] shader does not compile: %s", why);
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  // Does its work once per context: later calls return at the first two tests, whether it
  // succeeded or failed.
  bool make() {
    if (made) return true;
    if (broken) return false;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      if (fs) glDeleteShader(fs);
      broken = true;
      return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    const char* names[] = {"a_pos",  "a_uv",    "a_bounds", "a_edge",
                           "a_clip", "a_color", "a_flags",  "a_spread"};
    // Locations take effect at link time, so they are bound before glLinkProgram.
    for (GLuint k = 0; k < kAttributes; ++k) glBindAttribLocation(program, k, names[k]);
    glLinkProgram(program);
    // The linked program no longer needs the shader objects; GL keeps them only while they are
    // attached and frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char why[512] = {};
      glGetProgramInfoLog(program, sizeof why, nullptr, why);
      logf("RENDER: [gl] program does not link: %s", why);
      glDeleteProgram(program);
      program = 0;
      broken = true;
      return false;
    }
    glUseProgram(program);
    // Sampler assignments are stored in the program, so setting them once is enough, but
    // glUniform1i writes to the program in use and so follows glUseProgram.
    for (int k = 0; k < kUnits; ++k) {
      std::string name = "u_tex" + std::to_string(k);
      glUniform1i(glGetUniformLocation(program, name.c_str()), k);
    }
    sizeUniform = glGetUniformLocation(program, "u_size");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest > 0) textures.setLargest(largest);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    // Two triangles share corners 0 and 2 of each quad: quad 1 has vertices 4 to 7 and indices 4,
    // 5, 6, 4, 6, 7. The pattern is the same for every batch, so one static buffer serves them
    // all. The last quad ends at vertex 65535, the largest a 16-bit index can name.
    std::vector<uint16_t> indices(size_t(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
      const uint16_t v = uint16_t(q * 4);
      uint16_t* i = indices.data() + size_t(q) * 6;
      i[0] = v, i[1] = uint16_t(v + 1), i[2] = uint16_t(v + 2);
      i[3] = v, i[4] = uint16_t(v + 2), i[5] = uint16_t(v + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    made = true;
    return true;
  }

  // the item's four corners, or false when it draws nothing
  bool quadFor(const DrawItem& item, const glr::Placed* where, const Affine& view, int w, int h,
               Vertex out[4]) const;
  void addItem(const DrawItem& item, const glr::Placed* where, const Affine& view, int w, int h);
  void draw(int w, int h, FrameReport& report);
};

// Corners lx, ly and the size sw, sh are in the shape's own units (source pixels for a picture,
// quad units for a solid), and m takes them to frame pixels. The two kinds differ only in how
// these are set up; one loop then writes the corners for both. The texture unit stays 0 here, as
// only addItem knows the batch.
bool GlRenderer::Impl::quadFor(const DrawItem& item, const glr::Placed* where,
                               const Affine& view, int w, int h, Vertex out[4]) const {
  if (item.color.a == 0) return false;  // every blend leaves the target as it is
  double clip[4] = {0, 0, double(w), double(h)};
  if (item.clipped) {
    // The clip goes through the view alone, not through the item's world transform. Its edges are
    // rounded to whole pixels and cut to the frame: 10.4 to 20.6 becomes 10 to 21 and keeps
    // columns 10 to 20.
    Rect c = AffineTransform{float(view.a), float(view.b),  float(view.c),
                             float(view.d), float(view.tx), float(view.ty)}
                 .applyToRect(item.clip);
    clip[0] = std::max(clip[0], double(std::lround(c.getMinX())));
    clip[1] = std::max(clip[1], double(std::lround(c.getMinY())));
    clip[2] = std::min(clip[2], double(std::lround(c.getMaxX())));
    clip[3] = std::min(clip[3], double(std::lround(c.getMaxY())));
    if (clip[2] <= clip[0] || clip[3] <= clip[1]) return false;
  }
  const Affine world = view * Affine::of(item.world);
  for (double v : {world.a, world.b, world.c, world.d, world.tx, world.ty})
    if (!std::isfinite(v)) return false;  // a broken transform draws nothing rather than anywhere
  const Rect& q = item.quad;
  const uint32_t a = item.color.a;
  const uint8_t colour[4] = {premul(item.color.r, a), premul(item.color.g, a),
                             premul(item.color.b, a), uint8_t(a)};

  Affine m;
  double sw, sh;          // the shape's size in its own units
  double grow = 0;        // units it reaches beyond its edge (faded edges)
  double ex = 1, ey = 1;  // units to fade units (texels, or pixels for solids)
  bool solid = !item.texture, fade = false;
  double spreadP = 0.5, spreadQ = 0.5;
  double u0 = 0, v0 = 0, texW = 1, texH = 1;
  if (solid) {
    if (q.size.width <= 0 || q.size.height <= 0) return false;
    // Takes the quad's origin into the transform, so local corners start at 0 as they do for
    // pictures.
    m = world * Affine{1, 0, 0, 1, q.origin.x, q.origin.y};
    sw = q.size.width;
    sh = q.size.height;
    // b and c are zero for an upright solid, a and d for a quarter turn. Both have sides along the
    // pixel grid and get no fade.
    bool axisAligned = (near(m.b, 0) && near(m.c, 0)) || (near(m.a, 0) && near(m.d, 0));
    if (!axisAligned) {
      // a turned solid: its edges blend over a pixel, as a covered share of each pixel would
      ex = std::hypot(m.a, m.b);
      ey = std::hypot(m.c, m.d);
      if (!(ex > 0) || !(ey > 0)) return false;
      fade = true;
      // Cosine and sine of the turn. A unit pixel projected on the edge's normal spans cs + sn,
      // with a flat middle |cs - sn| wide; the spreads are half of each. At 30 degrees, 0.866 and
      // 0.5 give 0.683 and 0.183.
      double cs = std::abs(m.a) / ex, sn = std::abs(m.b) / ex;
      spreadP = (cs + sn) / 2;
      spreadQ = std::max(std::abs(cs - sn) / 2, 1e-3);
      // covered() divides by p - q. A skew with m.b = 0 gives 0.5 for both, and lowering q to
      // 0.499 keeps the divisor above zero.
      if (spreadQ >= spreadP) spreadQ = spreadP - 1e-3;
    }
  } else {
    if (!where) return false;
    Texture& tex = *item.texture;
    const PixelRect& stored = tex.stored();
    placement::Placement placed;
    if (!placement::placePicture(item, placed)) return false;
    const PixelRect& src = placed.src;
    const Affine& pictureToQuad = placed.pictureToQuad;
    m = world * pictureToQuad;
    // A determinant near zero means the picture is squashed to a line or a point, with no area to
    // draw.
    double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return false;
    // upright (or quarter-turned) pictures clamp at their edges, so a scaled-up background keeps
    // a solid border; tilted ones fade out over their edge pixel
    bool quarter = near(m.a, 0) && near(m.d, 0);
    bool upright = (near(m.b, 0) && near(m.c, 0)) || quarter;
    fade = !upright;
    sw = src.width;
    sh = src.height;
    // src is first made relative to the stored rectangle, then moved to its place in the texture:
    // src.x = 12, stored.x = 10 and where->x = 100 give u0 = 102.
    u0 = where->x + (src.x - stored.x);
    v0 = where->y + (src.y - stored.y);
    texW = where->texWidth;
    texH = where->texHeight;
  }
  if (fade) grow = 0.5;  // samples reach half a unit past the edge before they are all clear

  // Dividing by ex and ey turns the half fade unit into the shape's own units: a turned solid
  // scaled by 2 grows by 0.25 on each side, which is half a frame pixel.
  const double lx[4] = {-grow / ex, sw + grow / ex, sw + grow / ex, -grow / ex};
  const double ly[4] = {-grow / ey, -grow / ey, sh + grow / ey, sh + grow / ey};
  for (int k = 0; k < 4; ++k) {
    Vertex& v = out[k];
    double px, py;
    m.apply(lx[k], ly[k], px, py);
    v.x = clampF(px);
    v.y = clampF(py);
    v.u = float((u0 + lx[k]) / texW);
    v.v = float((v0 + ly[k]) / texH);
    // Half a texel in from the edge is the centre of the outermost texel. A picture 64 wide at u0
    // = 100 clamps between 100.5 and 163.5 before the division by the texture's width.
    v.bounds[0] = float((u0 + 0.5) / texW);
    v.bounds[1] = float((v0 + 0.5) / texH);
    v.bounds[2] = float((u0 + sw - 0.5) / texW);
    v.bounds[3] = float((v0 + sh - 0.5) / texH);
    // Runs from -0.5 to the size plus 0.5 on a faded shape, so the shader sees a negative distance
    // outside the edge.
    v.edge[0] = float(lx[k] * ex);
    v.edge[1] = float(ly[k] * ey);
    v.edge[2] = float(sw * ex);
    v.edge[3] = float(sh * ey);
    for (int c = 0; c < 4; ++c) {
      v.clip[c] = float(clip[c]);
      v.color[c] = colour[c];
    }
    v.flags[0] = 0;
    v.flags[1] = solid ? 1 : 0;
    v.flags[2] = fade ? (solid ? 2 : 1) : 0;
    v.flags[3] = 0;
    v.spread[0] = float(spreadP);
    v.spread[1] = float(spreadQ);
  }
  return true;
}

// Blending depends on order, so an item joins the last batch or opens a new one, but never goes
// back to an earlier batch that already has its texture.
void GlRenderer::Impl::addItem(const DrawItem& item, const glr::Placed* where,
                               const Affine& view, int w, int h) {
  Vertex quad[4];
  if (!quadFor(item, where, view, w, h, quad)) return;
  // Modes are compared after this mapping, so item blends drawn the same way can share a batch.
  const BlendMode mode = drawnBlendOf(item.blend);
  auto fresh = [&] {
    Batch b;
    b.mode = mode;
    b.firstQuad = int(vertices.size() / 4);
    batches.push_back(b);
  };
  if (batches.empty() || batches.back().mode != mode || batches.back().quads == kMaxQuads) fresh();
  int unit = 0;
  // A solid samples no texture, so it fits the open batch even when all its units are taken.
  if (where && item.texture) {
    unit = batches.back().unitFor(where->id);
    if (unit < 0) {
      fresh();
      // Finds room now, as the new batch has all its units free.
      unit = batches.back().unitFor(where->id);
    }
  }
  for (Vertex& v : quad) {
    v.flags[0] = uint8_t(unit);
    vertices.push_back(v);
  }
  ++batches.back().quads;
}

void GlRenderer::Impl::draw(int w, int h, FrameReport& report) {
  glViewport(originX, originY, w, h);
  // glClear ignores the viewport but obeys the scissor box, which keeps the clear within this
  // renderer's rectangle.
  glScissor(originX, originY, w, h);
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  // The colour mask limits glClear as well, so it is opened before the clear.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);  // the viewport keeps the quads inside
  // An empty list still leaves a cleared frame.
  if (vertices.empty()) return;
  glUseProgram(program);
  glUniform2f(sizeUniform, float(w), float(h));
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  // orphaned each frame, so the driver need not wait for the last frame's draws
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  for (GLuint k = 0; k < kAttributes; ++k) glEnableVertexAttribArray(k);
  glEnable(GL_BLEND);
  // Bindings are remembered within this call only, since other GL work may change them between
  // frames. Zero stands for nothing bound yet, so a batch's first textures are bound.
  std::array<GLuint, kUnits> bound{};
  std::optional<BlendMode> blend;
  for (const Batch& b : batches) {
    if (blend != b.mode) {
      switch (b.mode) {
        // Colours are premultiplied, so Over adds the source as it is and keeps 1 - alpha of the
        // target. Erase uses only the source's alpha: 0.25 leaves three quarters of the target.
        case BlendMode::Over: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Add: glBlendFunc(GL_ONE, GL_ONE); break;
        case BlendMode::Erase: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
      }
      blend = b.mode;
    }
    for (int k = 0; k < b.units; ++k)
      if (bound[size_t(k)] != b.textures[size_t(k)]) {
        glActiveTexture(GLenum(GL_TEXTURE0 + k));
        glBindTexture(GL_TEXTURE_2D, b.textures[size_t(k)]);
        bound[size_t(k)] = b.textures[size_t(k)];
        ++report.textureBinds;
      }
    // ES 2 has no base-vertex draw, so the attribute pointers move to the batch's first quad and
    // its indices count from 0 again. That keeps them within 16 bits however many quads the frame
    // holds.
    const size_t base = size_t(b.firstQuad) * 4 * sizeof(Vertex);
    auto at = [&](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    const GLsizei stride = sizeof(Vertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, bounds)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, edge)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, clip)));
    // Normalised, so bytes 0 to 255 arrive as 0 to 1. The flags below are not, and arrive as whole
    // numbers.
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(Vertex, flags)));
    glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, spread)));
    glDrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_SHORT, nullptr);
    ++report.drawCalls;
  }
  for (GLuint k = 0; k < kAttributes; ++k) glDisableVertexAttribArray(k);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

// Has to come before the next drawFrame in a new context; otherwise made would still be true and
// the old names would be used there.
void GlRenderer::contextLost() { impl_->abandon(); }

// The last frame's pixels lie at the old origin, so a move drops the memory of them. As for
// glViewport, the origin counts from the bottom left.
void GlRenderer::setOrigin(int x, int y) {
  if (x != impl_->originX || y != impl_->originY) impl_->memory.forget();
  impl_->originX = x;
  impl_->originY = y;
}

// Also true before the first frame, when nothing has been compiled yet.
bool GlRenderer::usable() const { return !impl_->broken; }

size_t GlRenderer::gpuBytes() const { return impl_->textures.gpuBytes(); }

FrameReport GlRenderer::drawFrame(const DrawList& list, const AffineTransform& viewIn, int width,
                                  int height) {
  FrameReport report;
  report.items = int(list.items.size());
  if (width <= 0 || height <= 0 || !impl_->make()) {
    report.drawn = false;
    return report;
  }
  Impl& im = *impl_;
  // pictures first: their uploads take their pixels in, which settles their versions
  im.textures.collect();
  // One slot per item, so index k fits both lists. Fully transparent pictures are not uploaded,
  // and quadFor drops them by the same alpha test.
  im.placed.assign(list.items.size(), nullptr);
  for (size_t k = 0; k < list.items.size(); ++k)
    if (list.items[k].texture && list.items[k].color.a != 0)
      im.placed[k] =
          im.textures.place(*list.items[k].texture, report.uploadedBytes, report.textureBinds);
  report.changed = !im.memory.sameAsLast(list, viewIn, width, height);
  // Skipping relies on the target still holding the last frame; when keepsPixels_ is false, an
  // unchanged list is drawn again.
  if (!report.changed && keepsPixels_) {
    report.drawn = false;
    return report;
  }
  const Affine view = Affine::of(viewIn);
  im.vertices.clear();
  im.batches.clear();
  for (size_t k = 0; k < list.items.size(); ++k)
    im.addItem(list.items[k], im.placed[k], view, width, height);
  im.draw(width, height, report);
  return report;
}

// Uploads pictures of a coming list ahead of time, once a frame has built the GL objects. The 4
// MiB budget is tested before each picture, so the last may overshoot: with 3 MiB sent, a 2 MiB
// picture still goes up.
void GlRenderer::prepare(const DrawList& upcoming, const AffineTransform&, int, int) {
  if (!impl_->made) return;
  constexpr size_t kBytesPerFrame = size_t(4) << 20;
  size_t sent = 0;
  int binds = 0;
  for (const DrawItem& item : upcoming.items) {
    if (sent >= kBytesPerFrame) break;
    Texture* t = item.texture.get();
    // pictures still decoding are taken up by a later frame rather than waited for
    if (t && item.color.a != 0 && (!t->isPending() || t->isReadyToSettle()) &&
        !t->hasDeferredWork())
      impl_->textures.place(*t, sent, binds);
  }
}

// Reads from the framebuffer bound at the call, with x0, y0 counted from the bottom left. The read
// waits for drawing already queued.
bool GlRenderer::readFrame(int width, int height, Framebuffer& out, int x0, int y0) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  // Rows are width * 4 bytes, so an alignment of 4 adds no padding and the row arithmetic below
  // holds.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x0, y0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // Resized only after the read succeeded, so a failure leaves out as it was.
  out.resize(width, height);
  for (int y = 0; y < height; ++y) {
    // GL returns the bottom row first: at height 600, row 0 of out comes from row 599.
    const uint8_t* row = rgba.data() + size_t(height - 1 - y) * size_t(width) * 4;
    uint32_t* to = out.pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + size_t(x) * 4;
      // Bytes R, G, B, A of 10, 20, 30, ff in hex become the word ff102030.
      to[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  out.invalidate();
  return true;
}

}  // namespace bv
