// The game killed with SIGKILL at random moments, during its first launch and during play, many
// times over on one store. After each kill the store opens as it is, every write the journal
// shows as finished is there, the first-launch block is whole or absent, and the next launch
// plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "app/headless/StoreJournal.h"
#include "engine/services/SqliteStore.h"
#include "tests/reliability/Reliability.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool same(const bv::StoredValue& a, const bv::StoredValue& b) {
  if (a.index() == 2 && b.index() == 2 && std::isnan(std::get<float>(a)) &&
      std::isnan(std::get<float>(b)))
    return true;
  return a == b;
}

std::string show(const bv::StoredValue& v) { return app::journalValue(v); }

// every key the first-launch block writes
std::vector<std::string> firstLaunchKeys() {
  std::vector<std::string> keys{"isGameLaunchFirstTime", "isMusicOn", "isSoundOn",
                                "Is_Hint_First_Time"};
  const char* patterns[] = {"Makeup_Ad_%d_%d", "Makeup_Planner_Ad_%d_%d", "Dressup_Ad_%d_%d",
                            "Dressup_Planner_Ad_%d_%d", "Boy_Dressup_Ad_%d_%d"};
  char buf[64];
  for (int c = 1; c <= 21; ++c)
    for (int i = 1; i <= 21; ++i)
      for (const char* p : patterns) {
        std::snprintf(buf, sizeof buf, p, c, i);
        keys.push_back(buf);
      }
  for (int n = 1; n <= 15; ++n) {
    std::snprintf(buf, sizeof buf, "Level_Complated_%d", n);
    keys.push_back(buf);
  }
  return keys;
}

// where a kill landed in the launch
enum class Moment { BeforeBlock, InsideBlock, AfterBlock };

class KilledProcess : public ::testing::Test {
 protected:
  std::string store() const { return dir_.file("settings.db"); }
  std::string journal() const { return dir_.file("journal.txt"); }

  void freshStore() {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store() + suffix, ec);
    fs::remove(journal(), ec);
  }

  std::vector<std::string> args(uint64_t events, uint32_t seed) const {
    return {"--headless", "--quiet", "--content", reltest::contentDir(), "--store", store(),
            "--journal", journal(), "--monkey", std::to_string(events), "--seed",
            std::to_string(seed)};
  }

  // a run of `events` that is left to finish; its wall time
  double playThrough(uint64_t events, uint32_t seed) {
    auto start = Clock::now();
    std::string out = dir_.file("out.txt");
    reltest::Child child(args(events, seed), out);
    int code = child.wait();
    EXPECT_EQ(code, 0) << reltest::describeExit(code) << "\n" << reltest::readFile(out);
    EXPECT_NE(reltest::readFile(out).find("the game held up"), std::string::npos)
        << reltest::readFile(out);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  // starts the game, kills it after `delay` seconds; false when it had ended by itself
  bool killAfter(double delay, uint32_t seed) {
    reltest::Child child(args(100'000'000, seed));
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    if (auto ended = child.poll()) {
      ADD_FAILURE() << "the game ended by itself before the kill: " << reltest::describeExit(*ended);
      return false;
    }
    child.kill();
    return true;
  }

  // the store after a kill, checked against the journal; returns where the kill landed
  Moment check(const std::string& when) {
    SCOPED_TRACE(when);
    bv::Log log(false);
    std::map<std::string, bv::StoredValue> stored;
    {
      bv::SqliteStore s(store(), &log);
      EXPECT_TRUE(s.isPersistent());
      EXPECT_EQ(s.movedAsideTo(), "");
      for (auto& [k, v] : s.all()) stored.emplace(k, v);
    }
    for (auto& line : log.lines()) ADD_FAILURE() << "opening the store: " << line;

    app::JournalReading j = app::readJournal(reltest::readFile(journal()));
    for (auto& [key, value] : j.landed) {
      auto it = stored.find(key);
      const auto& doubt = j.inFlight[key];
      bool ok = it != stored.end() &&
                (same(it->second, value) ||
                 std::any_of(doubt.begin(), doubt.end(),
                             [&](auto& d) { return same(it->second, d); }));
      if (!ok) {
        ADD_FAILURE() << "finished write lost: " << key << " = " << show(value) << ", store has "
                      << (it == stored.end() ? "nothing" : show(it->second));
        break;
      }
    }
    for (auto& [key, value] : stored) {
      if (j.landed.count(key)) continue;
      auto it = j.inFlight.find(key);
      bool known = it != j.inFlight.end() &&
                   std::any_of(it->second.begin(), it->second.end(),
                               [&](auto& d) { return same(value, d); });
      if (!known) {
        ADD_FAILURE() << "stored value no write made: " << key << " = " << show(value);
        break;
      }
    }

    // the first-launch block, all of it or none of it
    size_t present = 0;
    auto keys = firstLaunchKeys();
    for (auto& k : keys) present += stored.count(k);
    bool marked = stored.count("isGameLaunchFirstTime") &&
                  std::get_if<bool>(&stored["isGameLaunchFirstTime"]) &&
                  std::get<bool>(stored["isGameLaunchFirstTime"]);
    if (marked) EXPECT_EQ(present, keys.size()) << "a marked store lacks part of the block";
    else EXPECT_EQ(present, 0u) << "an unmarked store holds part of the block";

    if (marked) return Moment::AfterBlock;
    return j.batchesOpenAtEnd > 0 ? Moment::InsideBlock : Moment::BeforeBlock;
  }

  reltest::TempDir dir_;
  std::mt19937 rng_{20240611};
};

TEST_F(KilledProcess, DuringTheFirstLaunch) {
  // how long a first launch takes here, so that the kills spread over all of it
  freshStore();
  double launch = playThrough(1, 1);
  check("after a launch that finished");

  int kills = 16 * reltest::scale();
  int at[3] = {0, 0, 0};
  // the block is a short part of the launch: the range of delays follows where the kills land,
  // so that they fall before, inside and after it
  double upper = launch;
  for (int i = 0; i < kills && !HasFailure(); ++i) {
    freshStore();
    double delay = std::uniform_real_distribution<double>(0, upper)(rng_);
    if (!killAfter(delay, uint32_t(i))) break;
    Moment m = check("kill " + std::to_string(i) + " after " + std::to_string(delay) + " s");
    ++at[int(m)];
    if (m == Moment::AfterBlock) upper = std::max(0.002, upper * 0.85);
    if (m == Moment::BeforeBlock) upper = std::min(launch * 2, upper * 1.15);
    // the next launch on what the kill left plays
    if (i % 4 == 3) {
      playThrough(200, uint32_t(i));
      check("the launch after kill " + std::to_string(i));
    }
  }
  std::printf("killed %d times during a first launch (%d before the first-launch block, %d inside "
              "it, %d after it)%s\n",
              at[0] + at[1] + at[2], at[0], at[1], at[2],
              HasFailure() ? "" : ": nothing finished was lost");
  RecordProperty("kills", kills);
}

TEST_F(KilledProcess, DuringPlay) {
  freshStore();
  double launch = playThrough(1, 1);
  int kills = 16 * reltest::scale(), done = 0;
  for (int i = 0; i < kills && !HasFailure(); ++i, ++done) {
    // mostly well into play, sometimes inside the launch of a store that has its block already
    double delay = std::uniform_real_distribution<double>(launch * 0.5, launch + 0.8)(rng_);
    if (!killAfter(delay, uint32_t(1000 + i))) break;
    EXPECT_EQ(check("kill " + std::to_string(i) + " after " + std::to_string(delay) + " s"),
              Moment::AfterBlock);
    if (i % 4 == 3) {
      playThrough(300, uint32_t(i));
      check("the launch after kill " + std::to_string(i));
    }
  }
  app::JournalReading j = app::readJournal(reltest::readFile(journal()));
  std::printf("killed %d times during play over %d launches and %d store writes%s\n", done,
              j.processes, j.writes, HasFailure() ? "" : ": nothing finished was lost");
  RecordProperty("kills", kills);
}

// the reader itself, on the lines a kill can leave behind
TEST(Journal, TellsFinishedWritesFromThoseInDoubt) {
  std::string text =
      "L\n"
      "W a i 1\nD\n"
      "B\nW b b 1\nD\nW c s x%20y\nD\nC\n"  // a committed batch
      "W a i 2\n"                          // killed inside the write
      "L\n"
      "B\nW d f 0.5\nD\n"                  // killed inside a batch
      "L\n"
      "W e i 7\nD\nW e i 8\nD";            // the last done line cut short
  app::JournalReading j = app::readJournal(text);
  EXPECT_EQ(j.processes, 3);
  EXPECT_EQ(j.writes, 7);
  EXPECT_EQ(j.batchesCommitted, 1);
  EXPECT_EQ(j.batchesOpenAtEnd, 1);
  EXPECT_EQ(j.landed["a"], bv::StoredValue(1));
  EXPECT_EQ(j.inFlight["a"], std::vector<bv::StoredValue>{bv::StoredValue(2)});
  EXPECT_EQ(j.landed["b"], bv::StoredValue(true));
  EXPECT_EQ(j.landed["c"], bv::StoredValue(std::string("x y")));
  EXPECT_FALSE(j.landed.count("d"));
  EXPECT_EQ(j.inFlight["d"], std::vector<bv::StoredValue>{bv::StoredValue(0.5f)});
  EXPECT_EQ(j.landed["e"], bv::StoredValue(7));
  EXPECT_EQ(j.inFlight["e"], std::vector<bv::StoredValue>{bv::StoredValue(8)});
}

}  // namespace
