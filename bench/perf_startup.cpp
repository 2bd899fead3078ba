// From process start to the splash's first frame: the real executable started headless with
// the profiler, run for one frame and left. The time shown is the whole run as the parent sees
// it, from fork to exit (so it also holds writing the profile and shutting down); the counter
// first_frame_ms is the profiler's own figure, from the executable's static initialisation to
// the end of the first frame. First launch: a fresh store, so the block of first-launch
// defaults is written too; later launch: the store already holds them.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/perf_stage.h"

namespace {

// the first scene change's request_to_first_frame_ms, or a negative number
double firstFrameMs(const std::string& profile) {
  std::ifstream in(profile);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  const std::string key = "\"request_to_first_frame_ms\":";
  size_t at = s.find(key);
  if (at == std::string::npos) return -1;
  return std::strtod(s.c_str() + at + key.size(), nullptr);
}

int run(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void launch(benchmark::State& state, bool firstLaunch, const char* window) {
  perf::ScratchFolder folder;
  const std::string script = folder.path + "/one-frame.txt";
  std::ofstream(script) << "wait 0.0166667\n";
  const std::string profile = folder.path + "/profile.json", store = folder.path + "/settings.db";
  std::vector<std::string> args = {std::string(BV_BUILD_DIR) + "/bloomveil",
                                   "--headless",
                                   "--quiet",
                                   "--content",
                                   BV_CONTENT_DIR,
                                   "--store",
                                   store,
                                   "--profile",
                                   profile,
                                   "--script",
                                   script,
                                   "--window",
                                   window};
  if (firstLaunch) args.push_back("--store-fresh");
  if (!firstLaunch && run(args) != 0) {  // the store's first launch, before the timed ones
    state.SkipWithError("bloomveil did not run");
    return;
  }
  double first = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int code = run(args);
    auto end = std::chrono::steady_clock::now();
    if (code != 0) {
      state.SkipWithError("bloomveil did not run");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    double ms = firstFrameMs(profile);
    if (ms < 0) {
      state.SkipWithError("the profile holds no first frame");
      return;
    }
    first += ms;
    ++runs;
  }
  state.counters["first_frame_ms"] = runs ? first / double(runs) : 0;
}

}  // namespace

BENCHMARK_CAPTURE(launch, first, true, "640x1136")
    ->Name("BM_Startup/first_launch/640x1136")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(launch, later, false, "640x1136")
    ->Name("BM_Startup/later_launch/640x1136")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(launch, first, true, "1080x2340")
    ->Name("BM_Startup/first_launch/1080x2340")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(launch, later, false, "1080x2340")
    ->Name("BM_Startup/later_launch/1080x2340")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
