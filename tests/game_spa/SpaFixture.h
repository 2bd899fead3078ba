// One spa level launched as the game's first scene on the game harness, with no host, and
// touches in the content container's own units (the fixture turns them into view points, so
// the cases read the same at every window shape).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/media/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "spa/Boy_Spa.h"
#include "spa/SpaScene.h"
#include "spa/Spa_View.h"
#include "tests/support/game/GameHarness.h"

namespace spa_test {

using Factory = game::SceneFactory;

inline constexpr Factory kBride = &Spa_View::createScene;
inline constexpr Factory kGroom = &Boy_Spa::createScene;

class SpaTest : public bvtest::GameTest {
 protected:
  SpaTest() { dropHost(); }

  // launches the game with the level as its first scene; a second call starts it afresh
  SpaScene* launch(Factory factory, bv::Size window = kWindow) {
    restart(window);
    GameTest::launch(factory);
    return scene();
  }
  // launched and past the opening second
  SpaScene* start(Factory factory, bv::Size window = kWindow) {
    SpaScene* s = launch(factory, window);
    h().step(SpaScene::kInputGuard + 0.05);
    return s;
  }

  SpaScene* scene() const { return layer<SpaScene>(); }
  bool touchOn() const { return scene()->touchListener()->isEnabled(); }

  // --- points ---
  // a point of the content container, where the view shows it
  bv::Vec2 view(bv::Vec2 p) const { return scene()->container()->convertToWorldSpace(p); }
  bv::Vec2 iconPoint(int n) { return h().worldPosition(scene()->toolIcon[size_t(n)]); }
  // the finger that puts tool n's tip on `target` (container units); a brush whose tip follows
  // its stamps ends within a unit of this
  bv::Vec2 fingerForTip(int n, bv::Vec2 target) const {
    const spa::ToolDef& tool = scene()->def().tools[size_t(n - 1)];
    if (tool.kind == spa::ToolKind::Brush && tool.tipAtStamps)
      return target - SpaScene::scaled(tool.stamp);
    return target - SpaScene::scaled(tool.tip);
  }
  // the tip's box if it were at `p`
  bv::Rect tipBoxAt(bv::Vec2 p) const {
    const bv::Sprite* tip = scene()->toolTip;
    bv::Size size = tip->getContentSize() * tip->getScaleX();
    return {p.x - size.width / 2, p.y - size.height / 2, size.width, size.height};
  }
  // a point on targets[i] whose tip box meets no other target for which `open` holds, so that
  // one move reaches exactly one target (the centre when nothing nearby is open)
  bv::Vec2 lonePoint(const std::vector<bv::Sprite*>& targets, size_t i,
                     const std::function<bool(const bv::Sprite*)>& open) const {
    const bv::Vec2 centre = targets[i]->getPosition();
    const float r = targets[i]->getBoundingBox().size.width / 2 - 2;
    for (float dy : {0.0f, -r, r})
      for (float dx : {0.0f, -r, r}) {
        bv::Rect box = tipBoxAt(centre + bv::Vec2(dx, dy));
        if (!box.intersectsRect(targets[i]->getBoundingBox())) continue;
        bool alone = true;
        for (size_t j = 0; j < targets.size(); ++j)
          if (j != i && open(targets[j]) && box.intersectsRect(targets[j]->getBoundingBox()))
            alone = false;
        if (alone) return centre + bv::Vec2(dx, dy);
      }
    return centre;
  }

  // --- touches ---
  void pick(int n) { h().down(iconPoint(n)); }
  void finger(bv::Vec2 containerPoint) { h().move(view(containerPoint)); }
  void tipTo(int n, bv::Vec2 target) { finger(fingerForTip(n, target)); }
  void lift() { h().up(view(scene()->toolTip->getPosition())); }
  // `moves` move events with the tip of tool n resting on `target`, jiggling by a unit
  void rub(int n, bv::Vec2 target, int moves) {
    for (int i = 0; i < moves; ++i) tipTo(n, target + bv::Vec2(float(i % 2), 0));
  }

  // the level set up at page p as the panel advance leaves it (the strip slid into place)
  void jumpToPage(int p) {
    SpaScene* s = scene();
    s->panelStrip->stopAllActions();
    s->panelPage = p;
    s->layer_opacity();
    s->panelStrip->setPosition(GameLayerPositionX - float(p) * ViewResolutionSize.width,
                               GameLayerPositionY);
  }
  // an icon made selectable out of turn, to try a tool whose partner has not finished
  void forceSelectable(int n) { scene()->toolIcon[size_t(n)]->setOpacity(SpaScene::kSelectable); }

  // after a tool that ends a page: touch off 0.7 s, the page set up at 0.35 s, the strip one
  // page further left by 0.7 s
  void expectAdvance(SpaScene* s, int fromPage) {
    const float x0 = s->panelStrip->getPositionX();
    EXPECT_FALSE(s->touchListener()->isEnabled());
    h().step(0.3);
    EXPECT_EQ(s->panelPage, fromPage);
    h().step(0.1);
    EXPECT_EQ(s->panelPage, fromPage + 1);
    h().step(0.35);
    EXPECT_FLOAT_EQ(s->panelStrip->getPositionX(), x0 - ViewResolutionSize.width);
    EXPECT_TRUE(s->touchListener()->isEnabled());
  }

  void expectNoAdvance(SpaScene* s, int page) {
    const float x0 = s->panelStrip->getPositionX();
    h().step(1.0);
    EXPECT_EQ(s->panelPage, page);
    EXPECT_FLOAT_EQ(s->panelStrip->getPositionX(), x0);
  }

  // --- the face texture ---
  // alpha of the baked face at a container point
  int bakedAlpha(bv::Vec2 p) const {
    bv::Texture* t = scene()->faceTexture->getTexture();
    int x = int(p.x);
    int row = t->height() - 1 - int(p.y);
    return int(t->pixelAt(x, row) >> 24);
  }
  std::vector<uint32_t> bakedPixels() const {
    bv::Texture* t = scene()->faceTexture->getTexture();
    size_t n = size_t(t->stored().width) * size_t(t->stored().height);
    return std::vector<uint32_t>(t->pixels(), t->pixels() + n);
  }

  // --- sounds ---
  // plays of a prefix are counted here
  int playedLike(const std::string& prefix) const { return playCountLike(prefix); }
};

}  // namespace spa_test
