// A sheet of every screen at several window shapes: the autoplay's shots (bloomveil --headless
// --autoplay --shots DIR/WxH) of one moment side by side, one block per moment.
#pragma once

#include <string>

namespace gen {

// `dir` holds one folder per window shape (named WxH), each with the same NAME.png moments
bool writeScreensSheet(const std::string& dir, const std::string& out, const std::string& only,
                       std::string* why);

}  // namespace gen
