// Small helpers shared by the media tests.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bvtest {

std::string sourceDir();  // tests/support/Paths.cpp

// the real particle exports kept beside the shared design notes
inline std::string particleExportsDir() { return sourceDir() + "/../shared/testdata/particles"; }

inline std::string readTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("test file missing: " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace bvtest
