// Helpers of the reliability runs: how long to run, temp folders, a whole game in this process,
// and the bloomveil executable started as a child process.
//
// Every run here is bounded for ./test. BV_RELIABILITY_SCALE=N (scripts/reliability sets it)
// multiplies the events, kills and files of each run by N for the long versions.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"

namespace reltest {

// BV_RELIABILITY_SCALE, 1 when unset
int scale();
// how many times slower than a release build this build runs (sanitizers), for time limits
double slowdown();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string bloomveil();   // the executable
std::string contentDir();  // the generated content folder

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The game of one process, made in this one: globals fresh before and after, the ad singleton
// dropped, the recording host unless asked otherwise, no log on stderr.
class GameRun {
 public:
  explicit GameRun(app::GameConfig config);
  ~GameRun();
  app::GameApp& game() { return *game_; }
  static app::GameConfig config(const std::string& store, uint32_t seed = 1);

 private:
  std::unique_ptr<app::GameApp> game_;
};

// bloomveil as a child process; stdout and stderr go to the files given (or /dev/null)
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::string& out = {},
        const std::string& err = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return pid_; }
  // SIGKILL, then reaped
  void kill();
  // waits for it; the exit code, or 128 + signal when a signal ended it
  int wait();
  // true, with the code, when it has ended already
  std::optional<int> poll();
  // waits at most `seconds`, then kills it; nullopt when it had to be killed
  std::optional<int> waitAtMost(double seconds);
  // the most memory it held, once it has ended
  long maxResidentKb() const { return maxRssKb_; }

 private:
  void ended(int status, long rssKb);
  pid_t pid_ = -1;
  std::optional<int> status_;
  long maxRssKb_ = 0;
};

// the exit code as wait() reports it, in words for a failure message
std::string describeExit(int code);

}  // namespace reltest
