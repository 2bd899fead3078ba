/*
 * Starts effects through the player and pairs each play id with the scene that asked for it, so
 * that leaving a scene stops its own sounds and no others. Scenes are compared by address and
 * never dereferenced.
 */
#include "engine/core/SceneAudio.h"

#include <algorithm>

namespace bv {

namespace {
// entries of effects that ended by themselves are swept out once this many pile up
constexpr size_t kSweepAt = 32;
}  // namespace

int SceneAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                           float gain) {
  if (source_ && isSilenced(source_)) {
    if (log_) log_->write("AUDIO: [" + file + "] not started: its scene has been left");
    return 0;
  }
  int id = player_.playEffect(file, loop, pitch, pan, gain);
  // An effect without a source scene plays untracked, so silence() cannot reach it.
  if (id == 0 || !source_) return id;
  // With 32 entries held, the next effect sweeps first; those still playing stay, so the list can
  // outgrow 32.
  if (owners_.size() >= kSweepAt) dropFinished();
  owners_.emplace_back(id, source_);
  return id;
}

void SceneAudio::stopAllEffects() {
  player_.stopAllEffects();
  owners_.clear();
}

void SceneAudio::silence(const Node* scene) {
  if (!scene) return;
  if (!isSilenced(scene)) silenced_.push_back(scene);
  for (auto& [id, owner] : owners_)
    if (owner == scene) player_.stopEffect(id);
  std::erase_if(owners_, [scene](const auto& e) { return e.second == scene; });
}

bool SceneAudio::isSilenced(const Node* scene) const {
  return std::find(silenced_.begin(), silenced_.end(), scene) != silenced_.end();
}

void SceneAudio::forget(const Node* scene) {
  std::erase(silenced_, scene);
  // This stops no sound: after it, silence() no longer finds the scene's effects.
  std::erase_if(owners_, [scene](const auto& e) { return e.second == scene; });
}

void SceneAudio::dropFinished() {
  std::erase_if(owners_, [this](const auto& e) { return !player_.isEffectPlaying(e.first); });
}

}  // namespace bv
