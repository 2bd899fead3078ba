// Sounds of the content stand-in: synthesised effects and music, spoken lines voiced with
// espeak-ng into memory, everything encoded as MP3 with libmp3lame.
#pragma once

#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

struct Pcm {
  int rate = 44100;
  std::vector<float> samples;  // mono, -1..1
  double seconds() const { return double(samples.size()) / rate; }
};

// the synth recipe named by a sound's look ("tap", "shower", "music", ...); false if unknown
bool synthesize(const std::string& look, int index, Pcm& out);
// a spoken line; when targetSeconds > 0 the speaking rate is fitted so the line lasts about that
bool speak(const std::string& text, const std::string& voice, int pitch, double targetSeconds, Pcm& out,
           std::string* why);
bool encodeMp3(const Pcm& pcm, const std::string& path, int kbps, std::string* why);

// makes one sound item of the manifest into its file
bool makeSound(const content::Item& item, const std::string& path, std::string* why);

}  // namespace gen
