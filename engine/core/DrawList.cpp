/*
 * Puts a frame's collected items into the order they are drawn in, lowest globalZ first.
 */
#include "engine/core/DrawList.h"

#include <algorithm>

namespace bv {

void DrawList::sort() {
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.globalZ != b.globalZ) return a.globalZ < b.globalZ;
    return a.order < b.order;
  });
}

}  // namespace bv
