// Small helpers the spa's source files share.
#pragma once

#include <cstdio>
#include <string>

#include "spa/SpaDef.h"

namespace spa {

// a picture name from a pattern with one number
inline std::string format1(const char* pattern, int n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

// the showers loop their sound and carry the shower effect while held
inline bool isShower(ToolKind k) {
  return k == ToolKind::FoamShower || k == ToolKind::MaskShower || k == ToolKind::DropShower;
}

}  // namespace spa
