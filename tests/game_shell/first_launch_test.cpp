// The first launch writes its block of defaults once, in one transaction; later launches keep
// what the player changed. A process killed inside the block leaves none of it, and the next
// launch writes it whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/services/Log.h"
#include "kit/NativeBridge.h"
#include "shell/FirstLaunch.h"
#include "state/Globals.h"
#include "tests/game_shell/ShellFixture.h"

namespace {

std::string key(const char* pattern, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

class FirstLaunch : public shelltest::ShellTest {};

TEST_F(FirstLaunch, WritesTheMarkerSwitchesLocksAndCompletionKeys) {
  launch();
  auto& s = store();
  EXPECT_TRUE(s.getBool("isGameLaunchFirstTime"));
  EXPECT_TRUE(s.getBool("isMusicOn"));
  EXPECT_TRUE(s.getBool("isSoundOn"));
  EXPECT_EQ(s.get("Is_Hint_First_Time"), bv::StoredValue(false));
  for (int n = 1; n <= 15; ++n)
    EXPECT_EQ(s.get(key("Level_Complated_%d", n, 0)), bv::StoredValue(0)) << n;
  EXPECT_FALSE(s.get("Level_Complated_16").has_value());

  struct Lock { const char* pattern; int category, item; bool free; };
  const Lock locks[] = {
      {"Makeup_Ad_%d_%d", 1, 1, true},    // the remove button
      {"Makeup_Ad_%d_%d", 1, 2, true},    // item 1
      {"Makeup_Ad_%d_%d", 1, 3, false},   // item 2 carries a video badge
      {"Makeup_Ad_%d_%d", 21, 20, true},
      {"Makeup_Planner_Ad_%d_%d", 7, 16, true},
      {"Dressup_Ad_%d_%d", 3, 15, false},
      {"Dressup_Planner_Ad_%d_%d", 21, 1, true},
      {"Boy_Dressup_Ad_%d_%d", 21, 21, false},
  };
  for (const Lock& l : locks) {
    std::string k = key(l.pattern, l.category, l.item);
    EXPECT_EQ(s.get(k), bv::StoredValue(l.free)) << k;
  }
  // never written: reads as locked
  EXPECT_FALSE(s.get("Makeup_Ad_22_1").has_value());
  EXPECT_FALSE(NativeBridge::GetPrefsBool("Makeup_Ad_22_1"));
  // the block and the two per-launch scales, nothing else
  EXPECT_EQ(s.all().size(), size_t(game::kFirstLaunchKeyCount) + 2);
  // switches applied: music 0.35, effects 0.5
  EXPECT_TRUE(isMusicOn);
  EXPECT_TRUE(isSoundOn);
  EXPECT_FLOAT_EQ(audio.musicVolume(), 0.35f);
  EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
}

TEST_F(FirstLaunch, IsNotRepeatedOnTheNextLaunch) {
  launch();
  // the player unlocked category 1 by an advert and switched everything off; a level was done
  for (int k = 1; k <= 16; ++k) NativeBridge::SetPrefsBool(key("Makeup_Ad_%d_%d", 1, k), true);
  AppDelegate::setMusicStatus(0);
  AppDelegate::setSoundStatus(0);
  Is_Level_Complated[3] = 1;
  NativeBridge::SetPrefsInt("Level_Complated_3", 1);

  restart();
  launch();
  EXPECT_TRUE(store().getBool(key("Makeup_Ad_%d_%d", 1, 3)));
  EXPECT_FALSE(store().getBool(key("Makeup_Ad_%d_%d", 2, 3)));
  EXPECT_EQ(store().getInt("Level_Complated_3"), 1);
  EXPECT_FALSE(isMusicOn);
  EXPECT_FALSE(isSoundOn);
  EXPECT_FALSE(store().getBool("isMusicOn"));
  EXPECT_FLOAT_EQ(audio.musicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
  // progress of the run is not kept across processes
  EXPECT_EQ(Is_Level_Complated[3], 0);
}

// --- a process killed inside the block ---

// forwards to the real store; on the Nth write of the first-launch block (counted from its
// marker) it reports to the parent and waits to be killed
class StopInsideBatch final : public bv::SettingsStore {
 public:
  StopInsideBatch(bv::SettingsStore& inner, int stopAt, int reportFd)
      : inner_(inner), stopAt_(stopAt), fd_(reportFd) {}
  bool getBool(const std::string& k) const override { return inner_.getBool(k); }
  int getInt(const std::string& k) const override { return inner_.getInt(k); }
  float getFloat(const std::string& k) const override { return inner_.getFloat(k); }
  std::string getString(const std::string& k) const override { return inner_.getString(k); }
  void setBool(const std::string& k, bool v) override { inner_.setBool(k, v); wrote(k); }
  void setInt(const std::string& k, int v) override { inner_.setInt(k, v); wrote(k); }
  void setFloat(const std::string& k, float v) override { inner_.setFloat(k, v); wrote(k); }
  void setString(const std::string& k, const std::string& v) override {
    inner_.setString(k, v);
    wrote(k);
  }
  void flush() override { inner_.flush(); }
  void beginBatch() override { inner_.beginBatch(); }
  void commitBatch() override { inner_.commitBatch(); }
  std::vector<std::pair<std::string, bv::StoredValue>> all() const override {
    return inner_.all();
  }

 private:
  void wrote(const std::string& key) {
    if (key == "isGameLaunchFirstTime") counting_ = true;
    if (!counting_ || ++written_ != stopAt_) return;
    char c = 'k';
    if (write(fd_, &c, 1) != 1) _exit(4);
    for (;;) pause();
  }
  bv::SettingsStore& inner_;
  int stopAt_, fd_;
  bool counting_ = false;
  int written_ = 0;
};

class KilledFirstLaunch : public shelltest::ShellTest,
                          public ::testing::WithParamInterface<int> {};

TEST_P(KilledFirstLaunch, LeavesNoneOfTheBlockAndTheNextLaunchWritesItWhole) {
  const int stopAt = GetParam();
  const std::string file = folder().file("settings.db");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    bv::SqliteStore real(file, nullptr);
    StopInsideBatch stopping(real, stopAt, fds[1]);
    bvtest::SceneHarness::Options o;
    o.store = &stopping;
    bvtest::SceneHarness harness(o);
    game::launch(harness.director());
    _exit(3);  // the block ended without reaching the stop
  }
  close(fds[1]);
  char c = 0;
  ASSERT_EQ(read(fds[0], &c, 1), 1) << "the child never got inside the block";
  close(fds[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  reopenStore();
  // what was written before the block survives; nothing of the block does
  EXPECT_EQ(store().getFloat("AdScale"), 1.0f);
  EXPECT_FALSE(store().get("isGameLaunchFirstTime").has_value());
  EXPECT_FALSE(store().get("Makeup_Ad_1_1").has_value());
  EXPECT_FALSE(store().get("isMusicOn").has_value());
  EXPECT_EQ(store().all().size(), 2u);

  launch();
  EXPECT_TRUE(store().getBool("isGameLaunchFirstTime"));
  EXPECT_TRUE(store().getBool("Boy_Dressup_Ad_21_20"));
  EXPECT_FALSE(store().getBool("Boy_Dressup_Ad_21_21"));
  EXPECT_EQ(store().all().size(), size_t(game::kFirstLaunchKeyCount) + 2);
}

// the marker, deep inside the locks, and the last completion key before the commit
INSTANTIATE_TEST_SUITE_P(StopAfterWrite, KilledFirstLaunch,
                         ::testing::Values(1, 1200, game::kFirstLaunchKeyCount));

}  // namespace
