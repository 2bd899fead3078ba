/*
 * Runs the game for long tests, either inside this process or as a spawned executable whose exit
 * status and peak memory are collected. A child's status is stored once, by whichever of polling,
 * waiting or killing sees its end first, and later calls answer from that stored value. Temp
 * folders and in-process games clean up in their destructors.
 */
#include "tests/reliability/Reliability.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "state/Globals.h"

extern char** environ;

namespace reltest {

namespace fs = std::filesystem;

int scale() {
  const char* s = std::getenv("BV_RELIABILITY_SCALE");
  int n = s ? std::atoi(s) : 1;
  // Text that isn't a number reads as 0 and so becomes 1; 250000 becomes 100000.
  return n < 1 ? 1 : n > 100000 ? 100000 : n;
}

double slowdown() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return 20;
#else
  return 1;
#endif
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/bv-reliability-XXXXXX";
  // mkdtemp creates the folder and writes the chosen name over the X's in pattern.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string bloomveil() { return BV_BLOOMVEIL_EXE; }
std::string contentDir() { return BV_CONTENT_DIR; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

GameRun::GameRun(app::GameConfig config) {
  game::resetGlobals();
  game_ = std::make_unique<app::GameApp>(config);
}

GameRun::~GameRun() {
  // The game goes first, while the globals it ran with are still in place; left to the member's
  // own destruction, it would outlive the reset.
  game_.reset();
  game::resetGlobals();
}

app::GameConfig GameRun::config(const std::string& store, uint32_t seed) {
  app::GameConfig c;
  c.contentDir = contentDir();
  c.storeFile = store;
  c.storeFresh = true;
  c.seed = seed;
  c.logToStderr = false;
  return c;
}

Child::Child(const std::vector<std::string>& args, const std::string& out,
             const std::string& err) {
  std::vector<std::string> all{bloomveil()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, which must not change before the spawn.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.empty() ? "/dev/null" : out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.empty() ? "/dev/null" : err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A failed spawn leaves -1, which wait() and poll() turn into exit code 127.
  if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&files);
}

Child::~Child() {
  if (pid_ > 0 && !status_) kill();
}

void Child::kill() {
  // Once reaped, the pid may belong to another process, and kill() on -1 would signal every
  // process it may reach.
  if (pid_ <= 0 || status_) return;
  ::kill(pid_, SIGKILL);
  wait();
}

void Child::ended(int st, long rssKb) {
  // An exit with 3 gives 3; SIGKILL, signal 9, gives 137.
  status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  maxRssKb_ = rssKb;
}

int Child::wait() {
  if (status_) return *status_;
  if (pid_ <= 0) return *(status_ = 127);
  int st = 0;
  rusage ru{};
  // A signal handled by this process can interrupt the wait, so it is taken up again.
  while (wait4(pid_, &st, 0, &ru) < 0 && errno == EINTR) {
  }
  ended(st, ru.ru_maxrss);
  return *status_;
}

std::optional<int> Child::poll() {
  if (status_) return status_;
  if (pid_ <= 0) return status_ = 127;
  int st = 0;
  rusage ru{};
  pid_t r = wait4(pid_, &st, WNOHANG, &ru);
  // With WNOHANG, 0 means the child is still running.
  if (r == 0) return std::nullopt;
  ended(st, ru.ru_maxrss);
  return status_;
}

// Polls every 10 ms; with 0 seconds the child is killed without a poll.
std::optional<int> Child::waitAtMost(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto code = poll()) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill();
  return std::nullopt;
}

std::string describeExit(int code) {
  if (code > 128) return "killed by signal " + std::to_string(code - 128);
  return "exit code " + std::to_string(code);
}

}  // namespace reltest
