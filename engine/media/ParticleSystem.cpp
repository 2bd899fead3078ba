/*
 * Puts a particle emitter into the node tree. Loading reads the file, finds a texture and starts
 * the emitter; update() then steps it with a birth frame chosen by the position type, and draw()
 * adds a textured square per visible particle to the draw list. The two must agree on the space of
 * those frames: world, parent or node. A failed load leaves a node without an emitter, on which
 * the other calls do nothing or report an inactive, empty system.
 */
#include "engine/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Director.h"
#include "engine/core/DrawList.h"
#include "engine/media/ParticleConfig.h"
#include "engine/media/ParticleEmitter.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Content.h"

namespace bv {

// The texture may be null while the emitter exists; the particles are then simulated but not
// drawn.
struct ParticleSystem::Impl {
  std::optional<ParticleEmitter> emitter;
  Ptr<Texture> texture;
  bool autoRemove = false;
  Random fallbackRandom;  // only when no director is around (never in a running scene)
};

namespace {

// one line per culprit: through the content's report when there is one
void report(const std::string& name, const std::string& why) {
  Director* d = Director::current();
  if (d && d->services().content) d->services().content->reportBroken(name, why);
  else logf("PARTICLE: [%s] %s", name.c_str(), why.c_str());
}

// the texture file named by the plist, relative to the plist's own folder
std::string textureName(const std::string& plist, const std::string& file) {
  std::string name = file;
  // exporters sometimes write the designer's absolute path: keep the file name
  if (!name.empty() && name.front() == '/') name = name.substr(name.find_last_of('/') + 1);
  // "fx/fire.plist" and "spark.png" give "fx/spark.png"; a plist without a folder leaves the name
  // alone.
  size_t slash = plist.find_last_of('/');
  return slash == std::string::npos ? name : plist.substr(0, slash + 1) + name;
}

}  // namespace

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
ParticleSystem::~ParticleSystem() = default;

// Returns a node even when loading fails, so callers that care have to ask isLoaded().
Ptr<ParticleSystem> ParticleSystem::create(const std::string& plist) {
  auto ps = make<ParticleSystem>();
  ps->file_ = plist;
  ps->load(plist);
  return ps;
}

// The config is used as given. The caller must keep maxParticles within 0..kMaxParticlesCap, since
// that clamping is done by the file reader.
Ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                     Ptr<Texture> texture) {
  auto ps = make<ParticleSystem>();
  ps->impl_->emitter.emplace(config);
  ps->impl_->emitter->start();
  ps->impl_->texture = std::move(texture);
  return ps;
}

void ParticleSystem::load(const std::string& plist) {
  Director* d = Director::current();
  Content* content = d ? d->services().content : nullptr;
  if (!content) {
    logf("PARTICLE: [%s] no content to load from", plist.c_str());
    return;
  }
  auto bytes = content->read(plist);  // a missing file is logged by the content
  if (!bytes) return;
  std::string why;
  std::vector<std::string> notes;
  auto config = readParticleConfig(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &why, &notes);
  if (!config) {
    report(plist, why);
    return;
  }
  if (!notes.empty()) {
    std::string all;
    // Joined into a single line, so that one file makes one report however many values were
    // repaired.
    for (auto& n : notes) all += (all.empty() ? "" : "; ") + n;
    report(plist, all);
  }

  // The embedded picture has priority. If it cannot be decoded, that is reported and the named
  // file is still tried.
  if (!config->textureImageData.empty()) {
    auto picture = decodeEmbeddedPicture(config->textureImageData, &why);
    if (picture) {
      impl_->texture = decodeImage(picture->data(), picture->size(), &why);
      if (impl_->texture) impl_->texture->setName(plist + " (embedded)");
    }
    if (!impl_->texture) report(plist, "embedded texture: " + why);
  }
  if (!impl_->texture && !config->textureFileName.empty())
    impl_->texture = TextureCache::of(*d).get(textureName(plist, config->textureFileName));
  if (!impl_->texture && config->textureFileName.empty() && config->textureImageData.empty())
    report(plist, "names no texture");

  // Comes last because it moves the config away, and the texture steps above still read it.
  impl_->emitter.emplace(std::move(*config));
  impl_->emitter->start();
}

void ParticleSystem::start() {
  if (impl_->emitter) impl_->emitter->start();
}

void ParticleSystem::stop() {
  if (impl_->emitter) impl_->emitter->stop();
}

void ParticleSystem::restart() {
  if (!impl_->emitter) return;
  // start() alone keeps live particles, so they are cleared first for a fresh run.
  impl_->emitter->clear();
  impl_->emitter->start();
}

bool ParticleSystem::isActive() const { return impl_->emitter && impl_->emitter->isEmitting(); }

int ParticleSystem::particleCount() const {
  return impl_->emitter ? int(impl_->emitter->particles().size()) : 0;
}

bool ParticleSystem::isLoaded() const { return impl_->emitter.has_value(); }
Texture* ParticleSystem::getTexture() const { return impl_->texture.get(); }

// Points into the emitter, so the result must not be kept longer than this node.
const ParticleConfig* ParticleSystem::config() const {
  return impl_->emitter ? &impl_->emitter->config() : nullptr;
}

void ParticleSystem::setAutoRemoveOnFinish(bool v) { impl_->autoRemove = v; }

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

// Keeps stepping after emission ends until the last live particle is gone.
void ParticleSystem::update(float dt) {
  if (!impl_->emitter) return;
  ParticleEmitter& e = *impl_->emitter;
  if (e.isEmitting() || !e.particles().empty()) {
    const Size cs = getContentSize();
    const Vec2 anchor = getAnchorPoint();
    // the source is the anchor point, which the node's position places
    const AffineTransform source =
        AffineTransform::translation(anchor.x * cs.width, anchor.y * cs.height);
    AffineTransform frame = source;
    switch (e.config().positionType) {
      // The source offset is applied first, then the node's transform. The result is stored with
      // particles born in this step, so moving the node later does not shift them.
      case ParticleConfig::PositionType::Free: frame = nodeToWorldTransform() * source; break;
      case ParticleConfig::PositionType::Relative: frame = nodeToParentTransform() * source; break;
      case ParticleConfig::PositionType::Grouped: break;
    }
    Director* d = getDirector() ? getDirector() : Director::current();
    Random& random = d && d->services().random ? d->random() : impl_->fallbackRandom;
    e.step(dt, random, frame);
  }
  // Also applies after a manual stop(). Removal may release the last reference to this node, so no
  // member may be touched after it.
  if (impl_->autoRemove && !e.isEmitting() && e.particles().empty() && getParent())
    removeFromParent();
}

void ParticleSystem::draw(DrawContext& ctx) {
  if (!impl_->emitter || !impl_->texture) return;
  const ParticleEmitter& e = *impl_->emitter;
  if (e.particles().empty()) return;
  const ParticleConfig& c = e.config();

  AffineTransform base = ctx.transform;  // grouped: the frames are node space
  // Free frames already lead to world space, so applying the node's transform again would make old
  // particles follow it.
  if (c.positionType == ParticleConfig::PositionType::Free) {
    base = AffineTransform::identity();
  } else if (c.positionType == ParticleConfig::PositionType::Relative) {
    // the parent's world transform, as this visit sees it
    AffineTransform toParent = nodeToParentTransform();
    // ctx.transform is the parent's transform times toParent, so multiplying by the inverse leaves
    // the parent's. A node scaled to zero has determinant 0 and no inverse, hence the other
    // branch.
    if (toParent.a * toParent.d - toParent.b * toParent.c != 0)
      base = ctx.transform * toParent.inverted();
    else
      base = getParent() ? getParent()->nodeToWorldTransform() : AffineTransform::identity();
  }

  const BlendFunc blend = premultipliedBlend(c.blend);
  const Color3B tint = getColor();
  // Both opacities run 0..255. A node at 128 under a parent at 255 gives about 0.502, and a
  // particle alpha of 0.5 then comes out as 64.
  const float opacity = float(getOpacity()) * float(ctx.parentOpacity) / (255.0f * 255.0f);
  auto byte = [](float v, float scale) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * scale));
  };
  for (const Particle& p : e.particles()) {
    if (p.size <= 0) continue;
    const uint8_t alpha = byte(p.color.a, 255.0f * opacity);
    if (alpha == 0) continue;
    // Mirroring flips just the drawn position, within the birth frame; the simulation does not
    // know about it.
    const Vec2 at{p.pos.x, c.mirrorY ? -p.pos.y : p.pos.y};
    DrawItem item;
    item.texture = impl_->texture;
    // Centred on the origin, so that the rotation below turns the square about its middle.
    item.quad = {-p.size / 2, -p.size / 2, p.size, p.size};
    // spin is clockwise on screen, like a node's rotation
    item.world = base * p.frame * AffineTransform::translation(at.x, at.y) *
                 AffineTransform::rotation(-p.spin * 3.14159265358979323846f / 180.0f);
    // The node's colour acts as the scale: a red of 1.0 under a tint of 200 gives 200.
    item.color = {byte(p.color.r, tint.r), byte(p.color.g, tint.g), byte(p.color.b, tint.b), alpha};
    item.blend = blend;
    item.clipped = ctx.clipped;
    item.clip = ctx.clip;
    item.globalZ = getGlobalZOrder();
    ctx.list.add(std::move(item));
  }
}

}  // namespace bv
