// The first launch writes 2,205 item-lock keys into a fresh settings store: one durable write
// at a time against the same writes in one batch, and one at a time with the disk waited for.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"
#include "engine/services/SqliteStore.h"

namespace {

// the keys with their first-launch values: item 1 and the even items free
const std::vector<std::pair<std::string, bool>>& firstLaunchKeys() {
  static const std::vector<std::pair<std::string, bool>> keys = [] {
    const char* families[] = {"Makeup_Ad_%d_%d", "Makeup_Planner_Ad_%d_%d", "Dressup_Ad_%d_%d",
                              "Dressup_Planner_Ad_%d_%d", "Boy_Dressup_Ad_%d_%d"};
    std::vector<std::pair<std::string, bool>> out;
    char buf[64];
    for (int c = 1; c <= 21; ++c)
      for (int i = 1; i <= 21; ++i)
        for (const char* f : families) {
          std::snprintf(buf, sizeof buf, f, c, i);
          out.emplace_back(buf, i == 1 || i % 2 == 0);
        }
    return out;
  }();
  return keys;
}

void writeKeys(benchmark::State& state, bool batch, bv::SqliteStore::Sync sync) {
  const auto& keys = firstLaunchKeys();
  perf::ScratchFolder folder;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string file = folder.path + "/settings-" + std::to_string(run++) + ".db";
    auto store =
        std::make_unique<bv::SqliteStore>(file, nullptr, bv::SqliteStore::Options{.sync = sync});
    state.ResumeTiming();

    if (batch) store->beginBatch();
    for (const auto& [key, value] : keys) store->setBool(key, value);
    if (batch) store->commitBatch();

    state.PauseTiming();
    store.reset();
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}

void BM_Store2205OneByOne(benchmark::State& state) {
  writeKeys(state, false, bv::SqliteStore::Sync::Normal);
}
void BM_Store2205OneBatch(benchmark::State& state) {
  writeKeys(state, true, bv::SqliteStore::Sync::Normal);
}
void BM_Store2205OneByOneSyncFull(benchmark::State& state) {
  writeKeys(state, false, bv::SqliteStore::Sync::Full);
}

}  // namespace

BENCHMARK(BM_Store2205OneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store2205OneBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store2205OneByOneSyncFull)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
