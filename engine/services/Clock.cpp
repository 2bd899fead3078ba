/*
 * Reads the system time in whole seconds through std::time.
 */
#include <ctime>

#include "engine/services/Services.h"

namespace bv {

int64_t SystemClock::nowSeconds() const { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace bv
