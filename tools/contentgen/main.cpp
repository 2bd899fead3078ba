// contentgen: makes the content stand-in from the manifest.
//
//   contentgen --manifest content/manifest.txt --out build/x/content [--jobs N] [--only REGEX]
//              [--stamp FILE]
//   contentgen --manifest ... --out DIR --contact-sheet OUT.png [--only REGEX]
//   contentgen --manifest ... --out DIR --compose OUT.png NAME [NAME ...]
//   contentgen --manifest ... --screens-sheet OUT.png --shots DIR [--only REGEX]
//
// Generation writes every file of the manifest into --out (files there that the manifest does
// not name are removed, so the folder is exactly the contract) and touches the stamp last.
// The contact sheet tiles one sample of every family with its name; compose stacks pictures
// in the design frame to check that layers line up; the screens sheet lays out the autoplay's
// shots of every screen at several window shapes.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "ContactSheet.h"
#include "ScreensSheet.h"
#include "Draw.h"
#include "Manifest.h"
#include "Painters.h"
#include "Particles.h"
#include "Sound.h"

namespace fs = std::filesystem;
using namespace gen;

namespace {

P pictureCentre(const content::Family& f) {
  std::string at = f.hint("at");
  P c{0, 0};
  if (!at.empty()) std::sscanf(at.c_str(), "%lf,%lf", &c.x, &c.y);
  else if (f.width == 640 && f.height == 1136) c = {320, 568};
  return c;
}

bool makePicture(const content::Item& it, const std::string& path, std::string* why) {
  const content::Family& f = *it.family;
  auto& all = painters();
  auto p = all.find(f.look);
  if (p == all.end()) {
    *why = "no painter '" + f.look + "' for " + it.name;
    return false;
  }
  P c = pictureCentre(f);
  Canvas canvas(f.width, f.height, c.x, c.y);
  Rng rng(it.name);
  Job job{f, it, rng};
  p->second(canvas, job);
  if (cairo_status(canvas.cr) != CAIRO_STATUS_SUCCESS) {
    *why = std::string("cairo: ") + cairo_status_to_string(cairo_status(canvas.cr)) + " in " + it.name;
    return false;
  }
  return writePng(canvas.surface, path, why);
}

bool makeFont(const content::Item& it, const std::string& path, std::string* why) {
  std::error_code ec;
  fs::copy_file(it.family->look, path, fs::copy_options::overwrite_existing, ec);
  if (ec) *why = "cannot copy " + it.family->look + ": " + ec.message();
  return !ec;
}

bool makeItem(const content::Item& it, const std::string& dir, std::string* why) {
  std::string path = (fs::path(dir) / it.name).string();
  switch (it.family->kind) {
    case content::Kind::Picture: return makePicture(it, path, why);
    case content::Kind::Particle: return writeParticle(it, path, why);
    case content::Kind::Font: return makeFont(it, path, why);
    default: return makeSound(it, path, why);
  }
}

int generate(const content::Manifest& mf, const std::string& out, int jobs, const std::string& only,
             const std::string& stamp) {
  auto t0 = std::chrono::steady_clock::now();
  std::vector<content::Item> items = mf.expand();
  std::set<std::string> wanted;
  for (auto& it : items) wanted.insert(it.name);
  if (!only.empty()) {
    std::regex re(only);
    std::erase_if(items, [&](const content::Item& it) { return !std::regex_search(it.name, re); });
  }
  fs::create_directories(out);
  // voices share one synthesiser: start them first so they do not trail at the end
  std::stable_partition(items.begin(), items.end(),
                        [](const content::Item& it) { return it.family->kind == content::Kind::Voice; });
  std::atomic<size_t> next{0};
  std::mutex errMutex;
  std::vector<std::string> errors;
  auto worker = [&] {
    for (size_t i; (i = next++) < items.size();) {
      std::string why;
      if (!makeItem(items[i], out, &why)) {
        std::lock_guard lock(errMutex);
        errors.push_back(why);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < jobs; ++i) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  size_t removed = 0;
  if (only.empty()) {
    for (auto& e : fs::directory_iterator(out)) {
      std::string name = e.path().filename().string();
      if (e.is_regular_file() && !wanted.count(name) && name != fs::path(stamp).filename().string()) {
        fs::remove(e.path());
        ++removed;
      }
    }
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (auto& e : errors) std::fprintf(stderr, "contentgen: %s\n", e.c_str());
  std::printf("contentgen: %zu files into %s in %.1f s with %d threads%s\n", items.size() - errors.size(),
              out.c_str(), secs, jobs,
              removed ? (", " + std::to_string(removed) + " stale files removed").c_str() : "");
  if (!errors.empty()) return 1;
  if (!stamp.empty()) std::ofstream(stamp) << items.size() << " files\n";
  return 0;
}

void usage() {
  std::fprintf(stderr,
               "usage: contentgen --manifest FILE --out DIR [--jobs N] [--only REGEX] [--stamp FILE]\n"
               "       contentgen --manifest FILE --out DIR --contact-sheet OUT.png [--only REGEX]\n"
               "       contentgen --manifest FILE --out DIR --compose OUT.png NAME...\n"
               "       contentgen --manifest FILE --screens-sheet OUT.png --shots DIR [--only REGEX]\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifest, out, only, stamp, sheet, compose, screens, shots;
  std::vector<std::string> layers;
  int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--manifest") manifest = value();
    else if (a == "--out") out = value();
    else if (a == "--jobs") jobs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--only") only = value();
    else if (a == "--stamp") stamp = value();
    else if (a == "--contact-sheet") sheet = value();
    else if (a == "--compose") compose = value();
    else if (a == "--screens-sheet") screens = value();
    else if (a == "--shots") shots = value();
    else if (!compose.empty() && a.rfind("--", 0) != 0) layers.push_back(a);
    else {
      usage();
      return 2;
    }
  }
  if (manifest.empty() || (out.empty() && screens.empty())) {
    usage();
    return 2;
  }
  std::string why;
  auto mf = content::loadManifest(manifest, &why);
  if (!mf) {
    std::fprintf(stderr, "contentgen: %s\n", why.c_str());
    return 1;
  }
  if (!mf->ok()) {
    for (auto& e : mf->errors) std::fprintf(stderr, "%s:%d: %s\n", manifest.c_str(), e.line, e.message.c_str());
    return 1;
  }
  for (auto& f : mf->families)
    if (f.kind == content::Kind::Font) setFontFile(f.look);
  if (!screens.empty()) {
    if (shots.empty()) {
      usage();
      return 2;
    }
    return writeScreensSheet(shots, screens, only, &why) ? 0 : (std::fprintf(stderr, "contentgen: %s\n", why.c_str()), 1);
  }
  if (!sheet.empty()) return writeContactSheet(*mf, out, sheet, only, &why) ? 0 : (std::fprintf(stderr, "contentgen: %s\n", why.c_str()), 1);
  if (!compose.empty()) return writeComposite(*mf, out, compose, layers, &why) ? 0 : (std::fprintf(stderr, "contentgen: %s\n", why.c_str()), 1);
  return generate(*mf, out, jobs, only, stamp);
}
