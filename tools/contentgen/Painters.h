// Painters: one function per look of the manifest. A painter draws one concrete picture on a
// canvas already set up in design units for the picture's size and centre.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Draw.h"
#include "Manifest.h"

namespace gen {

struct Job {
  const content::Family& fam;
  const content::Item& item;
  Rng& rng;
  // the last index of the name (the item number of most families), 0 when there is none
  int k() const { return item.index.empty() ? 0 : item.index.back(); }
  int first() const { return item.index.empty() ? 0 : item.index.front(); }
  std::string hint(const std::string& key, const std::string& fallback = "") const {
    return fam.hint(key, fallback);
  }
  bool has(const std::string& key) const { return fam.has(key); }
  // the k-th entry (1-based) of a comma separated hint such as parts=dress,gloves
  std::string listAt(const std::string& key, int k) const;
  P point(const std::string& key, P fallback = {}) const;
  std::string text() const { return fam.hintAt("text", item.ordinal); }
};

using Painter = std::function<void(Canvas&, const Job&)>;
using Painters = std::map<std::string, Painter>;

const Painters& painters();

// each room or screen registers the painters of its looks
void registerPopups(Painters& m);
void registerButtons(Painters& m);
void registerSplash(Painters& m);
void registerLoading(Painters& m);
void registerHome(Painters& m);
void registerMap(Painters& m);
void registerFxPictures(Painters& m);
void registerSpa(Painters& m);
void registerSpaTools(Painters& m);
void registerClock(Painters& m);
void registerDressUp(Painters& m);
void registerCleaning(Painters& m);
void registerCleaningMess(Painters& m);
void registerStage(Painters& m);
void registerDinnerTable(Painters& m);
void registerDinnerFood(Painters& m);
void registerCeremony(Painters& m);

// an item of a dress-up family drawn as an icon around (0, 0), about `size` across
void drawItemIcon(cairo_t* cr, const std::string& part, int k, double size);
// the tile under strip items and category symbols
void iconTile(cairo_t* cr, double w, double h, Rgb rim, bool selected);

}  // namespace gen
