// A contact sheet of the generated content (one sample of every family with its name) and a
// composite of chosen pictures stacked in the design frame.
#pragma once

#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

bool writeContactSheet(const content::Manifest& mf, const std::string& dir, const std::string& out,
                       const std::string& only, std::string* why);
bool writeComposite(const content::Manifest& mf, const std::string& dir, const std::string& out,
                    const std::vector<std::string>& names, std::string* why);

}  // namespace gen
