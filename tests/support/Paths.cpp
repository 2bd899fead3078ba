// Where the tests find the source tree and the generated content.
#include <string>

namespace bvtest {
std::string sourceDir() { return BV_SOURCE_DIR; }
std::string contentDir() { return BV_CONTENT_DIR; }
}  // namespace bvtest
