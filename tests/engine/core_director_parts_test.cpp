// What the director keeps for the layers above it, and where logf's lines go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DirectorPart.h"
#include "engine/services/Log.h"
#include "tests/engine/core_util.h"

namespace {

using coretest::Probe;
using coretest::sceneWith;

// Writes into the same log the Probe layers use, so one list shows how the director's calls to a
// part interleave with scenes entering, exiting and being destroyed. The log is borrowed and the
// destructor still writes to it, so it must be declared before the harness.
class RecordingPart final : public bv::DirectorPart {
 public:
  explicit RecordingPart(std::vector<std::string>* log) : log_(log) {}
  ~RecordingPart() override { log_->push_back("part destroyed"); }
  void onScenesReleased() override { log_->push_back("scenes released"); }

 private:
  std::vector<std::string>* log_;
};

// Only the address serves as the key; the value is never compared.
const char kKey = 0;

size_t countOf(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
}

TEST(DirectorParts, HearWhenALeftSceneIsGoneAndAgainOnceItsLastFrameIsDrawnOver) {
  std::vector<std::string> log;
  bvtest::SceneHarness h(coretest::noContent());
  h.director().addPart(&kKey, std::make_unique<RecordingPart>(&log));
  h.run(sceneWith(bv::make<Probe>("A", &log)));
  // Five frames is more than the three-frame delay checked below, so a second call that came
  // without any scene leaving would show up here.
  h.frames(5);
  EXPECT_EQ(countOf(log, "scenes released"), 0u) << "nothing was let go yet";

  h.director().replaceScene(sceneWith(bv::make<Probe>("B", &log)));
  h.frames(1);
  ASSERT_EQ(countOf(log, "scenes released"), 1u);
  // the old scene is gone by the time the part hears of it
  auto destroyed = std::find(log.begin(), log.end(), "A destroyed");
  auto heard = std::find(log.begin(), log.end(), "scenes released");
  // If the scene had not been destroyed, find would give end(), which is not before the other
  // position, so this fails in that case too.
  EXPECT_LT(destroyed, heard);

  h.frames(2);
  // The swap frame made the first call; two frames later there is still just that one, and the
  // third brings the second.
  EXPECT_EQ(countOf(log, "scenes released"), 1u);
  h.frames(1);
  EXPECT_EQ(countOf(log, "scenes released"), 2u) << "three frames after the scene went";
  h.frames(10);
  EXPECT_EQ(countOf(log, "scenes released"), 2u);
}

TEST(DirectorParts, AreFoundByTheirKeyAndOutliveTheScenes) {
  std::vector<std::string> log;
  {
    bvtest::SceneHarness h(coretest::noContent());
    EXPECT_EQ(h.director().part(&kKey), nullptr);
    auto& made = h.director().addPart(&kKey, std::make_unique<RecordingPart>(&log));
    EXPECT_EQ(h.director().part(&kKey), &made);
    // Holds the same value as kKey but has its own address, so the lookup must find nothing.
    const char otherKey = 0;
    EXPECT_EQ(h.director().part(&otherKey), nullptr);
    h.run(sceneWith(bv::make<Probe>("A", &log)));
  }
  // nodes torn down with the director may still reach its parts
  std::vector<std::string> expected{"A enter", "A exit", "A destroyed", "part destroyed"};
  // Comparing the whole log also shows that teardown makes no "scenes released" call: the part
  // sees only its own destruction, after A's.
  EXPECT_EQ(log, expected);
}

TEST(LogRoute, LinesGoToTheDirectorCurrentOnTheirThread) {
  bvtest::SceneHarness first(coretest::noContent());
  bvtest::SceneHarness second(coretest::noContent());

  first.director().makeCurrent();
  bv::logf("to the first %d", 1);
  second.director().makeCurrent();
  bv::logf("to the second %d", 2);
  EXPECT_TRUE(first.logContains("to the first 1"));
  EXPECT_FALSE(first.logContains("to the second"));
  EXPECT_TRUE(second.logContains("to the second 2"));

  // another thread serves no game until a director is made current there
  std::thread([] { bv::logf("from a thread of no game"); }).join();
  // The second director is still current on this thread, so without this the next line would land
  // in its log.
  bv::Director::clearCurrent();
  bv::logf("with no director current");
  for (auto* h : {&first, &second}) {
    EXPECT_FALSE(h->logContains("from a thread of no game"));
    EXPECT_FALSE(h->logContains("with no director current"));
  }
}

}  // namespace
