// Where pictures, sounds, particle files and the font are found, by name.
// Every name asked for is remembered (the content check reads them); a name that is missing
// is logged once.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bv {

class Log;

class Content {
 public:
  Content(std::string root, Log* log) : root_(std::move(root)), log_(log) {}
  const std::string& root() const { return root_; }
  // full path of an existing file, or nullopt (logged once by name)
  std::optional<std::string> resolve(const std::string& name);
  bool exists(const std::string& name) const;
  std::optional<std::vector<uint8_t>> read(const std::string& name);
  // one log line per culprit, however often it is asked for
  void reportBroken(const std::string& name, const std::string& why);
  std::set<std::string> requested() const;
  std::set<std::string> missing() const;

 private:
  std::string root_;
  Log* log_;
  mutable std::mutex mutex_;
  std::set<std::string> requested_, missing_, reported_;
};

}  // namespace bv
