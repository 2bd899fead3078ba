// The headless profiler: what it counts per scene and per scene change, and the shape of the
// report the tools read. Its times are wall clock and are not checked here: only what they
// belong to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/Profiler.h"
#include "shell/Loading_Screen.h"

namespace {

class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bv-profile-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

app::GameConfig config(const Folder& f) {
  app::GameConfig c;
  c.contentDir = BV_CONTENT_DIR;
  c.storeFile = f.path + "/settings.db";
  c.storeFresh = true;
  c.seed = 3;
  c.logToStderr = false;
  return c;
}

const app::Profiler::SceneFigures* scene(const app::Profiler::Figures& f, const std::string& name) {
  for (const auto& s : f.scenes)
    if (s.name == name) return &s;
  return nullptr;
}

constexpr double kFrame = 1.0 / 60.0;

}  // namespace

TEST(Profiler, CountsFramesPerShownSceneAndFollowsEachChange) {
  Folder folder;
  app::GameApp game(config(folder));
  app::Profiler profiler(game);
  game.launch();
  // the splash (3.3 s), then its half-second fade into the home screen, then a little of it
  const int frames = int(4.2 / kFrame);
  for (int i = 0; i < frames; ++i) profiler.frame(kFrame);
  // a change at once, asked for between frames
  game.director().replaceScene(Loading_Screen::createScene());
  for (int i = 0; i < 3; ++i) profiler.frame(kFrame);

  app::Profiler::Figures f = profiler.figures();
  ASSERT_EQ(f.scenes.size(), 3u);
  const auto* splash = scene(f, "SplashScreen");
  const auto* home = scene(f, "Main_Screen");
  const auto* loading = scene(f, "Loading_Screen");
  ASSERT_TRUE(splash && home && loading);
  EXPECT_EQ(splash->frames + home->frames + loading->frames, size_t(frames + 3));
  EXPECT_EQ(loading->frames, 3u);
  // the home screen shows from the middle of the fade: 0.25 s of it are still in the splash's
  // 3.3 s, which frame of the fade brings it being the fade's business
  EXPECT_NEAR(double(splash->frames), (3.3 + 0.25) / kFrame, 2);
  for (const auto* s : {splash, home, loading}) {
    SCOPED_TRACE(s->name);
    EXPECT_LE(s->medianMs, s->p99Ms);
    EXPECT_LE(s->p99Ms, s->maxMs);
    EXPECT_GT(s->textureBytes, 0u);
  }

  ASSERT_EQ(f.changes.size(), 3u);
  EXPECT_EQ(f.changes[0].from, "");
  EXPECT_EQ(f.changes[0].to, "SplashScreen");
  EXPECT_EQ(f.changes[1].from, "SplashScreen");
  EXPECT_EQ(f.changes[1].to, "Main_Screen");
  EXPECT_EQ(f.changes[2].from, "Main_Screen");
  EXPECT_EQ(f.changes[2].to, "Loading_Screen");
  for (const auto& c : f.changes) {
    SCOPED_TRACE(c.to);
    ASSERT_TRUE(c.requestToFirstFrameMs.has_value());
    EXPECT_GT(*c.requestToFirstFrameMs, 0);
    EXPECT_GT(c.maxFrameMs, 0);
    EXPECT_GE(*c.requestToFirstFrameMs, c.maxFrameMs * 0.999)
        << "the request's frames count in full";
  }
  EXPECT_GT(f.peakRssMb, 1);
}

TEST(Profiler, AChangeNotShownYetHasNoFirstFrame) {
  Folder folder;
  app::GameApp game(config(folder));
  app::Profiler profiler(game);
  game.launch();
  for (int i = 0; i < int(3.4 / kFrame); ++i) profiler.frame(kFrame);  // into the fade's first half
  app::Profiler::Figures f = profiler.figures();
  ASSERT_EQ(f.changes.size(), 2u);
  EXPECT_FALSE(f.changes[1].requestToFirstFrameMs.has_value());
  EXPECT_NE(app::Profiler::toJson(f).dump().find("\"request_to_first_frame_ms\":null"),
            std::string::npos);
}

TEST(Profiler, ReportHasExactlyTheKeysToolsRead) {
  app::Profiler::Figures f;
  f.scenes.push_back({"Level_Screen", 12, 1.25, 3.5, 4.75, 1024, 2048, 4096});
  f.changes.push_back({"Loading_Screen", "Level_Screen", 140.5, 9.25});
  f.peakRssMb = 101.26;
  constexpr size_t MB = 1 << 20;
  f.peakMemory = {100 * MB, 40 * MB, 20 * MB, 10 * MB, 0, 10 * MB, 2 * MB, MB, 0, "Level_Screen"};
  EXPECT_EQ(app::Profiler::toJson(f).dump(),
            "{\"scenes\":{\"Level_Screen\":{\"frames\":12,\"median_ms\":1.25,\"p99_ms\":3.5,"
            "\"max_ms\":4.75,\"texture_bytes\":1024,\"copy_bytes\":2048,\"backdrop_bytes\":4096}},"
            "\"scene_changes\":[{\"from\":"
            "\"Loading_Screen\",\"to\":\"Level_Screen\",\"request_to_first_frame_ms\":140.5,"
            "\"max_frame_ms\":9.25}],\"peak_rss_mb\":101.3,\"peak_memory\":{\"rss\":100,"
            "\"decoded_pictures\":40,\"copies\":20,\"backdrop\":10,\"compositor_scratch\":0,"
            "\"framebuffer\":10,\"coverage\":2,\"fonts\":1,\"audio\":0,\"other\":17,"
            "\"scene\":\"Level_Screen\"}}");
}

TEST(Profiler, HeadlessRunWritesTheProfileOrSaysItCannot) {
  Folder folder;
  std::ofstream(folder.path + "/script.txt") << "wait 0.5\n";
  app::Options o;
  o.headless = true;
  o.contentDir = BV_CONTENT_DIR;
  o.storeFile = folder.path + "/settings.db";
  o.storeFresh = true;
  o.quiet = true;
  o.scriptFile = folder.path + "/script.txt";
  o.profileFile = folder.path + "/profile.json";
  ASSERT_EQ(app::runHeadless(o), 0);
  std::ifstream in(o.profileFile);
  std::stringstream text;
  text << in.rdbuf();
  // 30 frames of the splash, every one drawn and counted
  EXPECT_TRUE(std::regex_search(text.str(), std::regex("\"SplashScreen\": \\{\\s*\"frames\": 30,")))
      << text.str();

  o.profileFile = folder.path + "/no-such-folder/profile.json";
  EXPECT_EQ(app::runHeadless(o), 2);
}
