/*
 * Turns the options into one finished run and an exit code. The script is parsed first, then the
 * game is built and launched, and the script, the monkey and the autoplay take their turns on that
 * same game, each only while the code is still 0. The closing checks and output files come after
 * them even when a stage has failed. Script and autoplay touches pass through the driver, whose
 * frame loop moves the clock and feeds the profiler and the shots. The monkey steps the game
 * itself, so its frames reach neither of them.
 */
#include "app/headless/HeadlessRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "app/GameApp.h"
#include "app/headless/Monkey.h"
#include "app/headless/Profiler.h"
#include "app/headless/Script.h"
#include "app/headless/Shots.h"
#include "app/headless/autoplay/Autoplay.h"
#include "app/host/SimulatedHost.h"
#include "engine/services/Content.h"
#include "shell/Levels.h"
#include "state/Globals.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Returns false when the path cannot be opened: the stream is then in a failed state, and the
// insertion does nothing. Binary mode keeps line endings as they are in the text.
bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

class HeadlessDriver final : public autoplay::Driver {
 public:
  // with a profiler every frame is drawn and timed
  HeadlessDriver(GameApp& game, Profiler* profiler, Shots* shots)
      : game_(game), profiler_(profiler), shots_(shots) {}
  bv::Director& director() override { return game_.director(); }
  // Rounds to the nearest whole frame: 0.5 s gives 30 frames, 0.01 s gives 1, and 0.005 s gives
  // none, so no time passes at all.
  void wait(double seconds) override { frames(int(std::llround(seconds / kFrame))); }
  void frames(int n) override {
    for (int i = 0; i < n; ++i) {
      // Either the profiler or the game is stepped, not both, so time moves once per pass. The
      // shots come after the step and see its result.
      if (profiler_)
        profiler_->frame(kFrame);
      else
        game_.step(kFrame);
      if (shots_) shots_->frame();
    }
  }
  void down(bv::Vec2 p) override { phase(bv::TouchPhase::Began, p); }
  void move(bv::Vec2 p) override { phase(bv::TouchPhase::Moved, p); }
  void up(bv::Vec2 p) override { phase(bv::TouchPhase::Ended, p); }
  // Each touch is followed by one frame, so a down and an up sent through here reach the game in
  // different frames. Only a new touch waits for adverts; moves and lifts of a finger already down
  // go straight on.
  void phase(bv::TouchPhase ph, bv::Vec2 p, int finger = 0) {
    if (waitOutAdverts_ && ph == bv::TouchPhase::Began) awaitNoAdvert();
    game_.touch(ph, p, finger);
    frames(1);
  }
  void cancel(int finger) {
    game_.cancel(finger);
    frames(1);
  }
  void back() override {
    game_.back();
    frames(1);
  }
  bool shooting() const override { return shots_ != nullptr; }
  void shot(const std::string& name) override {
    if (shots_) shots_->shot(name);
  }
  void keepFrames(bool on) override {
    if (shots_) shots_->keep(on);
  }
  void shotKeptMiddle(const std::string& name) override {
    if (shots_) shots_->keptMiddle(name);
  }
  // a child waits for a host's advert to go before touching the game again; a script does
  // not, so that it can touch the advert itself
  void waitOutAdverts(bool on) { waitOutAdverts_ = on; }

 private:
  // Looks before each frame, so it costs no time when no advert is up or there is no simulated
  // host. It gives up after 3600 frames, 60 s of play, and the touch then goes ahead regardless.
  void awaitNoAdvert() {
    SimulatedHost* host = game_.simulatedHost();
    constexpr int kLongestAdvertFrames = 60 * 60;
    for (int i = 0; host && i < kLongestAdvertFrames; ++i) {
      if (!host->fullAdShowing() && !host->rewardAdShowing()) return;
      frames(1);
    }
  }
  bool waitOutAdverts_ = false;
  GameApp& game_;
  Profiler* profiler_;
  Shots* shots_;
};

// opens level n as the level map does: the chosen level, then its scene through a short fade
void openLevel(GameApp& game, int n) {
  // The global changes even when no scene is made for n; the running scene then stays.
  Which_Level = n;
  if (auto scene = levels::createScene(n)) game.director().replaceScene(scene, 0.25);
}

// Stops at the first command that fails and returns 2, leaving the rest unplayed. Background,
// foreground, host, answer and level commands act on the game directly and run no frames, so a
// script has to wait after them for time to pass; the fade of a level alone lasts 0.25 s, or 15
// frames.
int runScript(GameApp& game, HeadlessDriver& driver, const std::vector<ScriptCommand>& script,
              const std::string& file) {
  using K = ScriptCommand::Kind;
  for (const auto& c : script) {
    // The indexes below are unchecked: a point needs two numbers, a drag four.
    const auto& n = c.numbers;
    switch (c.kind) {
      case K::Wait: driver.wait(n[0]); break;
      case K::Down: driver.phase(bv::TouchPhase::Began, {float(n[0]), float(n[1])}, c.finger); break;
      case K::Move: driver.phase(bv::TouchPhase::Moved, {float(n[0]), float(n[1])}, c.finger); break;
      case K::Up: driver.phase(bv::TouchPhase::Ended, {float(n[0]), float(n[1])}, c.finger); break;
      case K::Cancel: driver.cancel(c.finger); break;
      case K::Tap: driver.tap({float(n[0]), float(n[1])}); break;
      case K::Drag:
        // The fifth number is optional; a drag given only its two points passes 20.
        driver.drag({float(n[0]), float(n[1])}, {float(n[2]), float(n[3])},
                    n.size() > 4 ? int(n[4]) : 20);
        break;
      case K::Back: driver.back(); break;
      case K::Background: game.background(); break;
      case K::Foreground: game.foreground(); break;
      case K::Host:
        if (!game.hostCallback(c.word, c.arg)) {
          std::fprintf(stderr, "%s:%d: unknown host callback '%s' or bad argument\n",
                       file.c_str(), c.line, c.word.c_str());
          return 2;
        }
        break;
      case K::Answer:
        if (!game.setAnswer(c.word, c.arg)) {
          std::fprintf(stderr, "%s:%d: 'answer' needs the recording host (--host record)\n",
                       file.c_str(), c.line);
          return 2;
        }
        break;
      case K::Level: openLevel(game, int(n[0])); break;
      case K::Screenshot:
        if (!game.writeScreenshot(c.word)) {
          std::fprintf(stderr, "%s:%d: cannot write screenshot '%s'\n", file.c_str(), c.line,
                       c.word.c_str());
          return 2;
        }
        break;
      case K::Dump:
        if (!writeFile(c.word, game.state().dump(1))) {
          std::fprintf(stderr, "%s:%d: cannot write dump '%s'\n", file.c_str(), c.line,
                       c.word.c_str());
          return 2;
        }
        break;
    }
  }
  return 0;
}

void writeContentReport(GameApp& game, const std::string& path) {
  std::ostringstream out;
  auto missing = game.content().missing();
  for (auto& name : game.content().requested())
    out << (missing.count(name) ? "missing " : "ok ") << name << "\n";
  writeFile(path, out.str());
}

}  // namespace

int runHeadless(const Options& o) {
  std::vector<ScriptCommand> script;
  // Read and parsed before the game exists, so a bad script ends the run without a launch.
  if (!o.scriptFile.empty()) {
    std::ifstream in(o.scriptFile);
    if (!in) {
      std::fprintf(stderr, "bloomveil: cannot read script '%s'\n", o.scriptFile.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptError err;
    auto parsed = parseScript(text.str(), err);
    if (!parsed) {
      std::fprintf(stderr, "bloomveil: %s\n", err.describe(o.scriptFile).c_str());
      return 2;
    }
    script = std::move(*parsed);
  }

  // The assignments below must follow this call, as they override what it filled in.
  GameConfig cfg = configFrom(o);
  cfg.virtualTime = true;
  // Every host value other than "auto" selects the recording host.
  cfg.host = o.host == "auto" ? GameConfig::HostKind::Simulated : GameConfig::HostKind::Record;
  cfg.autoDismissAdverts = true;
  cfg.realAudio = o.realAudio;
  // Declared before the profiler, shots, driver and monkey, which all refer to it: locals are
  // destroyed in reverse order, so the game outlives them.
  GameApp game(cfg);
  std::unique_ptr<Profiler> profiler;
  if (!o.profileFile.empty()) profiler = std::make_unique<Profiler>(game);
  std::unique_ptr<Shots> shots;
  if (!o.shotsDir.empty()) shots = std::make_unique<Shots>(game, o.shotsDir);
  HeadlessDriver driver(game, profiler.get(), shots.get());
  std::unique_ptr<Monkey> monkey;
  // A journal alone is enough to create the monkey; with 0 events it wraps the store but is never
  // run.
  if (o.monkeyEvents > 0 || !o.journalFile.empty()) {
    MonkeyOptions mo;
    mo.events = o.monkeyEvents;
    mo.seed = o.seed.value_or(1);
    mo.journal = o.journalFile;
    mo.levelJumps = o.monkeyJumps;
    // made before the launch, so that its journal sees the first-launch writes
    monkey = std::make_unique<Monkey>(game, mo);
  }
  game.launch();

  // The first failure decides the code, as later ones set it only while it is 0: a script that
  // ended with 2 still returns 2 when an expected level is unfinished too.
  int code = 0;
  if (!script.empty()) code = runScript(game, driver, script, o.scriptFile);

  if (code == 0 && o.monkeyEvents > 0) {
    MonkeyReport r = monkey->run();
    std::printf("%s", r.describe().c_str());
    std::fflush(stdout);
    if (!r.ok()) code = 1;
  }

  if (code == 0 && o.autoplay) {
    // Switched on only now, so the script's own touches were not held back by adverts.
    driver.waitOutAdverts(true);
    autoplay::Result r = autoplay::playWholeGame(driver);
    std::printf("autoplay at %dx%d:\n", o.width, o.height);
    for (auto& line : r.report) std::printf("  %s\n", line.c_str());
    for (auto& line : driver.notes()) std::printf("  note: %s\n", line.c_str());
    std::printf("autoplay %s: %d of %d levels finished, %d badges on the map, %.1f s of play\n",
                r.ok ? "finished" : "did not finish", r.levelsFinished, levels::kCount,
                r.badgesShown, game.director().time());
    if (!r.ok) code = 1;
  }

  if (shots && shots->failed() && code == 0) code = 2;
  // Reports each unfinished level rather than stopping at the first.
  for (int level : o.expectFinished) {
    if (Is_Level_Complated[level] != 1) {
      std::fprintf(stderr, "bloomveil: level %d is not finished at the end of the run\n", level);
      if (code == 0) code = 1;
    }
  }
  // The dump is written here whatever the code is, so a failed run leaves its end state too.
  if (!o.dumpFile.empty() && !writeFile(o.dumpFile, game.state().dump(1))) {
    std::fprintf(stderr, "bloomveil: cannot write dump '%s'\n", o.dumpFile.c_str());
    if (code == 0) code = 2;
  }
  if (!o.contentReport.empty()) writeContentReport(game, o.contentReport);
  if (!o.finalScreenshot.empty() && !game.writeScreenshot(o.finalScreenshot)) {
    std::fprintf(stderr, "bloomveil: cannot write screenshot '%s'\n", o.finalScreenshot.c_str());
    if (code == 0) code = 2;
  }
  if (profiler && !profiler->write(o.profileFile)) {
    std::fprintf(stderr, "bloomveil: cannot write profile '%s'\n", o.profileFile.c_str());
    if (code == 0) code = 2;
  }
  return code;
}

}  // namespace app
