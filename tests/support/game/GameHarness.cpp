/*
 * Stands in for one run of the game after another on a single store file. The constructor and
 * restart() follow the same order: fresh globals, then the store, then a harness that is given
 * plain pointers to the audio, store and host held here. Those objects therefore have to outlive
 * the harness, or be detached from it first. launch() is a separate step on top.
 */
#include "tests/support/game/GameHarness.h"

#include <cstdlib>
#include <utility>

namespace bvtest {

TempFolder::TempFolder(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp needs the six X at the end and overwrites them in place, so the pattern must be a
  // writable string.
  std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

GameHarness::GameHarness(bv::Size window, std::string storeFile)
    : savedFactory_(game::firstSceneFactory),
      storeFile_(storeFile.empty() ? folder_.file("settings.db") : std::move(storeFile)),
      recorder_([this] { return now(); }) {
  game::resetGlobals();
  openStore();
  makeHarness(window);
}

GameHarness::~GameHarness() {
  game::stopApplication();
  harness_.reset();
  game::resetGlobals();
  game::firstSceneFactory = savedFactory_;
}

AppDelegate& GameHarness::launch() { return game::launch(h().director()); }

AppDelegate& GameHarness::launch(game::SceneFactory first) {
  game::firstSceneFactory = first;
  return launch();
}

// The old harness goes before openStore() destroys the store its director points to. An adopted or
// dropped host stays in force, as makeHarness() asks host() again.
void GameHarness::restart(bv::Size window) {
  game::stopApplication();
  harness_.reset();
  game::resetGlobals();
  openStore();
  audio.clear();
  recorder_.clear();
  makeHarness(window);
}

void GameHarness::reopenStore() {
  // Detached first, so that the running director does not keep a pointer to the store that
  // openStore() destroys.
  harness_->setStore(nullptr);
  openStore();
  harness_->setStore(store_.get());
}

void GameHarness::useHost(std::unique_ptr<bv::Host> host) {
  ownHost_ = std::move(host);
  noHost_ = false;
  harness_->setHost(this->host());
}

void GameHarness::dropHost() {
  noHost_ = true;
  harness_->setHost(nullptr);
}

// A dropped host wins over an adopted one, and the recorder is the fallback. useHost() clears the
// flag, so adopting works again after dropHost().
bv::Host* GameHarness::host() {
  if (noHost_) return nullptr;
  return ownHost_ ? ownHost_.get() : &recorder_;
}

void GameHarness::openStore() {
  store_.reset();  // one connection at a time, as one process has
  store_ = std::make_unique<bv::SqliteStore>(storeFile_, nullptr);
}

void GameHarness::makeHarness(bv::Size window) {
  SceneHarness::Options o;
  o.frame = window;
  o.audio = &audio;
  o.store = store_.get();
  o.host = host();
  harness_ = std::make_unique<SceneHarness>(o);
}

std::vector<const GameHarness::EffectRecord*> GameHarness::played(const std::string& file) const {
  std::vector<const EffectRecord*> out;
  for (const auto& e : audio.effects())
    if (e.file == file) out.push_back(&e);
  return out;
}

std::vector<const GameHarness::EffectRecord*> GameHarness::playedLike(
    const std::string& prefix) const {
  std::vector<const EffectRecord*> out;
  // rfind with position 0 tests only the start of the name; an empty prefix matches every effect.
  for (const auto& e : audio.effects())
    if (e.file.rfind(prefix, 0) == 0) out.push_back(&e);
  return out;
}

}  // namespace bvtest
