// The headless driver's stable interface: flags, script commands and the state dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/Script.h"

namespace {

using app::ScriptCommand;
using K = ScriptCommand::Kind;

// One script and the outcome expected of it. errorLine and errorFragment are compared only when ok
// is false, so accepted scripts carry 0 and an empty fragment as fillers.
struct ParseRow {
  const char* text;
  bool ok;
  int errorLine;
  const char* errorFragment;
};

TEST(Script, ParsesEveryCommandOrNamesTheBadLine) {
  const ParseRow rows[] = {
      {"wait 0.5\ntap 10 20\ndrag 1 2 3 4\ndrag 1 2 3 4 7\nback\n", true, 0, ""},
      {"down 1 2\nmove 3 4\nup 5 6\nbackground\nforeground\nlevel 11\n", true, 0, ""},
      {"host bannerAdScaleGet 150\nhost soundOff\nanswer internetConnected missing\n", true, 0, ""},
      {"screenshot a.png\ndump b.json  # trailing comment\n\n   # only a comment\n", true, 0, ""},
      {"wait 1\nwiat 2\n", false, 2, "unknown command 'wiat'"},
      {"tap 10\n", false, 1, "takes 2 numbers"},
      {"tap 10 x\n", false, 1, "bad number 'x'"},
      {"wait -1\n", false, 1, "0 or more"},
      {"wait nan\n", false, 1, "bad number"},
      {"drag 1 2 3 4 0\n", false, 1, "whole number of moves"},
      {"level 12\n", false, 1, "1 to 11"},
      {"level 2.5\n", false, 1, "1 to 11"},
      {"answer internetConnected maybe\n", false, 1, "true|false|missing"},
      {"host\n", false, 1, "needs a name"},
      {"screenshot\n", false, 1, "needs a name"},
      {"dump a b\n", false, 1, "one file name"},
      {"down 1 2 3\nmove 1 2 3\nup 1 2 3\ncancel\ncancel 3\n", true, 0, ""},
      {"down 1 2 -1\n", false, 1, "finger from 0"},
      {"up 1 2 1.5\n", false, 1, "finger from 0"},
      {"move 1 2 1e9\n", false, 1, "finger from 0"},
      {"cancel x\n", false, 1, "bad number"},
      {"cancel 1 2\n", false, 1, "takes 0 to 1 numbers"},
      {"down 1 2 3 4\n", false, 1, "takes 2 to 3 numbers"},
  };
  for (const auto& row : rows) {
    // Declared inside the loop so that a message left by an earlier row cannot satisfy a later
    // one.
    app::ScriptError err;
    auto parsed = app::parseScript(row.text, err);
    EXPECT_EQ(parsed.has_value(), row.ok) << row.text;
    if (!row.ok) {
      EXPECT_EQ(err.line, row.errorLine) << row.text;
      // Only a fragment has to appear, so the wording around it may change without breaking the
      // row. An empty fragment would match any message, so a refused row needs a real one.
      EXPECT_NE(err.message.find(row.errorFragment), std::string::npos)
          << row.text << " -> " << err.message;
    }
  }
}

TEST(Script, KeepsArgumentsAndLineNumbers) {
  app::ScriptError err;
  auto s = app::parseScript("# head\nhost bannerAdScaleGet 150\n\ndrag 1 2 3 4\n", err);
  // An assertion that ends the test, because the lines below dereference the result and index into
  // it.
  ASSERT_TRUE(s);
  ASSERT_EQ(s->size(), 2u);
  EXPECT_EQ((*s)[0].kind, K::Host);
  EXPECT_EQ((*s)[0].word, "bannerAdScaleGet");
  // The argument of a host command stays text, while the coordinates of a drag are parsed into
  // numbers.
  EXPECT_EQ((*s)[0].arg, "150");
  EXPECT_EQ((*s)[0].line, 2);
  EXPECT_EQ((*s)[1].kind, K::Drag);
  EXPECT_EQ((*s)[1].numbers, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ((*s)[1].line, 4);
}

// The optional last number is split off as the finger and does not stay in numbers: "down 30 40 2"
// keeps {30, 40} with finger 2. For cancel it is the sole number, and leaving it out means finger
// 0.
TEST(Script, TouchPhasesNameTheirFingerAndDefaultToTheFirst) {
  app::ScriptError err;
  auto s = app::parseScript("down 10 20\ndown 30 40 2\ncancel\ncancel 2\n", err);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->size(), 4u);
  EXPECT_EQ((*s)[0].finger, 0);
  EXPECT_EQ((*s)[0].numbers, (std::vector<double>{10, 20}));
  EXPECT_EQ((*s)[1].finger, 2);
  EXPECT_EQ((*s)[1].numbers, (std::vector<double>{30, 40}));
  EXPECT_EQ((*s)[2].kind, K::Cancel);
  EXPECT_EQ((*s)[2].finger, 0);
  EXPECT_EQ((*s)[3].finger, 2);
}

TEST(Options, ParsesFlagsAndRefusesTypos) {
  std::string err;
  auto o = app::parseOptions({"--headless", "--window", "phone", "--seed", "7", "--host", "auto",
                              "--expect-finished", "3,11", "--store-fresh"},
                             err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->width, 1080);
  EXPECT_EQ(o->height, 2340);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->host, "auto");
  EXPECT_EQ(o->expectFinished, (std::vector<int>{3, 11}));
  EXPECT_TRUE(o->storeFresh);

  // In order: a size without a height, a zero size, a negative seed, an unknown host, a level past
  // 11, a flag without its value, a misspelt flag and an unknown renderer. Only the refusal is
  // checked, not the text in err.
  const std::vector<std::vector<std::string>> bad = {
      {"--window", "640"}, {"--window", "0x0"}, {"--seed", "-1"}, {"--host", "real"},
      {"--expect-finished", "12"}, {"--script"}, {"--headles"}, {"--renderer", "vulkan"}};
  for (const auto& args : bad) EXPECT_FALSE(app::parseOptions(args, err)) << args[0];
}

TEST(Options, WindowPresets) {
  struct Row { const char* text; int w, h; } rows[] = {
      {"phone", 1080, 2340}, {"tablet", 1536, 2048}, {"landscape", 2340, 1080}, {"640x1136", 640, 1136}};
  for (auto& r : rows) {
    int w = 0, h = 0;
    ASSERT_TRUE(app::parseWindowSize(r.text, w, h)) << r.text;
    EXPECT_EQ(w, r.w);
    EXPECT_EQ(h, r.h);
  }
}

// the dump carries every section tools read, with the running scene named by its layer class
TEST(StateDump, HasEverySectionOfTheStableInterface) {
  auto dir = std::filesystem::temp_directory_path() / "bloomveil-driver-test";
  std::filesystem::create_directories(dir);
  app::GameConfig cfg;
  cfg.contentDir = BV_CONTENT_DIR;
  cfg.storeFile = (dir / "store.db").string();
  // The store path is the same on each run and the file can outlast the test, so a fresh store is
  // requested; the first-launch value checked below must not depend on an earlier run.
  cfg.storeFresh = true;
  cfg.seed = 1;
  cfg.logToStderr = false;
  app::GameApp game(cfg);
  game.launch();
  // 60 steps of 1/60 s make one second of game time, which is the "1" expected from the dump, with
  // the splash screen still running.
  for (int i = 0; i < 60; ++i) game.step(1.0 / 60);
  bv::Json state = game.state();
  for (const char* key : {"time", "scene", "transitioning", "inputEnabled", "globals", "ads",
                          "audio", "host", "links", "log", "store", "touches", "tree"})
    EXPECT_NE(state.find(key), nullptr) << key;
  // dump() gives JSON text, so a string value is compared with its quotes included.
  EXPECT_EQ(state.find("scene")->dump(), "\"SplashScreen\"");
  EXPECT_EQ(state.find("time")->dump(), "1");
  std::string globals = state.find("globals")->dump();
  EXPECT_NE(globals.find("\"Is_Level_Complated\""), std::string::npos);
  EXPECT_NE(globals.find("\"Which_Level\""), std::string::npos);
  std::string store = state.find("store")->dump();
  EXPECT_NE(store.find("\"isGameLaunchFirstTime\":true"), std::string::npos);

  // the fingers down now, each with its point; a cancelled or lifted one is gone
  EXPECT_EQ(state.find("touches")->dump(), "[]");
  game.touch(bv::TouchPhase::Began, {10, 20}, 0);
  game.touch(bv::TouchPhase::Began, {30, 40}, 3);
  game.step(1.0 / 60);
  // Only finger 3 moves, so the dump must show its new point (31, 41) while finger 0 keeps (10,
  // 20).
  game.touch(bv::TouchPhase::Moved, {31, 41}, 3);
  game.step(1.0 / 60);
  EXPECT_EQ(game.state().find("touches")->dump(),
            "[{\"finger\":0,\"x\":10,\"y\":20},{\"finger\":3,\"x\":31,\"y\":41}]");
  // The two fingers leave by different routes, one cancelled and one lifted, and both must be gone
  // after the next step.
  game.cancel(0);
  game.touch(bv::TouchPhase::Ended, {31, 41}, 3);
  game.step(1.0 / 60);
  EXPECT_EQ(game.state().find("touches")->dump(), "[]");
}

}  // namespace

namespace {

// a bad script stops before the game starts, with exit code 2
TEST(HeadlessRunner, BadScriptExitsWithTwo) {
  auto dir = std::filesystem::temp_directory_path() / "bloomveil-driver-test";
  std::filesystem::create_directories(dir);
  const std::pair<const char*, const char*> scripts[] = {
      {"unknown.txt", "wait 1\nfly 1 2\n"}, {"number.txt", "tap 1 one\n"}};
  for (auto& [name, text] : scripts) {
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before runHeadless opens it; a named stream would still hold the text in its
    // buffer.
    std::ofstream(dir / name) << text;
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.scriptFile = (dir / name).string();
    o.storeFile = (dir / "runner.db").string();
    EXPECT_EQ(app::runHeadless(o), 2) << name;
  }
  // A script file that does not exist ends with the same exit code as one that fails to parse.
  app::Options missing;
  missing.headless = true;
  missing.scriptFile = (dir / "no-such-script.txt").string();
  EXPECT_EQ(app::runHeadless(missing), 2);
}

}  // namespace
