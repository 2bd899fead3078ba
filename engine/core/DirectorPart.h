#pragma once

namespace bv {

// Something of a layer above core that lives as long as its director: the picture cache, the
// font faces. That layer makes it on first use (TextureCache::of) and the director keeps it
// until its scenes are torn down. Main thread only, like the scenes that use it.
class DirectorPart {
 public:
  virtual ~DirectorPart() = default;
  // the scenes the director let go are gone, and again a few frames later, once their last
  // frame has been drawn over: what only they held may go too
  virtual void onScenesReleased() {}
};

}  // namespace bv
