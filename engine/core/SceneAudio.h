// The audio the director hands to scenes: the real player, with every effect tagged with the
// scene whose code started it.
//
// A scene that is left (its replacement was asked for) is silenced: what it started stops at
// once, and nothing it asks for afterwards starts, though its visuals may go on fading out. The
// music belongs to no scene and is never touched here. The director says which scene's code is
// running (setSource) and when a scene is left (silence) or gone (forget).
#pragma once

#include <utility>
#include <vector>

#include "engine/services/Services.h"

namespace bv {

class Node;

class SceneAudio final : public Audio {
 public:
  SceneAudio(Audio& player, Log* log) : player_(player), log_(log) {}

  // the scene effects are credited to from now on (null: none)
  void setSource(const Node* scene) { source_ = scene; }
  const Node* source() const { return source_; }
  // stops every effect the scene started that still plays; refuses its later ones
  void silence(const Node* scene);
  bool isSilenced(const Node* scene) const;
  // the scene is gone: its entries are dropped, so a later scene at the same address starts clean
  void forget(const Node* scene);

  void playMusic(const std::string& file, bool loop) override { player_.playMusic(file, loop); }
  void stopMusic() override { player_.stopMusic(); }
  void setMusicVolume(float volume) override { player_.setMusicVolume(volume); }
  float getMusicVolume() const override { return player_.getMusicVolume(); }
  // 0 when the source scene has been left
  int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f) override;
  void stopEffect(int id) override { player_.stopEffect(id); }
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override { player_.setEffectsVolume(volume); }
  float getEffectsVolume() const override { return player_.getEffectsVolume(); }
  bool isEffectPlaying(int id) const override { return player_.isEffectPlaying(id); }
  void advance(double seconds) override { player_.advance(seconds); }

 private:
  void dropFinished();

  Audio& player_;
  Log* log_;
  const Node* source_ = nullptr;
  std::vector<const Node*> silenced_;
  std::vector<std::pair<int, const Node*>> owners_;  // play id and the scene that started it
};

}  // namespace bv
