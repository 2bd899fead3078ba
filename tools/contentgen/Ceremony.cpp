// The people of the ceremony.
#include "Bodies.h"
#include "Painters.h"

namespace gen {

void registerCeremony(Painters& m) {
  m["wd.officiant"] = [](Canvas& c, const Job&) { drawOfficiant(c.cr); };
  m["wd.bride"] = [](Canvas& c, const Job& j) { drawCeremonyBride(c.cr, j.k()); };
  m["wd.groom"] = [](Canvas& c, const Job& j) { drawCeremonyGroom(c.cr, j.k()); };
}

}  // namespace gen
