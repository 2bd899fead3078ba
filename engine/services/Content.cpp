/*
 * Looks names up under one root folder, reads their bytes and keeps three sets of names:
 * requested, missing and broken. read goes through resolve, so a read is recorded like a lookup,
 * while exists leaves no trace. The sets share one mutex, held only around set access and not
 * during disk work or logging.
 */
#include "engine/services/Content.h"

#include <filesystem>
#include <fstream>

#include "engine/services/Log.h"

namespace bv {

namespace fs = std::filesystem;

// names are plain file names or relative paths inside the content folder; anything that would
// climb out of it is refused
static bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  // Compares whole path parts, so "a..b" passes but "a/../b" is refused even though it would stay
  // inside.
  for (const auto& part : fs::path(name))
    if (part == "..") return false;
  return true;
}

std::optional<std::string> Content::resolve(const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    requested_.insert(name);
  }
  if (safeName(name)) {
    fs::path p = fs::path(root_) / name;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  bool first;
  {
    std::lock_guard lock(mutex_);
    // insert tells whether the name is new, so of several threads only one logs it. Refused names
    // land here too.
    first = missing_.insert(name).second;
  }
  if (first && log_) log_->printf("CONTENT: [%s] not found", name.c_str());
  return std::nullopt;
}

bool Content::exists(const std::string& name) const {
  if (!safeName(name)) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(root_) / name, ec);
}

// An empty file gives an empty vector; nullopt means it was not found or not opened.
std::optional<std::vector<uint8_t>> Content::read(const std::string& name) {
  auto path = resolve(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    reportBroken(name, "cannot be opened");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes;
}

void Content::reportBroken(const std::string& name, const std::string& why) {
  bool first;
  {
    std::lock_guard lock(mutex_);
    // Keyed by name alone: a second, different reason for the same name is not logged.
    first = reported_.insert(name).second;
  }
  if (first && log_) log_->printf("CONTENT: [%s] %s", name.c_str(), why.c_str());
}

std::set<std::string> Content::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

std::set<std::string> Content::missing() const {
  std::lock_guard lock(mutex_);
  return missing_;
}

}  // namespace bv
