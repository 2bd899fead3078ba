// Secrets and links: with an SDK key configured, nothing the game writes (log, state dump,
// store, journal, screenshots) holds it; links are handed to the opener as one argument, never
// to a shell, whatever characters they hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "ads/HostCallbacks.h"
#include "app/headless/Monkey.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/services/LinkOpener.h"
#include "state/BuildConfig.h"
#include "state/Globals.h"
#include "tests/reliability/Reliability.h"

// This test binary carries a key of its own, made afresh in every run, in place of the one the
// build was configured with (these two definitions keep the library's from being linked in).
// The key's form is the real one's: 86 letters, digits and '-'.
namespace game::config {
std::string sdkKey() {
  static const std::string key = [] {
    static const char alphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
    std::random_device seed;
    std::mt19937 rng(seed());
    std::string k(86, 'x');
    for (char& c : k) c = alphabet[rng() % (sizeof alphabet - 1)];
    return k;
  }();
  return key;
}
bool hasSdkKey() { return true; }
}  // namespace game::config

namespace {

namespace fs = std::filesystem;

std::string hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// the key as it is, and as a careless dump might spell it
void expectNoKey(const std::string& where, const std::string& text) {
  const std::string key = game::config::sdkKey();
  EXPECT_EQ(text.find(key), std::string::npos) << "the SDK key is in " << where;
  EXPECT_EQ(text.find(hex(key)), std::string::npos) << "the SDK key, in hex, is in " << where;
  EXPECT_EQ(text.find(key.substr(0, 24)), std::string::npos) << "part of the SDK key is in " << where;
}

TEST(Secrets, TheSdkKeyIsHandedToTheHostAndWrittenNowhere) {
  reltest::TempDir dir;
  app::GameConfig c = reltest::GameRun::config(dir.file("settings.db"), 5);
  // the simulated host asks for the key when its adverts start
  c.host = app::GameConfig::HostKind::Simulated;
  c.autoDismissAdverts = true;
  reltest::GameRun run(c);
  app::GameApp& game = run.game();
  app::MonkeyOptions o;
  o.seed = 5;
  o.events = 1500;
  o.journal = dir.file("journal.txt");
  app::Monkey monkey(game, o);
  game.launch();
  app::MonkeyReport r = monkey.run();
  ASSERT_TRUE(r.ok()) << r.describe();

  game.director().makeCurrent();
  ASSERT_EQ(callbacks::applovinIdSet(), game::config::sdkKey()) << "the key reaches the host";
  ASSERT_EQ(game::config::sdkKey().size(), 86u);
  ASSERT_TRUE(game.writeScreenshot(dir.file("shot.png")));
  std::string dump = game.state().dump(1);
  reltest::writeFile(dir.file("dump.json"), dump);

  std::string log;
  for (auto& l : game.log().lines()) log += l + "\n";
  EXPECT_TRUE(game.log().contains("N@=======")) << "the key was asked for";
  expectNoKey("the log", log);
  expectNoKey("the state dump", dump);
  // everything the run left in its folder: the store and its WAL, the journal, the picture
  for (auto& e : fs::directory_iterator(dir.path()))
    expectNoKey(e.path().filename().string(), reltest::readFile(e.path().string()));
}

// --- links ---

class Links : public ::testing::Test {
 protected:
  Links() {
    // records its arguments, one file per call, made whole with a rename
    reltest::writeFile(opener_, "#!/bin/sh\nout=\"" + dir_.path() + "/call.$$\"\n" +
                                    "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    chmod(opener_.c_str(), 0755);
  }

  std::vector<std::string> calls(size_t atLeast) {
    std::vector<std::string> out;
    for (int tries = 0; tries < 2000; ++tries) {
      out.clear();
      for (auto& e : fs::directory_iterator(dir_.path())) {
        std::string name = e.path().filename().string();
        if (name.rfind("call.", 0) == 0 && name.find(".tmp") == std::string::npos)
          out.push_back(reltest::readFile(e.path().string()));
      }
      if (out.size() >= atLeast) break;
      usleep(5000);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  reltest::TempDir dir_;
  std::string opener_ = dir_.file("opener");
};

TEST_F(Links, FromTheMoreGamesPopupReachTheOpenerAsOneArgument) {
  std::string pwned = dir_.file("pwned");
  // what a store link list could hold; the first seven open, the last three are refused
  const std::vector<std::string> links = {
      "https://x.example/a;touch${IFS}" + pwned,
      "https://x.example/$(touch${IFS}" + pwned + ")",
      "https://x.example/`touch${IFS}" + pwned + "`",
      "https://x.example/a'b\"c|d&e>" + pwned + "<f",
      "market://details?id=x&&touch${IFS}" + pwned,
      "https://x.example/--help",
      "https://x.example/\\\\%0a*?[]{}!#~",
      "file://" + pwned,
      "https://x.example/a touch " + pwned,
      "https://x.example/\ntouch " + pwned,
  };
  reltest::TempDir store;
  reltest::GameRun run(reltest::GameRun::config(store.file("settings.db")));
  app::GameApp& game = run.game();
  bv::SystemLinkOpener opener(&game.log(), opener_);
  game.director().services().links = &opener;
  game.launch();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) game.step(1.0 / 60);
  };
  frames(60 * 9);  // splash, then the home screen's entrance
  ASSERT_NE(game.state().dump().find("\"scene\":\"Main_Screen\""), std::string::npos);
  More_Link = links;

  // the more-games button, then each tile of its popup
  auto find = [&](const std::function<bool(bv::Node&)>& pred) -> bv::Node* {
    std::vector<bv::Node*> stack{game.director().getRunningScene()};
    while (!stack.empty()) {
      bv::Node* n = stack.back();
      stack.pop_back();
      if (pred(*n)) return n;
      for (auto& ch : n->getChildren()) stack.push_back(ch.get());
    }
    return nullptr;
  };
  auto tap = [&](bv::Node* n) {
    bv::Size s = n->getContentSize();
    bv::Rect box = n->nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
    game.touch(bv::TouchPhase::Began, {box.getMidX(), box.getMidY()});
    frames(1);
    game.touch(bv::TouchPhase::Ended, {box.getMidX(), box.getMidY()});
    frames(30);
  };
  bv::Node* more =
      find([](bv::Node& n) { return n.pictureName().rfind("MS_More_", 0) == 0 &&
                                    n.pictureName().find("Popup") == std::string::npos; });
  ASSERT_NE(more, nullptr);
  tap(more);
  for (int tile = 1; tile <= 10; ++tile) {
    char name[40];
    std::snprintf(name, sizeof name, "MS_More_Popup_Game_%d.png", tile);
    bv::Node* t = find([&](bv::Node& n) { return n.pictureName() == name; });
    ASSERT_NE(t, nullptr) << name;
    tap(t);
  }

  std::vector<std::string> expected;
  for (size_t i = 0; i < 7; ++i) expected.push_back("1\n" + links[i] + "\n");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(calls(expected.size()), expected);
  EXPECT_FALSE(fs::exists(pwned)) << "a link reached a shell";
  for (size_t i = 7; i < links.size(); ++i)
    EXPECT_TRUE(game.log().contains("LINK: refused [" + links[i] + "]")) << links[i];
}

}  // namespace
