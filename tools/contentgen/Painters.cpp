// The registry of every painter, and what a painter reads from its job.
#include <cstdio>
#include <sstream>

#include "Painters.h"

namespace gen {

// Entries count from 1, so a k of 0 (a name without an index) or one past the end gives "". An
// empty entry keeps its place: in "a,,b" entry 3 is "b".
std::string Job::listAt(const std::string& key, int k) const {
  std::stringstream ss(fam.hint(key));
  std::string part;
  for (int i = 1; std::getline(ss, part, ','); ++i)
    if (i == k) return part;
  return "";
}

P Job::point(const std::string& key, P fallback) const {
  std::string v = fam.hint(key);
  if (v.empty()) return fallback;
  P p;
  // Both numbers must parse; "12" alone gives the whole fallback rather than a half-filled point.
  if (std::sscanf(v.c_str(), "%lf,%lf", &p.x, &p.y) != 2) return fallback;
  return p;
}

const Painters& painters() {
  // Built on the first call, then shared.
  static const Painters m = [] {
    Painters p;
    registerPopups(p);
    registerButtons(p);
    registerSplash(p);
    registerLoading(p);
    registerHome(p);
    registerMap(p);
    registerFxPictures(p);
    registerSpa(p);
    registerSpaTools(p);
    registerClock(p);
    registerDressUp(p);
    registerCleaning(p);
    registerCleaningMess(p);
    registerStage(p);
    registerDinnerTable(p);
    registerDinnerFood(p);
    registerCeremony(p);
    return p;
  }();
  return m;
}

}  // namespace gen
