// Particle files in the XML property-list layout the engine reads: one emitter per file.
#include "Particles.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace gen {

namespace {

using Keys = std::map<std::string, double>;

// the values every recipe starts from; a recipe overrides what makes its look
Keys base() {
  // A duration of -1 keeps the emitter running until it is stopped; the short effects replace it.
  // Each key listed here reaches the file even when a recipe leaves it alone, so changing a
  // default changes all the looks that don't override it.
  return {{"emitterType", 0},
          {"maxParticles", 40},
          {"duration", -1},
          {"particleLifespan", 1},
          {"particleLifespanVariance", 0.2},
          {"angle", 90},
          {"angleVariance", 20},
          {"sourcePositionx", 0},
          {"sourcePositiony", 0},
          {"sourcePositionVariancex", 0},
          {"sourcePositionVariancey", 0},
          {"positionType", 0},
          {"speed", 100},
          {"speedVariance", 20},
          {"gravityx", 0},
          {"gravityy", 0},
          {"radialAcceleration", 0},
          {"radialAccelVariance", 0},
          {"tangentialAcceleration", 0},
          {"tangentialAccelVariance", 0},
          {"maxRadius", 0},
          {"maxRadiusVariance", 0},
          {"minRadius", 0},
          {"minRadiusVariance", 0},
          {"rotatePerSecond", 0},
          {"rotatePerSecondVariance", 0},
          {"startParticleSize", 24},
          {"startParticleSizeVariance", 6},
          {"finishParticleSize", 4},
          {"finishParticleSizeVariance", 2},
          {"rotationStart", 0},
          {"rotationStartVariance", 0},
          {"rotationEnd", 0},
          {"rotationEndVariance", 0},
          {"startColorRed", 1},
          {"startColorGreen", 1},
          {"startColorBlue", 1},
          {"startColorAlpha", 1},
          {"startColorVarianceRed", 0},
          {"startColorVarianceGreen", 0},
          {"startColorVarianceBlue", 0},
          {"startColorVarianceAlpha", 0},
          {"finishColorRed", 1},
          {"finishColorGreen", 1},
          {"finishColorBlue", 1},
          {"finishColorAlpha", 0},
          {"finishColorVarianceRed", 0},
          {"finishColorVarianceGreen", 0},
          {"finishColorVarianceBlue", 0},
          {"finishColorVarianceAlpha", 0},
          {"blendFuncSource", 770},
          {"blendFuncDestination", 771},
          {"yCoordFlipped", 1}};
}

// The key is put together from the prefix, "start" or "finish": "start" + "ColorRed" gives
// "startColorRed". Another prefix would not fail but insert new keys, which writeParticle would
// then write out.
void colour(Keys& k, const char* which, double r, double g, double b, double a) {
  std::string w = which;
  k[w + "ColorRed"] = r;
  k[w + "ColorGreen"] = g;
  k[w + "ColorBlue"] = b;
  k[w + "ColorAlpha"] = a;
}
// The spread around the values set by colour(), plus or minus per channel. It starts at 0 in
// base(), so only looks with mixed colours need this call.
void variance(Keys& k, const char* which, double r, double g, double b, double a) {
  std::string w = which;
  k[w + "ColorVarianceRed"] = r;
  k[w + "ColorVarianceGreen"] = g;
  k[w + "ColorVarianceBlue"] = b;
  k[w + "ColorVarianceAlpha"] = a;
}
// With a destination factor of 1 the picture beneath is kept in full and the particle is added to
// it, so overlapping sparkles grow brighter.
void additive(Keys& k) {
  k["blendFuncSource"] = 770;
  k["blendFuncDestination"] = 1;
}

// Whatever k held is thrown away first, so recipes never leak into each other. For an unknown look
// the result is false and k is left with the plain defaults, which the caller must not take for a
// recipe.
bool recipe(const std::string& look, Keys& k) {
  k = base();
  if (look == "shower") {  // water spraying down and to the left, where the tip is
    k["maxParticles"] = 90;
    k["particleLifespan"] = 0.45;
    k["particleLifespanVariance"] = 0.1;
    // Angles run counterclockwise from the right, so 225 points down and to the left; the negative
    // gravityy below bends the water further down.
    k["angle"] = 225;
    k["angleVariance"] = 14;
    k["speed"] = 320;
    k["speedVariance"] = 60;
    k["gravityy"] = -450;
    k["sourcePositionVariancex"] = 10;
    k["sourcePositionVariancey"] = 10;
    k["startParticleSize"] = 16;
    k["finishParticleSize"] = 10;
    colour(k, "start", 0.75, 0.9, 1, 0.95);
    colour(k, "finish", 0.6, 0.85, 1, 0.3);
  } else if (look == "pop") {  // a small puff where a pimple was
    k["maxParticles"] = 24;
    // Emission stops after 0.12 s and the longest life is 0.4 + 0.2 (the default variance), so the
    // puff is gone after about 0.72 s.
    k["duration"] = 0.12;
    k["particleLifespan"] = 0.4;
    // A variance of 180 either way covers the full circle, so the default angle of 90 no longer
    // matters.
    k["angleVariance"] = 180;
    k["speed"] = 130;
    k["speedVariance"] = 40;
    k["startParticleSize"] = 26;
    k["finishParticleSize"] = 6;
    colour(k, "start", 1, 0.85, 0.9, 1);
    colour(k, "finish", 1, 1, 1, 0);
  } else if (look == "steam") {  // soft white puffs rising and growing
    k["maxParticles"] = 40;
    k["particleLifespan"] = 1.3;
    k["particleLifespanVariance"] = 0.3;
    k["angle"] = 95;
    k["angleVariance"] = 25;
    k["speed"] = 70;
    k["speedVariance"] = 20;
    k["sourcePositionVariancex"] = 12;
    k["startParticleSize"] = 40;
    // Larger than the start size, the reverse of the defaults: the puffs swell from 40 to about
    // 110 while their alpha falls from 0.6 to 0.
    k["finishParticleSize"] = 110;
    k["finishParticleSizeVariance"] = 20;
    colour(k, "start", 1, 1, 1, 0.6);
    colour(k, "finish", 1, 1, 1, 0);
  } else if (look == "spray") {  // a short cone of mist up and to the left
    k["maxParticles"] = 50;
    k["duration"] = 0.35;
    k["particleLifespan"] = 0.45;
    // With the variance of 14 the cone spans 111 to 139 degrees.
    k["angle"] = 125;
    k["angleVariance"] = 14;
    k["speed"] = 240;
    k["speedVariance"] = 50;
    k["startParticleSize"] = 18;
    k["finishParticleSize"] = 60;
    colour(k, "start", 0.85, 0.95, 1, 0.8);
    colour(k, "finish", 0.9, 0.97, 1, 0);
  } else if (look == "burst") {  // stars flying out when a step is done (drawn at half size)
    k["maxParticles"] = 70;
    k["duration"] = 0.2;
    k["particleLifespan"] = 0.9;
    k["particleLifespanVariance"] = 0.3;
    k["angleVariance"] = 180;
    k["speed"] = 320;
    k["speedVariance"] = 120;
    k["gravityy"] = -250;
    k["startParticleSize"] = 44;
    k["startParticleSizeVariance"] = 12;
    k["finishParticleSize"] = 8;
    k["rotationEnd"] = 360;
    k["rotationEndVariance"] = 180;
    colour(k, "start", 1, 0.8, 0.4, 1);
    variance(k, "start", 0.2, 0.4, 0.5, 0);
    colour(k, "finish", 1, 0.6, 0.9, 0);
    additive(k);
  } else if (look == "celebration") {  // confetti all over the screen when a phase is done
    // over the widest portrait screen: a 4:3 tablet's width, a long phone's height
    k["maxParticles"] = 440;
    k["duration"] = 2.2;
    k["particleLifespan"] = 2.2;
    k["particleLifespanVariance"] = 0.6;
    k["angle"] = 270;
    k["angleVariance"] = 30;
    k["speed"] = 60;
    k["speedVariance"] = 40;
    k["gravityy"] = -120;
    // Variances reach both ways from the centre: 430 covers 860 units across and 700 covers 1400
    // in height. Confetti thus appears all over the area at once instead of falling in from the
    // top edge.
    k["sourcePositionVariancex"] = 430;
    k["sourcePositionVariancey"] = 700;
    k["tangentialAccelVariance"] = 40;
    k["startParticleSize"] = 26;
    k["startParticleSizeVariance"] = 8;
    k["finishParticleSize"] = 20;
    k["rotationStartVariance"] = 180;
    k["rotationEnd"] = 540;
    k["rotationEndVariance"] = 360;
    colour(k, "start", 0.6, 0.6, 0.6, 1);
    // Each channel varies by itself between 0.2 and 1.0, which gives confetti of many colours. The
    // look keeps the default blending, as adding the pieces to a bright screen would wash those
    // colours out.
    variance(k, "start", 0.4, 0.4, 0.4, 0);
    colour(k, "finish", 0.8, 0.8, 0.8, 0);
    variance(k, "finish", 0.2, 0.2, 0.2, 0);
  } else if (look == "sparkle") {  // twinkling sparkles where an item lands
    k["maxParticles"] = 50;
    k["duration"] = 0.3;
    k["particleLifespan"] = 0.8;
    k["particleLifespanVariance"] = 0.25;
    k["angleVariance"] = 180;
    k["speed"] = 170;
    k["speedVariance"] = 70;
    // Negative values pull back towards the source: a sparkle leaving at 170 has slowed to about
    // 74 after its 0.8 s.
    k["radialAcceleration"] = -120;
    k["startParticleSize"] = 46;
    k["startParticleSizeVariance"] = 14;
    k["finishParticleSize"] = 0;
    k["rotationEnd"] = 180;
    colour(k, "start", 1, 0.95, 0.6, 1);
    variance(k, "start", 0, 0.1, 0.4, 0);
    colour(k, "finish", 1, 0.5, 0.8, 0);
    additive(k);
  } else if (look == "trail") {  // a trail of little stars left where the emitter passes
    k["maxParticles"] = 60;
    k["particleLifespan"] = 0.55;
    k["particleLifespanVariance"] = 0.15;
    k["angleVariance"] = 180;
    // Slow on purpose: 25 units a second over 0.55 s is a drift of about 14 units, so the stars
    // stay close to the path.
    k["speed"] = 25;
    k["speedVariance"] = 15;
    k["sourcePositionVariancex"] = 6;
    k["sourcePositionVariancey"] = 6;
    k["startParticleSize"] = 30;
    k["startParticleSizeVariance"] = 8;
    k["finishParticleSize"] = 4;
    k["rotationEnd"] = 270;
    colour(k, "start", 1, 0.85, 0.45, 1);
    variance(k, "start", 0, 0.15, 0.4, 0);
    colour(k, "finish", 1, 0.55, 0.85, 0);
    additive(k);
  } else if (look == "glow") {  // sparkles circling the chosen level's token
    // Type 1 places particles by radius and rotation instead of speed and gravity, so the default
    // speed has no effect here.
    k["emitterType"] = 1;
    k["maxParticles"] = 36;
    k["particleLifespan"] = 1.6;
    k["particleLifespanVariance"] = 0.2;
    k["angle"] = 0;
    k["angleVariance"] = 180;
    // Particles start 80 to 88 units out and end at 80, a thin ring just outside the token's disc
    // of radius 66.
    k["maxRadius"] = 84;
    k["maxRadiusVariance"] = 4;
    k["minRadius"] = 80;
    // Over a life of 1.6 s this is 192 degrees, a little more than half a turn.
    k["rotatePerSecond"] = 120;
    k["rotatePerSecondVariance"] = 10;
    k["startParticleSize"] = 34;
    k["startParticleSizeVariance"] = 8;
    k["finishParticleSize"] = 10;
    colour(k, "start", 1, 0.9, 0.5, 0.9);
    colour(k, "finish", 1, 0.6, 0.9, 0);
    additive(k);
  } else if (look == "twinkle") {  // a few sparkles blinking on a token
    k["maxParticles"] = 6;
    k["particleLifespan"] = 1.2;
    k["particleLifespanVariance"] = 0.4;
    // Both must be 0, since the defaults would send the sparkles drifting off; they blink in place
    // by shrinking and fading.
    k["speed"] = 0;
    k["speedVariance"] = 0;
    k["sourcePositionVariancex"] = 55;
    k["sourcePositionVariancey"] = 55;
    k["startParticleSize"] = 26;
    k["startParticleSizeVariance"] = 8;
    k["finishParticleSize"] = 0;
    k["rotationEnd"] = 90;
    colour(k, "start", 1, 1, 0.8, 1);
    colour(k, "finish", 1, 0.9, 0.6, 0);
    additive(k);
  } else {
    return false;
  }
  return true;
}

// Drops trailing zeros: 0.45 gives "0.45" and 100.0 gives "100". Six significant digits fit the
// buffer easily, even with an exponent.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace

// The item must have its family set; why may be null. The whole text is built before the file is
// opened, so an unknown look leaves an existing file untouched.
bool writeParticle(const content::Item& item, const std::string& path, std::string* why) {
  const content::Family& f = *item.family;
  Keys k;
  if (!recipe(f.look, k)) {
    if (why) *why = "no particle recipe '" + f.look + "' for " + item.name;
    return false;
  }
  std::string texture = f.hint("texture");
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
       "<plist version=\"1.0\">\n<dict>\n";
  o << "\t<key>configName</key>\n\t<string>" << f.look << "</string>\n";
  // The map walks its keys in sorted order, so the same recipe gives the same text on each run.
  for (auto& [key, v] : k) {
    // A new whole-number key has to be added to this list, otherwise it is written as a real.
    bool integer = key == "emitterType" || key == "maxParticles" || key == "positionType" ||
                   key == "blendFuncSource" || key == "blendFuncDestination" || key == "yCoordFlipped";
    if (integer)
      o << "\t<key>" << key << "</key>\n\t<integer>" << int(v) << "</integer>\n";
    else
      o << "\t<key>" << key << "</key>\n\t<real>" << number(v) << "</real>\n";
  }
  o << "\t<key>textureFileName</key>\n\t<string>" << texture << "</string>\n";
  o << "\t<key>textureImageData</key>\n\t<string></string>\n";
  o << "</dict>\n</plist>\n";
  // Binary mode keeps the line ends as "\n" on Windows too.
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    if (why) *why = "cannot write " + path;
    return false;
  }
  std::string s = o.str();
  bool ok = std::fwrite(s.data(), 1, s.size(), out) == s.size();
  // fclose comes first in the test so that the file is closed even after a short write. Its result
  // counts as well, because buffered data may only reach the disk, and fail, at this point.
  ok = std::fclose(out) == 0 && ok;
  if (!ok && why) *why = "cannot finish " + path;
  return ok;
}

}  // namespace gen
