/*
 * Renders two kinds of check picture from a manifest and a folder of generated content: a grid
 * with one sample per family, and a stack of named pictures in a 640 by 1136 frame. Both expand
 * the manifest, map item names to families, and use a family's size and "at" hint to place a
 * picture file read from the folder. Fonts are shown as sample text, and sounds are made again in
 * memory to plot their waveform, so neither is read from the folder here. An unreadable picture
 * leaves a gap in the grid but ends the composite with an error.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>

#include "Draw.h"
#include "Sound.h"

namespace fs = std::filesystem;

namespace gen {

namespace {

// The centre is in design units with y up. The size is the one the manifest states; drawPicture
// takes the real size from the file instead.
struct Placed {
  std::string name;
  double cx, cy;
  int w, h;
};

// An "at" hint wins. Without one, a full 640 by 1136 picture is centred at (320, 568), which puts
// its lower left corner on the origin, and any other size is centred on the origin itself.
Placed placement(const content::Family& f, const std::string& name) {
  double cx = 0, cy = 0;
  std::string at = f.hint("at");
  if (!at.empty()) std::sscanf(at.c_str(), "%lf,%lf", &cx, &cy);
  else if (f.width == 640 && f.height == 1136) cx = 320, cy = 568;
  return {name, cx, cy, f.width, f.height};
}

// draws a PNG of the content folder with its centre at (cx, cy) of a y-up context
bool drawPicture(cairo_t* cr, const std::string& path, double cx, double cy) {
  // Cairo returns a surface object even when loading fails, so success is read from its status and
  // the object is destroyed on both paths.
  cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
  bool ok = cairo_surface_status(img) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    cairo_save(cr);
    // Image rows run downwards while the context has y up, so the origin moves to the picture's
    // top left corner and y is flipped. A 100 by 50 picture centred at (320, 568) starts at (270,
    // 593) and is painted down to 543.
    cairo_translate(cr, cx - w / 2.0, cy + h / 2.0);
    cairo_scale(cr, 1, -1);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_surface_destroy(img);
  return ok;
}

void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // Odd rows start 12 units further right, which makes the pattern. A 170-unit box needs 15 rows,
  // 180 units, and the clip trims the overhang.
  for (double yy = y; yy < y + h; yy += 12)
    for (double xx = x + (int((yy - y) / 12) % 2) * 12; xx < x + w; xx += 24) {
      cairo_rectangle(cr, xx, yy, 12, 12);
    }
  setColour(cr, hex(0xe8e4ec));
  cairo_fill(cr);
  cairo_restore(cr);
}

// The result points into items, so that vector must stay alive and unchanged while it is used. It
// is null when the family has no item. A worn family whose last indices all stay below 3 falls
// back to its first item.
const content::Item* sampleOf(const std::vector<content::Item>& items, const content::Family* f) {
  const content::Item* first = nullptr;
  for (auto& it : items) {
    if (it.family != f) continue;
    if (!first) first = &it;
    // worn families: picture 0 is empty, show a real item (the third, for some colour)
    if (!f->has("worn") || (!it.index.empty() && it.index.back() >= 3)) return &it;
  }
  return first;
}

}  // namespace

// The filter is a regular expression searched for anywhere in the sample's name, not in the
// family's pattern; an empty one becomes ".", which matches any name that isn't empty. A malformed
// expression makes std::regex throw.
bool writeContactSheet(const content::Manifest& mf, const std::string& dir, const std::string& out,
                       const std::string& only, std::string* why) {
  std::vector<content::Item> items = mf.expand();
  std::map<std::string, const content::Family*> byName;
  for (auto& it : items) byName[it.name] = it.family;
  std::vector<const content::Item*> samples;
  std::regex re(only.empty() ? "." : only);
  for (auto& f : mf.families) {
    const content::Item* s = sampleOf(items, &f);
    if (s && std::regex_search(s->name, re)) samples.push_back(s);
  }
  const int cols = 12, tw = 190, th = 236, thumb = 170, head = 70;
  // Rounds up: 13 samples give 24 / 12 = 2 rows, and none give 0.
  int rows = int((samples.size() + cols - 1) / cols);
  Canvas sheet(cols * tw + 20, rows * th + head + 20, (cols * tw + 20) / 2.0, (rows * th + head + 20) / 2.0);
  cairo_t* cr = sheet.cr;
  cairo_rectangle(cr, 0, 0, sheet.w, sheet.h);
  fill(cr, pal::white);
  TextStyle title;
  title.size = 34;
  title.fill = pal::rose;
  title.outlineWidth = 0;
  text(cr, "Content stand-in: one sample of each of " + std::to_string(samples.size()) + " families (" +
               std::to_string(items.size()) + " files)",
       sheet.w / 2.0, sheet.h - 38, title);
  for (size_t i = 0; i < samples.size(); ++i) {
    const content::Item& it = *samples[i];
    const content::Family& f = *it.family;
    // Cells fill from left to right and, since y points up, downwards from the heading. Sample 13
    // lands in column 1 of row 1, at x0 = 200.
    double x0 = 10 + (i % cols) * tw, ytop = sheet.h - head - (i / cols) * th;
    double bx = x0 + (tw - thumb) / 2.0, by = ytop - thumb - 8;  // thumbnail box, bottom-left
    checker(cr, bx, by, thumb, thumb);
    std::string path = (fs::path(dir) / it.name).string();
    if (f.kind == content::Kind::Picture || f.kind == content::Kind::Particle) {
      std::vector<Placed> stack;
      std::string overs = f.hint("over");
      // Splits the hint at commas, and the last piece sets a to npos to end the loop. Names are
      // matched as written, spaces included, and unknown ones are skipped.
      for (size_t a = 0; !overs.empty() && a != std::string::npos;) {
        size_t b = overs.find(',', a);
        std::string n = overs.substr(a, b == std::string::npos ? std::string::npos : b - a);
        if (byName.count(n)) stack.push_back(placement(*byName[n], n));
        a = b == std::string::npos ? b : b + 1;
      }
      // Entries below this index are background pictures; the sample, pushed next, sits at it. If
      // a particle's texture is unknown nothing is pushed, and the last background picture, if
      // there is one, sets the frame.
      size_t under = stack.size();
      std::string shown = it.name;
      const content::Family* sf = &f;
      if (f.kind == content::Kind::Particle) {  // show the particle's picture
        shown = f.hint("texture");
        sf = byName.count(shown) ? byName[shown] : nullptr;
      }
      if (sf) stack.push_back(placement(*sf, shown));
      if (!stack.empty()) {
        // the design rectangle of the sample, with its base pictures cropped to it
        const Placed& top = stack.back();
        double l = top.cx - top.w / 2.0, r = top.cx + top.w / 2.0, b = top.cy - top.h / 2.0, t = top.cy + top.h / 2.0;
        // The longer side decides: a 640 by 1136 picture gets 170 / 1136, about 0.15. The cap on
        // the next line stops tiny pictures from being blown up, so a 20 by 20 one is shown at 60
        // units, not 170.
        double s = std::min(thumb / (r - l), thumb / (t - b));
        s = std::min(s, 3.0);
        cairo_save(cr);
        cairo_rectangle(cr, bx, by, thumb, thumb);
        cairo_clip(cr);
        // Cairo applies these to the drawing in reverse order: the design centre goes to the
        // origin, is scaled there, and then moves to the middle of the box.
        cairo_translate(cr, bx + thumb / 2.0, by + thumb / 2.0);
        cairo_scale(cr, s, s);
        cairo_translate(cr, -(l + r) / 2, -(b + t) / 2);
        if (f.kind == content::Kind::Particle) {
          cairo_rectangle(cr, l - 1000, b - 1000, 4000, 4000);
          fill(cr, hex(0x2b2230));
        }
        for (size_t k = 0; k < stack.size(); ++k) {
          // drawPicture paints at full strength, so a background picture is first drawn into a
          // group, which is then painted at half strength to let the sample stand out.
          if (k < under) cairo_push_group(cr);
          drawPicture(cr, (fs::path(dir) / stack[k].name).string(), stack[k].cx, stack[k].cy);
          if (k < under) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.5);
          }
        }
        cairo_restore(cr);
      }
    } else if (f.kind == content::Kind::Font) {
      TextStyle st;
      st.size = 40;
      st.fill = pal::ink;
      st.outlineWidth = 0;
      text(cr, "Aa Bb", bx + thumb / 2.0, by + thumb / 2.0 + 20, st);
      st.size = 20;
      text(cr, "0123 Ad Break", bx + thumb / 2.0, by + thumb / 2.0 - 30, st);
    } else {
      // sounds: the waveform of what was made, and its length
      Pcm pcm;
      std::string err;
      bool ok = f.kind == content::Kind::Voice
                    ? speak(f.hintAt("text", it.ordinal), f.hintAt("voice", it.ordinal, "en-us+f4"),
                            std::atoi(f.hintAt("pitch", it.ordinal, "60").c_str()),
                            std::atof(f.hintAt("len", it.ordinal, "0").c_str()), pcm, &err)
                    : synthesize(f.look, it.index.empty() ? 0 : it.index.back(), pcm);
      cairo_rectangle(cr, bx, by, thumb, thumb);
      fill(cr, hex(0x34407a));
      if (ok && !pcm.samples.empty()) {
        size_t n = pcm.samples.size();
        for (int px = 0; px < thumb; ++px) {
          float m = 0;
          // Each pixel column shows the loudest sample of its slice. Multiplying before dividing
          // makes the slices meet without gaps: with 44100 samples, column 0 takes 0 to 258 and
          // column 1 starts at 259.
          for (size_t k = n * px / thumb; k < n * (px + 1) / thumb; ++k) m = std::max(m, std::abs(pcm.samples[k]));
          cairo_move_to(cr, bx + px + 0.5, by + thumb / 2.0 - m * 70);
          cairo_line_to(cr, bx + px + 0.5, by + thumb / 2.0 + m * 70);
        }
        line(cr, pal::mint, 1);
        TextStyle st;
        st.size = 15;
        st.fill = pal::white;
        st.outlineWidth = 0;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.2f s%s", content::kindName(f.kind), pcm.seconds(),
                      f.has("loop") ? " loop" : "");
        text(cr, buf, bx + thumb / 2.0, by + 14, st);
      }
    }
    cairo_rectangle(cr, bx, by, thumb, thumb);
    line(cr, hex(0xc8c0d0), 1);
    // the name (and how many files the family holds)
    size_t count = 0;
    for (auto& e : items) count += e.family == &f;
    std::string label = f.pattern;
    TextStyle st;
    st.size = 12;
    st.fill = pal::ink;
    st.outlineWidth = 0;
    double maxW = tw - 6;
    // The label shrinks by half units from 12 until it fits the cell, but not below 8.
    double size = st.size;
    while (size > 8 && textWidth(cr, label, size) > maxW) size -= 0.5;
    st.size = size;
    text(cr, label, x0 + tw / 2.0, by - 14, st);
    st.size = 11;
    st.fill = hex(0x8a7a90);
    char info[64];
    if (f.kind == content::Kind::Picture)
      std::snprintf(info, sizeof info, "%dx%d  %zu file%s  #%s", f.width, f.height, count, count == 1 ? "" : "s",
                    it.index.empty() ? "-" : std::to_string(it.index.back()).c_str());
    else
      std::snprintf(info, sizeof info, "%s  %zu file%s", content::kindName(f.kind), count, count == 1 ? "" : "s");
    text(cr, info, x0 + tw / 2.0, by - 30, st);
  }
  return writePng(sheet.surface, out, why);
}

// Pictures are painted in the order of names, so later ones cover earlier ones. The first unknown
// name or unreadable file returns false before anything is written to out, with the reason in why
// if that isn't null.
bool writeComposite(const content::Manifest& mf, const std::string& dir, const std::string& out,
                    const std::vector<std::string>& names, std::string* why) {
  std::map<std::string, const content::Family*> byName;
  std::vector<content::Item> items = mf.expand();
  for (auto& it : items) byName[it.name] = it.family;
  Canvas c(640, 1136, 320, 568);
  cairo_rectangle(c.cr, 0, 0, 640, 1136);
  fill(c.cr, pal::white);
  for (auto& entry : names) {
    // NAME or NAME@X,Y (the centre the scene puts it at)
    std::string n = entry;
    double x = 0, y = 0;
    bool at = false;
    if (auto p = entry.find('@'); p != std::string::npos) {
      n = entry.substr(0, p);
      // Both numbers must parse for the position to count; otherwise the family's own placement
      // stands. "a.png@100,200" looks up a.png and centres it at (100, 200).
      at = std::sscanf(entry.c_str() + p + 1, "%lf,%lf", &x, &y) == 2;
    }
    if (!byName.count(n)) {
      if (why) *why = "'" + n + "' is not in the manifest";
      return false;
    }
    Placed pl = placement(*byName[n], n);
    if (at) pl.cx = x, pl.cy = y;
    if (!drawPicture(c.cr, (fs::path(dir) / n).string(), pl.cx, pl.cy)) {
      if (why) *why = "cannot read " + n;
      return false;
    }
  }
  return writePng(c.surface, out, why);
}

}  // namespace gen
