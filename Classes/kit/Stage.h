// The portrait play column on screens wider than the design. In a landscape window the visible
// area is far wider than the 640-unit design: the margins beside it show the scene's own
// background widened and softened, and whatever a scene parks off-stage, or lets fly out of the
// column (confetti, bursts), stays hidden behind the column's edges.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace bv {
class Sprite;
}  // namespace bv

namespace kit {

// true when the margins beside the column are wide enough to need a backdrop (landscape)
bool hasStageMargins();

// a layer whose subtree is drawn only inside the design's width (0..640 of its own space) when
// the screen has stage margins; on portrait screens it is a plain layer
class StageLayer : public bv::Layer {
 public:
  static bv::Ptr<StageLayer> create();
  void visit(bv::DrawContext& ctx) override;
  const char* kindName() const override { return "Layer"; }
};

// the margins left and right of a full-screen background, up to the visible area's edges: row
// for row the colours of its outer edge carried on, under a soft veil, with the column's shadow
// (`soften`; of backgrounds laid over one another only the top one casts it). Nothing on
// screens whose visible width the background already covers.
void widenBackground(bv::Sprite& background, bool soften = true);

// a full-screen dimmer stretched across the visible width (a landscape screen is wider than
// its picture), centred where it stands
void spanVisibleWidth(bv::Sprite& dimmer);

}  // namespace kit
