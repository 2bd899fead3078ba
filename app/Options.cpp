/*
 * Turns the argument list into an Options value, or into an error message at the first argument it
 * cannot accept. parseOptions walks the list once, left to right, and writes each flag or value
 * into the struct as it goes. Numbers pass through strict helpers that take digits only, and
 * window sizes through parseWindowSize. Paths are stored as given, without a look at the disk. A
 * repeated option overwrites its earlier value, except --expect-finished, whose levels add up.
 */
#include "app/Options.h"
#include "state/LevelTable.h"

#include <charconv>

namespace app {

namespace {

// from_chars accepts no sign or leading space for an unsigned number, reports overflow and stops
// at the first non-digit, so the end check is what refuses "12px". `out` may change even when the
// result is false: "12px" leaves 12 in it.
bool parseUint(const std::string& s, uint32_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Same rules over a 64-bit range: 4294967296 overflows in parseUint and passes here.
bool parseUint64(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// width and height are written only on success, so a caller's defaults survive a bad text. Preset
// names must match exactly, case included, and are tried before the WxH form.
bool parseWindowSize(const std::string& text, int& width, int& height) {
  struct Preset { const char* name; int w, h; };
  static constexpr Preset presets[] = {
      {"phone", 1080, 2340}, {"tablet", 1536, 2048}, {"landscape", 2340, 1080}};
  for (auto& p : presets)
    if (text == p.name) { width = p.w; height = p.h; return true; }
  // The split is at the first x: "640x1136x2" leaves "1136x2" as the height and fails. "640x" and
  // "x1136" fail too, since parseUint refuses the empty side.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  uint32_t w = 0, h = 0;
  if (!parseUint(text.substr(0, x), w) || !parseUint(text.substr(x + 1), h)) return false;
  // a window smaller than a thumbnail or larger than any display is a typo
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  width = int(w);
  height = int(h);
  return true;
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the next argument, so the loop does not read the value as an option. Whatever
    // stands there is taken: "--store --quiet" names a store file "--quiet" and leaves quiet off.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this flag, so a bad argument further along still ends in an error.
      o.help = true;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      if (!parseWindowSize(v, o.width, o.height)) {
        error = "--window wants WxH or phone, tablet, landscape, not '" + v + "'";
        return std::nullopt;
      }
      o.sizeGiven = true;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return std::nullopt;
    } else if (a == "--store") {
      if (!value(o.storeFile)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      uint32_t s;
      if (!parseUint(v, s)) {
        error = "--seed wants a whole number, not '" + v + "'";
        return std::nullopt;
      }
      // The optional keeps a given seed of 0 distinct from no seed at all.
      o.seed = s;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return std::nullopt;
    } else if (a == "--dump") {
      if (!value(o.dumpFile)) return std::nullopt;
    } else if (a == "--host") {
      if (!value(o.host)) return std::nullopt;
      if (o.host != "record" && o.host != "auto") {
        error = "--host wants record or auto, not '" + o.host + "'";
        return std::nullopt;
      }
    } else if (a == "--profile") {
      if (!value(o.profileFile)) return std::nullopt;
    } else if (a == "--final-screenshot") {
      if (!value(o.finalScreenshot)) return std::nullopt;
    } else if (a == "--shots") {
      if (!value(o.shotsDir)) return std::nullopt;
    } else if (a == "--store-fresh") {
      o.storeFresh = true;
    } else if (a == "--expect-finished") {
      if (!value(v)) return std::nullopt;
      size_t start = 0;
      // With <=, an empty last part is still parsed and refused. "3,5" yields 3, then 5 and the
      // break; "3," yields 3, then start is 2, equal to the size, and the empty part is an error.
      while (start <= v.size()) {
        size_t comma = v.find(',', start);
        std::string part = v.substr(start, comma == std::string::npos ? std::string::npos
                                                                       : comma - start);
        uint32_t n;
        if (!parseUint(part, n) || !levels::isLevel(int(n))) {
          error = "--expect-finished wants level numbers " + std::to_string(levels::kFirst) + ".." +
                  std::to_string(levels::kLast) + ", comma-separated, not '" + v + "'";
          return std::nullopt;
        }
        o.expectFinished.push_back(int(n));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--content-report") {
      if (!value(o.contentReport)) return std::nullopt;
    } else if (a == "--monkey") {
      if (!value(v)) return std::nullopt;
      if (!parseUint64(v, o.monkeyEvents)) {
        error = "--monkey wants a number of events, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--monkey-no-jumps") {
      o.monkeyJumps = false;
    } else if (a == "--journal") {
      if (!value(o.journalFile)) return std::nullopt;
    } else if (a == "--renderer") {
      if (!value(o.renderer)) return std::nullopt;
      if (o.renderer != "cpu" && o.renderer != "gl") {
        error = "--renderer wants cpu or gl, not '" + o.renderer + "'";
        return std::nullopt;
      }
    } else if (a == "--audio") {
      if (!value(v)) return std::nullopt;
      if (v != "real" && v != "record") {
        error = "--audio wants real or record, not '" + v + "'";
        return std::nullopt;
      }
      o.realAudio = v == "real";
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

std::string usage() {
  return "usage: bloomveil [--window WxH|phone|tablet|landscape] [--content DIR] [--store FILE]\n"
         "                 [--renderer cpu|gl]\n"
         "       bloomveil --headless [--window WxH] [--content DIR] [--store FILE] [--seed N]\n"
         "                 [--script FILE] [--autoplay] [--dump FILE] [--host record|auto]\n"
         "                 [--profile FILE] [--content-report FILE] [--quiet]\n"
         "                 [--store-fresh] [--expect-finished N[,N...]] [--final-screenshot FILE]\n"
         "                 [--monkey EVENTS [--monkey-no-jumps]] [--journal FILE]\n"
         "                 [--audio record|real] [--shots DIR (with --autoplay)]\n"
         "                 [--renderer cpu|gl]\n";
}

}  // namespace app
