// printf-style log to stderr and a ring buffer that tests and the state dump read.
#pragma once

#include <cstdarg>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace bv {

class Log {
 public:
  explicit Log(bool toStderr = true, size_t capacity = 20000)
      : toStderr_(toStderr), capacity_(capacity) {}
  void write(const std::string& line);
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vprintf(const char* fmt, va_list args);
  std::vector<std::string> lines() const;
  bool contains(const std::string& fragment) const;
  void clear();
  void setStderr(bool on) { toStderr_ = on; }

 private:
  mutable std::mutex mutex_;
  bool toStderr_;
  size_t capacity_;
  std::deque<std::string> lines_;
};

// the log that logf writes to on the calling thread, or null for stderr. The layer that knows
// which game a thread serves answers it (the director: the log of the one current there); it
// is installed once and may be called from any thread.
using LogRoute = Log* (*)();
void setLogRoute(LogRoute route);

// log through the log of the game this thread serves (stderr when there is none)
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace bv
