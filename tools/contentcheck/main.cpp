// contentcheck: holds the game against the content contract.
//
//   contentcheck --manifest FILE --sources DIR    names in the code the manifest does not cover
//   contentcheck --manifest FILE --folder DIR     manifest names the folder lacks
//   contentcheck --report FILE --content DIR      names a run asked for that the folder lacks
//
// Exits 1 and lists the culprits when anything is missing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Manifest.h"
#include "SourceNames.h"

int main(int argc, char** argv) {
  std::string manifest, sources, folder, report, contentDir;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--manifest") manifest = v;
    else if (a == "--sources") sources = v;
    else if (a == "--folder") folder = v;
    else if (a == "--report") report = v;
    else if (a == "--content") contentDir = v;
    else {
      std::fprintf(stderr, "contentcheck: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (!report.empty()) {
    std::ifstream in(report);
    if (!in) {
      std::fprintf(stderr, "contentcheck: cannot read %s\n", report.c_str());
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto lines = content::parseContentReport(ss.str());
    int missing = 0;
    for (auto& l : lines) {
      std::error_code ec;
      bool there = !contentDir.empty() && std::filesystem::is_regular_file(std::filesystem::path(contentDir) / l.name, ec);
      if (l.missing || (!contentDir.empty() && !there)) {
        std::printf("missing: %s\n", l.name.c_str());
        ++missing;
      }
    }
    std::printf("contentcheck: the run asked for %zu names, %d missing\n", lines.size(), missing);
    return missing ? 1 : 0;
  }
  std::string why;
  auto mf = content::loadManifest(manifest, &why);
  if (!mf || !mf->ok()) {
    std::fprintf(stderr, "contentcheck: %s\n", mf ? "the manifest has errors" : why.c_str());
    return 2;
  }
  int bad = 0;
  if (!sources.empty()) {
    auto names = content::scanTree(sources);
    for (auto& s : content::uncovered(names, *mf)) {
      std::printf("not in the manifest: \"%s\" (%s:%d)\n", s.name.c_str(), s.file.c_str(), s.line);
      ++bad;
    }
    std::printf("contentcheck: %zu content names in the code, %d not covered\n", names.size(), bad);
  }
  if (!folder.empty()) {
    auto absent = content::absentFrom(*mf, folder);
    for (auto& n : absent) std::printf("not generated: %s\n", n.c_str());
    bad += int(absent.size());
  }
  return bad ? 1 : 0;
}
