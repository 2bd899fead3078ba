// The first launch's block of settings (2,224 keys, every one flushed as it is set) on a fresh
// store in a folder on disk, three ways, side by side:
//
//   BM_FirstLaunch/engine             the game's own code: the settings store on SQLite in WAL
//                                     mode, the whole block in one transaction (atomic; durable
//                                     against a killed process when it returns)
//   BM_FirstLaunch/engine_sync_full   the same, also waiting for the disk (durable against
//                                     power loss)
//   BM_FirstLaunch/sqlite_autocommit  one SQLite transaction per key, as a store without batches
//                                     does (each write durable, the block not atomic)
//   BM_FirstLaunch/xml_rewrite        the common engine store: the settings as one XML file
//                                     (tinyxml2), rewritten whole on every flush (neither atomic
//                                     nor synced to the disk)
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bench/perf_stage.h"
#include "engine/core/Director.h"
#include "engine/services/Content.h"
#include "engine/services/SqliteStore.h"
#include "shell/FirstLaunch.h"

namespace {

// a store that only notes the writes, in order: the block as the game writes it
class WriteList final : public bv::SettingsStore {
 public:
  std::vector<std::pair<std::string, bv::StoredValue>> writes;
  bool getBool(const std::string&) const override { return false; }
  int getInt(const std::string&) const override { return 0; }
  float getFloat(const std::string&) const override { return 0; }
  std::string getString(const std::string&) const override { return {}; }
  void setBool(const std::string& k, bool v) override { writes.emplace_back(k, v); }
  void setInt(const std::string& k, int v) override { writes.emplace_back(k, v); }
  void setFloat(const std::string& k, float v) override { writes.emplace_back(k, v); }
  void setString(const std::string& k, const std::string& v) override { writes.emplace_back(k, v); }
  void flush() override {}
  void beginBatch() override {}
  void commitBatch() override {}
  std::vector<std::pair<std::string, bv::StoredValue>> all() const override { return writes; }
};

struct Game {
  bv::Log log{false};
  bv::Random random{1};
  bv::ManualClock clock;
  bv::Content content{"/nonexistent-bloomveil-content", &log};
  std::unique_ptr<bv::Director> director;
  explicit Game(bv::SettingsStore* store) {
    bv::Services s;
    s.log = &log;
    s.random = &random;
    s.clock = &clock;
    s.content = &content;
    s.store = store;
    director = std::make_unique<bv::Director>(s);
  }
};

const std::vector<std::pair<std::string, bv::StoredValue>>& firstLaunchBlock() {
  static const auto block = [] {
    WriteList list;
    Game game(&list);
    game::writeFirstLaunchDefaults();
    return list.writes;
  }();
  return block;
}

void report(benchmark::State& state) {
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(firstLaunchBlock().size()));
  state.counters["keys"] = double(firstLaunchBlock().size());
}

void engine(benchmark::State& state, bv::SqliteStore::Sync sync) {
  perf::ScratchFolder folder;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string file = folder.path + "/settings-" + std::to_string(run++) + ".db";
    auto store =
        std::make_unique<bv::SqliteStore>(file, nullptr, bv::SqliteStore::Options{.sync = sync});
    auto game = std::make_unique<Game>(store.get());
    state.ResumeTiming();
    game::writeFirstLaunchDefaults();
    state.PauseTiming();
    if (store->all().size() != firstLaunchBlock().size())
      state.SkipWithError("the block is not all there");
    game.reset();
    store.reset();
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  report(state);
}

void sqliteAutocommit(benchmark::State& state) {
  perf::ScratchFolder folder;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string file = folder.path + "/settings-" + std::to_string(run++) + ".db";
    auto store = std::make_unique<bv::SqliteStore>(file, nullptr);
    state.ResumeTiming();
    for (const auto& [key, value] : firstLaunchBlock()) {
      std::visit(
          [&, &key = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
              store->setBool(key, v);
            else if constexpr (std::is_same_v<T, int>)
              store->setInt(key, v);
            else if constexpr (std::is_same_v<T, float>)
              store->setFloat(key, v);
            else
              store->setString(key, v);
          },
          value);
      store->flush();
    }
    state.PauseTiming();
    store.reset();
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  report(state);
}

// the whole file written again on every flush, every value as text
class XmlSettings {
 public:
  explicit XmlSettings(std::string path) : path_(std::move(path)) {}
  void set(const std::string& key, std::string value) {
    values_[key] = std::move(value);
    flush();
  }
  void flush() {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("userDefaultRoot");
    doc.InsertEndChild(root);
    for (const auto& [key, value] : values_) {
      tinyxml2::XMLElement* e = doc.NewElement(key.c_str());
      e->SetText(value.c_str());
      root->InsertEndChild(e);
    }
    if (doc.SaveFile(path_.c_str()) != tinyxml2::XML_SUCCESS) ok_ = false;
  }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  std::map<std::string, std::string> values_;
  bool ok_ = true;
};

void xmlRewrite(benchmark::State& state) {
  perf::ScratchFolder folder;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string file = folder.path + "/settings-" + std::to_string(run++) + ".xml";
    XmlSettings settings(file);
    state.ResumeTiming();
    for (const auto& [key, value] : firstLaunchBlock()) {
      std::string text = std::visit(
          [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
              return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>)
              return v;
            else
              return std::to_string(v);
          },
          value);
      settings.set(key, std::move(text));
    }
    state.PauseTiming();
    if (!settings.ok()) state.SkipWithError("the XML file could not be written");
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  report(state);
}

}  // namespace

BENCHMARK_CAPTURE(engine, normal, bv::SqliteStore::Sync::Normal)
    ->Name("BM_FirstLaunch/engine")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engine, full, bv::SqliteStore::Sync::Full)
    ->Name("BM_FirstLaunch/engine_sync_full")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(sqliteAutocommit)
    ->Name("BM_FirstLaunch/sqlite_autocommit")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(xmlRewrite)
    ->Name("BM_FirstLaunch/xml_rewrite")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
