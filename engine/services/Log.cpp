/*
 * Formats lines and keeps the latest ones in a bounded deque under a mutex, echoing them to stderr
 * when asked. printf passes through vprintf to write, the one place that adds lines. logf asks an
 * installed route for a log on each call and falls back to plain stderr.
 */
#include "engine/services/Log.h"

#include <atomic>
#include <cstdio>

namespace bv {

void Log::write(const std::string& line) {
  std::lock_guard lock(mutex_);
  if (toStderr_) std::fprintf(stderr, "%s\n", line.c_str());
  lines_.push_back(line);
  // Each call adds one line, so dropping one is enough to hold the limit.
  if (lines_.size() > capacity_) lines_.pop_front();
}

void Log::vprintf(const char* fmt, va_list args) {
  char buf[1024];
  va_list copy;
  // The first vsnprintf uses up args; the second pass for long text needs its own copy.
  va_copy(copy, args);
  int n = std::vsnprintf(buf, sizeof buf, fmt, args);
  // n leaves out the terminating zero, so 1023 characters fit the buffer and 1024 take the second
  // pass.
  if (n >= 0 && size_t(n) >= sizeof buf) {
    std::string big(size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    big.resize(size_t(n));
    va_end(copy);
    write(big);
    return;
  }
  va_end(copy);
  write(n < 0 ? std::string(fmt) : std::string(buf));
}

void Log::printf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vprintf(fmt, args);
  va_end(args);
}

std::vector<std::string> Log::lines() const {
  std::lock_guard lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

bool Log::contains(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void Log::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

namespace {
std::atomic<LogRoute> gRoute{nullptr};
}  // namespace

void setLogRoute(LogRoute route) { gRoute.store(route, std::memory_order_release); }

void logf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  LogRoute route = gRoute.load(std::memory_order_acquire);
  if (Log* log = route ? route() : nullptr) {
    log->vprintf(fmt, args);
  } else {
    std::vfprintf(stderr, fmt, args);
    std::fputc('\n', stderr);
  }
  va_end(args);
}

}  // namespace bv
