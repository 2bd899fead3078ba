// Particle systems in a running scene: loading real and broken files through the content
// folder, replay under a fixed seed, the three position types, what each particle draws, and
// start, stop, restart and removal at exact frames.
#include "engine/media/ParticleSystem.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/media/ParticleConfig.h"
#include "engine/media/ScrollView.h"
#include "tests/media/MediaTestUtil.h"

namespace {

using bv::ParticleConfig;
using bv::ParticleSystem;
using bv::Ptr;
using bvtest::MediaStage;

// The order matters: tests pick the fire by index 0, the short burst by 1 and the one with the
// embedded picture by 2.
const char* const kExports[] = {"zame_showcase_fire.plist", "zame_showcase_hyperflash.plist",
                                "zame_showcase_duman-2_embedded.plist",
                                "funner_radius_test.plist", "funner_gravity_test.plist"};

// Puts the exports into the stage's own content folder, so that create() finds them by bare name.
// Call it before creating a system from one of them.
void copyExports(MediaStage& stage) {
  for (const char* f : kExports)
    stage.dir.write(f, bvtest::readTestFile(bvtest::particleExportsDir() + "/" + f));
}

// A system without a texture draws nothing, so tests that look at draw items need some picture.
// White leaves the particle colour as the only colour in play.
Ptr<bv::Texture> whiteTexture() {
  return bv::Texture::fromPixels(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
}

// the items a system drew, in its pool order
std::vector<bv::DrawItem> itemsOf(const bv::DrawList& list, const ParticleSystem& ps) {
  std::vector<bv::DrawItem> out;
  // Items are told apart by their texture alone, so two systems sharing one would be mixed
  // together. The null check keeps untextured items from matching a system whose texture is null.
  for (const auto& item : list.items)
    if (item.texture && item.texture.get() == ps.getTexture()) out.push_back(item);
  return out;
}

TEST(ParticleSystem, RealExportsLoadAndRun) {
  MediaStage stage;
  copyExports(stage);
  std::vector<Ptr<ParticleSystem>> systems;
  for (const char* f : kExports) {
    auto ps = ParticleSystem::create(f);
    ASSERT_TRUE(ps->isLoaded()) << f;
    EXPECT_TRUE(ps->isActive()) << f;
    ps->setPosition(320, 568);
    stage.layer->addChild(ps);
    systems.push_back(ps);
  }
  stage.harness.step(0.5);
  // The burst at index 1 is left out, as its particles may be gone after half a second. It is
  // checked for having stopped instead.
  for (size_t i = 0; i < systems.size(); ++i)
    if (i != 1) {
      EXPECT_GT(systems[i]->particleCount(), 0) << kExports[i];
    }
  EXPECT_FALSE(systems[1]->isActive()) << "hyperflash is a 0.2 s burst";

  // the embedded TIFF is decoded at its full size; the others name files that are not there
  bv::Texture* embedded = systems[2]->getTexture();
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->width(), 193);
  EXPECT_EQ(embedded->height(), 139);
  for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_EQ(systems[i]->getTexture(), nullptr) << kExports[i];
  EXPECT_EQ(stage.logLinesWith("[fire.png] not found"), 1u);
  EXPECT_EQ(stage.logLinesWith("[sparks up.png] not found"), 1u);

  // only the textured system draws
  const bv::DrawList list = stage.drawList();
  // Equal sizes mean that no item in the whole scene came from any other system.
  EXPECT_EQ(itemsOf(list, *systems[2]).size(), list.items.size());
  EXPECT_FALSE(list.items.empty());

  // a second system of the same file reports nothing new
  auto again = ParticleSystem::create("zame_showcase_fire.plist");
  EXPECT_TRUE(again->isLoaded());
  // Counts every line that mentions the picture, so a differently worded second report would fail
  // here too.
  EXPECT_EQ(stage.logLinesWith("fire.png"), 1u);
  stage.harness.step(3);
}

// The picture exists only in fx/. A bare name is looked up beside the plist, and of a path from
// another machine only the last part, dot.png, is used. The size of 8 by 6 shows that the right
// picture was loaded.
TEST(ParticleSystem, TextureFileIsFoundBesideThePlist) {
  MediaStage stage;
  stage.writePicture("fx/dot.png", 8, 6);
  const std::string body = "<key>maxParticles</key><integer>5</integer>";
  stage.dir.write("fx/near.plist",
                  "<plist><dict>" + body +
                      "<key>textureFileName</key><string>dot.png</string></dict></plist>");
  stage.dir.write("fx/designer.plist",
                  "<plist><dict>" + body +
                      "<key>textureFileName</key><string>/Users/art/dot.png</string></dict></plist>");
  for (const char* f : {"fx/near.plist", "fx/designer.plist"}) {
    auto ps = ParticleSystem::create(f);
    ASSERT_NE(ps->getTexture(), nullptr) << f;
    EXPECT_EQ(ps->getTexture()->width(), 8);
    EXPECT_EQ(ps->getTexture()->height(), 6);
  }
}

TEST(ParticleSystem, BrokenFilesAreLoggedOnceAndEmitNothing) {
  MediaStage stage;
  copyExports(stage);
  const std::string fire = bvtest::readTestFile(bvtest::particleExportsDir() + "/" + kExports[0]);
  // A fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 rng(5);
  std::string noise(3000, '\0');
  for (char& ch : noise) ch = char(rng() % 256);
  stage.dir.write("array.plist", "<plist><array><dict/></array></plist>");
  // Cutting off the last third loses the closing tags, so the text can't be complete.
  stage.dir.write("truncated.plist", fire.substr(0, fire.size() * 2 / 3));
  stage.dir.write("noise.plist", noise);
  stage.dir.write("type5.plist", "<plist><dict><key>emitterType</key><real>5</real></dict></plist>");
  stage.dir.write("empty.plist", "");
  struct Case {
    const char* file;
    const char* logged;
  } cases[] = {
      {"missing.plist", "[missing.plist] not found"},
      {"array.plist", "[array.plist] holds several emitters (an array), which is not supported"},
      {"truncated.plist", "[truncated.plist] is not a property list"},
      {"noise.plist", "[noise.plist] is not a property list"},
      {"type5.plist", "[type5.plist] has emitterType 5"},
      {"empty.plist", "[empty.plist] is not a property list"},
  };
  for (const auto& c : cases) {
    // The second round creates the same system again, and the count after the loop shows that the
    // message wasn't repeated.
    for (int twice = 0; twice < 2; ++twice) {
      // create() gives back an object even when the file is missing or broken, so callers check
      // isLoaded() rather than the pointer.
      auto ps = ParticleSystem::create(c.file);
      EXPECT_FALSE(ps->isLoaded()) << c.file;
      EXPECT_FALSE(ps->isActive()) << c.file;
      // Neither call may set a system going that has no config: the particle count must still be 0
      // after a quarter of a second.
      ps->start();
      ps->restart();
      stage.layer->addChild(ps);
      stage.harness.step(0.25);
      EXPECT_EQ(ps->particleCount(), 0) << c.file;
      EXPECT_EQ(ps->pictureName(), c.file);
    }
    EXPECT_EQ(stage.logLinesWith(c.logged), 1u) << c.file;
  }
  // By now the twelve systems, two for each file, are all in the scene, and none of them adds an
  // item.
  EXPECT_TRUE(stage.drawList().items.empty());
}

// A bad picture doesn't make the file itself bad. The system loads and emits 60 per second, which
// is 10 particles after 10 frames, but without a texture it adds no draw items.
TEST(ParticleSystem, BrokenEmbeddedTextureRunsButDrawsNothing) {
  MediaStage stage;
  stage.dir.write("bad.plist",
                  "<plist><dict><key>maxParticles</key><integer>60</integer>"
                  "<key>particleLifespan</key><real>1</real><key>duration</key><real>-1</real>"
                  "<key>startParticleSize</key><real>10</real>"
                  "<key>textureImageData</key><string>H4sI*not base64*</string></dict></plist>");
  auto ps = ParticleSystem::create("bad.plist");
  ASSERT_TRUE(ps->isLoaded());
  stage.layer->addChild(ps);
  stage.harness.frames(10);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_EQ(ps->getTexture(), nullptr);
  EXPECT_TRUE(stage.drawList().items.empty());
  EXPECT_EQ(stage.logLinesWith("[bad.plist] embedded texture: embedded texture is not base64"), 1u);
}

TEST(ParticleSystem, RepairedValuesAreLoggedOnceAndTheSystemRuns) {
  MediaStage stage;
  stage.dir.write("big.plist",
                  "<plist><dict><key>maxParticles</key><real>50000</real>"
                  "<key>particleLifespan</key><real>0</real><key>duration</key><real>-1</real>"
                  "<key>positionType</key><integer>9</integer></dict></plist>");
  for (int twice = 0; twice < 2; ++twice) {
    auto ps = ParticleSystem::create("big.plist");
    ASSERT_TRUE(ps->isLoaded());
    // The file asks for 50000 and gets the cap, while the system still counts as loaded.
    EXPECT_EQ(ps->config()->maxParticles, bv::kMaxParticlesCap);
    EXPECT_EQ(ps->config()->positionType, ParticleConfig::PositionType::Free);
  }
  // Both repairs share one line, joined by a semicolon in this order, and loading the file a
  // second time adds no other.
  EXPECT_EQ(stage.logLinesWith("[big.plist] maxParticles 50000 capped at 10000; positionType 9 is "
                               "unknown, read as free"),
            1u);
}

// Each run builds its own stage from the seed, so no random state is carried over from an earlier
// run. The picture is written first, because the fire draws nothing without it.
bv::DrawList runFire(uint32_t seed) {
  MediaStage stage(seed);
  copyExports(stage);
  stage.writePicture("fire.png", 16, 16);
  auto ps = ParticleSystem::create("zame_showcase_fire.plist");
  ps->setPosition(200, 300);
  stage.layer->addChild(ps);
  stage.harness.step(1.0);
  return stage.drawList();
}

TEST(ParticleSystem, FixedSeedReplaysTheSameFrame) {
  const bv::DrawList a = runFire(11), b = runFire(11), c = runFire(12);
  ASSERT_GT(a.items.size(), 100u);
  // The loop below indexes both lists with one counter, so different sizes must end the test here.
  ASSERT_EQ(a.items.size(), b.items.size());
  for (size_t i = 0; i < a.items.size(); ++i) {
    const auto &p = a.items[i], &q = b.items[i];
    // Compared without tolerance: a replay has to give exactly the same numbers, not just close
    // ones.
    EXPECT_EQ(p.world.tx, q.world.tx);
    EXPECT_EQ(p.world.ty, q.world.ty);
    EXPECT_EQ(p.world.a, q.world.a);
    EXPECT_EQ(p.quad, q.quad);
    EXPECT_EQ(p.color, q.color);
  }
  bool differs = a.items.size() != c.items.size();
  // Entered only when the sizes are equal, which keeps the index valid in both lists. One
  // different x is enough.
  for (size_t i = 0; !differs && i < a.items.size(); ++i) differs = a.items[i].world.tx != c.items[i].world.tx;
  EXPECT_TRUE(differs);
}

// Both moves shift the source from x = 100 to 300. Free particles stay where they were born,
// relative ones follow the parent but not the emitter, and grouped ones follow both. That is why
// only the relative rows differ between the two moves.
TEST(ParticleSystem, PositionTypeDecidesWhoCarriesLiveParticles) {
  using PT = ParticleConfig::PositionType;
  struct Case {
    PT type;
    bool moveParent;  // else the emitter moves
    float oldestX;    // where the first particle, born at x = 100, is drawn afterwards
  } cases[] = {
      {PT::Free, false, 100},     {PT::Free, true, 100},
      {PT::Relative, false, 100}, {PT::Relative, true, 300},
      {PT::Grouped, false, 300},  {PT::Grouped, true, 300},
  };
  for (const auto& c : cases) {
    MediaStage stage;
    ParticleConfig config = bvtest::stillEmitter();
    config.positionType = c.type;
    auto parent = bv::Node::create();
    auto ps = ParticleSystem::createWithConfig(config, whiteTexture());
    ps->setPosition(100, 50);
    parent->addChild(ps);
    stage.layer->addChild(parent);
    stage.harness.frames(10);
    // The move comes after ten births, so the first particle belongs to the old source and the
    // eleventh, born in the next frame, to the new one.
    if (c.moveParent)
      parent->setPosition(200, 0);
    else
      ps->setPosition(300, 50);
    stage.harness.frames(1);
    auto items = itemsOf(stage.drawList(), *ps);
    ASSERT_EQ(items.size(), 11u);
    EXPECT_FLOAT_EQ(items.front().world.tx, c.oldestX) << int(c.type) << " " << c.moveParent;
    EXPECT_FLOAT_EQ(items.back().world.tx, 300) << "the newest is born at the new source";
  }
}

TEST(ParticleSystem, EachParticleDrawsASquareWithItsLook) {
  MediaStage stage;
  ParticleConfig config = bvtest::stillEmitter();
  config.startSize = 20;
  config.finishSize = -1;
  // Equal start and finish values, and a finish size of -1, freeze the look, so the checks don't
  // depend on the particle's age.
  config.spinStart = config.spinEnd = 90;
  config.startColor = config.finishColor = {1, 0.5f, 0, 0.8f};
  config.blend = {bv::gl::SRC_ALPHA, bv::gl::ONE_MINUS_SRC_ALPHA};
  auto view = bv::ScrollView::create({.viewSize = {400, 400}, .contentSize = {400, 800}});
  view->setPosition(50, 60);
  auto ps = ParticleSystem::createWithConfig(config, whiteTexture());
  ps->setPosition(100, 100);
  ps->setScale(2);
  ps->setOpacity(128);
  ps->setGlobalZOrder(7);
  view->addToContent(ps);
  stage.layer->addChild(view);
  stage.harness.frames(1);

  auto items = itemsOf(stage.drawList(), *ps);
  ASSERT_EQ(items.size(), 1u);
  const bv::DrawItem& item = items[0];
  // The quad is centred on the particle and keeps the unscaled size of 20. The node's scale of 2
  // is found in the world transform instead.
  EXPECT_EQ(item.quad, bv::Rect(-10, -10, 20, 20));
  // scaled by 2 and turned 90 degrees clockwise: +x points down the screen
  EXPECT_NEAR(item.world.apply({1, 0}).x - item.world.tx, 0, 1e-4);
  EXPECT_NEAR(item.world.apply({1, 0}).y - item.world.ty, -2, 1e-4);
  // The view's position plus the system's own: 50 + 100 and 60 + 100.
  EXPECT_FLOAT_EQ(item.world.tx, 150);
  EXPECT_FLOAT_EQ(item.world.ty, 160);
  // The node's opacity scales only alpha: 0.8 * 128 / 255 is about 0.40, or 102. Red and green
  // stay at 255 and 128, so the colour isn't multiplied by alpha here.
  EXPECT_EQ(item.color, (bv::Color4B{255, 128, 0, 102}));
  EXPECT_EQ(item.blend, bv::BlendFunc::alphaPremultiplied());
  EXPECT_EQ(item.globalZ, 7);
  // The global order of 7 doesn't free the item from the scroll view, and the clip is still the
  // view's window.
  EXPECT_TRUE(item.clipped);
  EXPECT_EQ(item.clip, bv::Rect(50, 60, 400, 400));

  // a node tint multiplies the particle colour; a fully faded node draws nothing
  ps->setColor({0, 255, 128});
  // No frame runs between these draw lists, so tint and opacity take effect when drawing. Red is 1
  // * 0, green 0.5 * 255 gives 128, and blue stays 0 whatever the tint.
  EXPECT_EQ(itemsOf(stage.drawList(), *ps)[0].color, (bv::Color4B{0, 128, 0, 102}));
  ps->setOpacity(0);
  EXPECT_TRUE(itemsOf(stage.drawList(), *ps).empty());
}

// 60 units/s over 30 frames is 30 units, so the first particle goes from 500 up to 530, or down to
// 470 when mirrored.
TEST(ParticleSystem, NegativeYFlipMirrorsTheMotion) {
  for (bool mirror : {false, true}) {
    MediaStage stage;
    ParticleConfig config = bvtest::stillEmitter();
    config.speed = 60;
    config.angle = 90;  // straight up
    config.mirrorY = mirror;
    auto ps = ParticleSystem::createWithConfig(config, whiteTexture());
    ps->setPosition(100, 500);
    stage.layer->addChild(ps);
    stage.harness.frames(30);
    auto items = itemsOf(stage.drawList(), *ps);
    ASSERT_FALSE(items.empty());
    EXPECT_NEAR(items.front().world.ty, mirror ? 470 : 530, 1e-3);
  }
}

TEST(ParticleSystem, StartStopRestartAndRemovalAtExactFrames) {
  MediaStage stage;
  ParticleConfig config = bvtest::stillEmitter();
  {
    SCOPED_TRACE("stopped at creation: nothing until started");
    auto ps = ParticleSystem::createWithConfig(config, whiteTexture());
    // A new system is already active, so it has to be stopped before its first frame if nothing is
    // to appear.
    ps->stop();
    stage.layer->addChild(ps);
    stage.harness.step(1);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->start();
    stage.harness.frames(5);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isActive());
  }
  {
    SCOPED_TRACE("restart clears and starts again");
    auto ps = ParticleSystem::createWithConfig(config, whiteTexture());
    stage.layer->addChild(ps);
    stage.harness.frames(30);
    ps->stop();
    ps->restart();
    // The pool is empty at once, before any frame has run.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isActive());
    stage.harness.frames(1);
    EXPECT_EQ(ps->particleCount(), 1);
  }
  {
    SCOPED_TRACE("removed itself when the last particle of a finished burst died");
    config.duration = 0.5f;
    auto ps = ParticleSystem::createWithConfig(config, whiteTexture());
    ps->setAutoRemoveOnFinish(true);
    stage.layer->addChild(ps);
    // The burst emits up to frame 30 and its last particle dies at frame 89, so frame 88 is the
    // last one with the system still in the scene.
    stage.harness.frames(88);
    EXPECT_EQ(ps->particleCount(), 1);
    EXPECT_EQ(ps->getParent(), stage.layer.get());
    stage.harness.frames(1);
    EXPECT_EQ(ps->particleCount(), 0);
    // The local pointer keeps the system alive after its removal, so it can still be asked for its
    // parent.
    EXPECT_EQ(ps->getParent(), nullptr);
  }
  {
    SCOPED_TRACE("a stopped system is not removed while it still has particles, nor kept after");
    // The config is shared by all the blocks, so the short duration set above has to be undone.
    config.duration = -1;
    auto ps = ParticleSystem::createWithConfig(config, whiteTexture());
    ps->setAutoRemoveOnFinish(true);
    stage.layer->addChild(ps);
    stage.harness.frames(10);
    ps->stop();
    // Frame 68 in all. The last particle was born at frame 10 and dies at frame 69, and the system
    // leaves the scene in that same frame.
    stage.harness.frames(58);
    EXPECT_EQ(ps->getParent(), stage.layer.get());
    stage.harness.frames(1);
    EXPECT_EQ(ps->getParent(), nullptr);
  }
}

}  // namespace
