// A store holding the wrong types and absurd values before the game starts: the game plays
// on, in time and in no more memory than with a sound store, and caps what it must cap with a
// log line naming the key.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/services/SqliteStore.h"
#include "tests/reliability/Reliability.h"

namespace {

struct BadStore {
  const char* name;
  std::function<void(bv::SqliteStore&)> write;  // before the launch
  std::vector<std::string> logged;             // fragments of lines the run must log
  std::function<void(bv::SqliteStore&)> after;  // the store once the run is over
};
void PrintTo(const BadStore& b, std::ostream* out) { *out << b.name; }

const char* const kCounts[] = {"BannerAdUserDefalt", "FullAdUserDefalt", "RewardAdUserDefalt"};
const char* const kEntries[] = {"bannerAd_%d", "FullAd_%d", "RewardAd_%d"};

std::string entry(int kind, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, kEntries[kind], i);
  return buf;
}

struct Outcome {
  int code = -1;
  bool finished = false;
  long rssKb = 0;
  std::string out, err;
};

Outcome play(const std::string& store, bool fresh) {
  reltest::TempDir dir;
  std::vector<std::string> args{"--headless", "--content", reltest::contentDir(), "--store", store,
                                "--monkey", std::to_string(1500 * reltest::scale()), "--seed",
                                "3"};
  if (fresh) args.push_back("--store-fresh");
  reltest::Child child(args, dir.file("out"), dir.file("err"));
  Outcome r;
  auto code = child.waitAtMost(120.0 * reltest::scale() * reltest::slowdown());
  r.finished = code.has_value();
  r.code = code.value_or(-1);
  r.rssKb = child.maxResidentKb();
  r.out = reltest::readFile(dir.file("out"));
  r.err = reltest::readFile(dir.file("err"));
  return r;
}

class BadStoredValues : public ::testing::TestWithParam<BadStore> {
 protected:
  static void SetUpTestSuite() {
    reltest::TempDir dir;
    Outcome sound = play(dir.file("settings.db"), true);
    ASSERT_EQ(sound.code, 0) << sound.out;
    soundKb_ = sound.rssKb;
  }
  static long soundKb_;
};
long BadStoredValues::soundKb_ = 0;

TEST_P(BadStoredValues, TheGamePlaysOnInBoundedMemory) {
  const BadStore& b = GetParam();
  reltest::TempDir dir;
  std::string path = dir.file("settings.db");
  {
    // a first launch made the store; the damage comes afterwards
    reltest::Child first({"--headless", "--quiet", "--content", reltest::contentDir(), "--store",
                          path, "--monkey", "1"});
    ASSERT_EQ(first.wait(), 0);
    bv::SqliteStore s(path, nullptr);
    b.write(s);
  }
  Outcome r = play(path, false);
  ASSERT_TRUE(r.finished) << "the game did not finish its events in time: stuck";
  ASSERT_EQ(r.code, 0) << reltest::describeExit(r.code) << "\n" << r.out;
  EXPECT_NE(r.out.find("the game held up"), std::string::npos) << r.out;
  // a sound store's run plus room for what the damage legitimately holds
  EXPECT_LT(r.rssKb, soundKb_ + 64 * 1024) << "a sound store's run held " << soundKb_ << " kB";
  for (auto& line : b.logged) EXPECT_NE(r.err.find(line), std::string::npos) << line;
  if (b.after) {
    bv::SqliteStore s(path, nullptr);
    b.after(s);
  }
}

const BadStore kCases[] = {
    {"aBillionNetworks",
     [](bv::SqliteStore& s) {
       for (const char* k : kCounts) s.setInt(k, 1'000'000'000);
     },
     {"ads: stored \"BannerAdUserDefalt\" = 1000000000 is beyond 32 networks",
      "ads: stored \"FullAdUserDefalt\" = 1000000000 is beyond 32 networks",
      "ads: stored \"RewardAdUserDefalt\" = 1000000000 is beyond 32 networks"},
     [](bv::SqliteStore& s) {
       // read, never rewritten
       for (const char* k : kCounts) EXPECT_EQ(s.getInt(k), 1'000'000'000) << k;
     }},
    {"countsAtTheIntLimits",
     [](bv::SqliteStore& s) {
       s.setInt(kCounts[0], INT_MAX);
       s.setInt(kCounts[1], INT_MIN);
       s.setFloat(kCounts[2], 1e30f);
     },
     {"ads: stored \"BannerAdUserDefalt\" = 2147483647 is beyond 32 networks"},
     [](bv::SqliteStore& s) {
       // below one: the one-entry default is stored in its place
       EXPECT_EQ(s.getInt(kCounts[1]), 1);
       EXPECT_EQ(s.getString(entry(1, 0)), "ADMOB");
     }},
    {"aNegativeGap",
     [](bv::SqliteStore& s) { s.setInt("SECOND_AFTER_AD", -86400); },
     {},
     [](bv::SqliteStore& s) { EXPECT_EQ(s.getInt("SECOND_AFTER_AD"), 10); }},
    {"aHugeGap",
     [](bv::SqliteStore& s) { s.setInt("SECOND_AFTER_AD", INT_MAX); },
     {"SECOND_AFTER_AD : 2147483647"},
     [](bv::SqliteStore& s) { EXPECT_EQ(s.getInt("SECOND_AFTER_AD"), INT_MAX); }},
    {"aHundredThousandCharacterName",
     [](bv::SqliteStore& s) {
       for (int kind = 0; kind < 3; ++kind) {
         s.setInt(kCounts[kind], 2);
         s.setString(entry(kind, 0), std::string(100'000, 'N'));
         s.setString(entry(kind, 1), "ADMOB");
       }
     },
     {"N@=============BannerAd===0====NNNNNNNNNN", "No Benner Ad Display This Time"},
     nullptr},
    {"wrongTypes",
     [](bv::SqliteStore& s) {
       s.setString("SECOND_AFTER_AD", "soon");
       s.setString(kCounts[0], "lots");
       s.setFloat(kCounts[1], std::numeric_limits<float>::quiet_NaN());
       s.setBool(kCounts[2], true);
       s.setString("isMusicOn", "yes please");
       s.setFloat("isSoundOn", std::numeric_limits<float>::infinity());
       s.setInt("isGameLaunchFirstTime", 7);
       s.setString("AdScale", "tall");
       s.setString("AdScaleRatio", "");
       s.setFloat("Makeup_Ad_1_2", std::numeric_limits<float>::quiet_NaN());
       s.setString("Dressup_Ad_1_3", "true");
       s.setInt(entry(2, 0), 12345);
     },
     {},
     [](bv::SqliteStore& s) {
       // unreadable as a number: reads 0, so the game writes its default in its place
       EXPECT_EQ(s.getInt("SECOND_AFTER_AD"), 10);
       // a marker that reads true keeps the player's store from a second first launch
       EXPECT_EQ(s.getInt("isGameLaunchFirstTime"), 7);
     }},
    {"everyLockKeyRemoved",
     [](bv::SqliteStore& s) {
       for (auto& [key, value] : s.all())
         if (key.find("_Ad_") != std::string::npos) s.remove(key);
     },
     {},
     [](bv::SqliteStore& s) {
       // the first-launch block does not come back on its own; a lock key written since can
       // only be an unlock
       EXPECT_TRUE(s.getBool("isGameLaunchFirstTime"));
       for (auto& [key, value] : s.all()) {
         if (key.find("_Ad_") != std::string::npos) {
           EXPECT_TRUE(s.getBool(key)) << key;
         }
       }
     }},
};

INSTANTIATE_TEST_SUITE_P(Stores, BadStoredValues, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
