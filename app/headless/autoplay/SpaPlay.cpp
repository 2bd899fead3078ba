// Autoplay of the two spa levels: the tool whose icon is selectable is picked up from the panel
// and its tip led over whatever it works on (hidden bubbles, checkpoints, the mask, drops,
// pimples, brows, the cream, the spray's face) until the tool is done; the slices and the pads
// are dragged onto their spots and the clock waited out. Every point comes from the scene's own
// nodes and the tools' offsets, through the content container, so this works at every window
// shape.
#include <algorithm>
#include <string>
#include <vector>

#include "app/headless/autoplay/Autoplay.h"
#include "engine/render/Sprite.h"
#include "spa/SpaScene.h"
#include "state/Globals.h"

namespace autoplay {
namespace {

using bv::Vec2;
using spa::ToolKind;

// a fading target takes 256 events (the cream, a rinse, the spray); a few spare ones
constexpr int kRubLimit = 300;
// a brush stroke between two checkpoints is cut into steps of about this many units
constexpr float kStrokeStep = 12;
// tools, items and clocks in a whole level, with room to spare
constexpr int kRoundLimit = 40;

SpaScene* spaScene(Driver& d) {
  bv::Scene* s = d.director().getRunningScene();
  return s ? dynamic_cast<SpaScene*>(s->mainLayer()) : nullptr;
}

class SpaPlayer {
 public:
  SpaPlayer(Driver& d, SpaScene& s) : d_(d), s_(s) {}

  bool play() {
    for (int round = 0; round < kRoundLimit; ++round) {
      if (!settle()) return false;
      if (finished()) return true;
      int item = selectableItem();
      int tool = selectableTool();
      if (item) {
        if (!placeItem(item)) return false;
      } else if (tool) {
        if (!useTool(tool)) return false;
      } else {
        d_.note("nothing on the panel is selectable on page " + std::to_string(s_.panelPage));
        return false;
      }
    }
    d_.note("the level did not finish in " + std::to_string(kRoundLimit) + " rounds");
    return false;
  }

 private:
  bool finished() const {
    return Is_Level_Complated[s_.levelNumber()] == 1 && s_.doneButton()->isVisible();
  }

  // touch back on, the clock gone, the panel and the returning icons at rest
  bool settle() {
    auto calm = [&] {
      if (!d_.inputReady() || !s_.touchListener()->isEnabled() || s_.inputGuarded() ||
          s_.clockShowing() || s_.panelStrip->getNumberOfRunningActions() > 0)
        return false;
      for (bv::Sprite* icon : {s_.cucumberIcon[1], s_.cucumberIcon[2], s_.padIcon[1], s_.padIcon[2]})
        if (icon && icon->getNumberOfRunningActions() > 0) return false;
      return true;
    };
    if (!d_.waitFor(calm, 8)) {
      d_.note("the spa never came to rest for the next touch");
      return false;
    }
    return true;
  }

  Vec2 world(Vec2 containerPoint) const { return s_.container()->convertToWorldSpace(containerPoint); }

  static bool selectable(const bv::Sprite* icon) {
    return icon && icon->isVisible() && icon->getOpacity() == SpaScene::kSelectable;
  }

  int selectableItem() const {
    for (int item = SpaScene::kSlice1; item <= SpaScene::kPadRight; ++item)
      if (selectable(s_.itemIcon(item))) return item;
    return 0;
  }

  int selectableTool() const {
    for (int n = 1; n <= SpaScene::kTools; ++n) {
      bv::Sprite* icon = s_.toolIcon[size_t(n)];
      if (selectable(icon) && s_.pageOf(n) == s_.panelPage) return n;
    }
    return 0;
  }

  // the finger that puts tool n's working point on `target` (container units)
  Vec2 fingerFor(int n, Vec2 target) const {
    const spa::ToolDef& tool = s_.def().tools[size_t(n - 1)];
    if (tool.kind == ToolKind::Brush && tool.tipAtStamps) return target - SpaScene::scaled(tool.stamp);
    return target - SpaScene::scaled(tool.tip);
  }

  bool placeItem(int item) {
    bool slice = item <= SpaScene::kSlice2;
    Vec2 spot;
    if (slice) {
      spot = !s_.eyeSpotFilled[1] ? s_.cucumberSpot[1] : s_.cucumberSpot[2];
    } else {
      spot = s_.padSpot[size_t(item - SpaScene::kPadLeft + 1)];
    }
    // the item rides above the finger
    const Vec2 finger = spot - Vec2(0, 75 * SpaScene::fy());
    d_.drag(Driver::center(*s_.itemIcon(item)), world(finger), 12);
    if (s_.itemSprite(item)->getPosition() != spot) {
      d_.note("item " + std::to_string(item) + " did not land on its spot");
      return false;
    }
    return true;
  }

  bool useTool(int n) {
    const spa::ToolDef& tool = s_.def().tools[size_t(n - 1)];
    d_.down(Driver::center(*s_.toolIcon[size_t(n)]));
    if (s_.currentTool != n) {
      d_.note("tool " + std::to_string(n) + " could not be picked up");
      return false;
    }
    switch (tool.kind) {
      case ToolKind::Soap:
        visit(n, s_.bubble, [](const bv::Sprite* b) { return !b->isVisible(); });
        break;
      case ToolKind::FoamShower:
        visit(n, s_.bubble, [](const bv::Sprite* b) { return b->isVisible(); });
        break;
      case ToolKind::Brush:
        paint(n);
        break;
      case ToolKind::Towel:
        // the towel's own picture wipes: the finger goes onto each drop
        for (bv::Sprite* drop : s_.waterDrop)
          if (drop->isVisible() && s_.currentTool == n) d_.move(world(drop->getPosition()));
        break;
      case ToolKind::Pimples:
        visit(n, s_.pimple, [](const bv::Sprite* p) { return p->isVisible(); });
        break;
      case ToolKind::Tweezers:
        for (bv::Sprite* brow : {s_.browLeft, s_.browRight}) {
          const Vec2 at = brow->getPosition();
          rubWhile(n, at, [&] { return brow->isVisible(); });
        }
        break;
      case ToolKind::MaskShower:
      case ToolKind::DropShower:
        rubWhile(n, middle(SpaScene::scaledRect(s_.def().showerFace)), [] { return true; });
        break;
      case ToolKind::Spray:
        rubWhile(n, middle(SpaScene::scaledRect(s_.def().sprayFace)), [] { return true; });
        break;
      case ToolKind::Cream:
      case ToolKind::Steamer:
        rubWhile(n, s_.creamLayer->getPosition(), [] { return true; });
        break;
      case ToolKind::Display:
        break;
    }
    const bool done = s_.toolDone[size_t(n)];
    d_.up(world(s_.toolTip->getPosition()));
    if (!done) d_.note("tool " + std::to_string(n) + " did not finish its job");
    return done;
  }

  static Vec2 middle(const bv::Rect& r) { return {r.getMidX(), r.getMidY()}; }

  // the tip onto each target still open, one move each
  template <class Open>
  void visit(int n, const std::vector<bv::Sprite*>& targets, Open open) {
    for (bv::Sprite* t : targets) {
      if (s_.currentTool != n) return;
      if (open(t)) d_.move(world(fingerFor(n, t->getPosition())));
    }
  }

  // the tip resting on `at`, a unit to and fro, while the tool is held and `more` holds
  template <class More>
  void rubWhile(int n, Vec2 at, More more) {
    const Vec2 finger = fingerFor(n, at);
    for (int e = 0; e < kRubLimit && s_.currentTool == n && more(); ++e)
      d_.move(world(finger + Vec2(e % 2 ? 1.0f : -1.0f, 0)));
  }

  // strokes from checkpoint to checkpoint, in short steps so the mask shows along the way
  void paint(int n) {
    Vec2 from = s_.toolInHand[size_t(n)]->getPosition();
    for (bv::Sprite* c : s_.checkpoint) {
      if (s_.currentTool != n) return;
      if (c->getOpacity() != SpaScene::kSelectable) continue;
      const Vec2 to = fingerFor(n, c->getPosition());
      const int steps = std::max(1, int(from.distance(to) / kStrokeStep));
      for (int k = 1; k <= steps && s_.currentTool == n; ++k)
        d_.move(world(from + (to - from) * (float(k) / float(steps))));
      from = to;
    }
  }

  Driver& d_;
  SpaScene& s_;
};

bool playSpa(Driver& d, int level) {
  SpaScene* s = spaScene(d);
  if (!s || s->levelNumber() != level) {
    d.note("not the spa scene of level " + std::to_string(level) + ": " + d.sceneName());
    return false;
  }
  return SpaPlayer(d, *s).play();
}

Register bride_spa("Spa_View", playSpa);
Register groom_spa("Boy_Spa", playSpa);

}  // namespace
}  // namespace autoplay
