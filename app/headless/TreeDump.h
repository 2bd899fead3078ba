// The running scene as JSON: one object per node with what tools and tests look at.
#pragma once

#include <string>

#include "engine/core/Json.h"
#include "engine/core/Node.h"

namespace app {

// the class name of a node as written in the source (game classes included)
std::string className(const bv::Node& node);
bv::Json nodeJson(bv::Node& node);

}  // namespace app
